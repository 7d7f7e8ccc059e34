// Report export of the delivered template against painting the same texts
// straight into a QPdfWriter with QPainter, in paired rounds; then the layout
// time of hostile templates over a 30-line quotation.
//
//   bench_report [lines=1000] [rounds=9] [--distinct] [--pdf file]
//
// The lines repeat sizes and quantities as quotations do (9 sizes, 5
// quantities, every 7th size text unique); --distinct makes every cell's
// text differ, so that no wrapped text can be reused. --pdf keeps our PDF.
#include "../tests/platform/report/HostileTemplates.h"
#include "../tests/platform/report/QuoteLines.h"
#include "report/Error.h"
#include "report/Render.h"
#include "report/TemplateFile.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace report;

namespace {

// Measures how long exporting a report to PDF takes compared with painting its already laid-out
// cells directly, then how long difficult templates take to lay out or be refused. One set of
// generated quotation lines is bound to the template and laid out once; that document serves the
// direct painting, while the export side repeats its layout in every run. Each round yields one
// ratio, and the median ratio together with the slowest template decides the printed verdict. The
// exit code is 0 whatever the verdict, so a script has to read the text.
double elapsedMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// Sorts its own copy, so the caller's values keep their round order. An even count averages the
// middle two: {4, 1, 3, 2} gives 2.5. The list must not be empty, because the even branch would
// then index before its start.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The reference: every cell's text drawn in its rectangle by QPainter
// itself in the cell's font, frames included, one page after another.
QByteArray paintDirectly(const Document &doc)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(1200);
    writer.setPageLayout(doc.pageLayout());
    QPainter painter(&writer);
    // The resolution is in dots per inch, so a cell 25400 units wide comes out 1200 dots wide,
    // which is one inch. Positions, sizes and the pen width all go through this factor.
    const double k = writer.resolution() / 25400.0;
    painter.setPen(QPen(Qt::black, 250 * k));
    for (int p = 0; p < doc.pageCount(); ++p) {
        // The writer starts with its first page open; asking for a new one at p = 0 would put a
        // blank page in front.
        if (p > 0)
            writer.newPage();
        for (const PlacedText &item : doc.pages[std::size_t(p)].items) {
            const QRectF r(item.rect.x() * k, item.rect.y() * k, item.rect.width() * k,
                           item.rect.height() * k);
            painter.setFont(item.style.font());
            painter.drawText(r, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, item.text);
            if (item.frame)
                painter.drawRect(r);
        }
    }
    // Ending the painter finishes the PDF, so it has to happen before the bytes are returned.
    painter.end();
    return out;
}

