/*
 * Checks the money arithmetic of a quote in whole cents held in 64-bit integers, with expected
 * values written as exact decimal results. Table rows feed ComputeQuote for single lines,
 * DecimalUnits for the rounding of a double to scaled integers, and SumNetAmounts and SumCents for
 * totals. The tables pin two rules throughout: halves round away from zero on the decimal value as
 * typed, and input that cannot be represented is reported as a failure instead of wrapping. The
 * tests share no state, so each can run alone.
 */
#include "work/QuoteMath.h"

#include <QtTest>

#include <limits>

// Qt Test pairs a test slot with its table by name: compute runs once for each row that
// compute_data adds. Renaming one slot without the other leaves the test without its rows, and
// QFETCH then fails.
class TestQuoteMath : public QObject
{
    Q_OBJECT

private slots:
    void compute_data();
    void compute();
    void decimalUnits_data();
    void decimalUnits();
    void sumNetAmounts_data();
    void sumNetAmounts();
    void sumCents_data();
    void sumCents();
};

// Values streamed into a row must follow the column order and match the column types exactly,
// which is why the expected cents are wrapped in qint64. A line is worked out as P = u × (1 −
// d/100) × 6, S = P × (1 + k/100), N = S × q, with a rounding to cents after each step. For 100 at
// 20/20 and 3 bars that is 480.00, 576.00 and 1728.00.
void TestQuoteMath::compute_data()
{
    QTest::addColumn<double>("u");
    QTest::addColumn<double>("d");
    QTest::addColumn<double>("k");
    QTest::addColumn<double>("q");
    QTest::addColumn<bool>("manual");
    QTest::addColumn<double>("typedS");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("p");
    QTest::addColumn<qint64>("s");
    QTest::addColumn<qint64>("n");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    // The calculator's worked lines.
    QTest::newRow("100 at 20/20, 3 bars") << 100.0 << 20.0 << 20.0 << 3.0 << false << 0.0 << true
                                          << qint64(48000) << qint64(57600) << qint64(172800);
    QTest::newRow("12.34 at 15/20, 2.5 bars")
        << 12.34 << 15.0 << 20.0 << 2.5 << false << 0.0 << true << qint64(6293) << qint64(7552)
        << qint64(18880);
    QTest::newRow("12.34 without discount") << 12.34 << 0.0 << 20.0 << 1.0 << false << 0.0 << true
                                            << qint64(7404) << qint64(8885) << qint64(8885);
    // A discount over 100 is not clamped: 50 × (1 − 1.2) × 6 = −60.00, and the minus sign carries
    // through S and N.
    QTest::newRow("discount above 100") << 50.0 << 120.0 << 20.0 << 2.0 << false << 0.0 << true
                                        << qint64(-6000) << qint64(-7200) << qint64(-14400);

    // Lines where binary arithmetic (extended precision, then two-decimal
    // rounding) loses a cent; the exact values are the decimal ones.
    QTest::newRow("1220,55 at 35/20, 3 bars")
        << 1220.55 << 35.0 << 20.0 << 3.0 << false << 0.0 << true << qint64(476015)
        << qint64(571218) << qint64(1713654);
    // 10.87 × 0.75 × 6 is exactly 48.915, so P must be 48.92. S then builds on the rounded P:
    // 48.92 × 1.1 = 53.812, giving 53.81.
    QTest::newRow("binary P 48.91") << 10.87 << 25.0 << 10.0 << 1.0 << false << 0.0 << true
                                    << qint64(4892) << qint64(5381) << qint64(5381);
    QTest::newRow("binary P 60.88") << 13.53 << 25.0 << 20.0 << 1.0 << false << 0.0 << true
                                    << qint64(6089) << qint64(7307) << qint64(7307);
    // The step-by-step rounding shows here: P is 59.565, rounded to 59.57, and 59.57 × 1.08 =
    // 64.3356 gives 64.34. Carrying the unrounded P forward would give 64.33.
    QTest::newRow("binary S 64.32") << 10.45 << 5.0 << 8.0 << 2.5 << false << 0.0 << true
                                    << qint64(5957) << qint64(6434) << qint64(16085);
    QTest::newRow("binary N 190.82") << 11.78 << 10.0 << 20.0 << 2.5 << false << 0.0 << true
                                     << qint64(6361) << qint64(7633) << qint64(19083);
    QTest::newRow("binary N 737.20") << 10.03 << 0.0 << 0.0 << 12.25 << false << 0.0 << true
                                     << qint64(6018) << qint64(6018) << qint64(73721);
    QTest::newRow("binary N 0.73") << 0.01 << 0.0 << 0.0 << 12.25 << false << 0.0 << true
                                   << qint64(6) << qint64(6) << qint64(74);

    // The unit price keeps its four decimals: 123.4567 × 0.925 × 6 = 685.1847 gives 685.18.
    // Cutting the price to 123.46 first would give 685.20.
    QTest::newRow("four-decimal unit price")
        << 123.4567 << 7.5 << 18.0 << 1.75 << false << 0.0 << true << qint64(68518) << qint64(80851)
        << qint64(141489);
    QTest::newRow("discount of 100") << 100.0 << 100.0 << 20.0 << 3.0 << false << 0.0 << true
                                     << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("all empty") << 0.0 << 0.0 << 0.0 << 0.0 << false << 0.0 << true << qint64(0)
                               << qint64(0) << qint64(0);
    QTest::newRow("empty quantity") << 100.0 << 20.0 << 20.0 << 0.0 << false << 0.0 << true
                                    << qint64(48000) << qint64(57600) << qint64(0);
    // The discount is rounded to two decimals before use, so 12.345 counts as 12.35 and P is 600 ×
    // 0.8765 = 525.90. The unrounded discount would give 525.93.
    QTest::newRow("discount to two decimals")
        << 100.0 << 12.345 << 0.0 << 1.0 << false << 0.0 << true << qint64(52590) << qint64(52590)
        << qint64(52590);
    QTest::newRow("vat as stored") << 100.0 << 0.0 << 18.5 << 1.0 << false << 0.0 << true
                                   << qint64(60000) << qint64(71100) << qint64(71100);
    QTest::newRow("vat of 7,5") << 82.5 << 20.0 << 7.5 << 1.0 << false << 0.0 << true
                                << qint64(39600) << qint64(42570) << qint64(42570);
    // Unlike the discount, the VAT rate is not cut to two decimals: 600 × 1.0712345 = 642.74,
    // where a rate of 7.12 would give 642.72.
    QTest::newRow("vat to money precision")
        << 100.0 << 0.0 << 7.12345 << 1.0 << false << 0.0 << true << qint64(60000) << qint64(64274)
        << qint64(64274);
    QTest::newRow("negative quantity") << 100.0 << 20.0 << 20.0 << -2.0 << false << 0.0 << true
                                       << qint64(48000) << qint64(57600) << qint64(-115200);
    // Negative amounts on exactly half a kuruş round away from zero too.
    QTest::newRow("-2,5 bars at 10,01") << 1.6685 << 0.0 << 0.0 << -2.5 << false << 0.0 << true
                                        << qint64(1001) << qint64(1001) << qint64(-2503);
    // 0.0075 × (1 − 2) × 6 = −0.045, which is half a cent below −0.04 and rounds away from zero to
    // −0.05.
    QTest::newRow("negative P on half a kuruş") << 0.0075 << 200.0 << 0.0 << 1.0 << false << 0.0
                                                << true << qint64(-5) << qint64(-5) << qint64(-5);

    // A manual sales price is used as typed; the VAT no longer counts.
    QTest::newRow("manual S") << 100.0 << 20.0 << 20.0 << 3.0 << true << 550.0 << true
                              << qint64(48000) << qint64(55000) << qint64(165000);
    // P is still computed from price and discount, but S is the typed 10.01 despite the VAT of 99.
    // N is 10.01 × 2.5 = 25.025, rounded to 25.03.
    QTest::newRow("manual S, half cent net")
        << 100.0 << 20.0 << 99.0 << 2.5 << true << 10.01 << true << qint64(48000) << qint64(1001)
        << qint64(2503);
    QTest::newRow("manual S, negative half cent net")
        << 100.0 << 20.0 << 99.0 << -2.5 << true << 10.01 << true << qint64(48000) << qint64(1001)
        << qint64(-2503);
    // With the manual flag set, a typed zero is a real price of zero; S does not fall back to the
    // computed 576.00.
    QTest::newRow("manual S empty") << 100.0 << 20.0 << 20.0 << 3.0 << true << 0.0 << true
                                    << qint64(48000) << qint64(0) << qint64(0);
    QTest::newRow("manual S negative") << 0.0 << 0.0 << 0.0 << 2.0 << true << -12.5 << true
                                       << qint64(0) << qint64(-1250) << qint64(-2500);

    // Largest amounts that still fit, and inputs that must not wrap.
    QTest::newRow("large but in range")
        << 1e11 << 0.0 << 0.0 << 1.0 << false << 0.0 << true << qint64(60000000000000)
        << qint64(60000000000000) << qint64(60000000000000);
    // N would be 6e17 cents, which a 64-bit integer could hold. The row therefore pins the tighter
    // money limit, not just protection against wrapping.
    QTest::newRow("net out of range") << 1e12 << 0.0 << 0.0 << 1000.0 << false << 0.0 << false
                                      << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("P out of range") << 1e13 << 0.0 << 0.0 << 1.0 << false << 0.0 << false
                                    << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("S out of range by vat") << 1e12 << 0.0 << 1e6 << 1.0 << false << 0.0 << false
                                           << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("huge unit price") << 1e300 << 0.0 << 0.0 << 1.0 << false << 0.0 << false
                                     << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("huge discount") << 100.0 << 1e16 << 0.0 << 1.0 << false << 0.0 << false
                                   << qint64(0) << qint64(0) << qint64(0);
    // P alone would be a valid 600.00 here, yet zeros are expected in the three amounts: a failed
    // line hands out no partial result.
    QTest::newRow("huge manual S") << 100.0 << 0.0 << 0.0 << 1.0 << true << 1e20 << false
                                   << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("NaN unit price")
        << nan << 0.0 << 0.0 << 1.0 << false << 0.0 << false << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("infinite quantity")
        << 1.0 << 0.0 << 0.0 << inf << false << 0.0 << false << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("minus infinite vat") << 1.0 << 0.0 << -inf << 1.0 << false << 0.0 << false
                                        << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("NaN manual S") << 1.0 << 0.0 << 0.0 << 1.0 << true << nan << false << qint64(0)
                                  << qint64(0) << qint64(0);
}

