/*
 * Draws the document's template band by band and turns mouse and keyboard input into edits of it.
 * Sizes in the model are in µm and are converted to widget pixels with the zoom; painting and hit
 * testing share the same geometry helpers, so what is seen is what is hit. A mouse drag keeps the
 * template as it was at the press, previews altered copies while moving, and commits one undo step
 * on release. Keyboard edits go straight to the document as changes. Its signals then resize and
 * repaint the canvas and refresh the status text.
 */
#include "report/DesignCanvas.h"

#include "report/Image.h"

#include "report/Layout.h"
#include "report/Render.h"
#include "report/Texts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace report {

namespace {

// Widget pixels, which do not grow with the zoom; only sizes taken from the template do.
constexpr double marginX = 24;
constexpr double marginY = 12;
constexpr double captionHeight = 20;
constexpr double bandGap = 10;
constexpr double handleSize = 7;
// Model lengths are in µm, so 1000 is 1 mm and 100 is 0.1 mm.
constexpr int gridUm = 1000;
constexpr int minSizeUm = 1000;
constexpr int fineStepUm = 100;

// Rounds to the nearest grid line: 12400 gives 12000 and 12500 gives 13000. With free set the
// value passes through unchanged.
int snap(int um, bool free)
{
    if (free)
        return um;
    return int(std::lround(um / double(gridUm))) * gridUm;
}

QColor captionColor(BandType type)
{
    switch (type) {
    case BandType::ReportTitle:
        return QColor(0xdd, 0xe8, 0xf5);
    case BandType::PageHeader:
    case BandType::PageFooter:
        return QColor(0xe4, 0xee, 0xdc);
    case BandType::ColumnHeader:
    case BandType::Footer:
        return QColor(0xf4, 0xe9, 0xd4);
    case BandType::MasterData:
        return QColor(0xf7, 0xdf, 0xdf);
    }
    return QColor(0xe0, 0xe0, 0xe0);
}

// Which edges a handle moves: left, top, right, bottom.
struct Edges
{
    bool left, top, right, bottom;
};

// Handles are numbered clockwise from the top left corner: 0 top left, 1 top middle, up to 7 left
// middle. handles() and the cursor table in updateCursor() rely on the same order, so all three
// must change together.
Edges edgesOf(int handle)
{
    switch (handle) {
    case 0:
        return {true, true, false, false};
    case 1:
        return {false, true, false, false};
    case 2:
        return {false, true, true, false};
    case 3:
        return {false, false, true, false};
    case 4:
        return {false, false, true, true};
    case 5:
        return {false, false, false, true};
    case 6:
        return {true, false, false, true};
    default:
        return {true, false, false, false};
    }
}

} // namespace

DesignCanvas::DesignCanvas(DesignDocument *doc, QWidget *parent)
    : QWidget(parent)
    , m_doc(doc)
{
    setObjectName(QStringLiteral("designCanvas"));
    setAccessibleName(texts().design);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is held, and the cursor could not show
    // what lies under it.
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xd9, 0xdc, 0xe0));
    setPalette(p);
    connect(m_doc, &DesignDocument::changed, this, &DesignCanvas::modelChanged);
    // A new selection changes no sizes, so repainting and new status text are enough.
    connect(m_doc, &DesignDocument::selectionChanged, this, [this] {
        update();
        showGeometry();
    });
    // Nothing has been signalled yet, so the first size is set here.
    modelChanged();
}

void DesignCanvas::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, 0.5, 4.0);
    // The zoom is not part of the document, which therefore emits nothing; the size must be
    // refreshed by hand.
    modelChanged();
}

// Leaves out the side margins, which do not scale. At 96 dpi a 190 mm band is about 718 px at zoom
// 1, so a width of 1125 gives (1125 - 48) / 718, about 1.5. The result is not clamped; setZoom()
// does that.
double DesignCanvas::zoomToFit(int width) const
{
    const double bandMm = m_doc->model().bandWidth() / 1000.0;
    // A template without width would divide by zero, so the current zoom is kept.
    if (bandMm <= 0)
        return m_zoom;
    return (width - 2 * marginX) / (bandMm * logicalDpiX() / 25.4);
}

// At 96 dpi and zoom 1.5 this is about 5.67 px.
double DesignCanvas::pixelsPerMm() const
{
    return m_zoom * logicalDpiX() / 25.4;
}

