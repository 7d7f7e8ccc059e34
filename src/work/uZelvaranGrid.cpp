// The six grids: their in-memory tables and data sources, columns, the zero
// rule, Ctrl+V and the Enter-moves-focus switch while a grid has the focus.
#include "work/uZelvaran.h"

#include "common/Look.h"
#include "common/OkToTab.h"
#include "common/uHata.h"
#include "data/uDM.h"
#include "db/Connection.h"
#include "db/DataSource.h"
#include "db/MemTable.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "ui/GridControl.h"
#include "ui/GridNavigator.h"
#include "ui/GridView.h"
#include "ui/WrapTabWidget.h"
#include "work/PriceColumns.h"
#include "work/uTopluFiyat.h"
#include "work/uZelvaranDegisenHucreler.h"

#include <QKeyEvent>
#include <QVBoxLayout>

#include <iterator>

namespace {

// One pattern for the price columns of the size tabs and for FIYATI, so money looks alike on every
// tab.
const QString &moneyFormat()
{
    static const QString pattern = QStringLiteral(",0.00 ₺;-,0.00 ₺");
    return pattern;
}

// The tab definitions give only the bare icon name; the resource folder and the ending are added
// here.
QIcon tabIcon(const QString &name)
{
    return QIcon(QStringLiteral(":/work/icons/%1.svg").arg(name));
}

// Pale amber: written in the grid and not saved yet.
const QColor changedBackground(255, 231, 170);

} // namespace

// PriceTabs() sets the order for everything: each pass adds one entry to FGrids and one to
// FChanged, so one index means the same tab in both. ChangedCells() and the named members below
// rely on that.
void TfrmZelvaran::buildTabs()
{
    const QList<TPriceTab> &tabs = PriceTabs();
    FGrids.clear();
    FChanged.clear();
    for (const TPriceTab &d : tabs) {
        auto *sheet = new QWidget(cxPageControl1);
        sheet->setObjectName(d.tabSheet);
        auto *layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto *grid = new ui::GridControl(sheet);
        grid->setObjectName(d.gridName);
        ui::GridView *view = grid->view();
        // Must be set before the columns are made, because priceViewColumns() builds column names
        // and looks up captions from the view's object name.
        view->setObjectName(d.viewName);
        layout->addWidget(grid, 1);
        FGrids.push_back(grid);

        auto *table = new db::MemTable(this);
        table->setObjectName(d.memTableName);
        // Without the data module, or when it has no query of that name, this is null and the tab
        // shows its in-memory table instead.
        db::Query *query = DM ? DM->findChild<db::Query *>(d.queryName) : nullptr;
        // A grid that shows its list query edits that query; its in-memory
        // copy is filled on tab entry but not shown.
        db::DataSet *shown = d.showsQuery && query ? static_cast<db::DataSet *>(query) : table;
        auto *source = new db::DataSource(this, shown);
        source->setObjectName(d.sourceName);
        // Records changes on the data set actually shown, which is the query on a tab that edits
        // its query. changedCellStyle() compares the two and colours nothing if they differ.
        FChanged.push_back(new TDegisenHucreler(shown, this));

        setupGrid(view, d.tabCaption);
        view->setColumns(d.priceFields.isEmpty() ? digerMalzColumns() : priceViewColumns(view, d));
        view->setDataSource(source);
        cxPageControl1->addTab(sheet, tabIcon(d.icon), d.tabCaption);
    }
    // Runs after all tabs exist and before the naming below, which reads FTabList.
    BuildTabList();

    // The window's own names for its components, as the rest of it uses them.
    struct TNamed
    {
        QWidget *&sheet;
        ui::GridControl *&grid;
        ui::GridView *&view;
        db::MemTable *&table;
        db::DataSource *&source;
    };
    // The rows must stand in the order of PriceTabs(), as they are matched by position only. With
    // two rows swapped, vtProfil, for instance, would point to another tab's table.
    const TNamed named[] = {
        {tsProfil, grProfil, grProfilDBTableView1, vtProfil, DsProfil},
        {tsBProfil, grBProfil, grBProfilDBTableView1, vtBProfil, DsBProfil},
        {tsBorular, grBorular, grBorularDBTableView1, vtBorular, DsBorular},
        {tsBBorular, grBBorular, grBBorularDBTableView1, vtBBorular, DsBBorular},
        {tsIskBorular, grIskBorular, grIskBorularDBTableView1, vtIskBorular, DsIskBorular},
        {tsDigerMalz, grDigerMalz, grDigerMalzDBTableView1, vtDigerMalz, DsDigerMalz},
    };
    // Stops at the shorter of the two lists, so a tab beyond the named ones gets no member, and a
    // name without a tab keeps the value it had.
    for (std::size_t i = 0; i < std::size(named) && i < FTabList.size(); ++i) {
        const TTabBilgi &info = FTabList[i];
        named[i].sheet = info.TabSheet;
        named[i].grid = FGrids[i];
        named[i].view = info.View;
        named[i].table = info.VT;
        named[i].source = info.View->dataSource();
    }
}

