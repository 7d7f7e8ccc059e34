/*
 * Checks how a number pattern turns a double into text under the Turkish and the US English
 * locale. format_data holds one table of patterns and values and spreads it into one test row per
 * value and locale, which format then reads back and compares. The pattern is the same for both
 * locales; the decimal and group signs come from the QLocale passed to the call. nullIsEmpty
 * passes values as QVariant, where a null one gives empty text.
 */
#include "fmt/DisplayFormat.h"

#include <QtTest>

class TestDisplayFormat : public QObject
{
    Q_OBJECT

private slots:
    void format_data();
    void format();
    void nullIsEmpty();
};

// Semicolons split a pattern into sections: the first serves positive values, the second negative
// ones and the third zero. A value that rounds to zero loses its sign, so -0.004 with two decimals
// gives 0,00 and not -0,00.
void TestDisplayFormat::format_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    const QString money = QStringLiteral(",0.00 ₺;-,0.00 ₺");
    const QString percent = QStringLiteral(",0 %;-,0 %");
    const QString bars = QStringLiteral(",0 Boy;-,0 Boy");
    const QString plain = QStringLiteral(",0.00;-,0.00");
    const QString report = QStringLiteral("#,##0.00");
    const QString reportMoney = QStringLiteral("#,##0.00 ₺");

    // One value with its two expected texts. value is the spelling used in the test row's name and
    // v the number that is formatted; the two have to be kept in step by hand.
    struct Row
    {
        const char *value;
        double v;
        const char *tr;
        const char *en;
    };
    // In the 0.0# rows the last place is optional: 1.25 keeps both digits, 1.5 gives 1,5 and 3
    // keeps one zero as 3,0.
    const QList<std::pair<QString, QList<Row>>> table = {
        {money,
         {{"1500", 1500, "1.500,00 ₺", "1,500.00 ₺"},
          {"-5", -5, "-5,00 ₺", "-5.00 ₺"},
          {"0", 0, "0,00 ₺", "0.00 ₺"},
          {"-0.004", -0.004, "0,00 ₺", "0.00 ₺"},
          {"1e12", 1e12, "1.000.000.000.000,00 ₺", "1,000,000,000,000.00 ₺"},
          {"-1234567.891", -1234567.891, "-1.234.567,89 ₺", "-1,234,567.89 ₺"},
          {"0.005", 0.005, "0,01 ₺", "0.01 ₺"},
          {"999.999", 999.999, "1.000,00 ₺", "1,000.00 ₺"},
          // Rounded as written, half away from zero.
          {"2.675", 2.675, "2,68 ₺", "2.68 ₺"},
          {"-2.675", -2.675, "-2,68 ₺", "-2.68 ₺"},
          {"9.995", 9.995, "10,00 ₺", "10.00 ₺"},
          {"999999.995", 999999.995, "1.000.000,00 ₺", "1,000,000.00 ₺"},
          {"1e-7", 1e-7, "0,00 ₺", "0.00 ₺"},
          {"5e-324", 5e-324, "0,00 ₺", "0.00 ₺"}}},
        {percent,
         {{"20", 20, "20 %", "20 %"},
          {"-5", -5, "-5 %", "-5 %"},
          {"0", 0, "0 %", "0 %"},
          {"12.5", 12.5, "13 %", "13 %"},
          {"1500", 1500, "1.500 %", "1,500 %"}}},
        {bars,
         {{"1", 1, "1 Boy", "1 Boy"},
          {"2.5", 2.5, "3 Boy", "3 Boy"},
          {"-0.4", -0.4, "0 Boy", "0 Boy"},
          {"1500", 1500, "1.500 Boy", "1,500 Boy"}}},
        {plain,
         {{"1500", 1500, "1.500,00", "1,500.00"},
          {"-5", -5, "-5,00", "-5.00"},
          {"-0.004", -0.004, "0,00", "0.00"},
          {"2.5", 2.5, "2,50", "2.50"}}},
        {report,
         {{"1500", 1500, "1.500,00", "1,500.00"},
          {"-5", -5, "-5,00", "-5.00"},
          {"0", 0, "0,00", "0.00"},
          {"-0.004", -0.004, "0,00", "0.00"},
          {"1e12", 1e12, "1.000.000.000.000,00", "1,000,000,000,000.00"}}},
        {reportMoney,
         {{"1500", 1500, "1.500,00 ₺", "1,500.00 ₺"},
          {"-5", -5, "-5,00 ₺", "-5.00 ₺"},
          {"0.5", 0.5, "0,50 ₺", "0.50 ₺"}}},
        {QStringLiteral("0.0#"),
         {{"1.25", 1.25, "1,25", "1.25"}, {"1.5", 1.5, "1,5", "1.5"}, {"3", 3, "3,0", "3.0"}}},
        {QStringLiteral("'No' 000"), {{"7", 7, "No 007", "No 007"}}},
        {QStringLiteral("#.##"), {{"0.5", 0.5, ",5", ".5"}, {"12", 12, "12", "12"}}},
        {QStringLiteral("0"), {{"1e20", 1e20, "100000000000000000000", "100000000000000000000"}}},
        {QStringLiteral("0.00;(0.00);'sıfır'"),
         {{"-2", -2, "(2,00)", "(2.00)"}, {"0", 0, "sıfır", "sıfır"}}},
    };
    for (const auto &[pattern, rows] : table) {
        for (const Row &r : rows) {
            // The pattern goes in as an argument for %s, so the percent sign inside some patterns
            // is not taken as a format directive.
            QTest::addRow("tr %s %s", qPrintable(pattern), r.value)
                << "tr_TR" << pattern << r.v << QString::fromUtf8(r.tr);
            QTest::addRow("en %s %s", qPrintable(pattern), r.value)
                << "en_US" << pattern << r.v << QString::fromUtf8(r.en);
        }
    }
}

void TestDisplayFormat::format()
{
    QFETCH(QString, locale);
    QFETCH(QString, pattern);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(fmt::DisplayFormat(pattern).format(value, QLocale(locale)), expected);
}

void TestDisplayFormat::nullIsEmpty()
{
    const fmt::DisplayFormat money(QStringLiteral(",0.00 ₺;-,0.00 ₺"));
    QCOMPARE(money.format(QVariant(), QLocale(QStringLiteral("tr_TR"))), QString());
    QCOMPARE(money.format(QVariant(1.5), QLocale(QStringLiteral("tr_TR"))),
             QStringLiteral("1,50 ₺"));
    QCOMPARE(money.decimals(), 2);
}

QTEST_GUILESS_MAIN(TestDisplayFormat)
#include "tst_displayformat.moc"
