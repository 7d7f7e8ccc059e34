#pragma once

#include "db/DataSet.h"
#include "db/DataSource.h"
#include "ui/GridColumn.h"

#include <QLocale>
#include <QPointer>
#include <QSet>
#include <QTableView>

#include <functional>

namespace ui {

class DataSetModel;
class GridRowModel;
class GridDelegate;
class GridIndicatorHeader;
class GridColumnHeader;

// Texts the grid shows or tells assistive technology; Turkish by default.
struct GridTexts
{
    QString headerName = QStringLiteral("Sütun başlıkları");
    QString indicatorName = QStringLiteral("Kayıt göstergesi");
    QString footerName = QStringLiteral("Alt toplamlar");
    QString columnChooserTitle = QStringLiteral("Sütun Seçimi");
    QString filterAll = QStringLiteral("(Tümü)");
    QString filterBlank = QStringLiteral("(Boş)");
    QString filterChecked = QStringLiteral("İşaretli");
    QString filterUnchecked = QStringLiteral("İşaretsiz");
    QString filterOk = QStringLiteral("Tamam");
    QString filterCancel = QStringLiteral("İptal");
    QString filterTitle = QStringLiteral("Filtre");
    QString clearFilter = QStringLiteral("Filtreyi temizle");
    QString clearSorting = QStringLiteral("Sıralamayı kaldır");
    QString errorCaption = QStringLiteral("Hata");
};

// A data-bound table view over a db::DataSource, built from GridColumn
// descriptors: row indicator, column summaries, find text, value filters
// from the column headers, a column chooser, sorting that never reorders the
// data set, and cell editing. A GridControl frames it together with its
// footer row and record navigator.
//
// Rows are addressed by data-set row index and columns by descriptor index
// throughout. The grid's focused row and the data set's current row follow
// each other both ways.
//
// Row heights: every row has the same height, one line of the tallest font
// in use (cells, content styles, selection style) plus padding, so 100,000
// rows cost nothing outside what is painted. Text that does not fit ends
// with an ellipsis and shows whole in the cell's tooltip.
//
// Editing: typing, F2 or a double click starts a cell editor in an editable
// column (a NumberEdit for numbers). Enter, Tab or leaving the cell commits
// it: the data set's row goes into editing and the field is set. The row is
// posted when the focus moves to another row (the data set posts whenever
// its current row moves); Escape on the grid cancels the row's changes. A
// value the field refuses is reported through ui::messageBox and the editor
// stays open with the user's text. When the program itself moves the data
// set while a cell editor is open, the editor's text is dropped.
//
// Filtering (find text, value filters) that hides the current row moves the
// data set to the first row shown.
class GridView : public QTableView
{
    Q_OBJECT

public:
    using KeyDownHandler = std::function<void(QKeyEvent *event, bool &handled)>;

    explicit GridView(QWidget *parent = nullptr);
    ~GridView() override;

    // --- binding
    void setDataSource(db::DataSource *source);
    db::DataSource *dataSource() const;
    db::DataSet *dataSet() const;
    DataSetModel *dataModel() const { return m_model; }

    // --- columns
    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const;
    int columnCount() const;
    const GridColumn &column(int column) const;
    void setColumn(int column, const GridColumn &descriptor);
    // By GridColumn::name; -1 when there is none.
    int columnIndex(QStringView name) const;
    int columnIndexOfField(QStringView fieldName) const;
    void setColumnVisible(int column, bool visible);
    void setColumnEditable(int column, bool editable);
    void setColumnContentStyle(int column, const GridStyle &style);
    void setColumnCaption(int column, const QString &caption);
    void setColumnWidth(int column, int width);

    // --- values (data-set row, descriptor index)
    QVariant value(int row, int column) const;
    QString displayText(int row, int column) const;

    // --- look and behaviour
    // The caption is the grid's accessible name.
    void setCaption(const QString &caption);
    QString caption() const { return m_caption; }
    void setRowSelect(bool wholeRow);
    bool rowSelect() const;
    void setEditingEnabled(bool enabled);
    bool editingEnabled() const;
    void setEmptyText(const QString &text);
    QString emptyText() const { return m_emptyText; }
    void setHeaderStyle(const GridStyle &style);
    GridStyle headerStyle() const { return m_headerStyle; }
    void setSelectionStyle(const GridStyle &style);
    GridStyle selectionStyle() const { return m_selectionStyle; }
    void setIndicatorVisible(bool visible);
    bool indicatorVisible() const;
    static constexpr int IndicatorWidth = 15;
    // Columns share the grid's width in proportion to their widths.
    void setColumnAutoWidth(bool on);
    bool columnAutoWidth() const { return m_autoWidth; }
    // Shows a filter button in the header of every filterable column.
    void setFilterButtonsVisible(bool visible);
    bool filterButtonsVisible() const { return m_filterButtons; }
    // Lets the user choose the visible columns (corner button, header menu).
    void setColumnChooserEnabled(bool enabled);
    bool columnChooserEnabled() const { return m_chooserEnabled; }
    void setTexts(const GridTexts &texts);
    const GridTexts &texts() const { return m_texts; }
    int uniformRowHeight() const { return m_rowHeight; }

