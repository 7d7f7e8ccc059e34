// The printed price list: the delivered template, its numbered slots fitted
// to a tab's columns, and the print of a tab as its grid shows it (moved,
// hidden and sorted columns), on A4 landscape with the headings, the list's
// name, the date and the page numbers on every page; the designer's file.
#include "tst_zelvaran_fixture.h"

#include "data/AppFolder.h"
#include "data/Settings.h"
#include "report/Designer.h"
#include "report/Render.h"
#include "report/Report.h"
#include "report/TemplateFile.h"
#include "support/MessageBoxRecorder.h"
#include "ui/WrapTabWidget.h"
#include "work/PriceColumns.h"
#include "work/PriceListPrint.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>

using velmora::test::MessageBoxRecorder;
using velmora::test::OpenForm;
using velmora::test::ZelvaranFixture;

namespace {

// Points into the source tree through a path fixed at build time, so the tests read the very file
// that is delivered. They work on a copy of it and do not write here.
QString deliveredTemplate()
{
    return QStringLiteral(VELMORA_SOURCE_DIR "/appfolder/RAPORLAR/rpFiyatListesi.fr3");
}

// The path is asked from the form's class, so the tests and the program use the same file.
QString userTemplate()
{
    return TfrmZelvaran::FiyatListesiRaporDosyasi();
}

// The placed cells of one page whose object name starts with prefix, left to right.
std::vector<const report::PlacedText *> row(const report::Page &page, const QString &prefix,
                                            int top)
{
    std::vector<const report::PlacedText *> cells;
    for (const report::PlacedText &t : page.items) {
        if (t.objectName.startsWith(prefix) && t.rect.top() == top)
            cells.push_back(&t);
    }
    // The order of the page's items says nothing certain about their place, so the cells are
    // sorted by their left edge. The pointers lead into page.items and hold only while that page
    // lives unchanged.
    std::sort(cells.begin(), cells.end(),
              [](auto *a, auto *b) { return a->rect.left() < b->rect.left(); });
    return cells;
}

// The tops of the data rows on a page, in order.
QList<int> rowTops(const report::Page &page)
{
    QList<int> tops;
    for (const report::PlacedText &t : page.items) {
        // Each printed data row has one Sutun1. The whole name is compared, as a prefix would also
        // take in Sutun10 to Sutun19.
        if (t.objectName == QLatin1String("Sutun1"))
            tops << t.rect.top();
    }
    std::sort(tops.begin(), tops.end());
    return tops;
}

QString textOf(const report::Page &page, const QString &name)
{
    for (const report::PlacedText &t : page.items) {
        if (t.objectName == name)
            return t.text;
    }
    // A null string means that no such object was printed. An object printed with empty text also
    // counts as empty, so a test for absence uses isNull.
    return QString();
}

} // namespace

// A print triggered on a form ends in the preview handler set by init(), which stores the finished
// document; the tests then look at the placed texts in it. The number of stored documents is the
// number of prints made.
class TestPriceListPrint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void deliveredTemplateIsTheBuiltIn();
    void slotOf_data();
    void slotOf();
    void fitToColumns_data();
    void fitToColumns();
    void printsTheGridAsShown();
    void pdfReadsEveryPriceWhole_data();
    void pdfReadsEveryPriceWhole();
    void headingNamesTheFirm();
    void unsavedPricesAsked();
    void allTabsInOneDocument();
    void tooWideGoesInParts();
    void pipesOnEveryPageWithHeadings();
    void narrowTemplateTellsWhatIsLeftOut();
    void designerGetsTheUsersFile();
    void unreadableTemplate();
    void designerResetsToThePriceList();

private:
    ZelvaranFixture m_fixture;
    QList<report::Template> m_templates;
    QList<report::Document> m_documents;
    report::PreviewHandler m_oldPreview;
};

void TestPriceListPrint::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.setUp(&error), qPrintable(error));
}

void TestPriceListPrint::init()
{
    // The delivered template in this test's program folder.
    QDir().mkpath(AppFolder() + QStringLiteral("RAPORLAR"));
    QFile::remove(userTemplate());
    // QFile::copy does not overwrite, so the file left by the test before is removed first. Each
    // test starts from the delivered layout.
    QVERIFY(QFile::copy(deliveredTemplate(), userTemplate()));
    // The copy takes over the permissions of its source. Several tests write to this file, so it
    // must be writable even if the source tree is not.
    QFile::setPermissions(userTemplate(), QFile::ReadOwner | QFile::WriteOwner);
    m_templates.clear();
    m_documents.clear();
    // Takes the place of the preview window, so that a print neither blocks the test nor needs a
    // printer. The handler holds this object, and cleanup() has to put the old one back.
    m_oldPreview = report::setPreviewHandler(
        [this](QWidget *, const report::Template &t, const report::Document &doc) {
            m_templates << t;
            m_documents << doc;
        });
}

