// The work window's commands on the "Diğer Malzeme" list: they open the
// material record window in its three modes.
#include "work/uZelvaran.h"

#include "common/uUtilKayitKontrol.h"
#include "common/uUtilKayitYenile.h"
#include "data/uDM.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "ui/GridView.h"
#include "ui/MessageBox.h"
#include "ui/NumberEdit.h"
#include "work/uDigerMalzKyt.h"

#include <QAction>
#include <QFrame>
#include <QLineEdit>
#include <QSpinBox>

#include <cmath>

namespace {

// Edit and delete mode alike; nothing opens without a focused row, and a
// material that is gone refreshes the list instead of opening empty.
void openMaterialWindow(TfrmZelvaran *Work, bool Sil)
{
    ui::GridView *view = Work->grDigerMalzDBTableView1;
    db::Query *list = DM->Zlv_DigerMalz;
    const int row = view->focusedRow();
    // The row bound is checked against the query as it stands now, because the view's focused row
    // may be -1 or lie past the end of a list that is closed or has become shorter.
    if (row < 0 || !list->isActive() || row >= list->recordCount())
        return;
    const QVariant id = list->value(row, list->fieldIndex(u"ID"));
    if (id.isNull())
        return;

    // This query is shared through DM, so it is closed before the parameter is set and closed
    // again on both ways out; the window gets copies of the values and does not depend on it.
    db::Query *bul = DM->Zlv_DigerMalzBul;
    bul->close();
    bul->paramByName(u"MID").setValue(id.toInt());
    bul->open();
    if (bul->isEmpty()) {
        bul->close();
        KayitYenile(DM->TransFbDefault, list, view, QStringLiteral("ID"), id, rmRecNo);
        ui::messageBox(Work, QStringLiteral("Kayıt bulunamadı. Liste yenilendi."),
                       QStringLiteral("Uyarı"), QMessageBox::Warning, QMessageBox::Ok,
                       QMessageBox::Ok);
        return;
    }

    auto *form = new TfrmDigerMalzKyt(Work);
    KayitYuklendi(form, *bul, 0);
    form->EditKayitID->setValue(bul->fieldByName(u"ID").asInteger());
    form->txtMalzemeAdi->setText(bul->fieldByName(u"MALZEMEADI").asString());
    // A price of 12.34567 becomes 123456.7, rounds to 123457 and is shown as 12.3457. A NULL price
    // stays empty instead of turning into 0.
    const db::Field price = bul->fieldByName(u"FIYATI");
    // Money precision: four decimals.
    form->txtMalzemeFiyati->setValue(
        price.isNull() ? QVariant() : QVariant(std::round(price.asFloat() * 1e4) / 1e4));
    bul->close();
    if (!Sil) {
        form->setWindowTitle(QStringLiteral("MALZEME KAYIT - DÜZENLE"));
        form->barKaydet->setVisible(true);
        form->barKayitSil->setVisible(false);
        form->gbZemin->setEnabled(true);
    } else {
        form->setWindowTitle(QStringLiteral("MALZEME KAYIT - SİL"));
        form->barKaydet->setVisible(false);
        form->barKayitSil->setVisible(true);
        // In delete mode the values are only there to be recognised, so the whole input group is
        // disabled.
        form->gbZemin->setEnabled(false);
    }
    form->show();
    form->activateWindow();
}

} // namespace

void TfrmZelvaran::btnYeniMalzKayitClick()
{
    // At most one window for a new material is reused: a second click brings the existing one
    // back, even when minimised, so what was typed there is kept. Edit and delete build a window
    // per call.
    if (YeniMalzemeForm) {
        YeniMalzemeForm->showNormal();
        YeniMalzemeForm->raise();
        YeniMalzemeForm->activateWindow();
        return;
    }
    auto *form = new TfrmDigerMalzKyt(this);
    YeniMalzemeForm = form;
    // 0 stands for a record without an ID yet; openMaterialWindow puts the real ID here.
    form->EditKayitID->setValue(0);
    form->setWindowTitle(QStringLiteral("YENİ MALZEME KAYIT"));
    form->barKaydet->setVisible(true);
    form->barKayitSil->setVisible(false);
    form->show();
    form->activateWindow();
}

void TfrmZelvaran::btnMalzDuzenleClick()
{
    openMaterialWindow(this, false);
}

void TfrmZelvaran::btnMalzSilClick()
{
    openMaterialWindow(this, true);
}