void TestQuoteMath::compute()
{
    QFETCH(double, u);
    QFETCH(double, d);
    QFETCH(double, k);
    QFETCH(double, q);
    QFETCH(bool, manual);
    QFETCH(double, typedS);
    QFETCH(bool, ok);
    QFETCH(qint64, p);
    QFETCH(qint64, s);
    QFETCH(qint64, n);

    // The braces fill the input by position, so the order of the fields in its type matters:
    // swapping two of the doubles there would still compile and test the wrong thing.
    const TQuoteResult r = ComputeQuote({u, d, k, q, manual, typedS});
    QCOMPARE(r.ok, ok);
    QCOMPARE(r.discountedCents, p);
    QCOMPARE(r.salesCents, s);
    QCOMPARE(r.netCents, n);
    // The doubles the editors get read back as the same cents.
    QCOMPARE(RoundToCents(r.discounted()), std::optional<qint64>(p));
    QCOMPARE(RoundToCents(r.sales()), std::optional<qint64>(s));
    QCOMPARE(RoundToCents(r.net()), std::optional<qint64>(n));
}

// The result is the value times ten to the power of decimals, rounded to an integer: 10.125 with
// two decimals becomes 1013.
void TestQuoteMath::decimalUnits_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("expected");

    QTest::newRow("10.125 half up") << 10.125 << 2 << true << qint64(1013);
    QTest::newRow("-10.125 half away") << -10.125 << 2 << true << qint64(-1013);
    // Stored as 1.00499999…; the user typed and sees 1.005.
    QTest::newRow("1.005 as seen") << 1.005 << 2 << true << qint64(101);
    QTest::newRow("2.675 as seen") << 2.675 << 2 << true << qint64(268);
    QTest::newRow("-2.675 as seen") << -2.675 << 2 << true << qint64(-268);
    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << 2 << true << qint64(30);
    QTest::newRow("1220.55 to four") << 1220.55 << 4 << true << qint64(12205500);
    // The fifth decimal is an exact half as typed, so 12345.5 rounds up to 12346 whichever side
    // the stored double falls on.
    QTest::newRow("five decimals to four") << 1.23455 << 4 << true << qint64(12346);
    QTest::newRow("long fraction") << 123456789.123456789 << 4 << true << qint64(1234567891235);
    QTest::newRow("whole half") << 12.5 << 0 << true << qint64(13);
    QTest::newRow("whole minus half") << -12.5 << 0 << true << qint64(-13);
    QTest::newRow("just below half") << 0.00499999 << 2 << true << qint64(0);
    QTest::newRow("half cent") << 0.005 << 2 << true << qint64(1);
    QTest::newRow("tiny") << 1e-30 << 2 << true << qint64(0);
    QTest::newRow("negative zero") << -0.0 << 2 << true << qint64(0);
    // 9e18 is still below the 64-bit maximum of about 9.22e18, while the next row would need 1e19.
    // This conversion is bounded by the integer type, not by the smaller money limit of the quote.
    QTest::newRow("large exact") << 9e16 << 2 << true << qint64(9000000000000000000);
    QTest::newRow("beyond 64 bits") << 1e17 << 2 << false << qint64(0);
    QTest::newRow("largest double")
        << std::numeric_limits<double>::max() << 0 << false << qint64(0);
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 2 << false << qint64(0);
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 2 << false << qint64(0);
    // The number of decimals is checked as well: a negative count and nine are refused even for a
    // harmless value of 1.0.
    QTest::newRow("negative decimals") << 1.0 << -1 << false << qint64(0);
    QTest::newRow("too many decimals") << 1.0 << 9 << false << qint64(0);
}

