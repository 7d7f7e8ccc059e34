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
#include "work/PriceColumns.h"
#include "work/uZelvaranDegisenHucreler.h"

#include <QKeyEvent>

namespace {

const QString &moneyFormat()
{
    static const QString pattern = QStringLiteral(",0.00 ₺;-,0.00 ₺");
    return pattern;
}

// Pale amber: written in the grid and not saved yet.
const QColor changedBackground(255, 231, 170);

} // namespace

void TfrmZelvaran::buildGrids()
{
    struct Sheet
    {
        ui::GridView *view;
        db::MemTable *&table;
        db::DataSource *&source;
        const char *tableName;
        const char *sourceName;
    };
    const Sheet sheets[] = {
        {grProfilDBTableView1, vtProfil, DsProfil, "vtProfil", "DsProfil"},
        {grBProfilDBTableView1, vtBProfil, DsBProfil, "vtBProfil", "DsBProfil"},
        {grBorularDBTableView1, vtBorular, DsBorular, "vtBorular", "DsBorular"},
        {grBBorularDBTableView1, vtBBorular, DsBBorular, "vtBBorular", "DsBBorular"},
        {grIskBorularDBTableView1, vtIskBorular, DsIskBorular, "vtIskBorular", "DsIskBorular"},
        {grDigerMalzDBTableView1, vtDigerMalz, DsDigerMalz, "vtDigerMalz", "DsDigerMalz"},
    };
    const QList<TPriceTab> &tabs = PriceTabs();
    int index = 0;
    for (const Sheet &s : sheets) {
        s.table = new db::MemTable(this);
        s.table->setObjectName(QLatin1String(s.tableName));
        // The other-materials grid shows the data module's query itself;
        // its in-memory copy is filled on tab entry but not shown.
        db::DataSet *shown = s.table;
        if (s.view == grDigerMalzDBTableView1 && DM)
            shown = DM->Zlv_DigerMalz;
        s.source = new db::DataSource(this, shown);
        s.source->setObjectName(QLatin1String(s.sourceName));
        FChanged[std::size_t(index)] = new TDegisenHucreler(shown, this);

        const QString caption = tabs.at(index).tabCaption;
        setupGrid(s.view, caption);
        if (s.view == grDigerMalzDBTableView1)
            s.view->setColumns(digerMalzColumns());
        else
            s.view->setColumns(priceViewColumns(s.view));
        s.view->setDataSource(s.source);
        ++index;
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
    View->setEditingEnabled(true);
    View->setIndicatorVisible(true);
    View->setFilterButtonsVisible(false);
    View->setColumnChooserEnabled(false);
    View->setEmptyText(QStringLiteral(" "));
    View->setKeyDownHandler([this, View](QKeyEvent *event, bool &handled) {
        int key = event->key();
        try {
            grProfilDBTableView1KeyDown(View, key, event->modifiers());
        } catch (const std::exception &e) {
            key = 0;
            ShowErrorBox(ErrorText(e));
        }
        handled = key == 0;
    });
    View->setRefreshHandler(Guarded([this] { refreshCurrentTab(); }));

    auto *grid = qobject_cast<ui::GridControl *>(View->parentWidget());
    if (!grid)
        return;
    grid->setFooterVisible(false);
    ui::GridNavigator *nav = grid->navigator();
    nav->setButtons(ui::GridNavigator::MoveButtons | ui::GridNavigator::Refresh);
    nav->setInfoMask(QStringLiteral("[RecordIndex] / [RecordCount]"));
    nav->setInfoVisible(true);
    grid->setNavigatorVisible(true);
}

QList<ui::GridColumn> TfrmZelvaran::priceViewColumns(ui::GridView *View) const
{
    const QString ViewName = View->objectName();
    const TPriceTab *tab = FindPriceTab(ViewName);
    QList<ui::GridColumn> columns;
    if (!tab)
        return columns;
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
        c.displayTextHook = [this](const ui::GridColumn &column, int row, const QString &text) {
            return grProfilDBTableView1HR_100GetDisplayText(column, row, text);
        };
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
    id.visible = false;

    ui::GridColumn name;
    name.name = view + QStringLiteral("MALZEMEADI");
    name.fieldName = QStringLiteral("MALZEMEADI");
    name.caption = ColumnCaption(view, name.fieldName);
    name.width = 160;
    name.headerAlignment = Qt::AlignCenter;
    name.cellStyleHook = changed(name.fieldName);

    ui::GridColumn price;
    price.name = view + QStringLiteral("FIYATI");
    price.fieldName = QStringLiteral("FIYATI");
    price.caption = ColumnCaption(view, price.fieldName);
    price.kind = ui::GridColumn::Kind::Number;
    price.displayFormat = fmt::DisplayFormat(moneyFormat());
    price.width = 120;
    price.headerAlignment = Qt::AlignCenter;
    price.cellStyleHook = changed(price.fieldName);

    // A narrow end column that takes no part in anything.
    ui::GridColumn filler;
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
    if (!cells || cells->IsEmpty() || !shown || cells->DataSet() != shown)
        return style;
    if (cells->IsChanged(Row, shown->fieldIndex(Field)))
        style.background = changedBackground;
    return style;
}

QString TfrmZelvaran::grProfilDBTableView1HR_100GetDisplayText(const ui::GridColumn &, int,
                                                               const QString &Text) const
{
    return PriceDisplayText(Text);
}

void TfrmZelvaran::grProfilDBTableView1KeyDown(ui::GridView *, int &Key,
                                               Qt::KeyboardModifiers Shift)
{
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
    if (DosMove)
        DosMove->SetActive(true);
}

ui::GridControl *TfrmZelvaran::gridOf(QWidget *Widget) const
{
    if (!Widget)
        return nullptr;
    for (ui::GridControl *grid :
         {grProfil, grBProfil, grBorular, grBBorular, grIskBorular, grDigerMalz}) {
        if (grid && (grid == Widget || grid->isAncestorOf(Widget)))
            return grid;
    }
    return nullptr;
}

void TfrmZelvaran::focusChanged(QWidget *Old, QWidget *Now)
{
    ui::GridControl *from = gridOf(Old);
    ui::GridControl *to = gridOf(Now);
    if (from == to)
        return;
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
    if (Tab < 0 || Tab >= TabCount)
        return nullptr;
    return FChanged[std::size_t(Tab)];
}
