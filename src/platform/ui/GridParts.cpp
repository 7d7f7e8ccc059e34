/*
 * Supplies the painted and interactive parts around a GridView's cells: the delegate that draws
 * check marks and opens cell editors, the row and column headers, and the popups for filtering
 * values and choosing columns. They all hold the grid and look up columns, styles and rows through
 * it. An edit goes from createEditor() to setModelData(), which passes editorValue() to the model;
 * commitOpenEditor() keeps the editor open when the grid has flagged a refusal. The popups fill
 * their lists before connecting itemChanged, are sized in their constructors so that popup() can
 * place them, and delete themselves on close.
 */
#include "GridParts_p.h"

#include "db/DataSet.h"
#include "ui/DataSetModel.h"
#include "ui/EditorLook.h"
#include "ui/GridView.h"
#include "ui/MessageBox.h"
#include "ui/NumberEdit.h"
#include "ui/Skin.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QSizeGrip>
#include <QToolTip>
#include <QVBoxLayout>

namespace ui {

// --- GridDelegate ---------------------------------------------------------------

GridDelegate::GridDelegate(GridView *grid)
    : QStyledItemDelegate(grid)
    , m_grid(grid)
{}

// The base class fills the option from the model first, so the changes below win over what the
// model's roles gave. paint() and helpEvent() both go through here, which keeps the measured text
// the same as the painted one.
void GridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->features &= ~QStyleOptionViewItem::WrapText;
    option->textElideMode = Qt::ElideRight;
    // A grid that selects whole rows has no cell of its own to point at.
    if (m_grid->rowSelect())
        option->state &= ~QStyle::State_HasFocus;
    // Applied last so that the selection's font and colours override the cell's own; members left
    // unset keep what the option already holds.
    if (option->state & QStyle::State_Selected) {
        const GridStyle &selection = m_grid->selectionStyle();
        if (selection.font) {
            option->font = *selection.font;
            // The metrics do not follow the font by themselves, and helpEvent() measures the text
            // with them.
            option->fontMetrics = QFontMetrics(option->font);
        }
        if (selection.textColor.isValid())
            option->palette.setColor(QPalette::HighlightedText, selection.textColor);
        if (selection.background.isValid())
            option->palette.setColor(QPalette::Highlight, selection.background);
    }
}

// Check columns are drawn in two passes: the style paints the empty cell with its background and
// selection, then the mark alone is drawn at a place computed here. Other columns go to the base
// class.
void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    // The range test comes first so that column() is not asked for an index past the grid's
    // columns.
    if (index.column() >= m_grid->columnCount() ||
        m_grid->column(index.column()).kind != GridColumn::Kind::Check) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // Check marks sit where the column's alignment puts them.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    // Without the indicator and the text the style draws only the cell itself; otherwise a second
    // mark would appear at the style's own position.
    opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    opt.text.clear();
    QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    QStyleOptionViewItem check = opt;
    const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, &opt, opt.widget),
                     style->pixelMetric(QStyle::PM_IndicatorHeight, &opt, opt.widget));
    const Qt::Alignment align = m_grid->column(index.column()).effectiveAlignment();
    // The mark stays 3 pixels off the cell's sides. In a cell from x 100 to 179 with a 13 pixel
    // mark, left alignment puts it at 103 and right alignment at 164, so it ends at 176.
    check.rect = QStyle::alignedRect(opt.direction, align, size, opt.rect.adjusted(3, 0, -3, 0));
    // The cell's own on, off and focus flags are dropped so that exactly one of on and off reaches
    // the style.
    check.state = (opt.state & ~(QStyle::State_On | QStyle::State_Off | QStyle::State_HasFocus)) |
                  (checked ? QStyle::State_On : QStyle::State_Off);
    // A mark the user cannot change should not light up under the mouse.
    if (!(index.flags() & Qt::ItemIsUserCheckable))
        check.state &= ~QStyle::State_MouseOver;
    check.features |= QStyleOptionViewItem::HasCheckIndicator;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, opt.widget);
}

