#pragma once

// Parts of ui::GridView; not for use outside the grid.

#include "ui/GridColumn.h"

#include <QAbstractProxyModel>
#include <QFrame>
#include <QHeaderView>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>
#include <vector>

class QListWidget;
class QListWidgetItem;

namespace ui {

class DataSetModel;
class GridView;

// The grid's rows in the order shown: all data-set rows in their own order
// unless a filter or a sort is set, then an index list. Filter and sort
// changes are layout changes, so the columns keep their widths and places.
class GridRowModel : public QAbstractProxyModel
{
    Q_OBJECT

public:
    using Accept = std::function<bool(int sourceRow)>;

    GridRowModel(DataSetModel *source, QObject *parent);

    DataSetModel *dataModel() const { return m_data; }
    void setAccept(Accept accept);
    bool hasAccept() const { return bool(m_accept); }
    // Reruns the filter and the sort over every row.
    void relayout();
    // Replaces the filter by a stricter one: only the rows shown are tested.
    void narrow(Accept stricter);
    void setSort(int column, Qt::SortOrder order);
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_order; }
    bool isIdentity() const { return m_identity; }
    // While frozen, changed values never move a row: the order shown stays
    // until a new sort is asked for or the freeze ends (which sorts again).
    void setFrozen(bool on);
    bool isFrozen() const { return m_frozen; }

    int sourceRow(int row) const;
    int proxyRow(int sourceRow) const;

    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QModelIndex index(int row, int column,
                      const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    struct Key
    {
        bool null = true;
        double number = 0;
        QString text;
        QVariant other;
    };
    enum class KeyKind { Number, Text, Other };
    KeyKind keyKind() const;
    Key keyOf(int sourceRow, KeyKind kind) const;
    bool keyLess(const Key &a, const Key &b, KeyKind kind) const;
    bool rowLess(int a, int b) const;
    void build();
    void changeLayout(const std::function<void()> &change);
    void rebuildInverse();
    int insertPosition(int sourceRow) const;
    void insertSourceRow(int sourceRow);
    void removeProxyRow(int proxyRow);
    void onDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                       const QList<int> &roles);
    void onRowsAboutToBeInserted(const QModelIndex &parent, int first, int last);
    void onRowsInserted(const QModelIndex &parent, int first, int last);
    void onRowsAboutToBeRemoved(const QModelIndex &parent, int first, int last);
    void onRowsRemoved(const QModelIndex &parent, int first, int last);
    void onHeaderDataChanged(Qt::Orientation orientation, int first, int last);

    DataSetModel *m_data;
    Accept m_accept;
    int m_sortColumn = -1;
    Qt::SortOrder m_order = Qt::AscendingOrder;
    bool m_identity = true;
    bool m_frozen = false;
    std::vector<int> m_rows;    // shown position -> data-set row
    std::vector<int> m_inverse; // data-set row -> shown position or -1
};

// Paints cells (check marks where the alignment asks, the selection style),
// shows the whole text of an elided cell as its tooltip, and opens a
// NumberEdit or a QLineEdit for editing, refusing values the field refuses.
class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit GridDelegate(GridView *grid);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    QWidget *openEditor() const { return m_editor; }
    QModelIndex editorIndex() const { return m_editorIndex; }
    QVariant editorValue() const;
    // Commits and closes the open editor; false when its value was refused.
    bool commitOpenEditor();
    void discardOpenEditor();

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    GridView *m_grid;
    mutable QPointer<QWidget> m_editor;
    mutable QPersistentModelIndex m_editorIndex;
};

// The 15-pixel row indicator: a triangle on the focused row, a pencil while
// that row is being edited.
class GridIndicatorHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit GridIndicatorHeader(GridView *grid);
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    GridView *m_grid;
};

// Column headers with a filter button in filterable columns.
class GridColumnHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit GridColumnHeader(GridView *grid);
    QRect filterButtonRect(int logicalIndex) const;
    bool hasFilterButton(int logicalIndex) const;

signals:
    void filterButtonClicked(int logicalIndex);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    GridView *m_grid;
    int m_pressedButton = -1;
    bool m_restoringFont = false;
};

// The drop-down of a column's filter button: the distinct displayed values
// with check boxes.
class GridFilterPopup : public QFrame
{
    Q_OBJECT

public:
    GridFilterPopup(GridView *grid, int column);
    void popup(const QPoint &globalPos);
    QListWidget *list() const { return m_list; }
    void accept();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void onItemChanged(QListWidgetItem *item);

    GridView *m_grid;
    int m_column;
    QListWidget *m_list;
    bool m_updating = false;
};

// Check boxes for the columns the user may show or hide.
class GridColumnChooser : public QFrame
{
    Q_OBJECT

public:
    explicit GridColumnChooser(GridView *grid);
    void popup(const QPoint &globalPos);
    QListWidget *list() const { return m_list; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    GridView *m_grid;
    QListWidget *m_list;
};

} // namespace ui