void TestQuoteMath::decimalUnits()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(bool, valid);
    QFETCH(qint64, expected);

    const std::optional<qint64> got = DecimalUnits(value, decimals);
    QCOMPARE(got.has_value(), valid);
    // The value is compared just for valid rows, because reading an empty optional is undefined
    // behaviour. A failed QCOMPARE above has already left the function.
    if (valid)
        QCOMPARE(*got, expected);
}

void TestQuoteMath::sumNetAmounts_data()
{
    QTest::addColumn<QList<double>>("amounts");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("expected");

    QTest::newRow("no lines") << QList<double>{} << true << qint64(0);
    QTest::newRow("tenths") << QList<double>{0.1, 0.2, 0.3} << true << qint64(60);
    // The parentheses make ten copies of 0.1; braces would make a list of the two values 10 and
    // 0.1.
    QTest::newRow("ten dimes") << QList<double>(10, 0.1) << true << qint64(100);
    // These are the nets of the first four compute rows: 172800 + 18880 + 8885 − 14400 = 186165
    // cents.
    QTest::newRow("worked lines") << QList<double>{1728.0, 188.8, 88.85, -144.0} << true
                                  << qint64(186165);
    QTest::newRow("negative total") << QList<double>{-17136.54, 100.0} << true << qint64(-1703654);
    // Each line counts with the cents it shows.
    QTest::newRow("half cents") << QList<double>{0.005, 0.005} << true << qint64(2);
    QTest::newRow("total out of range") << QList<double>{9e12, 9e12} << false << qint64(0);
    // The two lines cancel to zero, but the result is still a failure: each line has to fit by
    // itself, not just the total.
    QTest::newRow("line out of range") << QList<double>{1e16, -1e16} << false << qint64(0);
    QTest::newRow("NaN line") << QList<double>{1.0, std::numeric_limits<double>::quiet_NaN()}
                              << false << qint64(0);
}

