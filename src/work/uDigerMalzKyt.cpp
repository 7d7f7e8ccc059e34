/*
 * Creates, changes or deletes one material record in a small fixed-size dialog. EditKayitID steers
 * the work: 0 makes saving an insert, another value an update of that row. The opener has to fill
 * the key and the inputs before the window is shown, because showEvent takes the snapshot that
 * Escape later compares with. Both write commands check the user's right first, write through
 * KayitYaz, and then hand KayitSonrasi the list refresh, the message and the closing step.
 */
#include "work/uDigerMalzKyt.h"

#include "app/CurrentUser.h"
#include "app/WindowPlacement.h"
#include "common/Look.h"
#include "common/RecordBar.h"
#include "common/uHata.h"
#include "common/uUtilCrud.h"
#include "common/uUtilKayitKontrol.h"
#include "common/uUtilKayitYaz.h"
#include "common/uUtilKayitYenile.h"
#include "common/uUtilMesaj.h"
#include "common/uUtilZorunluAlan.h"
#include "data/ColumnLimits.h"
#include "data/uDM.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "ui/EditorLook.h"
#include "ui/NumberEdit.h"
#include "work/uZelvaran.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

#include <climits>
#include <exception>

namespace {

// Insert, update, delete and the KayitDegismediMi call share this one name, so they cannot end up
// addressing different tables.
const QString tableName = QStringLiteral("ZLV_DIGERMALZ");

} // namespace

// An Owner that is null or not a TfrmZelvaran leaves FWork null; the dialog still opens, and
// refreshList then does nothing.
TfrmDigerMalzKyt::TfrmDigerMalzKyt(QWidget *Owner)
    : QDialog(Owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint)
    , FWork(qobject_cast<TfrmZelvaran *>(Owner))
{
    setObjectName(QStringLiteral("frmDigerMalzKyt"));
    setWindowTitle(QStringLiteral("MALZEME KAYIT"));
    setFont(Look::MainFont());
    setAttribute(Qt::WA_DeleteOnClose);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The toolbar has to be built first: buildInputs looks up its buttons for the tab order, and
    // the layout below needs both pointers set.
    buildToolBar();
    buildInputs();
    layout->addWidget(bmDigerMalzKytBar1);
    layout->addWidget(gbZemin, 1);

    setFixedSize(370, 230);
    CenterOnOwner(this);

    connect(barKaydet, &QAction::triggered, this, Guarded([this] { barKaydetClick(); }));
    connect(barKayitSil, &QAction::triggered, this, Guarded([this] { barKayitSilClick(); }));
    connect(barKapat, &QAction::triggered, this, Guarded([this] { barKapatClick(); }));
}

// The work window's reference to a new-material window is a QPointer and
// clears itself.
TfrmDigerMalzKyt::~TfrmDigerMalzKyt() = default;

void TfrmDigerMalzKyt::buildToolBar()
{
    bmDigerMalzKytBar1 = NewRecordBar(this, QStringLiteral("bmDigerMalzKytBar1"));
    // Captions contain Turkish letters in UTF-8 while object names are plain ASCII, hence the two
    // different conversions.
    auto add = [this](const char *name, const char *caption, int image) {
        return AddRecordBarCommand(bmDigerMalzKytBar1, QLatin1String(name),
                                   QString::fromUtf8(caption), image);
    };
    barKaydet = add("barKaydet", "Kaydet", iiKaydet);
    barKayitSil = add("barKayitSil", "Kayıt Sil", iiSil);
    bmDigerMalzKytBar1->addSeparator();
    barKapat = add("barKapat", "Kapat", iiKapat);
}

