// A 1,000-line quotation through the report engine: layout alone, and
// layout plus PDF export, against painting the same texts straight into a
// QPdfWriter with QPainter.
#include "../tests/platform/report/QuoteLines.h"
#include "report/Render.h"
#include "report/TemplateFile.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace report;

namespace {

double medianMs(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The reference: every cell's text drawn in its rectangle by QPainter
// itself, frames included, one page after another.
void paintDirectly(const Document &doc, QIODevice *out)
{
    QPdfWriter writer(out);
    writer.setPageLayout(doc.pageLayout());
    QPainter painter(&writer);
    const double k = writer.resolution() / 25400.0;
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9.75);
    painter.setFont(font);
    painter.setPen(QPen(Qt::black, 250 * k));
    for (int p = 0; p < doc.pageCount(); ++p) {
        if (p > 0)
            writer.newPage();
        for (const PlacedText &item : doc.pages[std::size_t(p)].items) {
            const QRectF r(item.rect.x() * k, item.rect.y() * k, item.rect.width() * k,
                           item.rect.height() * k);
            painter.drawText(r, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, item.text);
            if (item.frame)
                painter.drawRect(r);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int lines = 1000;
    const int runs = 7;
    auto data = makeQuoteLines();
    for (int i = 1; i <= lines; ++i) {
        addQuoteLine(
            data.get(),
            i % 7 == 0 ? QStringLiteral("Kutu profil %1x%1x3 boyalı, 6 m boy, uzun açıklama").arg(i)
                       : QStringLiteral("40x40x%1 Profil").arg(i % 9 + 1),
            100.0 + i, i % 5 + 1, (100.0 + i) * (i % 5 + 1));
    }
    DataBindings bindings;
    bindings.bind(QStringLiteral("dbTeklif"), data.get());
    const Template t = defaultTemplate();
    LayoutOptions options;
    options.locale = QLocale(QLocale::Turkish, QLocale::Turkey);

    Document doc = layoutReport(t, bindings, options); // warm the font caches
    const double layoutMs = medianMs(runs, [&] { doc = layoutReport(t, bindings, options); });
    qint64 pdfBytes = 0;
    const double layoutPdfMs = medianMs(runs, [&] {
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        writePdf(layoutReport(t, bindings, options), &buffer);
        pdfBytes = out.size();
    });
    qint64 directBytes = 0;
    const double directMs = medianMs(runs, [&] {
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        paintDirectly(doc, &buffer);
        directBytes = out.size();
    });

    std::printf("quotation of %d lines: %d pages, %zu cells\n", lines, doc.pageCount(),
                doc.items().size());
    std::printf("layout                      %8.1f ms\n", layoutMs);
    std::printf("layout + PDF export         %8.1f ms  (%lld bytes)\n", layoutPdfMs,
                static_cast<long long>(pdfBytes));
    std::printf("QPainter into QPdfWriter    %8.1f ms  (%lld bytes)\n", directMs,
                static_cast<long long>(directBytes));
    std::printf("ratio layout+PDF / direct   %8.2f\n", layoutPdfMs / directMs);
    std::printf("ratio layout / direct       %8.2f\n", layoutMs / directMs);
    return 0;
}
