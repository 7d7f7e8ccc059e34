// Weight per metre of hollow sections against the nominal masses published
// in the hollow-section tables (EN 10219 cold-formed squares, rectangles and
// rounds): within 1 % of the rounded published figure, for every shape and
// every band of corner radii.
#include "work/SteelWeight.h"

#include <QtTest>

#include <cmath>

// Each test is a pair of slots: Qt Test runs the _data() slot to fill a table, then calls the
// other slot once per row, where QFETCH takes the columns by name. A name or type that differs
// between the two fails at run time, not at compile time.
class TestSteelWeight : public QObject
{
    Q_OBJECT

private slots:
    void masses_data();
    void masses();
    void sizes_data();
    void sizes();
    void thickness_data();
    void thickness();
    void noSection_data();
    void noSection();
};

void TestSteelWeight::masses_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<bool>("pipeList");
    QTest::addColumn<double>("t");
    QTest::addColumn<double>("published");
    // Up to 6 mm: corner radii 2t outside, t inside.
    QTest::newRow("20x20x2") << "20x20" << false << 2.0 << 1.05;
    QTest::newRow("30x30x2") << "30x30" << false << 2.0 << 1.68;
    // Worked by hand: 2 · 2 · (40 + 40 - 2 · 2) = 304 mm², less 0.8584 · (4² - 2²) = 10.3 mm² for
    // the four rounded corners, leaves 293.7 mm². At 7850 kg/m³ that is 2.31 kg/m.
    QTest::newRow("40x40x2") << "40x40" << false << 2.0 << 2.31;
    QTest::newRow("50x30x2") << "50x30" << false << 2.0 << 2.31;
    QTest::newRow("40x40x3") << "40x40" << false << 3.0 << 3.30;
    QTest::newRow("60x40x3") << "60x40" << false << 3.0 << 4.25;
    QTest::newRow("70x70x3") << "70x70" << false << 3.0 << 6.13;
    QTest::newRow("80x80x4") << "80x80" << false << 4.0 << 9.22;
    QTest::newRow("100x50x4") << "100x50" << false << 4.0 << 8.59;
    QTest::newRow("100x100x5") << "100x100" << false << 5.0 << 14.4;
    // Exactly 6 mm still takes the smaller radii: 12 outside and 6 inside give 16.98 kg/m. The
    // radii of the next band, 15 and 9, would give 16.74, which is 1.5 % below 17.0 and fails, so
    // this row pins the side the edge belongs to.
    QTest::newRow("100x100x6 (band edge)") << "100x100" << false << 6.0 << 17.0;
    QTest::newRow("120x120x6") << "120x120" << false << 6.0 << 20.7;
    QTest::newRow("200x100x6") << "200x100" << false << 6.0 << 26.4;
    // Above 6 up to 10 mm: 2,5t and 1,5t.
    QTest::newRow("100x100x6,3") << "100x100" << false << 6.3 << 17.5;
    QTest::newRow("100x100x8") << "100x100" << false << 8.0 << 21.4;
    QTest::newRow("150x150x8") << "150x150" << false << 8.0 << 33.9;
    // The same at 10 mm: radii of 25 and 15 give 33.41 kg/m, while 30 and 20 would give 32.74,
    // about 2 % too low.
    QTest::newRow("150x100x10 (band edge)") << "150x100" << false << 10.0 << 33.4;
    QTest::newRow("200x200x10") << "200x200" << false << 10.0 << 57.0;
    // Above 10 mm: 3t and 2t.
    QTest::newRow("250x250x12,5") << "250x250" << false << 12.5 << 88.0;
    QTest::newRow("300x300x16") << "300x300" << false << 16.0 << 134.0;
    // The size texts as lists write them.
    QTest::newRow("50*50x2") << "50*50" << false << 2.0 << 2.93;
    QTest::newRow("40x40x2 with its wall") << "40x40x2" << false << 2.0 << 2.31;
    // Round tubes: no corners.
    QTest::newRow("21,3x2") << "21,3" << true << 2.0 << 0.95;
    QTest::newRow("42,4x2,6") << "42,4" << true << 2.6 << 2.55;
    QTest::newRow("48,3x3,2") << "Ø48,3" << true << 3.2 << 3.56;
    QTest::newRow("60,3x3") << "60,3 mm" << true << 3.0 << 4.24;
    QTest::newRow("88,9x3,2") << "88,9" << true << 3.2 << 6.76;
    QTest::newRow("114,3x5") << "114.3" << true << 5.0 << 13.5;
    QTest::newRow("168,3x7,1") << "168,3" << true << 7.1 << 28.2;
    QTest::newRow("Ø on a profile list") << "Ø42,4" << false << 2.6 << 2.55;
}

void TestSteelWeight::masses()
{
    QFETCH(QString, size);
    QFETCH(bool, pipeList);
    QFETCH(double, t);
    QFETCH(double, published);
    const std::optional<TSectionSize> s = ParseSectionSize(size, pipeList);
    // QVERIFY leaves the function when it fails, so s is dereferenced below only when it holds a
    // value. The check on kg does the same.
    QVERIFY(s);
    const std::optional<double> kg = SectionKgPerMetre(*s, t);
    QVERIFY(kg);
    // The margin is relative and grows with the section: 0.0105 kg/m at 1.05, but 1.34 kg/m at
    // 134.
    QVERIFY2(std::abs(*kg - published) / published <= 0.01,
             qPrintable(QStringLiteral("%1 kg/m against %2").arg(*kg).arg(published)));
}

