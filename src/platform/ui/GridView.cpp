/*
 * Shows the rows of a data set in a table and keeps the view's current cell and the data set's
 * current row in step, in both directions. m_model supplies cells by data row, and m_rows sorts
 * and filters between it and the view, so a view row has to be translated before it can address
 * data. A move in the view goes through currentChanged() to the data set; a move of the data set
 * comes back through syncFromDataSet(). The counters m_syncGuard, m_structureGuard, m_userDepth
 * and m_updateDepth keep these paths from answering each other, so whatever raises one must lower
 * it again. Edited values pass through commitData(), and a refused one keeps the focus on its
 * cell.
 */
#include "ui/GridView.h"

#include "GridParts_p.h"
#include "db/DataSet.h"
#include "db/DataSource.h"
#include "db/Error.h"
#include "fmt/TextRules.h"
#include "ui/DataSetModel.h"
#include "ui/MessageBox.h"
#include "ui/Skin.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace ui {

// Scope object around something the user does. emitFocusChanges() sets m_userMoved while at least
// one of these is alive, and the outermost one turns that into a single cellChosen when it ends,
// however many steps the move took.
class GridView::UserAction
{
public:
    explicit UserAction(GridView *view)
        : m_view(view)
        , m_row(view->focusedRow())
        , m_column(view->focusedColumn())
    {
        // Scopes nest: a key press (depth 1) may close an editor, and closeEditor() opens its own
        // scope (depth 2). Only the step from 0 to 1 clears the flag, so an inner scope cannot
        // lose a move already noted.
        if (m_view->m_userDepth++ == 0)
            m_view->m_userMoved = false;
    }
    // Inner scopes only lower the depth. The outermost one compares the focus with the cell noted
    // at its start, in data rows, so a row that merely changed its place on screen does not count
    // as a choice.
    ~UserAction()
    {
        if (--m_view->m_userDepth > 0)
            return;
        if (!m_view->m_userMoved)
            return;
        m_view->m_userMoved = false;
        const int row = m_view->focusedRow();
        const int column = m_view->focusedColumn();
        // Sent back to where it was (a row that could not be posted): no choice.
        if (row >= 0 && column >= 0 && (row != m_row || column != m_column))
            emit m_view->cellChosen(row, column);
    }
    // A copy would lower m_userDepth a second time and end the user action too early.
    UserAction(const UserAction &) = delete;
    UserAction &operator=(const UserAction &) = delete;

private:
    GridView *m_view;
    int m_row;
    int m_column;
};

// Builds the chain from model over row model to view, then the headers, delegate and corner
// button, and last connects the signals. Base class calls made on the way can reach the virtual
// handlers before all parts exist, which is why changeEvent(), resizeEvent(), positionCorner() and
// currentChanged() test their parts for null.
GridView::GridView(QWidget *parent)
    : QTableView(parent)
{
    m_model = new DataSetModel(this);
    m_model->setObjectName(QStringLiteral("dataModel"));
    m_rows = new GridRowModel(m_model, this);
    m_rows->setObjectName(QStringLiteral("rowModel"));

    m_header = new GridColumnHeader(this);
    setHorizontalHeader(m_header);
    m_indicator = new GridIndicatorHeader(this);
    setVerticalHeader(m_indicator);
    // The view is given m_rows, not m_model, so the row of a QModelIndex seen anywhere in this
    // class is a view row.
    QTableView::setModel(m_rows);
    m_delegate = new GridDelegate(this);
    setItemDelegate(m_delegate);

    // One selected row is the default; setBlockSelection() and setRowSelect() change the two
    // settings independently.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    // With this off, Tab in the grid moves on to the next widget. Tab inside an open cell editor
    // is another matter: it arrives as a hint in closeEditor().
    setTabKeyNavigation(false);
    // updateRowHeight() allows for a single line of text, so wrapped text would be cut off.
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setAlternatingRowColors(false);

    auto *corner = new QToolButton(this);
    corner->setObjectName(QStringLiteral("columnChooserButton"));
    corner->setAutoRaise(true);
    corner->setFocusPolicy(Qt::NoFocus);
    corner->setIcon(
        themeIcon(QStringLiteral("view-file-columns"), QStringLiteral(":/ui/icons/columns.svg")));
    corner->setIconSize(QSize(11, 11));
    // positionCorner() decides when the button appears and where.
    corner->hide();
    connect(corner, &QToolButton::clicked, this, &GridView::showColumnChooser);
    m_corner = corner;

    connect(m_model, &DataSetModel::dataSetChanged, this, &GridView::attachDataSet);

    // Structure changes move the view's current index on their own; only the
    // data set decides the current row then.
    connect(m_rows, &QAbstractItemModel::modelAboutToBeReset, this, [this] { ++m_structureGuard; });
    // The guard has to fall first, because syncFromDataSet() and emitFocusChanges() return at once
    // while it is raised. The view's own slots were connected in setModel() above and Qt calls
    // slots in connection order, so the view has taken in the new rows by then. Only a reset also
    // reapplies the column geometry, as the columns themselves may have changed.
    connect(m_rows, &QAbstractItemModel::modelReset, this, [this] {
        --m_structureGuard;
        applyColumnGeometry();
        syncFromDataSet();
        invalidateSummaries();
        emit rowsChanged();
    });
    // Each signal that announces a change raises the guard and its partner lowers it. It is a
    // counter so that one change may lie inside another.
    connect(m_rows, &QAbstractItemModel::layoutAboutToBeChanged, this,
            [this] { ++m_structureGuard; });
    connect(m_rows, &QAbstractItemModel::layoutChanged, this, [this] {
        --m_structureGuard;
        syncFromDataSet();
        invalidateSummaries();
        emit rowsChanged();
    });
    connect(m_rows, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this] { ++m_structureGuard; });
    connect(m_rows, &QAbstractItemModel::rowsInserted, this, [this] {
        --m_structureGuard;
        syncFromDataSet();
        invalidateSummaries();
        emit rowsChanged();
    });
    connect(m_rows, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this] { ++m_structureGuard; });
    connect(m_rows, &QAbstractItemModel::rowsRemoved, this, [this] {
        --m_structureGuard;
        syncFromDataSet();
        invalidateSummaries();
        emit rowsChanged();
    });
    // New values can alter totals but not which rows there are, so rowsChanged is not sent from
    // here.
    connect(m_rows, &QAbstractItemModel::dataChanged, this, [this] { invalidateSummaries(); });

    connect(m_header, &QHeaderView::sectionResized, this, &GridView::onSectionResized);
    connect(m_header, &QHeaderView::sectionMoved, this, &GridView::onSectionMoved);
    connect(m_header, &QHeaderView::sectionClicked, this, &GridView::onHeaderClicked);
    connect(m_header, &GridColumnHeader::filterButtonClicked, this, &GridView::showFilterPopup);
    m_header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_header, &QWidget::customContextMenuRequested, this, &GridView::showHeaderMenu);

    // Turns the view row of the click into a data row before telling anyone. cellClicked is sent
    // for each click on a data row, cellChosen only if the press did not already lead to it.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        const int row = m_rows->sourceRow(index.row());
        if (row < 0)
            return;
        emit cellClicked(row, index.column());
        // A click on the cell that already had the focus chooses it again;
        // one that moved the focus was reported by its press.
        const bool reported = m_pressChose;
        // Used up here, so the next click on the same cell counts as a fresh choice.
        m_pressChose = false;
        if (!reported && row == focusedRow() && index.column() == focusedColumn())
            emit cellChosen(row, index.column());
    });

    // Needs the model, both headers and the corner button, so it cannot run earlier in the
    // constructor.
    setTexts(m_texts);
    updateRowHeight();
}

// Connections that have this object as their context last until the QObject base is destroyed,
// which is after the members of GridView are gone. Cutting them here keeps the lambdas from
// running on a half-destroyed view.
GridView::~GridView()
{
    // Parts and the data set may still signal while the view goes.
    for (const auto &c : std::as_const(m_dataSetConnections))
        disconnect(c);
    disconnect(m_header, nullptr, this, nullptr);
    disconnect(m_rows, nullptr, this, nullptr);
    disconnect(m_model, nullptr, this, nullptr);
}

// --- binding ----------------------------------------------------------------------

void GridView::setDataSource(db::DataSource *source)
{
    // Nothing is attached here. attachDataSet() runs when the model announces through
    // dataSetChanged that its data set is another one.
    m_model->setDataSource(source);
}