void TfrmDigerMalzKyt::buildInputs()
{
    gbZemin = new QFrame(this);
    gbZemin->setObjectName(QStringLiteral("gbZemin"));
    // A material shown for deletion stays readable.
    gbZemin->setStyleSheet(
        QStringLiteral("QLineEdit:disabled, QLabel:disabled { color: #000000; }"));

    QFont bold = Look::MainFont();
    bold.setBold(true);
    QFont plain = Look::MainFont();
    plain.setBold(false);

    auto *grid = new QGridLayout(gbZemin);
    grid->setContentsMargins(16, 18, 16, 12);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    grid->setColumnStretch(1, 1);
    // Puts a caption and its input on one grid row. The caption also becomes the input's
    // accessible name, so a screen reader announces what is seen on screen.
    auto label = [&](const char *name, const char *caption, QWidget *buddy, int row) {
        auto *l = new QLabel(QString::fromUtf8(caption), gbZemin);
        l->setObjectName(QLatin1String(name));
        l->setFont(plain);
        l->setBuddy(buddy);
        buddy->setAccessibleName(l->text());
        grid->addWidget(l, row, 0);
        grid->addWidget(buddy, row, 1);
    };

    txtMalzemeAdi = new QLineEdit(gbZemin);
    txtMalzemeAdi->setObjectName(QStringLiteral("txtMalzemeAdi"));
    txtMalzemeAdi->setFont(bold);
    txtMalzemeAdi->setMaxLength(ColumnLimits::MALZEMEADI);
    ui::applyEditorLook(txtMalzemeAdi);
    label("lblMalzemeAdi", "Malzeme Adı", txtMalzemeAdi, 0);

    txtMalzemeFiyati = new ui::NumberEdit(gbZemin);
    txtMalzemeFiyati->setObjectName(QStringLiteral("txtMalzemeFiyati"));
    txtMalzemeFiyati->setFont(bold);
    txtMalzemeFiyati->setDisplayFormat(QStringLiteral(",0.00 ₺;-,0.00 ₺"));
    txtMalzemeFiyati->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtMalzemeFiyati->setValue(0.0);
    label("lblMalzemeFiyati", "Fiyatı", txtMalzemeFiyati, 1);
    grid->setRowStretch(2, 1);

    // Outside the laid-out inputs; the user never edits it.
    EditKayitID = new QSpinBox(this);
    EditKayitID->setObjectName(QStringLiteral("EditKayitID"));
    EditKayitID->setAccessibleName(QStringLiteral("Kayıt No"));
    // A QSpinBox goes from 0 to 99 by default and clamps what it is given. Without the wider range
    // a key of 1500 would become 99, and saving or deleting would hit another row.
    EditKayitID->setRange(0, INT_MAX);
    EditKayitID->setReadOnly(true);
    EditKayitID->setVisible(false);

    setTabOrder(txtMalzemeAdi, txtMalzemeFiyati);
    QWidget *previous = txtMalzemeFiyati;
    // Continues the tab chain from the price into the toolbar. An action without a widget is
    // skipped and previous stays as it was, so the chain is not broken.
    for (QAction *a : {barKaydet, barKayitSil, barKapat}) {
        if (QWidget *button = bmDigerMalzKytBar1->widgetForAction(a)) {
            setTabOrder(previous, button);
            previous = button;
        }
    }
}

void TfrmDigerMalzKyt::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window. Taking the snapshot again then would count unsaved typing as saved, and Escape would
    // close without asking.
    if (event->spontaneous())
        return;
    FKayitliGirisler = RecordInputs(this);
    // The mode is set by now: start at the name, or at the delete button
    // when the inputs are locked.
    if (gbZemin->isEnabled())
        txtMalzemeAdi->setFocus();
    else if (QWidget *button = bmDigerMalzKytBar1->widgetForAction(barKayitSil))
        button->setFocus();
}

void TfrmDigerMalzKyt::closeEvent(QCloseEvent *event)
{
    // Put back in case it was cleared since construction, as QDialog::exec() does while it runs;
    // without the attribute, closing only hides the window.
    setAttribute(Qt::WA_DeleteOnClose);
    // Not QDialog's, which would reject() and so ask: only Escape asks.
    QWidget::closeEvent(event);
}

void TfrmDigerMalzKyt::barKapatClick()
{
    close();
}

// Ends in close() instead of QDialog::reject(), so Escape leaves through closeEvent like the close
// command does. If the user declines, the window stays open with its inputs untouched.
void TfrmDigerMalzKyt::reject()
{
    if (MayCloseRecordWindow(this, FKayitliGirisler))
        close();
}

// The list is read through DM->TransFbDefault while the writes use DM->TransFbUpdate, so this
// belongs after KayitYaz has returned. FWork turns null when the work window is destroyed, and its
// grid must not be touched then.
void TfrmDigerMalzKyt::refreshList(int Key, TRefreshMode Mode)
{
    if (!FWork)
        return;
    KayitYenile(DM->TransFbDefault, DM->Zlv_DigerMalz, FWork->grDigerMalzDBTableView1,
                QStringLiteral("ID"), Key, Mode);
}

