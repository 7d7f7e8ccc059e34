/*
 * Puts a frame around a grid: the view on top, a painted row of column summaries under it, and a
 * bottom line with the record navigator and a horizontal scroll bar. The footer stores no values.
 * It takes column positions from the grid's header and texts from summaryText() whenever it
 * paints, so signals from the grid need only ask for a repaint. The outer scroll bar mirrors the
 * view's own bar, and the two pass values to each other. Footer, navigator and bar start hidden;
 * callers show the first two, while the scroll range decides about the bar.
 */
#include "ui/GridControl.h"

#include "ui/DataSetModel.h"
#include "ui/GridNavigator.h"
#include "ui/GridView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace ui {

// --- GridFooter ---------------------------------------------------------------------

GridFooter::GridFooter(GridView *grid, QWidget *parent)
    : QWidget(parent)
    , m_grid(grid)
{
    setObjectName(QStringLiteral("footer"));
    setAccessibleName(grid ? grid->texts().footerName : QString());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Without a grid the footer stays an empty strip: nothing is connected, and paintEvent() stops
    // after the background and the top line.
    if (!grid)
        return;
    // Resizing, moving or scrolling the grid's columns changes nothing in this widget itself, so
    // Qt would not repaint it unasked.
    auto repaint = [this] { update(); };
    QHeaderView *header = grid->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    connect(grid, &GridView::columnsChanged, this, repaint);
    // Summaries are computed when painted; the description follows once per
    // round of changes.
    auto *describe = new QTimer(this);
    // start() on a running timer restarts it, so several signals within one pass of the event loop
    // end in a single timeout.
    describe->setSingleShot(true);
    describe->setInterval(0);
    connect(describe, &QTimer::timeout, this, [this] {
        QStringList parts;
        for (int c = 0; c < m_grid->columnCount(); ++c) {
            const GridColumn &col = m_grid->column(c);
            if (col.summary != GridColumn::Summary::None && col.visible)
                parts << col.caption.trimmed() + QStringLiteral(": ") + m_grid->summaryText(c);
        }
        setAccessibleDescription(parts.join(QStringLiteral("; ")));
        update();
    });
    connect(grid, &GridView::summariesChanged, describe, qOverload<>(&QTimer::start));
    connect(grid, &GridView::columnsChanged, describe, qOverload<>(&QTimer::start));
    // The first run waits for the event loop, so columns set up right after construction are
    // already described.
    describe->start();
}

QSize GridFooter::sizeHint() const
{
    // paintEvent() draws with the grid's font, so the height follows that font: 16 pixels of text
    // give a strip of 26.
    const QFont f = m_grid ? m_grid->font() : font();
    return QSize(100, QFontMetrics(f).height() + 10);
}

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Window));
    p.setPen(pal.color(QPalette::Mid));
    p.drawLine(0, 0, width(), 0);
    if (!m_grid)
        return;
    QWidget *vp = m_grid->viewport();
    // Header positions are relative to the viewport. Mapping both widgets to their common window
    // gives the shift between them: with the viewport at x 30 and the footer at x 10 the offset is
    // 20, and a section at 100 gets its cell at 121.
    const int offset = vp->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
    // Keeps cells of half-scrolled columns from spilling over the area beside the viewport.
    p.setClipRect(QRect(offset, 0, vp->width(), height()));
    p.setFont(m_grid->font());
    const QHeaderView *header = m_grid->horizontalHeader();
    // Leaves room for the top line: a strip 26 high gives cells that start at 2 and are 21 high.
    const QRect cellArea(0, 2, 0, height() - 5);
    for (int c = 0; c < m_grid->columnCount(); ++c) {
        const GridColumn &col = m_grid->column(c);
        if (col.summary == GridColumn::Summary::None || header->isSectionHidden(c))
            continue;
        // The loop runs over logical columns, but sectionViewportPosition() takes a logical index
        // too, so cells still line up after the user has moved columns.
        const QRect cell(offset + header->sectionViewportPosition(c) + 1, cellArea.top(),
                         header->sectionSize(c) - 2, cellArea.height());
        p.fillRect(cell, pal.color(QPalette::Base));
        p.setPen(pal.color(QPalette::Mid));
        // A one-pixel pen draws the right and bottom edges just outside the rectangle given, hence
        // the shrinking by one.
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        p.setPen(pal.color(QPalette::Text));
        const QRect textRect = cell.adjusted(4, 0, -4, 0);
        const Qt::Alignment align =
            (col.effectiveAlignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
        const QString text =
            p.fontMetrics().elidedText(m_grid->summaryText(c), Qt::ElideRight, textRect.width());
        p.drawText(textRect, int(align), text);
    }
}

// --- GridControl ---------------------------------------------------------------------

GridControl::GridControl(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Plain);
    m_view = new GridView(this);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_footer = new GridFooter(m_view, this);
    m_footer->hide();
    m_navigator = new GridNavigator(m_view, this);
    m_navigator->hide();
    m_hbar = new QScrollBar(Qt::Horizontal, this);
    m_hbar->setObjectName(QStringLiteral("horizontalScrollBar"));
    m_hbar->hide();

    // The view's own horizontal bar is hidden; this one sits under the
    // footer, beside the navigator, and drives it.
    QScrollBar *inner = m_view->horizontalScrollBar();
    connect(inner, &QScrollBar::rangeChanged, this, &GridControl::syncScrollBar);
    // The two valueChanged connections form a loop that ends by itself, because setValue() emits
    // nothing when the value stays the same.
    connect(inner, &QScrollBar::valueChanged, m_hbar, &QScrollBar::setValue);
    connect(m_hbar, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    bottom->addWidget(m_navigator);
    bottom->addWidget(m_hbar, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);
    layout->addLayout(bottom);
}

// The children are deleted by the base class, after this class's own part is gone, so
// syncScrollBar() must be cut off here first.
GridControl::~GridControl()
{
    // The view's bar still reports while the children go.
    disconnect(m_view->horizontalScrollBar(), nullptr, this, nullptr);
}

void GridControl::syncScrollBar()
{
    QScrollBar *inner = m_view->horizontalScrollBar();
    // The range goes before the value, since setValue() clamps to the current range: with 0 to 0
    // still set, a value of 50 would end as 0.
    m_hbar->setRange(inner->minimum(), inner->maximum());
    m_hbar->setPageStep(inner->pageStep());
    m_hbar->setSingleStep(inner->singleStep());
    m_hbar->setValue(inner->value());
    // When all columns fit, minimum and maximum are equal and there is nothing to scroll.
    m_hbar->setVisible(inner->maximum() > inner->minimum());
}

void GridControl::setFooterVisible(bool visible)
{
    m_footer->setVisible(visible);
}

bool GridControl::footerVisible() const
{
    // isHidden() tells what was set, even while the window itself is not on screen; isVisible()
    // would then be false.
    return !m_footer->isHidden();
}

void GridControl::setNavigatorVisible(bool visible)
{
    m_navigator->setVisible(visible);
}

bool GridControl::navigatorVisible() const
{
    return !m_navigator->isHidden();
}

} // namespace ui