void TestPriceListPrint::cleanup()
{
    // Qt Test also calls cleanup() after a failed test, so the old handler returns in every case.
    report::setPreviewHandler(m_oldPreview);
}

void TestPriceListPrint::deliveredTemplateIsTheBuiltIn()
{
    // The layout exists twice, as a file and in code, and both must be changed together. On a
    // difference the built-in one is saved in the current folder, from where it can replace the
    // delivered file.
    report::Template delivered;
    QVERIFY(report::loadTemplateFile(deliveredTemplate(), &delivered));
    const report::Template builtIn = PriceListDefaultTemplate();
    if (!(delivered == builtIn)) {
        const QString expected = QDir::current().filePath(QStringLiteral("rpFiyatListesi.fr3"));
        report::saveTemplateFile(expected, builtIn);
        QFAIL(qPrintable(QStringLiteral("the delivered template differs from the built-in one; "
                                        "the built-in one is written to ") +
                         expected));
    }
    QCOMPARE(builtIn.page.paper, report::Paper::A4);
    QCOMPARE(builtIn.page.orientation, report::Orientation::Landscape);
    QCOMPARE(PriceListSlotCount(builtIn), PriceListDefaultSlots);
    const report::Band *header = builtIn.findBand(u"ColumnHeader1");
    // A list of several pages needs its column headings on each, which depends on this flag.
    QVERIFY(header && header->everyPage);
}

// The slot is the number at the end of the field's name, and 0 means "no slot", so slots count
// from 1. Only a reference in brackets counts: "Sutun4" as plain text gives 0. Case does not
// matter, nor does text after the reference, as in the third row.
void TestPriceListPrint::slotOf_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("slot");
    QTest::newRow("data cell") << QStringLiteral("[dbFiyatListesi.\"Sutun7\"]") << 7;
    QTest::newRow("heading cell") << QStringLiteral("[dbFiyatListesiBaslik.\"Baslik12\"]") << 12;
    QTest::newRow("case ignored") << QStringLiteral("[DBFIYATLISTESI.\"SUTUN3\"] m") << 3;
    QTest::newRow("the list's name") << QStringLiteral("[dbFiyatListesiBaslik.\"Liste\"]") << 0;
    QTest::newRow("literal text") << QStringLiteral("Sutun4") << 0;
    QTest::newRow("page number") << QStringLiteral("Sayfa [Page#]") << 0;
}

void TestPriceListPrint::slotOf()
{
    QFETCH(QString, text);
    QFETCH(int, slot);
    QCOMPARE(PriceListSlotOf(text), slot);
}

// From a full table down to a single column, which has to fill the whole width by itself.
void TestPriceListPrint::fitToColumns_data()
{
    QTest::addColumn<int>("columns");
    QTest::newRow("profiles: every slot") << 20;
    QTest::newRow("pipes") << 16;
    QTest::newRow("scaffolding pipes") << 7;
    QTest::newRow("other materials") << 2;
    QTest::newRow("one column") << 1;
}

void TestPriceListPrint::fitToColumns()
{
    QFETCH(int, columns);
    report::Template t = PriceListDefaultTemplate();
    // The fitting changes t in place, so a copy is kept to show that the bands without columns
    // stay as they were.
    const report::Template before = t;
    FitPriceListTemplate(t, columns);
    const int width = t.bandWidth();
    for (const QString &band : {QStringLiteral("ColumnHeader1"), QStringLiteral("MasterData1")}) {
        const report::Band *b = t.findBand(band);
        QVERIFY(b);
        // Slots beyond the last column are removed and not just left empty.
        QCOMPARE(int(b->objects.size()), columns);
        // Side by side, from the band's left edge to its right one, equal
        // as the template's slots are.
        int left = 0;
        for (int s = 1; s <= columns; ++s) {
            const report::TextObject &o = b->objects[std::size_t(s - 1)];
            // The slots that remain are the first ones, in their order: object s - 1 shows column
            // s.
            QCOMPARE(PriceListSlotOf(o.text), s);
            QCOMPARE(o.rect.left(), left);
            // One unit is allowed for rounding. In a band of 1000 units, 7 columns would get 142
            // each by whole division and end at 994; the widths must vary between 142 and 143 for
            // the last edge to meet the band's, as checked after the loop.
            QVERIFY2(std::abs(o.rect.width() - width / columns) <= 1,
                     qPrintable(QString::number(o.rect.width())));
            left += o.rect.width();
        }
        QVERIFY(std::abs(left - width) <= 1);
    }
    // Everything else as it was.
    for (const QString &band : {QStringLiteral("ReportTitle1"), QStringLiteral("PageHeader1"),
                                QStringLiteral("PageFooter1")})
        QVERIFY(*t.findBand(band) == *before.findBand(band));
}

