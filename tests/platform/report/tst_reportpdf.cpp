/*
 * Exports quotations to PDF through the whole Report path and reads the files back to check page
 * size, text, positions and repeated bands. exportQuote builds the data, loads the template,
 * applies a test's changes, prepares the report and writes the file into a temporary directory.
 * The words function then turns pdftotext output into a list of words with page and box, in which
 * find looks up exact texts. initTestCase records whether the poppler tools are installed, and
 * tests that depend on them skip if not. Boxes are in points with y growing downwards, while the
 * template measures in millimetres.
 */
#include "QuoteLines.h"
#include "report/Report.h"

#include <QFontMetricsF>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace report;

namespace {

struct Word
{
    QString text;
    QRectF box; // pt
    int page = 0;
};

// The result is empty if the program is not on the PATH, which is what initTestCase tests for.
QString tool(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    // A program that does not start, takes more than 30 seconds or exits with an error gives a
    // null string. The callers then find no words or no match, and their checks fail.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// pdftotext -bbox: one <word xMin=… yMin=… xMax=… yMax=…>text</word> per word.
QList<Word> words(const QString &pdf)
{
    QList<Word> out;
    const QString html =
        run(tool(QStringLiteral("pdftotext")), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // One pattern matches either a page tag or a word, so a single pass in document order can tell
    // which page a word belongs to. The captures are empty for a page tag.
    static const QRegularExpression page(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" "
                       "xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    int pageNo = 0;
    for (auto it = page.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            // The count starts at 0 and goes up before the page's words are read, so the first
            // page is 1.
            ++pageNo;
            continue;
        }
        Word w;
        w.box = QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                       QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
        w.text = m.captured(5).replace(QLatin1String("&amp;"), QLatin1String("&"));
        w.page = pageNo;
        out << w;
    }
    return out;
}

// Gives the first exact match on the page, or null. The pointer goes into ws, so the list has to
// be kept in a variable while the result is used.
const Word *find(const QList<Word> &ws, const QString &text, int page = 1)
{
    for (const Word &w : ws) {
        if (w.text == text && w.page == page)
            return &w;
    }
    return nullptr;
}

// The MediaBox Qt writes for the first page, in pt.
QSizeF mediaBox(const QString &pdf)
{
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly))
        return QSizeF();
    static const QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 ([\\d.]+) ([\\d.]+)\\]"));
    // Latin-1 maps each byte to one character, so binary streams in the file cannot upset the
    // decoding. Without a match the returned size is invalid, -1 by -1, and fails the caller's
    // comparison.
    const auto m = box.match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// Font metrics in points, measured at 1200 dpi where hinting does not round.
struct PointMetrics
{
    double ascent;
    double descent;
    double width;
};

PointMetrics pointMetrics(int pixels, bool bold, const QString &text = QString())
{
    // The metrics take their resolution from this device: 1200 dpi / 0.0254 m = 47244 dots per
    // metre. It is created once and shared by later calls.
    static QImage device = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        i.setDotsPerMeterX(47244);
        i.setDotsPerMeterY(47244);
        return i;
    }();
    QFont f(QStringLiteral("Arial"));
    // 96 px and 72 pt both make an inch, so 13 px become 9.75 pt.
    f.setPointSizeF(pixels * 0.75);
    f.setBold(bold);
    const QFontMetricsF m(f, &device);
    // Converts device dots to points: one dot is 0.06 pt.
    const double k = 72.0 / 1200.0;
    // Without a text the width is 0, and just ascent and descent are of use.
    return {m.ascent() * k, m.descent() * k, m.horizontalAdvance(text) * k};
}

} // namespace

class TestReportPdf : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pageSize();
    void headingAndTextSize();
    void sameWordsAt1200And300Dpi();
    void columnsAlign();
    void pagesRepeatTheHeader();
    void headingsPageNumbersAndWordsOnEveryPage();

