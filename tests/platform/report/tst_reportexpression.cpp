/*
 * Checks how bracketed expressions in report cells are parsed, looked up and printed. The first
 * two tests hand strings straight to parseText(); the others build a small template with
 * oneCell(), bind quote lines to a data set name, run layoutReport() and compare the placed texts
 * or the error. A slot ending in _data fills the rows that the slot it is named after fetches, so
 * column names and types must agree between the two. The tests for values and totals pass their
 * locale in the layout options, while the last one works under a changed process-wide default
 * locale.
 */
#include "QuoteLines.h"
#include "report/Error.h"
#include "report/Expression.h"
#include "report/Layout.h"

#include <QtTest>

using namespace report;

namespace {

// Flattens the parsed segments into one string, so that a row can state its expected parse as
// plain text. Tokens are joined by one blank and literals are put in quotes to show their own
// blanks: "Sayfa [Page#] / [TotalPages#]" becomes 'Sayfa ' Page ' / ' TotalPages. No segments give
// an empty string.
QString describe(const ParsedText &p)
{
    QStringList out;
    for (const Segment &s : p.segments) {
        // In words is a flag on a segment, not a kind, so it becomes a token of its own before the
        // kind: INWORDS(SUM(...)) reads "WORDS SUM(...)".
        if (s.inWords)
            out << QStringLiteral("WORDS");
        // There is no default branch: a kind without a case here leaves no token in the result.
        switch (s.kind) {
        case Segment::Kind::Literal:
            out << QStringLiteral("'%1'").arg(s.text);
            break;
        case Segment::Kind::Field:
            // The two-argument arg() fills both places in one pass, so a name that itself holds %2
            // is not substituted again.
            out << QStringLiteral("%1.%2").arg(s.dataSet, s.field);
            break;
        case Segment::Kind::Sum:
            out << QStringLiteral("SUM(%1.%2@%3)").arg(s.dataSet, s.field, s.band);
            break;
        case Segment::Kind::Count:
            // COUNT(MasterData1) names a band only. Data set and field stay empty, which leaves
            // the lone dot in "COUNT(.@MasterData1)".
            out << QStringLiteral("COUNT(%1.%2@%3)").arg(s.dataSet, s.field, s.band);
            break;
        case Segment::Kind::Page:
            out << QStringLiteral("Page");
            break;
        case Segment::Kind::TotalPages:
            out << QStringLiteral("TotalPages");
            break;
        case Segment::Kind::Line:
            out << QStringLiteral("Line");
            break;
        case Segment::Kind::Date:
            out << QStringLiteral("Date");
            break;
        case Segment::Kind::Time:
            out << QStringLiteral("Time");
            break;
        }
    }
    return out.join(u' ');
}

// A one-band report: a master band over dbTeklif with one cell.
Template oneCell(const QString &text, const QString &format, BandType type = BandType::MasterData)
{
    Template t;
    Band master;
    master.type = BandType::MasterData;
    // The band arguments in the totals and unknown name rows refer to this name.
    master.name = QStringLiteral("MasterData1");
    master.dataSet = QStringLiteral("dbTeklif");
    master.height = mm(6);
    // The footer is added whatever the type, so Footer1 is a known band even when the cell sits in
    // the master band. The "not a data band" row depends on that.
    Band footer;
    footer.type = BandType::Footer;
    footer.name = QStringLiteral("Footer1");
    footer.height = mm(6);
    TextObject o;
    // unknownNames() looks for this name, in quotes, in the error message.
    o.name = QStringLiteral("Cell");
    o.rect = QRect(0, 0, mm(190), mm(6));
    o.text = text;
    o.format = format;
    (type == BandType::Footer ? footer : master).objects.push_back(o);
    // The list takes copies of the two bands, so the cell has to be in its band before this line.
    t.bands = {master, footer};
    return t;
}

// Gathers the text of each placed item in document order. Comparing the result with a one-element
// list also proves that the cell was printed exactly once.
QStringList cellTexts(const Document &doc)
{
    QStringList out;
    for (const PlacedText *p : doc.items())
        out << p->text;
    return out;
}

} // namespace