// Toggles a check column on a left release anywhere in the cell, not just on the mark, or on Space
// or Select. Returning true tells the view the event is used up; cells that are not user-checkable
// return false and stay as they are.
bool GridDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                               const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (index.column() >= m_grid->columnCount() ||
        m_grid->column(index.column()).kind != GridColumn::Kind::Check)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    if (!(index.flags() & Qt::ItemIsUserCheckable))
        return false;
    bool toggle = false;
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *me = static_cast<QMouseEvent *>(event);
        toggle = me->button() == Qt::LeftButton && option.rect.contains(me->position().toPoint());
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        toggle = key == Qt::Key_Space || key == Qt::Key_Select;
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        // Consumed without toggling, so the view does not treat the double click as a request to
        // edit; the toggling is done on release.
        return true;
    }
    if (!toggle)
        return false;
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    // The new state goes to the model as CheckStateRole. When the model refuses, its lastError()
    // is shown, and an empty error text means no message. The event counts as handled either way.
    if (!model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole)) {
        const QString error = m_grid->dataModel()->lastError();
        if (!error.isEmpty())
            messageBox(m_grid, error, m_grid->texts().errorCaption, QMessageBox::Critical);
    }
    return true;
}

// Builds a NumberEdit for number columns and a plain line edit for the rest, then remembers it in
// m_editor, which editorValue(), setModelData() and the commit and discard methods work on.
QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    const GridColumn &c = m_grid->column(index.column());
    const int field = m_grid->dataModel()->fieldIndex(index.column());
    db::DataSet *ds = m_grid->dataSet();
    // Stays null without a data set or for a column with no field, so the limits taken from the
    // field below are simply left out.
    const db::FieldDef *def = ds && field >= 0 ? &ds->fieldDef(field) : nullptr;
    QLineEdit *editor = nullptr;
    if (c.kind == GridColumn::Kind::Number) {
        auto *number = new NumberEdit(parent);
        // The first source that gives a count wins: the column's editDecimals, then its display
        // format, then 0 for a field that is not a Double. With editDecimals -1 and a format of 2
        // decimals the editor gets 2; a Double field without a format passes -1 on.
        int decimals = c.editDecimals;
        if (decimals < 0 && !c.displayFormat.isEmpty())
            decimals = c.displayFormat.decimals();
        if (decimals < 0 && def && def->kind != db::FieldKind::Double)
            decimals = 0;
        number->setDecimals(decimals);
        number->setDisplayFormat(c.displayFormat);
        removeEditorLook(number);
        editor = number;
    } else {
        editor = new QLineEdit(parent);
        // A size of 0 or less sets no limit, leaving the line edit's default.
        if (def && def->size > 0)
            editor->setMaxLength(def->size);
    }
    editor->setFrame(false);
    editor->setAlignment((c.effectiveAlignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    editor->setFont(c.contentStyle.font ? *c.contentStyle.font : option.font);
    editor->setObjectName(QStringLiteral("cellEditor"));
    // A column's name is for the program; without a caption the grid's.
    editor->setAccessibleName(c.caption.isEmpty() ? m_grid->accessibleName() : c.caption);
    m_editor = editor;
    m_editorIndex = index;
    // A closed editor may be destroyed after the next one has opened. The index is therefore
    // cleared only when m_editor still points at the dying editor or is already null, never when
    // it belongs to a newer one.
    connect(editor, &QObject::destroyed, this, [this, editor] {
        if (m_editor == editor || m_editor.isNull())
            m_editorIndex = QPersistentModelIndex();
    });
    return editor;
}

// Loads the stored value, not the formatted text. It may run again while the editor is open, when
// the model reports a change; setText() leaves a line edit unmodified, so such a reload still
// works until the user types.
void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    // What the user typed stays, whatever else of the row changes meanwhile.
    if (!line || line->isModified())
        return;
    const QVariant v = index.data(Qt::EditRole);
    if (auto *number = qobject_cast<NumberEdit *>(editor))
        number->setValue(v);
    else
        line->setText(v.isValid() && !v.isNull() ? v.toString() : QString());
}