db::DataSource *GridView::dataSource() const
{
    return m_model->dataSource();
}

db::DataSet *GridView::dataSet() const
{
    return m_model->dataSet();
}

// Moves the view's listening from the old data set to the new one. m_dataSetConnections holds just
// the connections made below, so dropping them leaves other listeners of the old data set alone.
void GridView::attachDataSet()
{
    for (const auto &c : std::as_const(m_dataSetConnections))
        disconnect(c);
    m_dataSetConnections.clear();
    // May be null; syncFromDataSet() then sees row -1 and clears the current cell.
    m_dataSet = m_model->dataSet();
    if (m_dataSet) {
        // While m_syncGuard is raised the data set is moving because the view asked it to, so the
        // view is already there and an editor must not be discarded.
        m_dataSetConnections << connect(m_dataSet, &db::DataSet::currentRowChanged, this, [this] {
            if (m_syncGuard)
                return;
            // The program moved the data set: what the cell editor holds
            // belonged to the row left behind.
            if (state() == QAbstractItemView::EditingState)
                m_delegate->discardOpenEditor();
            syncFromDataSet();
        });
        // Repaints the row indicator whenever the data set changes state; no row or value moves,
        // so the cells are left alone.
        m_dataSetConnections << connect(m_dataSet, &db::DataSet::stateChanged, this,
                                        [this] { m_indicator->viewport()->update(); });
    }
    syncFromDataSet();
}

// --- columns ----------------------------------------------------------------------

void GridView::setColumns(const QList<GridColumn> &columns)
{
    // Filters are stored under the column's index and would act on whatever column takes that
    // index next. The sort below is dropped for the same reason.
    m_columnFilters.clear();
    m_rows->setSort(-1, Qt::AscendingOrder);
    m_model->setColumns(columns);
    applyColumnGeometry();
    updateRowHeight();
    // Removes a row test left from the old columns, or runs the find text again over the new ones.
    applyFilter();
    emit columnsChanged();
}

const QList<GridColumn> &GridView::columns() const
{
    return m_model->columns();
}

int GridView::columnCount() const
{
    return int(m_model->columns().size());
}

const GridColumn &GridView::column(int column) const
{
    return m_model->column(column);
}

// The new descriptor may change how cells read, so this passes false for sameText and a filter on
// the column is evaluated again.
void GridView::setColumn(int column, const GridColumn &descriptor)
{
    updateColumn(column, descriptor, false);
}

// The one path by which a descriptor changes from outside; the setters for single properties copy
// the descriptor, change one field and come here. It redoes only what the difference calls for.
// sameText is the caller's word that the cells of this column still show the same text.
void GridView::updateColumn(int column, const GridColumn &descriptor, bool sameText)
{
    if (column < 0 || column >= columnCount())
        return;
    // Has to be a copy: a reference into the model would show the new descriptor after the next
    // line, and each comparison below would find no difference.
    const GridColumn before = m_model->column(column);
    m_model->setColumn(column, descriptor, sameText);
    if (before.width != descriptor.width || before.visible != descriptor.visible ||
        before.resizable != descriptor.resizable || before.minWidth != descriptor.minWidth)
        applyColumnGeometry();
    if (!(before.contentStyle == descriptor.contentStyle))
        updateRowHeight();
    // The current cell must not sit in a hidden column. The model already has the new descriptor
    // here, so firstFocusableColumn() skips the column just hidden. With no focusable column left
    // the focus stays.
    if (!descriptor.visible && currentIndex().isValid() && currentIndex().column() == column) {
        const int next = firstFocusableColumn();
        if (next >= 0)
            setFocusedColumn(next);
    }
    // The find text searches visible columns only, so showing or hiding one changes which rows
    // match. A column filter compares texts, so it matters only when this column's text may have
    // changed. A new caption, for instance, leads to neither.
    if ((!m_foldedFind.isEmpty() && before.visible != descriptor.visible) ||
        (!sameText && m_columnFilters.contains(column)))
        applyFilter();
    invalidateSummaries();
    emit columnsChanged();
}

// Exact and case-sensitive, unlike the lookup by field name below. The first match wins, and -1
// means none.
int GridView::columnIndex(QStringView name) const
{
    const auto &cols = m_model->columns();
    for (qsizetype i = 0; i < cols.size(); ++i) {
        if (cols[i].name == name)
            return int(i);
    }
    return -1;
}

