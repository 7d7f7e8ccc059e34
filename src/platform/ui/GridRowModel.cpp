/*
 * Translates between shown positions and data-set rows, either one to one or through an index list
 * that a filter and a sort produce. Without filter and sort both lists stay empty and a position
 * is its own row number; otherwise m_rows gives the row at a position, and m_inverse, derived from
 * it, gives the position of a row or -1 when it is hidden. New filters and sorts rework the list
 * inside a layout change that carries persistent indexes along. Signals from the source are passed
 * straight on in the one-to-one case and otherwise patched into the list, so m_inverse has to be
 * rebuilt after m_rows changes.
 */
#include "GridParts_p.h"

#include "db/DataSet.h"
#include "fmt/TextRules.h"
#include "ui/DataSetModel.h"

#include <algorithm>
#include <numeric>

namespace ui {

GridRowModel::GridRowModel(DataSetModel *source, QObject *parent)
    : QAbstractProxyModel(parent)
    , m_data(source)
{
    // The base class does not forward row or value changes, so each source signal is connected by
    // hand below.
    QAbstractProxyModel::setSourceModel(source);
    connect(source, &QAbstractItemModel::dataChanged, this, &GridRowModel::onDataChanged);
    connect(source, &QAbstractItemModel::headerDataChanged, this,
            &GridRowModel::onHeaderDataChanged);
    connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
            &GridRowModel::onRowsAboutToBeInserted);
    connect(source, &QAbstractItemModel::rowsInserted, this, &GridRowModel::onRowsInserted);
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            &GridRowModel::onRowsAboutToBeRemoved);
    connect(source, &QAbstractItemModel::rowsRemoved, this, &GridRowModel::onRowsRemoved);
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(source, &QAbstractItemModel::modelReset, this, [this] {
        // The new data may have fewer columns, and build() must not sort by one that is gone.
        if (m_sortColumn >= m_data->columnCount())
            m_sortColumn = -1;
        // A frozen order outlives a reset that kept the rows (values written
        // with the display links off); other resets bring other rows.
        if (!m_frozen || m_identity || m_inverse.size() != std::size_t(m_data->rowCount()))
            build();
        endResetModel();
    });
}

// --- mapping -------------------------------------------------------------------

int GridRowModel::sourceRow(int row) const
{
    if (row < 0)
        return -1;
    // The lists are empty in this state, so the bound comes from the source's row count.
    if (m_identity)
        return row < m_data->rowCount() ? row : -1;
    return std::size_t(row) < m_rows.size() ? m_rows[std::size_t(row)] : -1;
}

int GridRowModel::proxyRow(int sourceRow) const
{
    if (sourceRow < 0)
        return -1;
    if (m_identity)
        return sourceRow < m_data->rowCount() ? sourceRow : -1;
    return std::size_t(sourceRow) < m_inverse.size() ? m_inverse[std::size_t(sourceRow)] : -1;
}

QModelIndex GridRowModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid())
        return QModelIndex();
    const int r = sourceRow(proxyIndex.row());
    return r < 0 ? QModelIndex() : m_data->index(r, proxyIndex.column());
}

QModelIndex GridRowModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid())
        return QModelIndex();
    const int r = proxyRow(sourceIndex.row());
    // A hidden row has no position and maps to an invalid index.
    return r < 0 ? QModelIndex() : createIndex(r, sourceIndex.column());
}

QModelIndex GridRowModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex GridRowModel::parent(const QModelIndex &) const
{
    return QModelIndex();
}

int GridRowModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_identity ? m_data->rowCount() : int(m_rows.size());
}

int GridRowModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_data->columnCount();
}

QVariant GridRowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Column headers must not depend on a row existing.
    if (orientation == Qt::Horizontal)
        return m_data->headerData(section, orientation, role);
    // A vertical section is a shown position, so it is translated before the source is asked.
    const int r = sourceRow(section);
    return r < 0 ? QVariant() : m_data->headerData(r, orientation, role);
}

// --- filter and sort -------------------------------------------------------------

void GridRowModel::setAccept(Accept accept)
{
    m_accept = std::move(accept);
    relayout();
}

void GridRowModel::setSort(int column, Qt::SortOrder order)
{
    // Any negative column means unsorted, which build() and rowLess() test for.
    if (column >= m_data->columnCount())
        column = -1;
    m_sortColumn = column;
    m_order = order;
    relayout();
}

