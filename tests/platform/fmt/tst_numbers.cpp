// fmt::textToDouble: the one reading of a number held as text.
#include "fmt/Numbers.h"

#include <QLocale>
#include <QtTest>

#include <cmath>

class TestNumbers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void textToDouble_data();
    void textToDouble();

private:
    // Built with the test object, before initTestCase changes the default, so it holds the locale
    // that cleanupTestCase puts back.
    QLocale m_before;
};

// The default locale is made Turkish so that a reading which depended on it would show: Turkish
// takes 1.500 as fifteen hundred, while the rows expect 1.5.
void TestNumbers::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
}

void TestNumbers::cleanupTestCase()
{
    QLocale::setDefault(m_before);
}

void TestNumbers::textToDouble_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");

    QTest::newRow("integer") << "1500" << true << 1500.0;
    QTest::newRow("C decimal point") << "1500.25" << true << 1500.25;
    QTest::newRow("Turkish decimal comma") << "1500,25" << true << 1500.25;
    QTest::newRow("negative") << "-0,5" << true << -0.5;
    QTest::newRow("exponent") << "1.5e3" << true << 1500.0;
    QTest::newRow("blanks and a tab around") << " \t12,5 \n" << true << 12.5;
    QTest::newRow("a point is never a group separator") << "1.500" << true << 1.5;
    // A text holding both a point and a comma is refused, in either order.
    QTest::newRow("Turkish grouping refused") << "1.500,25" << false << 0.0;
    QTest::newRow("C grouping refused") << "1,500.25" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("only blanks") << "   " << false << 0.0;
    QTest::newRow("letters") << "12a" << false << 0.0;
    QTest::newRow("two signs") << "--1" << false << 0.0;
}

void TestNumbers::textToDouble()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);

    // Starts as the opposite of the expected flag, so the check below fails unless textToDouble
    // writes it.
    bool read = !ok;
    const double d = fmt::textToDouble(text, &read);
    QCOMPARE(read, ok);
    // The number is compared only on success; for a refused text the return value is left
    // unchecked.
    if (ok)
        QCOMPARE(d, value);
}

QTEST_APPLESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
