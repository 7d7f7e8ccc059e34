// The bulk price change and the price from a price per kilogram: one table
// of (value, operation, step, direction → result), with cases where binary
// arithmetic on the doubles would miss by a cent or a step, and the
// invariants a trader relies on checked over every delivered price and over
// random ones.
#include "work/PriceChange.h"

#include "data/DeliveredContent.h"
#include "work/PriceColumns.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

// Drives ApplyPriceChange, PriceFromKgPrice, TPriceChangeSummary and the rounding texts through
// QtTest. The _data slots fill a table, and the slot of the same name without the suffix then runs
// once per row, fetching columns by name and comparing outcome and value. invariants() works the
// other way round: it knows no expected prices, but sweeps a large price list through the same
// call for each step and direction and checks relations between old, exact and rounded price. The
// three enums are columns of those tables, so addColumn and QFETCH must name the same type.
Q_DECLARE_METATYPE(TPriceChangeKind)
Q_DECLARE_METATYPE(TPriceChangeOutcome)
Q_DECLARE_METATYPE(TRoundingDirection)

namespace {

// Every price of the delivered lists, then random prices up to 100.000 ₺ at
// four, two and no decimals (fixed seed: a failure can be run again).
QList<double> pricesToTry()
{
    // Delivered prices come first and random ones after, so the size check in invariants() can
    // tell whether the delivered lists contributed at all.
    QList<double> prices;
    for (const ContentTable &t : DeliveredContent()) {
        for (const QVariantList &row : t.rows) {
            // Bounded by both sizes, so a row shorter than its column list is read only as far as
            // it goes.
            for (int c = 0; c < t.columns.size() && c < row.size(); ++c) {
                if (IsPriceField(t.columns.at(c)) && !row.at(c).isNull())
                    prices << row.at(c).toDouble();
            }
        }
    }
    // The seed also fixes the sequence: changing it, the loop count or the number of draws per
    // turn gives different prices, and an earlier failure may no longer show up.
    QRandomGenerator random(20270103);
    for (int i = 0; i < 3000; ++i) {
        // Cycles with i: four places, then two, then none, so a third of the 3000 prices falls to
        // each.
        const int places = i % 3 == 0 ? 4 : i % 3 == 1 ? 2 : 0;
        const double scale = std::pow(10.0, places);
        // The draw runs from 1 to 999.999.999 ten-thousandths, so 123456789 stands for 12345,6789.
        // At two places that is 1234567,89 units, rounded to 1234568 and divided back to 12345,68;
        // at no places it becomes 12346. A draw below half a lira becomes 0 at no places, so the
        // list may hold a zero.
        const double units = double(random.bounded(1, 1'000'000'000)) / 10'000 * scale;
        prices << std::round(units) / scale;
    }
    return prices;
}

} // namespace

// QtTest finds the tests through the private slots and pairs apply with apply_data by name alone.
// A renamed slot without its partner loses its rows.
class TestPriceChange : public QObject
{
    Q_OBJECT

private slots:
    void apply_data();
    void apply();
    void stepTexts();
    void fromKgPrice_data();
    void fromKgPrice();
    void summary();
    void invariants_data();
    void invariants();
};

// Each row streams its values in the order the columns are added. For outcomes other than Changed
// the result is a filler 0.0 that apply() does not read.
void TestPriceChange::apply_data()
{
    QTest::addColumn<QVariant>("cell");
    QTest::addColumn<TPriceChangeKind>("kind");
    QTest::addColumn<double>("amount");
    QTest::addColumn<int>("stepCents");
    QTest::addColumn<TRoundingDirection>("direction");
    QTest::addColumn<TPriceChangeOutcome>("outcome");
    QTest::addColumn<double>("result");

    using K = TPriceChangeKind;
    const auto Up = TRoundingDirection::Up;
    const auto Near = TRoundingDirection::Nearest;
    const auto Down = TRoundingDirection::Down;
    const auto Changed = TPriceChangeOutcome::Changed;
    const auto Untouched = TPriceChangeOutcome::Untouched;
    const auto Refused = TPriceChangeOutcome::Refused;
    const auto Against = TPriceChangeOutcome::AgainstChange;
    // Binary: 1.15 × 1.1 = 1.2649999… → 1,26; the decimal 1,265 rounds up.
    QTest::newRow("1,15 +10% near")
        << QVariant(1.15) << K::RaisePercent << 10.0 << 1 << Near << Changed << 1.27;
    // The cut gives 1,035, a half that goes up to 1,04 even though the price is being lowered.
    QTest::newRow("1,15 -10% near")
        << QVariant(1.15) << K::LowerPercent << 10.0 << 1 << Near << Changed << 1.04;
    QTest::newRow("4,35 -10% near")
        << QVariant(4.35) << K::LowerPercent << 10.0 << 1 << Near << Changed << 3.92;
    // "Yuvarlama yok" is whole kuruş: no hidden decimals are stored.
    QTest::newRow("1,15 +7,5% kuruş up")
        << QVariant(1.15) << K::RaisePercent << 7.5 << 1 << Up << Changed << 1.24;
    // 19,99 × 0,925 = 18,49075, so rounding down drops only the part below a kuruş.
    QTest::newRow("19,99 -7,5% kuruş down")
        << QVariant(19.99) << K::LowerPercent << 7.5 << 1 << Down << Changed << 18.49;
    // The old price itself carries half a kuruş: 10,125 × 1,05 = 10,63125 is rounded from the full
    // value. Rounding the old price to 10,13 first would give 10,6365 and so 10,64.
    QTest::newRow("10,125 +5% kuruş near")
        << QVariant(10.125) << K::RaisePercent << 5.0 << 1 << Near << Changed << 10.63;
    QTest::newRow("step 0 is kuruş")
        << QVariant(1.15) << K::RaisePercent << 7.5 << 0 << Up << Changed << 1.24;
    // Binary: 1.005 + 0.01 = 1.0149999… → 1,01.
    QTest::newRow("1,005 +0,01 near")
        << QVariant(1.005) << K::AddAmount << 0.01 << 1 << Near << Changed << 1.02;
    QTest::newRow("0,995 +0,01 near")
        << QVariant(0.995) << K::AddAmount << 0.01 << 1 << Near << Changed << 1.01;
    // Each step and direction, from one raise: 61,25 × 1,075 = 65,84375.
    QTest::newRow("0,05 near") << QVariant(61.25) << K::RaisePercent << 7.5 << 5 << Near << Changed
                               << 65.85;
    // 65,84375 lies between 65,80 and 65,90 and is nearer the lower one. Rounding below the exact
    // result is accepted as long as the price stays above the old 61,25.
    QTest::newRow("0,10 near") << QVariant(61.25) << K::RaisePercent << 7.5 << 10 << Near << Changed
                               << 65.80;
    QTest::newRow("0,10 up") << QVariant(61.25) << K::RaisePercent << 7.5 << 10 << Up << Changed
                             << 65.90;
    QTest::newRow("0,25 near") << QVariant(61.25) << K::RaisePercent << 7.5 << 25 << Near << Changed
                               << 65.75;
    QTest::newRow("0,25 up") << QVariant(61.25) << K::RaisePercent << 7.5 << 25 << Up << Changed
                             << 66.0;
    QTest::newRow("0,50 down") << QVariant(61.25) << K::RaisePercent << 7.5 << 50 << Down << Changed
                               << 65.5;
    QTest::newRow("1 near") << QVariant(61.25) << K::RaisePercent << 7.5 << 100 << Near << Changed
                            << 66.0;
    QTest::newRow("5 near") << QVariant(61.25) << K::RaisePercent << 7.5 << 500 << Near << Changed
                            << 65.0;
    QTest::newRow("5 up") << QVariant(61.25) << K::RaisePercent << 7.5 << 500 << Up << Changed
                          << 70.0;
    // 70 is 4,16 away and 60 is 5,84 away, so the nearest multiple still raises the price.
    QTest::newRow("10 near") << QVariant(61.25) << K::RaisePercent << 7.5 << 1000 << Near << Changed
                             << 70.0;
    // Down to 60 would be a raise that lowers the price.
    QTest::newRow("10 down") << QVariant(61.25) << K::RaisePercent << 7.5 << 1000 << Down << Against
                             << 0.0;
    // The trader's case: +3 % to 5 ₺ turned 31,48 into 30,00 to the nearest.
    QTest::newRow("31,48 +3% to 5 up")
        << QVariant(31.48) << K::RaisePercent << 3.0 << 500 << Up << Changed << 35.0;
    // The exact result 32,4244 is nearer to 30 than to 35, and 30 is below the old 31,48. The row
    // expects the change to be reported as AgainstChange, with no lowered price delivered.
    QTest::newRow("31,48 +3% to 5 near")
        << QVariant(31.48) << K::RaisePercent << 3.0 << 500 << Near << Against << 0.0;
    QTest::newRow("31,48 +3% to 5 down")
        << QVariant(31.48) << K::RaisePercent << 3.0 << 500 << Down << Against << 0.0;
    // The mirror case: 31,48 × 0,97 = 30,5356 goes up to 35, which would make a cut raise the
    // price.
    QTest::newRow("31,48 -3% to 5 up")
        << QVariant(31.48) << K::LowerPercent << 3.0 << 500 << Up << Against << 0.0;
    QTest::newRow("31,48 -3% to 5 down")
        << QVariant(31.48) << K::LowerPercent << 3.0 << 500 << Down << Changed << 30.0;
    // A cut by half a kuruş rounds back up to the old price, not above it.
    QTest::newRow("33,33 -0,005 to 0,05 near")
        << QVariant(33.33) << K::SubtractAmount << 0.005 << 5 << Near << Against << 0.0;
    // 4,345 rounds back to 4,35, the old price. Equal counts as Changed; only a result on the
    // wrong side of the old price is AgainstChange. The row above differs: 33,325 goes to 33,35,
    // above 33,33.
    QTest::newRow("4,35 -0,005 near")
        << QVariant(4.35) << K::SubtractAmount << 0.005 << 1 << Near << Changed << 4.35;
    // Halves between two steps go up to the nearest.
    QTest::newRow("10,125 to 0,05")
        << QVariant(10.125) << K::AddAmount << 0.0 << 5 << Near << Changed << 10.15;
    // Adding 0 leaves only the rounding: 12,5 is midway between 10 and 15 and goes to 15.
    QTest::newRow("12,5 to 5") << QVariant(12.5) << K::AddAmount << 0.0 << 500 << Near << Changed
                               << 15.0;
    QTest::newRow("99,99 -10% 0,25")
        << QVariant(99.99) << K::LowerPercent << 10.0 << 25 << Near << Changed << 90.0;
    // Cells that are no price, or would stop being one, stay.
    QTest::newRow("NULL") << QVariant() << K::RaisePercent << 10.0 << 1 << Up << Untouched << 0.0;
    // This variant has a type but no value, so isValid() is true and only isNull() tells it from a
    // real 0,00.
    QTest::newRow("typed NULL") << QVariant(QMetaType::fromType<double>()) << K::AddAmount << 5.0
                                << 1 << Up << Untouched << 0.0;
    // Adding 5 would give a valid 5,00, but a cell of 0 counts as having no price and is left
    // alone rather than refused.
    QTest::newRow("0") << QVariant(0.0) << K::AddAmount << 5.0 << 1 << Up << Untouched << 0.0;
    QTest::newRow("to 0") << QVariant(5.0) << K::SubtractAmount << 5.0 << 1 << Down << Refused
                          << 0.0;
    QTest::newRow("below 0") << QVariant(5.0) << K::SubtractAmount << 6.0 << 1 << Down << Refused
                             << 0.0;
    QTest::newRow("-100%") << QVariant(5.0) << K::LowerPercent << 100.0 << 1 << Down << Refused
                           << 0.0;
    // 3,00 − 10% = 2,70 is still a price, but rounding down to 5 ₺ makes it 0. The test for zero
    // therefore has to look at the rounded value.
    QTest::newRow("cut down to 0")
        << QVariant(3.0) << K::LowerPercent << 10.0 << 500 << Down << Refused << 0.0;
    // The operation alone carries the sign: a negative amount is refused, not taken as a
    // subtraction.
    QTest::newRow("negative amount")
        << QVariant(5.0) << K::AddAmount << -1.0 << 1 << Up << Refused << 0.0;
    QTest::newRow("no number") << QVariant(QStringLiteral("abc")) << K::AddAmount << 1.0 << 1 << Up
                               << Refused << 0.0;
    QTest::newRow("overflow") << QVariant(9.0e15) << K::RaisePercent << 50.0 << 1 << Up << Refused
                              << 0.0;
}

void TestPriceChange::apply()
{
    QFETCH(QVariant, cell);
    QFETCH(TPriceChangeKind, kind);
    QFETCH(double, amount);
    QFETCH(int, stepCents);
    QFETCH(TRoundingDirection, direction);
    QFETCH(TPriceChangeOutcome, outcome);
    QFETCH(double, result);
    const TPriceChangeResult r = ApplyPriceChange(cell, {kind, amount, stepCents, direction});
    QCOMPARE(r.outcome, outcome);
    // The value is compared only for Changed, so the table makes no promise about what it holds
    // after a refusal.
    if (outcome == TPriceChangeOutcome::Changed) {
        // The very double the decimal would be typed as.
        QCOMPARE(r.value, result);
    }
}

// The whole list is compared at once, so adding, dropping or reordering a step fails here until
// the expected texts follow. Fractions of a lira show two decimals and whole lira none.
void TestPriceChange::stepTexts()
{
    QStringList texts;
    for (int step : PriceRoundingSteps())
        texts << PriceRoundingStepText(step);
    QCOMPARE(texts, (QStringList{"Yuvarlama yok", "0,05 ₺", "0,10 ₺", "0,25 ₺", "0,50 ₺", "1 ₺",
                                 "5 ₺", "10 ₺"}));
    QCOMPARE(RoundingDirectionText(TRoundingDirection::Up), QStringLiteral("Yukarı yuvarla"));
    QCOMPARE(RoundingDirectionText(TRoundingDirection::Nearest),
             QStringLiteral("En yakına yuvarla"));
    QCOMPARE(RoundingDirectionText(TRoundingDirection::Down), QStringLiteral("Aşağı yuvarla"));
}

void TestPriceChange::fromKgPrice_data()
{
    QTest::addColumn<double>("kgPerMetre");
    QTest::addColumn<double>("pricePerKg");
    QTest::addColumn<double>("surcharge");
    QTest::addColumn<int>("stepCents");
    QTest::addColumn<TRoundingDirection>("direction");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("result");
    const auto Up = TRoundingDirection::Up;
    const auto Near = TRoundingDirection::Nearest;
    const auto Down = TRoundingDirection::Down;
    // 48,3 x 3,00 at 10 ₺/kg: π · 45,3 · 3 · 0,00785 · 10 = 33,51498…, rounded
    // once: 33,51, not 33,5150 and then 33,52.
    const double pipe = 3.141592653589793 * 45.3 * 3.0 * 0.00785;
    QTest::newRow("48,3x3 once") << pipe << 10.0 << 0.0 << 1 << Near << true << 33.51;
    QTest::newRow("48,3x3 up") << pipe << 10.0 << 0.0 << 1 << Up << true << 33.52;
    QTest::newRow("48,3x3 to 0,50 down") << pipe << 10.0 << 0.0 << 50 << Down << true << 33.5;
    // Exact decimals: 2,3055 × 42 = 96,831; × 1,15 = 111,35565.
    QTest::newRow("kuruş") << 2.3055 << 42.0 << 0.0 << 1 << Near << true << 96.83;
    // The surcharge is a percentage applied before rounding. Rounding to 96,83 first and then
    // adding 15% would give 111,3545 and so 111,35.
    QTest::newRow("painted +15%") << 2.3055 << 42.0 << 15.0 << 1 << Near << true << 111.36;
    // 1,25 × 0,1 = 0,125, a half that goes up to 0,13.
    QTest::newRow("half a kuruş") << 1.25 << 0.1 << 0.0 << 1 << Near << true << 0.13;
    QTest::newRow("step 0,50") << 2.3055 << 42.0 << 0.0 << 50 << Near << true << 97.0;
    QTest::newRow("step 5 up") << 3.5591 << 42.0 << 0.0 << 500 << Up << true << 150.0;
    QTest::newRow("step 0 is kuruş") << 2.3055 << 42.0 << 0.0 << 0 << Near << true << 96.83;
    QTest::newRow("no weight") << 0.0 << 42.0 << 0.0 << 1 << Near << false << 0.0;
    QTest::newRow("no price") << 2.0 << 0.0 << 0.0 << 1 << Near << false << 0.0;
    QTest::newRow("negative surcharge") << 2.0 << 42.0 << -5.0 << 1 << Near << false << 0.0;
    // 0,01 × 0,1 = 0,001 is positive, but the nearest multiple of 10 ₺ is 0, so no price is
    // returned.
    QTest::newRow("rounds to 0") << 0.01 << 0.1 << 0.0 << 1000 << Near << false << 0.0;
    QTest::newRow("absurd") << 1.0e12 << 1.0e12 << 1.0e12 << 1 << Near << false << 0.0;
}

void TestPriceChange::fromKgPrice()
{
    QFETCH(double, kgPerMetre);
    QFETCH(double, pricePerKg);
    QFETCH(double, surcharge);
    QFETCH(int, stepCents);
    QFETCH(TRoundingDirection, direction);
    QFETCH(bool, ok);
    QFETCH(double, result);
    const std::optional<double> price =
        PriceFromKgPrice(kgPerMetre, pricePerKg, surcharge, stepCents, direction);
    // Must stand before the dereference: QCOMPARE leaves the function on a mismatch, so *price is
    // reached only when it holds a value.
    QCOMPARE(price.has_value(), ok);
    if (ok)
        QCOMPARE(*price, result);
}

void TestPriceChange::summary()
{
    TPriceChangeSummary s;
    s.add(10.0, 10.0); // unchanged: not counted
    s.add(10.0, 10.75);
    s.add(100.0, 107.5);
    s.add(20.0, 19.5);
    QCOMPARE(s.changed, 3);
    // Smallest is meant with its sign: of +0,75, +7,50 and −0,50 it is the cut, not the change
    // closest to zero.
    QCOMPARE(s.smallestChange, -0.5);
    QCOMPARE(s.largestChange, 7.5);
}

void TestPriceChange::invariants_data()
{
    QTest::addColumn<TPriceChangeKind>("kind");
    QTest::addColumn<double>("amount");
    using K = TPriceChangeKind;
    QTest::newRow("+3%") << K::RaisePercent << 3.0;
    QTest::newRow("+7,5%") << K::RaisePercent << 7.5;
    // The raise is far below a kuruş: 10,00 becomes 10,00001, which stays 10,00 to the nearest and
    // becomes 10,01 rounded up.
    QTest::newRow("+0,0001%") << K::RaisePercent << 0.0001;
    QTest::newRow("+1 ₺") << K::AddAmount << 1.0;
    QTest::newRow("-3%") << K::LowerPercent << 3.0;
    QTest::newRow("-12,5%") << K::LowerPercent << 12.5;
    QTest::newRow("-0,35 ₺") << K::SubtractAmount << 0.35;
}

void TestPriceChange::invariants()
{
    QFETCH(TPriceChangeKind, kind);
    QFETCH(double, amount);
    const QList<double> prices = pricesToTry();
    // With 3000 random prices, this asks for more than 100 delivered ones. If the lists came back
    // empty or no column counted as a price, the sweep would otherwise pass on random numbers
    // alone.
    QVERIFY(prices.size() > 3000 + 100);
    const bool raise = IsRaise(kind);
    for (TRoundingDirection direction :
         {TRoundingDirection::Up, TRoundingDirection::Nearest, TRoundingDirection::Down}) {
        for (int step : PriceRoundingSteps()) {
            for (double old : prices) {
                const TPriceChangeResult r = ApplyPriceChange(old, {kind, amount, step, direction});
                // Refused, untouched and against-the-change results carry no price to check; which
                // inputs lead to them is pinned in apply_data().
                if (r.outcome != TPriceChangeOutcome::Changed)
                    continue;
                // The prices are not table rows, so the message has to name the inputs that
                // failed.
                const QString where = QStringLiteral("%1 %2 step %3 direction %4 → %5")
                                          .arg(old)
                                          .arg(amount)
                                          .arg(step)
                                          .arg(int(direction))
                                          .arg(r.value);
                // A raise never lowers a price, a cut never raises one.
                QVERIFY2(raise ? r.value >= old : r.value <= old, qPrintable(where));
                // What is stored is whole kuruş on the step.
                const double cents = r.value * 100;
                // The product is rarely a whole number in binary: 1,15 × 100 gives
                // 114,99999999999999. Hence the tolerance here and llround below, where a plain
                // cast would yield 114.
                QVERIFY2(std::abs(cents - std::round(cents)) < 1e-6, qPrintable(where));
                // max(1, step) keeps a step of 0 from becoming a modulo by zero and treats it as
                // one kuruş. For 65,85 at step 5 the check is 6585 % 5 == 0.
                QVERIFY2(qint64(std::llround(cents)) % std::max(1, step) == 0, qPrintable(where));
                // Rounded up, a raise gives at least the percentage (and a
                // cut rounded down takes at least it off).
                const double exact =
                    kind == TPriceChangeKind::RaisePercent   ? old * (1 + amount / 100)
                    : kind == TPriceChangeKind::LowerPercent ? old * (1 - amount / 100)
                    : kind == TPriceChangeKind::AddAmount    ? old + amount
                                                             : old - amount;
                // The exact value is computed in doubles and may itself sit a hair above the
                // decimal one, so the comparison allows a relative 1e-9.
                if (direction == TRoundingDirection::Up && raise)
                    QVERIFY2(r.value >= exact - 1e-9 * exact, qPrintable(where));
                if (direction == TRoundingDirection::Down && !raise)
                    QVERIFY2(r.value <= exact + 1e-9 * exact, qPrintable(where));
                // Never more than one step from the exact result.
                QVERIFY2(std::abs(r.value - exact) <= std::max(1, step) / 100.0 + 1e-9 * exact,
                         qPrintable(where));
            }
        }
    }
}

// Runs on a QCoreApplication, so no display is needed. The .moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestPriceChange)
#include "tst_pricechange.moc"
