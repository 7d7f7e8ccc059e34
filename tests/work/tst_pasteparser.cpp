/*
 * Checks, without any window or database, how pasted text becomes grid writes. The steps are
 * tested singly first: cutting the text into lines, lines into cells, trimming blanks and reading
 * a number by locale. The plan cases then feed the split lines to PlanPaste with a start cell and
 * a column list, and compare the writes, the stop and the last row. The final cases cover the
 * message built from a stop. The tests share no state; their inputs come from data rows and two
 * fixed column lists.
 */
#include "work/PasteParser.h"

#include <QtTest>

#include <cmath>

namespace {

// The views point into the text they were cut from, so that text must still be alive here. The
// copies give QCOMPARE plain string lists to compare and print.
QStringList ToStrings(const QList<QStringView> &views)
{
    QStringList out;
    for (QStringView v : views)
        out.append(v.toString());
    return out;
}

// A price view cut short: two size columns, then three thicknesses.
QList<TPasteColumn> ProfileColumns()
{
    // A column's place in this list is the column number used in the plan rows: sizes are 0 and 1,
    // prices 2 to 4. The second string is the caption that a stop reports.
    return {{"EBAT1", "Ebat 1"},
            {"EBAT2", "Ebat 2"},
            {"HR_100", "1,00 HR"},
            {"HR_120", "1,20 HR"},
            {"HR_140", "1,40 HR"}};
}

// The other-materials view: hidden ID, name (text), price, an unbound column.
QList<TPasteColumn> MaterialColumns()
{
    // The third value marks a text column, whose cells are taken as they are and not read as
    // numbers.
    return {{"ID", "ID"}, {"MALZEMEADI", "Malzeme Adı", true}, {"FIYATI", "Fiyatı"}, {"", ""}};
}

} // namespace

// QtTest runs each test slot once for every row added by the slot of the same name ending in
// _data.
class TestPasteParser : public QObject
{
    Q_OBJECT

private slots:
    void splitLines_data();
    void splitLines();
    void trim_data();
    void trim();
    void splitCells_data();
    void splitCells();
    void readNumber_data();
    void readNumber();
    void plan_data();
    void plan();
    void stopMessage_data();
    void stopMessage();
};

// A line ends at LF, and one CR directly before it goes too; any other CR is content. There is
// always one line more than there are LFs, so a final break yields an empty last line.
void TestPasteParser::splitLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("CR LF with final break") << "a\r\nb\r\n" << QStringList{"a", "b", ""};
    QTest::newRow("LF") << "a\nb" << QStringList{"a", "b"};
    QTest::newRow("mixed") << "a\r\nb\nc" << QStringList{"a", "b", "c"};
    QTest::newRow("lone CR stays") << "a\rb\nc" << QStringList{"a\rb", "c"};
    // Only the CR next to the LF belongs to the break, so the first one stays in "a\r".
    QTest::newRow("CR before CR LF") << "a\r\r\nb" << QStringList{"a\r", "b"};
    QTest::newRow("only CR") << "\r" << QStringList{"\r"};
    QTest::newRow("empty line inside") << "a\r\n\r\nb" << QStringList{"a", "", "b"};
    QTest::newRow("LF then CR LF") << "a\n\r\n" << QStringList{"a", "", ""};
    QTest::newRow("one break") << "\n" << QStringList{"", ""};
    // Empty text gives one empty line, not an empty list.
    QTest::newRow("empty") << "" << QStringList{""};
    QTest::newRow("tabs kept") << "1\t2\r\n\t" << QStringList{"1\t2", "\t"};
}

void TestPasteParser::splitLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(ToStrings(SplitPasteLines(text)), lines);
}

void TestPasteParser::trim_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");

    QTest::newRow("blanks and tabs") << " \t a b \t "
                                     << "a b";
    // The literal is in two pieces because a hex escape swallows every hex digit after it:
    // "\x1f12" would be one escape. The CR LF survives because U+007F is not a blank and shields
    // it from the end.
    QTest::newRow("control characters") << QStringLiteral("\x01\x1f"
                                                          "12,5\r\n\x7f")
                                        << "12,5\r\n\x7f";
    QTest::newRow("only blanks") << " \t\r\n "
                                 << "";
    QTest::newRow("empty") << ""
                           << "";
    // U+00A0 does not count as a blank, so such a cell keeps it and later fails as a number.
    QTest::newRow("no-break space stays")
        << QStringLiteral("\u00a012\u00a0") << QStringLiteral("\u00a012\u00a0");
    QTest::newRow("inside untouched") << "1\t2"
                                      << "1\t2";
}

