/*
 * Paints laid-out pages on whatever device the painter has, and runs that painting for a printer,
 * a PDF stream or a PDF file. paintPage sets up one transform from 1/1200 inch to device pixels,
 * and paintItemWith then draws each item's image, text lines and frame in that order. Positions
 * arrive in whole micrometres and pass through dots() on their way to the painter. One FontCache
 * lives as long as a page's painting and decides whether text goes out as ready glyphs or as
 * strings. exportPdf goes through writePdf, which shares paintPage with printDocument.
 */
#include "report/Render.h"

#include "report/Error.h"
#include "report/Image.h"
#include "report/Texts.h"

#include <QDir>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

namespace report {

namespace {
// An inch is 25,400 µm and 1200 units, so 10 mm (10,000 µm) becomes about 472.4 units.
constexpr double dotsPerUm = 1200.0 / 25400.0;

QPointF dots(const QPoint &um)
{
    return QPointF(um.x() * dotsPerUm, um.y() * dotsPerUm);
}

// Built from width and height because QRect::right() and bottom() lie one unit short of the true
// edge.
QRectF dots(const QRect &um)
{
    return QRectF(um.x() * dotsPerUm, um.y() * dotsPerUm, um.width() * dotsPerUm,
                  um.height() * dotsPerUm);
}
} // namespace

// A pixel of style size is 1/96 inch, or 0.75 pt. Size 13 is 9.75 pt; at 96 dpi that is set as
// 121.875 pt, which Qt turns into 162.5 units, exactly 13/96 of 1200. Dividing by the device's dpi
// cancels Qt's own multiplication by it.
QFont deviceFont(const TextStyle &style, const QPainter &painter)
{
    QFont f = style.font();
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    // pt × 1200 / dpi: under the 1/1200-inch transform this is the true size.
    f.setPointSizeF(style.pixelSize * 0.75 * 1200.0 / dpi);
    return f;
}

namespace {

// Fonts of the styles met so far on one device; a report has a handful.
class FontCache
{
public:
    explicit FontCache(const QPainter &painter)
        : m_painter(painter)
        , m_glyphs(drawsGlyphRuns(painter))
    {}

    // PDF, images and the preview take the layout's glyphs as they are;
    // native printer drivers get text to shape with their own fonts.
    static bool drawsGlyphRuns(const QPainter &painter)
    {
        // A painter that is not active has no engine; the text path is taken then.
        const QPaintEngine *engine = painter.paintEngine();
        if (!engine)
            return false;
        switch (engine->type()) {
        case QPaintEngine::Pdf:
        case QPaintEngine::Raster:
        case QPaintEngine::Picture:
            return true;
        default:
            return false;
        }
    }
    bool glyphs() const { return m_glyphs; }

    // A linear search, adding the font on a miss. The reference holds only until a later call adds
    // a style, since the vector may move its elements; the caller passes it straight to setFont.
    const QFont &font(const TextStyle &style)
    {
        for (const auto &[s, f] : m_fonts) {
            if (s == style)
                return f;
        }
        m_fonts.emplace_back(style, deviceFont(style, m_painter));
        return m_fonts.back().second;
    }

private:
    // Held by reference, so the cache must not outlive the painter. The fonts depend on its
    // device's dpi and can't be shared with another device.
    const QPainter &m_painter;
    bool m_glyphs;
    std::vector<std::pair<TextStyle, QFont>> m_fonts;
};

// Expects the 1/1200-inch transform to be in place. Clips are undone after each part, but the pen
// and font stay set for the next item.
void paintItemWith(QPainter &painter, const PlacedText &item, FontCache &fonts)
{
    if (!item.image.isNull()) {
        painter.save();
        // Intersecting keeps any clip the caller has set, while cutting off whatever part of the
        // image reaches beyond the cell.
        painter.setClipRect(dots(item.rect), Qt::IntersectClip);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(imageTarget(dots(item.rect), item.image.size(), item.keepAspect),
                          item.image);
        painter.restore();
    }
    if (!item.lines.empty()) {
        if (item.clipped) {
            painter.save();
            painter.setClipRect(dots(item.rect), Qt::IntersectClip);
        }
        // Text takes the pen's colour only: the frame's pen serves both, and
        // a pen kept from item to item writes no state into a PDF.
        if (painter.pen().color() != Qt::black)
            painter.setPen(QPen(Qt::black));
        // The font is set at the first line that needs drawText, so an item drawn wholly from
        // glyphs never touches the painter's font.
        bool fontSet = false;
        for (const TextLine &line : item.lines) {
            if (fonts.glyphs() && !line.glyphs.isEmpty()) {
                // Shaped once, by the layout, at the resolution painting works in.
                const QPointF origin = dots(line.baseline) - line.glyphOrigin;
                for (const QGlyphRun &run : line.glyphs)
                    painter.drawGlyphRun(origin, run);
                continue;
            }
            if (!fontSet) {
                painter.setFont(fonts.font(item.style));
                fontSet = true;
            }
            painter.drawText(dots(line.baseline), line.text);
        }
        // The clip must go before the frame is drawn: the pen is centred on the cell's edge, and
        // its outer half would be cut away.
        if (item.clipped)
            painter.restore();
    }
    if (item.frame && item.frameWidth > 0) {
        const QPen pen(Qt::black, item.frameWidth * dotsPerUm, Qt::SolidLine, Qt::SquareCap,
                       Qt::MiterJoin);
        if (painter.pen() != pen)
            painter.setPen(pen);
        const QRectF r = dots(item.rect);
        // All four sides go out as one rectangle with mitred corners. Any other combination is
        // drawn side by side, where the square caps fill the corners.
        if (item.frame == FrameSides(FrameSide::All)) {
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r);
            return;
        }
        if (item.frame.testFlag(FrameSide::Left))
            painter.drawLine(r.topLeft(), r.bottomLeft());
        if (item.frame.testFlag(FrameSide::Top))
            painter.drawLine(r.topLeft(), r.topRight());
        if (item.frame.testFlag(FrameSide::Right))
            painter.drawLine(r.topRight(), r.bottomRight());
        if (item.frame.testFlag(FrameSide::Bottom))
            painter.drawLine(r.bottomLeft(), r.bottomRight());
    }
}

} // namespace