// Ignores case. If two columns show the same field, the one with the lower index is returned.
int GridView::columnIndexOfField(QStringView fieldName) const
{
    const auto &cols = m_model->columns();
    for (qsizetype i = 0; i < cols.size(); ++i) {
        if (QStringView(cols[i].fieldName).compare(fieldName, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

// Works on a copy of the descriptor so that updateColumn() can still compare it with the one in
// the model. The other single-property setters do the same, and their bounds check protects the
// read of the old descriptor.
void GridView::setColumnVisible(int column, bool visible)
{
    if (column < 0 || column >= columnCount())
        return;
    GridColumn c = m_model->column(column);
    c.visible = visible;
    updateColumn(column, c, true);
}

void GridView::setColumnEditable(int column, bool editable)
{
    if (column < 0 || column >= columnCount())
        return;
    GridColumn c = m_model->column(column);
    c.editable = editable;
    updateColumn(column, c, true);
}

void GridView::setColumnContentStyle(int column, const GridStyle &style)
{
    if (column < 0 || column >= columnCount())
        return;
    GridColumn c = m_model->column(column);
    c.contentStyle = style;
    updateColumn(column, c, true);
}

void GridView::setColumnCaption(int column, const QString &caption)
{
    if (column < 0 || column >= columnCount())
        return;
    GridColumn c = m_model->column(column);
    c.caption = caption;
    updateColumn(column, c, true);
}

// With automatic widths on, the stored width is not a pixel size for a resizable column but its
// share of the free space, see applyAutoWidth().
void GridView::setColumnWidth(int column, int width)
{
    if (column < 0 || column >= columnCount())
        return;
    GridColumn c = m_model->column(column);
    c.width = width;
    updateColumn(column, c, true);
}

// Carries visibility, resize mode and width from the descriptors to the header. m_applyingGeometry
// is raised meanwhile, otherwise onSectionResized() would take these resizes for the user's and
// write them back into the descriptors.
void GridView::applyColumnGeometry()
{
    m_applyingGeometry = true;
    const auto &cols = m_model->columns();
    bool anyMovable = false;
    // Bounded by both counts, since the header may hold fewer sections than the model has columns.
    for (qsizetype i = 0; i < cols.size() && i < m_header->count(); ++i) {
        const GridColumn &c = cols[i];
        const int logical = int(i);
        m_header->setSectionHidden(logical, !c.visible);
        m_header->setSectionResizeMode(logical,
                                       c.resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
        // A stored width below the minimum is lifted: width 20 with minWidth 30 gives a section of
        // 30. With automatic widths the sizes are left to applyAutoWidth() at the end.
        if (!m_autoWidth)
            m_header->resizeSection(logical, std::max(c.width, c.minWidth));
        // Qt can allow moving only for the header as a whole. One movable column therefore opens
        // it for all, and onSectionMoved() puts the others back.
        anyMovable = anyMovable || c.movable;
    }
    m_header->setSectionsMovable(anyMovable);
    // A low limit for the whole header; the limit that counts is each column's minWidth, enforced
    // in onSectionResized().
    m_header->setMinimumSectionSize(5);
    // Lowered before applyAutoWidth(), which raises and lowers the same flag. It is a plain bool,
    // so the two must not overlap.
    m_applyingGeometry = false;
    if (m_autoWidth)
        applyAutoWidth();
}

// Spreads the viewport's width over the visible columns. With 500 pixels, one fixed column of 100
// and two resizable ones of 100 and 200, 400 are left for a total weight of 300: the first gets
// round(400 * 100 / 300) = 133 and the last the remaining 267, so the row ends exactly at the
// edge.
void GridView::applyAutoWidth()
{
    if (!m_autoWidth)
        return;
    const auto &cols = m_model->columns();
    const int available = viewport()->width();
    // Before the first layout there is nothing to share out; resizeEvent() calls again once there
    // is.
    if (available <= 0)
        return;
    // Fixed columns keep their width; the rest share what is left.
    int fixed = 0;
    int flexible = 0;
    for (qsizetype i = 0; i < cols.size(); ++i) {
        if (!cols[i].visible)
            continue;
        // Each resizable column weighs at least 1, so the divisor below is not zero when all their
        // stored widths are.
        if (cols[i].resizable)
            flexible += std::max(cols[i].width, 1);
        else
            fixed += cols[i].width;
    }
    m_applyingGeometry = true;
    int left = std::max(available - fixed, 0);
    // The last resizable column takes what is left instead of a rounded share; rounding errors
    // would otherwise leave a gap or run over by a few pixels.
    int lastFlexible = -1;
    for (qsizetype i = 0; i < cols.size(); ++i) {
        if (cols[i].visible && cols[i].resizable)
            lastFlexible = int(i);
    }
    int used = 0;
    for (qsizetype i = 0; i < cols.size() && i < m_header->count(); ++i) {
        const GridColumn &c = cols[i];
        if (!c.visible)
            continue;
        int w = c.width;
        if (c.resizable && flexible > 0) {
            w = int(i) == lastFlexible ? left - used
                                       : int(std::lround(double(left) * c.width / flexible));
            used += w;
        }
        // The minimum is applied after sharing, so in a narrow view the sections together can be
        // wider than the viewport.
        m_header->resizeSection(int(i), std::max(w, c.minWidth));
    }
    m_applyingGeometry = false;
}

// Stores a width the user dragged. Resizes made by this class arrive with m_applyingGeometry
// raised and are ignored.
void GridView::onSectionResized(int logical, int, int newSize)
{
    if (m_applyingGeometry || logical < 0 || logical >= columnCount())
        return;
    GridColumn c = m_model->column(logical);
    // A drag below the minimum is pushed back: 12 with minWidth 30 becomes 30. Resizing sends
    // sectionResized again, hence the flag around the call.
    if (newSize < c.minWidth) {
        m_applyingGeometry = true;
        m_header->resizeSection(logical, c.minWidth);
        m_applyingGeometry = false;
        newSize = c.minWidth;
    }
    // With automatic widths a drag is not stored. The descriptor keeps its weight, and the next
    // resize of the view shares the space by it again.
    if (m_autoWidth)
        return;
    c.width = newSize;
    // Goes straight to the model and not through updateColumn(): the header already has this size,
    // and columnsChanged is not sent for each step of a drag.
    m_model->setColumn(logical, c, true);
}

// Undoes the move of a column that is not movable by moving the section back from newVisual to
// oldVisual. The header's signals are blocked meanwhile, or the way back would be reported here as
// another move.
void GridView::onSectionMoved(int logical, int oldVisual, int newVisual)
{
    if (logical < 0 || logical >= columnCount())
        return;
    if (!m_model->column(logical).movable) {
        const bool blocked = m_header->blockSignals(true);
        m_header->moveSection(newVisual, oldVisual);
        m_header->blockSignals(blocked);
    }
}

// --- values -------------------------------------------------------------------------

QVariant GridView::value(int row, int column) const
{
    // Rows in this and the next method are data rows. A caller that holds a view row converts it
    // with dataRowAt() first.
    if (column < 0 || column >= columnCount())
        return QVariant();
    return m_model->value(row, column);
}

QString GridView::displayText(int row, int column) const
{
    if (column < 0 || column >= columnCount() || row < 0 || row >= m_model->rowCount())
        return QString();
    return m_model->displayText(row, column);
}

// --- look ---------------------------------------------------------------------------

void GridView::setCaption(const QString &caption)
{
    m_caption = caption;
    setAccessibleName(caption);
}

// A new selection behavior affects only later selections, so the current cell is selected again to
// show it at once.
void GridView::setRowSelect(bool wholeRow)
{
    setSelectionBehavior(wholeRow ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    const QModelIndex cur = currentIndex();
    if (cur.isValid())
        selectionModel()->setCurrentIndex(
            cur, QItemSelectionModel::ClearAndSelect |
                     (wholeRow ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
}

bool GridView::rowSelect() const
{
    return selectionBehavior() == QAbstractItemView::SelectRows;
}

void GridView::setEditingEnabled(bool enabled)
{
    // Posts what the user has typed before the switch reaches the model.
    if (!enabled && state() == QAbstractItemView::EditingState)
        postEditor();
    m_model->setEditingEnabled(enabled);
}

bool GridView::editingEnabled() const
{
    return m_model->editingEnabled();
}

void GridView::setEmptyText(const QString &text)
{
    m_emptyText = text;
    viewport()->update();
}

// A font or text colour that is not set falls back to the grid's own, so clearing them in the
// style brings back the plain look.
void GridView::setHeaderStyle(const GridStyle &style)
{
    m_headerStyle = style;
    m_header->setFont(style.font ? *style.font : font());
    QPalette pal = m_header->palette();
    pal.setColor(QPalette::ButtonText, style.textColor.isValid()
                                           ? style.textColor
                                           : palette().color(QPalette::ButtonText));
    if (style.background.isValid())
        pal.setColor(QPalette::Button, style.background);
    m_header->setPalette(pal);
    // Another font can change the header's height, and with it the viewport and the corner button.
    updateGeometries();
}

void GridView::setSelectionStyle(const GridStyle &style)
{
    m_selectionStyle = style;
    // The selected row may use a larger font than the others, and all rows share one height.
    updateRowHeight();
    viewport()->update();
}

void GridView::setIndicatorVisible(bool visible)
{
    m_indicator->setVisible(visible);
    positionCorner();
}

// Asks isHidden() and not isVisible(), because the latter is also false as long as the grid itself
// has not been shown.
bool GridView::indicatorVisible() const
{
    return !m_indicator->isHidden();
}

void GridView::setColumnAutoWidth(bool on)
{
    if (m_autoWidth == on)
        return;
    m_autoWidth = on;
    // Right in both directions. Switching off brings back the stored widths, which
    // onSectionResized() left untouched in the meantime.
    applyColumnGeometry();
}

void GridView::setFilterButtonsVisible(bool visible)
{
    m_filterButtons = visible;
    m_header->viewport()->update();
}

void GridView::setColumnChooserEnabled(bool enabled)
{
    m_chooserEnabled = enabled;
    positionCorner();
}

void GridView::setTexts(const GridTexts &texts)
{
    m_texts = texts;
    m_model->setCheckTexts(texts.filterChecked, texts.filterUnchecked);
    m_header->setObjectName(QStringLiteral("columnHeader"));
    m_header->setAccessibleName(texts.headerName);
    m_indicator->setObjectName(QStringLiteral("rowIndicator"));
    m_indicator->setAccessibleName(texts.indicatorName);
    m_corner->setToolTip(texts.columnChooserTitle);
    m_corner->setAccessibleName(texts.columnChooserTitle);
}

// All rows get the height of the tallest font among the grid, the selection style and the columns'
// content styles, plus 6 pixels. Fonts of 16 and 20 pixels give rows of 26.
void GridView::updateRowHeight()
{
    int height = fontMetrics().height();
    auto consider = [&height](const GridStyle &style) {
        if (style.font)
            height = std::max(height, QFontMetrics(*style.font).height());
    };
    consider(m_selectionStyle);
    for (const GridColumn &c : m_model->columns())
        consider(c.contentStyle);
    const int rowHeight = height + 6;
    if (rowHeight == m_rowHeight && m_indicator->defaultSectionSize() == rowHeight)
        return;
    m_rowHeight = rowHeight;
    // Without an explicit minimum the header uses one taken from its font, which could be larger
    // than the height computed here.
    m_indicator->setMinimumSectionSize(1);
    m_indicator->setDefaultSectionSize(rowHeight);
    m_indicator->setSectionResizeMode(QHeaderView::Fixed);
}

void GridView::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (!m_header || !m_indicator)
        return;
    // The row height depends on the grid's font. The header follows that font too, unless the
    // header style brings its own.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        updateRowHeight();
        if (!m_headerStyle.font)
            m_header->setFont(font());
    }
}

void GridView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    if (m_header)
        applyAutoWidth();
}

void GridView::updateGeometries()
{
    QTableView::updateGeometries();
    // The base class has just set the viewport's place, which positionCorner() measures from.
    positionCorner();
}

void GridView::positionCorner()
{
    if (!m_corner)
        return;
    // The corner exists only where both headers meet, so hiding either one hides the button.
    const bool show = m_chooserEnabled && !m_indicator->isHidden() && !m_header->isHidden();
    m_corner->setVisible(show);
    if (show) {
        const QRect vg = viewport()->geometry();
        // The button fills the space left and above the viewport. With the viewport at (30, 20),
        // an indicator 30 wide and a header 20 high, it covers 30 by 20 pixels from (0, 0).
        m_corner->setGeometry(vg.left() - m_indicator->width(), vg.top() - m_header->height(),
                              m_indicator->width(), m_header->height());
        m_corner->raise();
    }
}

void GridView::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    // Counts the rows shown, so the text appears for an empty data set and also when filters hide
    // every row.
    if (m_rows->rowCount() == 0 && !m_emptyText.trimmed().isEmpty()) {
        QPainter p(viewport());
        p.setPen(palette().color(QPalette::PlaceholderText));
        const QRect r = viewport()->rect().adjusted(4, 8, -4, 0);
        p.drawText(r, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_emptyText);
    }
}

// --- summaries ------------------------------------------------------------------

bool GridView::hasSummaries() const
{
    for (const GridColumn &c : m_model->columns()) {
        if (c.summary != GridColumn::Summary::None)
            return true;
    }
    return false;
}

// Announces a change once and then stays silent until the summaries are computed again. A listener
// that wants the next signal therefore has to read a summary, which lowers the flag in
// computeSummaries().
void GridView::invalidateSummaries()
{
    if (m_summariesDirty)
        return;
    m_summariesDirty = true;
    if (hasSummaries())
        emit summariesChanged();
}

// Fills m_summaries on demand, one entry per column. Only rows that pass the filters count, so a
// total always belongs to what the grid shows.
void GridView::computeSummaries() const
{
    if (!m_summariesDirty)
        return;
    // Lowered before the work starts: a sumHook that asks for a summary finds the flag down and
    // does not start the computation again.
    m_summariesDirty = false;
    const auto &cols = m_model->columns();
    m_summaries.assign(std::size_t(cols.size()), QVariant());
    const int shown = m_rows->rowCount();
    for (qsizetype c = 0; c < cols.size(); ++c) {
        if (cols[c].summary == GridColumn::Summary::None)
            continue;
        if (cols[c].summary == GridColumn::Summary::Count) {
            m_summaries[std::size_t(c)] = shown;
            continue;
        }
        const int field = m_model->fieldIndex(int(c));
        // The hook receives the raw values of the shown rows in display order, nulls included. A
        // column without a field, or a grid without a data set, gives it an empty list.
        if (cols[c].sumHook) {
            QList<QVariant> values;
            if (field >= 0 && m_dataSet) {
                values.reserve(shown);
                for (int r = 0; r < shown; ++r)
                    values.append(m_dataSet->value(m_rows->sourceRow(r), field));
            }
            m_summaries[std::size_t(c)] = cols[c].sumHook(values);
            continue;
        }
        // Nulls are skipped, so 10, null and 2.5 add up to 12.5. Without a field or a data set the
        // sum is 0 and not an invalid value.
        double sum = 0;
        if (field >= 0 && m_dataSet) {
            for (int r = 0; r < shown; ++r) {
                const QVariant v = m_dataSet->value(m_rows->sourceRow(r), field);
                if (v.isValid() && !v.isNull())
                    sum += v.toDouble();
            }
        }
        m_summaries[std::size_t(c)] = sum;
    }
}

QVariant GridView::summaryValue(int column) const
{
    if (column < 0 || column >= columnCount())
        return QVariant();
    // Has to come before the access, because m_summaries may still be empty or belong to earlier
    // columns.
    computeSummaries();
    return m_summaries[std::size_t(column)];
}

QString GridView::summaryText(int column) const
{
    const QVariant v = summaryValue(column);
    if (!v.isValid())
        return QString();
    return m_model->column(column).summaryFormat.format(v);
}

// --- find text and filters -------------------------------------------------------

QString GridView::filterText(int row, int column) const
{
    // The text by which filters know a cell; a check cell is known by one of two words.
    // filterValues() offers these texts and acceptsRow() compares with them, so both must go on
    // using this method or a picked value would match no row.
    const GridColumn &c = m_model->column(column);
    if (c.kind == GridColumn::Kind::Check)
        return m_model->isChecked(row, column) ? m_texts.filterChecked : m_texts.filterUnchecked;
    return m_model->displayText(row, column);
}

// Decides whether a data row is shown. Every column filter must contain the row's text, and the
// find text, if there is one, must occur in at least one visible column. With a filter {A, B} on
// column 2 and the find text "ann", a row needs A or B there and "ann" in some visible column. A
// filter with an empty set rejects all rows.
bool GridView::acceptsRow(int row) const
{
    for (auto it = m_columnFilters.cbegin(); it != m_columnFilters.cend(); ++it) {
        if (!it.value().contains(filterText(row, it.key())))
            return false;
    }
    if (m_foldedFind.isEmpty())
        return true;
    const auto &cols = m_model->columns();
    // Check columns are passed over, as they show a mark and no text to find.
    for (qsizetype c = 0; c < cols.size(); ++c) {
        if (!cols[c].visible || cols[c].kind == GridColumn::Kind::Check)
            continue;
        if (m_model->showsFolded(row, int(c), m_foldedFind, m_findLocale))
            return true;
    }
    return false;
}

// Evaluates all filters from the start. Between beginUpdate() and endUpdate() it only notes that
// this is due, so several changes cost one pass.
void GridView::applyFilter()
{
    if (m_updateDepth > 0) {
        m_filterPending = true;
        return;
    }
    m_filterPending = false;
    // If nothing filters now and no test was installed before, the method leaves without
    // filterChanged, because no row can have come or gone.
    const bool filtering = !m_foldedFind.isEmpty() || !m_columnFilters.isEmpty();
    // Taken once per pass so that all rows are compared under the same locale.
    m_findLocale = QLocale();
    if (filtering)
        m_rows->setAccept([this](int row) { return acceptsRow(row); });
    else if (m_rows->hasAccept())
        m_rows->setAccept({});
    else
        return;
    // The current row may have been filtered out, so this comes before the signal and listeners
    // find a settled focus.
    syncAfterFilter();
    emit filterChanged();
}

// Keeps the data set on a row that is shown. If its current row passed the filter, the view just
// follows; otherwise the data set is moved to the first shown row.
void GridView::syncAfterFilter()
{
    if (!m_dataSet || !m_dataSet->isActive())
        return;
    const int current = m_dataSet->currentRow();
    if (current >= 0 && visualRowOf(current) >= 0) {
        syncFromDataSet();
        return;
    }
    // Negative when no row is left. The data set then stays where it is and only the view loses
    // its current cell.
    const int first = dataRowAt(0);
    if (first < 0) {
        syncFromDataSet();
        return;
    }
    // Leaving a row can make the data set post it, and that can fail. The user gets the message,
    // and the call below aligns the view with wherever the data set ended up.
    try {
        m_dataSet->setCurrentRow(first);
    } catch (const db::Error &e) {
        messageBox(this, e.message(), m_texts.errorCaption, QMessageBox::Critical);
    }
    syncFromDataSet();
}

void GridView::setFindText(const QString &text)
{
    const QString trimmed = fmt::trimControl(text);
    if (trimmed == m_findText)
        return;
    // The old text shows whether the new one can only take rows away. Going from "an" to "ann" a
    // row that failed before fails again, so testing the shown rows is enough; going back to "a"
    // needs all of them. A full pass is also made if a filter run is pending or no test is
    // installed, since the rows shown then are not the result of the old text.
    const QString before = m_foldedFind;
    m_findText = trimmed;
    m_foldedFind = fmt::foldForSearch(trimmed);
    // Typing on narrows what is shown already: only those rows are tested.
    if (!before.isEmpty() && m_foldedFind.contains(before) && m_updateDepth == 0 &&
        !m_filterPending && m_rows->hasAccept()) {
        m_findLocale = QLocale();
        m_rows->narrow([this](int row) { return acceptsRow(row); });
        syncAfterFilter();
        emit filterChanged();
    } else {
        applyFilter();
    }
    // Sent also when beginUpdate() is holding the filter back, so the rows may still be the old
    // ones at this point.
    emit findTextChanged(m_findText);
}

// Replaces an earlier filter on the column. An empty list is not the same as no filter: it hides
// every row, while clearColumnFilter() lifts the restriction.
void GridView::setColumnFilter(int column, const QStringList &values)
{
    if (column < 0 || column >= columnCount())
        return;
    m_columnFilters.insert(column, QSet<QString>(values.begin(), values.end()));
    m_header->viewport()->update();
    applyFilter();
}

QStringList GridView::columnFilter(int column) const
{
    const auto it = m_columnFilters.constFind(column);
    if (it == m_columnFilters.cend())
        return QStringList();
    // A QSet has no fixed order, so the values are sorted to give the same list each time.
    QStringList out(it.value().begin(), it.value().end());
    out.sort();
    return out;
}

void GridView::clearColumnFilter(int column)
{
    if (m_columnFilters.remove(column) == 0)
        return;
    m_header->viewport()->update();
    applyFilter();
}

// Lists the texts a filter on this column can choose from. It goes through all data rows and
// applies the other columns' filters but not this column's own, so values the own filter hides at
// the moment can be picked again. The find text plays no part.
QStringList GridView::filterValues(int column) const
{
    if (column < 0 || column >= columnCount())
        return QStringList();
    QSet<QString> seen;
    const int count = m_model->rowCount();
    for (int row = 0; row < count; ++row) {
        bool kept = true;
        for (auto it = m_columnFilters.cbegin(); it != m_columnFilters.cend() && kept; ++it) {
            if (it.key() != column && !it.value().contains(filterText(row, it.key())))
                kept = false;
        }
        if (kept)
            seen.insert(filterText(row, column));
    }
    // Pairs sort by the folded text first and the original second, so spellings that fold to the
    // same text stay together and their order does not depend on the set.
    std::vector<std::pair<QString, QString>> keyed;
    keyed.reserve(std::size_t(seen.size()));
    for (const QString &v : std::as_const(seen))
        keyed.emplace_back(fmt::foldForSearch(v), v);
    std::sort(keyed.begin(), keyed.end());
    QStringList out;
    out.reserve(qsizetype(keyed.size()));
    for (const auto &k : keyed)
        out << k.second;
    return out;
}

void GridView::clearFilter()
{
    m_columnFilters.clear();
    m_header->viewport()->update();
    applyFilter();
}

// Does not ask whether the column is sortable; that check belongs to the user's click in
// onHeaderClicked().
void GridView::sortByColumn(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columnCount())
        return;
    m_rows->setSort(column, order);
    m_header->setSortIndicatorShown(true);
    m_header->setSortIndicator(column, order);
    // Sorting gives the current data row another place in the view, so the current cell has to be
    // looked up again.
    syncFromDataSet();
    emit sortingChanged();
}

void GridView::clearSorting()
{
    if (m_rows->sortColumn() >= 0)
        m_rows->setSort(-1, Qt::AscendingOrder);
    m_header->setSortIndicatorShown(false);
    m_header->setSortIndicator(-1, Qt::AscendingOrder);
    syncFromDataSet();
    emit sortingChanged();
}

void GridView::setRowOrderFrozen(bool frozen)
{
    m_rows->setFrozen(frozen);
}

bool GridView::rowOrderFrozen() const
{
    return m_rows->isFrozen();
}

int GridView::sortColumn() const
{
    return m_rows->sortColumn();
}

Qt::SortOrder GridView::sortOrder() const
{
    return m_rows->sortOrder();
}

void GridView::onHeaderClicked(int logical)
{
    if (logical < 0 || logical >= columnCount() || !m_model->column(logical).sortable)
        return;
    if (QApplication::keyboardModifiers() & Qt::ControlModifier) {
        clearSorting();
        return;
    }
    // Ascending turns into descending, anything else into ascending. Three clicks on a new column
    // give ascending, descending, ascending; only Ctrl with a click removes the sort.
    const Qt::SortOrder order =
        m_rows->sortColumn() == logical && m_rows->sortOrder() == Qt::AscendingOrder
            ? Qt::DescendingOrder
            : Qt::AscendingOrder;
    sortByColumn(logical, order);
}

// Offers just the actions that would do something at this moment. To the right of the last section
// logical is -1, which leaves out the entry for a single column.
void GridView::showHeaderMenu(const QPoint &pos)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("headerMenu"));
    const int logical = m_header->logicalIndexAt(pos);
    if (m_rows->sortColumn() >= 0)
        menu.addAction(m_texts.clearSorting, this, &GridView::clearSorting);
    if (!m_columnFilters.isEmpty())
        menu.addAction(m_texts.clearFilter, this, &GridView::clearFilter);
    if (m_filterButtons && logical >= 0 && m_model->column(logical).filterable)
        menu.addAction(m_texts.filterTitle, this, [this, logical] { showFilterPopup(logical); });
    if (m_chooserEnabled)
        menu.addAction(m_texts.columnChooserTitle, this, &GridView::showColumnChooser);
    if (!menu.isEmpty())
        menu.exec(m_header->mapToGlobal(pos));
}

void GridView::showFilterPopup(int column)
{
    if (column < 0 || column >= columnCount() || !m_model->column(column).filterable)
        return;
    auto *popup = new GridFilterPopup(this, column);
    const QRect r = m_header->filterButtonRect(column);
    // The popup opens under the filter button, or under the left edge of the section if the button
    // has no valid rectangle.
    const QPoint below =
        r.isValid() ? QPoint(r.left(), r.bottom() + 1)
                    : QPoint(m_header->sectionViewportPosition(column), m_header->height());
    popup->popup(m_header->viewport()->mapToGlobal(below));
}

void GridView::showColumnChooser()
{
    auto *chooser = new GridColumnChooser(this);
    chooser->popup(mapToGlobal(QPoint(0, m_header->height())));
}

// --- rows and focus ---------------------------------------------------------------

int GridView::visibleRowCount() const
{
    return m_rows->rowCount();
}

// A negative result means there is no data row at this place, and callers test for it.
int GridView::dataRowAt(int visualRow) const
{
    return m_rows->sourceRow(visualRow);
}

int GridView::visualRowOf(int dataRow) const
{
    return m_rows->proxyRow(dataRow);
}

// Returns logical indices in the order seen on screen. If the header shows 2, 0, 1 and column 0 is
// hidden, the result is 2, 1.
QList<int> GridView::visualColumns() const
{
    QList<int> shown;
    for (int v = 0; v < m_header->count(); ++v) {
        const int logical = m_header->logicalIndex(v);
        if (logical >= 0 && logical < columnCount() && !m_header->isSectionHidden(logical) &&
            m_model->column(logical).visible)
            shown.append(logical);
    }
    return shown;
}

namespace {

// A press on a header sorts (or picks a row); it must not select a whole
// column or row of a grid whose cells can be selected as a block. The table
// view selects nothing from its headers while it selects single cells, so
// it does so for the length of the press.
class HeaderPressSelectsNothing : public QObject
{
public:
    // The view is the parent, so the filter cannot outlive the pointer it holds.
    HeaderPressSelectsNothing(GridView *view)
        : QObject(view)
        , m_view(view)
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            m_view->setSelectionMode(QAbstractItemView::SingleSelection);
            break;
        case QEvent::MouseButtonRelease:
            // After the header's own handling of the release.
            QTimer::singleShot(0, m_view, [view = m_view] {
                view->setSelectionMode(QAbstractItemView::ContiguousSelection);
            });
            break;
        default:
            break;
        }
        // Lets the event through to the header, which still has to sort, resize or pick a row.
        return QObject::eventFilter(watched, event);
    }

private:
    GridView *m_view;
};

} // namespace