double DesignCanvas::umToPx(int um) const
{
    return um / 1000.0 * pixelsPerMm();
}

// Inverse of umToPx(), rounded to whole µm. Used for distances as well as positions, so no margin
// is subtracted here.
int DesignCanvas::pxToUm(double px) const
{
    return int(std::lround(px / pixelsPerMm() * 1000.0));
}

// Adds up caption, area and gap of the bands before this one. Passing the number of bands gives
// the place just below the last one, which sizeHint() and bandAt() use.
double DesignCanvas::bandTop(int band) const
{
    double y = marginY;
    const auto &bands = m_doc->model().bands;
    for (int i = 0; i < band && i < int(bands.size()); ++i)
        y += captionHeight + umToPx(bands[std::size_t(i)].height) + bandGap;
    return y;
}

QRectF DesignCanvas::bandCaption(int band) const
{
    return QRectF(marginX, bandTop(band), umToPx(m_doc->model().bandWidth()), captionHeight);
}

QRectF DesignCanvas::bandArea(int band) const
{
    const Band &b = m_doc->model().bands[std::size_t(band)];
    return QRectF(marginX, bandTop(band) + captionHeight, umToPx(m_doc->model().bandWidth()),
                  umToPx(b.height));
}

// Object positions are relative to the top left of their band's area, not to the page. Both
// indices must be valid, as they are not checked here.
QRectF DesignCanvas::objectRect(int band, int object) const
{
    const QRectF area = bandArea(band);
    const QRect r = m_doc->model().bands[std::size_t(band)].objects[std::size_t(object)].rect;
    return QRectF(area.x() + umToPx(r.x()), area.y() + umToPx(r.y()), umToPx(r.width()),
                  umToPx(r.height()));
}

QSize DesignCanvas::sizeHint() const
{
    const int bands = int(m_doc->model().bands.size());
    return QSize(int(2 * marginX + umToPx(m_doc->model().bandWidth())),
                 int(bandTop(bands) + marginY));
}

void DesignCanvas::modelChanged()
{
    // The minimum follows the content, so a layout cannot squeeze the canvas below the size of its
    // bands.
    setMinimumSize(sizeHint());
    updateGeometry();
    update();
    showGeometry();
}

int DesignCanvas::bandAt(double y) const
{
    const int n = int(m_doc->model().bands.size());
    for (int i = 0; i < n; ++i) {
        // The gap between two bands is split in the middle: its upper 5 px count for the band
        // above, the rest for the one below. Anything above the first caption counts as band 0.
        if (y < bandTop(i + 1) - bandGap / 2)
            return i;
    }
    return -1;
}

QList<QRectF> DesignCanvas::handles(const QRectF &r) const
{
    const double h = handleSize;
    // Clockwise from the top left, as edgesOf() expects.
    const QPointF points[] = {r.topLeft(),     QPointF(r.center().x(), r.top()),
                              r.topRight(),    QPointF(r.right(), r.center().y()),
                              r.bottomRight(), QPointF(r.center().x(), r.bottom()),
                              r.bottomLeft(),  QPointF(r.left(), r.center().y())};
    QList<QRectF> out;
    for (const QPointF &p : points)
        out << QRectF(p.x() - h / 2, p.y() - h / 2, h, h);
    return out;
}

int DesignCanvas::handleAt(const QPointF &pos) const
{
    const Selection s = m_doc->selection();
    if (!m_doc->selectedObject())
        return -1;
    const QList<QRectF> hs = handles(objectRect(s.band, s.object));
    for (int i = 0; i < hs.size(); ++i) {
        // Two extra pixels on each side turn the 7 px handle into an 11 px target.
        if (hs.at(i).adjusted(-2, -2, 2, 2).contains(pos))
            return i;
    }
    return -1;
}

// Finds the band whose bottom edge lies within 3 px of the pointer, above or below, and only
// across the width of the band.
int DesignCanvas::bandEdgeAt(const QPointF &pos) const
{
    const int n = int(m_doc->model().bands.size());
    for (int i = 0; i < n; ++i) {
        const QRectF a = bandArea(i);
        if (pos.x() >= a.left() && pos.x() <= a.right() && std::abs(pos.y() - a.bottom()) <= 3)
            return i;
    }
    return -1;
}