// editorValue() reads m_editor and not the editor passed in, so the test keeps an older editor
// from writing the newer one's value into its cell. The result of setData() is not used here.
void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                const QModelIndex &index) const
{
    if (editor == m_editor)
        model->setData(index, editorValue(), Qt::EditRole);
}

// NumberEdit has to be tried first because it is a QLineEdit too and would otherwise return its
// text. An empty line edit gives an invalid QVariant instead of an empty string, as does having no
// editor.
QVariant GridDelegate::editorValue() const
{
    if (auto *number = qobject_cast<NumberEdit *>(m_editor.data()))
        return number->value();
    if (auto *line = qobject_cast<QLineEdit *>(m_editor.data()))
        return line->text().isEmpty() ? QVariant() : QVariant(line->text());
    return QVariant();
}

// Returns true when no editor is open or its value was taken, false when the editor stays open, so
// callers can stop whatever would leave the cell.
bool GridDelegate::commitOpenEditor()
{
    QWidget *editor = m_editor;
    if (!editor)
        return true;
    // The view answers this signal by calling setModelData() before emit returns, which is why the
    // refusal flag can be read on the next line.
    emit commitData(editor);
    if (m_grid->m_editorRefused)
        return false;
    emit closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
    return true;
}

// Closes the editor without emitting commitData, so what was typed never reaches the model.
void GridDelegate::discardOpenEditor()
{
    if (QWidget *editor = m_editor)
        emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

// Shows a cell's full text as a tooltip, but only when the cell is too narrow for it.
bool GridDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                             const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // Item views keep the focus margin plus one pixel free on both sides of the text. With a focus
    // margin of 2 that is 6 pixels, so an 80 pixel cell shows a tip for text wider than 74.
    const int margin =
        2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &opt, view) + 1);
    if (!text.isEmpty() && opt.fontMetrics.horizontalAdvance(text) > opt.rect.width() - margin) {
        QToolTip::showText(event->globalPos(), text, view, opt.rect);
        return true;
    }
    // Takes away a tip left over from a neighbouring cell when this one's text fits.
    QToolTip::hideText();
    return true;
}

// --- GridIndicatorHeader -------------------------------------------------------------

GridIndicatorHeader::GridIndicatorHeader(GridView *grid)
    : QHeaderView(Qt::Vertical, grid)
    , m_grid(grid)
{
    setSectionsClickable(false);
    setHighlightSections(false);
    setSectionResizeMode(QHeaderView::Fixed);
}

QSize GridIndicatorHeader::sizeHint() const
{
    // The width is fixed and does not depend on row numbers, since paintSection() draws none; only
    // the height comes from the base class.
    return QSize(GridView::IndicatorWidth, QHeaderView::sizeHint().height());
}

// Draws an empty header section for every row and adds a glyph only on the focused one: a pencil
// while that row is being edited, an arrow otherwise.
void GridIndicatorHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = logicalIndex;
    opt.orientation = Qt::Vertical;
    opt.position = QStyleOptionHeader::Middle;
    style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
    if (logicalIndex != m_grid->focusedVisualRow())
        return;
    db::DataSet *ds = m_grid->dataSet();
    // The section index counts rows as shown, the data set counts its own, so dataRowAt() has to
    // translate before the two are compared. The pencil needs both the Edit state and the same
    // row.
    const bool editing = ds && ds->state() == db::DataSet::State::Edit &&
                         ds->currentRow() == m_grid->dataRowAt(logicalIndex);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor ink = palette().color(QPalette::ButtonText);
    // Both glyphs are drawn as offsets of at most 4 pixels from this centre, so they stay in the
    // middle at any row height.
    const QPointF c = QRectF(rect).center();
    if (editing) {
        // A small pencil, tip down to the left.
        QPainterPath body;
        body.moveTo(c.x() - 4, c.y() + 4);
        body.lineTo(c.x() - 3, c.y() + 1);
        body.lineTo(c.x() + 2, c.y() - 4);
        body.lineTo(c.x() + 4, c.y() - 2);
        body.lineTo(c.x() - 1, c.y() + 3);
        body.closeSubpath();
        painter->setPen(QPen(ink, 1));
        painter->setBrush(palette().color(QPalette::Base));
        painter->drawPath(body);
    } else {
        QPainterPath arrow;
        arrow.moveTo(c.x() - 2, c.y() - 4);
        arrow.lineTo(c.x() + 3, c.y());
        arrow.lineTo(c.x() - 2, c.y() + 4);
        arrow.closeSubpath();
        painter->setPen(Qt::NoPen);
        painter->setBrush(ink);
        painter->drawPath(arrow);
    }
    painter->restore();
}

