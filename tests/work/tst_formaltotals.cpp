// The formal offer's amounts from the quotation's lines, and the name its PDF
// is saved under.

#include "work/QuoteFileName.h"
#include "work/QuoteMath.h"
#include "work/QuoteTotals.h"

#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// A line as the calculator makes it: S and N computed from U, D, K and Q,
// or S typed by hand when manualS is given.
TQuoteLineInput calculatorLine(double u, double d, double k, double q,
                               std::optional<double> manualS = std::nullopt)
{
    TQuoteInput in;
    in.unitPrice = u;
    in.discount = d;
    in.vat = k;
    in.quantity = q;
    // Without manualS the 0 in salesPrice is just a filler, because manualSalesPrice is false and
    // S comes from U, D and K. The optional keeps a typed price of 0 apart from no typed price.
    in.manualSalesPrice = manualS.has_value();
    in.salesPrice = manualS.value_or(0);
    const TQuoteResult r = ComputeQuote(in);
    TQuoteLineInput line;
    // S and N come from the result, already rounded, and the inputs go along unchanged. For "12.34
    // 15 20 2.5" the line carries S = 75.52 and N = 188.80 beside the four inputs, from which
    // ComputeOfferLine has to find E and T again.
    line.salesPrice = r.sales();
    line.quantity = q;
    line.netAmount = r.net();
    line.unitPrice = u;
    line.discount = d;
    line.vat = k;
    return line;
}