// Switches between selecting a block and a single item. The header filter exists only while blocks
// are on, and the test of m_headerFilter keeps a second call from installing another.
void GridView::setBlockSelection(bool on)
{
    setSelectionMode(on ? QAbstractItemView::ContiguousSelection
                        : QAbstractItemView::SingleSelection);
    if (on && !m_headerFilter) {
        m_headerFilter = new HeaderPressSelectsNothing(this);
        // A header is a scroll area and gets its mouse events on its viewport, so that is where
        // the filter has to sit.
        horizontalHeader()->viewport()->installEventFilter(m_headerFilter);
        verticalHeader()->viewport()->installEventFilter(m_headerFilter);
    } else if (!on && m_headerFilter) {
        delete m_headerFilter;
        m_headerFilter = nullptr;
    }
}

// Builds tab-separated text with one line per row, for pasting into a table. Four cells in two
// rows come out as a, tab, b, line end, c, tab, d, line end. Without a selection the current cell
// alone is used.
QString GridView::selectionText() const
{
    const QModelIndex cur = currentIndex();
    int top = -1;
    int bottom = -1;
    QList<int> columns;
    const QList<int> shown = visualColumns();
    const QModelIndexList selected =
        selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    // Reduces the selection to its first and last row and the set of its columns. All cells in
    // that frame are copied, so each line has the same number of fields even if the selection has
    // gaps.
    if (!selected.isEmpty()) {
        QSet<int> picked;
        for (const QModelIndex &i : selected) {
            top = top < 0 ? i.row() : std::min(top, i.row());
            bottom = std::max(bottom, i.row());
            picked.insert(i.column());
        }
        // Going through the shown columns puts the text in screen order and leaves hidden columns
        // out.
        for (int c : shown) {
            if (picked.contains(c))
                columns.append(c);
        }
    } else if (cur.isValid()) {
        top = bottom = cur.row();
        columns.append(cur.column());
    }
    if (top < 0 || columns.isEmpty())
        return QString();
    // Group separators would keep other programs from reading the numbers. The decimal sign stays
    // that of the user's locale, so 1234.5 becomes "1234,5" where a comma is usual.
    QLocale plain;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text;
    for (int visual = top; visual <= bottom; ++visual) {
        const int row = m_rows->sourceRow(visual);
        for (qsizetype i = 0; i < columns.size(); ++i) {
            if (i > 0)
                text += u'\t';
            const QVariant v = row >= 0 ? m_model->value(row, columns.at(i)) : QVariant();
            // The tab is already written, so a null leaves an empty field and later values keep
            // their column.
            if (!v.isValid() || v.isNull())
                continue;
            const int type = v.typeId();
            // Written with as many digits as are needed to read the same number back, and never
            // with an exponent. Infinity and NaN leave the field empty.
            if (type == QMetaType::Double || type == QMetaType::Float) {
                const double d = v.toDouble();
                if (std::isfinite(d))
                    text += plain.toString(d, 'f', QLocale::FloatingPointShortest);
            } else if (type == QMetaType::Int || type == QMetaType::LongLong ||
                       type == QMetaType::Short) {
                text += plain.toString(v.toLongLong());
            } else {
                text += v.toString();
            }
        }
        text += QLatin1String("\r\n");
    }
    return text;
}

