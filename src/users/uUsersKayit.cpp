/*
 * Adds, edits or deletes one row of SIS_USERS in a dialog of fixed size. The list window creates
 * it, fills the inputs and sets the mode before show(); EditKayitID then tells a save whether to
 * insert (0) or which ID to update. A save checks the inputs, the user's rights and the last
 * administrator before KayitYaz runs the write, and refreshes the list as a separate step
 * afterwards. FKayitliGirisler holds the inputs as last shown or saved, and reject() hands it to
 * the check that decides whether the window may close.
 */
#include "users/uUsersKayit.h"

#include "app/CurrentUser.h"
#include "app/PasswordHash.h"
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
#include "fmt/TextRules.h"
#include "ui/EditorLook.h"
#include "ui/MessageBox.h"
#include "users/uUsers.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QShowEvent>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <climits>
#include <exception>

namespace {

const QString tableName = QStringLiteral("SIS_USERS");

// Moves the focus only after the message call, and only to a widget that is visible and enabled;
// without a focus widget it just shows the text.
void warn(QWidget *parent, const QString &text, QWidget *focus = nullptr)
{
    ui::messageBox(parent, text, QStringLiteral("Uyarı"), QMessageBox::Warning, QMessageBox::Ok,
                   QMessageBox::Ok);
    if (focus && focus->isVisible() && focus->isEnabled())
        focus->setFocus();
}

} // namespace

// A dialog-type window: the window manager keeps it above the main window
// (a transient of it) and never lets it drop behind.
TfrmUsersKayit::TfrmUsersKayit(QWidget *Owner)
    : QDialog(Owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint)
    , FList(qobject_cast<TfrmUsers *>(Owner))
{
    setObjectName(QStringLiteral("frmUsersKayit"));
    setWindowTitle(QStringLiteral("Kullanıcı Kayıt"));
    setWindowIcon(Look::BarSvg24().value(iiKullanicilar));
    setFont(Look::MainFont());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Has to come before buildInputs, which ends by linking the bar's buttons into the tab order.
    buildToolBar();
    buildInputs();
    layout->addWidget(bmUsersKayitBar1);
    layout->addWidget(sbZemin, 1);

    FormCreate();

    connect(barKaydet, &QAction::triggered, this, Guarded([this] { barKaydetClick(); }));
    connect(barKayitSil, &QAction::triggered, this, Guarded([this] { barKayitSilClick(); }));
    connect(barGosterGizle, &QAction::triggered, this, Guarded([this] { barGosterGizleClick(); }));
    connect(barKapat, &QAction::triggered, this, Guarded([this] { barKapatClick(); }));
}

TfrmUsersKayit::~TfrmUsersKayit()
{
    FormDestroy();
}

void TfrmUsersKayit::buildToolBar()
{
    bmUsersKayitBar1 = NewRecordBar(this, QStringLiteral("bmUsersKayitBar1"));
    auto add = [this](const char *name, const char *caption, int image) {
        return AddRecordBarCommand(bmUsersKayitBar1, QLatin1String(name),
                                   QString::fromUtf8(caption), image);
    };
    barKaydet = add("barKaydet", "Kaydet", iiKaydet);
    barKayitSil = add("barKayitSil", "Kayıt Sil", iiSil);
    bmUsersKayitBar1->addSeparator();
    barGosterGizle = add("barGosterGizle", "Göster", iiGoster);
    bmUsersKayitBar1->addSeparator();
    barKapat = add("barKapat", "Kapat", iiKapat);
}

