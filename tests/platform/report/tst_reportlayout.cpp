/*
 * Lays out quotation tables with the report engine and checks where each text lands, down to the
 * micrometre. A typical test fills a table through QuoteLines.h, binds it as "dbTeklif", passes it
 * with the default template to layoutReport and searches the resulting Document by object name.
 * Expected numbers follow from the template's A5 geometry: 10 mm margins, title 10, page header
 * 15, column header 6, rows 6, closing footer 6 and page footer 5 mm. A change to any of these
 * heights in the default template shifts the row counts and positions throughout. Other tests
 * start from newTemplate() and need no data.
 */
#include "QuoteLines.h"
#include "report/Error.h"
#include "report/Layout.h"
#include "report/TemplateFile.h"

#include <QtTest>

using namespace report;

namespace {

// Adds the result of the comparison, 1 or 0, for each item, so a page without the object gives 0.
int countOn(const Page &page, const QString &objectName)
{
    int n = 0;
    for (const PlacedText &p : page.items)
        n += p.objectName == objectName;
    return n;
}

// Pages (from 1) on which an object appears, once per appearance.
QList<int> pagesOf(const Document &doc, const QString &objectName)
{
    // An object printed once on page 1 and twice on page 3 gives {1, 3, 3}, so comparing with a
    // list checks both the pages and the number of appearances.
    QList<int> out;
    for (int i = 0; i < doc.pageCount(); ++i) {
        for (int k = countOn(doc.pages[std::size_t(i)], objectName); k > 0; --k)
            out << i + 1;
    }
    return out;
}

// The pointers lead into the document's own items, so doc must outlive the result. The order is
// that of doc.items(), which the tests rely on when they take entry i as row i.
std::vector<const PlacedText *> itemsNamed(const Document &doc, const QString &objectName)
{
    std::vector<const PlacedText *> out;
    for (const PlacedText *p : doc.items()) {
        if (p->objectName == objectName)
            out.push_back(p);
    }
    return out;
}

// Fixes the locale so that expected texts such as "8.402,00 ₺" do not depend on the machine
// running the test.
LayoutOptions turkish()
{
    LayoutOptions o;
    o.locale = QLocale(QLocale::Turkish, QLocale::Turkey);
    return o;
}

} // namespace

// Qt Test pairs each slot ending in _data with the slot of the same name and runs that one once
// per row. The names and types in QFETCH must match the columns added there.
class TestReportLayout : public QObject
{
    Q_OBJECT

private slots:
    void pagination_data();
    void pagination();
    void rowsFollowEachOther();
    void columnHeadersOnEveryPage_data();
    void columnHeadersOnEveryPage();
    void exactFit_data();
    void exactFit();
    void rowTallerThanPageIsClipped();
    void stretchedRowKeepsCellsTogether();
    void movedRowCountsOnceInTotal();
    void pageFooterPinnedWithPageNumbers();
    void unboundBandDataSetFails();
    void pageSettingsOverride();
    void shrinkToFit_data();
    void shrinkToFit();
    void datesTwoDigits_data();
    void datesTwoDigits();
    void sectionsNumberedThrough();
};

void TestReportLayout::pagination_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QList<int>>("rowsPerPage");
    QTest::addColumn<int>("footerPage");

    // A5 body 190 mm: page 1 leaves 160 mm under title (10) and page header
    // (15) above the page footer (5); later pages 170 mm.
    QTest::newRow("empty") << 0 << 1 << QList<int>{0} << 1;
    QTest::newRow("one line") << 1 << 1 << QList<int>{1} << 1;
    // Column header, rows and footer take 6 + 24 × 6 + 6 = 156 of the 160 mm.
    QTest::newRow("24 lines and footer fit") << 24 << 1 << QList<int>{24} << 1;
    // One more row makes it 162 mm. The rows alone still fit, so the footer moves to page 2 by
    // itself.
    QTest::newRow("25 lines push the footer") << 25 << 2 << QList<int>{25, 0} << 2;
    // Header and 26 rows need 162 mm even without the footer, so row 26 moves as well.
    QTest::newRow("26 lines push line and footer") << 26 << 2 << QList<int>{25, 1} << 2;
    // The column header is not repeated here, so page 2 holds 170 / 6 = 28 whole rows. That makes
    // 53 rows, and the last 7 share page 3 with the footer.
    QTest::newRow("60 lines, three pages") << 60 << 3 << QList<int>{25, 28, 7} << 3;
}