void GridView::copySelection() const
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(selectionText());
}

// Returns data rows in the order shown. Ranges 1 to 3 and 2 to 4 of view rows give the rows at 1,
// 2, 3 and 4 once each. Without a selection the focused row is taken, and the list is empty if
// there is none.
QList<int> GridView::selectedRows() const
{
    QList<int> rows;
    const QItemSelection selection =
        selectionModel() ? selectionModel()->selection() : QItemSelection();
    if (selection.isEmpty()) {
        if (const int row = focusedRow(); row >= 0)
            rows.append(row);
        return rows;
    }
    // Ranges may overlap; a flag per shown row keeps each row once, in order.
    std::vector<bool> picked(std::size_t(std::max(0, m_rows->rowCount())), false);
    for (const QItemSelectionRange &range : selection) {
        for (int v = std::max(0, range.top()); v <= range.bottom() && v < int(picked.size()); ++v)
            picked[std::size_t(v)] = true;
    }
    for (int v = 0; v < int(picked.size()); ++v) {
        if (!picked[std::size_t(v)])
            continue;
        if (const int row = m_rows->sourceRow(v); row >= 0)
            rows.append(row);
    }
    return rows;
}

// The counterpart for columns: logical indices in screen order, hidden ones left out, with the
// focused column in place of an empty selection.
QList<int> GridView::selectedColumns() const
{
    QList<int> columns;
    const QItemSelection selection =
        selectionModel() ? selectionModel()->selection() : QItemSelection();
    if (selection.isEmpty()) {
        if (const int column = focusedColumn(); column >= 0)
            columns.append(column);
        return columns;
    }
    QSet<int> picked;
    for (const QItemSelectionRange &range : selection) {
        for (int c = range.left(); c <= range.right(); ++c)
            picked.insert(c);
    }
    for (int c : visualColumns()) {
        if (picked.contains(c))
            columns.append(c);
    }
    return columns;
}