void TestPasteParser::trim()
{
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QCOMPARE(TrimBlanks(text).toString(), trimmed);
}

// Tabs only separate: two tabs always make three cells, and nothing is trimmed at this step.
void TestPasteParser::splitCells_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("cells");

    QTest::newRow("three") << "1\t2\t3" << QStringList{"1", "2", "3"};
    QTest::newRow("empty cells count") << "\t\t" << QStringList{"", "", ""};
    QTest::newRow("empty inside") << "1\t\t3" << QStringList{"1", "", "3"};
    QTest::newRow("blanks kept") << " 1 \t 2 " << QStringList{" 1 ", " 2 "};
    QTest::newRow("no tab") << "12,5" << QStringList{"12,5"};
    QTest::newRow("empty line") << "" << QStringList{""};
    // The CR is still in the last cell here; the plan row "blanks around cells" shows that it does
    // no harm later.
    QTest::newRow("trailing CR") << "1\t2\r" << QStringList{"1", "2\r"};
}

void TestPasteParser::splitCells()
{
    QFETCH(QString, line);
    QFETCH(QStringList, cells);
    QCOMPARE(ToStrings(SplitPasteCells(line)), cells);
}

// The whole text must be one plain number in the given locale. Group separators, currency signs,
// percent signs and outer blanks are refused, so "1.500" under tr_TR becomes neither 1500 nor 1.5.
void TestPasteParser::readNumber_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("value");

    const struct
    {
        const char *locale;
        // Held as UTF-8, since some rows use a lira sign, a true minus sign or non-Latin digits.
        // Digits must suit the locale: Arabic ones are read under ar_EG and refused under tr_TR.
        const char *text;
        // Out of range counts as invalid too: 1e400 must not become infinity, nor 1e-400 a silent
        // zero. 1e-310 still fits a double, and 0e999999 is simply zero.
        bool valid;
        // Compared only when valid is true; the 0 in refused rows is a filler.
        double value;
    } rows[] = {
        {"tr_TR", "12,5", true, 12.5},     {"tr_TR", "1500", true, 1500},
        {"tr_TR", "-12,5", true, -12.5},   {"tr_TR", "+7", true, 7},
        {"tr_TR", "0", true, 0},           {"tr_TR", "-0", true, 0},
        {"tr_TR", ",5", true, 0.5},        {"tr_TR", "5,", true, 5},
        {"tr_TR", "007", true, 7},         {"tr_TR", "1e3", true, 1000},
        {"tr_TR", "1E3", true, 1000},      {"tr_TR", "2,5e-2", true, 0.025},
        {"tr_TR", "2,5E+2", true, 250},    {"tr_TR", "1e308", true, 1e308},
        {"tr_TR", "1e-310", true, 1e-310}, {"tr_TR", "0e999999", true, 0},
        {"tr_TR", "0,1", true, 0.1},       {"tr_TR", "12.5", false, 0},
        {"tr_TR", "1.500", false, 0},      {"tr_TR", "1.500,00 ₺", false, 0},
        {"tr_TR", "12,5 ₺", false, 0},     {"tr_TR", "₺12", false, 0},
        {"tr_TR", "12 %", false, 0},       {"tr_TR", "1 500", false, 0},
        {"tr_TR", "1,2,3", false, 0},      {"tr_TR", " 12", false, 0},
        {"tr_TR", "12 ", false, 0},        {"tr_TR", "", false, 0},
        {"tr_TR", "-", false, 0},          {"tr_TR", "+", false, 0},
        {"tr_TR", ",", false, 0},          {"tr_TR", "--1", false, 0},
        {"tr_TR", "+-1", false, 0},        {"tr_TR", "1-", false, 0},
        {"tr_TR", "e3", false, 0},         {"tr_TR", "1e", false, 0},
        {"tr_TR", "1e+", false, 0},        {"tr_TR", "1e3,5", false, 0},
        {"tr_TR", "1e3e3", false, 0},      {"tr_TR", "inf", false, 0},
        {"tr_TR", "-inf", false, 0},       {"tr_TR", "INF", false, 0},
        {"tr_TR", "infinity", false, 0},   {"tr_TR", "nan", false, 0},
        {"tr_TR", "NaN", false, 0},        {"tr_TR", "0x1A", false, 0},
        {"tr_TR", "0x1p3", false, 0},      {"tr_TR", "1e400", false, 0},
        {"tr_TR", "-1e400", false, 0},     {"tr_TR", "1e-400", false, 0},
        {"tr_TR", "12abc", false, 0},      {"tr_TR", "١٢", false, 0},
        {"tr_TR", "１２", false, 0},       {"en_US", "12.5", true, 12.5},
        {"en_US", "-1.5e3", true, -1500},  {"en_US", "12,5", false, 0},
        {"en_US", "1,500.00", false, 0},   {"de_DE", "12,5", true, 12.5},
        {"sv_SE", "−5,5", true, -5.5},     {"sv_SE", "-5,5", true, -5.5},
        {"sv_SE", "2×10^3", true, 2000},   {"sv_SE", "1 500", false, 0},
        {"ar_EG", "١٢٫٥", true, 12.5},     {"ar_EG", "12.5", false, 0},
        {"C", "12.5", true, 12.5},
    };
    for (const auto &r : rows) {
        QTest::addRow("%s %s", r.locale, r.text)
            << QString::fromLatin1(r.locale) << QString::fromUtf8(r.text) << r.valid << r.value;
    }
}

