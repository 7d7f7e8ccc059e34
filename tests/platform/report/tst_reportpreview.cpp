/*
 * Drives the report preview, printing and designer entry points on screen-level objects and checks
 * what a user or a printer would get. Dialog tests go through makePreview(), which builds a table
 * of quote lines, binds it as "dbTeklif", lays out the default template and shows a PreviewDialog;
 * they then find child widgets and actions by object name, so those names are part of the
 * contract. PDF results are judged by counting page objects in the written file. The tests on
 * Report and designReport() swap in a global handler, capture what it receives and put the
 * previous handler back.
 */
#include "QuoteLines.h"
#include "report/PreviewDialog.h"
#include "report/Render.h"
#include "report/Report.h"
#include "report/TemplateFile.h"
#include "support/MessageBoxRecorder.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace report;

namespace {

// Counts page objects by searching the raw PDF bytes, so it relies on the page dictionaries being
// written uncompressed. Returns -1 when the file cannot be opened, which keeps a missing file
// distinct from a PDF with no match.
int pdfPageCount(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray pdf = f.readAll();
    // The character after "/Page" has to be a delimiter; without it the page tree node "/Type
    // /Pages" would be counted as a page too.
    return int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page/") +
               pdf.count("/Type /Page "));
}

} // namespace

class TestReportPreview : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() before each test function, and again for each data row.
    void init();
    void opensAt100PercentWithAllPages();
    void navigation();
    void zoomAndFit();
    void everyWidgetIsNamed();
    void exportsPdf();
    void printHonoursPageRange_data();
    void printHonoursPageRange();
    void pageSetupLaysOutAgain();
    void printingFlowThroughTheApi();
    void missingTemplatePreviewsEmpty();
    void designerHandler();

private:
    // Returns a dialog that is already shown. The table behind it stays in m_data, so the dialog
    // has to be gone before makePreview() or init() replaces that table.
    std::unique_ptr<PreviewDialog> makePreview(int lines);
    // Owns the table that m_bindings refers to by plain pointer; it has to outlive the use of
    // those bindings.
    std::unique_ptr<db::MemTable> m_data;
    DataBindings m_bindings;
};

void TestReportPreview::init()
{
    m_data.reset();
}

std::unique_ptr<PreviewDialog> TestReportPreview::makePreview(int lines)
{
    // The old table is released by this assignment, so the bindings are rebuilt from scratch
    // straight after it instead of being added to.
    m_data = makeQuoteLines(lines);
    m_bindings = DataBindings();
    m_bindings.bind(QStringLiteral("dbTeklif"), m_data.get());
    const Template t = defaultTemplate();
    auto dialog = std::make_unique<PreviewDialog>(t, m_bindings, layoutReport(t, m_bindings));
    dialog->show();
    // Lets pending show and layout events run once, so the tests see the dialog in its settled
    // state.
    QTest::qWait(0);
    return dialog;
}

void TestReportPreview::opensAt100PercentWithAllPages()
{
    // Sixty rows of 6 mm take 360 mm. The other bands, printed just once, add 10 + 15 + 6 + 6 + 5
    // = 42 mm, giving 402 mm. Two A5 pages offer 2 x 190 = 380 mm between their margins, so a
    // third page is needed.
    auto dialog = makePreview(60);
    QPrintPreviewWidget *preview = dialog->previewWidget();
    // The mode is checked as well as the factor, because a fit mode could arrive at 1.0 by chance
    // and would change again on resize.
    QCOMPARE(preview->zoomMode(), QPrintPreviewWidget::CustomZoom);
    QCOMPARE(preview->zoomFactor(), 1.0);
    QCOMPARE(dialog->findChild<QComboBox *>(QStringLiteral("cmbZoom"))->currentText(),
             QStringLiteral("100 %"));
    QCOMPARE(preview->pageCount(), 3);
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("lblPageCount"))->text(),
             QStringLiteral("/ 3"));
    QCOMPARE(dialog->findChild<QSpinBox *>(QStringLiteral("spnPage"))->value(), 1);
}