// Selects the block between two cells given by data row and logical column, in any order. It does
// nothing if either row is filtered out or a column does not exist.
void GridView::selectCells(int fromRow, int fromColumn, int toRow, int toColumn)
{
    const int first = visualRowOf(fromRow);
    const int last = visualRowOf(toRow);
    if (first < 0 || last < 0 || fromColumn < 0 || fromColumn >= columnCount() || toColumn < 0 ||
        toColumn >= columnCount())
        return;
    // The focus goes to the end of the block before the selection is made, because moving the
    // current cell replaces whatever is selected.
    setFocusedRow(toRow);
    setFocusedColumn(toColumn);
    const int top = std::min(first, last);
    const int bottom = std::max(first, last);
    // The block spans places on screen, not indices. With the header showing 2, 0, 1, a block from
    // column 2 to column 0 covers places 0 and 1 and leaves column 1 out.
    const int left = std::min(m_header->visualIndex(fromColumn), m_header->visualIndex(toColumn));
    const int right = std::max(m_header->visualIndex(fromColumn), m_header->visualIndex(toColumn));
    QItemSelection selection;
    for (int v = left; v <= right; ++v) {
        const int logical = m_header->logicalIndex(v);
        if (logical < 0 || m_header->isSectionHidden(logical))
            continue;
        // One range per column, since columns next to each other on screen need not have
        // neighbouring indices.
        selection.select(m_rows->index(top, logical), m_rows->index(bottom, logical));
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

// Lets m_cellToolTip supply the tip for a cell. An empty text passes the event on, so the usual
// tip of the view can still appear.
bool GridView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && m_cellToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        const int row = index.isValid() ? m_rows->sourceRow(index.row()) : -1;
        if (row >= 0) {
            const QString text = m_cellToolTip(row, index.column());
            if (!text.isEmpty()) {
                QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
                return true;
            }
        }
    }
    return QTableView::viewportEvent(event);
}

// The data row of the current cell, or -1. In a sorted grid the first view row may well be data
// row 7; focusedVisualRow() gives the place on screen instead.
int GridView::focusedRow() const
{
    const QModelIndex cur = currentIndex();
    return cur.isValid() ? m_rows->sourceRow(cur.row()) : -1;
}

int GridView::focusedVisualRow() const
{
    const QModelIndex cur = currentIndex();
    return cur.isValid() ? cur.row() : -1;
}

int GridView::focusedColumn() const
{
    const QModelIndex cur = currentIndex();
    return cur.isValid() ? cur.column() : -1;
}

void GridView::setFocusedRow(int row)
{
    // Takes the focus off all rows. The guard holds back the report from currentChanged(), and the
    // focus signals are sent once afterwards. The data set keeps its own current row.
    if (row < 0) {
        ++m_syncGuard;
        selectionModel()->clear();
        --m_syncGuard;
        emitFocusChanges();
        return;
    }
    setCurrentVisualRow(visualRowOf(row));
}

// Ignores a column that cannot take the focus. Without a current row the column is only remembered
// in m_lastColumn, and the next row to get the focus uses it.
void GridView::setFocusedColumn(int column)
{
    if (!isFocusableColumn(column))
        return;
    const QModelIndex cur = currentIndex();
    if (cur.isValid())
        setCurrentIndex(m_rows->index(cur.row(), column));
    else
        m_lastColumn = column;
    emitFocusChanges();
}

// Moves to another row but keeps the column: the current one, else the last one used, else the
// first that can take the focus. A row out of range is ignored, and the move methods rely on that
// for an empty grid.
void GridView::setCurrentVisualRow(int visualRow)
{
    if (visualRow < 0 || visualRow >= m_rows->rowCount())
        return;
    const QModelIndex cur = currentIndex();
    int column = cur.isValid() ? cur.column() : m_lastColumn;
    if (!isFocusableColumn(column))
        column = firstFocusableColumn();
    if (column < 0)
        return;
    setCurrentIndex(m_rows->index(visualRow, column));
}

// Like the other move methods, posts the open editor first and stays put if its value is refused.
void GridView::moveFirst()
{
    const UserAction user(this);
    if (postEditor())
        setCurrentVisualRow(0);
}

void GridView::moveLast()
{
    const UserAction user(this);
    if (postEditor())
        setCurrentVisualRow(m_rows->rowCount() - 1);
}

void GridView::moveNext()
{
    const UserAction user(this);
    // On the last of 10 rows min(10, 9) stays at 9. Without a focused row -1 + 1 gives the first
    // row, and an empty grid gives -1, which setCurrentVisualRow() ignores.
    if (postEditor())
        setCurrentVisualRow(std::min(focusedVisualRow() + 1, m_rows->rowCount() - 1));
}

void GridView::movePrior()
{
    const UserAction user(this);
    if (postEditor())
        setCurrentVisualRow(std::max(focusedVisualRow() - 1, 0));
}