private:
    QString exportQuote(int lines, int resolution, const QString &name,
                        const std::function<void(Template &)> &edit = {});
    // Removes the exported files when the test object is destroyed.
    QTemporaryDir m_dir;
    bool m_poppler = false;
};

void TestReportPdf::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_poppler =
        !tool(QStringLiteral("pdftotext")).isEmpty() && !tool(QStringLiteral("pdfinfo")).isEmpty();
}

QString TestReportPdf::exportQuote(int lines, int resolution, const QString &name,
                                   const std::function<void(Template &)> &edit)
{
    // The table is local, so prepare and export both have to finish before this function returns.
    auto data = makeQuoteLines();
    for (int i = 0; i < lines; ++i)
        addQuoteLine(data.get(),
                     i == 1 ? QStringLiteral("Kutu profil 100x100x3 boyalı uzun")
                            : QStringLiteral("40x40x%1").arg(i + 2),
                     1234.5 * (i + 1), i + 1.5, 1234.5 * (i + 1) * (i + 1.5));
    Report report;
    // Binding comes before clear() and loadFromFile(), so the exports also depend on the binding
    // surviving both.
    report.bindDataSet(QStringLiteral("dbTeklif"), data.get());
    report.clear();
    report.loadFromFile(QStringLiteral(VELMORA_BUILD_APPFOLDER "/RAPORLAR/rpZelvaranTeklif.fr3"));
    if (TextObject *o = report.findObject(QStringLiteral("UnvanSirketZaman")))
        o->setText(QStringLiteral("ÇELİK YAPI - 01.02.2025 - 14:30:00"));
    // Changes go into the loaded model before prepare lays it out. Made earlier, they would be
    // applied to a report that is then replaced by the file.
    if (edit)
        edit(report.model());
    LayoutOptions options;
    options.locale = QLocale(QLocale::Turkish, QLocale::Turkey);
    report.prepare(options);
    const QString path = m_dir.filePath(name);
    report.exportPdf(path, resolution);
    return path;
}

