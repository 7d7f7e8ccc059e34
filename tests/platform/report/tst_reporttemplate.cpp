/*
 * Checks the template format from three sides: the default template's exact contents, a lossless
 * trip through writer and reader, and the behaviour on bad input. Three outcomes are kept apart: a
 * missing file gives false and an empty template, malformed XML throws an Error with name, line
 * and column, and a failed save throws and leaves an existing file as it was. Tests compare raw
 * bytes where they can, so a change in the writer's formatting shows up even if the result still
 * loads. Files are written only to temporary folders.
 */
#include "report/Error.h"
#include "report/Report.h"
#include "report/TemplateFile.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace report;

namespace {

// Gives an empty array when the file cannot be opened. Two unreadable files would therefore
// compare equal, so a caller has to check at least one side for content.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QString deliveredPath =
    QStringLiteral(VELMORA_SOURCE_DIR "/appfolder/RAPORLAR/rpZelvaranTeklif.fr3");

// A template that sets every attribute away from its default.
Template everythingSet()
{
    Template t;
    t.page.paper = Paper::Custom;
    t.page.customSize = QSize(mm(100.5), mm(150.25));
    t.page.orientation = Orientation::Landscape;
    // Lengths are whole thousandths of a millimetre, so three decimals is the finest value that
    // can survive: 12.345 mm is 12345.
    t.page.marginLeft = mm(12.345);
    t.page.marginTop = 0;
    t.page.marginRight = mm(7);
    t.page.marginBottom = mm(3.5);
    Band b;
    b.type = BandType::Footer;
    b.name = QStringLiteral("Altbilgi1");
    b.height = mm(12.5);
    b.stretch = true;
    TextObject o;
    o.name = QStringLiteral("Memo1");
    // The negative left edge checks that a sign is accepted for positions, while a negative band
    // height is rejected as malformed.
    o.rect = QRect(mm(-1.5), mm(2.25), mm(30.125), mm(7));
    // Leading and trailing spaces, the line break, quotes, markup characters and doubled brackets
    // are all things an XML reader or writer could trim, normalise or misread.
    o.text = QStringLiteral("  Toplam: [SUM(<dbTeklif.\"NetTutar\">,MasterData1)] ₺ ğüşıöç İI\n"
                            "[[köşeli]] <&> \"tırnak\"  ");
    o.fontFamily = QStringLiteral("DejaVu Serif");
    o.fontSize = 17;
    o.bold = o.italic = o.underline = true;
    o.hAlign = HAlign::Right;
    o.vAlign = VAlign::Bottom;
    o.frame = FrameSide::Left | FrameSide::Bottom;
    o.frameWidth = mm(0.5);
    o.wordWrap = false;
    o.format = QStringLiteral("#,##0.00 ₺");
    o.stretch = true;
    b.objects.push_back(o);
    // An object with nothing but a name covers the opposite case: its other attributes must come
    // back as defaults.
    TextObject empty;
    empty.name = QStringLiteral("Boş");
    b.objects.push_back(empty);
    Band master;
    master.type = BandType::MasterData;
    master.name = QStringLiteral("MasterData1");
    master.dataSet = QStringLiteral("dbTeklif");
    Band heading;
    heading.type = BandType::ColumnHeader;
    heading.name = QStringLiteral("Başlık1");
    heading.everyPage = true;
    // The footer ends up at index 1; roundTrip() reads its first object from there.
    t.bands = {master, b, heading};
    return t;
}

} // namespace

// Each slot builds its own templates and folders, so the tests share no state and can run in any
// order.
class TestReportTemplate : public QObject
{
    Q_OBJECT

private slots:
    void defaultTemplateIsTheDeliveredFile();
    void defaultTemplateBands();
    void defaultTemplateObjects_data();
    void defaultTemplateObjects();
    void roundTrip();
    void missingFileIsEmpty();
    void malformed_data();
    void malformed();
    void malformedFileThroughReport();
    void invalidCharacterLeavesFileIntact();
    void unwritablePathFails();
};