void TfrmUsersKayit::buildInputs()
{
    sbZemin = new QScrollArea(this);
    sbZemin->setObjectName(QStringLiteral("sbZemin"));
    sbZemin->setFrameShape(QFrame::NoFrame);
    sbZemin->setWidgetResizable(true);
    sbZemin->setFocusPolicy(Qt::NoFocus);

    // Created without a parent because setWidget below hands it to the scroll area. All visible
    // inputs live inside it, so disabling this one frame locks them while the tool bar stays
    // usable.
    gbZemin = new QFrame;
    gbZemin->setObjectName(QStringLiteral("gbZemin"));
    // Masked with "*"; a record shown for deletion stays readable.
    gbZemin->setStyleSheet(
        QStringLiteral("QLineEdit { lineedit-password-character: 42; }"
                       "QComboBox:focus { background-color: palette(tooltip-base); }"
                       "QLineEdit:disabled, QComboBox:disabled, QCheckBox:disabled,"
                       " QLabel:disabled { color: #000000; }"));
    sbZemin->setWidget(gbZemin);

    QFont bold = Look::MainFont();
    bold.setBold(true);
    QFont plain = Look::MainFont();
    plain.setBold(false);

    auto *grid = new QGridLayout(gbZemin);
    grid->setContentsMargins(16, 14, 16, 10);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(1, 1);
    int row = 0;
    // Places the caption in the current row without advancing it, so it must be called before the
    // row++ that adds the input. For the user name both land in row 1, caption in column 0 and
    // input in column 1.
    auto label = [&](const char *name, const char *caption, QWidget *buddy) {
        auto *l = new QLabel(QString::fromUtf8(caption), gbZemin);
        l->setObjectName(QLatin1String(name));
        l->setFont(plain);
        l->setBuddy(buddy);
        buddy->setAccessibleName(l->text());
        grid->addWidget(l, row, 0);
    };
    auto lineEdit = [&](const char *name, bool masked) {
        auto *e = new QLineEdit(gbZemin);
        e->setObjectName(QLatin1String(name));
        e->setFont(bold);
        if (masked)
            e->setEchoMode(QLineEdit::Password);
        ui::applyEditorLook(e);
        return e;
    };
    auto checkBox = [&](const char *name, const char *caption) {
        auto *c = new QCheckBox(QString::fromUtf8(caption), gbZemin);
        c->setObjectName(QLatin1String(name));
        c->setFont(plain);
        return c;
    };

    txtKullaniciTipi = new QComboBox(gbZemin);
    txtKullaniciTipi->setObjectName(QStringLiteral("txtKullaniciTipi"));
    txtKullaniciTipi->setFont(bold);
    txtKullaniciTipi->setEditable(false);
    // The order is part of the stored data: index + 1 is written to KULLANICITIPI, so "Yönetici"
    // is 1, the value leavesAnAdministrator searches for. Reordering the entries would change the
    // meaning of existing accounts.
    txtKullaniciTipi->addItems(
        {QStringLiteral("Yönetici"), QStringLiteral("Kullanıcı"), QStringLiteral("Misafir")});
    // Nothing is preselected, so a new account whose type was never chosen reaches the check in
    // barKaydetClick as -1.
    txtKullaniciTipi->setCurrentIndex(-1);
    chkAktifPasif = checkBox("chkAktifPasif", "Aktif");
    // The default for a new account; openRecordWindow overwrites it with the stored flag.
    chkAktifPasif->setChecked(true);
    label("lblKullaniciTipi", "Kullanıcı Tipi", txtKullaniciTipi);
    auto *typeRow = new QHBoxLayout;
    typeRow->setSpacing(10);
    typeRow->addWidget(txtKullaniciTipi, 1);
    typeRow->addWidget(chkAktifPasif);
    grid->addLayout(typeRow, row++, 1);

    txtKullaniciAdi = lineEdit("txtKullaniciAdi", false);
    txtKullaniciAdi->setMaxLength(ColumnLimits::KULLANICIADI);
    label("lblKullaniciAdi", "Kullanıcı Adı", txtKullaniciAdi);
    grid->addWidget(txtKullaniciAdi, row++, 1);
    txtSifre = lineEdit("txtSifre", true);
    label("lblSifre", "Şifre", txtSifre);
    grid->addWidget(txtSifre, row++, 1);
    txtSifreTekrar = lineEdit("txtSifreTekrar", true);
    label("lblSifreTekrar", "Şifre Tekrar", txtSifreTekrar);
    grid->addWidget(txtSifreTekrar, row++, 1);

    // Row 4 stays empty as a small gap between the text inputs in rows 0 to 3 and the check boxes
    // in rows 5 to 8. Row 9 then takes up the spare height, which keeps everything above it
    // together.
    grid->setRowMinimumHeight(row++, 4);
    chkEkleyebilir = checkBox("chkEkleyebilir", "Ekleyebilir");
    chkDuzenleyebilir = checkBox("chkDuzenleyebilir", "Düzenleyebilir");
    chkOkuyabilir = checkBox("chkOkuyabilir", "Okuyabilir");
    chkSilebilir = checkBox("chkSilebilir", "Silebilir");
    for (QCheckBox *c : {chkEkleyebilir, chkDuzenleyebilir, chkOkuyabilir, chkSilebilir})
        grid->addWidget(c, row++, 1);
    grid->setRowStretch(row, 1);

    // Outside the laid-out inputs; the user never edits it.
    EditKayitID = new QSpinBox(this);
    EditKayitID->setObjectName(QStringLiteral("EditKayitID"));
    EditKayitID->setAccessibleName(QStringLiteral("Kayıt No"));
    // A QSpinBox ends at 99 by default and clamps larger values: ID 250 would turn into 99 and a
    // save would hit the wrong account.
    EditKayitID->setRange(0, INT_MAX);
    EditKayitID->setReadOnly(true);
    EditKayitID->setVisible(false);

    // setTabOrder links only two widgets at a time, so previous carries the end of the chain
    // along. It runs from the type through the inputs to the bar's buttons, and an action without
    // a button is skipped without breaking the chain.
    QWidget *previous = txtKullaniciTipi;
    const QList<QWidget *> order = {chkAktifPasif,  txtKullaniciAdi, txtSifre,
                                    txtSifreTekrar, chkEkleyebilir,  chkDuzenleyebilir,
                                    chkOkuyabilir,  chkSilebilir};
    for (QWidget *w : order) {
        setTabOrder(previous, w);
        previous = w;
    }
    for (QAction *a : {barKaydet, barKayitSil, barGosterGizle, barKapat}) {
        if (QWidget *button = bmUsersKayitBar1->widgetForAction(a)) {
            setTabOrder(previous, button);
            previous = button;
        }
    }
}