void GridRowModel::setFrozen(bool on)
{
    if (on == m_frozen)
        return;
    // The freeze holds back only reactions to changed values; relayout() does not look at it, so
    // setSort() still sorts at once while frozen.
    m_frozen = on;
    if (!on)
        relayout();
}

void GridRowModel::sort(int column, Qt::SortOrder order)
{
    setSort(column, order);
}

void GridRowModel::relayout()
{
    changeLayout([this] { build(); });
}

void GridRowModel::narrow(Accept stricter)
{
    // Without an index list or an earlier filter there is no narrowed set to start from, so the
    // full rebuild runs.
    if (m_identity || !m_accept) {
        setAccept(std::move(stricter));
        return;
    }
    m_accept = std::move(stricter);
    changeLayout([this] {
        // Erasing keeps the remaining order, so no new sort is needed: {4, 1, 3} with row 1
        // refused becomes {4, 3}. A row hidden before is not tested and cannot come back here.
        std::erase_if(m_rows, [this](int r) { return !m_accept(r); });
        rebuildInverse();
    });
}

void GridRowModel::changeLayout(const std::function<void()> &change)
{
    // This goes out before the persistent indexes are read, because listeners such as selection
    // models may create more of them in response.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<int> sources;
    sources.reserve(std::size_t(before.size()));
    for (const QModelIndex &i : before)
        sources.push_back(sourceRow(i.row()));
    // Data-set rows were noted under the old mapping and are looked up again under the new one. An
    // index on row 5 at position 0 moves to position 2 if row 5 lands there, and becomes invalid
    // if row 5 is now hidden.
    change();
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const int r = proxyRow(sources[std::size_t(i)]);
        after << (r < 0 ? QModelIndex() : createIndex(r, before[i].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

GridRowModel::KeyKind GridRowModel::keyKind() const
{
    // A column without a field, or a model without a data set, falls back to comparing the
    // variants themselves.
    const int field = m_data->fieldIndex(m_sortColumn);
    db::DataSet *ds = m_data->dataSet();
    if (field < 0 || !ds)
        return KeyKind::Other;
    const db::FieldKind kind = ds->fieldDef(field).kind;
    if (db::isNumericKind(kind) || kind == db::FieldKind::Boolean)
        return KeyKind::Number;
    if (db::isTextKind(kind) || kind == db::FieldKind::Unknown)
        return KeyKind::Text;
    return KeyKind::Other;
}

GridRowModel::Key GridRowModel::keyOf(int sourceRow, KeyKind kind) const
{
    Key key;
    const QVariant v = m_data->value(sourceRow, m_sortColumn);
    // The key's null flag starts as true, so returning it untouched marks the value as null.
    if (!v.isValid() || v.isNull())
        return key;
    key.null = false;
    switch (kind) {
    case KeyKind::Number:
        key.number = v.toDouble();
        break;
    case KeyKind::Text:
        key.text = fmt::foldForSearch(v.toString());
        break;
    case KeyKind::Other:
        key.other = v;
        break;
    }
    return key;
}

bool GridRowModel::keyLess(const Key &a, const Key &b, KeyKind kind) const
{
    // A null comes before every value and two nulls are equal. Descending order swaps the
    // arguments, which puts nulls last.
    if (a.null || b.null)
        return a.null && !b.null;
    switch (kind) {
    case KeyKind::Number:
        return a.number < b.number;
    case KeyKind::Text:
        return a.text < b.text;
    case KeyKind::Other:
        // Values that cannot be compared are not less in either direction and so count as equal.
        return QVariant::compare(a.other, b.other) == QPartialOrdering::Less;
    }
    return false;
}

// Shown order of two data-set rows under the current sort; equal keys keep
// the data set's order.
bool GridRowModel::rowLess(int a, int b) const
{
    if (m_sortColumn < 0)
        return a < b;
    const KeyKind kind = keyKind();
    const Key ka = keyOf(a, kind);
    const Key kb = keyOf(b, kind);
    const bool less = m_order == Qt::AscendingOrder ? keyLess(ka, kb, kind) : keyLess(kb, ka, kind);
    if (less)
        return true;
    // Descending swaps the arguments instead of negating the result, so equal keys stay equal.
    // Rows 2 and 7 with the same key show 2 first in both orders, as the stable sort in build()
    // also leaves them.
    const bool greater =
        m_order == Qt::AscendingOrder ? keyLess(kb, ka, kind) : keyLess(ka, kb, kind);
    return !greater && a < b;
}

void GridRowModel::build()
{
    const int count = m_data->rowCount();
    m_identity = !m_accept && m_sortColumn < 0;
    m_rows.clear();
    m_inverse.clear();
    if (m_identity) {
        m_rows.shrink_to_fit();
        m_inverse.shrink_to_fit();
        return;
    }
    m_rows.reserve(std::size_t(count));
    for (int r = 0; r < count; ++r) {
        if (!m_accept || m_accept(r))
            m_rows.push_back(r);
    }
    if (m_sortColumn >= 0) {
        // Keys once per row, not per comparison.
        const KeyKind kind = keyKind();
        // Indexed by data-set row, hence sized by the full count even when the filter kept few
        // rows; entries of hidden rows are never read.
        std::vector<Key> keys(static_cast<std::size_t>(count));
        for (const int r : m_rows)
            keys[std::size_t(r)] = keyOf(r, kind);
        const bool ascending = m_order == Qt::AscendingOrder;
        // The list starts in ascending row order, so a stable sort leaves ties in data-set order,
        // the rule rowLess() follows too.
        std::stable_sort(m_rows.begin(), m_rows.end(), [&](int a, int b) {
            const Key &ka = keys[std::size_t(a)];
            const Key &kb = keys[std::size_t(b)];
            return ascending ? keyLess(ka, kb, kind) : keyLess(kb, ka, kind);
        });
    }
    rebuildInverse();
}

void GridRowModel::rebuildInverse()
{
    // With five rows and m_rows {3, 0} the result is {1, -1, -1, 0, -1}.
    m_inverse.assign(std::size_t(m_data->rowCount()), -1);
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const int r = m_rows[i];
        if (r >= 0 && std::size_t(r) < m_inverse.size())
            m_inverse[std::size_t(r)] = int(i);
    }
}

int GridRowModel::insertPosition(int sourceRow) const
{
    // The binary search needs m_rows in rowLess() order and the row itself not yet in it.
    // Unsorted, row 3 goes into {0, 2, 5} at position 2.
    const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), sourceRow,
                                     [this](int shown, int row) { return rowLess(shown, row); });
    return int(it - m_rows.begin());
}

