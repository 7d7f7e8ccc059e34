// Weight per metre of hollow sections against published nominal weights
// (EN 10219 / EN 10255 tables): within 4 % for profiles, whose formula
// ignores the corner radii, and 0,5 % for round pipes.
#include "work/SteelWeight.h"

#include <QtTest>

#include <cmath>

// Checks the weight and text-parsing functions of work/SteelWeight.h through Qt Test. A "_data"
// slot fills a table and the slot of the same name runs once per row. Size texts go through the
// parsers first and the parsed edges or diameter feed the weight functions, so a parser fault also
// fails the weight tests. Refused input is expected as an empty optional, which the weight tests
// check before they dereference it.
class TestSteelWeight : public QObject
{
    Q_OBJECT

private slots:
    void profiles_data();
    void profiles();
    void pipes_data();
    void pipes();
    void sizes_data();
    void sizes();
    void thickness_data();
    void thickness();
    void impossibleSections();
};

void TestSteelWeight::profiles_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<double>("t");
    QTest::addColumn<double>("published");
    QTest::newRow("40x40x2") << "40x40" << 2.0 << 2.31;
    QTest::newRow("50x30x2") << "50x30" << 2.0 << 2.31;
    QTest::newRow("60x60x2") << "60x60" << 2.0 << 3.56;
    QTest::newRow("80x80x3") << "80x80" << 3.0 << 7.07;
    QTest::newRow("100x100x4") << "100x100" << 4.0 << 11.73;
    QTest::newRow("120x120x5") << "120x120" << 5.0 << 17.8;
}

// The 4 % has little to spare: with square corners 40x40x2 has 40² − 36² = 304 mm², at 7850 kg/m³
// about 2,39 kg/m against 2,31, which is 3,3 % too much.
void TestSteelWeight::profiles()
{
    QFETCH(QString, size);
    QFETCH(double, t);
    QFETCH(double, published);
    const std::optional<TProfileSize> edges = ParseProfileSize(size);
    QVERIFY(edges);
    const std::optional<double> kg = ProfileKgPerMetre(edges->a, edges->b, t);
    QVERIFY(kg);
    QVERIFY2(std::abs(*kg - published) / published <= 0.04,
             qPrintable(QStringLiteral("%1 kg/m against %2").arg(*kg).arg(published)));
}

void TestSteelWeight::pipes_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<double>("t");
    QTest::addColumn<double>("published");
    QTest::newRow("33,7x3,2") << "33,7" << 3.2 << 2.41;
    QTest::newRow("48,3x3,2") << "48,3" << 3.2 << 3.56;
    // The point in the size is deliberate: the other rows use a comma, and both separators must
    // parse.
    QTest::newRow("60,3x3,6") << "60.3" << 3.6 << 5.03;
    QTest::newRow("114,3x3,6") << "114,3" << 3.6 << 9.83;
}

void TestSteelWeight::pipes()
{
    QFETCH(QString, size);
    QFETCH(double, t);
    QFETCH(double, published);
    const std::optional<double> d = ParsePipeSize(size);
    QVERIFY(d);
    const std::optional<double> kg = PipeKgPerMetre(*d, t);
    QVERIFY(kg);
    // Round pipes have no corners to ignore, hence the tighter limit: π × (33,7 − 3,2) × 3,2 is
    // about 306,6 mm², or 2,407 kg/m against 2,41.
    QVERIFY2(std::abs(*kg - published) / published <= 0.005,
             qPrintable(QStringLiteral("%1 kg/m against %2").arg(*kg).arg(published)));
}

void TestSteelWeight::sizes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("profile");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::newRow("40x40") << "40x40" << true << 40.0 << 40.0;
    QTest::newRow("100X50") << "100X50" << true << 100.0 << 50.0;
    QTest::newRow("spaces and ×") << " 60 × 40 " << true << 60.0 << 40.0;
    QTest::newRow("comma edge") << "48,3x30" << true << 48.3 << 30.0;
    QTest::newRow("three parts") << "40x40x2" << false << 0.0 << 0.0;
    QTest::newRow("words") << "Kutu" << false << 0.0 << 0.0;
    QTest::newRow("empty edge") << "40x" << false << 0.0 << 0.0;
    QTest::newRow("zero edge") << "0x40" << false << 0.0 << 0.0;
    QTest::newRow("inch pipe") << "1/2\"" << false << 0.0 << 0.0;
}

// For texts that are no profile the edges in the row are only fillers; they are compared only when
// a size is expected, since the optional is empty otherwise.
void TestSteelWeight::sizes()
{
    QFETCH(QString, text);
    QFETCH(bool, profile);
    QFETCH(double, a);
    QFETCH(double, b);
    const std::optional<TProfileSize> s = ParseProfileSize(text);
    QCOMPARE(s.has_value(), profile);
    if (profile) {
        QCOMPARE(s->a, a);
        QCOMPARE(s->b, b);
    }
}

void TestSteelWeight::thickness_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("mm");
    QTest::newRow("HR_100") << "HR_100" << 1.0;
    QTest::newRow("HR_150") << "HR_150" << 1.5;
    // The digits are hundredths of a millimetre, of any length: 1200 gives 12,0.
    QTest::newRow("HR_1200") << "HR_1200" << 12.0;
    QTest::newRow("EBAT1") << "EBAT1" << 0.0;
    QTest::newRow("HR_") << "HR_" << 0.0;
    QTest::newRow("HR_1a") << "HR_1a" << 0.0;
    QTest::newRow("HR_0") << "HR_0" << 0.0;
}

void TestSteelWeight::thickness()
{
    QFETCH(QString, field);
    QFETCH(double, mm);
    const std::optional<double> t = ColumnThickness(field);
    // A row with 0 mm stands for "no thickness", so HR_0 must give an empty optional and not a
    // thickness of zero.
    QCOMPARE(t.has_value(), mm > 0);
    if (t)
        QCOMPARE(*t, mm);
}

void TestSteelWeight::impossibleSections()
{
    // A wall as thick as half the edge leaves no hollow.
    QVERIFY(!ProfileKgPerMetre(20, 20, 10));
    // The same limit for a round bore: 10 − 2 × 5 = 0.
    QVERIFY(!PipeKgPerMetre(10, 5));
    QVERIFY(!ProfileKgPerMetre(40, 40, 0));
    QVERIFY(!PipeKgPerMetre(0, 2));
    QVERIFY(!ParsePipeSize(QStringLiteral("48,3 mm")));
    // Shows that the unit made the text above fail, not the comma.
    QCOMPARE(*ParsePipeSize(QStringLiteral("48,3")), 48.3);
}

QTEST_GUILESS_MAIN(TestSteelWeight)
#include "tst_steelweight.moc"