// Prints whole cents with a point and two decimals, so no floating-point rounding enters the
// comparisons: 5 gives "0.05" and -2503 gives "-25.03".
QString cents(qint64 c)
{
    // The sign is taken off first because -5 / 100 is 0 and -5 % 100 is -5; without this an amount
    // under one unit would lose its sign or carry it among the decimals.
    const qint64 a = c < 0 ? -c : c;
    return QStringLiteral("%1%2.%3")
        .arg(c < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

// "U D K Q" or "U D K Q S" (S typed), lines separated by ";".
QList<TQuoteLineInput> parseLines(const QString &lineText)
{
    QList<TQuoteLineInput> lines;
    // Skipping empty parts makes an empty text give no lines, which the "no lines" row of
    // totals_data relies on. The blank after a semicolon is stripped by simplified() before the
    // numbers are split.
    for (const QString &part : lineText.split(u';', Qt::SkipEmptyParts)) {
        const QStringList v = part.simplified().split(u' ');
        std::optional<double> manual;
        if (v.size() > 4)
            manual = v[4].toDouble();
        lines << calculatorLine(v[0].toDouble(), v[1].toDouble(), v[2].toDouble(), v[3].toDouble(),
                                manual);
    }
    return lines;
}

} // namespace

class TestFormalTotals : public QObject
{
    Q_OBJECT

private slots:
    void line_data();
    void line();
    void keptWithoutInputs();
    void totals_data();
    void totals();
    void refused_data();
    void refused();
    void fileName_data();
    void fileName();
};

// The expected values follow one chain, rounded to cents at each step: L = 6 × U, E = L less D, S
// = E plus K, N = S × Q. G and T multiply the rounded L and E by Q, and the VAT is what N leaves
// over T.
void TestFormalTotals::line_data()
{
    QTest::addColumn<QString>("lineText");
    QTest::addColumn<bool>("discounted");
    QTest::addColumn<QString>("list");   // L, one bar before discount and VAT
    QTest::addColumn<QString>("price");  // E, one bar after discount, before VAT
    QTest::addColumn<QString>("gross");  // G = L × Q
    QTest::addColumn<QString>("amount"); // T = E × Q
    QTest::addColumn<QString>("vat");    // N − T
    QTest::addColumn<QString>("total");  // N

    QTest::newRow("100 at 20/20, 3 bars") << "100 20 20 3" << true << "600.00"
                                          << "480.00"
                                          << "1800.00"
                                          << "1440.00"
                                          << "288.00"
                                          << "1728.00";
    // Each of these loses or gains a cent in binary arithmetic (the double
    // product rounded to two places); the exact decimals are printed.
    QTest::newRow("E × Q = 1,005 exactly: 1,01, not 1,00") << "0.335 0 20 0.5" << true << "2.01"
                                                           << "2.01"
                                                           << "1.01"
                                                           << "1.01"
                                                           << "0.20"
                                                           << "1.21";
    // L is rounded to 6.02 before it is multiplied, so G = 6.02 × 1.5 = 9.03. The unrounded 6.015
    // would give 9.0225, shown as 9.02, which does not agree with the price beside it.
    QTest::newRow("6 × 1,0025 = 6,015 exactly: 6,02") << "1.0025 0 20 1.5" << true << "6.02"
                                                      << "6.02"
                                                      << "9.03"
                                                      << "9.03"
                                                      << "1.80"
                                                      << "10.83";
    QTest::newRow("62,93 × 2,5 = 157,325: 157,33") << "12.34 15 20 2.5" << true << "74.04"
                                                   << "62.93"
                                                   << "185.10"
                                                   << "157.33"
                                                   << "31.47"
                                                   << "188.80";
    // 7323.30 × 0.65 = 4760.145 goes up to 4760.15, and the VAT is added to that rounded price: S
    // = 5712.18. Adding it to the unrounded price would give 5712.17 and a total three cents
    // lower.
    QTest::newRow("1220,55 at 35 %, 3 bars") << "1220.55 35 20 3" << true << "7323.30"
                                             << "4760.15"
                                             << "21969.90"
                                             << "14280.45"
                                             << "2856.09"
                                             << "17136.54";
    QTest::newRow("13,53 at 25 %: 60,89") << "13.53 25 20 1" << true << "81.18"
                                          << "60.89"
                                          << "81.18"
                                          << "60.89"
                                          << "12.18"
                                          << "73.07";
    // The VAT is a remainder, not the rate applied to T. S = 59.57 × 1.08 rounds to 64.34, N is
    // 160.85 and T is 148.93, which leaves 11.92; 8 % of 148.93 would round to 11.91 and the line
    // would not add up.
    QTest::newRow("VAT 8 %, fractional bars") << "10.45 5 8 2.5" << true << "62.70"
                                              << "59.57"
                                              << "156.75"
                                              << "148.93"
                                              << "11.92"
                                              << "160.85";
    // A discount of 120 % turns the price negative while the list price stays positive: E = -60, S
    // = -72, N = -144. The discount of this line, G − T, is therefore 720.
    QTest::newRow("discount above 100: negative amounts") << "50 120 20 2" << true << "300.00"
                                                          << "-60.00"
                                                          << "600.00"
                                                          << "-120.00"
                                                          << "-24.00"
                                                          << "-144.00";
    // Half a cent goes away from zero for negative amounts too. N follows the same rule: S =
    // 12.01, and 12.01 × -2.5 = -30.025 becomes -30.03.
    QTest::newRow("-2,5 bars at 10,01: T = -25,025 exactly, -25,03")
        << "1.6685 0 20 -2.5" << true << "10.01"
        << "10.01"
        << "-25.03"
        << "-25.03"
        << "-5.00"
        << "-30.03";
    // A price typed by hand has no list price or discount to show: the
    // agreed price without its VAT.
    QTest::newRow("typed sales price 80,00") << "12.34 15 20 2.5 80" << false << "66.67"
                                             << "66.67"
                                             << "166.68"
                                             << "166.68"
                                             << "33.32"
                                             << "200.00";
    // calculatorLine hands on no manual flag, so the line is judged by its numbers. 62.93 plus 20
    // % is 75.516, rounded to the typed 75.52, so the discount still explains the price. The 80 in
    // the row before does not fit the inputs, and there L and E are both 80 / 1.2 = 66.67.
    QTest::newRow("typed price equal to the computed one keeps the discount")
        << "12.34 15 20 2.5 75.52" << true << "74.04"
        << "62.93"
        << "185.10"
        << "157.33"
        << "31.47"
        << "188.80";
}

void TestFormalTotals::line()
{
    QFETCH(QString, lineText);
    QFETCH(bool, discounted);
    bool ok = false;
    // ok starts as false, so a call that never reports success fails the next check. A row of
    // line_data holds one line; first() must not be called on an empty list.
    const TOfferLine l = ComputeOfferLine(parseLines(lineText).first(), &ok);
    QVERIFY(ok);
    QCOMPARE(l.discounted, discounted);
    QTEST(cents(l.listPriceCents), "list");
    QTEST(cents(l.priceCents), "price");
    QTEST(cents(l.grossCents), "gross");
    QTEST(cents(l.amountCents), "amount");
    QTEST(cents(l.vatCents), "vat");
    QTEST(cents(l.totalCents), "total");
    // What a reader of the offer checks: T + VAT = N.
    QCOMPARE(l.amountCents + l.vatCents, l.totalCents);
}

void TestFormalTotals::keptWithoutInputs()
{
    // A line kept with its four values only: no discount, VAT 0, the price as
    // it stands.
    TQuoteLineInput in;
    // The members left unset keep their defaults. With no VAT the sales price is also the price
    // before VAT, so 75.52 × 2.5 = 188.80 equals the net amount and leaves nothing for VAT.
    in.salesPrice = 75.52;
    in.quantity = 2.5;
    in.netAmount = 188.8;
    bool ok = false;
    const TOfferLine l = ComputeOfferLine(in, &ok);
    QVERIFY(ok);
    QVERIFY(!l.discounted);
    QCOMPARE(cents(l.priceCents), QStringLiteral("75.52"));
    QCOMPARE(cents(l.amountCents), QStringLiteral("188.80"));
    QCOMPARE(l.vatCents, 0);
    QCOMPARE(l.vatUnits, 0);
}

// Subtotal is the sum of G, base the sum of T, discount their difference, VAT the sum of the
// lines' VAT and total the sum of N. The lines are already in whole cents, so the sums need no
// rounding.
void TestFormalTotals::totals_data()
{
    QTest::addColumn<QString>("lineText");
    QTest::addColumn<QString>("subtotal");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("vat");
    QTest::addColumn<QString>("total");
    QTest::addColumn<double>("singleVat"); // -1: rates differ or no lines

    QTest::newRow("no lines") << ""
                              << "0.00"
                              << "0.00"
                              << "0.00"
                              << "0.00"
                              << "0.00" << -1.0;
    QTest::newRow("one line") << "100 20 20 3"
                              << "1800.00"
                              << "360.00"
                              << "1440.00"
                              << "288.00"
                              << "1728.00" << 20.0;
    // Every line at a binary rounding edge: summing doubles and rounding the
    // sum, or rounding each double product, is off by cents here.
    QTest::newRow("lines at rounding edges")
        << "0.335 0 20 0.5; 1.0025 0 20 1.5; 12.34 15 20 2.5; 13.53 25 20 1; 1220.55 35 20 3"
        << "22246.22"
        << "7737.51"
        << "14508.71"
        << "2901.74"
        << "17410.45" << 20.0;
    // 1.005 becomes 1.01 on the line, and three lines make 3.03. Adding first would give 3.015,
    // shown as 3.02, which does not match the printed lines.
    QTest::newRow("three times 1,005") << "0.335 0 20 0.5; 0.335 0 20 0.5; 0.335 0 20 0.5"
                                       << "3.03"
                                       << "0.00"
                                       << "3.03"
                                       << "0.60"
                                       << "3.63" << 20.0;
    // Rates of 10, 20 and 8 % leave no single rate to name, hence -1. The VAT is still the sum
    // over the lines: 4.89 + 288.00 + 11.92 = 304.81.
    QTest::newRow("mixed VAT rates") << "10.87 25 10 1; 100 20 20 3; 10.45 5 8 2.5"
                                     << "2021.97"
                                     << "384.12"
                                     << "1637.85"
                                     << "304.81"
                                     << "1942.66" << -1.0;
    // The typed line enters the subtotal with 166.68, its amount before VAT, and adds nothing to
    // the discount because its G equals its T. The 360.00 comes from the second line alone.
    QTest::newRow("a typed price among computed ones") << "12.34 15 20 2.5 80; 100 20 20 3"
                                                       << "1966.68"
                                                       << "360.00"
                                                       << "1606.68"
                                                       << "321.32"
                                                       << "1928.00" << 20.0;
    // The base falls to 1440 − 120 = 1320, but the discount grows to 360 + 720 = 1080, because the
    // second line's list amount stays positive.
    QTest::newRow("negative line lowers the total") << "100 20 20 3; 50 120 20 2"
                                                    << "2400.00"
                                                    << "1080.00"
                                                    << "1320.00"
                                                    << "264.00"
                                                    << "1584.00" << 20.0;
    // A rate with a decimal is used as stored, not as a whole percent.
    QTest::newRow("VAT of 7,5 %") << "100 20 7.5 1; 12.34 15 7.5 2.5"
                                  << "785.10"
                                  << "147.77"
                                  << "637.33"
                                  << "47.80"
                                  << "685.13" << 7.5;
}

void TestFormalTotals::totals()
{
    QFETCH(QString, lineText);
    QFETCH(double, singleVat);
    const QList<TQuoteLineInput> lines = parseLines(lineText);
    const TOfferTotals t = ComputeOfferTotals(lines);
    QVERIFY(t.ok);
    QCOMPARE(int(t.lines.size()), int(lines.size()));
    QTEST(cents(t.subtotalCents), "subtotal");
    QTEST(cents(t.discountCents), "discount");
    QTEST(cents(t.taxBaseCents), "base");
    QTEST(cents(t.vatCents), "vat");
    QTEST(cents(t.totalCents), "total");
    // Rates are compared as whole units, so 7.5 matches exactly. An unset rate falls back to minus
    // one percent in those units, which is what the -1 in the data column turns into.
    QCOMPARE(t.singleVatUnits.value_or(-VatUnitsPerPercent),
             qRound64(singleVat * VatUnitsPerPercent));
    // The offer adds up: subtotal − discount + VAT is the total, and the total
    // is the quotation list's own.
    QCOMPARE(t.subtotalCents - t.discountCents + t.vatCents, t.totalCents);
    QList<double> nets;
    for (const TQuoteLineInput &l : lines)
        nets << l.netAmount;
    QCOMPARE(SumNetAmounts(nets).value_or(-1), t.totalCents);
}

void TestFormalTotals::refused_data()
{
    QTest::addColumn<double>("salesPrice");
    QTest::addColumn<double>("netAmount");
    QTest::addColumn<double>("quantity");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("NaN price") << nan << 1.0 << 1.0;
    QTest::newRow("infinite amount") << 1.0 << inf << 1.0;
    QTest::newRow("NaN quantity") << 1.0 << 1.0 << nan;
    QTest::newRow("amount beyond the money range") << 1.0 << 1e16 << 1.0;
}

void TestFormalTotals::refused()
{
    QFETCH(double, salesPrice);
    QFETCH(double, netAmount);
    QFETCH(double, quantity);
    TQuoteLineInput bad;
    bad.salesPrice = salesPrice;
    bad.netAmount = netAmount;
    bad.quantity = quantity;
    // The bad line follows a good one to show that the refusal covers the whole offer: the good
    // line's 1728.00 must not survive as a partial list or total.
    const TOfferTotals t = ComputeOfferTotals({calculatorLine(100, 20, 20, 3), bad});
    QVERIFY(!t.ok);
    QVERIFY(t.lines.empty());
    QCOMPARE(t.totalCents, 0);
}

void TestFormalTotals::fileName_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("revision");
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QString>("expected");

    QTest::newRow("number and customer") << "2026-0007" << 0 << "ACME İNŞAAT"
                                         << "Teklif 2026-0007 - ACME İNŞAAT.pdf";
    // Revision 0 adds nothing to the number, while 2 adds "-R2".
    QTest::newRow("a later revision") << "2026-0007" << 2 << "ACME"
                                      << "Teklif 2026-0007-R2 - ACME.pdf";
    QTest::newRow("not saved yet") << "" << 0 << "ACME"
                                   << "Yeni teklif - ACME.pdf";
    QTest::newRow("no customer") << "2026-0001" << 0 << ""
                                 << "Teklif 2026-0001.pdf";
    QTest::newRow("nothing at all") << "" << 0 << "   "
                                    << "Yeni teklif.pdf";
    // The leading dots are trimmed and the slashes become dashes, so what remains is one file name
    // without a folder part.
    QTest::newRow("path separators") << "" << 0 << "../../etc/passwd"
                                     << "Yeni teklif - -..-etc-passwd.pdf";
    QTest::newRow("Windows back slash and A/Ş") << "2026-0003" << 0 << "DEMİR A/Ş C:\\TEMP"
                                                << "Teklif 2026-0003 - DEMİR A-Ş C -TEMP.pdf";
    // The bar becomes a dash, as the slashes do; the other refused characters become blanks.
    QTest::newRow("characters Windows refuses") << "" << 0 << "A<B>C:D\"E|F?G*H"
                                                << "Yeni teklif - A B C D E-F G H.pdf";
    QTest::newRow("control characters and line breaks") << "" << 0 << "ACME\tLTD\nŞTİ\r\x01."
                                                        << "Yeni teklif - ACME LTD ŞTİ.pdf";
    QTest::newRow("leading and trailing dots and blanks") << "" << 0 << " ..ACME.. "
                                                          << "Yeni teklif - ACME.pdf";
    // Replacing leaves nothing but dashes and blanks here. That counts as no customer, so the " -
    // " before it goes as well.
    QTest::newRow("only refused characters") << "" << 0 << "/\\:*?"
                                             << "Yeni teklif.pdf";
    QTest::newRow("brackets are fine") << "" << 0 << "[ACME] (Ltd)"
                                       << "Yeni teklif - [ACME] (Ltd).pdf";
    QTest::newRow("a separator in the number") << "2026/0007" << 0 << "X"
                                               << "Teklif 2026-0007 - X.pdf";
    // Names are cut by bytes of UTF-8, never inside a character: a prefix of
    // 19 bytes ("Teklif 2026-0007 - ") or 14 ("Yeni teklif - ") and ".pdf"
    // leave 177 or 182 bytes for the customer.
    QTest::newRow("ASCII cut to exactly 200 bytes")
        << "" << 0 << QString(300, u'A') << "Yeni teklif - " + QString(182, u'A') + ".pdf";
    // 177 bytes hold 88 letters of two bytes; the odd byte stays unused and the name is 199 bytes
    // long.
    QTest::newRow("two-byte letters: 88 whole, not 88 and a half")
        << "2026-0007" << 0 << QString(200, u'Ş')
        << "Teklif 2026-0007 - " + QString(88, u'Ş') + ".pdf";
    QTest::newRow("three-byte CJK: 60 whole")
        << "" << 0 << QString(100, QChar(0x4E2D))
        << "Yeni teklif - " + QString(60, QChar(0x4E2D)) + ".pdf";
    QTest::newRow("four-byte emoji: 45 whole pairs")
        << "" << 0 << QString::fromUtf8("\xF0\x9F\x94\xA9").repeated(60)
        << "Yeni teklif - " + QString::fromUtf8("\xF0\x9F\x94\xA9").repeated(45) + ".pdf";
    // A letter and its accent take three bytes together, so sixty of them fill 180 of the 182. A
    // bare e would still fit, but without its accent, so it is left out.
    QTest::newRow("a letter keeps its accent")
        << "" << 0 << QString::fromUtf8("e\xCC\x81").repeated(100)
        << "Yeni teklif - " + QString::fromUtf8("e\xCC\x81").repeated(60) + ".pdf";
    // The cut falls right after the blank, so trimming has to run after the cut too.
    QTest::newRow("a cut that ends in a blank is trimmed")
        << "" << 0 << QString(181, u'A') + QStringLiteral(" BCD")
        << "Yeni teklif - " + QString(181, u'A') + ".pdf";
    // "Teklif " takes 7 bytes, "-R2" 3 and ".pdf" 4, which leaves 186 of the 200 for the number
    // and none for the customer.
    QTest::newRow("a long number is cut too, the revision kept")
        << QString(250, u'7') << 2 << QStringLiteral("ACME")
        << "Teklif " + QString(186, u'7') + "-R2.pdf";
    QTest::newRow("a long number is cut between two characters")
        << QString::fromUtf8("\xC5\x9E").repeated(100) << 0 << QStringLiteral("ACME")
        << "Teklif " + QString::fromUtf8("\xC5\x9E").repeated(94) + ".pdf";
    // Each of these takes two QChars, so they can be recognised by whole code points but not by
    // single QChars.
    QTest::newRow("format characters beyond the first plane")
        << "" << 0 << QString::fromUcs4(U"ACME\U000E0001LTD \U0001D173\U0001FFFE\U0001D17A")
        << "Yeni teklif - ACME LTD.pdf";
    QTest::newRow("emoji kept whole")
        << "" << 0 << QString::fromUtf8("ACME \xF0\x9F\x94\xA9")
        << QString::fromUtf8("Yeni teklif - ACME \xF0\x9F\x94\xA9.pdf");
}

void TestFormalTotals::fileName()
{
    QFETCH(QString, number);
    QFETCH(int, revision);
    QFETCH(QString, customer);
    QFETCH(QString, expected);
    const QString name = QuotePdfFileName(number, revision, customer);
    QCOMPARE(name, expected);
    // The limit counts UTF-8 bytes; name.size() would count QChars and let a name of two-byte
    // letters grow too long.
    QVERIFY2(name.toUtf8().size() <= MaxQuoteFileNameBytes, qPrintable(name));
    for (const QChar c : name) {
        QVERIFY2(!QStringLiteral("/\\:*?\"<>|").contains(c), qPrintable(name));
        QVERIFY(c.unicode() >= 0x20);
    }
}

QTEST_APPLESS_MAIN(TestFormalTotals)
#include "tst_formaltotals.moc"