void GridRowModel::insertSourceRow(int sourceRow)
{
    const int pos = insertPosition(sourceRow);
    beginInsertRows(QModelIndex(), pos, pos);
    m_rows.insert(m_rows.begin() + pos, sourceRow);
    // Both lists must agree before endInsertRows(), since its listeners may map indexes right
    // away.
    rebuildInverse();
    endInsertRows();
}

void GridRowModel::removeProxyRow(int proxyRow)
{
    beginRemoveRows(QModelIndex(), proxyRow, proxyRow);
    m_rows.erase(m_rows.begin() + proxyRow);
    rebuildInverse();
    endRemoveRows();
}

// --- source changes -----------------------------------------------------------------

void GridRowModel::onDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                 const QList<int> &roles)
{
    if (!topLeft.isValid() || !bottomRight.isValid())
        return;
    // An empty role list means that anything may have changed, so it counts as a change of value.
    const bool shownTextSame = !roles.isEmpty() && !roles.contains(Qt::DisplayRole) &&
                               !roles.contains(Qt::EditRole) && !roles.contains(Qt::CheckStateRole);
    if (m_identity || shownTextSame) {
        if (m_identity) {
            emit dataChanged(index(topLeft.row(), topLeft.column()),
                             index(bottomRight.row(), bottomRight.column()), roles);
        } else if (rowCount() > 0) {
            // The changed rows may be scattered over the shown order, so the whole shown range is
            // reported for these columns.
            emit dataChanged(index(0, topLeft.column()),
                             index(rowCount() - 1, bottomRight.column()), roles);
        }
        return;
    }
    if (m_frozen) {
        // Neither filter nor sort runs here; each changed row is reported where it stands, and
        // hidden rows are skipped.
        for (int r = topLeft.row(); r <= bottomRight.row(); ++r) {
            const int p = proxyRow(r);
            if (p >= 0)
                emit dataChanged(index(p, topLeft.column()), index(p, bottomRight.column()), roles);
        }
        return;
    }
    // The neighbour test below holds only if all other rows are still in order, so a change of
    // several rows rebuilds the list.
    if (bottomRight.row() > topLeft.row()) {
        relayout();
        return;
    }
    const int r = topLeft.row();
    // The row being typed into keeps its place until it is posted.
    db::DataSet *ds = m_data->dataSet();
    if (ds && ds->state() == db::DataSet::State::Edit && ds->currentRow() == r) {
        const int p = proxyRow(r);
        if (p >= 0)
            emit dataChanged(index(p, topLeft.column()), index(p, bottomRight.column()), roles);
        return;
    }
    // A row that was hidden and is still refused falls through all branches without a signal.
    const bool accepted = !m_accept || m_accept(r);
    const int p = proxyRow(r);
    if (p >= 0 && !accepted) {
        removeProxyRow(p);
    } else if (p < 0 && accepted) {
        insertSourceRow(r);
    } else if (p >= 0) {
        // Comparing with the two neighbours is enough. Ascending between 10 and 30, a change from
        // 20 to 25 stays in place, while 35 moves the row.
        const bool inPlace =
            (p == 0 || !rowLess(r, m_rows[std::size_t(p - 1)])) &&
            (std::size_t(p + 1) >= m_rows.size() || !rowLess(m_rows[std::size_t(p + 1)], r));
        if (inPlace) {
            emit dataChanged(index(p, topLeft.column()), index(p, bottomRight.column()), roles);
        } else {
            // The row leaves the list first, because its new value would break the order that
            // insertPosition() searches. Persistent indexes on it become invalid, as the move is
            // announced as a removal and an insertion.
            removeProxyRow(p);
            insertSourceRow(r);
        }
    }
}