// A viewport of 250 pixels with rows of 22 gives 11. The inner limit prevents a division by zero,
// the outer one makes a page at least one row in a very low view.
int GridView::rowsPerPage() const
{
    return std::max(1, viewport()->height() / std::max(1, m_rowHeight));
}

void GridView::moveNextPage()
{
    const UserAction user(this);
    // No focus counts as row 0 here. From row 5 with 11 rows per page the target is 16, cut to the
    // last row.
    if (postEditor())
        setCurrentVisualRow(
            std::min(std::max(focusedVisualRow(), 0) + rowsPerPage(), m_rows->rowCount() - 1));
}

void GridView::movePriorPage()
{
    const UserAction user(this);
    if (postEditor())
        setCurrentVisualRow(std::max(focusedVisualRow() - rowsPerPage(), 0));
}

// Deletes the focused row through the data set and returns false if there is none or the data set
// throws.
bool GridView::deleteFocusedRow()
{
    const int row = focusedRow();
    if (!m_dataSet || row < 0)
        return false;
    // The typed value belongs to the record about to go, so it is dropped instead of being posted
    // and perhaps refused.
    if (state() == QAbstractItemView::EditingState)
        m_delegate->discardOpenEditor();
    try {
        if (m_dataSet->currentRow() != row)
            m_dataSet->setCurrentRow(row);
        m_dataSet->deleteRecord();
    } catch (const db::Error &e) {
        messageBox(this, e.message(), m_texts.errorCaption, QMessageBox::Critical);
        return false;
    }
    return true;
}

// Reloads the data. An editor whose value is refused stops it, as the reload would throw away what
// the user typed.
void GridView::refresh()
{
    if (!postEditor())
        return;
    try {
        if (m_refreshHandler) {
            m_refreshHandler();
        } else if (m_dataSet && m_dataSet->isActive()) {
            // Closing loses the position, so the record number is kept and set again. It is a
            // position and not an identity: if records were added or removed before it, the same
            // number can be another record.
            const int recNo = m_dataSet->recNo();
            m_dataSet->close();
            m_dataSet->open();
            if (recNo > 0)
                m_dataSet->setRecNo(recNo);
        }
    } catch (const db::Error &e) {
        messageBox(this, e.message(), m_texts.errorCaption, QMessageBox::Critical);
    }
}

