// Price editing: the edit mode, clearing a tab's prices, saving them and
// cancelling, with the question before unsaved prices are thrown away.
#include "work/uZelvaran.h"

#include "app/CurrentUser.h"
#include "common/Look.h"
#include "common/uHata.h"
#include "common/uUtilCrud.h"
#include "common/uUtilMesaj.h"
#include "data/ColumnLimits.h"
#include "data/uDM.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/MemTable.h"
#include "db/Query.h"
#include "db/Scopes.h"
#include "db/Transaction.h"
#include "ui/GridView.h"
#include "ui/MessageBox.h"
#include "work/PasteParser.h"
#include "work/PriceChangeBar.h"
#include "work/PriceColumns.h"
#include "work/PriceHistory.h"
#include "work/PriceSave.h"
#include "work/uDigerMalzKyt.h"
#include "work/uTopluFiyat.h"
#include "work/uZelvaranDegisenHucreler.h"

#include <QAction>
#include <QHash>
#include <QSet>

#include <algorithm>

#include <optional>
#include <utility>
#include <vector>

namespace {

const QString &programCaption()
{
    static const QString caption = QStringLiteral("Tarvenis");
    return caption;
}

void ShowInfo(QWidget *Parent, const QString &Text)
{
    ui::messageBox(Parent, Text, programCaption(), QMessageBox::Information);
}

ui::GridStyle editStyle()
{
    return Look::stylRepos().cxStyleFiyatDuzenle.ToGridStyle();
}

std::optional<std::vector<TFiyatCakismasi>> &FiyatUzerineYaz()
{
    static std::optional<std::vector<TFiyatCakismasi>> cells;
    return cells;
}

// A failed save's box: what happened in the user's words, the refusal the
// engine gave when it is a common one, the row it stopped at; the engine's
// own text goes behind "Ayrıntılar".
QString FiyatKaydedilemediMetni(const std::exception &E, const QString &Row)
{
    QString text = QStringLiteral("Fiyatlar kaydedilemedi; hiçbir değişiklik yazılmadı.");
    QString reason = DatabaseRefusalText(E);
    if (reason.isEmpty()) {
        if (const auto *own = dynamic_cast<const EHata *>(&E))
            reason = own->message();
    }
    if (!reason.isEmpty())
        text += u'\n' + reason;
    if (!Row.isEmpty())
        text += QStringLiteral("\nKaydı durduran satır: ") + Row;
    return text;
}

QString EngineText(const std::exception &E)
{
    if (const auto *dbError = dynamic_cast<const db::Error *>(&E))
        return dbError->message();
    if (const auto *own = dynamic_cast<const EHata *>(&E))
        return own->detail();
    return QString::fromUtf8(E.what());
}

void ExecuteText(const QString &Text)
{
    DM->QryDataislem->close();
    DM->QryDataislem->setSql(Text);
    DM->QryDataislem->execute();
}

} // namespace

void TfrmZelvaran::SetPriceEditMode(ui::GridView *View, bool On)
{
    if (!View)
        return;
    const ui::GridStyle style = On ? editStyle() : ui::GridStyle();
    for (int c = 0; c < View->columnCount(); ++c) {
        const QString field = View->column(c).fieldName;
        if (IsSizeField(field)) {
            View->setColumnEditable(c, false);
            View->setColumnContentStyle(c, ui::GridStyle());
        } else {
            View->setColumnEditable(c, On);
            View->setColumnContentStyle(c, style);
        }
    }
    // While prices are typed the rows stay where the user sees them; leaving
    // the edit mode sorts them again.
    View->setRowOrderFrozen(On);
}

bool TfrmZelvaran::CheckEditRight() const
{
    if (CurrentUser.DUZENLE != 0)
        return true;
    return YetkiYok(1);
}