void TestReportLayout::pagination()
{
    QFETCH(int, lines);
    QFETCH(int, pages);
    QFETCH(QList<int>, rowsPerPage);
    QFETCH(int, footerPage);

    auto data = makeQuoteLines(lines);
    DataBindings bindings;
    bindings.bind(QStringLiteral("dbTeklif"), data.get());
    const Document doc = layoutReport(defaultTemplate(), bindings, turkish());

    QCOMPARE(doc.pageCount(), pages);
    QList<int> rows;
    // Memo8 is a cell of the data row, so counting it counts the rows on the page.
    for (const Page &p : doc.pages)
        rows << countOn(p, QStringLiteral("Memo8"));
    QCOMPARE(rows, rowsPerPage);
    // The closing footer must appear exactly once, also when there are no rows.
    QCOMPARE(pagesOf(doc, QStringLiteral("Memo12")), QList<int>{footerPage});
    QCOMPARE(pagesOf(doc, QStringLiteral("Memo1")), QList<int>{1}); // title once
    QCOMPARE(pagesOf(doc, QStringLiteral("Memo4")), QList<int>{1}); // column header once
    QList<int> every;
    for (int i = 1; i <= pages; ++i)
        every << i;
    QCOMPARE(pagesOf(doc, QStringLiteral("Memo3")), every); // page header on every page
    QCOMPARE(pagesOf(doc, QStringLiteral("UnvanSirketZaman")), every);

    // The page header starts every page at the top margin, under the title on page 1.
    for (const PlacedText *p : itemsNamed(doc, QStringLiteral("Memo3")))
        QCOMPARE(p->rect.y(), p == itemsNamed(doc, QStringLiteral("Memo3"))[0] ? mm(20) : mm(10));
}

void TestReportLayout::columnHeadersOnEveryPage_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QList<int>>("rowsPerPage");

    // Later pages lose 6 mm to the heading: 27 rows instead of 28.
    QTest::newRow("one page") << 24 << QList<int>{24};
    // Page 2 carries no rows here, so the test expects no headings on it either.
    QTest::newRow("footer alone on page 2") << 25 << QList<int>{25, 0};
    QTest::newRow("one row on page 2") << 26 << QList<int>{25, 1};
    // Page 2 has 170 - 6 = 164 mm left for rows, room for 27, and 60 - 25 - 27 leaves 8.
    QTest::newRow("60 lines") << 60 << QList<int>{25, 27, 8};
    // Header and 27 rows fill 168 of the 170 mm on page 2, so the 6 mm footer needs a third page
    // without rows.
    QTest::newRow("exactly full later page") << 52 << QList<int>{25, 27, 0};
}