// Brings the view to the data set's current row. It does nothing during a structure change, when
// view rows cannot be relied on; the handler that ends the change calls it again.
void GridView::syncFromDataSet()
{
    if (m_structureGuard)
        return;
    const int dsRow = m_dataSet && m_dataSet->isActive() ? m_dataSet->currentRow() : -1;
    const int visual = visualRowOf(dsRow);
    const QModelIndex cur = currentIndex();
    // Raised so that currentChanged() neither moves the data set in answer nor reports a state
    // that is only half done.
    ++m_syncGuard;
    // The data set has no current row, or a filter hides it, so no cell may look current.
    if (visual < 0) {
        if (cur.isValid())
            selectionModel()->clear();
    } else if (!cur.isValid() || cur.row() != visual) {
        int column = cur.isValid() ? cur.column() : m_lastColumn;
        if (!isFocusableColumn(column))
            column = firstFocusableColumn();
        if (column >= 0)
            setCurrentIndex(m_rows->index(visual, column));
    } else if (!selectionModel()->isSelected(cur)) {
        // The current cell is right but its selection was lost, so only the highlight is restored.
        selectionModel()->select(
            cur, QItemSelectionModel::ClearAndSelect |
                     (rowSelect() ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
    }
    --m_syncGuard;
    m_indicator->viewport()->update();
    emitFocusChanges();
}

// Sends the focus signals by comparing the focus with the last one reported, so calling it twice
// for one move does no harm. It is also where a move counts as the user's, for as long as a
// UserAction is alive.
void GridView::emitFocusChanges()
{
    // While rows come and go the view's current cell is only passing by.
    if (m_structureGuard)
        return;
    const int row = focusedRow();
    const int column = focusedColumn();
    const bool rowChanged = row != m_lastRow;
    // Losing the current cell is reported as row -1 but not as a column, and m_lastColumn survives
    // so the focus can return to it.
    const bool columnChanged = column != m_lastColumn && column >= 0;
    if (m_userDepth > 0 && (rowChanged || columnChanged))
        m_userMoved = true;
    // Stored before any signal is sent: a slot that moves the focus comes back in here and must
    // compare with the new values.
    m_lastRow = row;
    if (column >= 0)
        m_lastColumn = column;
    if (columnChanged)
        emit focusedColumnChanged(column);
    if (rowChanged)
        emit focusedRowChanged(row);
}

// Carries a move in the view over to the data set. It first finds out whether the open editor let
// go, then moves the data set, and goes back if the data set refuses. Until the constructor has
// made the delegate, only the base class acts.
void GridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    if (!m_delegate) {
        QTableView::currentChanged(current, previous);
        return;
    }
    // The base class commits and closes the open editor inside the next call, through commitData()
    // and closeEditor(). The flag is cleared first so that afterwards it speaks of this move
    // alone.
    m_editorRefused = false;
    QTableView::currentChanged(current, previous);
    if (m_editorRefused) {
        // The cell editor holds a value its field refuses: stay on its cell.
        m_editorRefused = false;
        const QModelIndex back = m_delegate->editorIndex();
        if (back.isValid() && back != current) {
            ++m_syncGuard;
            selectionModel()->setCurrentIndex(
                back,
                QItemSelectionModel::ClearAndSelect |
                    (rowSelect() ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
            --m_syncGuard;
        }
        if (QWidget *editor = m_delegate->openEditor())
            editor->setFocus();
        return;
    }
    m_indicator->viewport()->update();
    if (!m_syncGuard && !m_structureGuard && current.isValid() && m_dataSet &&
        m_dataSet->isActive()) {
        const int row = m_rows->sourceRow(current.row());
        if (row >= 0 && row != m_dataSet->currentRow()) {
            // Setting the row makes the data set send currentRowChanged. The guard marks that as
            // the view's own doing.
            ++m_syncGuard;
            QString error;
            try {
                m_dataSet->setCurrentRow(row);
            } catch (const db::Error &e) {
                error = e.message();
            }
            --m_syncGuard;
            if (!error.isEmpty()) {
                // The row left could not be posted: go back to it.
                messageBox(this, error, m_texts.errorCaption, QMessageBox::Critical);
                syncFromDataSet();
                return;
            }
        }
    }
    // A change made under the guard is reported by setFocusedRow() or syncFromDataSet(), once they
    // are done.
    if (!m_syncGuard)
        emitFocusChanges();
}

bool GridView::isFocusableColumn(int column) const
{
    if (column < 0 || column >= columnCount())
        return false;
    const GridColumn &c = m_model->column(column);
    return c.visible && c.focusable;
}

// First by place on screen, so a column dragged to the front comes before column 0.
int GridView::firstFocusableColumn() const
{
    for (int v = 0; v < m_header->count(); ++v) {
        const int logical = m_header->logicalIndex(v);
        if (isFocusableColumn(logical))
            return logical;
    }
    return -1;
}

// Searches on screen in steps of 1 or -1 and does not wrap. In the order A, B, C with B not
// focusable, a step right from A gives C, and from C the result is -1.
int GridView::nextFocusableColumn(int from, int step) const
{
    int visual = m_header->visualIndex(from);
    if (visual < 0)
        return -1;
    for (visual += step; visual >= 0 && visual < m_header->count(); visual += step) {
        const int logical = m_header->logicalIndex(visual);
        if (isFocusableColumn(logical))
            return logical;
    }
    return -1;
}

// Replaces the base class's sideways moves, which know nothing of columns that cannot take the
// focus, and corrects the column after all others.
QModelIndex GridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex cur = currentIndex();
    const int row = cur.isValid() ? cur.row() : 0;
    switch (action) {
    case MoveLeft:
    case MovePrevious:
    case MoveRight:
    case MoveNext: {
        if (!cur.isValid())
            break;
        const int step = action == MoveLeft || action == MovePrevious ? -1 : 1;
        const int next = nextFocusableColumn(cur.column(), isRightToLeft() ? -step : step);
        // At the edge the current cell is returned, so the focus neither leaves the row nor wraps
        // into the next one.
        return next < 0 ? cur : m_rows->index(row, next);
    }
    case MoveHome:
    case MoveEnd:
        // Home and End stay in the row. With Ctrl they go on to the base class, which also changes
        // the row.
        if (!(modifiers & Qt::ControlModifier) && cur.isValid()) {
            int target = -1;
            if (action == MoveHome) {
                target = firstFocusableColumn();
            } else {
                for (int v = m_header->count() - 1; v >= 0 && target < 0; --v) {
                    const int logical = m_header->logicalIndex(v);
                    if (isFocusableColumn(logical))
                        target = logical;
                }
            }
            return target < 0 ? cur : m_rows->index(row, target);
        }
        break;
    default:
        break;
    }
    QModelIndex next = QTableView::moveCursor(action, modifiers);
    // The row chosen by the base class stands, and only a column that cannot take the focus is
    // replaced.
    if (next.isValid() && !isFocusableColumn(next.column())) {
        const int column = cur.isValid() && isFocusableColumn(cur.column())
                               ? cur.column()
                               : firstFocusableColumn();
        next = column < 0 ? QModelIndex() : m_rows->index(next.row(), column);
    }
    return next;
}

// --- mouse and keys ---------------------------------------------------------------

void GridView::mousePressEvent(QMouseEvent *event)
{
    // Declared before the scope guard below on purpose. Locals are destroyed in reverse order, so
    // the guard reads m_userMoved before this object clears it and sends cellChosen.
    const UserAction user(this);
    const QModelIndex index = indexAt(event->position().toPoint());
    const int pressRow = focusedRow();
    const int pressColumn = focusedColumn();
    const auto pressChose = qScopeGuard([this, pressRow, pressColumn] {
        m_pressChose = m_userMoved && (focusedRow() != pressRow || focusedColumn() != pressColumn);
    });
    if (index.isValid() && !isFocusableColumn(index.column())) {
        // A click on a column that cannot take the focus still picks its row.
        setFocus(Qt::MouseFocusReason);
        setCurrentVisualRow(index.row());
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void GridView::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class sends clicked from here, and that handler reads and clears m_pressChose, so
    // the check below must come after it.
    QTableView::mouseReleaseEvent(event);
    // A press that ended outside any cell leaves nothing for the next click.
    if (!indexAt(event->position().toPoint()).isValid())
        m_pressChose = false;
}

// Swallows a double click on a column that cannot take the focus; the press before it has already
// picked the row.
void GridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && !isFocusableColumn(index.column())) {
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

// Offers a key to the window's handler, which answers through the reference. Without a handler no
// key counts as taken.
bool GridView::askKeyDown(QKeyEvent *event)
{
    if (!m_keyDown)
        return false;
    bool handled = false;
    m_keyDown(event, handled);
    return handled;
}

bool GridView::event(QEvent *event)
{
    // Qt sends ShortcutOverride before it looks for a matching shortcut. While a cell is being
    // edited the keys belong to the editor and are not offered.
    if (event->type() == QEvent::ShortcutOverride && m_keyDown &&
        state() != QAbstractItemView::EditingState) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Offer the key before any shortcut of the window takes it; the key
        // press that follows is then not offered again.
        QKeyEvent press(QEvent::KeyPress, key->key(), key->modifiers(), key->text(),
                        key->isAutoRepeat(), ushort(key->count()));
        const bool handled = askKeyDown(&press);
        // An accepted override comes back as an ordinary key press. keyPressEvent() knows it by
        // these fields and applies the answer already given instead of asking a second time.
        m_askedKey = key->key();
        m_askedModifiers = key->modifiers();
        m_askedHandled = handled;
        if (handled) {
            event->accept();
            return true;
        }
    }
    return QTableView::event(event);
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    // A remembered key of 0 means nothing was asked. Otherwise key and modifiers must both match,
    // and the memory is used up by the first press.
    if (m_askedKey != 0 && m_askedKey == event->key() && m_askedModifiers == event->modifiers()) {
        const bool handled = m_askedHandled;
        m_askedKey = 0;
        if (handled) {
            event->accept();
            return;
        }
    } else {
        // This press was not offered before, or another key was, so the old answer is dropped and
        // the handler is asked now.
        m_askedKey = 0;
        if (askKeyDown(event)) {
            event->accept();
            return;
        }
    }
    if (event->matches(QKeySequence::Copy) && state() != QAbstractItemView::EditingState) {
        copySelection();
        event->accept();
        return;
    }
    // A key the window's handler took (a paste) moves nothing the user chose.
    const UserAction user(this);
    // With no editor open, Escape gives up the changes to the whole record. While one is open this
    // is skipped.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_dataSet &&
        m_dataSet->isEditing() && state() != QAbstractItemView::EditingState) {
        m_dataSet->cancel();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// --- updates ----------------------------------------------------------------------

void GridView::beginUpdate()
{
    // Calls may nest; painting stops with the first one and resumes when endUpdate() has been
    // called as often.
    if (m_updateDepth++ == 0)
        setUpdatesEnabled(false);
}

void GridView::endUpdate()
{
    // A call without a matching beginUpdate() is ignored, so the depth cannot fall below zero.
    if (m_updateDepth == 0)
        return;
    if (--m_updateDepth > 0)
        return;
    // The depth is already 0, so applyFilter() really runs now. It comes before painting is
    // switched on, and only the final rows are drawn.
    if (m_filterPending)
        applyFilter();
    setUpdatesEnabled(true);
    viewport()->update();
}

// --- editing ------------------------------------------------------------------------

bool GridView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // Whatever asks for editing, a key, a double click or code, comes through this method, so a
    // column that cannot take the focus does not open an editor.
    if (index.isValid() && !isFocusableColumn(index.column()))
        return false;
    return QTableView::edit(index, trigger, event);
}

bool GridView::isCellEditing() const
{
    return state() == QAbstractItemView::EditingState && m_delegate->openEditor();
}

// True means that nothing stands in the way of a move, either because no cell is being edited or
// because the value was taken. On false the callers leave the focus where it is.
bool GridView::postEditor()
{
    QWidget *editor = m_delegate->openEditor();
    if (!editor || state() != QAbstractItemView::EditingState)
        return true;
    return m_delegate->commitOpenEditor();
}

// Writes the editor's value through m_model, where the base class would leave that to the
// delegate. A refusal is kept in m_editorRefused, which currentChanged() and closeEditor() read
// straight afterwards.
void GridView::commitData(QWidget *editor)
{
    m_editorRefused = false;
    if (editor != m_delegate->openEditor())
        return;
    const QModelIndex index = m_delegate->editorIndex();
    const int row = m_rows->sourceRow(index.row());
    if (!index.isValid() || row < 0)
        return;
    const QVariant value = m_delegate->editorValue();
    const QVariant old = m_model->value(row, index.column());
    const bool oldNull = !old.isValid() || old.isNull();
    const bool newNull = !value.isValid() || value.isNull();
    // An unchanged value is not written, so opening and leaving an editor does not touch the
    // record. Two nulls count as equal here whatever their types.
    if (oldNull && newNull)
        return;
    if (!oldNull && !newNull && QVariant::compare(old, value) == QPartialOrdering::Equivalent)
        return;
    // The column's check comes first, and the value goes to the model only if that finds nothing.
    // Either step can leave its message in error.
    QString error = m_model->checkValue(index.column(), value);
    if (error.isEmpty())
        m_model->setValue(row, index.column(), value, &error);
    if (error.isEmpty())
        return;
    m_editorRefused = true;
    // One attempt can reach here twice (focus leaves, then the click moves
    // the current cell): report it once. A grid going away reports nothing.
    if (m_reportSuppressed || !isVisible())
        return;
    m_reportSuppressed = true;
    messageBox(this, error, m_texts.errorCaption, QMessageBox::Critical);
    QTimer::singleShot(0, this, [this] { m_reportSuppressed = false; });
    // The focus is set from the event loop, after the event that took it away has run its course.
    // With the editor as context, the call is dropped if the editor is gone by then.
    if (QWidget *open = m_delegate->openEditor())
        QTimer::singleShot(0, open, [open] { open->setFocus(); });
}

void GridView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Tab in a cell editor moves on to the next cell.
    const UserAction user(this);
    if (m_editorRefused && hint != QAbstractItemDelegate::RevertModelCache &&
        editor == m_delegate->openEditor()) {
        // Keep the user's text in the editor.
        return;
    }
    // Reached when the value was taken or the user gives it up; a revert closes the editor even
    // after a refusal.
    m_editorRefused = false;
    QTableView::closeEditor(editor, hint);
}

} // namespace ui