// Qt Test runs the private slots as tests, and a _data slot is not a test itself but is called
// first to fill the table of its partner.
class TestReportExpression : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void parseErrors_data();
    void parseErrors();
    void values_data();
    void values();
    void totals_data();
    void totals();
    void unknownNames_data();
    void unknownNames();
    void fieldNamesIgnoreCaseNotLocale();
};

// The second column is written in the notation of describe(), so a change to that notation has to
// be carried through these rows.
void TestReportExpression::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("segments");

    QTest::newRow("literal") << QStringLiteral("Teklif Fişi") << QStringLiteral("'Teklif Fişi'");
    // Empty text gives no segment at all. An empty literal would show up as a pair of quotes.
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("quoted field") << QStringLiteral("[dbTeklif.\"Ebat\"]")
                                  << QStringLiteral("dbTeklif.Ebat");
    QTest::newRow("bare field, blanks")
        << QStringLiteral("[ dbTeklif.Ebat ]") << QStringLiteral("dbTeklif.Ebat");
    QTest::newRow("angled field") << QStringLiteral("[<dbTeklif.\"Ebat\">]")
                                  << QStringLiteral("dbTeklif.Ebat");
    QTest::newRow("sum with band") << QStringLiteral("[SUM(<dbTeklif.\"NetTutar\">,MasterData1)]")
                                   << QStringLiteral("SUM(dbTeklif.NetTutar@MasterData1)");
    // Function names are matched without regard to case and blanks around the arguments are
    // dropped.
    QTest::newRow("sum, lower case, blanks")
        << QStringLiteral("[sum( <dbTeklif.\"NetTutar\"> , MasterData1 )]")
        << QStringLiteral("SUM(dbTeklif.NetTutar@MasterData1)");
    // The parser leaves a missing band empty instead of choosing one. The choice falls to the
    // layout, see "sum, band implied" in totals_data().
    QTest::newRow("sum without band") << QStringLiteral("[SUM(dbTeklif.\"NetTutar\")]")
                                      << QStringLiteral("SUM(dbTeklif.NetTutar@)");
    QTest::newRow("count of band")
        << QStringLiteral("[COUNT(MasterData1)]") << QStringLiteral("COUNT(.@MasterData1)");
    QTest::newRow("page of pages") << QStringLiteral("Sayfa [Page#] / [TotalPages#]")
                                   << QStringLiteral("'Sayfa ' Page ' / ' TotalPages");
    // The dot here stands between two expressions, so it is literal text and not the separator of
    // data set and field.
    QTest::newRow("line, date, time")
        << QStringLiteral("[Line#].[Date] [Time]") << QStringLiteral("Line '.' Date ' ' Time");
    QTest::newRow("several with text")
        << QStringLiteral(
               "[dbTeklif.\"Miktar\"] x [dbTeklif.\"SatisFiyat\"] = [dbTeklif.\"NetTutar\"] ₺")
        << QStringLiteral("dbTeklif.Miktar ' x ' dbTeklif.SatisFiyat ' = ' dbTeklif.NetTutar ' ₺'");
    // A doubled bracket stands for one literal bracket, and the text between is not parsed but
    // joins them in a single literal.
    QTest::newRow("literal brackets")
        << QStringLiteral("[[not an expression]]") << QStringLiteral("'[not an expression]'");
    // Outside an expression a single closing bracket is ordinary text and needs no doubling.
    QTest::newRow("lone closing bracket") << QStringLiteral("a]b") << QStringLiteral("'a]b'");
    // Of the three opening brackets the first two make a literal one and the third opens the
    // expression. At the end the first closes it and the other two make the literal.
    QTest::newRow("brackets around expression")
        << QStringLiteral("[[[dbTeklif.Ebat]]]") << QStringLiteral("'[' dbTeklif.Ebat ']'");
    // A closing bracket inside quotes belongs to the name, so the search for the end of an
    // expression has to skip quoted parts.
    QTest::newRow("bracket inside quotes")
        << QStringLiteral("[ds.\"a]b\"]") << QStringLiteral("ds.a]b");
    // Inside a quoted name a doubled quote stands for one quote: a""b names the field a"b.
    QTest::newRow("doubled quote")
        << QStringLiteral("[ds.\"a\"\"b\"]") << QStringLiteral("ds.a\"b");
    QTest::newRow("field in words") << QStringLiteral("[INWORDS(<dbTeklif.\"NetTutar\">)]")
                                    << QStringLiteral("WORDS dbTeklif.NetTutar");
    QTest::newRow("bare field in words, lower case")
        << QStringLiteral("[inwords( dbTeklif.NetTutar )]")
        << QStringLiteral("WORDS dbTeklif.NetTutar");
    QTest::newRow("sum in words")
        << QStringLiteral("Yazıyla: [INWORDS(SUM(<dbTeklif.\"NetTutar\">,MasterData1))]")
        << QStringLiteral("'Yazıyla: ' WORDS SUM(dbTeklif.NetTutar@MasterData1)");
    QTest::newRow("count in words") << QStringLiteral("[INWORDS(COUNT(MasterData1))]")
                                    << QStringLiteral("WORDS COUNT(.@MasterData1)");
    // dbMüşteri stands without quotes, so bare names must accept letters outside ASCII.
    QTest::newRow("Turkish names") << QStringLiteral("Şirket: [dbMüşteri.\"Ünvanı\"] İğdır")
                                   << QStringLiteral("'Şirket: ' dbMüşteri.Ünvanı ' İğdır'");
}

