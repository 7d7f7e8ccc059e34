// Display formats round the number as it is written; values next to a half
// and far from one take different roads inside and must agree with rounding
// the written digits by hand.
#include "fmt/DisplayFormat.h"

#include <QRandomGenerator>
#include <QtTest>

#include <charconv>
#include <cmath>

namespace {

// The shortest written form of |value| rounded half away from zero at
// `decimals` places, by hand on its digits: "1234.57" for 1234.565, 2.
QString RoundedByHand(double value, int decimals)
{
    char buf[64];
    const auto end =
        std::to_chars(buf, buf + sizeof buf, std::abs(value), std::chars_format::fixed);
    std::string text(buf, end.ptr);
    std::string whole = text, fraction;
    if (const auto point = text.find('.'); point != std::string::npos) {
        whole = text.substr(0, point);
        fraction = text.substr(point + 1);
    }
    const bool up = int(fraction.size()) > decimals && fraction[std::size_t(decimals)] >= '5';
    fraction.resize(std::size_t(decimals), '0');
    std::string digits = whole + fraction;
    if (up) {
        int i = int(digits.size()) - 1;
        while (i >= 0 && digits[std::size_t(i)] == '9')
            digits[std::size_t(i--)] = '0';
        if (i < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[std::size_t(i)];
    }
    const std::size_t intLen = digits.size() - std::size_t(decimals);
    QString out = QString::fromStdString(digits.substr(0, intLen));
    if (decimals > 0)
        out += u'.' + QString::fromStdString(digits.substr(intLen));
    return out;
}

} // namespace

class TestDisplayRounding : public QObject
{
    Q_OBJECT

private slots:
    void agreesWithTheWrittenDigits_data();
    void agreesWithTheWrittenDigits();
    void bufferIsReused();
};

void TestDisplayRounding::agreesWithTheWrittenDigits_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QList<double>>("values");

    QList<double> halves{2.675,    1.005,      0.125,         0.375, 1.115, 8.345,
                         1234.565, 999.995,    0.005,         0.015, 4.5,   5.5,
                         -2.675,   1e14 + 0.5, 123456789.125, 0.0,   -0.004};
    QList<double> spread;
    QRandomGenerator rng(7);
    for (int i = 0; i < 20000; ++i) {
        // Prices in cents and thousandths, and plain doubles of every size.
        spread << double(rng.bounded(100000000)) / 100.0 << double(rng.bounded(1000000)) / 1000.0
               << std::ldexp(rng.generateDouble(), int(rng.bounded(80)) - 30);
    }
    for (int decimals : {0, 1, 2, 3, 4}) {
        QTest::addRow("near a half, %d decimals", decimals) << decimals << halves;
        QTest::addRow("spread, %d decimals", decimals) << decimals << spread;
    }
}

void TestDisplayRounding::agreesWithTheWrittenDigits()
{
    QFETCH(int, decimals);
    QFETCH(QList<double>, values);
    const QString pattern =
        decimals == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, u'0');
    const fmt::DisplayFormat format(pattern);
    const QLocale c = QLocale::c();
    for (const double v : values) {
        QString expected = RoundedByHand(v, decimals);
        if (v < 0 && expected.contains(QRegularExpression(QStringLiteral("[1-9]"))))
            expected.prepend(u'-');
        QCOMPARE(format.format(v, c), expected);
    }
}

void TestDisplayRounding::bufferIsReused()
{
    // formatTo gives what format gives, whatever the buffer held before.
    const fmt::DisplayFormat money(QStringLiteral(",0.00 ₺;-,0.00 ₺"));
    const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    QString buffer = QStringLiteral("a much longer text than any price shows");
    for (const double v : {1500.0, -5.0, 0.0, 1234567.891, 0.004, -0.004}) {
        money.formatTo(v, tr, buffer);
        QCOMPARE(buffer, money.format(v, tr));
        money.formatTo(QVariant(v), tr, buffer);
        QCOMPARE(buffer, money.format(v, tr));
    }
    money.formatTo(QVariant(), tr, buffer);
    QVERIFY(buffer.isEmpty());
    money.formatTo(QVariant(12), tr, buffer);
    QCOMPARE(buffer, QStringLiteral("12,00 ₺"));
}

QTEST_MAIN(TestDisplayRounding)
#include "tst_displayrounding.moc"