void TestReportPreview::navigation()
{
    auto dialog = makePreview(60);
    // Looks the action up again on each call, so the enabled state is read after the dialog has
    // reacted to the previous step.
    auto action = [&](const char *name) {
        return dialog->findChild<QAction *>(QLatin1String(name));
    };
    auto *page = dialog->findChild<QSpinBox *>(QStringLiteral("spnPage"));
    QVERIFY(!action("actFirstPage")->isEnabled());
    QVERIFY(!action("actPreviousPage")->isEnabled());
    action("actNextPage")->trigger();
    // Both the dialog's page and the spin box are compared: the box has to follow navigation that
    // did not start in it.
    QCOMPARE(dialog->currentPage(), 2);
    QCOMPARE(page->value(), 2);
    action("actLastPage")->trigger();
    QCOMPARE(dialog->currentPage(), 3);
    QVERIFY(!action("actNextPage")->isEnabled());
    QVERIFY(action("actPreviousPage")->isEnabled());
    action("actPreviousPage")->trigger();
    QCOMPARE(dialog->currentPage(), 2);
    action("actFirstPage")->trigger();
    QCOMPARE(dialog->currentPage(), 1);
    // Typing a page number goes there; out of range is held to the last page.
    page->setValue(3);
    QCOMPARE(dialog->currentPage(), 3);
    // Calls the dialog directly, because a range set on the spin box could hold back the 9 before
    // the dialog's own limit was reached.
    dialog->goToPage(9);
    QCOMPARE(dialog->currentPage(), 3);
    // Keyboard: Page Up / Page Down step through the pages.
    QTest::keyClick(dialog.get(), Qt::Key_PageUp);
    QCOMPARE(dialog->currentPage(), 2);
}

void TestReportPreview::zoomAndFit()
{
    auto dialog = makePreview(3);
    QPrintPreviewWidget *preview = dialog->previewWidget();
    auto *zoom = dialog->findChild<QComboBox *>(QStringLiteral("cmbZoom"));
    // Zooming moves through fixed steps: one step in goes from 1.0 to 1.25, then two steps out
    // pass 1.0 and end at 0.8.
    dialog->findChild<QAction *>(QStringLiteral("actZoomIn"))->trigger();
    QCOMPARE(preview->zoomFactor(), 1.25);
    QCOMPARE(zoom->currentText(), QStringLiteral("125 %"));
    dialog->findChild<QAction *>(QStringLiteral("actZoomOut"))->trigger();
    dialog->findChild<QAction *>(QStringLiteral("actZoomOut"))->trigger();
    QCOMPARE(preview->zoomFactor(), 0.8);
    dialog->findChild<QAction *>(QStringLiteral("actFitWidth"))->trigger();
    QCOMPARE(preview->zoomMode(), QPrintPreviewWidget::FitToWidth);
    dialog->findChild<QAction *>(QStringLiteral("actFitPage"))->trigger();
    QCOMPARE(preview->zoomMode(), QPrintPreviewWidget::FitInView);
    // The entries carry the percentage as integer item data, so 200 finds the entry whose factor
    // is 200 / 100 = 2.0.
    zoom->setCurrentIndex(zoom->findData(200));
    // QComboBox emits activated() only for a choice made by the user, not for setCurrentIndex(),
    // so the signal is sent by hand to imitate one.
    emit zoom->activated(zoom->currentIndex());
    QCOMPARE(preview->zoomFactor(), 2.0);
}

void TestReportPreview::everyWidgetIsNamed()
{
    auto dialog = makePreview(1);
    QCOMPARE(dialog->objectName(), QStringLiteral("reportPreview"));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Rapor Önizleme"));
    const auto buttons = dialog->findChildren<QToolButton *>();
    QStringList names;
    for (QToolButton *b : buttons) {
        // Tool buttons without an action, such as the extension button a QToolBar creates for
        // itself, are not part of the dialog's own commands and would fail the name checks below.
        if (!b->defaultAction() || b->defaultAction()->isSeparator())
            continue;
        QVERIFY2(!b->accessibleName().isEmpty(), qPrintable(b->objectName()));
        QVERIFY(b->objectName().startsWith(QLatin1String("btn")));
        names << b->accessibleName();
    }
    // The accessible names hold Turkish letters as UTF-8 bytes, hence fromUtf8() below; a Latin-1
    // conversion would not match them. The list is a minimum: further buttons are accepted if they
    // pass the loop above.
    for (const char *n : {"Yazdır", "PDF Olarak Kaydet", "Yakınlaştır", "Uzaklaştır",
                          "Sayfa Genişliği", "Tam Sayfa", "İlk Sayfa", "Önceki Sayfa",
                          "Sonraki Sayfa", "Son Sayfa", "Sayfa Yapısı", "Kapat"})
        QVERIFY2(names.contains(QString::fromUtf8(n)), n);
    QCOMPARE(dialog->findChild<QSpinBox *>(QStringLiteral("spnPage"))->accessibleName(),
             QStringLiteral("Sayfa"));
    QCOMPARE(dialog->findChild<QComboBox *>(QStringLiteral("cmbZoom"))->accessibleName(),
             QStringLiteral("Yakınlaştırma"));
    QVERIFY(!dialog->previewWidget()->accessibleName().isEmpty());
}

