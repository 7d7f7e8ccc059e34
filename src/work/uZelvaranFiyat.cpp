// Price editing: the edit mode, clearing a tab's prices, saving them and
// cancelling, with the question before unsaved prices are thrown away.
#include "work/uZelvaran.h"

#include "app/CurrentUser.h"
#include "app/uMain.h"
#include "common/uHata.h"
#include "common/uUtilCrud.h"
#include "common/uUtilMesaj.h"
#include "data/uDM.h"
#include "db/Connection.h"
#include "db/MemTable.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "ui/GridView.h"
#include "ui/MessageBox.h"
#include "work/PasteParser.h"
#include "work/PriceColumns.h"
#include "work/uDigerMalzKyt.h"
#include "work/uZelvaranDegisenHucreler.h"

#include <QAction>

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
    return TfrmMain::stylRepos().cxStyleFiyatDuzenle.ToGridStyle();
}

class TControlsOff
{
public:
    explicit TControlsOff(db::DataSet *DataSet)
        : FDataSet(DataSet)
    {
        FDataSet->disableControls();
    }
    ~TControlsOff() { FDataSet->enableControls(); }
    TControlsOff(const TControlsOff &) = delete;
    TControlsOff &operator=(const TControlsOff &) = delete;

private:
    db::DataSet *FDataSet;
};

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
    // A deliberate discard: no question; the reload drops an open cell editor too.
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
    const TControlsOff off(vt);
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

void TfrmZelvaran::SaveTabPrices(const TTabBilgi &Info)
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
    const QString sql = SaveStatementText(Info.TableName, names);
    if (sql.isEmpty())
        return;

    db::Query *qry = DM->QryDataislem;
    qry->close();
    qry->setSql(sql);

    struct TBinding
    {
        int field;
        db::Param *param;
    };
    std::vector<TBinding> bindings;
    for (int f = 0; f < vt->fieldCount(); ++f) {
        if (!IsPriceField(vt->fieldDef(f).name))
            continue;
        db::Param &p = qry->paramByName(vt->fieldDef(f).name);
        p.setDataType(db::FieldKind::Double);
        bindings.push_back({f, &p});
    }
    const int idField = vt->fieldByName(u"ID").index();
    db::Param &id = qry->paramByName(u"ID");
    id.setDataType(db::FieldKind::Integer);

    // Walking the rows is no change of them: the marks stay if the save fails.
    const TDegisenHucreler::TKeep keep(ChangedCells(tabIndexOf(Info.View)));
    const TControlsOff off(vt);
    const int current = vt->currentRow();
    vt->first();
    while (!vt->eof()) {
        const int row = vt->currentRow();
        const db::DataSet::Row &values = vt->postedRow(row);
        for (const TBinding &b : bindings)
            b.param->setValue(values[std::size_t(b.field)]);
        id.setValue(values[std::size_t(idField)]);
        try {
            qry->execute();
        } catch (const std::exception &e) {
            // The user stays where he was, and learns which row failed.
            if (current >= 0)
                vt->setCurrentRow(current);
            throw EHata(ErrorText(e) + QStringLiteral("\nKaydedilemeyen satır: ") +
                        RowSizeText(*vt, row, Info.Tanim ? Info.Tanim->sizeFields : QStringList()));
        }
        vt->next();
    }
    if (current >= 0)
        vt->setCurrentRow(current);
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

    db::Transaction *trans = DM->TransFbUpdate;
    bool started = false;
    if (!trans->isActive()) {
        trans->start();
        started = true;
    }
    try {
        SaveTabPrices(Info);
        if (started)
            trans->commit();
    } catch (const std::exception &e) {
        if (started && trans->isActive()) {
            try {
                trans->rollback();
            } catch (const std::exception &) {
                // The original failure is the one to report.
            }
        }
        // The typed, pasted or cleared values stay, and so do the edit
        // mode and "Fiyat Kaydet", so the user can correct and save again.
        RaiseWithPrefix(QStringLiteral("Kayıt sırasında hata oluştu: "), e);
    }
    ShowInfo(this, QStringLiteral("Fiyatlar başarıyla kaydedildi."));

    SetPriceEditMode(Info.View, false);
    setCommandStates(true, false, true);
    reloadTab(Info, Info.VT->currentRow());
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
    for (int r = 0; r < shown->recordCount(); ++r) {
        QVariantList values;
        for (int f : std::as_const(indexes))
            values << shown->value(r, f);
        try {
            TCrudUtils::UpdateRecord(*DM->QryDataislem, Info.TableName, fields, values,
                                     QStringLiteral("ID"), shown->value(r, idField));
        } catch (const std::exception &e) {
            throw EHata(
                ErrorText(e) + QStringLiteral("\nKaydedilemeyen satır: ") +
                RowSizeText(*shown, r, Info.Tanim ? Info.Tanim->sizeFields : QStringList()));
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
    const int length = shown->fieldDef(name).size;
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