void TestPriceListPrint::printsTheGridAsShown()
{
    MessageBoxRecorder boxes;
    OpenForm form;
    ui::GridView *view = form->grProfilDBTableView1;
    // The user hid 1,00 HR, put 2,00 HR first and sorted by the first size, descending.
    view->setColumnVisible(view->columnIndexOfField(u"HR_100"), false);
    // moveSection takes positions on screen and not column numbers, so the column's present
    // position is looked up first.
    view->horizontalHeader()->moveSection(
        view->horizontalHeader()->visualIndex(view->columnIndexOfField(u"HR_200")), 0);
    view->sortByColumn(view->columnIndexOfField(u"EBAT1"), Qt::DescendingOrder);
    const QList<int> shown = view->visualColumns();
    // Checks the preparation itself: without the move, the order of the printed columns would
    // prove nothing.
    QCOMPARE(view->column(shown.first()).fieldName, QStringLiteral("HR_200"));

    form->barFiyatListesiYazdir->trigger();
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(m_documents.size(), 1);
    const report::Document &doc = m_documents.first();
    QCOMPARE(doc.page.paper, report::Paper::A4);
    QCOMPARE(doc.page.orientation, report::Orientation::Landscape);

    const report::Page &first = doc.pages.front();
    QCOMPARE(textOf(first, QStringLiteral("ListeAdi")), QStringLiteral("Profil Fiyat Listesi"));
    QCOMPARE(textOf(first, QStringLiteral("Tarih")),
             QStringLiteral("Tarih: ") +
                 QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    // The headings: the shown captions in the shown order, 1,00 HR left out.
    const QList<int> tops = rowTops(first);
    QVERIFY(!tops.isEmpty());
    // If no heading is printed, this stays -1, row() finds no cells and the comparison of the
    // counts fails.
    int headingTop = -1;
    for (const report::PlacedText &t : first.items) {
        if (t.objectName == QLatin1String("Baslik1"))
            headingTop = t.rect.top();
    }
    const auto headings = row(first, QStringLiteral("Baslik"), headingTop);
    // With the number of cells equal as well, a hidden column cannot slip in at the end.
    QCOMPARE(int(headings.size()), int(shown.size()));
    for (qsizetype i = 0; i < shown.size(); ++i)
        QCOMPARE(headings[std::size_t(i)]->text, view->column(shown.at(i)).caption.trimmed());

    // Every row shown, in the grid's order, each cell as the grid shows it
    // (the list's number format without the lira sign).
    int printed = 0;
    for (const report::Page &page : doc.pages) {
        for (int top : rowTops(page)) {
            const auto cells = row(page, QStringLiteral("Sutun"), top);
            QCOMPARE(int(cells.size()), int(shown.size()));
            // printed runs on over the page breaks, so it is the row's place in the sorted grid;
            // dataRowAt turns it into the dataset's row.
            const int dataRow = view->dataRowAt(printed);
            for (qsizetype i = 0; i < shown.size(); ++i) {
                QString grid = view->displayText(dataRow, shown.at(i));
                // A price shown as "12,50 ₺" is expected on paper as "12,50"; texts without the
                // sign pass unchanged.
                grid.remove(QStringLiteral(" ₺"));
                QCOMPARE(cells[std::size_t(i)]->text, grid.trimmed());
            }
            ++printed;
        }
    }
    // A row lost or repeated at a page break would make this count differ.
    QCOMPARE(printed, view->visibleRowCount());
}

void TestPriceListPrint::pipesOnEveryPageWithHeadings()
{
    MessageBoxRecorder boxes;
    OpenForm form;
    form->cxPageControl1->setCurrentWidget(form->tsBorular);
    // Enough rows for several pages.
    db::MemTable *vt = form->vtBorular;
    const int original = vt->recordCount();
    // These rows are only in the table and not in the database. Appending them does not bring up
    // the question about unsaved prices that an edited price does in unsavedPricesAsked, so no box
    // is expected below.
    for (int i = 0; i < 90; ++i) {
        vt->append();
        vt->fieldByName(u"EBAT").setValue(QStringLiteral("%1,5").arg(200 + i));
        vt->fieldByName(u"HR_200").setValue(100.0 + i);
        vt->post();
    }
    form->barFiyatListesiYazdir->trigger();
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(m_documents.size(), 1);
    const report::Document &doc = m_documents.first();
    // With at least three pages there is a first, a last and one between them, and the checks in
    // the loop cover all three kinds.
    QVERIFY2(doc.pageCount() >= 3, qPrintable(QString::number(doc.pageCount())));
    int rows = 0;
    for (int p = 0; p < doc.pageCount(); ++p) {
        const report::Page &page = doc.pages[std::size_t(p)];
        // The total stands on the first page too, as in "Sayfa 1 / 3", so it has to be known
        // before any page is finished.
        QCOMPARE(textOf(page, QStringLiteral("SayfaNo")),
                 QStringLiteral("Sayfa %1 / %2").arg(p + 1).arg(doc.pageCount()));
        QCOMPARE(textOf(page, QStringLiteral("ListeAdi")), QStringLiteral("Borular Fiyat Listesi"));
        QCOMPARE(textOf(page, QStringLiteral("Baslik1")), QStringLiteral("Ebat"));
        QCOMPARE(
            textOf(page, QStringLiteral("Baslik16")),
            form->grBorularDBTableView1->column(form->grBorularDBTableView1->visualColumns().last())
                .caption.trimmed());
        // 16 columns: the slots above are not printed.
        QVERIFY(textOf(page, QStringLiteral("Baslik17")).isNull());
        rows += int(rowTops(page).size());
        // Nothing runs into the page footer.
        for (const report::PlacedText &t : page.items) {
            // A4 landscape is 210 mm high, so the cells have to end above 194 mm.
            if (t.objectName.startsWith(QLatin1String("Sutun")))
                QVERIFY(t.rect.bottom() < report::mm(210 - 10 - 6));
        }
    }
    // Counted over all pages, so no row may vanish where one page ends and the next begins.
    QCOMPARE(rows, original + 90);

    // As a PDF: landscape A4 pages (VELMORA_TEST_OUTPUT keeps it for a look).
    QTemporaryDir out;
    // The temporary folder is deleted with its object at the end of the test.
    const QString pdf = out.filePath(QStringLiteral("Borular.pdf"));
    report::exportPdf(doc, pdf, 300, QStringLiteral("Borular"));
    if (const QByteArray keep = qgetenv("VELMORA_TEST_OUTPUT"); !keep.isEmpty())
        QFile::copy(pdf,
                    QDir(QString::fromLocal8Bit(keep)).filePath(QStringLiteral("Borular.pdf")));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The line break belongs to the searched text: without it "/Type /Pages", the node above the
    // pages, would be counted too.
    QCOMPARE(bytes.count("/Type /Page\n"), doc.pageCount());
    // A4 landscape in PDF points, 72 to the inch: 297 mm is about 842 and 210 mm about 595.
    QCOMPARE(bytes.count("/MediaBox [0 0 842.000000 595.000000]"), qsizetype(doc.pageCount()));
}

void TestPriceListPrint::pdfReadsEveryPriceWhole_data()
{
    QTest::addColumn<int>("columns"); // the size and the prices
    QTest::addColumn<double>("base");
    QTest::newRow("twenty columns of five-digit prices") << 20 << 10000.0;
    QTest::newRow("twenty columns up to 99.999,99") << 20 << 80000.0;
    QTest::newRow("seven columns") << 7 << 12345.0;
}

void TestPriceListPrint::pdfReadsEveryPriceWhole()
{
    QFETCH(int, columns);
    QFETCH(double, base);
    // pdftotext reads the finished file independently of the program. Where it is missing the test
    // is skipped and not failed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("poppler-utils not installed");
    TPriceListSheet sheet;
    sheet.name = QStringLiteral("Profil");
    sheet.firm = QStringLiteral("DEMİRTAŞ PROFİL");
    sheet.captions << QStringLiteral("Ebat");
    sheet.numeric << false;
    for (int c = 1; c < columns; ++c) {
        // The thicknesses rise by a half: column 1 is headed 1,00 HR and column 19 is headed 10,00
        // HR. Captions, fitting and expected prices all use the default locale, which must write a
        // dot for thousands and a comma for decimals, as the pattern below looks for those.
        sheet.captions << QLocale().toString(c * 0.5 + 0.5, 'f', 2) + QStringLiteral(" HR");
        sheet.numeric << true;
    }
    QStringList expected;
    for (int r = 0; r < 100; ++r) {
        // arg() replaces both places of %1, so row 0 gets "20x20".
        QVariantList values{QStringLiteral("%1x%1").arg(20 + r)};
        for (int c = 1; c < columns; ++c) {
            // The price rises by 107.77 from cell to cell until the cap. From a base of 80000 step
            // 185 gives 99937.45 and step 186 would pass 100000, so from there on each price is
            // 99.999,99, the highest that the row's name promises.
            const double price = std::min(99999.99, base + (r * 19 + c) * 107.77);
            values << price;
            expected << QLocale().toString(price, 'f', 2);
        }
        sheet.rows << values;
    }
    report::Report rp;
    report::Template t = PriceListDefaultTemplate();
    // Fitted with the sheet itself and not just a number of columns, so that the texts can decide
    // the widths and the size of print.
    FitPriceListTemplate(t, sheet, QLocale());
    rp.setModel(t);
    db::MemTable rows, heading;
    // The tables are filled for all the default slots, even when the sheet has only seven columns.
    // They are bound by address below, so they have to live until the export is done.
    FillPriceListTables(sheet, PriceListDefaultSlots, rows, heading);
    rp.bindDataSet(PriceListRowsName(), &rows);
    rp.bindDataSet(PriceListHeadingName(), &heading);
    const report::Document &doc = rp.prepare();
    // Nothing wraps or is cut: every cell on one line.
    for (const report::PlacedText *item : doc.items()) {
        // clipped and elided are looked at for every item, page header and footer included; the
        // limit of one line holds only for the cells and headings of the table.
        QVERIFY2(!item->clipped && !item->elided, qPrintable(item->objectName));
        if (item->objectName.startsWith(QLatin1String("Sutun")) ||
            item->objectName.startsWith(QLatin1String("Baslik")))
            QVERIFY2(item->lines.size() <= 1, qPrintable(item->text));
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("liste.pdf"));
    rp.exportPdf(pdf);
    QProcess p;
    // "-layout" keeps the columns side by side as they stand on the page, and the last "-" sends
    // the text to standard output.
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
            {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // Every price read back whole, as many times as it is printed (the
    // headings' thicknesses are followed by "HR").
    static const QRegularExpression price(
        QStringLiteral("(?<![\\d.,])\\d{1,3}(?:\\.\\d{3})*,\\d\\d(?![\\d,]| HR)"));
    QStringList found;
    // The pattern refuses a match with a digit, dot or comma just before it or a digit or comma
    // just after it. Two prices printed into each other, or one cut in the middle, therefore do
    // not pass as whole ones.
    for (const QRegularExpressionMatch &m : price.globalMatch(text))
        found << m.captured();
    // The reading order of the PDF does not matter once both lists are sorted. Repeats stay in
    // them, so the capped price must be found as many times as it was printed.
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    QCOMPARE(found, expected);
    for (const QString &caption : sheet.captions)
        QVERIFY2(text.contains(caption), qPrintable(caption));
}

void TestPriceListPrint::headingNamesTheFirm()
{
    MessageBoxRecorder boxes;
    // These settings outlast the form, so they are emptied again at the end for the tests that
    // follow.
    Settings::SetFirmName(QStringLiteral("KARADENİZ DEMİR PROFİL LTD. ŞTİ."));
    Settings::SetFirmPhones(QStringLiteral("0 212 555 40 40"));
    // With no address and no e-mail the contact line is expected to hold the telephone alone,
    // without a label or separator for the missing parts.
    Settings::SetFirmAddress(QString());
    Settings::SetFirmEmail(QString());
    // A template kept from before, with the fixed firm line, prints the firm too.
    for (bool oldFile : {false, true}) {
        if (oldFile) {
            report::Template old = PriceListDefaultTemplate();
            // In the second round the user's file has a fixed text in Memo1, which must not be
            // printed: the firm's name from the settings takes its place.
            old.findObject(u"Memo1")->text = QStringLiteral("............. PROFİL SANAYİ TİCARET");
            report::saveTemplateFile(userTemplate(), old);
        }
        OpenForm form;
        // The handler adds to the list, so the document of the first round is dropped before the
        // second is counted.
        m_documents.clear();
        form->barFiyatListesiYazdir->trigger();
        QCOMPARE(m_documents.size(), 1);
        const report::Page &first = m_documents.first().pages.front();
        QCOMPARE(textOf(first, QStringLiteral("Memo1")),
                 QStringLiteral("KARADENİZ DEMİR PROFİL LTD. ŞTİ."));
        if (!oldFile)
            QCOMPARE(textOf(first, QStringLiteral("Iletisim")),
                     QStringLiteral("Tel: 0 212 555 40 40"));
    }
    Settings::SetFirmName(QString());
    Settings::SetFirmPhones(QString());
    QCOMPARE(boxes.count(), 0);
}

void TestPriceListPrint::unsavedPricesAsked()
{
    OpenForm form;
    form->vtProfil->setCurrentRow(0);
    form->vtProfil->edit();
    // The price is changed in the table and not saved, so the print would differ from the
    // database.
    form->vtProfil->fieldByName(u"HR_200").setValue(123.45);
    form->vtProfil->post();
    QVERIFY(form->HasUnsavedPrices());
    MessageBoxRecorder boxes;
    boxes.answer(QMessageBox::No);
    form->barFiyatListesiYazdir->trigger();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Bu sekmede kaydedilmemiş fiyatlar var. "
                                                       "Kaydedilmemiş fiyatlar yazdırılsın mı?")});
    QCOMPARE(boxes.last().defaultButton, QMessageBox::No);
    // No gives up the whole print; it does not print the saved prices instead.
    QVERIFY(m_documents.isEmpty());
    // The price is still unsaved after the No, so the same question comes again and Yes lets the
    // print through.
    boxes.clear();
    boxes.answer(QMessageBox::Yes);
    form->barFiyatListesiYazdir->trigger();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(m_documents.size(), 1);
}