void TestReportExpression::parse()
{
    QFETCH(QString, text);
    QFETCH(QString, segments);
    QCOMPARE(describe(parseText(text, QStringLiteral("Memo1"))), segments);
}

// The second column is a fragment that the message must contain, not the whole message, so the
// wording around it may change.
void TestReportExpression::parseErrors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("mentions");

    QTest::newRow("unclosed") << QStringLiteral("Toplam [SUM(") << QStringLiteral("[SUM(");
    // The open quote swallows the closing bracket, so the expression runs to the end of the text
    // and the message has to show that rest.
    QTest::newRow("unclosed quote")
        << QStringLiteral("[ds.\"Ebat]") << QStringLiteral("ds.\"Ebat]");
    QTest::newRow("empty") << QStringLiteral("a [] b") << QStringLiteral("[]");
    QTest::newRow("unknown variable") << QStringLiteral("[Sayfa#]") << QStringLiteral("Sayfa#");
    QTest::newRow("data set alone") << QStringLiteral("[dbTeklif]") << QStringLiteral("dbTeklif");
    QTest::newRow("unknown function")
        << QStringLiteral("[AVG(<ds.\"f\">)]") << QStringLiteral("AVG");
    QTest::newRow("no field") << QStringLiteral("[dbTeklif.]") << QStringLiteral("dbTeklif.");
    // The bracket is closed but the parenthesis of SUM is not, so finding the closing bracket
    // alone does not make an expression valid.
    QTest::newRow("unfinished sum")
        << QStringLiteral("[SUM(<ds.\"f\">,Band1]") << QStringLiteral("SUM");
    QTest::newRow("words of nothing")
        << QStringLiteral("[INWORDS()]") << QStringLiteral("INWORDS()");
    // INWORDS takes a field, a sum or a count. A page variable is refused although it is valid on
    // its own.
    QTest::newRow("words of a variable")
        << QStringLiteral("[INWORDS(Page#)]") << QStringLiteral("INWORDS(Page#)");
    // The one closing parenthesis ends SUM and leaves INWORDS open.
    QTest::newRow("words unclosed")
        << QStringLiteral("[INWORDS(SUM(<ds.\"f\">)]") << QStringLiteral("INWORDS");
    QTest::newRow("words, junk after")
        << QStringLiteral("[INWORDS(ds.\"f\") x]") << QStringLiteral("INWORDS");
    // An expression holds one term and no arithmetic, so whatever follows the field is reported.
    QTest::newRow("trailing junk") << QStringLiteral("[ds.\"f\" + 1]") << QStringLiteral("+ 1");
}