void TestPasteParser::readNumber()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, value);

    const std::optional<double> got = ReadLocaleNumber(text, QLocale(locale));
    QCOMPARE(got.has_value(), valid);
    if (valid) {
        QCOMPARE(*got, value);
        // Comparing cannot tell -0 from 0, so the sign bit is checked separately: "-0" must give a
        // plain 0, while -12.5 passes through the second half.
        QVERIFY(!std::signbit(*got) || *got != 0);
    }
}

void TestPasteParser::plan_data()
{
    QTest::addColumn<QString>("text");
    // Row and column are the zero-based focused cell where the paste begins; -1 means that nothing
    // is focused.
    QTest::addColumn<int>("startRow");
    QTest::addColumn<int>("startColumn");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<bool>("materials");
    QTest::addColumn<QString>("locale");
    // "row:column=value", a text value in quotes
    QTest::addColumn<QStringList>("writes");
    // "line row column caption|text", empty for a normal end
    QTest::addColumn<QString>("stop");
    // The last grid row that received a write, or -1 if none did; skipped and refused lines do not
    // move it.
    QTest::addColumn<int>("lastRow");

    const QString tr = "tr_TR";
    QTest::newRow("CR LF with final break")
        << "1\t2\r\n3\t4\r\n"
        << 0 << 2 << 4 << false << tr << QStringList{"0:2=1", "0:3=2", "1:2=3", "1:3=4"} << "" << 1;
    QTest::newRow("LF") << "1\t2\n3\t4" << 1 << 3 << 4 << false << tr
                        << QStringList{"1:3=1", "1:4=2", "2:3=3", "2:4=4"} << "" << 2;
    // A blank line writes nothing but still uses up its grid row: "3" is the third line and lands
    // in row 2, not row 1.
    QTest::newRow("empty line shifts nothing")
        << "1\n\n3" << 0 << 2 << 4 << false << tr << QStringList{"0:2=1", "2:2=3"} << "" << 2;
    QTest::newRow("tabs-only line skipped") << "1\r\n\t \t\r\n3" << 0 << 2 << 4 << false << tr
                                            << QStringList{"0:2=1", "2:2=3"} << "" << 2;
    // Starting at column 3 of 0 to 4, only two cells fit; the "3" and "4" are dropped without a
    // stop.
    QTest::newRow("wider than the grid")
        << "1\t2\t3\t4" << 0 << 3 << 4 << false << tr << QStringList{"0:3=1", "0:4=2"} << "" << 0;
    QTest::newRow("taller than the grid") << "1\n2\n3\n4\n5\n6" << 2 << 2 << 4 << false << tr
                                          << QStringList{"2:2=1", "3:2=2"} << "" << 3;
    QTest::newRow("blank lines past the end")
        << "1\n\n\n\n"
        << 3 << 2 << 4 << false << tr << QStringList{"3:2=1"} << "" << 3;
    // Size cells take up their place but are not written. 40 and 20 fall on columns 0 and 1, so
    // 1,5 lands in column 2.
    QTest::newRow("whole rows from the first size column")
        << "40\t20\t1,5\t2,5\t3,5\n60\t40\t4\t5\t6" << 0 << 0 << 4 << false << tr
        << QStringList{"0:2=1.5", "0:3=2.5", "0:4=3.5", "1:2=4", "1:3=5", "1:4=6"} << "" << 1;
    // Cells under size columns are not read as numbers either, so "abc" does not stop the paste.
    QTest::newRow("size text under a size column is skipped")
        << "abc\tdef\t5" << 0 << 0 << 4 << false << tr << QStringList{"0:2=5"} << "" << 0;
    // An empty cell produces no write at all, not a zero, and the next cell keeps its column.
    QTest::newRow("empty cell keeps the value")
        << "1\t\t3" << 0 << 2 << 4 << false << tr << QStringList{"0:2=1", "0:4=3"} << "" << 0;
    QTest::newRow("blank cell keeps the value")
        << "1\t  \t3" << 0 << 2 << 4 << false << tr << QStringList{"0:2=1", "0:4=3"} << "" << 0;
    QTest::newRow("line of empty cells")
        << "\t\t\n7" << 0 << 2 << 4 << false << tr << QStringList{"1:2=7"} << "" << 1;
    QTest::newRow("decimal comma and exponent")
        << "12,5\t1e3\t-0,25" << 0 << 2 << 4 << false << tr
        << QStringList{"0:2=12.5", "0:3=1000", "0:4=-0.25"} << "" << 0;
    QTest::newRow("blanks around cells") << "  12,5 \t\t7\r" << 0 << 2 << 4 << false << tr
                                         << QStringList{"0:2=12.5", "0:4=7"} << "" << 0;
    QTest::newRow("grouped lira amount stops")
        << "1\t2\n5\t1.500,00 ₺\n7" << 0 << 2 << 4 << false << tr << QStringList{"0:2=1", "0:3=2"}
        << "2 1 3 1,20 HR|1.500,00 ₺" << 0;
    QTest::newRow("bad row left whole")
        << "5\tabc\t6" << 0 << 2 << 4 << false << tr << QStringList{} << "1 0 3 1,20 HR|abc" << -1;
    QTest::newRow("point under tr_TR stops")
        << "12.5" << 1 << 4 << 4 << false << tr << QStringList{} << "1 1 4 1,40 HR|12.5" << -1;
    QTest::newRow("inf stops") << "1\ninf" << 0 << 2 << 4 << false << tr << QStringList{"0:2=1"}
                               << "2 1 2 1,00 HR|inf" << 0;
    QTest::newRow("nan stops") << "nan" << 0 << 2 << 4 << false << tr << QStringList{}
                               << "1 0 2 1,00 HR|nan" << -1;
    QTest::newRow("line count includes blank lines")
        << "1\n\nx" << 0 << 2 << 4 << false << tr << QStringList{"0:2=1"} << "3 2 2 1,00 HR|x" << 0;
    // A lone CR is no line break and sits inside the cell, where trimming cannot reach it, so
    // "1\r2" is refused as one number.
    QTest::newRow("lone CR inside a cell")
        << "1\r2" << 0 << 2 << 4 << false << tr << QStringList{} << "1 0 2 1,00 HR|1\r2" << -1;
    // "x" would land in column 5, outside the list. It is dropped before being read, so it cannot
    // stop the paste.
    QTest::newRow("bad cell past the last column is dropped")
        << "1\t2\t3\tx" << 0 << 2 << 4 << false << tr << QStringList{"0:2=1", "0:3=2", "0:4=3"}
        << "" << 0;
    QTest::newRow("bad line past the last row is dropped")
        << "1\nx" << 3 << 2 << 4 << false << tr << QStringList{"3:2=1"} << "" << 3;
    // The rule turns round with the locale: 12.5 is good and 1,5 is refused. The good cell is not
    // written because it shares the row.
    QTest::newRow("point under en_US") << "12.5\t1,5" << 0 << 2 << 4 << false << "en_US"
                                       << QStringList{} << "1 0 3 1,20 HR|1,5" << -1;
    QTest::newRow("no focused row")
        << "1" << -1 << 2 << 4 << false << tr << QStringList{} << "" << -1;
    QTest::newRow("no focused column")
        << "1" << 0 << -1 << 4 << false << tr << QStringList{} << "" << -1;
    QTest::newRow("empty table") << "1" << 0 << 2 << 0 << false << tr << QStringList{} << "" << -1;
    QTest::newRow("empty text") << "" << 0 << 2 << 4 << false << tr << QStringList{} << "" << -1;
    // Under the text column "12,5" stays text, while the same characters under the price become
    // 12.5. The "x" falls on the unbound column and is ignored.
    QTest::newRow("other materials")
        << "Dirsek 90\t12,5\tx\n12,5\t3" << 0 << 1 << 3 << true << tr
        << QStringList{"0:1='Dirsek 90'", "0:2=12.5", "1:1='12,5'", "1:2=3"} << "" << 1;
    // The name is fine, but its row has a bad price, so the name is not written either.
    QTest::newRow("other materials bad price") << "Boru kelepçesi\t12 TL" << 0 << 1 << 3 << true
                                               << tr << QStringList{} << "1 0 2 Fiyatı|12 TL" << -1;
}