void TestReportLayout::columnHeadersOnEveryPage()
{
    QFETCH(int, lines);
    QFETCH(QList<int>, rowsPerPage);

    auto data = makeQuoteLines(lines);
    DataBindings bindings;
    bindings.bind(QStringLiteral("dbTeklif"), data.get());
    Template t = defaultTemplate();
    // The default template prints the column header once; only this switch differs from the
    // pagination test.
    t.findBand(u"ColumnHeader1")->everyPage = true;
    const Document doc = layoutReport(t, bindings, turkish());

    QList<int> rows;
    for (const Page &p : doc.pages)
        rows << countOn(p, QStringLiteral("Memo8"));
    QCOMPARE(rows, rowsPerPage);
    for (int i = 0; i < doc.pageCount(); ++i) {
        const Page &page = doc.pages[std::size_t(i)];
        // Headings head the rows of every page that has rows, and only those.
        QCOMPARE(countOn(page, QStringLiteral("Memo4")), rows[i] > 0 ? 1 : 0);
        QCOMPARE(countOn(page, QStringLiteral("Memo7")), rows[i] > 0 ? 1 : 0);
        if (rows[i] == 0)
            continue;
        // The heading was just counted as one, so any match will do; for the row the first match
        // is kept, as later ones lie further down.
        const PlacedText *heading = nullptr;
        const PlacedText *firstRow = nullptr;
        for (const PlacedText &p : page.items) {
            if (p.objectName == QLatin1String("Memo4"))
                heading = &p;
            if (p.objectName == QLatin1String("Memo8") && !firstRow)
                firstRow = &p;
        }
        QVERIFY(heading && firstRow);
        // Top plus height is the edge where the next item starts. QRect::bottom() would give one
        // unit less.
        QCOMPARE(heading->rect.y() + heading->rect.height(), firstRow->rect.y());
    }
    // Every row printed once, and the total counts each once.
    QCOMPARE(itemsNamed(doc, QStringLiteral("Memo8")).size(), std::size_t(lines));
    // Worked out from the same rule makeQuoteLines uses: 24 lines give 2 × (2400 + 300) = 5400,
    // shown as "5.400,00 ₺".
    double total = 0;
    for (int i = 1; i <= lines; ++i)
        total += (100.0 + i) * 2;
    QCOMPARE(itemsNamed(doc, QStringLiteral("Memo13")).front()->text,
             QLocale(QLocale::Turkish, QLocale::Turkey).toString(total, 'f', 2) +
                 QStringLiteral(" ₺"));
}

void TestReportLayout::rowsFollowEachOther()
{
    auto data = makeQuoteLines(30);
    DataBindings bindings;
    bindings.bind(QStringLiteral("dbTeklif"), data.get());
    const Document doc = layoutReport(defaultTemplate(), bindings, turkish());
    const auto header = itemsNamed(doc, QStringLiteral("Memo4"));
    QCOMPARE(header.size(), std::size_t(1));
    // The top edge is margin 10 + title 10 + page header 15 = 35 mm.
    QCOMPARE(header[0]->rect, QRect(mm(10), mm(35), mm(56), mm(6)));
    const auto rows = itemsNamed(doc, QStringLiteral("Memo8"));
    QCOMPARE(rows.size(), std::size_t(30));
    // The first row starts below the header at 35 + 6 = 41 mm, and the 25th ends at 191 mm, above
    // the page footer at 195 mm.
    for (int i = 0; i < 25; ++i)
        QCOMPARE(rows[std::size_t(i)]->rect, QRect(mm(10), mm(41 + 6 * i), mm(56), mm(6)));
    // Page 2 continues right under its page header.
    QCOMPARE(rows[25]->rect.y(), mm(25));
    const auto total = itemsNamed(doc, QStringLiteral("Memo13"));
    // Five of the 30 rows are on page 2, so the footer follows them at 55 mm.
    QCOMPARE(total[0]->rect.y(), mm(25 + 5 * 6));
    QCOMPARE(total[0]->rect.x(), mm(108));
}

void TestReportLayout::exactFit_data()
{
    QTest::addColumn<int>("marginBottom");
    QTest::addColumn<int>("pages");

    // 25 lines: 6 + 150 + 6 = 162 mm; a bottom margin of 8 mm leaves exactly that.
    QTest::newRow("exactly fits") << mm(8) << 1;
    // A single unit too little must already push the footer to page 2, which rules out any
    // tolerance or rounding in the fit test.
    QTest::newRow("one micrometre short") << mm(8) + 1 << 2;
}

void TestReportLayout::exactFit()
{
    QFETCH(int, marginBottom);
    QFETCH(int, pages);
    Template t = defaultTemplate();
    t.page.marginBottom = marginBottom;
    auto data = makeQuoteLines(25);
    DataBindings bindings;
    bindings.bind(QStringLiteral("dbTeklif"), data.get());
    const Document doc = layoutReport(t, bindings, turkish());
    QCOMPARE(doc.pageCount(), pages);
    QCOMPARE(pagesOf(doc, QStringLiteral("Memo12")), QList<int>{pages});
    // In both cases only the footer moves; the rows stay on page 1.
    QCOMPARE(countOn(doc.pages[0], QStringLiteral("Memo8")), 25);
}