Selection DesignCanvas::objectAt(const QPointF &pos) const
{
    const auto &bands = m_doc->model().bands;
    // Topmost first: later bands and later objects are drawn over earlier ones.
    for (int b = int(bands.size()) - 1; b >= 0; --b) {
        const auto &objects = bands[std::size_t(b)].objects;
        for (int o = int(objects.size()) - 1; o >= 0; --o) {
            // One pixel of slack makes the border itself, and very thin objects, easier to hit.
            if (objectRect(b, o).adjusted(-1, -1, 1, 1).contains(pos))
                return {b, o};
        }
    }
    return {};
}

// Paints each band in turn: caption, white area, grid, then objects in list order. The selection
// frame comes last, so that no later band can cover it.
void DesignCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Template &t = m_doc->model();
    const Selection sel = m_doc->selection();
    const Texts &tx = texts();
    // Placed text is measured in 1/1200 inch. At 96 dpi and zoom 1.5 an inch is 144 px, so one
    // unit is 0.12 px.
    const double k = pixelsPerMm() * 25.4 / 1200.0; // widget px per 1/1200 inch
    for (int b = 0; b < int(t.bands.size()); ++b) {
        const Band &band = t.bands[std::size_t(b)];
        const QRectF caption = bandCaption(b);
        const QRectF area = bandArea(b);
        // With an object selected, its band is not highlighted.
        const bool bandSelected = sel.band == b && sel.object < 0;
        painter.fillRect(caption, bandSelected ? palette().color(QPalette::Highlight)
                                               : captionColor(band.type));
        painter.setPen(bandSelected ? palette().color(QPalette::HighlightedText)
                                    : QColor(0x31, 0x36, 0x3b));
        QString label = QStringLiteral("%1: %2").arg(tx.bandTypeName(band.type), band.name);
        if (!band.dataSet.isEmpty())
            label += QStringLiteral(" (%1)").arg(band.dataSet);
        painter.drawText(caption.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, label);

        painter.fillRect(area, Qt::white);
        // The 1 mm grid, or every 5 mm when the dots would crowd.
        const double step = pixelsPerMm() >= 5 ? 1 : 5;
        QList<QPointF> dots;
        for (double x = 0; x <= t.bandWidth() / 1000.0; x += step) {
            // Starts one step down, so no dots fall on the top border.
            for (double y = step; y < band.height / 1000.0; y += step)
                dots << QPointF(area.x() + x * pixelsPerMm(), area.y() + y * pixelsPerMm());
        }
        painter.setPen(QPen(QColor(0xc8, 0xcc, 0xd0), 1));
        painter.drawPoints(dots.constData(), int(dots.size()));
        painter.setPen(QPen(QColor(0xa0, 0xa4, 0xa8), 1));
        painter.drawRect(area.adjusted(-0.5, -0.5, 0.5, 0.5));

        for (int o = 0; o < int(band.objects.size()); ++o) {
            const TextObject &object = band.objects[std::size_t(o)];
            if (object.isImage()) {
                paintImage(painter, object, objectRect(b, o));
                continue;
            }
            // Expressions read better on one line, from their start, cut at
            // the cell's edge.
            TextObject shown = object;
            // An opening bracket marks text holding an expression. Only the copy is altered; the
            // template keeps its own wrapping and alignment.
            if (object.text.contains(u'[')) {
                shown.wordWrap = false;
                // When the text is too wide, right or centred alignment would cut off its start.
                if (textWidth(shown, object.text) > object.rect.width())
                    shown.hAlign = HAlign::Left;
            }
            PlacedText placed = layoutText(shown, object.text, object.rect);
            placed.clipped = true; // design view: text never spills out of its cell
            painter.save();
            // Translation comes before scaling, so the band's offset is still in widget pixels
            // while the text is in layout units.
            painter.translate(area.topLeft());
            painter.scale(k, k);
            paintItem(painter, placed);
            painter.restore();
            const QRectF r = objectRect(b, o);
            // A full frame already shows the cell's outline; any other gets a dotted one, so that
            // its bounds can be seen.
            if (object.frame != FrameSides(FrameSide::All)) {
                painter.setPen(QPen(QColor(0x9a, 0xa0, 0xa6), 1, Qt::DotLine));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(r);
            }
        }
    }
    // selectedObject() checks the indices first, so objectRect() is reached only with a valid
    // selection.
    if (const TextObject *o = m_doc->selectedObject()) {
        Q_UNUSED(o);
        const QRectF r = objectRect(sel.band, sel.object);
        const QColor accent = palette().color(QPalette::Highlight);
        painter.setPen(QPen(accent, hasFocus() ? 2 : 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
        painter.setPen(QPen(accent, 1));
        painter.setBrush(Qt::white);
        for (const QRectF &h : handles(r))
            painter.drawRect(h);
    }
}

// Tries the targets in order: handles of the selected object, band edges, objects, then the band
// itself. updateCursor() tests the first three in the same order, so the cursor announces what a
// press will do.
void DesignCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    const QPointF pos = event->position();
    m_pressPos = pos;
    // Taken before the drag touches anything; it is both the base for each move and the undo
    // state.
    m_before = m_doc->model();
    m_handle = handleAt(pos);
    // Handles reach past the object's border, so they must win over a neighbour lying under them.
    if (m_handle >= 0) {
        m_drag = Drag::Resize;
        m_dragSelection = m_doc->selection();
        m_startRect = m_doc->selectedObject()->rect;
        return;
    }
    const int edge = bandEdgeAt(pos);
    if (edge >= 0) {
        m_doc->select({edge, -1});
        m_drag = Drag::BandHeight;
        m_dragSelection = {edge, -1};
        m_startHeight = m_doc->model().bands[std::size_t(edge)].height;
        return;
    }
    const Selection hit = objectAt(pos);
    if (hit.isObject()) {
        m_doc->select(hit);
        m_drag = Drag::Move;
        m_dragSelection = hit;
        m_startRect = m_doc->selectedObject()->rect;
        return;
    }
    const int band = bandAt(pos.y());
    const bool inside =
        pos.x() >= marginX && pos.x() <= marginX + umToPx(m_doc->model().bandWidth());
    // A plain band click selects but starts no drag; a click beside the bands clears the
    // selection.
    m_doc->select(band >= 0 && inside ? Selection{band, -1} : Selection());
}

void DesignCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    // With no drag running, or the button no longer down, a move only updates the cursor.
    if (m_drag == Drag::None || !(event->buttons() & Qt::LeftButton)) {
        updateCursor(pos);
        return;
    }
    const bool free = event->modifiers() & Qt::AltModifier;
    const int dx = pxToUm(pos.x() - m_pressPos.x());
    const int dy = pxToUm(pos.y() - m_pressPos.y());
    // Each move starts again from the state at the press and applies the whole distance. Adding up
    // small steps would lose movement to the grid: ten moves of 0.3 mm would each snap back to 0.
    Template t = m_before;
    const int bandWidth = t.bandWidth();
    if (m_drag == Drag::BandHeight) {
        Band &band = t.bands[std::size_t(m_dragSelection.band)];
        // The new height is snapped, not the distance, and never falls below 1 mm.
        band.height = std::max(minSizeUm, snap(m_startHeight + dy, free));
        m_doc->preview(t);
        return;
    }
    TextObject &o =
        t.bands[std::size_t(m_dragSelection.band)].objects[std::size_t(m_dragSelection.object)];
    QRect r = m_startRect;
    if (m_drag == Drag::Move) {
        // An object wider than the band gets a limit of 0 and stays at the left edge.
        const int maxLeft = std::max(0, bandWidth - r.width());
        // Only the horizontal position is limited. The vertical one may leave the band, since that
        // is how an object is carried to another; the release settles it.
        r.moveTo(std::clamp(snap(r.x() + dx, free), 0, maxLeft), snap(r.y() + dy, free));
    } else {
        const Edges e = edgesOf(m_handle);
        const int minSize = free ? fineStepUm : minSizeUm;
        // QRect::right() and bottom() are one less than position plus size, so the edges are
        // computed by hand.
        int left = r.x(), top = r.y(), right = r.x() + r.width(), bottom = r.y() + r.height();
        if (e.left)
            left = std::min(snap(left + dx, free), right - minSize);
        if (e.right)
            right = std::max(snap(right + dx, free), left + minSize);
        if (e.top)
            top = std::min(snap(top + dy, free), bottom - minSize);
        if (e.bottom)
            bottom = std::max(snap(bottom + dy, free), top + minSize);
        r = QRect(left, top, right - left, bottom - top);
    }
    o.rect = r;
    m_doc->preview(t);
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_drag == Drag::None)
        return QWidget::mouseReleaseEvent(event);
    const Drag drag = m_drag;
    m_drag = Drag::None;
    // The model already holds the last preview; the release only completes it.
    Template t = m_doc->model();
    Selection sel = m_dragSelection;
    const Texts &tx = texts();
    if (drag == Drag::BandHeight) {
        // When nothing changed, commit() sets the selection and adds no undo step.
        m_doc->commit(m_before, tx.cmdBandHeight, sel);
        return;
    }
    if (drag == Drag::Move) {
        // Dropped over another band: the object moves there.
        Band &from = t.bands[std::size_t(sel.band)];
        TextObject o = from.objects[std::size_t(sel.object)];
        // The top edge in widget pixels is common to all bands, so it can be compared and
        // converted between them.
        const double topPx = bandArea(sel.band).y() + umToPx(o.rect.y());
        // The object's top edge, not the pointer, decides the band; the extra pixel looks just
        // inside the object.
        int target = bandAt(topPx + 1);
        // Dropped below all bands, it goes to the last one.
        if (target < 0)
            target = int(t.bands.size()) - 1;
        if (target != sel.band) {
            // The same screen position, now measured from the target band. It is negative when the
            // top edge lies on the caption; the clamp below brings that to 0.
            const int y = pxToUm(topPx - bandArea(target).y());
            // The object was copied above, because erasing it here would leave a reference
            // pointing at its neighbour.
            from.objects.erase(from.objects.begin() + sel.object);
            o.rect.moveTop(snap(y, event->modifiers() & Qt::AltModifier));
            t.bands[std::size_t(target)].objects.push_back(o);
            // It becomes the last object of its new band, so the selection must follow it there.
            sel = {target, int(t.bands[std::size_t(target)].objects.size()) - 1};
        }
        TextObject &placed = t.bands[std::size_t(sel.band)].objects[std::size_t(sel.object)];
        // Keeps the whole object inside the band; one taller than the band is placed at its top.
        const int maxTop =
            std::max(0, t.bands[std::size_t(sel.band)].height - placed.rect.height());
        placed.rect.moveTop(std::clamp(placed.rect.y(), 0, maxTop));
        // commit() takes the current model as the new state, so the settled position has to be put
        // there first.
        m_doc->preview(t);
        m_doc->commit(m_before, tx.cmdMove, sel);
        return;
    }
    m_doc->commit(m_before, tx.cmdResize, sel);
}

void DesignCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (objectAt(event->position()).isObject())
        emit editTextRequested();
}

void DesignCanvas::updateCursor(const QPointF &pos)
{
    const int handle = handleAt(pos);
    // Indexed by handle number; opposite handles share a shape, for example 0 and 4.
    static const Qt::CursorShape shapes[] = {
        Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
        Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    if (handle >= 0)
        setCursor(shapes[handle]);
    else if (bandEdgeAt(pos) >= 0)
        setCursor(Qt::SplitVCursor);
    else if (objectAt(pos).isObject())
        setCursor(Qt::SizeAllCursor);
    else
        unsetCursor();
}

void DesignCanvas::keyPressEvent(QKeyEvent *event)
{
    int dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        dx = -1;
        break;
    case Qt::Key_Right:
        dx = 1;
        break;
    case Qt::Key_Up:
        dy = -1;
        break;
    case Qt::Key_Down:
        dy = 1;
        break;
    case Qt::Key_Delete:
        removeSelection();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Without a selected object the key goes on to the base class.
        if (m_doc->selectedObject()) {
            emit editTextRequested();
            return;
        }
        break;
    default:
        break;
    }
    if ((dx || dy) && m_doc->selectedObject()) {
        // Alt takes 0.1 mm steps instead of 1 mm; Shift turns the move into a resize.
        const int step = event->modifiers() & Qt::AltModifier ? fineStepUm : gridUm;
        nudge(dx * step, dy * step, event->modifiers() & Qt::ShiftModifier);
        return;
    }
    QWidget::keyPressEvent(event);
}