// Layout is part of this call and therefore of its timing, unlike paintDirectly, which receives a
// finished document. The trailing underscore is needed because export is a C++ keyword.
QByteArray export_(const Template &t, const DataBindings &bindings, const LayoutOptions &options)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    writePdf(layoutReport(t, bindings, options), &buffer);
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString pdfPath;
    if (const int i = int(args.indexOf(QStringLiteral("--pdf"))); i >= 0 && i + 1 < args.size()) {
        pdfPath = args.at(i + 1);
        // The option and its path are both taken out, so that the line and round counts are found
        // at positions 0 and 1 wherever the options stood.
        args.remove(i, 2);
    }
    const bool distinct = args.removeAll(QStringLiteral("--distinct")) > 0;
    const int lines = args.size() > 0 ? std::max(1, args.at(0).toInt()) : 1000;
    // Fewer than seven rounds are raised to seven, and text that is not a number reads as 0 and
    // ends there too.
    const int rounds = args.size() > 1 ? std::max(7, args.at(1).toInt()) : 9;
    const double target = 1.25;

    auto data = makeQuoteLines();
    for (int i = 1; i <= lines; ++i) {
        const double quantity = distinct ? 1 + i / 1000.0 : i % 5 + 1;
        addQuoteLine(
            data.get(),
            i % 7 == 0 ? QStringLiteral("Kutu profil %1x%1x3 boyalı, 6 m boy, uzun açıklama").arg(i)
                       : QStringLiteral("40x40x%1 Profil").arg(distinct ? i : i % 9 + 1),
            100.0 + i, quantity, (100.0 + i) * quantity);
    }
    DataBindings bindings;
    // The bindings get a plain pointer, and every later layout reads through it, so data has to
    // outlive all the rounds.
    bindings.bind(QStringLiteral("dbTeklif"), data.get());
    const Template t = defaultTemplate();
    LayoutOptions options;
    options.locale = QLocale(QLocale::Turkish, QLocale::Turkey);
    // A fixed time and locale keep the report's text from depending on when or where the benchmark
    // runs.
    options.now = QDateTime(QDate(2026, 1, 2), QTime(10, 20, 30));

    // Warm the font caches of both sides.
    const Document doc = layoutReport(t, bindings, options);
    // Besides warming up, these two results supply the sizes printed below, and this one is what
    // --pdf writes.
    const QByteArray ours = export_(t, bindings, options);
    const QByteArray direct = paintDirectly(doc);
    if (!pdfPath.isEmpty()) {
        QFile file(pdfPath);
        if (file.open(QIODevice::WriteOnly))
            file.write(ours);
    }

    std::printf("%s\n", distinct ? "every text distinct" : "sizes and quantities repeat");
    std::printf("quotation of %d lines: %d pages, %zu cells; PDF %lld bytes, direct %lld bytes\n",
                lines, doc.pageCount(), doc.items().size(), static_cast<long long>(ours.size()),
                static_cast<long long>(direct.size()));
    std::printf("round   layout+PDF ms   direct ms   ratio   (order)\n");
    std::vector<double> ratios, oursMs, directMs, layoutMs, paintMs;
    for (int r = 0; r < rounds; ++r) {
        double a = 0, b = 0;
        // Swapping the order each round keeps either side from always profiting, or suffering,
        // from running second.
        const bool oursFirst = r % 2 == 0;
        if (oursFirst) {
            a = elapsedMs([&] { export_(t, bindings, options); });
            b = elapsedMs([&] { paintDirectly(doc); });
        } else {
            b = elapsedMs([&] { paintDirectly(doc); });
            a = elapsedMs([&] { export_(t, bindings, options); });
        }
        // Layout and PDF writing are timed again separately to show where the time goes. These
        // runs do not enter the ratio, and their medians need not add up to the combined one.
        layoutMs.push_back(elapsedMs([&] { layoutReport(t, bindings, options); }));
        paintMs.push_back(elapsedMs([&] {
            QByteArray out;
            QBuffer buffer(&out);
            buffer.open(QIODevice::WriteOnly);
            writePdf(doc, &buffer);
        }));
        oursMs.push_back(a);
        directMs.push_back(b);
        // Dividing within the round lets a slow spell of the machine weigh on both sides. The
        // verdict uses the median of these ratios, not the ratio of the two medians.
        ratios.push_back(a / b);
        std::printf("%5d   %13.1f   %9.1f   %5.3f   (%s)\n", r + 1, a, b, a / b,
                    oursFirst ? "ours first" : "direct first");
    }
    const double med = median(ratios);
    const auto [lo, hi] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("layout alone                  median %8.1f ms\n", median(layoutMs));
    std::printf("PDF of the laid-out pages     median %8.1f ms\n", median(paintMs));
    std::printf("layout + PDF export           median %8.1f ms\n", median(oursMs));
    std::printf("QPainter into QPdfWriter      median %8.1f ms\n", median(directMs));
    std::printf("ratio layout+PDF / direct     median %.3f, spread %.3f-%.3f over %d rounds "
                "(target <= %.2f)\n",
                med, *lo, *hi, rounds, target);

    // Hostile templates over a 30-line quotation: each refused or laid out,
    // never slow.
    std::printf("\nhostile templates, 30-line quotation (median of 5):\n");
    double slowest = 0;
    QString slowestName;
    for (const hostile::Case &c : hostile::cases()) {
        std::vector<double> times;
        QString outcome;
        for (int i = 0; i < 5; ++i) {
            times.push_back(elapsedMs([&] {
                // The catch sits inside the timed work, so a refusal is measured up to the point
                // where it is reported. Any exception other than Error ends the benchmark.
                try {
                    const Document d = layoutSampleQuotation(c.xml, 30);
                    outcome = QStringLiteral("%1 pages").arg(d.pageCount());
                } catch (const Error &) {
                    outcome = QStringLiteral("refused");
                }
            }));
        }
        const double ms = median(times);
        // Of equally slow templates the first one keeps its name here.
        if (ms > slowest) {
            slowest = ms;
            slowestName = QString::fromUtf8(c.name);
        }
        std::printf("  %-55s %8.1f ms  %s\n", c.name, ms, qPrintable(outcome));
    }
    std::printf("slowest hostile template: %.1f ms (%s; target < 250 ms): %s\n", slowest,
                qPrintable(slowestName), slowest < 250 ? "met" : "missed");

    // When both targets are missed, only the PDF ratio is named: a median of 1.30 with a 300 ms
    // template prints the second message. The last branch is reached only when the ratio is met
    // and a template took 250 ms or more.
    if (med <= target && slowest < 250)
        std::printf("verdict: met\n");
    else if (med > target)
        std::printf("verdict: missed (PDF export %.2fx direct painting, median; target %.2fx)\n",
                    med, target);
    else
        std::printf("verdict: missed (hostile template %.0f ms)\n", slowest);
    return 0;
}