void TfrmZelvaran::setupGrid(ui::GridView *View, const QString &Caption)
{
    const TStyleRepository &styles = Look::stylRepos();
    QFont cells(QStringLiteral("Arial"));
    cells.setPixelSize(13);
    cells.setBold(false); // the window's font is bold
    View->setFont(cells);
    View->setCaption(Caption);
    View->setHeaderStyle(styles.GridHeader.ToGridStyle());
    View->setSelectionStyle(styles.GridSelection.ToGridStyle());
    View->setRowSelect(false);
    // A block of cells can be selected and copied with Ctrl+C.
    View->setBlockSelection(true);
    View->setEditingEnabled(true);
    View->setIndicatorVisible(true);
    View->setFilterButtonsVisible(false);
    View->setColumnChooserEnabled(false);
    View->setEmptyText(QStringLiteral(" "));
    // The key is passed by reference, and a handler that sets it to 0 has dealt with it. Ctrl+V
    // comes back as 0 and is reported as handled; an arrow key comes back unchanged and goes on to
    // the grid.
    View->setKeyDownHandler([this, View](QKeyEvent *event, bool &handled) {
        int key = event->key();
        // An exception must not travel through Qt's event handling, so it is shown here, and the
        // key counts as used.
        try {
            grProfilDBTableView1KeyDown(View, key, event->modifiers());
        } catch (const std::exception &e) {
            key = 0;
            ShowErrorBox(ErrorText(e));
        }
        handled = key == 0;
    });
    View->setRefreshHandler(Guarded([this] { refreshCurrentTab(); }));
    // A price cell tells its weight per metre and the price per kilogram.
    View->setCellToolTipHandler([this, View](int row, int column) {
        const db::DataSet *shown = View->dataSet();
        // The pointer may be over a place with no column, or the view may have no data yet; both
        // give an empty tooltip.
        if (!shown || column < 0 || column >= View->columnCount())
            return QString();
        const TTabBilgi *tab = tabOf(View);
        try {
            // The column's place in the view is not its place in the data set, so the field is
            // looked up by name. A view that belongs to no known tab passes null for the weights.
            return FiyatHucresiIpucu(shown, row, shown->fieldIndex(View->column(column).fieldName),
                                     tab ? Agirliklar(tab->TableName) : nullptr);
        } catch (const std::exception &) {
            // Weights that cannot be read now: no tooltip rather than a wrong one.
            return QString();
        }
    });

    // The footer and the navigator belong to the surrounding GridControl; a view without one keeps
    // just the settings made above.
    auto *grid = qobject_cast<ui::GridControl *>(View->parentWidget());
    if (!grid)
        return;
    grid->setFooterVisible(false);
    ui::GridNavigator *nav = grid->navigator();
    // Only moving and refreshing are offered, so the navigator has no buttons to add or delete
    // rows.
    nav->setButtons(ui::GridNavigator::MoveButtons | ui::GridNavigator::Refresh);
    nav->setInfoMask(QStringLiteral("[RecordIndex] / [RecordCount]"));
    nav->setInfoVisible(true);
    grid->setNavigatorVisible(true);
}