// --- GridColumnHeader --------------------------------------------------------------------

namespace {
// Side of the square filter button in pixels; the hit area, the painted icon and the room taken
// from the caption all derive from it.
constexpr int filterButtonSize = 14;
}

GridColumnHeader::GridColumnHeader(GridView *grid)
    : QHeaderView(Qt::Horizontal, grid)
    , m_grid(grid)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setSortIndicatorShown(false);
    setTextElideMode(Qt::ElideRight);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// A button needs the grid to show them and a filterable column bound to a field. The range test
// also covers the -1 that logicalIndexAt() gives beyond the last section.
bool GridColumnHeader::hasFilterButton(int logicalIndex) const
{
    if (!m_grid->filterButtonsVisible() || logicalIndex < 0 ||
        logicalIndex >= m_grid->columnCount())
        return false;
    const GridColumn &c = m_grid->column(logicalIndex);
    return c.filterable && c.isBound();
}

// Gives the button's place in viewport coordinates. A section at x 100, 80 wide, in a 24 pixel
// high header gets the button at x 163 and y 5, which leaves 3 pixels to its right. Without a
// button, or when the section is hidden, the rectangle is empty, so contains() fails and the mouse
// handlers need no test of their own.
QRect GridColumnHeader::filterButtonRect(int logicalIndex) const
{
    if (!hasFilterButton(logicalIndex) || isSectionHidden(logicalIndex))
        return QRect();
    const int left = sectionViewportPosition(logicalIndex);
    const int size = sectionSize(logicalIndex);
    return QRect(left + size - filterButtonSize - 3, (height() - filterButtonSize) / 2,
                 filterButtonSize, filterButtonSize);
}

// Paints background, sort arrow, caption and filter button separately, because the caption has to
// give way to the other two.
void GridColumnHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    initStyleOptionForIndex(&opt, logicalIndex);
    opt.rect = rect;
    style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
    const bool button = hasFilterButton(logicalIndex);
    QStyleOptionHeader label = opt;
    if (button)
        label.rect.setRight(rect.right() - filterButtonSize - 4);
    label.rect = style()->subElementRect(QStyle::SE_HeaderLabel, &label, this);
    if (opt.sortIndicator != QStyleOptionHeader::None) {
        QStyleOptionHeader arrow = opt;
        // The arrow is placed inside the label's rectangle, already cut short for the button, so
        // the two do not overlap.
        arrow.rect = label.rect;
        arrow.rect = style()->subElementRect(QStyle::SE_HeaderArrow, &arrow, this);
        style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &arrow, painter, this);
        // Only an arrow in the right half takes room from the caption; a style that puts it
        // elsewhere leaves the caption's width alone.
        if (arrow.rect.left() > label.rect.center().x())
            label.rect.setRight(arrow.rect.left() - 2);
    }
    label.text = label.fontMetrics.elidedText(opt.text, Qt::ElideRight, label.rect.width());
    style()->drawControl(QStyle::CE_HeaderLabel, &label, painter, this);
    if (button) {
        const QRect local = filterButtonRect(logicalIndex);
        // The button's offset within its section is added to the painted rectangle, not taken as a
        // viewport position. QHeaderView also paints a section at 0,0 into a pixmap while it is
        // dragged, and the button has to land correctly there too.
        const QRect r(rect.left() + (local.left() - sectionViewportPosition(logicalIndex)),
                      rect.top() + (rect.height() - filterButtonSize) / 2, filterButtonSize,
                      filterButtonSize);
        const bool active = m_grid->isColumnFiltered(logicalIndex);
        painter->save();
        if (active) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(palette().color(QPalette::Highlight).lighter(170));
            painter->drawRoundedRect(r, 2, 2);
        }
        const QIcon icon =
            themeIcon(QStringLiteral("view-filter"), QStringLiteral(":/ui/icons/filter.svg"));
        icon.paint(painter, r.adjusted(1, 1, -1, -1));
        painter->restore();
    }
}