void TestPriceListPrint::allTabsInOneDocument()
{
    MessageBoxRecorder boxes;
    OpenForm form;
    form->barTumSekmeleriYazdir->trigger();
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(m_documents.size(), 1);
    const report::Document &doc = m_documents.first();
    // A section per list, in the tabs' order, each opening on a new page
    // with its name and its column headings; the pages numbered through.
    QStringList names;
    const int pages = doc.pageCount();
    for (int p = 0; p < pages; ++p) {
        const report::Page &page = doc.pages[std::size_t(p)];
        const QString name = textOf(page, QStringLiteral("ListeAdi"));
        // A name is noted only when it changes, so a list of several pages counts once. A list
        // whose pages were scattered would appear twice and fail the comparison below.
        if (names.isEmpty() || names.last() != name)
            names << name;
        QVERIFY(!textOf(page, QStringLiteral("Baslik1")).isEmpty());
        // The total is that of the whole document and not of the section.
        QCOMPARE(textOf(page, QStringLiteral("SayfaNo")),
                 QStringLiteral("Sayfa %1 / %2").arg(p + 1).arg(pages));
    }
    QStringList expected;
    for (const TTabBilgi &tab : form->FTabList)
        expected << tab.Tanim->tabCaption + QStringLiteral(" Fiyat Listesi");
    QCOMPARE(names, expected);
    // The firm's line heads each section's first page only.
    int titles = 0;
    for (const report::PlacedText *item : doc.items())
        titles += item->objectName == QLatin1String("Memo1") ? 1 : 0;
    // Memo1 is counted over all pages: as many as there are lists, and no more on the pages where
    // a list goes on.
    QCOMPARE(titles, int(expected.size()));
}

