/*
 * Runs the window that creates, edits or deletes one customer row of CustomerTable. The
 * constructor builds the tool bar and inputs; the caller then picks a mode with SetMode and, for a
 * stored customer, fills the inputs with Load. EditKayitID decides what saving does: 0 inserts,
 * any other value updates that row. FSaved holds the input values as loaded or last stored, and
 * closing compares the inputs with it to decide whether to ask. Saving and deleting go through
 * checks first, then a write in DM->TransFbUpdate, then a refresh of the owning list if it still
 * exists.
 */
#include "work/uMusteriKayit.h"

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
#include "data/QuoteStore.h"
#include "data/SchemaAdditions.h"
#include "data/uDM.h"
#include "db/Param.h"
#include "db/Query.h"
#include "ui/EditorLook.h"
#include "ui/MessageBox.h"
#include "ui/NumberEdit.h"
#include "work/TaxNumber.h"
#include "work/uMusteriler.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QShowEvent>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

#include <climits>

namespace {

const QString tableName = QString::fromLatin1(CustomerTable);
const QString taxNumberField = QStringLiteral("Vergi No / T.C. Kimlik No");

// Shows the message first and moves the focus afterwards, so the user lands in the field at fault
// once the box is gone. A null, hidden or disabled field is left alone.
void warn(QWidget *parent, const QString &text, QWidget *focus)
{
    ui::messageBox(parent, text, QStringLiteral("Uyarı"), QMessageBox::Warning, QMessageBox::Ok,
                   QMessageBox::Ok);
    if (focus && focus->isVisible() && focus->isEnabled())
        focus->setFocus();
}

// Length and digit faults read the same for both kinds of number. The remaining three leave the
// switch and are worded by kind: a CheckDigit fault on a Vkn names the tax number, and on any
// other kind the T.C. number.
QString taxNumberFaultText(const TTaxNumberCheck &check)
{
    switch (check.fault) {
    case TTaxNumberFault::None:
        return QString();
    case TTaxNumberFault::Length:
        return taxNumberField + QStringLiteral(" 10 haneli vergi kimlik numarası ya da 11 haneli "
                                               "T.C. kimlik numarası olmalıdır.");
    case TTaxNumberFault::NonDigit:
        return taxNumberField + QStringLiteral(" yalnızca rakamlardan oluşmalıdır.");
    case TTaxNumberFault::SameDigit:
    case TTaxNumberFault::LeadingZero:
    case TTaxNumberFault::CheckDigit:
        break;
    }
    return check.kind == TTaxNumberKind::Vkn
               ? taxNumberField + QStringLiteral(" geçerli bir vergi kimlik numarası değil; "
                                                 "rakamları kontrol edin.")
               : taxNumberField + QStringLiteral(" geçerli bir T.C. kimlik numarası değil; "
                                                 "rakamları kontrol edin.");
}

// Optional texts: an empty input stores NULL.
QVariant optionalText(const QLineEdit *edit)
{
    // Trimming comes before the empty test, so an input holding only spaces is stored as NULL too.
    const QString text = edit->text().trimmed();
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

// FList stays null when the owner is not the customer list; the window still works then, but
// refreshes nothing after a write.
TfrmMusteriKayit::TfrmMusteriKayit(QWidget *Owner)
    : QDialog(Owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint)
    , FList(qobject_cast<TfrmMusteriler *>(Owner))
{
    setObjectName(QStringLiteral("frmMusteriKayit"));
    setWindowTitle(QStringLiteral("Müşteri Kayıt"));
    setWindowIcon(Look::BarSvg24().value(iiKullanicilar));
    setFont(Look::MainFont());
    setModal(false);
    setSizeGripEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The tool bar has to exist before the inputs: buildInputs ends by taking the bar's buttons
    // into the tab order.
    buildToolBar();
    buildInputs();
    layout->addWidget(bmMusteriKayitBar1);
    layout->addWidget(sbZemin, 1);
    setFixedSize(560, 500);
    CenterOnOwner(this);
    // The first snapshot is taken from the defaults (active ticked, discount 0), so a new window
    // closed untouched asks nothing.
    FSaved = inputValues();

    connect(barKaydet, &QAction::triggered, this, Guarded([this] { barKaydetClick(); }));
    connect(barKayitSil, &QAction::triggered, this, Guarded([this] { barKayitSilClick(); }));
    connect(barKapat, &QAction::triggered, this, Guarded([this] { barKapatClick(); }));
}

// Only the window the list remembers as its new-record window clears that reference; an edit or
// delete window closing must not make the list forget it. FList is null when the list is already
// gone.
TfrmMusteriKayit::~TfrmMusteriKayit()
{
    if (FList && FList->YeniKayitForm == this)
        FList->YeniKayitForm.clear();
}

void TfrmMusteriKayit::buildToolBar()
{
    bmMusteriKayitBar1 = NewRecordBar(this, QStringLiteral("bmMusteriKayitBar1"));
    auto add = [this](const char *name, const char *caption, int image) {
        return AddRecordBarCommand(bmMusteriKayitBar1, QLatin1String(name),
                                   QString::fromUtf8(caption), image);
    };
    // Both commands are created in every mode; SetMode then shows either this one or the delete
    // command, so the two are not offered together.
    barKaydet = add("barKaydet", "Kaydet", iiKaydet);
    barKayitSil = add("barKayitSil", "Kayıt Sil", iiSil);
    bmMusteriKayitBar1->addSeparator();
    barKapat = add("barKapat", "Kapat", iiKapat);
}

// Lays the inputs out in a four-column grid: captions in columns 0 and 2, inputs in 1 and 3. The
// place helper puts a caption at the given column and its input one further, so column 0 with span
// 3 fills columns 1 to 3, while column 2 with span 1 fills only column 3. The row counter is moved
// on by hand after each finished row.
void TfrmMusteriKayit::buildInputs()
{
    sbZemin = new QScrollArea(this);
    sbZemin->setObjectName(QStringLiteral("sbZemin"));
    sbZemin->setFrameShape(QFrame::NoFrame);
    sbZemin->setWidgetResizable(true);
    sbZemin->setFocusPolicy(Qt::NoFocus);

    gbZemin = new QFrame;
    gbZemin->setObjectName(QStringLiteral("gbZemin"));
    // A card shown for deletion stays readable.
    gbZemin->setStyleSheet(QStringLiteral(
        "QLineEdit:disabled, QCheckBox:disabled, QLabel:disabled { color: #000000; }"));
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
    grid->setColumnStretch(3, 1);
    int row = 0;
    // Collects the inputs in the order they are placed; the tab order at the end is made from this
    // list, so a new input belongs in the code where the user should reach it.
    QList<QWidget *> order;
    // A caption and its input over Span columns starting at Column.
    auto place = [&](const char *label, const char *caption, QWidget *input, int column, int span) {
        auto *l = new QLabel(QString::fromUtf8(caption), gbZemin);
        l->setObjectName(QLatin1String(label));
        l->setFont(plain);
        // Ties the caption to its input, and the caption text also becomes the input's accessible
        // name below.
        l->setBuddy(input);
        input->setAccessibleName(l->text());
        grid->addWidget(l, row, column);
        grid->addWidget(input, row, column + 1, 1, span);
        order << input;
    };
    auto lineEdit = [&](const char *name, int maxLength) {
        auto *e = new QLineEdit(gbZemin);
        e->setObjectName(QLatin1String(name));
        e->setFont(bold);
        // A maxLength of 0 means that QLineEdit's own default limit stays.
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        ui::applyEditorLook(e);
        return e;
    };

    txtUnvan = lineEdit("txtUnvan", 250);
    place("lblUnvan", "Ünvan", txtUnvan, 0, 3);
    ++row;
    txtKisaAd = lineEdit("txtKisaAd", 50);
    place("lblKisaAd", "Kısa Ad", txtKisaAd, 0, 1);
    chkAktifPasif = new QCheckBox(QStringLiteral("Aktif"), gbZemin);
    chkAktifPasif->setObjectName(QStringLiteral("chkAktifPasif"));
    chkAktifPasif->setFont(plain);
    chkAktifPasif->setChecked(true);
    // The check box carries its own text, so it skips the place helper and is added to the grid
    // and the tab order by hand. It closes the row begun by the short name.
    grid->addWidget(chkAktifPasif, row++, 3);
    order << chkAktifPasif;
    txtVergiDairesi = lineEdit("txtVergiDairesi", 100);
    place("lblVergiDairesi", "Vergi Dairesi", txtVergiDairesi, 0, 3);
    ++row;
    // No length limit: a pasted number too long is told, never cut.
    txtVergiNo = lineEdit("txtVergiNo", 0);
    txtVergiNo->setPlaceholderText(QStringLiteral("10 haneli VKN ya da 11 haneli TCKN"));
    place("lblVergiNo", "Vergi No / T.C. Kimlik No", txtVergiNo, 0, 3);
    ++row;
    txtAdres = lineEdit("txtAdres", 500);
    place("lblAdres", "Adres", txtAdres, 0, 3);
    ++row;
    txtIlce = lineEdit("txtIlce", 50);
    place("lblIlce", "İlçe", txtIlce, 0, 1);
    txtIl = lineEdit("txtIl", 50);
    place("lblIl", "İl", txtIl, 2, 1);
    ++row;
    txtTelefon1 = lineEdit("txtTelefon1", 30);
    place("lblTelefon1", "Telefon 1", txtTelefon1, 0, 1);
    txtTelefon2 = lineEdit("txtTelefon2", 30);
    place("lblTelefon2", "Telefon 2", txtTelefon2, 2, 1);
    ++row;
    txtEposta = lineEdit("txtEposta", 100);
    place("lblEposta", "E-posta", txtEposta, 0, 3);
    ++row;
    txtYetkili = lineEdit("txtYetkili", 100);
    place("lblYetkili", "Yetkili Kişi", txtYetkili, 0, 3);
    ++row;
    txtIskonto = new ui::NumberEdit(gbZemin);
    txtIskonto->setObjectName(QStringLiteral("txtIskonto"));
    txtIskonto->setFont(bold);
    txtIskonto->setAlignment(Qt::AlignRight);
    txtIskonto->setDecimals(2);
    txtIskonto->setDisplayFormat(QStringLiteral(",0.## %;-,0.## %"));
    // The upper limit is enforced while editing; saving checks the whole range 0 to 100 once more.
    txtIskonto->setMaximum(100, QStringLiteral("İskonto %100'den büyük olamaz."));
    txtIskonto->setValue(0.0);
    place("lblIskonto", "Varsayılan İskonto", txtIskonto, 0, 1);
    ++row;
    txtAciklama = lineEdit("txtAciklama", 1000);
    place("lblAciklama", "Not", txtAciklama, 0, 3);
    ++row;
    // The empty row after the last input takes all spare height, which keeps the inputs together
    // at the top.
    grid->setRowStretch(row, 1);

    // Outside the laid-out inputs; the user never edits it.
    EditKayitID = new QSpinBox(this);
    EditKayitID->setObjectName(QStringLiteral("EditKayitID"));
    EditKayitID->setAccessibleName(QStringLiteral("Kayıt No"));
    // QSpinBox stops at 99 by default. Without this range an ID of 250 would be clamped to 99, and
    // a save or delete would hit another customer.
    EditKayitID->setRange(0, INT_MAX);
    EditKayitID->setReadOnly(true);
    EditKayitID->setVisible(false);

    for (QAction *a : {barKaydet, barKayitSil, barKapat}) {
        if (QWidget *button = bmMusteriKayitBar1->widgetForAction(a))
            order << button;
    }
    // Links each widget to the one before it, giving one chain from the title through the inputs
    // to the tool bar buttons.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}

// The values are taken as typed, not trimmed, so even an added trailing space counts as a change.
// The order has no meaning outside this class, as the list is only compared with an earlier result
// of the same method. The record ID is left out.
QVariantList TfrmMusteriKayit::inputValues() const
{
    QVariantList values;
    for (const QLineEdit *e : {txtUnvan, txtKisaAd, txtVergiDairesi, txtVergiNo, txtAdres, txtIlce,
                               txtIl, txtTelefon1, txtTelefon2, txtEposta, txtYetkili, txtAciklama})
        values << e->text();
    values << txtIskonto->number() << chkAktifPasif->isChecked();
    return values;
}

// In delete mode the input frame is disabled, so this is false whatever the inputs hold and the
// window closes without a question.
bool TfrmMusteriKayit::HasUnsavedInput() const
{
    return gbZemin->isEnabled() && inputValues() != FSaved;
}

void TfrmMusteriKayit::SetMode(Mode M)
{
    // Indexed by the Mode value, so the captions must stay in the order New, Edit, Delete.
    static const char *const captions[] = {"YENİ MÜŞTERİ KAYIT", "MÜŞTERİ KAYIT - DÜZENLE",
                                           "MÜŞTERİ KAYIT - SİL"};
    setWindowTitle(QString::fromUtf8(captions[int(M)]));
    barKaydet->setVisible(M != Mode::Delete);
    barKayitSil->setVisible(M == Mode::Delete);
    gbZemin->setEnabled(M != Mode::Delete);
    // Only a new card resets the ID. The other modes keep the one set by Load, which the update or
    // delete then uses as its key.
    if (M == Mode::New)
        EditKayitID->setValue(0);
}

// Reads the fields by name, so the source query must select each of them. The snapshot comes last,
// after all inputs are filled; taken earlier, it would make an untouched card look changed.
void TfrmMusteriKayit::Load(const db::DataSet &Source, int Row)
{
    KayitYuklendi(this, Source, Row);
    auto value = [&](const char *field) { return Source.value(Row, Source.fieldIndex(field)); };
    EditKayitID->setValue(value("ID").toInt());
    const QList<QPair<QLineEdit *, const char *>> texts = {
        {txtUnvan, "UNVAN"},     {txtKisaAd, "KISAAD"},     {txtVergiDairesi, "VERGIDAIRESI"},
        {txtVergiNo, "VERGINO"}, {txtAdres, "ADRES"},       {txtIlce, "ILCE"},
        {txtIl, "IL"},           {txtTelefon1, "TELEFON1"}, {txtTelefon2, "TELEFON2"},
        {txtEposta, "EPOSTA"},   {txtYetkili, "YETKILI"},   {txtAciklama, "ACIKLAMA"},
    };
    // A NULL field turns into an empty text, which saving turns back into NULL.
    for (const auto &[edit, field] : texts)
        edit->setText(value(field).toString());
    txtIskonto->setValue(value("ISKONTO").toDouble());
    // A customer whose status is NULL is shown as passive, and so is one with 0; any other number
    // ticks the box.
    const QVariant aktif = value("AKTIFPASIFID");
    chkAktifPasif->setChecked(!aktif.isNull() && aktif.toInt() != 0);
    FSaved = inputValues();
}

void TfrmMusteriKayit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimized window is
    // restored. The focus then stays where the user left it.
    if (event->spontaneous())
        return;
    // The choice depends on the frame being enabled, so SetMode has to run before the window is
    // shown. Disabled inputs cannot take the focus, hence the delete button.
    if (gbZemin->isEnabled())
        txtUnvan->setFocus();
    else if (QWidget *button = bmMusteriKayitBar1->widgetForAction(barKayitSil))
        button->setFocus();
}

// QDialog's own reject hides the window without running closeEvent, so the question about unsaved
// input would be skipped on Escape.
void TfrmMusteriKayit::reject()
{
    close();
}

void TfrmMusteriKayit::closeEvent(QCloseEvent *event)
{
    if (!FCloseWithoutAsking && HasUnsavedInput()) {
        const auto answer = ui::messageBox(
            this, QStringLiteral("Kaydedilmemiş bilgiler var. Kaydetmeden kapatılsın mı?"),
            QStringLiteral("Müşteri Kayıt"), QMessageBox::Question,
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) {
            // Ignoring the event makes close() return false, which the customer list relies on to
            // stay open itself.
            event->ignore();
            return;
        }
    }
    // Reached only when closing goes ahead. Qt deletes the window after this handler, so callers
    // must not use it once it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    // Not QDialog's: that one would reject() again.
    QWidget::closeEvent(event);
}

void TfrmMusteriKayit::barKapatClick()
{
    close();
}

// Checks the trimmed text, the same form that saving stores, so the number checked is the number
// written.
bool TfrmMusteriKayit::validTaxNumber()
{
    const QString number = txtVergiNo->text().trimmed();
    if (number.isEmpty())
        return true; // a walk-in customer has none
    const TTaxNumberCheck check = CheckTaxNumber(number);
    if (check.valid())
        return true;
    warn(this, taxNumberFaultText(check), txtVergiNo);
    return false;
}

void TfrmMusteriKayit::refreshList(int Key, TRefreshMode Mode)
{
    if (!FList)
        return;
    KayitYenile(DM->TransFbDefault, FList->QryMusteriler, FList->grMusterilerDBTableView1,
                QStringLiteral("ID"), Key, Mode);
}

// Validates the inputs one by one, stopping at the first failure, then checks the user's right,
// and only then writes. The snapshot and the list are brought up to date after the write.
void TfrmMusteriKayit::barKaydetClick()
{
    if (!TZorunluGiris::CheckRequiredText(QStringLiteral("Ünvan"), txtUnvan->text(), txtUnvan))
        return;
    if (!validTaxNumber())
        return;
    if (!TZorunluGiris::CheckEmailFormat(QStringLiteral("E-posta"), txtEposta->text(), txtEposta))
        return;
    if (!TZorunluGiris::CheckNumberRange(QStringLiteral("Varsayılan İskonto"), txtIskonto->number(),
                                         0, 100, txtIskonto))
        return;

    const int id = EditKayitID->value();
    const bool update = id != 0;
    // An existing card needs the edit right and a new one the insert right; having one does not
    // stand in for the other.
    if (update && CurrentUser.DUZENLE == 0) {
        YetkiYok(1);
        return;
    }
    if (!update && CurrentUser.EKLE == 0) {
        YetkiYok(0);
        return;
    }

    // Names and values are paired by position: ISKONTO is twelfth here and the discount is twelfth
    // below. A field added to one list must go to the same place in the other.
    const QStringList fields = {
        QStringLiteral("UNVAN"),    QStringLiteral("KISAAD"),       QStringLiteral("VERGIDAIRESI"),
        QStringLiteral("VERGINO"),  QStringLiteral("ADRES"),        QStringLiteral("ILCE"),
        QStringLiteral("IL"),       QStringLiteral("TELEFON1"),     QStringLiteral("TELEFON2"),
        QStringLiteral("EPOSTA"),   QStringLiteral("YETKILI"),      QStringLiteral("ISKONTO"),
        QStringLiteral("ACIKLAMA"), QStringLiteral("AKTIFPASIFID"),
    };
    // The title is the only text not passed as optional, since the check above has already refused
    // an empty one. The tick is stored as 1 or 0.
    const QVariantList values = {
        txtUnvan->text().trimmed(), optionalText(txtKisaAd),         optionalText(txtVergiDairesi),
        optionalText(txtVergiNo),   optionalText(txtAdres),          optionalText(txtIlce),
        optionalText(txtIl),        optionalText(txtTelefon1),       optionalText(txtTelefon2),
        optionalText(txtEposta),    optionalText(txtYetkili),        txtIskonto->number(),
        optionalText(txtAciklama),  int(chkAktifPasif->isChecked()),
    };
    // The write below changes this through the captured reference. A new card stored under ID 57
    // takes key from 0 to 57; EditKayitID then holds 57, and the next save updates that row
    // instead of inserting a second one.
    int key = id;
    KayitYaz(
        DM->TransFbUpdate,
        [&] {
            if (update) {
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

    // Stored from here on: a new window becomes an edit of its card only now.
    EditKayitID->setValue(key);
    FSaved = inputValues();
    KayitSonrasi([&] { refreshList(key, update ? rmBookmark : rmLocateKey); },
                 update ? MesajGuncellendi : MesajEklendi);
}

// Counts the quotations of the customer and returns true only when there are none. If the
// quotation table has no customer column, no quotation can point here and the count is skipped.
bool TfrmMusteriKayit::deleteAllowed(int ID)
{
    if (!ProgramDatabaseHasColumn(QString::fromLatin1(QuoteTable),
                                  QString::fromLatin1(QuoteCustomerColumn)))
        return true;
    db::Query *qry = DM->QryDataOku;
    qry->close();
    qry->setSql(QStringLiteral("SELECT COUNT(*) FROM ZLV_TEKLIF WHERE MUSTERIID = :MID"));
    qry->paramByName(u"MID").setValue(ID);
    qry->open();
    // The count is read before the query is closed, as the shared reading query gives up its row
    // then.
    const int quotations = qry->field(0).asInteger();
    qry->close();
    if (quotations == 0)
        return true;
    const auto answer = ui::messageBox(
        this,
        QStringLiteral("Bu müşteriye ait %1 teklif kayıtlı; müşteri silinemez, yalnızca pasif "
                       "yapılabilir. Pasif yapılsın mı?")
            .arg(quotations),
        QStringLiteral("Müşteri Silme"), QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
        QMessageBox::No);
    if (answer == QMessageBox::Yes)
        makePassive(ID);
    // Both answers end the deletion: after Yes the customer has been made passive, after No
    // nothing has changed.
    return false;
}

// This is an update, so it asks for the edit right even though the user came here through the
// delete command. Only the status column is written; the other fields of the row stay as stored.
void TfrmMusteriKayit::makePassive(int ID)
{
    if (CurrentUser.DUZENLE == 0) {
        YetkiYok(1);
        return;
    }
    KayitYaz(
        DM->TransFbUpdate,
        [&] {
            TCrudUtils::UpdateRecord(*DM->QryDataislem, tableName, {QStringLiteral("AKTIFPASIFID")},
                                     {0}, QStringLiteral("ID"), ID);
        },
        MesajKaydedilmedi);
    // The box follows the stored status, and the new snapshot keeps this change from counting as
    // unsaved input.
    chkAktifPasif->setChecked(false);
    FSaved = inputValues();
    // It leaves the active list: the row position is kept.
    KayitSonrasi([&] { refreshList(ID, rmRecNo); }, MesajGuncellendi);
}

// Checks the delete right first, then the quotations, and asks for confirmation last, so the user
// is not asked to confirm a deletion that would be refused anyway.
void TfrmMusteriKayit::barKayitSilClick()
{
    if (CurrentUser.SIL == 0) {
        YetkiYok(2);
        return;
    }
    const int id = EditKayitID->value();
    if (!deleteAllowed(id))
        return;
    if (!SilmeOnayi())
        return;

    KayitYaz(
        DM->TransFbUpdate,
        [&] { TCrudUtils::DeleteRecord(*DM->QryDataislem, tableName, QStringLiteral("ID"), id); },
        MesajSilinmedi);

    // The list may be closed meanwhile, taking this window with it.
    const QPointer<TfrmMusteriKayit> self(this);
    KayitSonrasi([&] { refreshList(id, rmRecNo); }, MesajSilindi,
                 [self] {
                     // Events are handled during this wait, so the user may close this window or
                     // the list before it ends. The guarded pointer is then null and the closing
                     // step is skipped.
                     OlaylariIsleyerekBekle(500);
                     if (self) {
                         // The customer no longer exists, so no question about unsaved input may
                         // hold up this close.
                         self->FCloseWithoutAsking = true;
                         self->close();
                     }
                 });
}