// Needs a selected object, which keyPressEvent() checks. The step is added without snapping, so an
// object at 12300 goes to 13300 and keeps its offset from the grid.
void DesignCanvas::nudge(int dx, int dy, bool resize)
{
    const Selection sel = m_doc->selection();
    Template t = m_doc->model();
    Band &band = t.bands[std::size_t(sel.band)];
    QRect &r = band.objects[std::size_t(sel.object)].rect;
    if (resize) {
        // Right and down grow the object, left and up shrink it to no less than 0.1 mm.
        r.setWidth(std::max(fineStepUm, r.width() + dx));
        r.setHeight(std::max(fineStepUm, r.height() + dy));
    } else {
        // The inner maximum keeps the upper limit from going below 0, which std::clamp does not
        // allow.
        r.moveTo(std::clamp(r.x() + dx, 0, std::max(0, t.bandWidth() - r.width())),
                 std::clamp(r.y() + dy, 0, std::max(0, band.height - r.height())));
    }
    // The key names band, object and mode, such as "0/2/1" for resizing. Repeated nudges with an
    // equal key can merge into one undo step; moving and resizing stay apart.
    m_doc->change(t, resize ? texts().cmdResize : texts().cmdMove, sel, DesignDocument::Nudge,
                  QStringLiteral("%1/%2/%3").arg(sel.band).arg(sel.object).arg(resize));
}

void DesignCanvas::removeSelection()
{
    const Selection sel = m_doc->selection();
    if (sel.band < 0)
        return;
    Template t = m_doc->model();
    Selection next;
    if (sel.isObject()) {
        auto &objects = t.bands[std::size_t(sel.band)].objects;
        objects.erase(objects.begin() + sel.object);
        // After an object is removed its band stays selected, so a second Delete removes the band
        // with all its objects.
        next = {sel.band, -1};
    } else {
        t.bands.erase(t.bands.begin() + sel.band);
    }
    m_doc->change(t, texts().remove, next);
}

void DesignCanvas::showGeometry()
{
    const TextObject *o = m_doc->selectedObject();
    if (!o) {
        emit statusMessage(QString());
        return;
    }
    const QLocale locale;
    auto mmText = [&](int um) { return locale.toString(um / 1000.0, 'f', 1); };
    // All values go into a single arg() call, so a "%2" inside an object's name is not taken for a
    // placeholder.
    emit statusMessage(QStringLiteral("%1   %2: %3   %4: %5   %6: %7   %8: %9 mm")
                           .arg(o->name, texts().propLeft, mmText(o->rect.x()), texts().propTop,
                                mmText(o->rect.y()), texts().propWidth, mmText(o->rect.width()),
                                texts().propHeight, mmText(o->rect.height())));
}

void DesignCanvas::focusInEvent(QFocusEvent *event)
{
    // The selection frame is 2 px wide with focus and 1 px without, so a focus change needs a
    // repaint.
    update();
    QWidget::focusInEvent(event);
}

void DesignCanvas::focusOutEvent(QFocusEvent *event)
{
    update();
    QWidget::focusOutEvent(event);
}

void DesignCanvas::paintImage(QPainter &painter, const TextObject &object, const QRectF &r)
{
    // Embedded bytes take precedence over a file. The prefixes keep the two kinds of key apart.
    const QString key =
        !object.imageData.isEmpty()
            ? QStringLiteral("data:%1:%2").arg(qHash(object.imageData)).arg(object.imageData.size())
            : QStringLiteral("file:") + imagePath(object, m_doc->model().folder);
    auto it = m_images.find(key);
    if (it == m_images.end()) {
        QString error;
        // A null image is stored as well, so an unreadable picture is not loaded again on each
        // repaint.
        it = m_images.insert(key, objectImage(object, m_doc->model().folder, &error));
    }
    painter.save();
    painter.setClipRect(r);
    if (!it->isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(imageTarget(r, it->size(), object.keepAspect), *it);
    } else {
        // No picture yet, or one that cannot be read: a crossed box.
        painter.setPen(QPen(QColor(0x9a, 0xa0, 0xa6), 1));
        painter.drawLine(r.topLeft(), r.bottomRight());
        painter.drawLine(r.bottomLeft(), r.topRight());
        painter.setPen(QColor(0x50, 0x55, 0x5a));
        painter.drawText(r, Qt::AlignCenter, texts().imagePlaceholder);
    }
    // Lifts the clip before the frame is drawn, which would otherwise lose the outer half of its
    // line.
    painter.restore();
    if (object.frame && object.frameWidth > 0) {
        // Thin frames stay visible: 100 µm at 5.67 px per mm is 0.57 px and is drawn as 1.
        painter.setPen(QPen(Qt::black, std::max(1.0, umToPx(object.frameWidth))));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
    } else {
        painter.setPen(QPen(QColor(0x9a, 0xa0, 0xa6), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
    }
}

} // namespace report
