#pragma once

#include <QByteArray>
#include <QFlags>
#include <QPageLayout>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

namespace report {

// Geometry of the template is kept in whole micrometres, so that sums of
// band heights and exact fits on a page are exact; files carry millimetres.
constexpr int umPerMm = 1000;
constexpr int mm(double millimetres)
{
    return int(millimetres * umPerMm + (millimetres < 0 ? -0.5 : 0.5));
}

enum class BandType { ReportTitle, PageHeader, ColumnHeader, MasterData, Footer, PageFooter };
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };
enum class FrameSide { None = 0, Left = 1, Top = 2, Right = 4, Bottom = 8, All = 15 };
Q_DECLARE_FLAGS(FrameSides, FrameSide)
enum class Paper { A3, A4, A5, A6, B5, Letter, Legal, Custom };
enum class Orientation { Portrait, Landscape };
enum class ObjectKind { Text, Image };

const QList<BandType> &allBandTypes();
QString bandTypeKey(BandType type); // the name used in files: "MasterData"
// Bands are printed in this order of types; bands of one type keep their order.
int bandTypeRank(BandType type);

// One cell: literal text mixed with [expressions] laid out inside rect, or
// an image scaled into rect.
struct TextObject
{
    ObjectKind kind = ObjectKind::Text;
    QString name;
    QRect rect; // µm, relative to the band's top left corner
    QString text;
    QString fontFamily = QStringLiteral("Arial"); // as asked for, never the resolved face
    int fontSize = 13;                            // pixels of 1/96 inch
    bool bold = false;
    bool italic = false;
    bool underline = false;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    FrameSides frame = FrameSide::None;
    int frameWidth = 250; // µm
    bool wordWrap = true;
    QString format;       // number pattern for the values of expressions, e.g. "#,##0.00 ₺"
    bool stretch = false; // grows with the band to the height of its tallest cell
    // Text that does not fit the cell is printed smaller, down to 60 % of
    // fontSize (6 px at least), and past that cut with an ellipsis; the
    // band does not grow for it.
    bool shrinkToFit = false;
    // Images: the picture kept in the template (PNG, JPEG … bytes), else a
    // file, relative to the template's folder; scaled into rect.
    QByteArray imageData;
    QString imageFile;
    bool keepAspect = true;

    bool isImage() const { return kind == ObjectKind::Image; }
    void setText(const QString &value) { text = value; }
    bool operator==(const TextObject &other) const = default;
};

struct Band
{
    BandType type = BandType::MasterData;
    QString name;
    int height = mm(10);    // µm
    QString dataSet;        // master data only: the bound data set it repeats over
    bool stretch = false;   // grows to fit its cells' text
    bool everyPage = false; // column header: repeated above the rows of every page
    std::vector<TextObject> objects;

    bool operator==(const Band &other) const = default;
};

struct PageSettings
{
    Paper paper = Paper::A4;
    QSize customSize = {mm(210), mm(297)}; // µm, portrait; used for Paper::Custom
    Orientation orientation = Orientation::Portrait;
    int marginLeft = mm(10);
    int marginTop = mm(10);
    int marginRight = mm(10);
    int marginBottom = mm(10);

    QSize paperSize() const;   // µm, as oriented
    QRect contentRect() const; // µm, the paper less the margins
    // Full-page layout: the painter's origin is the paper's corner.
    QPageLayout pageLayout() const;
    void setFromPageLayout(const QPageLayout &layout);
    bool operator==(const PageSettings &other) const = default;
};

struct Template
{
    PageSettings page;
    std::vector<Band> bands;
    // Where relative image files are looked up: the folder of the file the
    // template was read from. Not saved, not compared.
    QString folder;

    bool isEmpty() const { return bands.empty(); }
    int bandWidth() const { return page.contentRect().width(); }

    // Names compare without regard to case, as expressions do.
    TextObject *findObject(QStringView name);
    const TextObject *findObject(QStringView name) const;
    Band *findBand(QStringView name);
    const Band *findBand(QStringView name) const;
    // prefix + the lowest number not yet taken by any band or object.
    QString uniqueName(const QString &prefix) const;
    // Index at which a new band of this type goes, keeping the print order.
    int insertionIndex(BandType type) const;

    bool operator==(const Template &other) const
    {
        return page == other.page && bands == other.bands;
    }
};

// A4 portrait, 10 mm margins, a report title, a master data band (bound to
// dataSet when given) and a page footer, all empty.
Template newTemplate(const QString &dataSet = QString());

} // namespace report

Q_DECLARE_OPERATORS_FOR_FLAGS(report::FrameSides)