void TestReportLayout::rowTallerThanPageIsClipped()
{
    auto data = std::make_unique<db::MemTable>();
    // Built by hand because makeQuoteLines limits Ebat to 50 characters, while the long text below
    // has 20 × 300 = 6000.
    data->addField(QStringLiteral("Ebat"), db::FieldKind::Text);
    data->addField(QStringLiteral("SatisFiyat"), db::FieldKind::Double);
    data->addField(QStringLiteral("Miktar"), db::FieldKind::Double);
    data->addField(QStringLiteral("NetTutar"), db::FieldKind::Double);
    data->open();
    addQuoteLine(data.get(), QStringLiteral("short"), 1, 1, 1);
    addQuoteLine(data.get(), QStringLiteral("very long size text ").repeated(300), 2, 1, 2);
    addQuoteLine(data.get(), QStringLiteral("after"), 3, 1, 3);
    DataBindings bindings;
    bindings.bind(QStringLiteral("dbTeklif"), data.get());

    const Document doc = layoutReport(defaultTemplate(), bindings, turkish());

    const auto rows = itemsNamed(doc, QStringLiteral("Memo8"));
    QCOMPARE(rows.size(), std::size_t(3));
    // The tall line got a page of its own, cut above the page footer.
    const PlacedText *tall = rows[1];
    QVERIFY(tall->clipped);
    QCOMPARE(tall->rect.y(), mm(25));
    // The row fills page 2 from under the page header to the page footer, 195 - 25 = 170 mm.
    // Without the cut it could never be placed on any page.
    QCOMPARE(tall->rect.y() + tall->rect.height(), mm(195));
    QCOMPARE(pagesOf(doc, QStringLiteral("Memo8")), (QList<int>{1, 2, 3}));
    // Its neighbours in the row were cut to the same height.
    for (const PlacedText &p : doc.pages[1].items) {
        if (p.objectName == QLatin1String("Memo11"))
            QCOMPARE(p.rect.height(), tall->rect.height());
    }
    const auto total = itemsNamed(doc, QStringLiteral("Memo13"));
    // 1 + 2 + 3: a clipped row still counts with its full amount, and once.
    QCOMPARE(total[0]->text, QStringLiteral("6,00 ₺"));
}

void TestReportLayout::stretchedRowKeepsCellsTogether()
{
    auto data = makeQuoteLines();
    // The text has 49 characters, just within the field's 50, and is too wide for the 56 mm cell.
    addQuoteLine(data.get(), QStringLiteral("Kutu profil 100x100x3 boyalı uzun açıklama satırı"),
                 10, 1, 10);
    addQuoteLine(data.get(), QStringLiteral("20x20"), 10, 1, 10);
    DataBindings bindings;
    bindings.bind(QStringLiteral("dbTeklif"), data.get());
    const Document doc = layoutReport(defaultTemplate(), bindings, turkish());

    const auto size = itemsNamed(doc, QStringLiteral("Memo8"));
    // The exact number of lines depends on the font, so only wrapping as such is required.
    QVERIFY(size[0]->lines.size() >= 2);
    QVERIFY(size[0]->rect.height() > mm(6));
    QVERIFY(!size[0]->clipped);
    for (const QString &name :
         {QStringLiteral("Memo9"), QStringLiteral("Memo10"), QStringLiteral("Memo11")}) {
        const auto cells = itemsNamed(doc, name);
        QCOMPARE(cells[0]->rect.height(), size[0]->rect.height());
        QCOMPARE(cells[0]->rect.y(), size[0]->rect.y());
        // The stretch belongs to the first row alone; the next one is back at its 6 mm.
        QCOMPARE(cells[1]->rect.height(), mm(6));
        // Vertically centred in the taller row.
        const int mid = cells[0]->rect.y() + cells[0]->rect.height() / 2;
        // The baseline lies somewhat below the middle of the letters, hence the 2 mm of play.
        QVERIFY(qAbs(cells[0]->lines[0].baseline.y() - mid) < mm(2));
    }
    QCOMPARE(size[1]->rect.y(), size[0]->rect.y() + size[0]->rect.height());
}