void TestReportExpression::parseErrors()
{
    QFETCH(QString, text);
    QFETCH(QString, mentions);
    try {
        parseText(text, QStringLiteral("Memo7"));
        // Reached only when parseText() returns. Without it a wrongly accepted text would pass the
        // row unnoticed.
        QFAIL("accepted");
    } catch (const Error &e) {
        QVERIFY2(e.message().contains(QLatin1String("Memo7")), qPrintable(e.message()));
        QVERIFY2(e.message().contains(mentions), qPrintable(e.message()));
    }
}

// The size and net columns fill Ebat and NetTutar of the single quote line, while values() fixes
// price and quantity for all rows.
void TestReportExpression::values_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("size");
    QTest::addColumn<double>("net");
    QTest::addColumn<QString>("expected");

    const QString net = QStringLiteral("[dbTeklif.\"NetTutar\"]");
    // The pattern is written with a comma for groups and a dot for decimals in either language.
    // The locale decides what is printed: 2.5 gives 2,50 under tr_TR, and 1500 gives 1,500.00
    // under en_US.
    const QString plain = QStringLiteral("#,##0.00");
    const QString money = QStringLiteral("#,##0.00 ₺");
    const QString size = QStringLiteral("40x40");
    // Each number runs once per locale with the money format. Two of them guard rounding: -0.004
    // rounds to zero and must lose its minus sign, and 0.125, which a double holds exactly, is a
    // true tie that must go up to 0.13.
    const struct
    {
        const char *tag;
        double value;
        const char *tr;
        const char *en;
    } numbers[] = {
        {"large", 1234567.891, "1.234.567,89 ₺", "1,234,567.89 ₺"},
        {"negative", -1500, "-1.500,00 ₺", "-1,500.00 ₺"},
        {"tiny negative", -0.004, "0,00 ₺", "0.00 ₺"},
        {"zero", 0, "0,00 ₺", "0.00 ₺"},
        {"trillion", 1e12, "1.000.000.000.000,00 ₺", "1,000,000,000,000.00 ₺"},
        {"half cent", 0.125, "0,13 ₺", "0.13 ₺"},
    };
    for (const auto &n : numbers) {
        QTest::addRow("tr %s", n.tag)
            << "tr_TR" << net << money << size << n.value << QString::fromUtf8(n.tr);
        QTest::addRow("en %s", n.tag)
            << "en_US" << net << money << size << n.value << QString::fromUtf8(n.en);
    }
    QTest::newRow("tr plain") << "tr_TR" << net << plain << size << 2.5 << QStringLiteral("2,50");
    QTest::newRow("en plain") << "en_US" << net << plain << size << 1500.0
                              << QStringLiteral("1,500.00");
    // Without a format a number keeps just the decimals it has, but the locale still sets the
    // separators.
    QTest::newRow("no format") << "tr_TR" << net << QString() << size << 1234.5
                               << QStringLiteral("1.234,5");
    // The one format of the cell applies to each number in it, so the quantity gets the currency
    // sign too, while the text field Ebat is left alone.
    QTest::newRow("several in one cell")
        << "tr_TR"
        << QStringLiteral("[dbTeklif.\"Ebat\"]: [dbTeklif.\"Miktar\"] x [dbTeklif.\"SatisFiyat\"] "
                          "= [dbTeklif.\"NetTutar\"]")
        << money << size << 3000.0 << QStringLiteral("40x40: 2,00 ₺ x 1.500,00 ₺ = 3.000,00 ₺");
    QTest::newRow("text is not formatted")
        << "tr_TR" << QStringLiteral("[dbTeklif.\"Ebat\"]") << money
        << QStringLiteral("Çelik ğüşİı ÖÇ 1,5") << 0.0 << QStringLiteral("Çelik ğüşİı ÖÇ 1,5");
    QTest::newRow("literal brackets kept")
        << "tr_TR" << QStringLiteral("[[Net]] [dbTeklif.\"NetTutar\"]") << plain << size << 7.0
        << QStringLiteral("[Net] 7,00");
    // 17136.54 is split into 17136 lira and 54 kuruş. The currency sign of the format must not
    // appear in the words.
    QTest::newRow("net amount in words, format unused")
        << "tr_TR" << QStringLiteral("[INWORDS(<dbTeklif.\"NetTutar\">)]") << money << size
        << 17136.54
        << QStringLiteral("Yalnız On Yedi Bin Yüz Otuz Altı Türk Lirası Elli Dört Kuruş");
    // A text value such as 40x40 has no amount to spell, so the expression yields nothing. The
    // angle brackets are literal text that makes the empty result visible.
    QTest::newRow("text field in words is empty")
        << "tr_TR" << QStringLiteral("<[INWORDS(dbTeklif.Ebat)]>") << money << size << 1.0
        << QStringLiteral("<>");
    QTest::newRow("line number") << "tr_TR" << QStringLiteral("[Line#]. [dbTeklif.Ebat]")
                                 << QString() << size << 0.0 << QStringLiteral("1. 40x40");
}

