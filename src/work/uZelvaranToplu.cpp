// The bulk price change, the prices from a price per kilogram and the
// catalogue weights behind them: planned in their dialogs, written into the tab's table in the edit
// mode with the changed-cell marks, saved or cancelled as any typed price.
#include "work/uZelvaran.h"

#include "common/uHata.h"
#include "data/SchemaAdditions.h"
#include "data/uDM.h"
#include "db/MemTable.h"
#include "db/Scopes.h"
#include "ui/GridView.h"
#include "ui/MessageBox.h"
#include "work/PriceColumns.h"
#include "work/PriceHistory.h"
#include "work/WeightTable.h"
#include "work/uAgirlikTablosu.h"
#include "work/uFiyatGecmisi.h"
#include "work/uTopluFiyat.h"
#include "work/uZelvaranDegisenHucreler.h"

#include <QAction>
#include <QHash>
#include <QItemSelectionModel>
#include <QLabel>

#include <map>
#include <set>

namespace {

bool HasPriceColumns(const TTabBilgi &Info)
{
    return Info.Tanim && !Info.Tanim->priceFields.isEmpty() && Info.VT && Info.View &&
           Info.View->dataSet() == Info.VT;
}

void NoPriceColumns(QWidget *Parent)
{
    ui::messageBox(Parent,
                   QStringLiteral("Bu sekmede kalınlık sütunları yok; bu komut fiyat "
                                  "listelerinde kullanılır."),
                   QStringLiteral("Tarvenis"), QMessageBox::Information);
}

// The grid's selected cells as rows and price fields of the tab's table.
TFiyatSecimi SelectionOf(const TTabBilgi &Info)
{
    // Rows are taken as selected. Columns are narrowed to price fields the table holds, so a
    // selection that also covers a name column gives only its price fields, and one with no price
    // column gives rows with an empty Fields list.
    TFiyatSecimi selection;
    selection.Rows = Info.View->selectedRows();
    for (int column : Info.View->selectedColumns()) {
        const QString &name = Info.View->column(column).fieldName;
        const int field = IsPriceField(name) ? Info.VT->fieldIndex(name) : -1;
        if (field >= 0)
            selection.Fields.append(field);
    }
    return selection;
}

// A selected cell named by its record's ID and its field name. Row numbers and shown positions
// would not do, as both can mean another cell once the model has been reset.
struct TKeptCell
{
    QVariant Id;
    QString Field;
};

QList<TKeptCell> KeptSelection(const TTabBilgi &Info)
{
    QList<TKeptCell> kept;
    const QItemSelectionModel *selection = Info.View->selectionModel();
    const int idField = Info.VT->fieldIndex(u"ID");
    // Without an ID field no cell can be found again, so nothing is kept and LayBackSelection then
    // returns at once.
    if (!selection || idField < 0)
        return kept;
    for (const QModelIndex &index : selection->selectedIndexes()) {
        // The index carries the shown row, while the table is read by data row; under a sort or
        // filter the two differ. Shown rows without a data row are skipped.
        const int row = Info.View->dataRowAt(index.row());
        if (row < 0 || index.column() >= Info.View->columnCount())
            continue;
        kept.append({Info.VT->value(row, idField), Info.View->column(index.column()).fieldName});
    }
    return kept;
}

// Selects the kept cells where they are shown now: per shown row, runs of
// neighbouring columns, so a selected tab costs a range per row, not per cell.
void LayBackSelection(const TTabBilgi &Info, const QList<TKeptCell> &Kept)
{
    QItemSelectionModel *selection = Info.View->selectionModel();
    const int idField = Info.VT->fieldIndex(u"ID");
    if (!selection || !selection->model() || Kept.isEmpty() || idField < 0)
        return;
    // IDs are matched by their text. Building the map once saves a table scan per kept cell;
    // should an ID occur twice, the later row replaces the earlier one.
    QHash<QString, int> rowOfId;
    for (int r = 0; r < Info.VT->recordCount(); ++r)
        rowOfId.insert(Info.VT->value(r, idField).toString(), r);
    // The ordered set gives the columns ascending and without repeats, which the run search below
    // relies on.
    std::map<int, std::set<int>> shown; // shown row -> model columns
    for (const TKeptCell &cell : Kept) {
        const auto row = rowOfId.constFind(cell.Id.toString());
        const int column = Info.View->columnIndexOfField(cell.Field);
        const int visual = row == rowOfId.cend() ? -1 : Info.View->visualRowOf(*row);
        if (visual >= 0 && column >= 0)
            shown[visual].insert(column);
    }
    const QAbstractItemModel *model = selection->model();
    QItemSelection again;
    for (const auto &[visual, columns] : shown) {
        int first = -1;
        int last = -1;
        // Turns the current run into one range and does nothing before the first run. Columns 2,
        // 3, 4 and 7 give the ranges 2 to 4 and 7 to 7.
        auto flush = [&] {
            if (first >= 0)
                again.select(model->index(visual, first), model->index(visual, last));
        };
        for (int c : columns) {
            if (first >= 0 && c == last + 1) {
                last = c;
                continue;
            }
            flush();
            first = last = c;
        }
        // The loop only flushes when a gap follows, so the row's last run is added here.
        flush();
    }
    // Replaces whatever is selected by now; kept cells that are no longer shown drop out of the
    // selection.
    selection->select(again, QItemSelectionModel::ClearAndSelect);
}

} // namespace