// The blank check comes first, so an empty name is reported as missing and not as wrongly sized.
// With MaxLength 50, a name of 50 characters passes without a call to CheckTextLength, while one
// of 51 goes there for its message and result.
bool TfrmDigerMalzKyt::MalzemeAdiGecerli(const QString &Ad, int MaxLength, QWidget *Focus)
{
    const QString field = QStringLiteral("Malzeme Adı");
    if (!TZorunluGiris::CheckRequiredText(field, Ad, Focus))
        return false;
    // Longer than the column holds: refused here, never cut on the way.
    if (MaxLength > 0 && Ad.size() > MaxLength)
        return TZorunluGiris::CheckTextLength(field, Ad, 1, MaxLength, Focus);
    return true;
}

void TfrmDigerMalzKyt::barKaydetClick()
{
    // The input stops at the column's length; a longer text set otherwise is
    // refused by the database, as the record window always reported it.
    if (!MalzemeAdiGecerli(txtMalzemeAdi->text(), 0, txtMalzemeAdi))
        return;
    const int id = EditKayitID->value();
    const bool update = id != 0;
    // The key decides which right counts: DUZENLE for a stored record, EKLE for a new one. Both
    // are tested before KayitYaz, so a refused user starts no write.
    if (update && CurrentUser.DUZENLE == 0) {
        YetkiYok(1);
        return;
    }
    if (!update && CurrentUser.EKLE == 0) {
        YetkiYok(0);
        return;
    }

    // An update keeps its id; an insert overwrites key with the new one. The spin box is left
    // alone until the write is through, so after a failed insert it still holds 0 and the next
    // attempt inserts again.
    int key = id;
    KayitYaz(
        DM->TransFbUpdate,
        [&] {
            // Fields and values are paired by position, so a new column must go to the same place
            // in both lists.
            const QStringList fields{QStringLiteral("MALZEMEADI"), QStringLiteral("FIYATI")};
            // An emptied price travels as NULL; the database refuses it.
            const QVariantList values{txtMalzemeAdi->text(), txtMalzemeFiyati->value()};
            if (update) {
                // This uses the same query object as the update, so it has to stay ahead of it:
                // rowsAffected() below must report the update's count.
                KayitDegismediMi(this, *DM->QryDataislem, tableName, id);
                TCrudUtils::UpdateRecord(*DM->QryDataislem, tableName, fields, values,
                                         QStringLiteral("ID"), id);
                // Deleted meanwhile (from another window): nothing was stored.
                if (DM->QryDataislem->rowsAffected() == 0)
                    throw EHata(QStringLiteral("Kayıt bulunamadı."));
            } else {
                key = TCrudUtils::InsertRecord(*DM->QryDataislem, tableName, QStringLiteral("ID"),
                                               fields, values);
            }
        },
        MesajKaydedilmedi);

    // Stored from here on: the key is kept only now.
    EditKayitID->setValue(key);
    // An updated row is already in the list, whereas a new one has no position there yet and is
    // looked up by its key.
    KayitSonrasi([&] { refreshList(key, update ? rmBookmark : rmLocateKey); },
                 update ? MesajGuncellendi : MesajEklendi, [this] { close(); });
}

void TfrmDigerMalzKyt::barKayitSilClick()
{
    // Checked before the confirmation, so a user without the right is not asked a question whose
    // answer would not matter.
    if (CurrentUser.SIL == 0) {
        YetkiYok(2);
        return;
    }
    if (!SilmeOnayi())
        return;

    const int id = EditKayitID->value();
    KayitYaz(
        DM->TransFbUpdate,
        [&] { TCrudUtils::DeleteRecord(*DM->QryDataislem, tableName, QStringLiteral("ID"), id); },
        MesajSilinmedi);

    // The work window may be closed meanwhile, taking this window with it.
    const QPointer<TfrmDigerMalzKyt> self(this);
    // The deleted row can no longer be found by its key, so the refresh goes by record number.
    KayitSonrasi([&] { refreshList(id, rmRecNo); }, MesajSilindi,
                 [self] {
                     OlaylariIsleyerekBekle(500);
                     if (self)
                         self->close();
                 });
}