QList<ui::GridColumn> TfrmZelvaran::priceViewColumns(ui::GridView *View, const TPriceTab &Tab) const
{
    const QString ViewName = View->objectName();
    const TPriceTab *tab = &Tab;
    QList<ui::GridColumn> columns;
    // Size columns come first, then the prices, each group in the order of the tab's definition.
    // Sizes are plain centred text without a change colour.
    for (const QString &field : tab->sizeFields) {
        ui::GridColumn c;
        c.name = ViewName + field;
        c.fieldName = field;
        c.caption = ColumnCaption(ViewName, field);
        c.kind = ui::GridColumn::Kind::Text;
        c.width = 55;
        c.alignment = Qt::AlignCenter;
        c.headerAlignment = Qt::AlignCenter;
        columns.append(c);
    }
    for (const QString &field : tab->priceFields) {
        ui::GridColumn c;
        c.name = ViewName + field;
        c.fieldName = field;
        c.caption = ColumnCaption(ViewName, field);
        c.kind = ui::GridColumn::Kind::Number;
        c.displayFormat = fmt::DisplayFormat(moneyFormat());
        c.width = 70;
        c.headerAlignment = Qt::AlignCenter;
        // Despite the method's name the hook goes on every price column of every size tab, not on
        // one field.
        c.displayTextHook = [this](const ui::GridColumn &column, int row, const QString &text) {
            return grProfilDBTableView1HR_100GetDisplayText(column, row, text);
        };
        // The field name is captured by copy, because the loop's reference is gone long before the
        // grid paints a cell.
        c.cellStyleHook = [this, View, field](const ui::GridColumn &, int row) {
            return changedCellStyle(View, row, field);
        };
        columns.append(c);
    }
    return columns;
}

QList<ui::GridColumn> TfrmZelvaran::digerMalzColumns() const
{
    const QString view = QStringLiteral("grDigerMalzDBTableView1");
    // Makes a style hook for one field. The hook reads grDigerMalzDBTableView1 when it runs, not
    // now, as buildTabs() assigns that member only after these columns are made.
    auto changed = [this](const QString &field) {
        return [this, field](const ui::GridColumn &, int row) {
            return changedCellStyle(grDigerMalzDBTableView1, row, field);
        };
    };
    ui::GridColumn id;
    id.name = view + QStringLiteral("ID");
    id.fieldName = QStringLiteral("ID");
    id.caption = QStringLiteral("ID");
    id.kind = ui::GridColumn::Kind::Number;
    // Kept as a column so the record's ID is at hand in the view, but not shown.
    id.visible = false;

    ui::GridColumn name;
    name.name = view + QStringLiteral("MALZEMEADI");
    name.fieldName = QStringLiteral("MALZEMEADI");
    name.caption = ColumnCaption(view, name.fieldName);
    name.width = 160;
    name.headerAlignment = Qt::AlignCenter;
    // On this tab the material's name is marked when changed too, not just its price.
    name.cellStyleHook = changed(name.fieldName);

    ui::GridColumn price;
    price.name = view + QStringLiteral("FIYATI");
    price.fieldName = QStringLiteral("FIYATI");
    price.caption = ColumnCaption(view, price.fieldName);
    price.kind = ui::GridColumn::Kind::Number;
    // Unlike the size tabs' prices, this column has no displayTextHook, so PriceDisplayText() is
    // not applied to it.
    price.displayFormat = fmt::DisplayFormat(moneyFormat());
    price.width = 120;
    price.headerAlignment = Qt::AlignCenter;
    price.cellStyleHook = changed(price.fieldName);

    // A narrow end column that takes no part in anything.
    ui::GridColumn filler;
    // It has no field name and so shows no data; fixed at 15 pixels, it can be neither focused,
    // moved nor resized.
    filler.name = view + QStringLiteral("Column1");
    filler.width = 15;
    filler.minWidth = 15;
    filler.focusable = false;
    filler.sortable = false;
    filler.filterable = false;
    filler.groupable = false;
    filler.movable = false;
    filler.resizable = false;

    return {id, name, price, filler};
}