void TestPriceListPrint::tooWideGoesInParts()
{
    // Two size columns and 18 prices of nine digits: too wide for one
    // landscape page even printed smaller.
    TPriceListSheet sheet;
    sheet.name = QStringLiteral("Profil");
    sheet.captions << QStringLiteral("Ebat 1") << QStringLiteral("Ebat 2");
    sheet.numeric << false << false;
    for (int c = 0; c < 18; ++c) {
        sheet.captions << QStringLiteral("%1,00 HR").arg(c + 1);
        sheet.numeric << true;
    }
    for (int r = 0; r < 5; ++r) {
        QVariantList values{QStringLiteral("%1x%1").arg(100 + r), QStringLiteral("%1").arg(r)};
        // A price such as 123.456.789,12 has 14 characters, and 18 of them stand beside the two
        // sizes.
        for (int c = 0; c < 18; ++c)
            values << 123456789.12 + r * 1000 + c;
        sheet.rows << values;
    }
    report::Template whole = PriceListDefaultTemplate();
    // false tells that the sheet does not fit the page, which is the sign that it has to be split.
    QVERIFY(!FitPriceListTemplate(whole, sheet, QLocale()));

    // The second argument is the number of parts wanted. The 18 prices are shared out as 9 and 9,
    // and the columns that are not numeric are repeated in each part.
    const QList<TPriceListSheet> parts = SplitPriceListSheet(sheet, 2);
    QCOMPARE(parts.size(), 2);
    QStringList prices;
    for (int p = 0; p < 2; ++p) {
        const TPriceListSheet &part = parts.at(p);
        QCOMPARE(part.name, QStringLiteral("Profil (%1/2)").arg(p + 1));
        // The sizes in each part, then its share of the prices in order.
        QCOMPARE(part.captions.mid(0, 2), sheet.captions.mid(0, 2));
        // Eleven columns in each part: the two sizes and nine prices.
        QCOMPARE(part.captions.size(), 2 + 9);
        prices << part.captions.mid(2);
        QCOMPARE(part.rows.size(), sheet.rows.size());
        QCOMPARE(part.rows.at(3).mid(0, 2), sheet.rows.at(3).mid(0, 2));
        // Part p starts at column 2 + 9 * p of the whole sheet, that is 2 and 11, so the values
        // must move together with their captions.
        QCOMPARE(part.rows.at(3).mid(2), sheet.rows.at(3).mid(2 + 9 * p, 9));
        report::Template t = PriceListDefaultTemplate();
        // Each part is fitted to a fresh template, as the fitting changes the one it is given.
        // Eleven columns of these prices do fit.
        QVERIFY(FitPriceListTemplate(t, part, QLocale()));
    }
    // The shares put together give all the prices in their order, so none is lost or printed
    // twice.
    QCOMPARE(prices, sheet.captions.mid(2));
    // One part, or more parts than prices: no more than there is.
    QCOMPARE(SplitPriceListSheet(sheet, 1).size(), 1);
    // Of 40 parts asked for, 18 are made, one for each price; a part without a price would hold
    // only the sizes.
    QCOMPARE(SplitPriceListSheet(sheet, 40).size(), 18);
}