void TestReportPreview::exportsPdf()
{
    // Created before the first export so that it can record message boxes from both calls: none
    // after the good path, one after the bad path.
    velmora::test::MessageBoxRecorder boxes;
    QTemporaryDir dir;
    auto dialog = makePreview(60);
    const QString path = dir.filePath(QStringLiteral("teklif.pdf"));
    dialog->exportPdfTo(path);
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(pdfPageCount(path), 3);
    // A folder that does not exist is reported, not a crash.
    dialog->exportPdfTo(dir.filePath(QStringLiteral("yok/teklif.pdf")));
    QCOMPARE(boxes.count(), 1);
    QVERIFY(boxes.last().text.contains(QLatin1String("PDF")));
}

void TestReportPreview::printHonoursPageRange_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("copies");
    QTest::addColumn<int>("pages");

    // The document has three pages. A "from" of 0 leaves the printer's range untouched, so
    // everything is printed.
    QTest::newRow("all") << 0 << 0 << 1 << 3;
    QTest::newRow("2 to 3") << 2 << 3 << 1 << 2;
    QTest::newRow("only 2") << 2 << 2 << 1 << 1;
    // The end of the range is held to the document: 3 to 7 of three pages leaves page 3 alone.
    QTest::newRow("to beyond the end") << 3 << 7 << 1 << 1;
    // Copies appear as real pages in the PDF: pages 1 and 2, twice, make 4.
    QTest::newRow("two copies of 1 to 2") << 1 << 2 << 2 << 4;
}

void TestReportPreview::printHonoursPageRange()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, copies);
    QFETCH(int, pages);
    auto data = makeQuoteLines(60);
    DataBindings bindings;
    bindings.bind(QStringLiteral("dbTeklif"), data.get());
    const Document doc = layoutReport(defaultTemplate(), bindings);
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("p.pdf")));
    printer.setPageLayout(doc.pageLayout());
    // Set after the page layout, since a QPageLayout brings its own mode and would replace this
    // one. Full page puts the origin at the paper's corner instead of inside the margins.
    printer.setFullPage(true);
    if (from > 0) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(from, to);
    }
    printer.setCopyCount(copies);
    printDocument(doc, &printer);
    QCOMPARE(pdfPageCount(printer.outputFileName()), pages);
}

void TestReportPreview::pageSetupLaysOutAgain()
{
    auto dialog = makePreview(60);
    QCOMPARE(dialog->pageCount(), 3);
    // A4 with 10 mm margins leaves 277 mm of height, so the 402 mm of bands that filled three A5
    // pages now fit on two.
    dialog->applyPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                        QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    QCOMPARE(dialog->pageCount(), 2);
    QCOMPARE(dialog->previewWidget()->pageCount(), 2);
    // Sizes are whole thousandths of a millimetre, so 210 mm is 210000.
    QCOMPARE(dialog->document().page.paperSize(), QSize(210000, 297000));
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("lblPageCount"))->text(),
             QStringLiteral("/ 2"));
    // Paper size is reported with the orientation applied, so landscape A5 is 210 wide and 148
    // high. Only 128 mm of height remain inside the margins; three pages give 384 mm, less than
    // the 402 mm needed.
    dialog->applyPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape,
                                        QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    QCOMPARE(dialog->document().page.paperSize(), QSize(210000, 148000));
    QVERIFY(dialog->pageCount() > 3);
}