void TestReportPdf::pageSize()
{
    const QString pdf = exportQuote(3, 1200, QStringLiteral("size.pdf"));
    const QSizeF box = mediaBox(pdf);
    // 148 × 210 mm are 419.53 × 595.28 pt. The tolerance of 0.5 also accepts a box rounded to
    // whole points, 420 × 595. This check needs no poppler and therefore runs before the skip.
    QVERIFY2(qAbs(box.width() - 419.53) < 0.5 && qAbs(box.height() - 595.28) < 0.5,
             qPrintable(QStringLiteral("%1 x %2").arg(box.width()).arg(box.height())));
    if (!m_poppler)
        QSKIP("poppler-utils not installed");
    const QString info = run(tool(QStringLiteral("pdfinfo")), {pdf});
    QVERIFY2(info.contains(QLatin1String("420 x 595 pts (A5)")), qPrintable(info));
    QVERIFY(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
}

void TestReportPdf::headingAndTextSize()
{
    if (!m_poppler)
        QSKIP("poppler-utils not installed");
    const QList<Word> ws = words(exportQuote(3, 1200, QStringLiteral("text.pdf")));
    for (const char *w :
         {"PROFİL", "Teklif", "Fişi", "ÇELİK", "Ebat", "Toplam", "Tutar", "1.234,50"})
        QVERIFY2(find(ws, QString::fromUtf8(w)), w);

    // 13 px bold: the word is as wide as 9.75-pt text and its box as tall as
    // the face's ascent plus descent at 9.75 pt.
    const Word *profil = find(ws, QStringLiteral("PROFİL"));
    const PointMetrics m13 = pointMetrics(13, true, QStringLiteral("PROFİL"));
    QVERIFY2(qAbs(profil->box.width() - m13.width) < 0.3,
             qPrintable(QStringLiteral("%1 vs %2").arg(profil->box.width()).arg(m13.width)));
    const double emHeight = m13.ascent + m13.descent;
    QVERIFY2(qAbs(profil->box.height() - emHeight) < 0.3,
             qPrintable(QStringLiteral("%1 vs %2").arg(profil->box.height()).arg(emHeight)));
    // That is 9.75 pt: the face's line is 1.117 em.
    QVERIFY2(qAbs(emHeight / 1.117 - 9.75) < 0.1, qPrintable(QString::number(emHeight)));
    // 15 px heading.
    const Word *teklif = find(ws, QStringLiteral("Teklif"));
    // Both words use the same face, so their box heights relate like the font sizes: 15 / 13 is
    // about 1.154.
    QVERIFY2(qAbs(teklif->box.height() / profil->box.height() - 15.0 / 13.0) < 0.02,
             qPrintable(QString::number(teklif->box.height())));
    // Centred on the page's 210 pt middle line.
    const Word *fisi = find(ws, QStringLiteral("Fişi"));
    // The heading's two words are measured as one span, from the left of the first to the right of
    // the second.
    QVERIFY(qAbs((teklif->box.left() + fisi->box.right()) / 2 - 419.53 / 2) < 1.0);
}

void TestReportPdf::sameWordsAt1200And300Dpi()
{
    if (!m_poppler)
        QSKIP("poppler-utils not installed");
    const QList<Word> fine = words(exportQuote(8, 1200, QStringLiteral("1200.pdf")));
    const QList<Word> coarse = words(exportQuote(8, 300, QStringLiteral("300.pdf")));
    // Two failed extractions would both give empty lists and compare equal, so a minimum count
    // comes first.
    QVERIFY(fine.size() > 40);
    QCOMPARE(coarse.size(), fine.size());
    for (qsizetype i = 0; i < fine.size(); ++i) {
        const Word &a = fine.at(i);
        const Word &b = coarse.at(i);
        QCOMPARE(b.text, a.text);
        // The largest shift of the four box edges. One dot at 300 dpi is 0.24 pt, so the limit of
        // 0.3 leaves little more than one dot of rounding.
        const double d =
            std::max({qAbs(a.box.left() - b.box.left()), qAbs(a.box.top() - b.box.top()),
                      qAbs(a.box.right() - b.box.right()), qAbs(a.box.bottom() - b.box.bottom())});
        QVERIFY2(d <= 0.3, qPrintable(QStringLiteral("%1 moved %2 pt").arg(a.text).arg(d)));
    }
}

void TestReportPdf::columnsAlign()
{
    if (!m_poppler)
        QSKIP("poppler-utils not installed");
    const QList<Word> ws = words(exportQuote(3, 1200, QStringLiteral("columns.pdf")));
    const double pt = 72 / 25.4;
    // Money is right-aligned 1 mm inside the cells ending at 108 and 138 mm.
    const Word *price = find(ws, QStringLiteral("1.234,50"));
    QVERIFY(price);
    // Starting from 0 makes a page without the currency sign fail below, as 137 mm is about 388
    // pt.
    double rightmostLira = 0;
    for (const Word &w : ws) {
        if (w.text == QStringLiteral("₺") && w.box.right() > rightmostLira)
            rightmostLira = w.box.right();
    }
    QVERIFY2(qAbs(rightmostLira - 137 * pt) < 0.5, qPrintable(QString::number(rightmostLira)));
    // Sizes are left-aligned 1 mm inside the frame at 10 mm.
    const Word *size = find(ws, QStringLiteral("40x40x2"));
    QVERIFY(size);
    QVERIFY2(qAbs(size->box.left() - 11 * pt) < 0.5, qPrintable(QString::number(size->box.left())));
    // The wrapped size shows both of its lines.
    QVERIFY(find(ws, QStringLiteral("uzun")));
}

void TestReportPdf::pagesRepeatTheHeader()
{
    if (!m_poppler)
        QSKIP("poppler-utils not installed");
    const QString pdf = exportQuote(60, 1200, QStringLiteral("long.pdf"));
    QVERIFY(run(tool(QStringLiteral("pdfinfo")), {pdf})
                .contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))));
    const QList<Word> ws = words(pdf);
    for (int page = 1; page <= 3; ++page) {
        QVERIFY(find(ws, QStringLiteral("Teklif"), page));
        QVERIFY(find(ws, QStringLiteral("ÇELİK"), page));
    }
    QVERIFY(find(ws, QStringLiteral("PROFİL"), 1));
    // The title belongs to the first page, and the column headings are not repeated unless the
    // band's everyPage is set.
    QVERIFY(!find(ws, QStringLiteral("PROFİL"), 2));
    QVERIFY(!find(ws, QStringLiteral("Ebat"), 2));
    QVERIFY(find(ws, QStringLiteral("Toplam"), 3));
    QVERIFY(!find(ws, QStringLiteral("Toplam"), 1));
}