void TfrmZelvaran::barFiyatDuzenleClick()
{
    TTabBilgi Info;
    if (!GetActiveTabInfo(Info))
        return;
    if (!CheckEditRight())
        return;
    SetPriceEditMode(Info.View, true);
    setCommandStates(false, true, false);
}

void TfrmZelvaran::barIslemIptalClick()
{
    TTabBilgi Info;
    if (!GetActiveTabInfo(Info))
        return;
    // A deliberate discard: no question about the prices; the reload drops
    // an open cell editor too. Quotation lines priced from them are asked about.
    UnsavedLinesOnCancel(Info.TableName);
    SetPriceEditMode(Info.View, false);
    setCommandStates(true, false, true);
    cxPageControl1Change();
}

void TfrmZelvaran::barFiyatlariSilClick()
{
    TTabBilgi Info;
    if (!GetActiveTabInfo(Info))
        return;
    if (!CheckEditRight())
        return;
    if (ui::messageBox(this,
                       QStringLiteral("Bu sekmedeki TÜM fiyatlar sıfırlanacak. Emin misiniz?"),
                       QStringLiteral("Onay"), QMessageBox::Question,
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    ClearTabPrices(Info);
    ShowInfo(this, QStringLiteral("Fiyatlar temizlendi. Değişiklikleri kalıcı yapmak için "
                                  "\"Fiyat Kaydet\"e basmayı unutmayın."));
    setCommandStates(false, true, false);
}

void TfrmZelvaran::ClearTabPrices(const TTabBilgi &Info)
{
    db::MemTable *vt = Info.VT;
    std::vector<int> prices;
    for (int f = 0; f < vt->fieldCount(); ++f) {
        if (IsPriceField(vt->fieldDef(f).name))
            prices.push_back(f);
    }
    TDegisenHucreler *cells = ChangedCells(tabIndexOf(Info.View));
    if (cells && cells->DataSet() != vt)
        cells = nullptr;
    const TDegisenHucreler::TKeep keep(cells);
    const db::ControlsDisabled off(vt);
    const int current = vt->currentRow();
    vt->first();
    while (!vt->eof()) {
        const int row = vt->currentRow();
        try {
            vt->edit();
            for (int f : prices) {
                if (cells)
                    cells->Note(row, f, vt->value(row, f));
                vt->field(f).setValue(0.0);
            }
            vt->post();
        } catch (...) {
            vt->cancel();
            throw;
        }
        vt->next();
    }
    // The grid stays on the cell the user was on.
    if (current >= 0)
        vt->setCurrentRow(current);
}

void TfrmZelvaran::SaveTabPrices(const TTabBilgi &Info,
                                 const std::vector<TFiyatCakismasi> *Overwrite)
{
    db::MemTable *vt = Info.VT;
    QStringList names;
    for (int f = 0; f < vt->fieldCount(); ++f)
        names << vt->fieldDef(f).name;
    // A grid that shows its list query saves what was typed into it.
    if (Info.Tanim && Info.Tanim->showsQuery) {
        SaveShownRows(Info);
        return;
    }
    // Checks the table and every price field name before any text is built.
    if (SaveStatementText(Info.TableName, names).isEmpty())
        return;

    // On a server only the changed cells are written, each only where it
    // still holds what the tab loaded; the embedded file is open to this
    // program alone and gets every row, as it always has.
    const bool server = DM->ConFbVelmora->option(QStringLiteral("Protocol")) == u"Remote";
    TFiyatKaydi save(Info.TableName, names, vt->fieldByName(u"ID").index(), server);
    // Every written change is recorded in the same transaction.
    db::Query history;
    if (PriceHistoryAvailable()) {
        history.setConnection(DM->ConFbVelmora);
        history.setTransaction(DM->QryDataislem->transaction());
        save.SetHistory({&history, CurrentUser.UserName, QDateTime::currentDateTime(),
                         [vt](int row) { return PriceRowSizeText(vt, row); }});
    }
    const TDegisenHucreler *cells = ChangedCells(tabIndexOf(Info.View));
    if (cells && cells->DataSet() != vt)
        cells = nullptr;
    // The row the engine refuses, for naming it.
    FKaydedilemeyenSatir.clear();
    TFiyatKaydi::TValue current = [vt](int row, int field) { return vt->postedValue(row, field); };
    TFiyatKaydi::TValue loaded = [vt, cells](int row, int field) {
        return cells ? cells->Loaded(row, field) : vt->postedValue(row, field);
    };
    if (Overwrite)
        TFiyatKaydi::Overwrite(*Overwrite, current, loaded);

    // Walking the rows is no change of them: the marks stay if the save fails.
    const TDegisenHucreler::TKeep keep(ChangedCells(tabIndexOf(Info.View)));
    db::Query read;
    read.setConnection(DM->ConFbVelmora);
    std::vector<TFiyatCakismasi> conflicts;
    try {
        conflicts = save.Run(*DM->QryDataislem, read, vt->recordCount(), current, loaded);
    } catch (const std::exception &) {
        if (save.StoppedAt() >= 0)
            FKaydedilemeyenSatir = RowSizeText(*vt, save.StoppedAt(),
                                               Info.Tanim ? Info.Tanim->sizeFields : QStringList());
        throw;
    }
    if (!conflicts.empty())
        throw EFiyatCakismasi(conflicts);
    // The other desks hear of it once this transaction commits.
    if (server) {
        db::Query post;
        post.setConnection(DM->ConFbVelmora);
        post.setTransaction(DM->QryDataislem->transaction());
        post.setSql(PostPriceEventText(Info.TableName));
        post.execute();
    }
}

void TfrmZelvaran::barFiyatKaydetClick()
{
    TTabBilgi Info;
    if (!GetActiveTabInfo(Info))
        return;
    if (!CheckEditRight())
        return;
    // A value the cell editor refuses has been reported by the grid; the
    // user corrects it first.
    if (!Info.View->postEditor())
        return;
    if (db::DataSet *shown = Info.View->dataSet(); shown && shown->isEditing())
        shown->post();
    if (Info.VT->isEditing())
        Info.VT->post();
    // Nothing is written while a row would be refused.
    if (!CheckShownRows(Info))
        return;

    // Set while the save runs again to write over another desk's changes.
    const std::optional<std::vector<TFiyatCakismasi>> overwrite =
        std::exchange(FiyatUzerineYaz(), {});
    // Ended before any question is asked: a save run again from there starts afresh.
    std::optional<db::TransactionScope> scope;
    try {
        scope.emplace(*DM->TransFbUpdate);
    } catch (const std::exception &e) {
        // A lost connection shows here first; it is reported like any failed save.
        throw EHata(FiyatKaydedilemediMetni(e, QString()), QStringLiteral("EHata"), EngineText(e));
    }
    const bool started = scope->started();
    try {
        // Inside a transaction not its own the save can still take back all of its rows.
        if (!started)
            ExecuteText(QStringLiteral("SAVEPOINT FIYAT_KAYDET"));
        SaveTabPrices(Info, overwrite ? &*overwrite : nullptr);
        scope->commit();
        if (started) {
            if (DM->ConFbVelmora->option(QStringLiteral("Protocol")) == u"Remote")
                NoteOwnPriceEvent(PriceEventName(Info.TableName));
        }
    } catch (const EFiyatCakismasi &c) {
        if (started)
            scope.reset();
        else
            ExecuteText(QStringLiteral("ROLLBACK TO SAVEPOINT FIYAT_KAYDET"));
        // Nothing was written; the user chooses, the edits stay until then.
        switch (FiyatCakismasiSor(this, Info, c.Cells())) {
        case TCakismaSecimi::Yenile:
            ReloadKeepingEdits(Info, c.Cells());
            break;
        case TCakismaSecimi::UzerineYaz:
            FiyatUzerineYaz() = c.Cells();
            barFiyatKaydetClick();
            break;
        case TCakismaSecimi::Vazgec:
            break;
        }
        return;
    } catch (const std::exception &e) {
        // Nothing of this save stays, inside another's transaction as well.
        if (!started) {
            try {
                ExecuteText(QStringLiteral("ROLLBACK TO SAVEPOINT FIYAT_KAYDET"));
            } catch (const std::exception &) {
                // The transaction is gone with the connection; nothing to take back.
            }
        }
        scope.reset(); // the original failure is the one to report
        // The typed, pasted or cleared values stay, and so do the edit
        // mode and "Fiyat Kaydet", so the user can correct and save again.
        const QString row = std::exchange(FKaydedilemeyenSatir, QString());
        if (const auto *dbError = dynamic_cast<const db::Error *>(&e);
            dbError && IsLockConflict(dbError->gdsCode())) {
            FiyatKilitliUyarisi(this);
            return;
        }
        throw EHata(FiyatKaydedilemediMetni(e, row), QStringLiteral("EHata"), EngineText(e));
    }
    ShowInfo(this, QStringLiteral("Fiyatlar başarıyla kaydedildi."));

    SetPriceEditMode(Info.View, false);
    setCommandStates(true, false, true);
    reloadTab(Info, Info.VT->currentRow());
    UnsavedLinesOnSave(Info);
}

void TfrmZelvaran::ReloadKeepingEdits(const TTabBilgi &Info,
                                      const std::vector<TFiyatCakismasi> &Conflicts)
{
    // This desk's other edits, by row ID, to lay over the fresh list.
    db::MemTable *vt = Info.VT;
    const TDegisenHucreler *cells = ChangedCells(tabIndexOf(Info.View));
    const int idField = vt->fieldIndex(u"ID");
    QSet<quint64> refused;
    for (const TFiyatCakismasi &c : Conflicts)
        refused.insert((quint64(quint32(c.Row)) << 32) | quint32(c.Field));
    struct TEdit
    {
        int Id;
        int Field;
        QVariant Value;
    };
    std::vector<TEdit> edits;
    if (cells && cells->DataSet() == vt && idField >= 0) {
        for (int row = 0; row < vt->recordCount(); ++row) {
            for (int f = 0; f < vt->fieldCount(); ++f) {
                if (IsPriceField(vt->fieldDef(f).name) && cells->IsChanged(row, f) &&
                    !refused.contains((quint64(quint32(row)) << 32) | quint32(f)))
                    edits.push_back({vt->value(row, idField).toInt(), f, vt->value(row, f)});
            }
        }
    }
    reloadTab(Info, vt->currentRow());
    QList<TFiyatAtama> writes;
    if (!edits.empty()) {
        QHash<int, int> rowOf;
        for (int row = 0; row < vt->recordCount(); ++row)
            rowOf.insert(vt->value(row, idField).toInt(), row);
        for (const TEdit &e : edits) {
            const auto it = rowOf.constFind(e.Id);
            if (it == rowOf.cend())
                continue; // the row is gone on the server
            TFiyatAtama a;
            a.Row = it.value();
            a.Field = e.Field;
            a.Empty = e.Value.isNull();
            a.Value = a.Empty ? 0.0 : e.Value.toDouble();
            writes.append(a);
        }
        std::stable_sort(writes.begin(), writes.end(),
                         [](const TFiyatAtama &x, const TFiyatAtama &y) { return x.Row < y.Row; });
    }
    if (writes.isEmpty()) {
        SetPriceEditMode(Info.View, false);
        setCommandStates(true, false, true);
        return;
    }
    // Still edits to save: the edit mode and "Fiyat Kaydet" stay.
    ApplyPriceWrites(Info, writes);
}

// The other-materials grid shows and edits the list query itself, not the
// working copy: what was typed there in the edit mode is written back, row by
// row, instead of being dropped behind the success message.
void TfrmZelvaran::SaveShownRows(const TTabBilgi &Info)
{
    db::DataSet *shown = Info.View ? Info.View->dataSet() : nullptr;
    if (!shown || shown == Info.VT || !shown->isActive())
        return;
    const int idField = shown->fieldIndex(u"ID");
    if (idField < 0)
        return;
    QStringList fields;
    QList<int> indexes;
    for (int f = 0; f < shown->fieldCount(); ++f) {
        const db::FieldDef &def = shown->fieldDef(f);
        if (f != idField && !def.readOnly) {
            fields << def.name;
            indexes << f;
        }
    }
    if (fields.isEmpty())
        return;
    FKaydedilemeyenSatir.clear();
    for (int r = 0; r < shown->recordCount(); ++r) {
        QVariantList values;
        for (int f : std::as_const(indexes))
            values << shown->value(r, f);
        try {
            TCrudUtils::UpdateRecord(*DM->QryDataislem, Info.TableName, fields, values,
                                     QStringLiteral("ID"), shown->value(r, idField));
        } catch (const std::exception &) {
            FKaydedilemeyenSatir =
                RowSizeText(*shown, r, Info.Tanim ? Info.Tanim->sizeFields : QStringList());
            throw;
        }
    }
}

bool TfrmZelvaran::CheckShownRows(const TTabBilgi &Info)
{
    db::DataSet *shown = Info.View ? Info.View->dataSet() : nullptr;
    if (!Info.Tanim || !Info.Tanim->showsQuery || !shown || shown == Info.VT || !shown->isActive())
        return true;
    const int name = shown->fieldIndex(u"MALZEMEADI");
    if (name < 0)
        return true;
    // The schema's length, as the record window's input has it.
    int length = ColumnLimits::Length(Info.TableName, QStringLiteral("MALZEMEADI"));
    if (length <= 0)
        length = shown->fieldDef(name).size;
    for (int r = 0; r < shown->recordCount(); ++r) {
        // The record window's own checks, with the grid's cell to correct.
        const QVariant v = shown->value(r, name);
        const QString text = v.isNull() ? QString() : v.toString();
        if (TfrmDigerMalzKyt::MalzemeAdiGecerli(text, length, nullptr))
            continue;
        Info.View->setFocusedRow(r);
        Info.View->setFocusedColumn(Info.View->columnIndexOfField(u"MALZEMEADI"));
        Info.View->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

QString RowSizeText(const db::DataSet &Data, int Row, const QStringList &SizeFields)
{
    QStringList sizes;
    for (const QString &field : SizeFields) {
        const int f = Data.fieldIndex(field);
        const QVariant v = f >= 0 ? Data.value(Row, f) : QVariant();
        const QString text = v.isNull() ? QString() : TrimBlanks(v.toString()).toString();
        if (!text.isEmpty())
            sizes << text;
    }
    return sizes.isEmpty() ? QString::number(Row + 1) + QStringLiteral(". satır")
                           : sizes.join(QStringLiteral(" / "));
}

bool TfrmZelvaran::HasUnsavedPrices() const
{
    TTabBilgi Info;
    if (!GetActiveTabInfo(Info))
        return false;
    const TDegisenHucreler *cells = ChangedCells(tabIndexOf(Info.View));
    return cells && cells->HasChanges();
}

bool TfrmZelvaran::confirmDiscard()
{
    TTabBilgi Info;
    if (!GetActiveTabInfo(Info))
        return true;
    // What is typed into an open cell editor counts as well.
    if (!Info.View->postEditor())
        return false;
    if (!HasUnsavedPrices())
        return true;
    return ui::messageBox(
               this,
               QStringLiteral("Kaydedilmemiş fiyat değişiklikleri var. Değişiklikler silinsin mi?"),
               QStringLiteral("Onay"), QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
               QMessageBox::No) == QMessageBox::Yes;
}