void TfrmUsersKayit::FormCreate()
{
    bmUsersKayitBar1->setVisible(true);
    sbZemin->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    sbZemin->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The size is fixed first so that the centring works with the final one.
    setFixedSize(370, 370);
    CenterOnOwner(this);
}

void TfrmUsersKayit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimized window
    // returns. Recording the inputs again then would take half-finished edits for the unchanged
    // state.
    if (event->spontaneous())
        return;
    // Taken here rather than in the constructor because the list fills the inputs between
    // construction and show().
    FKayitliGirisler = RecordInputs(this);
    // The mode is set by now: start at the first input, or at the delete
    // button when the inputs are locked.
    if (gbZemin->isEnabled())
        txtKullaniciTipi->setFocus();
    else if (QWidget *button = bmUsersKayitBar1->widgetForAction(barKayitSil))
        button->setFocus();
}

void TfrmUsersKayit::closeEvent(QCloseEvent *event)
{
    FormClose();
    // Not QDialog's, which would reject() and so ask: only Escape asks.
    QWidget::closeEvent(event);
}

void TfrmUsersKayit::FormClose()
{
    // Closing has to delete the window, not just hide it: a hidden new-record window would keep
    // YeniKayitForm set, and barYeniKayitClick would bring back the old inputs.
    setAttribute(Qt::WA_DeleteOnClose);
}

void TfrmUsersKayit::FormDestroy()
{
    // Edit and delete windows pass through here too. The comparison keeps them from clearing the
    // reference to a new-record window that is still open.
    if (FList && FList->YeniKayitForm == this)
        FList->YeniKayitForm.clear();
}

void TfrmUsersKayit::barKapatClick()
{
    close();
}

// Qt calls this on Escape. It goes through close() instead of QDialog::reject(), which would only
// hide the dialog and skip FormClose.
void TfrmUsersKayit::reject()
{
    if (MayCloseRecordWindow(this, FKayitliGirisler))
        close();
}

bool TfrmUsersKayit::passwordsMatch()
{
    // Two empty inputs match as well; a save that keeps the password of a stored account depends
    // on that.
    if (txtSifre->text() == txtSifreTekrar->text())
        return true;
    // A hash cannot be revealed later: a mistyped password would lock the account out.
    warn(this, QStringLiteral("Şifre ve Şifre Tekrar aynı olmalıdır..."), txtSifreTekrar);
    return false;
}