    // --- summaries (shown by a GridFooter)
    // The summary of a column over the rows shown; NULL without one.
    QVariant summaryValue(int column) const;
    QString summaryText(int column) const;
    bool hasSummaries() const;

    // --- find text, filters, sorting
    // Shows only the rows in whose displayed text of a visible column the
    // trimmed text occurs, folded (fmt::foldForSearch); empty shows all.
    void setFindText(const QString &text);
    QString findText() const { return m_findText; }
    // Keeps the rows whose displayed text of the column is one of values
    // (check columns: GridTexts::filterChecked / filterUnchecked).
    void setColumnFilter(int column, const QStringList &values);
    QStringList columnFilter(int column) const;
    void clearColumnFilter(int column);
    // The distinct displayed texts of a column over the rows the other
    // columns' filters keep, sorted; what its filter button offers.
    QStringList filterValues(int column) const;
    bool hasColumnFilter() const { return !m_columnFilters.isEmpty(); }
    bool isColumnFiltered(int column) const { return m_columnFilters.contains(column); }
    void clearFilter();
    void sortByColumn(int column, Qt::SortOrder order);
    void clearSorting();
    int sortColumn() const;
    Qt::SortOrder sortOrder() const;
    // Frozen, a typed or written value never moves its row under the user's
    // hands; a header click still sorts, and unfreezing sorts again.
    void setRowOrderFrozen(bool frozen);
    bool rowOrderFrozen() const;
    void showFilterPopup(int column);
    void showColumnChooser();

    // --- rows and focus
    int visibleRowCount() const;
    // The descriptor indexes of the columns shown, in the order shown (moved
    // columns where the user put them, hidden ones left out).
    QList<int> visualColumns() const;
    int dataRowAt(int visualRow) const; // -1 when out of range
    int visualRowOf(int dataRow) const; // -1 when filtered out
    int focusedRow() const;             // data-set row, -1 = none
    void setFocusedRow(int row);        // -1: no row focused, data set stays
    int focusedColumn() const;          // descriptor index, -1 = none
    void setFocusedColumn(int column);
    int focusedVisualRow() const;
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrior();
    void moveNextPage();
    void movePriorPage();
    int rowsPerPage() const;
    // Deletes the focused row from the data set; errors are reported.
    bool deleteFocusedRow();
    // Rereads the data set (its refresh handler, or close and open) and
    // returns to the same row number.
    void refresh();
    void setRefreshHandler(std::function<void()> handler) { m_refreshHandler = std::move(handler); }

    // Lets the user select a rectangle of cells (shift with arrows or the
    // mouse) for copying; off, one cell or row is selected.
    void setBlockSelection(bool on);
    // The selected cells (the focused cell without a selection) as a
    // spreadsheet takes them: cells in the shown order separated by tabs,
    // each line ended by CR LF; numbers in the plain regional form ("65,33",
    // no grouping or unit), an empty cell as nothing. Ctrl+C puts it on the
    // clipboard.
    QString selectionText() const;
    void copySelection() const;

    // The selection as commands that work on "the selected rows" or "the
    // selected columns" read it: the data-set rows the selected cells lie in,
    // and the descriptor indexes of their columns, each in the order shown.
    // Without a selection, the focused row and column; empty when none.
    QList<int> selectedRows() const;
    QList<int> selectedColumns() const;
    // Selects the block between two cells (data-set rows, descriptor
    // indexes) in the order shown, as a shift-click would, and focuses the
    // second one. Does nothing when a cell is filtered out.
    void selectCells(int fromRow, int fromColumn, int toRow, int toColumn);

    // Text for the tooltip of a cell (data-set row, descriptor index). An
    // empty text leaves the grid's own tooltip (the whole text of a cut cell).
    using CellToolTipHandler = std::function<QString(int row, int column)>;
    void setCellToolTipHandler(CellToolTipHandler handler) { m_cellToolTip = std::move(handler); }