void TestPriceListPrint::narrowTemplateTellsWhatIsLeftOut()
{
    // A user's template with only ten slots.
    report::Template narrow = PriceListDefaultTemplate();
    for (report::Band &b : narrow.bands) {
        // Objects that are no slot give 0 and stay, so the template loses only columns 11 to 20 of
        // the headings and the data.
        std::erase_if(b.objects,
                      [](const report::TextObject &o) { return PriceListSlotOf(o.text) > 10; });
    }
    report::saveTemplateFile(userTemplate(), narrow);
    MessageBoxRecorder boxes;
    OpenForm form;
    form->barFiyatListesiYazdir->trigger();
    QCOMPARE(boxes.count(), 1);
    // The grid shows 20 columns and the template has 10 slots, so the last 10 have no place.
    QVERIFY2(boxes.last().text.contains(QStringLiteral("son 10 sütunu basılmayacak")),
             qPrintable(boxes.last().text));
    // The message only informs: the print goes on with the columns that have a slot.
    QCOMPARE(m_documents.size(), 1);
    const report::Page &page = m_documents.first().pages.front();
    // Index 9 is the tenth column shown, the last one that gets a slot.
    QCOMPARE(textOf(page, QStringLiteral("Baslik10")),
             form->grProfilDBTableView1->column(form->grProfilDBTableView1->visualColumns().at(9))
                 .caption.trimmed());
}