void TestQuoteMath::sumNetAmounts()
{
    QFETCH(QList<double>, amounts);
    QFETCH(bool, valid);
    QFETCH(qint64, expected);

    const std::optional<qint64> got = SumNetAmounts(amounts);
    QCOMPARE(got.has_value(), valid);
    if (valid)
        QCOMPARE(*got, expected);
}

// Here the amounts are already whole cents, so nothing is rounded and just the limit matters. It
// is inclusive: a total of exactly MaxMoneyCents passes, and one cent more fails.
void TestQuoteMath::sumCents_data()
{
    QTest::addColumn<QList<qint64>>("cents");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("expected");

    QTest::newRow("empty") << QList<qint64>{} << true << qint64(0);
    QTest::newRow("lines") << QList<qint64>{1713654, 5381, -2500} << true << qint64(1716535);
    QTest::newRow("up to the limit")
        << QList<qint64>{MaxMoneyCents - 1, 1} << true << MaxMoneyCents;
    QTest::newRow("over the limit") << QList<qint64>{MaxMoneyCents, 1} << false << qint64(0);
    // A plain 64-bit sum of these two would overflow, typically wrapping to −2, which looks like a
    // valid small total. The range must be checked before such an addition, not on its result.
    QTest::newRow("would wrap 64 bits")
        << QList<qint64>{std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max()}
        << false << qint64(0);
}

void TestQuoteMath::sumCents()
{
    QFETCH(QList<qint64>, cents);
    QFETCH(bool, valid);
    QFETCH(qint64, expected);

    const std::optional<qint64> got = SumCents(cents);
    QCOMPARE(got.has_value(), valid);
    if (valid)
        QCOMPARE(*got, expected);
}

// Supplies main and runs the slots of the class. The moc include after it has to stay, since a
// Q_OBJECT class declared in a .cpp file gets its meta-object code from there.
QTEST_MAIN(TestQuoteMath)
#include "tst_quotemath.moc"
