/*
 * Checks the Turkish spelling of money amounts and whole numbers against fixed tables. Each test
 * slot runs once per row of its _data slot: the row supplies an input and the expected words, and
 * the slot makes one call and compares. Amounts come in as double, so their table also covers
 * rounding to the kuruş; numbers come in as qint64, so theirs covers digit groups and the top of
 * the range. An empty expected string means the input has no wording. The rows share no state and
 * can run in any order.
 */
#include "report/AmountWords.h"

#include <QtTest>

#include <limits>

using namespace report;

class TestReportWords : public QObject
{
    Q_OBJECT

private slots:
    void amounts_data();
    void amounts();
    void numbers_data();
    void numbers();
};

void TestReportWords::amounts_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("words");

    QTest::newRow("0") << 0.0 << QStringLiteral("Yalnız Sıfır Türk Lirası");
    QTest::newRow("1") << 1.0 << QStringLiteral("Yalnız Bir Türk Lirası");
    QTest::newRow("11") << 11.0 << QStringLiteral("Yalnız On Bir Türk Lirası");
    // One thousand is "Bin" with no "Bir" before it, while one million keeps its "Bir" in the next
    // row.
    QTest::newRow("1.000") << 1000.0 << QStringLiteral("Yalnız Bin Türk Lirası");
    QTest::newRow("1.000.000") << 1e6 << QStringLiteral("Yalnız Bir Milyon Türk Lirası");
    QTest::newRow("17.136,54")
        << 17136.54
        << QStringLiteral("Yalnız On Yedi Bin Yüz Otuz Altı Türk Lirası Elli Dört Kuruş");
    QTest::newRow("negative") << -250.5
                              << QStringLiteral("Yalnız Eksi İki Yüz Elli Türk Lirası Elli Kuruş");
    QTest::newRow("kuruş only") << 0.05 << QStringLiteral("Yalnız Beş Kuruş");
    // The minus is spelled "Eksi" even when the lira part is zero and left out, so the sign has to
    // come from the whole amount.
    QTest::newRow("negative kuruş only")
        << -0.99 << QStringLiteral("Yalnız Eksi Doksan Dokuz Kuruş");
    QTest::newRow("rounds to zero, no minus")
        << -0.004 << QStringLiteral("Yalnız Sıfır Türk Lirası");
    // 0.125 is exact in binary, so 12.5 kuruş is a true tie and must go to 13.
    QTest::newRow("half a kuruş away from zero") << 0.125 << QStringLiteral("Yalnız On Üç Kuruş");
    // The product comes out slightly above 300, and that excess must not surface as kuruş.
    QTest::newRow("sum with binary noise")
        << (0.1 + 0.2) * 1000 << QStringLiteral("Yalnız Üç Yüz Türk Lirası");
    // 1.999 is 199.9 kuruş, which rounds to 200 and carries into the lira: 2 lira and no kuruş
    // part.
    QTest::newRow("rounds up into lira") << 1.999 << QStringLiteral("Yalnız İki Türk Lirası");
    QTest::newRow("100") << 100.0 << QStringLiteral("Yalnız Yüz Türk Lirası");
    QTest::newRow("1.100") << 1100.0 << QStringLiteral("Yalnız Bin Yüz Türk Lirası");
    // The bare "Bin" also holds inside a larger number: the thousands group here is 001.
    QTest::newRow("2.001.001") << 2001001.0
                               << QStringLiteral("Yalnız İki Milyon Bin Bir Türk Lirası");
    QTest::newRow("1.001.000") << 1001000.0 << QStringLiteral("Yalnız Bir Milyon Bin Türk Lirası");
    QTest::newRow("999.999,99")
        << 999999.99
        << QStringLiteral("Yalnız Dokuz Yüz Doksan Dokuz Bin Dokuz Yüz Doksan Dokuz Türk Lirası "
                          "Doksan Dokuz Kuruş");
    QTest::newRow("3 milyar") << 3e9 << QStringLiteral("Yalnız Üç Milyar Türk Lirası");
    QTest::newRow("1 trilyon") << 1e12 << QStringLiteral("Yalnız Bir Trilyon Türk Lirası");
    // 1e18 needs a nineteenth digit, one more than the largest value in the numbers table.
    QTest::newRow("a quintillion") << 1e18 << QString();
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << QString();
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << QString();
}

void TestReportWords::amounts()
{
    QFETCH(double, amount);
    QFETCH(QString, words);
    QCOMPARE(amountInWords(amount), words);
}

void TestReportWords::numbers_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("words");
    QTest::newRow("0") << qint64(0) << QStringLiteral("Sıfır");
    QTest::newRow("10") << qint64(10) << QStringLiteral("On");
    QTest::newRow("90") << qint64(90) << QStringLiteral("Doksan");
    QTest::newRow("101") << qint64(101) << QStringLiteral("Yüz Bir");
    QTest::newRow("1.000.000.000.000.000")
        << qint64(1'000'000'000'000'000) << QStringLiteral("Bir Katrilyon");
    // Eighteen nines fill six groups of three digits, so each group name from Katrilyon down to
    // Bin appears once.
    QTest::newRow("largest")
        << qint64(999'999'999'999'999'999)
        << QStringLiteral("Dokuz Yüz Doksan Dokuz Katrilyon Dokuz Yüz Doksan Dokuz Trilyon Dokuz "
                          "Yüz Doksan Dokuz Milyar Dokuz Yüz Doksan Dokuz Milyon Dokuz Yüz Doksan "
                          "Dokuz Bin Dokuz Yüz Doksan Dokuz");
    QTest::newRow("negative") << qint64(-1) << QString();
}

void TestReportWords::numbers()
{
    QFETCH(qint64, value);
    QFETCH(QString, words);
    QCOMPARE(numberInWords(value), words);
}

QTEST_APPLESS_MAIN(TestReportWords)
#include "tst_reportwords.moc"