void TestPriceListPrint::designerGetsTheUsersFile()
{
    QString path;
    QStringList names;
    // Stays -1 if the rows are not among the bindings, which no real record count can equal.
    int rows = -1;
    const report::DesignerHandler old =
        report::setDesignerHandler([&](QWidget *, const QString &p, const report::DataBindings &b) {
            path = p;
            names = b.names();
            if (db::DataSet *d = b.find(PriceListRowsName()))
                rows = d->recordCount();
            return false;
        });
    MessageBoxRecorder boxes;
    OpenForm form;
    // A missing file is made from the delivered layout first.
    QFile::remove(userTemplate());
    form->barFiyatListesiDizayn->trigger();
    // The handler refers to locals of this test, so the old one returns before the first check
    // that could leave the function.
    report::setDesignerHandler(old);
    QCOMPARE(boxes.count(), 0);
    // The designer works on the user's own file, so what is saved there is what the next print
    // uses.
    QCOMPARE(path, userTemplate());
    report::Template saved;
    QVERIFY(report::loadTemplateFile(path, &saved));
    QVERIFY(saved == PriceListDefaultTemplate());
    QVERIFY(names.contains(PriceListRowsName(), Qt::CaseInsensitive));
    QVERIFY(names.contains(PriceListHeadingName(), Qt::CaseInsensitive));
    // The tab's real rows are bound, so the layout is designed with the data it will print.
    QCOMPARE(rows, form->vtProfil->recordCount());
}