void GridRowModel::onRowsAboutToBeInserted(const QModelIndex &parent, int first, int last)
{
    // With an index list the target positions depend on the new rows' values, so the insertion is
    // announced later, row by row.
    if (m_identity)
        beginInsertRows(parent, first, last);
}

void GridRowModel::onRowsInserted(const QModelIndex &, int first, int last)
{
    if (m_identity) {
        endInsertRows();
        return;
    }
    const int count = last - first + 1;
    // Rows behind the gap are renumbered first: inserting rows 2 and 3 turns {5, 1, 2} into {7, 1,
    // 4}. The new rows then count as hidden until they are inserted below.
    for (int &r : m_rows) {
        if (r >= first)
            r += count;
    }
    rebuildInverse();
    for (int r = first; r <= last; ++r) {
        if (!m_accept || m_accept(r))
            insertSourceRow(r);
    }
}

void GridRowModel::onRowsAboutToBeRemoved(const QModelIndex &parent, int first, int last)
{
    if (m_identity)
        beginRemoveRows(parent, first, last);
}

void GridRowModel::onRowsRemoved(const QModelIndex &, int first, int last)
{
    if (m_identity) {
        endRemoveRows();
        return;
    }
    // Running backwards keeps the positions still to be visited valid after an erase.
    for (int p = int(m_rows.size()) - 1; p >= 0; --p) {
        const int r = m_rows[std::size_t(p)];
        if (r >= first && r <= last) {
            beginRemoveRows(QModelIndex(), p, p);
            m_rows.erase(m_rows.begin() + p);
            endRemoveRows();
        }
    }
    const int count = last - first + 1;
    // Renumbering waits until the loop above has compared the old numbers with the removed range.
    // Removing rows 2 and 3 turns {5, 1} into {3, 1}.
    for (int &r : m_rows) {
        if (r > last)
            r -= count;
    }
    rebuildInverse();
}

void GridRowModel::onHeaderDataChanged(Qt::Orientation orientation, int first, int last)
{
    // Column sections are the same in both models; row sections need translating, one at a time,
    // because neighbouring rows may be shown far apart.
    if (orientation == Qt::Horizontal || m_identity) {
        emit headerDataChanged(orientation, first, last);
        return;
    }
    for (int r = first; r <= last; ++r) {
        const int p = proxyRow(r);
        if (p >= 0)
            emit headerDataChanged(orientation, p, p);
    }
}

} // namespace ui
