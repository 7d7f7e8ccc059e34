/*
 * Computes the rows a new database starts with. DeliveredContent runs the size lists through
 * profileTable and pipeTable, which price each wall thickness as weight per metre times a price
 * per kilogram, and then adds fixed rows for rates and other materials. Values stand in a row in
 * the order of its table's columns, so a new column needs a value in the same place.
 */
#include "data/DeliveredContent.h"

#include "data/PriceLists.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double SteelDensityKgPerMm2M = 0.00785; // kg per metre and mm² of cross-section

// Prices per kilogram the delivered lists are derived from (₺/kg).
constexpr double ProfilePricePerKg = 38.50;
constexpr double PipePricePerKg = 39.20;
constexpr double ScaffoldPricePerKg = 41.80;
constexpr double PaintedMarkup = 1.07;

double wallOf(const QString &column)
{
    return column.mid(3).toInt() / 100.0; // HR_250 → 2.50 mm
}

double roundCents(double value)
{
    return std::round(value * 100.0) / 100.0;
}

struct ProfileRow
{
    int perimeter;     // mm; every size of a row has this perimeter
    QStringList sizes; // "40x40", "50x30", "60x20"
};

// Equal-perimeter sizes weigh the same per metre, so a supplier lists them on
// one row.
const QList<ProfileRow> ProfileRows = {
    {80, {"20x20", "30x10"}},
    {100, {"25x25", "30x20", "40x10"}},
    {120, {"30x30", "40x20"}},
    {140, {"35x35", "40x30", "50x20"}},
    {160, {"40x40", "50x30", "60x20"}},
    {180, {"45x45", "50x40", "60x30"}},
    {200, {"50x50", "60x40", "70x30"}},
    {240, {"60x60", "70x50", "80x40"}},
    {280, {"70x70", "80x60", "100x40"}},
    {320, {"80x80", "100x60", "120x40"}},
    {360, {"90x90", "100x80", "120x60"}},
    {400, {"100x100", "120x80", "150x50"}},
    {480, {"120x120", "140x100", "160x80"}},
    {560, {"140x140", "160x120", "180x100"}},
    {600, {"150x150", "200x100"}},
};

// Kept as text because the same string is stored in EBAT, decimal comma included; diameterOf makes
// the number from it.
const QStringList PipeDiameters = {"13,5", "17,2", "21,3", "26,9", "33,7",  "42,4",
                                   "48,3", "60,3", "76,1", "88,9", "101,6", "114,3"};
const QStringList ScaffoldDiameters = {"38", "42,4", "48,3", "60,3"};

double diameterOf(const QString &text)
{
    QString t = text;
    return t.replace(u',', u'.').toDouble();
}

// Prices each row as the square with the same perimeter. For edge 20 and HR_200 the section weighs
// 1.1304 kg per metre, which at 38.50 and markup 1.0 gives 43.52.
ContentTable profileTable(const QString &name, double markup)
{
    ContentTable t;
    t.table = name;
    t.columns = QStringList{"EBAT1", "EBAT2", "EBAT3"} + ProfilePriceColumns();
    for (const ProfileRow &row : ProfileRows) {
        QVariantList values;
        // Rows with fewer than three sizes are filled up with nulls, so that the prices stay under
        // their own columns.
        for (int i = 0; i < 3; ++i)
            values << (i < row.sizes.size() ? QVariant(row.sizes.at(i)) : QVariant());
        const double edge = row.perimeter / 4.0;
        for (const QString &column : ProfilePriceColumns()) {
            const double wall = wallOf(column);
            // Walls run from 1/60 to 1/7 of the edge; perimeter / 300 is the smaller of the two
            // lower bounds. Edge 20 allows 0.33 to 2.86 mm, so HR_250 gets a price and HR_290
            // stays null.
            const bool made =
                wall <= edge / 7.0 && wall >= std::max(row.perimeter / 300.0, edge / 60.0);
            if (!made) {
                values << QVariant();
                continue;
            }
            const double kg = RectangularProfileKgPerMetre(edge, edge, wall);
            values << roundCents(kg * ProfilePricePerKg * markup);
        }
        t.rows << values;
    }
    return t;
}

// Both ratios divide the diameter, so maxWallRatio, the smaller number, sets the thickest wall.
// With 7 and 50, pipe 48,3 takes walls from 0.97 to 6.9 mm: HR_600 is priced and HR_700 stays
// null.
ContentTable pipeTable(const QString &name, const QStringList &diameters,
                       const QStringList &columns, double pricePerKg, double maxWallRatio,
                       double minWallRatio)
{
    ContentTable t;
    t.table = name;
    t.columns = QStringList{"EBAT"} + columns;
    for (const QString &diameterText : diameters) {
        const double d = diameterOf(diameterText);
        QVariantList values{diameterText};
        for (const QString &column : columns) {
            const double wall = wallOf(column);
            const bool made = wall <= d / maxWallRatio && wall >= d / minWallRatio;
            values << (made ? QVariant(roundCents(RoundPipeKgPerMetre(d, wall) * pricePerKg))
                            : QVariant());
        }
        t.rows << values;
    }
    return t;
}

} // namespace

double RectangularProfileKgPerMetre(double a, double b, double wall)
{
    // The strip along the outer sides counts each corner twice; the four wall squares take that
    // back.
    const double area = 2.0 * wall * (a + b) - 4.0 * wall * wall;
    return area * SteelDensityKgPerMm2M;
}

double RoundPipeKgPerMetre(double diameter, double wall)
{
    // Wall times the circumference at mid-wall, which is the exact area of the ring.
    const double area = std::numbers::pi * wall * (diameter - wall);
    return area * SteelDensityKgPerMm2M;
}

QList<ContentTable> DeliveredContent()
{
    QList<ContentTable> out;
    out << profileTable(QStringLiteral("ZLV_KPROFIL"), 1.0);
    out << profileTable(QStringLiteral("ZLV_BKPROFIL"), PaintedMarkup);
    out << pipeTable(QStringLiteral("ZLV_KBORU"), PipeDiameters, PipePriceColumns(), PipePricePerKg,
                     7.0, 50.0);
    out << pipeTable(QStringLiteral("ZLV_BKBORU"), PipeDiameters, PipePriceColumns(),
                     PipePricePerKg * PaintedMarkup, 7.0, 50.0);
    // With 1000 as the lower ratio only the upper limit acts, a tenth of the diameter: 38 gets
    // prices up to HR_360.
    out << pipeTable(QStringLiteral("ZLV_ISKELEBORU"), ScaffoldDiameters, ScaffoldPriceColumns(),
                     ScaffoldPricePerKg, 10.0, 1000.0);

    out << ContentTable{QStringLiteral("SIS_ORANLAR"), {"KDVORAN", "ISKONTOORAN"}, {{20.0, 20.0}}};

    ContentTable other{QStringLiteral("ZLV_DIGERMALZ"), {"MALZEMEADI", "FIYATI"}, {}};
    other.rows = {
        {QStringLiteral("Kaynak Teli 1,0 mm"), 96.50},
        {QStringLiteral("Elektrot 2,5 mm"), 4.75},
        {QStringLiteral("Kesme Taşı 115 mm"), 18.50},
        {QStringLiteral("Taşlama Taşı 180 mm"), 42.00},
        {QStringLiteral("Profil Tapası 30x30"), 2.60},
        {QStringLiteral("Profil Tapası 40x40"), 3.25},
        {QStringLiteral("Antipas Boya 1 kg"), 185.00},
        {QStringLiteral("DKP Sac 1,5 mm m²"), 425.00},
    };
    out << other;
    return out;
}