void TestReportTemplate::defaultTemplateIsTheDeliveredFile()
{
    const QByteArray delivered = readAll(deliveredPath);
    // Without this check, two files that both failed to open would pass the comparisons below.
    QVERIFY(!delivered.isEmpty());
    // The built-in resource and the copy in the build folder must both match the source file, so
    // an edit to the template has to reach all of them.
    QCOMPARE(readAll(defaultTemplateResource()), delivered);
    QCOMPARE(readAll(QStringLiteral(VELMORA_BUILD_APPFOLDER "/RAPORLAR/rpZelvaranTeklif.fr3")),
             delivered);
    // Written back it is the same file, byte for byte: defaults left out.
    QCOMPARE(writeTemplate(defaultTemplate()), delivered);
}

void TestReportTemplate::defaultTemplateBands()
{
    const Template t = defaultTemplate();
    QCOMPARE(t.page.paper, Paper::A5);
    QCOMPARE(t.page.orientation, Orientation::Portrait);
    QCOMPARE(t.page.paperSize(), QSize(mm(148), mm(210)));
    // The content area is the paper less 10 mm on each side: 148 - 20 = 128 wide and 210 - 20 =
    // 190 high.
    QCOMPARE(t.page.contentRect(), QRect(mm(10), mm(10), mm(128), mm(190)));
    QStringList bands;
    for (const Band &b : t.bands) {
        // Flattens a band to type, name, height in mm, data set and stretch flag. A band without a
        // data set leaves that place empty, which gives the two spaces in the expected strings.
        bands << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(bandTypeKey(b.type), b.name)
                     .arg(b.height / 1000.0)
                     .arg(b.dataSet)
                     .arg(b.stretch);
    }
    QCOMPARE(bands, (QStringList{QStringLiteral("ReportTitle ReportTitle1 10  0"),
                                 QStringLiteral("PageHeader PageHeader1 15  0"),
                                 QStringLiteral("ColumnHeader ColumnHeader1 6  0"),
                                 QStringLiteral("MasterData MasterData1 6 dbTeklif 1"),
                                 QStringLiteral("Footer Footer1 6  0"),
                                 QStringLiteral("PageFooter PageFooter1 5  0")}));
    // The page footer holds no objects but still has its 5 mm of height.
    QVERIFY(t.findBand(u"PageFooter1")->objects.empty());
}