void TestSteelWeight::sizes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("pipeList");
    QTest::addColumn<bool>("read");
    QTest::addColumn<bool>("round");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("wall"); // 0: none in the text
    QTest::newRow("40x40") << "40x40" << false << true << false << 40.0 << 40.0 << 0.0;
    QTest::newRow("100X50") << "100X50" << false << true << false << 100.0 << 50.0 << 0.0;
    QTest::newRow("spaces and ×") << " 60 × 40 " << false << true << false << 60.0 << 40.0 << 0.0;
    QTest::newRow("45*45") << "45*45" << false << true << false << 45.0 << 45.0 << 0.0;
    QTest::newRow("40x40x2") << "40x40x2" << false << true << false << 40.0 << 40.0 << 2.0;
    QTest::newRow("40x40x2,5 mm") << "40x40x2,5 mm" << false << true << false << 40.0 << 40.0
                                  << 2.5;
    QTest::newRow("comma edge") << "48,3x30" << false << true << false << 48.3 << 30.0 << 0.0;
    QTest::newRow("Ø48,3") << "Ø48,3" << true << true << true << 48.3 << 0.0 << 0.0;
    QTest::newRow("48,3 mm") << "48,3 mm" << true << true << true << 48.3 << 0.0 << 0.0;
    QTest::newRow("48,3") << "48,3" << true << true << true << 48.3 << 0.0 << 0.0;
    QTest::newRow("60.3") << "60.3" << true << true << true << 60.3 << 0.0 << 0.0;
    // On a pipe list the second number is the wall; on a profile list, as in 48,3x30 above, it is
    // the second edge.
    QTest::newRow("pipe with wall") << "48,3x3,2" << true << true << true << 48.3 << 0.0 << 3.2;
    QTest::newRow("Ø on a profile list") << "Ø48,3" << false << true << true << 48.3 << 0.0 << 0.0;
    // Without Ø a single number is a size only on a pipe list. On a profile list it is refused
    // rather than taken for a square or a tube, and the unit in the next row does not change that.
    QTest::newRow("bare number on a profile list")
        << "48,3" << false << false << false << 0.0 << 0.0 << 0.0;
    QTest::newRow("48,3 mm on a profile list")
        << "48,3 mm" << false << false << false << 0.0 << 0.0 << 0.0;
    QTest::newRow("three parts on a pipe list")
        << "40x40x2" << true << false << false << 0.0 << 0.0 << 0.0;
    QTest::newRow("four parts") << "40x40x2x1" << false << false << false << 0.0 << 0.0 << 0.0;
    QTest::newRow("words") << "Kutu" << false << false << false << 0.0 << 0.0 << 0.0;
    QTest::newRow("empty edge") << "40x" << false << false << false << 0.0 << 0.0 << 0.0;
    QTest::newRow("zero edge") << "0x40" << false << false << false << 0.0 << 0.0 << 0.0;
    QTest::newRow("inch pipe") << "1/2\"" << true << false << false << 0.0 << 0.0 << 0.0;
    QTest::newRow("empty") << "" << true << false << false << 0.0 << 0.0 << 0.0;
    QTest::newRow("two separators") << "40,5,5" << true << false << false << 0.0 << 0.0 << 0.0;
}

void TestSteelWeight::sizes()
{
    QFETCH(QString, text);
    QFETCH(bool, pipeList);
    QFETCH(bool, read);
    QFETCH(bool, round);
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, wall);
    const std::optional<TSectionSize> s = ParseSectionSize(text, pipeList);
    // Whether the text was read is settled first, so a refused row ends at the return and s is not
    // dereferenced without a value.
    QCOMPARE(s.has_value(), read);
    if (!read)
        return;
    QCOMPARE(s->shape == TSectionShape::Round, round);
    QCOMPARE(s->a, a);
    QCOMPARE(s->b, b);
    QCOMPARE(s->wall.value_or(0.0), wall);
}

void TestSteelWeight::thickness_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("mm");
    // The digits after HR_ are hundredths of a millimetre: 150 / 100 = 1.5 and 1200 / 100 = 12.
    QTest::newRow("HR_100") << "HR_100" << 1.0;
    QTest::newRow("HR_150") << "HR_150" << 1.5;
    QTest::newRow("HR_1200") << "HR_1200" << 12.0;
    // From here on 0 in the mm column means that no thickness is expected, so HR_0 must give no
    // value rather than a thickness of 0.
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
    QCOMPARE(t.has_value(), mm > 0);
    if (t)
        QCOMPARE(*t, mm);
}

void TestSteelWeight::noSection_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<bool>("pipeList");
    QTest::addColumn<double>("t");
    // A wall as thick as half the edge leaves no hollow.
    QTest::newRow("20x20x10") << "20x20" << false << 10.0;
    QTest::newRow("10x5") << "10" << true << 5.0;
    QTest::newRow("no wall") << "40x40" << false << 0.0;
    // The text's wall is not the column's.
    QTest::newRow("40x40x2 at 3") << "40x40x2" << false << 3.0;
    QTest::newRow("48,3x3,2 at 2") << "48,3x3,2" << true << 2.0;
}

void TestSteelWeight::noSection()
{
    QFETCH(QString, size);
    QFETCH(bool, pipeList);
    QFETCH(double, t);
    const std::optional<TSectionSize> s = ParseSectionSize(size, pipeList);
    // The size text must be readable in every row, so that the refusal checked next comes from
    // SectionKgPerMetre() and not from the parser.
    QVERIFY(s);
    QVERIFY(!SectionKgPerMetre(*s, t));
}

// The guiless main sets up a QCoreApplication, so the test runs without a display. The moc output
// is included below it because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestSteelWeight)
#include "tst_steelweight.moc"
