/*
 * Paints the pages of a laid-out document as a scrolling column, or a message instead. Setting
 * either one clears the other, recomputes the scroll range and asks for a repaint. The scale comes
 * from the viewport's width each time it is needed, so scroll range and painting follow a resize
 * without stored state.
 */
#include "report/PagesView.h"

#include "report/Render.h"

#include <QPainter>
#include <QScrollBar>

namespace report {

namespace {
// Widget pixels around the pages and between them; not scaled with the paper.
constexpr int gap = 12;
}

PagesView::PagesView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("livePreview"));
    QPalette p = viewport()->palette();
    p.setColor(QPalette::Window, QColor(0xa0, 0xa4, 0xa8));
    viewport()->setPalette(p);
    viewport()->setAutoFillBackground(true);
    // Pages are scaled to fit the width, so there is nothing to scroll sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(20);
}

void PagesView::setDocument(const Document &doc)
{
    m_doc = doc;
    m_message.clear();
    updateScrollBars();
    viewport()->update();
}

// The empty document brings the page count to 0 and with it the scroll range.
void PagesView::setMessage(const QString &message)
{
    m_doc = Document();
    m_message = message;
    updateScrollBars();
    viewport()->update();
}

// A viewport 444 pixels wide leaves 420 for the paper; at 210000 µm that is 0.002 pixels per µm.
// Paper without a width gives 0 instead of a division by zero.
double PagesView::scale() const
{
    const int paper = m_doc.page.paperSize().width();
    return paper > 0 ? std::max(1, viewport()->width() - 2 * gap) / double(paper) : 0;
}

void PagesView::updateScrollBars()
{
    const QSize paper = m_doc.page.paperSize();
    const int pageHeight = int(paper.height() * scale());
    // One gap above each page and one after the last: three pages of 594 pixels need 3 * 606 + 12
    // = 1830.
    const int total = m_doc.pageCount() * (pageHeight + gap) + gap;
    verticalScrollBar()->setRange(0, std::max(0, total - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
}

void PagesView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void PagesView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    if (!m_message.isEmpty()) {
        painter.setPen(QColor(0x80, 0x10, 0x10));
        painter.fillRect(viewport()->rect(), QColor(0xfb, 0xee, 0xee));
        painter.drawText(viewport()->rect().adjusted(gap, gap, -gap, -gap),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_message);
        return;
    }
    const double s = scale();
    const QSize paper = m_doc.page.paperSize();
    const QSizeF page(paper.width() * s, paper.height() * s);
    double y = gap - verticalScrollBar()->value();
    // Widget pixels per 1/1200 inch, the unit the engine paints in.
    const double k = s * 25400.0 / 1200.0;
    for (const Page &p : m_doc.pages) {
        const QRectF r(gap, y, page.width(), page.height());
        // Pages outside the viewport are not painted, but y still moves on below so that later
        // ones keep their place.
        if (r.bottom() >= 0 && r.top() <= viewport()->height()) {
            painter.fillRect(r.translated(2, 2), QColor(0, 0, 0, 60));
            painter.fillRect(r, Qt::white);
            painter.setPen(QColor(0x70, 0x74, 0x78));
            painter.drawRect(r.adjusted(-0.5, -0.5, 0.5, 0.5));
            painter.save();
            // Set before the translation and scaling, because r is in widget coordinates and the
            // painter reads a clip in its current ones.
            painter.setClipRect(r);
            painter.translate(r.topLeft());
            painter.scale(k, k);
            painter.setRenderHint(QPainter::Antialiasing);
            for (const PlacedText &item : p.items)
                paintItem(painter, item);
            painter.restore();
        }
        y += page.height() + gap;
    }
}

} // namespace report