void TestReportPreview::printingFlowThroughTheApi()
{
    velmora::test::MessageBoxRecorder boxes;
    auto lines = makeQuoteLines(30);
    Report report;
    // Bound first, then cleared and loaded: the binding survives clear().
    report.bindDataSet(QStringLiteral("dbTeklif"), lines.get());
    report.setModel(defaultTemplate());
    report.prepare();
    report.clear();
    QVERIFY(report.loadFromFile(
        QStringLiteral(VELMORA_BUILD_APPFOLDER "/RAPORLAR/rpZelvaranTeklif.fr3")));
    // Looked up after loading, because loadFromFile() replaces the model that the object belongs
    // to.
    TextObject *heading = report.findObject(QStringLiteral("UnvanSirketZaman"));
    QVERIFY(heading);
    heading->setText(QStringLiteral("ÇELİK A.Ş. - 01.02.2025 - 14:30:00"));
    // The changed text reaches the pages only through a new layout, so prepare() has to follow
    // setText().
    report.prepare();

    int shown = 0;
    QStringList headings;
    // The handler is global and captures locals by reference, so it must be put back before this
    // function returns. showPreview() calls it before returning, which is why the results can be
    // read right away.
    const PreviewHandler previous =
        setPreviewHandler([&](QWidget *, const Template &t, const Document &doc) {
            ++shown;
            QVERIFY(t.findObject(u"UnvanSirketZaman"));
            for (const PlacedText *p : doc.items()) {
                if (p->objectName == QLatin1String("UnvanSirketZaman"))
                    headings << p->text;
            }
        });
    report.showPreview(nullptr);
    setPreviewHandler(previous);
    QCOMPARE(shown, 1);
    // The heading sits in the page header, which is repeated on each page: 30 rows of 6 mm plus 42
    // mm of other bands make 222 mm, more than one page's 190 mm, hence two headings.
    QCOMPARE(headings, QStringList(2, QStringLiteral("ÇELİK A.Ş. - 01.02.2025 - 14:30:00")));
    QCOMPARE(boxes.count(), 0);
    // The lines were only read: still open, still where the grid had them.
    QVERIFY(lines->isActive());
    QCOMPARE(lines->recordCount(), 30);
}

void TestReportPreview::missingTemplatePreviewsEmpty()
{
    velmora::test::MessageBoxRecorder boxes;
    QTemporaryDir dir;
    auto lines = makeQuoteLines(3);
    Report report;
    report.bindDataSet(QStringLiteral("dbTeklif"), lines.get());
    report.clear();
    // A missing file gives false and no exception, so the calls below go on with an empty model.
    QVERIFY(!report.loadFromFile(dir.filePath(QStringLiteral("RAPORLAR/rpZelvaranTeklif.fr3"))));
    QVERIFY(!report.findObject(QStringLiteral("UnvanSirketZaman")));
    report.prepare();
    // Both start values differ from the expected results, so a handler that was not called makes
    // the test fail.
    int pages = -1;
    std::size_t items = 1;
    const PreviewHandler previous =
        setPreviewHandler([&](QWidget *, const Template &, const Document &doc) {
            pages = doc.pageCount();
            items = doc.items().size();
        });
    report.showPreview(nullptr);
    setPreviewHandler(previous);
    // An empty template still yields one blank page, even though a data set with three rows is
    // bound.
    QCOMPARE(pages, 1);
    QCOMPARE(items, std::size_t(0));
    QCOMPARE(boxes.count(), 0);
}

void TestReportPreview::designerHandler()
{
    auto lines = makeQuoteLines();
    DataBindings bindings;
    bindings.bind(QStringLiteral("dbTeklif"), lines.get());
    QString seen;
    // Same swap and restore as for the preview handler. The path and binding names are joined into
    // one string to show that both arrive unchanged; the handler's true comes back as the result
    // of designReport().
    const DesignerHandler previous =
        setDesignerHandler([&](QWidget *, const QString &path, const DataBindings &b) {
            seen = path + u' ' + b.names().join(u',');
            return true;
        });
    QVERIFY(designReport(nullptr, QStringLiteral("/x/t.fr3"), bindings));
    setDesignerHandler(previous);
    QCOMPARE(seen, QStringLiteral("/x/t.fr3 dbTeklif"));
}

QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
