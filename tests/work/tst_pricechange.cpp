// The bulk price change and the price from a price per kilogram: one table
// of (value, operation, step → result), with cases where binary arithmetic
// on the doubles would miss by a cent or a step.
#include "work/PriceChange.h"

#include <QtTest>

// QTest::addColumn takes a type only if the meta-type system knows it, so both enums are declared
// here, ahead of their use as column types.
Q_DECLARE_METATYPE(TPriceChangeKind)
Q_DECLARE_METATYPE(TPriceChangeOutcome)

class TestPriceChange : public QObject
{
    Q_OBJECT

private slots:
    // QtTest pairs a slot with its table by name: apply_data() runs first, then apply() once per
    // row. Renaming one without the other breaks the pair.
    void apply_data();
    void apply();
    void stepTexts();
    void fromKgPrice_data();
    void fromKgPrice();
    void summary();
};

void TestPriceChange::apply_data()
{
    // Rows are streamed in column order and their types must match exactly, so an amount is
    // written 10.0 and not 10, which would be an int in a double column.
    QTest::addColumn<QVariant>("cell");
    QTest::addColumn<TPriceChangeKind>("kind");
    QTest::addColumn<double>("amount");
    QTest::addColumn<int>("stepCents");
    QTest::addColumn<TPriceChangeOutcome>("outcome");
    QTest::addColumn<double>("result");

    using K = TPriceChangeKind;
    const auto Changed = TPriceChangeOutcome::Changed;
    const auto Untouched = TPriceChangeOutcome::Untouched;
    const auto Refused = TPriceChangeOutcome::Refused;
    // Binary: 1.15 × 1.1 = 1.2649999… → 1,26; the decimal 1,265 rounds up.
    QTest::newRow("1,15 +10% 0,01")
        << QVariant(1.15) << K::RaisePercent << 10.0 << 1 << Changed << 1.27;
    // 1.15 × 0.9 = 1.035 lies halfway between two cents and goes up to 1.04, so a lowered price
    // also rounds its half upwards.
    QTest::newRow("1,15 -10% 0,01")
        << QVariant(1.15) << K::LowerPercent << 10.0 << 1 << Changed << 1.04;
    QTest::newRow("4,35 -10% 0,01")
        << QVariant(4.35) << K::LowerPercent << 10.0 << 1 << Changed << 3.92;
    // No step keeps four places, the half rounded away from zero.
    QTest::newRow("1,15 +7,5% none")
        << QVariant(1.15) << K::RaisePercent << 7.5 << 0 << Changed << 1.2363;
    // 19.99 × 0.925 = 18.49075, whose fifth decimal is the half, giving 18.4908. Step 0 means no
    // rounding step, not a step of zero.
    QTest::newRow("19,99 -7,5% none")
        << QVariant(19.99) << K::LowerPercent << 7.5 << 0 << Changed << 18.4908;
    QTest::newRow("10,125 +5% none")
        << QVariant(10.125) << K::RaisePercent << 5.0 << 0 << Changed << 10.6313;
    // Binary: 1.005 + 0.01 = 1.0149999… → 1,01.
    QTest::newRow("1,005 +0,01 0,01")
        << QVariant(1.005) << K::AddAmount << 0.01 << 1 << Changed << 1.02;
    QTest::newRow("0,995 +0,01 0,01")
        << QVariant(0.995) << K::AddAmount << 0.01 << 1 << Changed << 1.01;
    // 4.35 - 0.005 = 4.345 rounds back to 4.35. The outcome is still Changed, so that outcome does
    // not promise a value different from the cell's.
    QTest::newRow("4,35 -0,005 0,01")
        << QVariant(4.35) << K::SubtractAmount << 0.005 << 1 << Changed << 4.35;
    // 33.33 - 0.005 = 33.325 is the exact middle of 33.30 and 33.35, so the upper step wins.
    QTest::newRow("33,33 -0,005 0,05")
        << QVariant(33.33) << K::SubtractAmount << 0.005 << 5 << Changed << 33.35;
    // Each step, from one raise: 61,25 × 1,075 = 65,84375.
    QTest::newRow("step 0,01") << QVariant(61.25) << K::RaisePercent << 7.5 << 1 << Changed
                               << 65.84;
    QTest::newRow("step 0,05") << QVariant(61.25) << K::RaisePercent << 7.5 << 5 << Changed
                               << 65.85;
    QTest::newRow("step 0,10") << QVariant(61.25) << K::RaisePercent << 7.5 << 10 << Changed
                               << 65.80;
    QTest::newRow("step 0,25") << QVariant(61.25) << K::RaisePercent << 7.5 << 25 << Changed
                               << 65.75;
    QTest::newRow("step 0,50") << QVariant(61.25) << K::RaisePercent << 7.5 << 50 << Changed
                               << 66.0;
    QTest::newRow("step 1") << QVariant(61.25) << K::RaisePercent << 7.5 << 100 << Changed << 66.0;
    QTest::newRow("step 5") << QVariant(61.25) << K::RaisePercent << 7.5 << 500 << Changed << 65.0;
    QTest::newRow("step 10") << QVariant(61.25) << K::RaisePercent << 7.5 << 1000 << Changed
                             << 70.0;
    // Halves between two steps go up.
    QTest::newRow("10,125 to 0,05")
        << QVariant(10.125) << K::AddAmount << 0.0 << 5 << Changed << 10.15;
    QTest::newRow("10,125 to 0,25")
        << QVariant(10.125) << K::AddAmount << 0.0 << 25 << Changed << 10.25;
    QTest::newRow("12,5 to 5") << QVariant(12.5) << K::AddAmount << 0.0 << 500 << Changed << 15.0;
    QTest::newRow("105 to 10") << QVariant(105.0) << K::AddAmount << 0.0 << 1000 << Changed
                               << 110.0;
    // 99.99 × 0.9 = 89.991, and the nearest quarter is 90.00.
    QTest::newRow("99,99 -10% 0,25")
        << QVariant(99.99) << K::LowerPercent << 10.0 << 25 << Changed << 90.0;
    // Cells that are no price, or would stop being one, stay.
    QTest::newRow("NULL") << QVariant() << K::RaisePercent << 10.0 << 1 << Untouched << 0.0;
    // This QVariant is valid and has the type double but holds null. Read as a number it would
    // give 0, so null has to be recognised on its own.
    QTest::newRow("typed NULL") << QVariant(QMetaType::fromType<double>()) << K::AddAmount << 5.0
                                << 1 << Untouched << 0.0;
    // A price of 0 counts as not set: adding 5 must leave it alone instead of making it 5.
    QTest::newRow("0") << QVariant(0.0) << K::AddAmount << 5.0 << 1 << Untouched << 0.0;
    // Unlike the Untouched cells above, these hold something, but the operation gives no usable
    // price. The result has to stay above 0, also after rounding: 0.02 to a step of 10 is 0 and is
    // refused.
    QTest::newRow("to 0") << QVariant(5.0) << K::SubtractAmount << 5.0 << 1 << Refused << 0.0;
    QTest::newRow("below 0") << QVariant(5.0) << K::SubtractAmount << 6.0 << 1 << Refused << 0.0;
    QTest::newRow("-100%") << QVariant(5.0) << K::LowerPercent << 100.0 << 0 << Refused << 0.0;
    QTest::newRow("rounds to 0") << QVariant(0.02) << K::AddAmount << 0.0 << 1000 << Refused << 0.0;
    QTest::newRow("negative amount")
        << QVariant(5.0) << K::AddAmount << -1.0 << 1 << Refused << 0.0;
    QTest::newRow("no number") << QVariant(QStringLiteral("abc")) << K::AddAmount << 1.0 << 1
                               << Refused << 0.0;
    QTest::newRow("overflow") << QVariant(9.0e15) << K::RaisePercent << 50.0 << 1 << Refused << 0.0;
}