// StaysKeeper says whether the account will still be a keeper after the planned change; if so, no
// query is needed. Otherwise the keepers are counted as stored now, split into this account and
// the others. SELF 1 with OTHERS 0 is refused and SELF 1 with OTHERS 2 passes. SELF 0 with OTHERS
// 0 passes too, since this change takes no keeper away.
bool TfrmUsersKayit::leavesAnAdministrator(int ID, bool StaysKeeper)
{
    if (StaysKeeper)
        return true;
    // A keeper can still reach the user list and give the rights back: an
    // active administrator who may read, and edit or add.
    db::Query *qry = DM->QryDataOku;
    // The query object is shared and gets new SQL here, so it is closed first and again after
    // reading.
    qry->close();
    qry->setSqlLines({
        QStringLiteral("SELECT"),
        QStringLiteral("  SUM(CASE WHEN u.ID = :KID THEN 1 ELSE 0 END) AS SELF,"),
        QStringLiteral("  SUM(CASE WHEN u.ID = :KID THEN 0 ELSE 1 END) AS OTHERS"),
        QStringLiteral("FROM SIS_USERS u"),
        QStringLiteral("WHERE u.KULLANICITIPI = 1 AND COALESCE(u.AKTIFPASIFID, 0) <> 0"),
        QStringLiteral("  AND COALESCE(u.OKU, 0) <> 0"),
        QStringLiteral("  AND (COALESCE(u.DUZENLE, 0) <> 0 OR COALESCE(u.EKLE, 0) <> 0)"),
    });
    qry->paramByName(u"KID").setValue(ID);
    qry->open();
    // Sums without GROUP BY always yield exactly one row, so the fields can be read without
    // testing for an empty result.
    const int self = qry->fieldByName(u"SELF").asInteger();
    const int others = qry->fieldByName(u"OTHERS").asInteger();
    qry->close();
    // Only the change that takes away the last keeper is refused.
    if (self > 0 && others == 0) {
        warn(this, QStringLiteral("En az bir aktif yönetici hesabı kalmalıdır."));
        return false;
    }
    return true;
}

// Rereads through TransFbDefault, while the writes run in TransFbUpdate. Without a list as owner
// there is nothing to refresh, and the stored change stands regardless.
void TfrmUsersKayit::refreshList(int Key, TRefreshMode Mode)
{
    if (!FList)
        return;
    KayitYenile(DM->TransFbDefault, DM->QryUsers, FList->grUsersDBTableView1, QStringLiteral("ID"),
                Key, Mode);
}