void TestPasteParser::plan()
{
    QFETCH(QString, text);
    QFETCH(int, startRow);
    QFETCH(int, startColumn);
    QFETCH(int, rowCount);
    QFETCH(bool, materials);
    QFETCH(QString, locale);
    QFETCH(QStringList, writes);
    QFETCH(QString, stop);
    QFETCH(int, lastRow);

    const QList<TPasteColumn> columns = materials ? MaterialColumns() : ProfileColumns();
    const TPastePlan plan =
        PlanPaste(SplitPasteLines(text), startRow, startColumn, rowCount, columns, QLocale(locale));
    QStringList got;
    for (const TPasteWrite &w : plan.writes) {
        // QString::number always writes a decimal point, so the expected strings look the same for
        // every locale: 12,5 is listed as 12.5.
        const QString value =
            columns.at(w.column).text ? "'" + w.text + "'" : QString::number(w.value);
        got.append(QStringLiteral("%1:%2=%3").arg(w.row).arg(w.column).arg(value));
    }
    // The lists are compared in order, so the plan must give its writes row by row and from left
    // to right.
    QCOMPARE(got, writes);
    QString gotStop;
    if (plan.stop) {
        // Caption and text go in through a single arg() call, so a percent sign in one cannot be
        // taken as a place for the other.
        gotStop = QStringLiteral("%1 %2 %3 %4|%5")
                      .arg(plan.stop->line)
                      .arg(plan.stop->row)
                      .arg(plan.stop->column)
                      .arg(plan.stop->caption, plan.stop->text);
    }
    QCOMPARE(gotStop, stop);
    QCOMPARE(plan.lastRow, lastRow);
}

void TestPasteParser::stopMessage_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    QTest::newRow("plain")
        << 3 << "2,00 HR"
        << "12.5"
        << QStringLiteral("Yapıştırma durdu: 3. satır, \"2,00 HR\" sütunu: \"12.5\" sayı değil.");
    // The caption's leading blank stays inside the quotes; nothing is tidied for the message.
    QTest::newRow("leading blank caption")
        << 12 << " 7,00 HR" << QStringLiteral("1.500,00 ₺")
        << QStringLiteral("Yapıştırma durdu: 12. satır, \" 7,00 HR\" sütunu: \"1.500,00 ₺\" sayı "
                          "değil.");
    // Texts are not read as placeholders.
    QTest::newRow("percent signs")
        << 1 << "%3"
        << "%1" << QStringLiteral("Yapıştırma durdu: 1. satır, \"%3\" sütunu: \"%1\" sayı değil.");
}

void TestPasteParser::stopMessage()
{
    QFETCH(int, line);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(QString, message);
    // Grid row and column are 0 because no expected message mentions them; the user is told the
    // line and the caption.
    QCOMPARE(PasteStopMessage({line, 0, 0, caption, text}), message);
}

QTEST_MAIN(TestPasteParser)
#include "tst_pasteparser.moc"