void TestReportLayout::movedRowCountsOnceInTotal()
{
    // 24 short lines, then one of three lines that no longer fits on page 1.
    auto data = makeQuoteLines(24);
    // The line breaks in the text force three lines whatever the font. After the header and 24
    // rows only 10 mm of page 1 are left.
    addQuoteLine(data.get(), QStringLiteral("Boru 114,3x4,5\ngalvaniz kaplı\niskele borusu"),
                 1000.5, 3, 3001.5);
    addQuoteLine(data.get(), QStringLiteral("son"), 0.25, 2, 0.5);
    DataBindings bindings;
    bindings.bind(QStringLiteral("dbTeklif"), data.get());
    const Document doc = layoutReport(defaultTemplate(), bindings, turkish());

    // The tall row and the short one after it must both be on page 2.
    QCOMPARE(pagesOf(doc, QStringLiteral("Memo8")).count(2), 2);
    double sum = 0;
    for (int r = 0; r < data->recordCount(); ++r)
        sum += data->value(r, data->fieldIndex(u"NetTutar")).toDouble();
    const auto total = itemsNamed(doc, QStringLiteral("Memo13"));
    QCOMPARE(total.size(), std::size_t(1));
    QCOMPARE(total[0]->text, valueText(sum, QStringLiteral("#,##0.00 ₺"), turkish().locale));
    // 5400 + 3001.5 + 0.5. Had the tall row been added on page 1 and again on page 2, the total
    // would be 11.403,50. The literal also checks the format itself, which the comparison above
    // takes from valueText.
    QCOMPARE(total[0]->text, QStringLiteral("8.402,00 ₺"));
}

void TestReportLayout::pageFooterPinnedWithPageNumbers()
{
    Template t = defaultTemplate();
    Band *pageFooter = t.findBand(u"PageFooter1");
    QVERIFY(pageFooter);
    TextObject o;
    o.name = QStringLiteral("PageNo");
    o.rect = QRect(0, 0, mm(128), mm(5));
    o.hAlign = HAlign::Right;
    o.text = QStringLiteral("Sayfa [Page#] / [TotalPages#]");
    pageFooter->objects.push_back(o);
    // A running total at the foot of every page: the lines printed so far.
    o.name = QStringLiteral("PageSum");
    // The same object is changed and added a second time; the band already holds its own copy of
    // the first. Position and size carry over.
    o.hAlign = HAlign::Left;
    o.format = QStringLiteral("#,##0.00");
    o.text = QStringLiteral("[SUM(<dbTeklif.\"NetTutar\">,MasterData1)]");
    pageFooter->objects.push_back(o);
    auto data = makeQuoteLines(60);
    DataBindings bindings;
    bindings.bind(QStringLiteral("dbTeklif"), data.get());
    const Document doc = layoutReport(t, bindings, turkish());

    const auto footers = itemsNamed(doc, QStringLiteral("PageNo"));
    QCOMPARE(footers.size(), std::size_t(3));
    for (std::size_t i = 0; i < footers.size(); ++i) {
        // 210 - 10 - 5 = 195 mm on all three pages, also on the last, where the rows end much
        // higher.
        QCOMPARE(footers[i]->rect.y(), mm(195));
        // Page 1 already shows the final 3, a number that is known only once all rows have been
        // placed.
        QCOMPARE(footers[i]->text, QStringLiteral("Sayfa %1 / 3").arg(i + 1));
    }
    // Lines 1–25 on page 1, 26–53 on page 2, each net 2 × (100 + i).
    auto sumTo = [](int n) { return 2.0 * (100 * n + n * (n + 1) / 2); };
    const auto sums = itemsNamed(doc, QStringLiteral("PageSum"));
    QCOMPARE(sums[0]->text, valueText(sumTo(25), QStringLiteral("#,##0.00"), turkish().locale));
    QCOMPARE(sums[1]->text, valueText(sumTo(53), QStringLiteral("#,##0.00"), turkish().locale));
    QCOMPARE(sums[2]->text, valueText(sumTo(60), QStringLiteral("#,##0.00"), turkish().locale));
    // No row reaches into the page footer.
    for (const PlacedText *p : itemsNamed(doc, QStringLiteral("Memo8")))
        QVERIFY(p->rect.y() + p->rect.height() <= mm(195));
}