void TfrmUsersKayit::barKaydetClick()
{
    if (!TZorunluGiris::CheckComboBoxSelection(QStringLiteral("Kullanıcı Tipi"),
                                               txtKullaniciTipi->currentIndex(), txtKullaniciTipi))
        return;
    if (!TZorunluGiris::CheckRequiredText(QStringLiteral("Kullanıcı Adı"), txtKullaniciAdi->text(),
                                          txtKullaniciAdi))
        return;
    if (!passwordsMatch())
        return;

    const int id = EditKayitID->value();
    const bool update = id != 0;
    // The right tested follows the mode, and so does the number given to YetkiYok: 0 for adding, 1
    // for editing and 2 for deleting.
    if (update && CurrentUser.DUZENLE == 0) {
        YetkiYok(1);
        return;
    }
    if (!update && CurrentUser.EKLE == 0) {
        YetkiYok(0);
        return;
    }
    // The same conditions as the WHERE clause in leavesAnAdministrator, applied to the inputs:
    // index 0 here is KULLANICITIPI = 1 there. Change both together, or the last keeper could be
    // misjudged.
    const bool keeper = txtKullaniciTipi->currentIndex() == 0 && chkAktifPasif->isChecked() &&
                        chkOkuyabilir->isChecked() &&
                        (chkDuzenleyebilir->isChecked() || chkEkleyebilir->isChecked());
    // Inserts skip this because another account cannot take a keeper away.
    if (update && !leavesAnAdministrator(id, keeper))
        return;

    // Lives outside the lambda because InsertRecord delivers the new ID inside it; for an update
    // it simply stays id.
    int key = id;
    KayitYaz(
        DM->TransFbUpdate,
        [&] {
            // The nine columns in their order; both password inputs left empty on
            // a stored account keep its password, so those two are left out.
            QStringList fields{QStringLiteral("KULLANICIADI")};
            QVariantList values{txtKullaniciAdi->text()};
            // Names and values are matched by position, so both lists must grow in step: seven
            // pairs when the password is kept, nine otherwise.
            if (!update || !txtSifre->text().isEmpty()) {
                // Hashed once so that both columns receive the identical string.
                const QString hash = TPasswordHash::Hash(txtSifre->text());
                fields << QStringLiteral("SIFRE") << QStringLiteral("SIFRETEKRAR");
                values << hash << hash;
            }
            fields << QStringLiteral("EKLE") << QStringLiteral("DUZENLE") << QStringLiteral("SIL")
                   << QStringLiteral("OKU") << QStringLiteral("KULLANICITIPI")
                   << QStringLiteral("AKTIFPASIFID");
            // Follows the order of the names above, with SIL before OKU, although the form shows
            // "Okuyabilir" before "Silebilir". Swapping two values would silently exchange the
            // rights.
            values << int(chkEkleyebilir->isChecked()) << int(chkDuzenleyebilir->isChecked())
                   << int(chkSilebilir->isChecked()) << int(chkOkuyabilir->isChecked())
                   << txtKullaniciTipi->currentIndex() + 1 << int(chkAktifPasif->isChecked());

            if (update) {
                // Stands before UpdateRecord because both use QryDataislem: rowsAffected() below
                // must still refer to the update, so no other statement may run in between.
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

    // Stored from here on: a new window becomes an edit of its record only now.
    EditKayitID->setValue(key);
    // An updated row is already in the grid, whereas an inserted one has to be looked up by its
    // new key.
    KayitSonrasi([&] { refreshList(key, update ? rmBookmark : rmLocateKey); },
                 update ? MesajGuncellendi : MesajEklendi);
    // The window stays open after saving, so the stored inputs become the new state that Escape is
    // judged against.
    FKayitliGirisler = RecordInputs(this);
}

void TfrmUsersKayit::barKayitSilClick()
{
    if (CurrentUser.SIL == 0) {
        YetkiYok(2);
        return;
    }
    const int id = EditKayitID->value();
    // An ID of 0 stands for no stored record and is never taken for the logged-in account.
    if (id != 0 && id == CurrentUser.UserID) {
        warn(this, QStringLiteral("Oturum açan kullanıcı silinemez."));
        return;
    }
    // A deleted account cannot remain a keeper, hence false.
    if (!leavesAnAdministrator(id, false))
        return;
    // Asked last, so the user confirms only a deletion that has passed the checks above.
    if (!SilmeOnayi())
        return;

    KayitYaz(
        DM->TransFbUpdate,
        [&] { TCrudUtils::DeleteRecord(*DM->QryDataislem, tableName, QStringLiteral("ID"), id); },
        MesajSilinmedi);

    // The list may be closed meanwhile, taking this window with it.
    const QPointer<TfrmUsersKayit> self(this);
    // The deleted ID can no longer be found in the list, so the refresh uses rmRecNo rather than
    // rmLocateKey.
    KayitSonrasi([&] { refreshList(id, rmRecNo); }, MesajSilindi,
                 [self] {
                     // The lambda holds only the QPointer, which turns null if the window is
                     // destroyed during the wait; using this here could touch a deleted object.
                     OlaylariIsleyerekBekle(500);
                     if (self)
                         self->close();
                 });
}

void TfrmUsersKayit::barGosterGizleClick()
{
    // Surrounding characters are trimmed, but case counts: "Admin" and "ADMIN" pass, "admin" does
    // not.
    const QString name = fmt::trimControl(CurrentUser.UserName);
    if (name != QLatin1String("Admin") && name != QLatin1String("ADMIN")) {
        ui::messageBox(this, QStringLiteral("'Admin' Kullanıcı ile oturum açılmalıdır..."),
                       QStringLiteral("UYARI"), QMessageBox::Warning, QMessageBox::Ok,
                       QMessageBox::Ok);
        return;
    }
    const QList<QIcon> &icons = Look::BarSvg24();
    // The echo mode of the first input is itself the state, and both inputs switch together, so no
    // separate flag can get out of step. The button names the next action: "Gizle" while the text
    // is readable. Only newly typed text can appear, since openRecordWindow leaves both inputs
    // empty.
    if (txtSifre->echoMode() == QLineEdit::Password) {
        txtSifre->setEchoMode(QLineEdit::Normal);
        txtSifreTekrar->setEchoMode(QLineEdit::Normal);
        barGosterGizle->setText(QStringLiteral("Gizle"));
        barGosterGizle->setIcon(icons.value(iiGizle));
    } else {
        txtSifre->setEchoMode(QLineEdit::Password);
        txtSifreTekrar->setEchoMode(QLineEdit::Password);
        barGosterGizle->setText(QStringLiteral("Göster"));
        barGosterGizle->setIcon(icons.value(iiGoster));
    }
}