void TestReportTemplate::defaultTemplateObjects_data()
{
    // The row name is the object's name and is used for the lookup in the test, so it has to match
    // the template exactly.
    QTest::addColumn<QString>("band");
    QTest::addColumn<QRect>("rect"); // mm
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("hAlign");
    QTest::addColumn<bool>("framed");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");

    const int l = int(HAlign::Left), c = int(HAlign::Center), r = int(HAlign::Right);
    const QString money = QStringLiteral("#,##0.00 ₺");
    auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };
    row("Memo1") << QStringLiteral("ReportTitle1") << QRect(0, 0, 128, 5) << 13 << true << c
                 << false << QString() << QStringLiteral("............. PROFİL SANAYİ TİCARET");
    row("Memo2") << QStringLiteral("ReportTitle1") << QRect(0, 5, 128, 5) << 12 << false << c
                 << false << QString() << QStringLiteral("Cep Telefon : ....");
    row("Memo3") << QStringLiteral("PageHeader1") << QRect(0, 0, 128, 6) << 15 << true << c << false
                 << QString() << QStringLiteral("Teklif Fişi");
    row("UnvanSirketZaman") << QStringLiteral("PageHeader1") << QRect(0, 6, 128, 9) << 13 << true
                            << c << false << QString() << QString();
    // The four columns fill the 128 mm content width without gaps: 56 + 19 + 23 + 30 = 128, with
    // left edges at 0, 56, 75 and 98. The data row repeats these edges, so header and cells line
    // up.
    row("Memo4") << QStringLiteral("ColumnHeader1") << QRect(0, 0, 56, 6) << 13 << true << c << true
                 << QString() << QStringLiteral("Ebat");
    row("Memo5") << QStringLiteral("ColumnHeader1") << QRect(56, 0, 19, 6) << 13 << true << c
                 << true << QString() << QStringLiteral("Miktar");
    row("Memo6") << QStringLiteral("ColumnHeader1") << QRect(75, 0, 23, 6) << 13 << true << c
                 << true << QString() << QStringLiteral("Satış Fiyatı");
    row("Memo7") << QStringLiteral("ColumnHeader1") << QRect(98, 0, 30, 6) << 13 << true << c
                 << true << QString() << QStringLiteral("Net Tutar");
    row("Memo8") << QStringLiteral("MasterData1") << QRect(0, 0, 56, 6) << 13 << false << l << true
                 << QString() << QStringLiteral("[dbTeklif.\"Ebat\"]");
    row("Memo9") << QStringLiteral("MasterData1") << QRect(56, 0, 19, 6) << 13 << false << c << true
                 << QStringLiteral("#,##0.00") << QStringLiteral("[dbTeklif.\"Miktar\"]");
    row("Memo10") << QStringLiteral("MasterData1") << QRect(75, 0, 23, 6) << 13 << false << r
                  << true << money << QStringLiteral("[dbTeklif.\"SatisFiyat\"]");
    row("Memo11") << QStringLiteral("MasterData1") << QRect(98, 0, 30, 6) << 13 << false << r
                  << true << money << QStringLiteral("[dbTeklif.\"NetTutar\"]");
    // The label spans the first three columns, 56 + 19 + 23 = 98, which puts the total under the
    // last one.
    row("Memo12") << QStringLiteral("Footer1") << QRect(0, 0, 98, 6) << 13 << true << r << true
                  << QString() << QStringLiteral("Toplam Tutar");
    // The heading is empty in UnvanSirketZaman and filled by the program, whereas this total is
    // computed from the rows of MasterData1; renaming that band would break the expression.
    row("Memo13") << QStringLiteral("Footer1") << QRect(98, 0, 30, 6) << 13 << true << r << true
                  << money << QStringLiteral("[SUM(<dbTeklif.\"NetTutar\">,MasterData1)]");
}

void TestReportTemplate::defaultTemplateObjects()
{
    QFETCH(QString, band);
    QFETCH(QRect, rect);
    QFETCH(int, size);
    QFETCH(bool, bold);
    QFETCH(int, hAlign);
    QFETCH(bool, framed);
    QFETCH(QString, format);
    QFETCH(QString, text);

    const Template t = defaultTemplate();
    // The search stays inside the expected band, so an object that was moved to another band is
    // reported as missing.
    const Band *b = t.findBand(band);
    QVERIFY(b);
    const TextObject *o = nullptr;
    for (const TextObject &candidate : b->objects) {
        if (candidate.name == QLatin1String(QTest::currentDataTag()))
            o = &candidate;
    }
    QVERIFY2(o, "object not in its band");
    // Position and size are scaled one by one: (56, 0, 19, 6) becomes (56000, 0, 19000, 6000).
    // Scaling QRect's right() or bottom() would be off, as they are one less than left plus width
    // or top plus height.
    QCOMPARE(o->rect, QRect(mm(rect.x()), mm(rect.y()), mm(rect.width()), mm(rect.height())));
    QCOMPARE(o->fontFamily, QStringLiteral("Arial"));
    QCOMPARE(o->fontSize, size);
    QCOMPARE(o->bold, bold);
    QVERIFY(!o->italic && !o->underline);
    QCOMPARE(int(o->hAlign), hAlign);
    QCOMPARE(o->vAlign, VAlign::Center);
    QCOMPARE(o->frame, framed ? FrameSides(FrameSide::All) : FrameSides(FrameSide::None));
    QCOMPARE(o->format, format);
    QCOMPARE(o->text, text);
    // Master cells grow together with the tallest one.
    QCOMPARE(o->stretch, band == QLatin1String("MasterData1"));
}