void TestReportExpression::values()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QString, format);
    QFETCH(QString, size);
    QFETCH(double, net);
    QFETCH(QString, expected);

    auto data = makeQuoteLines();
    // The numbers are price, quantity and net amount in this order, as the "several in one cell"
    // row shows with 2,00 x 1.500,00.
    addQuoteLine(data.get(), size, 1500, 2, net);
    DataBindings bindings;
    // The binding gets a plain pointer while data stays the owner, so data has to live until the
    // layout is done.
    bindings.bind(QStringLiteral("dbTeklif"), data.get());
    LayoutOptions options;
    options.locale = QLocale(locale);
    const Document doc = layoutReport(oneCell(text, format), bindings, options);
    QCOMPARE(cellTexts(doc), QStringList{expected});
}

void TestReportExpression::totals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Lines: 10, -2.5 and an empty net amount.
    QTest::newRow("sum") << QStringLiteral("[SUM(<dbTeklif.\"NetTutar\">,MasterData1)]")
                         << QStringLiteral("7,50");
    // MasterData1 is the one data band over dbTeklif, so leaving it out must give the same 10 -
    // 2.5 = 7.5.
    QTest::newRow("sum, band implied")
        << QStringLiteral("[SUM(<dbTeklif.\"NetTutar\">)]") << QStringLiteral("7,50");
    // COUNT counts lines, so the one with the empty net amount is included and the result is 3.
    // The cell format applies to it as well, hence 3,00.
    QTest::newRow("count") << QStringLiteral("[COUNT(MasterData1)] kalem")
                           << QStringLiteral("3,00 kalem");
    QTest::newRow("sum in words") << QStringLiteral(
                                         "[INWORDS(SUM(<dbTeklif.\"NetTutar\">,MasterData1))]")
                                  << QStringLiteral("Yalnız Yedi Türk Lirası Elli Kuruş");
    // INWORDS reads any number as an amount of money, even a count. With no fraction the kuruş
    // part is left out.
    QTest::newRow("count in words") << QStringLiteral("[INWORDS(COUNT(MasterData1))] kalem")
                                    << QStringLiteral("Yalnız Üç Türk Lirası kalem");
    // In a footer a plain field shows the last line printed, here the third one with Ebat "c".
    QTest::newRow("field after the rows")
        << QStringLiteral("son: [dbTeklif.\"Ebat\"]") << QStringLiteral("son: c");
}