ui::GridStyle TfrmZelvaran::changedCellStyle(const ui::GridView *View, int Row,
                                             const QString &Field) const
{
    ui::GridStyle style;
    const int tab = tabIndexOf(View);
    const TDegisenHucreler *cells = ChangedCells(tab);
    db::DataSet *shown = View ? View->dataSet() : nullptr;
    // Changed cells are recorded by row and field index, which mean something only in the data set
    // they were recorded on. For another data set, or with nothing changed, the style stays empty
    // and the cell keeps its normal look.
    if (!cells || cells->IsEmpty() || !shown || cells->DataSet() != shown)
        return style;
    if (cells->IsChanged(Row, shown->fieldIndex(Field)))
        style.background = changedBackground;
    return style;
}

QString TfrmZelvaran::grProfilDBTableView1HR_100GetDisplayText(const ui::GridColumn &, int,
                                                               const QString &Text) const
{
    // Works on the text already formatted for the cell, so the stored price is not changed.
    return PriceDisplayText(Text);
}

void TfrmZelvaran::grProfilDBTableView1KeyDown(ui::GridView *, int &Key,
                                               Qt::KeyboardModifiers Shift)
{
    // Only Control is tested, so Ctrl+Shift+V pastes as well. The key is cleared before the paste,
    // so the grid does not also act on it.
    if (Key == Qt::Key_V && (Shift & Qt::ControlModifier)) {
        Key = 0;
        barExceldenYapistirClick();
    }
}

void TfrmZelvaran::grProfilEnter()
{
    // The grid keeps Enter and the arrows for its rows and cell editors.
    if (DosMove)
        DosMove->SetActive(false);
}

void TfrmZelvaran::grProfilExit()
{
    // Undoes grProfilEnter(), so Enter moves the focus between fields again outside the grids.
    if (DosMove)
        DosMove->SetActive(true);
}

ui::GridControl *TfrmZelvaran::gridOf(QWidget *Widget) const
{
    if (!Widget)
        return nullptr;
    for (ui::GridControl *grid : FGrids) {
        // Both tests are needed: isAncestorOf() is false for the grid itself, and an open cell
        // editor is a child that counts as being in its grid.
        if (grid && (grid == Widget || grid->isAncestorOf(Widget)))
            return grid;
    }
    return nullptr;
}

void TfrmZelvaran::focusChanged(QWidget *Old, QWidget *Now)
{
    ui::GridControl *from = gridOf(Old);
    ui::GridControl *to = gridOf(Now);
    // Moving from a grid to its own cell editor gives the same grid twice, and moving between two
    // widgets outside the grids gives null twice; neither switches anything.
    if (from == to)
        return;
    // Leaving comes before entering. On a direct move from one grid to another, exit turns the
    // Enter switch on and enter turns it off again; in the reverse order it would stay on inside
    // the second grid. FInGrid makes sure an exit only follows an enter.
    if (from && FInGrid) {
        FInGrid = false;
        grProfilExit();
    }
    if (to) {
        FInGrid = true;
        grProfilEnter();
    }
}

TDegisenHucreler *TfrmZelvaran::ChangedCells(int Tab) const
{
    // An index outside the list, such as -1, gives null, so callers must test the result. The
    // negative check comes first because the cast would turn -1 into a huge number.
    if (Tab < 0 || std::size_t(Tab) >= FChanged.size())
        return nullptr;
    return FChanged[std::size_t(Tab)];
}