// Writes are taken in order, and neighbouring entries of one row share a single edit and post:
// rows 4, 4, 7 make two posts. When a row fails, it is cancelled and the exception goes on to the
// caller; rows posted before it stay posted, and the steps after the block do not run.
void TfrmZelvaran::ApplyPriceWrites(const TTabBilgi &Info, const QList<TFiyatAtama> &Writes)
{
    db::MemTable *vt = Info.VT;
    // The writes reset the grid's model; the user's selection is kept as
    // cells named by row ID and field and laid back where those cells are
    // shown then, so a second tool acts on the same cells.
    const QList<TKeptCell> kept = KeptSelection(Info);
    TDegisenHucreler *cells = ChangedCells(tabIndexOf(Info.View));
    // Marks are noted only when they belong to this very table; otherwise the prices are written
    // without marks.
    if (cells && cells->DataSet() != vt)
        cells = nullptr;
    {
        // Locals are destroyed in reverse order, so the controls come back while the marks are
        // still held by keep. Both guards end before the edit mode is set and the selection laid
        // back.
        const TDegisenHucreler::TKeep keep(cells);
        const db::ControlsDisabled off(vt);
        const int current = vt->currentRow();
        qsizetype w = 0;
        while (w < Writes.size()) {
            const int row = Writes.at(w).Row;
            vt->setCurrentRow(row);
            try {
                vt->edit();
                for (; w < Writes.size() && Writes.at(w).Row == row; ++w) {
                    const TFiyatAtama &a = Writes.at(w);
                    // Must come before setValue, as it hands over the value the cell had until
                    // now.
                    if (cells)
                        cells->Note(row, a.Field, vt->value(row, a.Field));
                    // An empty write stores a null, not 0, and its Value is ignored.
                    vt->field(a.Field).setValue(a.Empty ? QVariant() : QVariant(a.Value));
                }
                vt->post();
            } catch (...) {
                vt->cancel();
                throw;
            }
        }
        if (current >= 0)
            vt->setCurrentRow(current);
    }
    SetPriceEditMode(Info.View, true);
    setCommandStates(false, true, false);
    LayBackSelection(Info, kept);
}

// What every price tool needs first: the tab, the edit right, price columns
// and the open cell's value posted.
bool TfrmZelvaran::PriceToolTab(TTabBilgi &Info)
{
    // Stops at the first check that fails, and no dialog is opened then. The callers use Info only
    // after a true result.
    if (!GetActiveTabInfo(Info) || !CheckEditRight())
        return false;
    if (!HasPriceColumns(Info)) {
        NoPriceColumns(this);
        return false;
    }
    // The open editor's text has to reach the record before the record is posted; the other way
    // round, the typed value would miss that post. If the editor does not give up its value, the
    // tool does not start.
    if (!Info.View->postEditor())
        return false;
    if (Info.VT->isEditing())
        Info.VT->post();
    return true;
}