void TestReportExpression::totals()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    auto data = makeQuoteLines();
    addQuoteLine(data.get(), QStringLiteral("a"), 1, 1, 10);
    addQuoteLine(data.get(), QStringLiteral("b"), 1, 1, -2.5);
    // This line sets Ebat alone, which leaves its NetTutar empty for the sum to pass over.
    data->append();
    data->fieldByName(u"Ebat").setValue(QStringLiteral("c"));
    data->post();
    DataBindings bindings;
    bindings.bind(QStringLiteral("dbTeklif"), data.get());
    LayoutOptions options;
    options.locale = QLocale(QLocale::Turkish, QLocale::Turkey);
    // The cell goes into the footer, where the lines have already been printed and the totals are
    // complete.
    const Document doc = layoutReport(oneCell(text, QStringLiteral("#,##0.00"), BandType::Footer),
                                      bindings, options);
    QCOMPARE(cellTexts(doc), QStringList{expected});
}

// These texts are well formed and would pass the parser. They fail when their names are looked up
// in the bindings and the template, and the message must contain each listed fragment.
void TestReportExpression::unknownNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("mentions");

    QTest::newRow("data set") << QStringLiteral("[dbFatura.\"Ebat\"]")
                              << QStringList{QStringLiteral("dbFatura")};
    QTest::newRow("field") << QStringLiteral("x [dbTeklif.\"Fiyat\"]")
                           << QStringList{QStringLiteral("dbTeklif"), QStringLiteral("Fiyat")};
    QTest::newRow("band") << QStringLiteral("[SUM(<dbTeklif.\"NetTutar\">,MasterData2)]")
                          << QStringList{QStringLiteral("MasterData2")};
    // Footer1 exists in the template but has no data set, so it cannot be summed over.
    QTest::newRow("not a data band") << QStringLiteral("[SUM(<dbTeklif.\"NetTutar\">,Footer1)]")
                                     << QStringList{QStringLiteral("Footer1")};
    QTest::newRow("field in sum") << QStringLiteral("[SUM(<dbTeklif.\"Tutar\">,MasterData1)]")
                                  << QStringList{QStringLiteral("Tutar")};
}

void TestReportExpression::unknownNames()
{
    QFETCH(QString, text);
    QFETCH(QStringList, mentions);
    auto data = makeQuoteLines(2);
    DataBindings bindings;
    bindings.bind(QStringLiteral("dbTeklif"), data.get());
    try {
        layoutReport(oneCell(text, QString()), bindings);
        QFAIL("accepted");
    } catch (const Error &e) {
        QVERIFY2(e.message().contains(QLatin1String("\"Cell\"")), qPrintable(e.message()));
        for (const QString &m : mentions)
            QVERIFY2(e.message().contains(m), qPrintable(e.message()));
    }
}

// The binding, the band and the two expressions all spell the data set differently, and the field
// is written in capitals and in small letters, so each lookup has to ignore case.
void TestReportExpression::fieldNamesIgnoreCaseNotLocale()
{
    // Locale case mapping would turn "MIKTAR" into "mıktar" and miss "Miktar".
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    auto data = makeQuoteLines();
    // The quantity is 4 and the other numbers are 1, so a match with the wrong field would show.
    addQuoteLine(data.get(), QStringLiteral("x"), 1, 4, 1);
    DataBindings bindings;
    bindings.bind(QStringLiteral("DBTEKLIF"), data.get());
    const Document doc =
        layoutReport(oneCell(QStringLiteral("[dbteklif.\"MIKTAR\"] [DbTeklif.miktar]"),
                             QStringLiteral("#,##0.00")),
                     bindings);
    QCOMPARE(cellTexts(doc), QStringList{QStringLiteral("4,00 4,00")});
    // The default locale is shared by the whole process, so it does not stay Turkish after the
    // check.
    QLocale::setDefault(QLocale::c());
}

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after
// it.
QTEST_MAIN(TestReportExpression)
#include "tst_reportexpression.moc"