// Column headings repeated, "Sayfa n / m" in the page footer and the total
// in words, as poppler reads them.
void TestReportPdf::headingsPageNumbersAndWordsOnEveryPage()
{
    if (!m_poppler)
        QSKIP("poppler-utils not installed");
    // The lambda runs inside exportQuote after the template is loaded. It adds to bands looked up
    // by name, so the template has to contain them.
    const QString pdf = exportQuote(60, 1200, QStringLiteral("formal.pdf"), [](Template &t) {
        t.findBand(u"ColumnHeader1")->everyPage = true;
        TextObject pageNo;
        pageNo.name = QStringLiteral("SayfaNo");
        pageNo.rect = QRect(0, 0, mm(128), mm(5));
        pageNo.hAlign = HAlign::Right;
        pageNo.text = QStringLiteral("Sayfa [Page#] / [TotalPages#]");
        t.findBand(u"PageFooter1")->objects.push_back(pageNo);
        Band &footer = *t.findBand(u"Footer1");
        // The band has to grow to 16 mm because the new text starts at 6 mm and is 10 mm high.
        footer.height = mm(16);
        TextObject words;
        words.name = QStringLiteral("Yaziyla");
        words.rect = QRect(0, mm(6), mm(128), mm(10));
        words.text = QStringLiteral("[INWORDS(SUM(<dbTeklif.\"NetTutar\">,MasterData1))]");
        footer.objects.push_back(words);
    });
    const QString info = run(tool(QStringLiteral("pdfinfo")), {pdf});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))), qPrintable(info));
    const QList<Word> ws = words(pdf);
    for (int page = 1; page <= 3; ++page) {
        const Word *heading = find(ws, QStringLiteral("Ebat"), page);
        QVERIFY2(heading, qPrintable(QString::number(page)));
        QVERIFY(find(ws, QStringLiteral("Fiyatı"), page));
        // The heading sits above the page's first row.
        const Word *row = nullptr;
        for (const Word &w : ws) {
            if (w.page == page && w.text.startsWith(QLatin1String("40x40x"))) {
                row = &w;
                // Stops at the first size on this page, which is taken as the top row.
                break;
            }
        }
        QVERIFY(row);
        QVERIFY(heading->box.bottom() < row->box.top());
        // pdftotext splits at spaces, so "Sayfa 1 / 3" arrives as four words. They are joined
        // again to search for the whole phrase.
        QStringList onPage;
        for (const Word &w : ws) {
            if (w.page == page)
                onPage << w.text;
        }
        const QString joined = onPage.join(u' ');
        QVERIFY2(joined.contains(QStringLiteral("Sayfa %1 / 3").arg(page)), qPrintable(joined));
    }
    // The amount in words may wrap within its field. Joining with spaces makes the search
    // independent of where the lines break.
    QStringList last;
    for (const Word &w : ws) {
        if (w.page == 3)
            last << w.text;
    }
    // 1234,5 × Σ (i + 1)(i + 1,5) over 60 lines = 92.248.012,50
    QVERIFY2(last.join(u' ').contains(QStringLiteral(
                 "Yalnız Doksan İki Milyon İki Yüz Kırk Sekiz Bin On İki Türk Lirası "
                 "Elli Kuruş")),
             qPrintable(last.join(u' ')));
}

QTEST_MAIN(TestReportPdf)
#include "tst_reportpdf.moc"