void TestPriceListPrint::unreadableTemplate()
{
    // Broken off inside a tag, so it cannot be read as XML at all.
    const QByteArray junk = "<report version=\"1\"><band type=\"Nonsense\"";
    {
        QFile f(userTemplate());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(junk);
    }
    MessageBoxRecorder boxes;
    OpenForm form;
    // Printing says so and prints nothing; the file stays as it is.
    form->barFiyatListesiYazdir->trigger();
    // One box only, for the print itself; opening the form does not complain about the template.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().icon, QMessageBox::Critical);
    QCOMPARE(m_documents.size(), 0);
    QFile same(userTemplate());
    QVERIFY(same.open(QIODevice::ReadOnly));
    // A failed print must not replace the file with the delivered layout, since the user may still
    // want to rescue it.
    QCOMPARE(same.readAll(), junk);
    // Closed before designing, which moves this file aside; on some systems an open file cannot be
    // renamed.
    same.close();

    // Designing keeps the unreadable file aside and opens on the delivered layout.
    QString path;
    const report::DesignerHandler old =
        report::setDesignerHandler([&](QWidget *, const QString &p, const report::DataBindings &) {
            path = p;
            return false;
        });
    form->barFiyatListesiDizayn->trigger();
    report::setDesignerHandler(old);
    // The box from the print is still counted, so the designer's command adds exactly one.
    QCOMPARE(boxes.count(), 2);
    const QString kept = userTemplate() + QStringLiteral(".bozuk-") +
                         QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    // The message has to name the file kept aside, or the user could not find the old layout
    // again.
    QVERIFY2(boxes.last().text.contains(kept), qPrintable(boxes.last().text));
    QFile aside(kept);
    QVERIFY(aside.open(QIODevice::ReadOnly));
    QCOMPARE(aside.readAll(), junk);
    QCOMPARE(path, userTemplate());
    report::Template now;
    QVERIFY(report::loadTemplateFile(userTemplate(), &now));
    // The user's path now holds a readable layout again, so printing works from here on even if
    // the designer saves nothing.
    QVERIFY(now == PriceListDefaultTemplate());
    // init() replaces only the template itself, so the file kept aside has to be removed here.
    QFile::remove(kept);
}

void TestPriceListPrint::designerResetsToThePriceList()
{
    MessageBoxRecorder boxes;
    report::Template narrow = PriceListDefaultTemplate();
    // Without its last band the template differs from the default, so the reset has something to
    // bring back.
    narrow.bands.pop_back();
    report::saveTemplateFile(userTemplate(), narrow);
    // The empty bindings are enough: neither loading nor resetting a layout needs data.
    report::Designer designer(userTemplate(), report::DataBindings());
    QVERIFY(designer.document()->model() == narrow);
    // The default is given before the reset, which returns to this layout and not to a general one
    // of the designer's.
    designer.setDefaultTemplate(PriceListDefaultTemplate());
    designer.resetToDefault();
    QVERIFY(designer.document()->model() == PriceListDefaultTemplate());
    // The reset changes the open document without a question or a message.
    QCOMPARE(boxes.count(), 0);
}

QTEST_MAIN(TestPriceListPrint)
#include "tst_pricelistprint.moc"