void TestReportLayout::unboundBandDataSetFails()
{
    DataBindings none;
    try {
        // The default template reads from dbTeklif, which is not bound here. The error must name
        // both the data set and the band that wants it.
        layoutReport(defaultTemplate(), none);
        QFAIL("no error");
    } catch (const Error &e) {
        QVERIFY2(e.message().contains(QLatin1String("dbTeklif")), qPrintable(e.message()));
        QVERIFY(e.message().contains(QLatin1String("MasterData1")));
    }
}

void TestReportLayout::pageSettingsOverride()
{
    auto data = makeQuoteLines(30);
    DataBindings bindings;
    bindings.bind(QStringLiteral("dbTeklif"), data.get());
    LayoutOptions options = turkish();
    PageSettings a4;
    a4.paper = Paper::A4;
    // Page settings in the options take precedence over the template's A5. There, 30 lines need
    // two pages.
    options.page = a4;
    const Document doc = layoutReport(defaultTemplate(), bindings, options);
    QCOMPARE(doc.page.paperSize(), QSize(mm(210), mm(297)));
    QCOMPARE(doc.pageCount(), 1); // 30 lines fit on A4
}

void TestReportLayout::shrinkToFit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wordWrap");
    QTest::addColumn<bool>("smaller");
    QTest::addColumn<bool>("elided");
    // A 30 × 6 mm cell at 13 px holds one line of some 15 characters.
    QTest::newRow("fits as it is") << "KISA AD" << true << false << false;
    // With 22 characters the amount is wider than the cell, and with word wrap off a smaller font
    // is the way to show it whole.
    QTest::newRow("a number printed smaller, never broken")
        << "1.234.567.890.123,00 ₺" << false << true << false;
    // Word wrap is on, but 16 letters without a space offer no place to break.
    QTest::newRow("one long word smaller, not broken in two")
        << "DEMİRÇELİKPROFİL" << true << true << false;
    // Some 200 characters: the font goes down to its limit and the rest is cut.
    QTest::newRow("too long even at the smallest size")
        << QString("UZUN MÜŞTERİ ADI ").repeated(12).trimmed() << true << true << true;
}

void TestReportLayout::shrinkToFit()
{
    QFETCH(QString, text);
    QFETCH(bool, wordWrap);
    QFETCH(bool, smaller);
    QFETCH(bool, elided);
    Template t = newTemplate();
    Band &title = t.bands.front();
    // As high as the cell itself, so a band stretched by its text would show up in the height
    // check below.
    title.height = mm(6);
    TextObject o;
    o.name = QStringLiteral("Kutu");
    o.rect = QRect(0, 0, mm(30), mm(6));
    o.text = text;
    o.wordWrap = wordWrap;
    o.shrinkToFit = true;
    title.objects.push_back(o);
    const Document doc = layoutReport(t, DataBindings(), turkish());
    const auto items = itemsNamed(doc, QStringLiteral("Kutu"));
    QCOMPARE(int(items.size()), 1);
    const PlacedText &p = *items.front();
    QCOMPARE(p.elided, elided);
    QVERIFY(!p.clipped);
    QCOMPARE(p.style.pixelSize < o.fontSize, smaller);
    // Shrinking has a lower limit; past it the text is shortened instead.
    QVERIFY(p.style.pixelSize >= smallestFitSize(o));
    // The band does not grow for it.
    QCOMPARE(p.rect.height(), mm(6));
    QString shown;
    for (const TextLine &l : p.lines)
        shown += l.text;
    if (elided) {
        QVERIFY(shown.endsWith(QStringLiteral("…")));
    } else {
        // Every character printed, none broken off onto a line of its own.
        QCOMPARE(shown.remove(u' '), QString(text).remove(u' '));
        if (!text.contains(u' '))
            QCOMPARE(int(p.lines.size()), 1);
    }
}