void GridColumnHeader::changeEvent(QEvent *event)
{
    QHeaderView::changeEvent(event);
    // Moving the grid into another window polishes it again under the style
    // sheet, which puts back the font the header had when first polished.
    if (event->type() != QEvent::FontChange || !m_grid || m_restoringFont)
        return;
    const GridStyle style = m_grid->headerStyle();
    if (style.font && font() != *style.font) {
        // setFont() raises another FontChange at once, which comes back into this method; the flag
        // ends that second call early.
        m_restoringFont = true;
        setFont(*style.font);
        m_restoringFont = false;
    }
}

// A left press on a filter button is kept from the base class, so it does not start a sort click,
// a resize or a column move. m_pressedButton holds the column until the release.
void GridColumnHeader::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const int logical = logicalIndexAt(pos);
    if (event->button() == Qt::LeftButton && filterButtonRect(logical).contains(pos)) {
        m_pressedButton = logical;
        event->accept();
        return;
    }
    QHeaderView::mousePressEvent(event);
}

void GridColumnHeader::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressedButton >= 0) {
        const int logical = m_pressedButton;
        // Reset before the signal, so that whatever a slot does, such as opening a popup, finds no
        // press pending.
        m_pressedButton = -1;
        // As with a push button, releasing outside the button that was pressed cancels the click.
        if (filterButtonRect(logical).contains(event->position().toPoint()))
            emit filterButtonClicked(logical);
        event->accept();
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

void GridColumnHeader::mouseMoveEvent(QMouseEvent *event)
{
    // The base class never saw the press, so it does not get the moves that follow it either.
    if (m_pressedButton >= 0) {
        event->accept();
        return;
    }
    QHeaderView::mouseMoveEvent(event);
}

// --- popups ------------------------------------------------------------------------------

namespace {

// Puts the popup's top left corner at the point and shifts it into the screen's available area. It
// uses the popup's current size, so that has to be set beforehand.
void placePopup(QWidget *popup, const QPoint &globalPos)
{
    QRect r(globalPos, popup->size());
    if (const QScreen *screen = QGuiApplication::screenAt(globalPos)) {
        const QRect avail = screen->availableGeometry();
        if (r.right() > avail.right())
            r.moveRight(avail.right());
        // Too low, it goes above the point instead: 300 pixels high at y 1000 on a screen ending
        // at 1079, its bottom moves to 976.
        if (r.bottom() > avail.bottom())
            r.moveBottom(globalPos.y() - 24);
        // Left and top are corrected last, so a popup larger than the screen still shows its upper
        // left corner.
        if (r.left() < avail.left())
            r.moveLeft(avail.left());
        if (r.top() < avail.top())
            r.moveTop(avail.top());
    }
    popup->move(r.topLeft());
}

} // namespace

GridFilterPopup::GridFilterPopup(GridView *grid, int column)
    : QFrame(grid, Qt::Popup)
    , m_grid(grid)
    , m_column(column)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("filterPopup"));
    setFrameShape(QFrame::StyledPanel);
    const GridTexts &texts = grid->texts();
    const QString caption = grid->column(column).caption.trimmed();
    setAccessibleName(texts.filterTitle + QStringLiteral(": ") + caption);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("filterValues"));
    m_list->setAccessibleName(accessibleName());
    m_list->setUniformItemSizes(true);
    m_list->setSpacing(1);
    // Row 0 is the entry for all values; the loops in onItemChanged() and accept() start at 1
    // because of it.
    auto *all = new QListWidgetItem(texts.filterAll, m_list);
    all->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    const QStringList values = grid->filterValues(column);
    const QStringList chosen = grid->columnFilter(column);
    const QSet<QString> chosenSet(chosen.begin(), chosen.end());
    // Asked separately from the chosen values, since an empty list alone does not tell an
    // unfiltered column from one with nothing chosen. Unfiltered columns start with every value
    // ticked.
    const bool hasFilter = grid->isColumnFiltered(column);
    for (const QString &v : values) {
        auto *item = new QListWidgetItem(v.isEmpty() ? texts.filterBlank : v, m_list);
        // The raw value is kept beside the text because a blank one is listed under another name;
        // accept() reads it back from here.
        item->setData(Qt::UserRole, v);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(!hasFilter || chosenSet.contains(v) ? Qt::Checked : Qt::Unchecked);
    }
    m_updating = true;
    // A null item takes the counting branch and passes the m_updating guard, so the top entry gets
    // its first check state from the values just added.
    onItemChanged(nullptr);
    m_updating = false;
    connect(m_list, &QListWidget::itemChanged, this, &GridFilterPopup::onItemChanged);

    auto *ok = new QPushButton(texts.filterOk, this);
    ok->setObjectName(QStringLiteral("filterOk"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(texts.filterCancel, this);
    cancel->setObjectName(QStringLiteral("filterCancel"));
    connect(ok, &QPushButton::clicked, this, &GridFilterPopup::accept);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    auto *grip = new QSizeGrip(this);
    grip->setObjectName(QStringLiteral("filterSizeGrip"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(grip, 0, Qt::AlignBottom | Qt::AlignRight);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 2, 2);
    layout->setSpacing(4);
    layout->addWidget(m_list);
    layout->addLayout(buttons);

    // The list shows at most 12 rows before it scrolls: 30 values make 31 entries, and at 18
    // pixels each the list gets 216. The 18 stands in when the list gives no row height.
    const int rows = int(std::min<qsizetype>(m_list->count(), 12));
    const int rowHeight = m_list->sizeHintForRow(0) > 0 ? m_list->sizeHintForRow(0) : 18;
    resize(std::max(200, grid->columnWidth(column)),
           rows * rowHeight + 2 * m_list->frameWidth() + ok->sizeHint().height() + 16);
}

// Keeps the top entry and the values in step, in both directions. The setCheckState() calls below
// raise itemChanged again, and m_updating makes those nested calls return.
void GridFilterPopup::onItemChanged(QListWidgetItem *item)
{
    if (m_updating && item)
        return;
    m_updating = true;
    QListWidgetItem *all = m_list->item(0);
    if (item == all) {
        // Clicking the top entry only ever sets all or none; a partial state counts as ticked.
        const Qt::CheckState state =
            all->checkState() == Qt::Unchecked ? Qt::Unchecked : Qt::Checked;
        all->setCheckState(state);
        for (int i = 1; i < m_list->count(); ++i)
            m_list->item(i)->setCheckState(state);
    } else {
        int checked = 0;
        for (int i = 1; i < m_list->count(); ++i)
            checked += m_list->item(i)->checkState() == Qt::Checked ? 1 : 0;
        const int total = m_list->count() - 1;
        // With 5 values, 5 ticked gives Checked, 0 Unchecked and 3 PartiallyChecked. The test
        // against the total comes first, so a list without values counts as ticked.
        all->setCheckState(
            checked == total ? Qt::Checked : (checked == 0 ? Qt::Unchecked : Qt::PartiallyChecked));
    }
    m_updating = false;
}

// With every value ticked the column's filter is removed instead of being set to the full list;
// this also holds when there are no values. Otherwise the ticked raw values become the filter, an
// empty list if none is ticked.
void GridFilterPopup::accept()
{
    QStringList values;
    bool everything = true;
    for (int i = 1; i < m_list->count(); ++i) {
        if (m_list->item(i)->checkState() == Qt::Checked)
            values << m_list->item(i)->data(Qt::UserRole).toString();
        else
            everything = false;
    }
    if (everything)
        m_grid->clearColumnFilter(m_column);
    else
        m_grid->setColumnFilter(m_column, values);
    close();
}

// Enter is handled here because the popup is a frame, and a default push button answers Enter only
// inside a dialog. Escape closes without touching the filter.
void GridFilterPopup::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QFrame::keyPressEvent(event);
}

void GridFilterPopup::popup(const QPoint &globalPos)
{
    placePopup(this, globalPos);
    show();
    m_list->setFocus(Qt::PopupFocusReason);
    // Starts the keyboard on the entry for all values.
    m_list->setCurrentRow(0);
}

// Lists the columns with a tick for each visible one. A change of a tick reaches the grid at once,
// so there is no button to confirm it.
GridColumnChooser::GridColumnChooser(GridView *grid)
    : QFrame(grid, Qt::Popup)
    , m_grid(grid)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("columnChooser"));
    setFrameShape(QFrame::StyledPanel);
    const QString title = grid->texts().columnChooserTitle;
    setAccessibleName(title);
    auto *label = new QLabel(title, this);
    label->setObjectName(QStringLiteral("columnChooserTitle"));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("chooserColumns"));
    m_list->setAccessibleName(title);
    QHeaderView *header = grid->horizontalHeader();
    // Goes by visual position so the list follows the order on screen, while the logical index is
    // stored with the item for setColumnVisible(). Columns without a caption are left out, as they
    // would have nothing to show.
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        const GridColumn &c = grid->column(logical);
        if (c.caption.trimmed().isEmpty())
            continue;
        auto *item = new QListWidgetItem(c.caption.trimmed(), m_list);
        item->setData(Qt::UserRole, logical);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(c.visible ? Qt::Checked : Qt::Unchecked);
    }
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        const int logical = item->data(Qt::UserRole).toInt();
        const bool show = item->checkState() == Qt::Checked;
        if (!show) {
            // Keep at least one column to look at.
            int visible = 0;
            for (const GridColumn &c : m_grid->columns())
                visible += c.visible && !c.caption.trimmed().isEmpty() ? 1 : 0;
            // The grid has not been told yet, so the count still includes the column being
            // unticked: 2 lets it go, 1 means it is the last captioned one and its tick is put
            // back.
            if (visible <= 1) {
                // Without blocking, restoring the tick would run this handler again.
                const bool blocked = m_list->blockSignals(true);
                item->setCheckState(Qt::Checked);
                m_list->blockSignals(blocked);
                return;
            }
        }
        m_grid->setColumnVisible(logical, show);
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(label);
    layout->addWidget(m_list);
    // Between 1 and 14 rows, so an empty list still has some height.
    const int rows = int(std::min<qsizetype>(std::max<qsizetype>(m_list->count(), 1), 14));
    const int rowHeight = m_list->sizeHintForRow(0) > 0 ? m_list->sizeHintForRow(0) : 18;
    resize(220, rows * rowHeight + label->sizeHint().height() + 24);
}

// Enter and Escape do the same here, since the changes are already made and closing does not undo
// them.
void GridColumnChooser::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        close();
        return;
    }
    QFrame::keyPressEvent(event);
}

void GridColumnChooser::popup(const QPoint &globalPos)
{
    placePopup(this, globalPos);
    show();
    m_list->setFocus(Qt::PopupFocusReason);
}

} // namespace ui