void TfrmZelvaran::barTopluFiyatClick()
{
    TTabBilgi Info;
    if (!PriceToolTab(Info))
        return;
    // The dialog only plans. The table is written after it is accepted, from the plan it hands
    // back.
    TfrmTopluFiyat dialog(Info.VT, Info.TableName, SelectionOf(Info), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    ApplyPriceWrites(Info, dialog.Plan());
}

void TfrmZelvaran::barKgFiyatClick()
{
    TTabBilgi Info;
    if (!PriceToolTab(Info))
        return;
    // The weights may be null here, when the tab has no list name or the weight table is not
    // available. The pointer belongs to the FAgirliklar entry and is not to be deleted.
    TfrmKgFiyat dialog(Info.VT, Agirliklar(Info.TableName), SelectionOf(Info), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    ApplyPriceWrites(Info, dialog.Plan());
}

void TfrmZelvaran::barFiyatGecmisiClick()
{
    TTabBilgi Info;
    if (!PriceToolTab(Info))
        return;
    RequireDatabaseConnection();
    if (!PriceHistoryAvailable()) {
        ui::messageBox(this, SchemaUpgradeHint(), QStringLiteral("Tarvenis"),
                       QMessageBox::Information);
        return;
    }
    const int idField = Info.VT->fieldIndex(u"ID");
    const int row = Info.View->focusedRow();
    // ID 0 stands for no focused row or no ID field, and an empty field name for a focused column
    // that holds no price.
    const int rowId = row >= 0 && idField >= 0 ? Info.VT->value(row, idField).toInt() : 0;
    const int column = Info.View->focusedColumn();
    QString field = column >= 0 ? Info.View->column(column).fieldName : QString();
    if (!IsPriceField(field))
        field.clear();
    TfrmFiyatGecmisi dialog(Info.TableName, rowId, field, this);
    // Runs while the history dialog is open and does not close it, so more than one old value can
    // be taken back in a visit. The row is searched by ID each time, because the row number from
    // the opening may no longer fit.
    connect(&dialog, &TfrmFiyatGecmisi::EskiDegerIstendi, &dialog,
            [this, &dialog, Info, idField](const TFiyatGecmisiSatiri &Change) {
                int target = -1;
                for (int r = 0; r < Info.VT->recordCount() && idField >= 0; ++r) {
                    if (Info.VT->value(r, idField).toInt() == Change.RowId) {
                        target = r;
                        break;
                    }
                }
                const int f = Info.VT->fieldIndex(Change.Column);
                if (target < 0 || f < 0) {
                    ui::messageBox(&dialog,
                                   QStringLiteral("Bu satır ya da sütun artık listede yok."),
                                   QStringLiteral("Tarvenis"), QMessageBox::Information);
                    return;
                }
                TFiyatAtama a;
                a.Row = target;
                a.Field = f;
                a.Empty = !Change.Old.isValid() || Change.Old.isNull();
                a.Value = Change.Old.toDouble();
                ApplyPriceWrites(Info, {a});
                dialog.lblBilgi->setText(QStringLiteral(
                    "Eski değer sekmeye alındı; kalıcı yapmak için \"Fiyat Kaydet\"e basın."));
            });
    dialog.exec();
}

// Reads a list's weights from the database on first use and answers from FAgirliklar afterwards.
// Null means no list name or no weight table. The pointer holds until the list's entry is
// replaced, as barAgirlikTablosuClick does on saving.
const TAgirliklar *TfrmZelvaran::Agirliklar(const QString &List)
{
    if (List.isEmpty() || !WeightTableAvailable())
        return nullptr;
    auto it = FAgirliklar.find(List);
    if (it == FAgirliklar.end())
        it = FAgirliklar.insert(List, std::make_shared<const TAgirliklar>(ReadWeights(
                                          *DM->ConFbVelmora, DM->TransFbDefault, List)));
    return it->get();
}

void TfrmZelvaran::barAgirlikTablosuClick()
{
    TTabBilgi Info;
    if (!GetActiveTabInfo(Info))
        return;
    if (!HasPriceColumns(Info)) {
        NoPriceColumns(this);
        return;
    }
    if (!WeightTableAvailable()) {
        ui::messageBox(this, SchemaUpgradeHint(QStringLiteral("ağırlık tablosu")),
                       QStringLiteral("Tarvenis"), QMessageBox::Information);
        return;
    }
    const TAgirliklar *weights = Agirliklar(Info.TableName);
    // The dialog is given a copy of the cached weights, or an empty set when there are none, so
    // replacing the cache entry below does not pull its argument away.
    TfrmAgirlikTablosu dialog(Info.VT, *Info.Tanim, weights ? *weights : TAgirliklar(), this);
    // Puts the saved weights in the cache, so the next price per kilogram works with them without
    // another read.
    connect(&dialog, &TfrmAgirlikTablosu::Kaydedildi, this, [this, &dialog, Info] {
        FAgirliklar.insert(Info.TableName,
                           std::make_shared<const TAgirliklar>(dialog.SavedWeights()));
    });
    dialog.exec();
}