void TestReportLayout::datesTwoDigits_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("expected");
    const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    QTest::newRow("Turkish, one-digit day") << tr << QDate(2027, 1, 3) << "03.01.2027";
    QTest::newRow("Turkish, two digits") << tr << QDate(2027, 1, 10) << "10.01.2027";
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << QDate(2027, 1, 3)
                            << "03.01.2027";
    // The locale decides order and separator, but day and month get two digits and the year four:
    // 3 January is 01/03/2027.
    QTest::newRow("US order kept, year in full")
        << QLocale(QLocale::English, QLocale::UnitedStates) << QDate(2027, 1, 3) << "01/03/2027";
}

void TestReportLayout::datesTwoDigits()
{
    QFETCH(QLocale, locale);
    QFETCH(QDate, date);
    QFETCH(QString, expected);
    QCOMPARE(dateText(date, locale), expected);
    // A date value and [Date] print the same way.
    QCOMPARE(valueText(QVariant(date), QString(), locale), expected);
    Template t = newTemplate();
    TextObject o;
    o.name = QStringLiteral("Tarih");
    o.rect = QRect(0, 0, mm(60), mm(6));
    o.text = QStringLiteral("[Date]");
    t.bands.front().objects.push_back(o);
    LayoutOptions options;
    options.locale = locale;
    // Fixes the moment that [Date] prints, so the result does not depend on the day of the test.
    options.now = QDateTime(date, QTime(9, 5));
    // The document is a temporary that lasts to the end of this expression, so the text must be
    // read here and the pointer not kept.
    QCOMPARE(
        itemsNamed(layoutReport(t, DataBindings(), options), QStringLiteral("Tarih")).front()->text,
        expected);
}

void TestReportLayout::sectionsNumberedThrough()
{
    // Two reports, each from a new page, the pages numbered through.
    auto first = makeQuoteLines(60);
    auto second = makeQuoteLines(30);
    Template t = defaultTemplate();
    TextObject page;
    page.name = QStringLiteral("SayfaNo");
    page.rect = QRect(0, 0, mm(60), mm(5));
    page.text = QStringLiteral("[Page#]/[TotalPages#]");
    for (Band &b : t.bands) {
        if (b.type == BandType::PageFooter)
            b.objects.push_back(page);
    }
    // Both sections start alike; they differ only in the table bound under the same name.
    std::vector<Section> sections(2, Section{t, DataBindings()});
    sections[0].bindings.bind(QStringLiteral("dbTeklif"), first.get());
    sections[1].bindings.bind(QStringLiteral("dbTeklif"), second.get());
    // Each report laid out alone gives the page counts to expect together: 3 pages for 60 lines
    // and 2 for 30, 5 in all.
    const int own = layoutReport(t, sections[0].bindings, turkish()).pageCount();
    const int total = own + layoutReport(t, sections[1].bindings, turkish()).pageCount();
    // With a first report of one page, a wrong page offset would be harder to notice.
    QVERIFY(own > 1);
    const Document doc = layoutSections(sections, turkish());
    QCOMPARE(doc.pageCount(), total);
    QStringList numbers, expected;
    for (const PlacedText *p : itemsNamed(doc, QStringLiteral("SayfaNo")))
        numbers << p->text;
    for (int n = 1; n <= total; ++n)
        expected << QStringLiteral("%1/%2").arg(n).arg(total);
    // The first page of the second section must read "4/5", not "1/2".
    QCOMPARE(numbers, expected);
    // Each section starts with its own title.
    QCOMPARE(pagesOf(doc, QStringLiteral("Memo1")), (QList<int>{1, own + 1}));
}

// Text is measured with fonts, and Qt needs a GUI application object for that, unlike in a test
// run with QTEST_GUILESS_MAIN.
QTEST_MAIN(TestReportLayout)
#include "tst_reportlayout.moc"