void TestPriceChange::apply()
{
    QFETCH(QVariant, cell);
    QFETCH(TPriceChangeKind, kind);
    QFETCH(double, amount);
    QFETCH(int, stepCents);
    QFETCH(TPriceChangeOutcome, outcome);
    QFETCH(double, result);
    const TPriceChangeResult r = ApplyPriceChange(cell, {kind, amount, stepCents});
    QCOMPARE(r.outcome, outcome);
    // The value is compared for Changed alone; the 0.0 in the other rows just fills the column.
    if (outcome == TPriceChangeOutcome::Changed) {
        // The very double the decimal would be typed as.
        QCOMPARE(r.value, result);
    }
}

void TestPriceChange::stepTexts()
{
    QStringList texts;
    // Comparing the joined list fixes the number of steps, their order and their wording together.
    // Steps below one lira show two decimals with a comma, whole ones none.
    for (int step : PriceRoundingSteps())
        texts << PriceRoundingStepText(step);
    QCOMPARE(texts, (QStringList{"Yuvarlama yok", "0,01 ₺", "0,05 ₺", "0,10 ₺", "0,25 ₺", "0,50 ₺",
                                 "1 ₺", "5 ₺", "10 ₺"}));
}

void TestPriceChange::fromKgPrice_data()
{
    QTest::addColumn<double>("kgPerMetre");
    QTest::addColumn<double>("pricePerKg");
    QTest::addColumn<double>("surcharge");
    QTest::addColumn<int>("stepCents");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("result");
    // 2.3864 × 42 = 100.2288 becomes 100.23: here step 0 still rounds to cents, whereas
    // ApplyPriceChange keeps four places for it.
    QTest::newRow("cents") << 2.3864 << 42.0 << 0.0 << 0 << true << 100.23;
    // The surcharge is a percentage on top: 100.2288 × 1.15 = 115.26312, so 115.26.
    QTest::newRow("painted +15%") << 2.3864 << 42.0 << 15.0 << 1 << true << 115.26;
    QTest::newRow("step 0,50") << 2.3864 << 42.0 << 0.0 << 50 << true << 100.0;
    QTest::newRow("step 5") << 3.5591 << 42.0 << 0.0 << 500 << true << 150.0;
    QTest::newRow("no weight") << 0.0 << 42.0 << 0.0 << 1 << false << 0.0;
    QTest::newRow("no price") << 2.0 << 0.0 << 0.0 << 1 << false << 0.0;
    QTest::newRow("negative surcharge") << 2.0 << 42.0 << -5.0 << 1 << false << 0.0;
    // 0.01 × 0.1 = 0.001 rounds to 0 at a step of 10, and a price of 0 is reported as no price.
    QTest::newRow("rounds to 0") << 0.01 << 0.1 << 0.0 << 1000 << false << 0.0;
}

void TestPriceChange::fromKgPrice()
{
    QFETCH(double, kgPerMetre);
    QFETCH(double, pricePerKg);
    QFETCH(double, surcharge);
    QFETCH(int, stepCents);
    QFETCH(bool, ok);
    QFETCH(double, result);
    const std::optional<double> price =
        PriceFromKgPrice(kgPerMetre, pricePerKg, surcharge, stepCents);
    QCOMPARE(price.has_value(), ok);
    // A failed QCOMPARE above has already returned, so the optional holds a value whenever this
    // dereference is reached.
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
    // The changes are signed: +0.75, +7.5 and -0.5. The smallest is therefore the cut of 0.5, not
    // the change nearest to zero.
    QCOMPARE(s.smallestChange, -0.5);
    QCOMPARE(s.largestChange, 7.5);
}

// No window is needed, so this main creates a QCoreApplication. The moc file included after it
// supplies the meta-object code for a Q_OBJECT class defined in a .cpp.
QTEST_GUILESS_MAIN(TestPriceChange)
#include "tst_pricechange.moc"