void TestReportTemplate::roundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.fr3"));
    const Template t = everythingSet();
    saveTemplateFile(path, t);
    const QByteArray first = readAll(path);
    // Non-ASCII text must be in the file as plain UTF-8, not as numeric character references,
    // while "<" has to be escaped.
    QVERIFY(first.contains("₺"));
    QVERIFY(first.contains("ğüşıöç"));
    QVERIFY(first.contains("SUM(&lt;dbTeklif"));

    Template loaded;
    QVERIFY(loadTemplateFile(path, &loaded));
    QCOMPARE(loaded.page, t.page);
    QCOMPARE(loaded.bands.size(), t.bands.size());
    // Compared separately before the whole template, because a failed QCOMPARE shows both texts
    // and the check on the complete template shows only that something differs.
    QCOMPARE(loaded.bands[1].objects[0].text, t.bands[1].objects[0].text);
    QVERIFY(loaded == t);

    Report report;
    QVERIFY(report.loadFromFile(path));
    // Saving over the file just loaded must give the same bytes, so opening and saving a template
    // without edits does not alter it.
    report.saveToFile(path);
    QCOMPARE(readAll(path), first);
}

void TestReportTemplate::missingFileIsEmpty()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("RAPORLAR/yok.fr3"));
    // Starts out filled, so the check after the failed load proves that the old contents are
    // cleared and not merely left alone.
    Template t = defaultTemplate();
    QVERIFY(!loadTemplateFile(path, &t));
    QVERIFY(t.isEmpty());

    Report report;
    report.setModel(defaultTemplate());
    QVERIFY(!report.loadFromFile(path));
    QVERIFY(report.model().isEmpty());
    QVERIFY(!report.findObject(QStringLiteral("UnvanSirketZaman")));
    // With no bands there is nothing to place, yet the document keeps one blank page for a preview
    // to show.
    const Document &doc = report.prepare();
    QCOMPARE(doc.pageCount(), 1);
    QVERIFY(doc.items().empty());
}

void TestReportTemplate::malformed_data()
{
    // Positions count from 1, and the column is the one after the last character read. For
    // "<html/>", seven characters long, that is 8. An attribute error is likewise reported at the
    // end of its tag: the "12,5" line has a 35-character band tag, so the column is 36.
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("mentions");

    // Rows with an empty "mentions" check the position only, since every string contains the empty
    // one.
    QTest::newRow("truncated") << QByteArray(
                                      "<report version=\"1\">\n <band type=\"Footer\" name=\"F\"")
                               << 2 << 30 << QString();
    QTest::newRow("not xml") << QByteArray("FR3 binary") << 1 << 2 << QString();
    QTest::newRow("other root") << QByteArray("<html/>") << 1 << 8
                                << QStringLiteral("şablonu değil");
    QTest::newRow("unknown element")
        << QByteArray("<report>\n<band type=\"Footer\">\n<chart/>\n</band></report>") << 3 << 9
        << QStringLiteral("<chart>");
    QTest::newRow("decimal comma")
        << QByteArray("<report>\n<band type=\"Footer\" height=\"12,5\"/></report>") << 2 << 36
        << QStringLiteral("12,5");
    QTest::newRow("unknown enum")
        << QByteArray("<report><band type=\"Footer\">\n  <text hAlign=\"Middle\"/></band></report>")
        << 2 << 26 << QStringLiteral("Middle");
    QTest::newRow("unknown band type") << QByteArray("<report><band type=\"Detail\"/></report>")
                                       << 1 << 30 << QStringLiteral("Detail");
    QTest::newRow("unknown attribute")
        << QByteArray("<report><band type=\"Footer\" colour=\"red\"/></report>") << 1 << 43
        << QStringLiteral("colour");
    // A version above the supported one is refused outright instead of being read as far as
    // possible.
    QTest::newRow("newer version")
        << QByteArray("<report version=\"2\"/>") << 1 << 22 << QStringLiteral("2");
    QTest::newRow("element in text")
        << QByteArray("<report><band type=\"Footer\"><text>a<b/></text></band></report>") << 1 << 40
        << QString();
    QTest::newRow("negative height")
        << QByteArray("<report><band type=\"Footer\" height=\"-1\"/></report>") << 1 << 42
        << QStringLiteral("-1");
}