    // Commits an open cell editor; false when its value was refused.
    bool postEditor();
    bool isCellEditing() const;

    // Repaints and refilters once at the matching endUpdate().
    void beginUpdate();
    void endUpdate();
    bool isUpdating() const { return m_updateDepth > 0; }

    // Called for every key pressed on the grid (not in a cell editor) before
    // the grid handles it, also before a window's shortcut would take it;
    // setting handled consumes the key.
    void setKeyDownHandler(KeyDownHandler handler) { m_keyDown = std::move(handler); }

    // The text a value filter compares: the displayed text, or for check
    // columns GridTexts::filterChecked / filterUnchecked.
    QString filterText(int row, int column) const;

signals:
    void cellClicked(int row, int column);
    // The user chose a cell: once per mouse click on a cell, key press,
    // cell-editor move or record-navigator step that lands on a cell, with
    // the data-set row and descriptor index it landed on. Moves the program
    // makes (reloads, refreshes, the data set's own cursor) never send it.
    void cellChosen(int row, int column);
    void focusedRowChanged(int row);
    void focusedColumnChanged(int column);
    void findTextChanged(const QString &text);
    void filterChanged();
    void sortingChanged();
    void summariesChanged();
    void columnsChanged();
    void rowsChanged(); // rows shown or their number changed

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void updateGeometries() override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    // Marks a stretch in which the user moves the focused cell; the
    // outermost one sends cellChosen when the cell changed (or, for a click,
    // always).
    class UserAction;
    friend class UserAction;
    friend class GridDelegate;
    bool acceptsRow(int dataRow) const;
    void attachDataSet();
    // sameText: what the cells show stays the same (look, flags, width).
    void updateColumn(int column, const GridColumn &descriptor, bool sameText);
    void applyColumnGeometry();
    void applyAutoWidth();
    void updateRowHeight();
    void applyFilter();
    void syncFromDataSet();
    void syncAfterFilter();
    void emitFocusChanges();
    void invalidateSummaries();
    void computeSummaries() const;
    bool isFocusableColumn(int column) const;
    int firstFocusableColumn() const;
    int nextFocusableColumn(int from, int step) const;
    void setCurrentVisualRow(int visualRow);
    void onSectionResized(int logical, int oldSize, int newSize);
    void onSectionMoved(int logical, int oldVisual, int newVisual);
    void onHeaderClicked(int logical);
    void showHeaderMenu(const QPoint &pos);
    bool askKeyDown(QKeyEvent *event);
    void positionCorner();

    DataSetModel *m_model = nullptr;
    GridRowModel *m_rows = nullptr;
    GridDelegate *m_delegate = nullptr;
    GridIndicatorHeader *m_indicator = nullptr;
    GridColumnHeader *m_header = nullptr;
    QWidget *m_corner = nullptr;
    QPointer<db::DataSet> m_dataSet;
    QList<QMetaObject::Connection> m_dataSetConnections;

    QString m_caption;
    QString m_emptyText = QStringLiteral("<Gösterilecek kayıt yok>");
    GridStyle m_headerStyle;
    GridStyle m_selectionStyle;
    GridTexts m_texts;
    bool m_autoWidth = false;
    bool m_filterButtons = false;
    bool m_chooserEnabled = false;
    int m_rowHeight = 20;

    QString m_findText;
    QString m_foldedFind;
    QLocale m_findLocale; // the one the texts are searched in, taken once a filtering
    QHash<int, QSet<QString>> m_columnFilters;
    bool m_filterPending = false;
    int m_updateDepth = 0;

    mutable std::vector<QVariant> m_summaries;
    mutable bool m_summariesDirty = true;

    int m_syncGuard = 0;
    int m_structureGuard = 0;
    bool m_applyingGeometry = false;
    bool m_editorRefused = false;
    bool m_reportSuppressed = false;
    int m_lastRow = -1;
    int m_lastColumn = -1;
    int m_userDepth = 0;
    bool m_userMoved = false;
    // The press of the current click already sent cellChosen.
    bool m_pressChose = false;
    QObject *m_headerFilter = nullptr;
    std::function<void()> m_refreshHandler;
    KeyDownHandler m_keyDown;
    // The key press already offered to the handler as a shortcut override.
    int m_askedKey = 0;
    Qt::KeyboardModifiers m_askedModifiers;
    bool m_askedHandled = false;
    CellToolTipHandler m_cellToolTip;
};

} // namespace ui