// Builds a font cache for this one item; paintPage shares one across the page instead.
void paintItem(QPainter &painter, const PlacedText &item)
{
    FontCache fonts(painter);
    paintItemWith(painter, item, fonts);
}

void paintPage(QPainter &painter, const Page &page)
{
    QPaintDevice *device = painter.device();
    const double dpiX = device ? device->logicalDpiX() : 96;
    const double dpiY = device ? device->logicalDpiY() : 96;
    painter.save();
    // In standard mode the origin is the corner of the printable area, so it is moved back to the
    // paper's corner. The offset is in device pixels and must be applied before the scale.
    if (auto *paged = dynamic_cast<QPagedPaintDevice *>(device)) {
        const QPageLayout layout = paged->pageLayout();
        if (layout.mode() == QPageLayout::StandardMode)
            painter.translate(-layout.paintRectPixels(int(dpiX)).topLeft());
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(dpiX / 1200.0, dpiY / 1200.0);
    FontCache fonts(painter);
    for (const PlacedText &item : page.items)
        paintItemWith(painter, item, fonts);
    painter.restore();
}

void printDocument(const Document &doc, QPrinter *printer)
{
    int from = 1;
    int to = doc.pageCount();
    // Page numbers count from 1, and a last page of 0 means up to the end. With 10 pages, a range
    // of 3 to 20 prints 3 to 10.
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        from = std::max(1, printer->fromPage());
        to = std::min(to, printer->toPage() > 0 ? printer->toPage() : to);
    }
    // A range past the end, such as 12 to 15 of 10 pages, returns before a print job is begun.
    if (from > to)
        return;
    // Copies the printer cannot make itself are painted again.
    const int copies = printer->supportsMultipleCopies() ? 1 : std::max(1, printer->copyCount());
    const bool collate = printer->collateCopies();
    QPainter painter;
    if (!painter.begin(printer))
        throw Error(texts().printError.arg(printer->printerName()));
    // begin() has already opened the first sheet, so newPage() comes before each later one only;
    // otherwise a blank page would lead.
    bool first = true;
    auto emitPage = [&](int index) {
        if (!first)
            printer->newPage();
        first = false;
        paintPage(painter, doc.pages[std::size_t(index - 1)]);
    };
    // Two copies of pages 1 to 3 come out as 1 2 3 1 2 3 when collated, else as 1 1 2 2 3 3.
    if (collate) {
        for (int c = 0; c < copies; ++c) {
            for (int p = from; p <= to; ++p)
                emitPage(p);
        }
    } else {
        for (int p = from; p <= to; ++p) {
            for (int c = 0; c < copies; ++c)
                emitPage(p);
        }
    }
    painter.end();
}

void writePdf(const Document &doc, QIODevice *device, int resolution, const QString &title)
{
    QPdfWriter writer(device);
    // Resolution and page layout have to be set before begin(), which opens the first page with
    // them.
    writer.setResolution(resolution);
    writer.setPageLayout(doc.pageLayout());
    writer.setTitle(title);
    writer.setCreator(QString());
    QPainter painter;
    if (!painter.begin(&writer))
        throw Error(texts().pdfError.arg(QString(), device->errorString()));
    for (int i = 0; i < doc.pageCount(); ++i) {
        if (i > 0)
            writer.newPage();
        paintPage(painter, doc.pages[std::size_t(i)]);
    }
    painter.end();
}

// If writePdf throws, the QSaveFile is destroyed without a commit and a file already at path stays
// as it was. Write errors met on the way surface at commit().
void exportPdf(const Document &doc, const QString &path, int resolution, const QString &title)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(texts().pdfError.arg(QDir::toNativeSeparators(path), file.errorString()));
    writePdf(doc, &file, resolution, title);
    if (!file.commit())
        throw Error(texts().pdfError.arg(QDir::toNativeSeparators(path), file.errorString()));
}

} // namespace report