void TestReportTemplate::malformed()
{
    QFETCH(QByteArray, xml);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, mentions);
    try {
        // The name is only a label for the message; the data comes from the byte array and no file
        // is opened.
        readTemplate(xml, QStringLiteral("x.fr3"));
        QFAIL("accepted");
    } catch (const Error &e) {
        QCOMPARE(e.line(), line);
        QCOMPARE(e.column(), column);
        QVERIFY2(e.message().contains(QLatin1String("x.fr3")), qPrintable(e.message()));
        // The position has to be in the readable text as well as in line() and column(), because
        // the user sees only the message.
        QVERIFY2(e.message().contains(QStringLiteral("satır %1, sütun %2").arg(line).arg(column)),
                 qPrintable(e.message()));
        QVERIFY2(e.message().contains(mentions), qPrintable(e.message()));
    }
}

void TestReportTemplate::malformedFileThroughReport()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bozuk.fr3"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Cutting the delivered file at 900 bytes leaves elements unclosed, so the XML is malformed
    // although its beginning is genuine.
    f.write(readAll(deliveredPath).left(900));
    // Closing flushes the buffered bytes; otherwise the load below could find an empty or partial
    // file.
    f.close();
    Report report;
    report.setModel(defaultTemplate());
    QVERIFY_THROWS_EXCEPTION(Error, report.loadFromFile(path));
    // The template set beforehand is gone after the exception, the same end state as with a
    // missing file.
    QVERIFY(report.model().isEmpty());
    // what() carries the same readable text for the application's error box.
    try {
        report.loadFromFile(path);
    } catch (const std::exception &e) {
        QVERIFY(QString::fromUtf8(e.what()).contains(QLatin1String("bozuk.fr3")));
    }
}

void TestReportTemplate::invalidCharacterLeavesFileIntact()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.fr3"));
    saveTemplateFile(path, defaultTemplate());
    const QByteArray before = readAll(path);
    Template t = defaultTemplate();
    // U+001F is a control character that XML 1.0 does not allow, even as a character reference.
    // The space after \x1F also ends the escape, which would otherwise swallow any hex digits that
    // follow.
    t.findObject(u"Memo3")->setText(QStringLiteral("Teklif\x1F Fişi"));
    try {
        saveTemplateFile(path, t);
        QFAIL("saved");
    } catch (const Error &e) {
        // The message names the object with the bad text, so the user can find it in the template.
        QVERIFY2(e.message().contains(QLatin1String("Memo3")), qPrintable(e.message()));
    }
    QCOMPARE(readAll(path), before);
    // The folder must hold the original file and nothing else, so a failed save may not leave a
    // temporary file behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("t.fr3")});
}

void TestReportTemplate::unwritablePathFails()
{
    QTemporaryDir dir;
    // Saving does not create missing folders; here, unlike when loading, a path that does not
    // exist is an error.
    QVERIFY_THROWS_EXCEPTION(
        Error, saveTemplateFile(dir.filePath(QStringLiteral("yok/t.fr3")), defaultTemplate()));
}

// The test class is declared in a .cpp file, so the code moc generates for it has to be included
// at the end of that same file.
QTEST_MAIN(TestReportTemplate)
#include "tst_reporttemplate.moc"
