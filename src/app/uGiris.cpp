/*
 * Runs the login: connects to the database, offers a schema upgrade, fills the user list, checks
 * the password and leaves the account in CurrentUser. The first showing queues FormShow, which
 * does the database work once the window is up. accept() and reject() both lead to done(), where
 * FormClose decides whether the dialog may close, unless m_leaving says that this is already
 * settled. The queries and the write transaction belong to the shared data module DM, so a method
 * closes and clears a query before giving it new SQL.
 */
#include "app/uGiris.h"

#include "app/ConnectionProblem.h"
#include "app/CurrentUser.h"
#include "app/ExitSignals.h"
#include "app/PasswordHash.h"
#include "common/Look.h"
#include "common/uHata.h"
#include "common/uUtilLookupAyar.h"
#include "data/DatabaseBuilder.h"
#include "data/DatabaseServer.h"
#include "data/SchemaAdditions.h"
#include "data/Settings.h"
#include "data/uDM.h"
#include "db/Connection.h"

#include "db/Error.h"
#include "db/Query.h"
#include "db/Scopes.h"
#include "db/Transaction.h"
#include "fmt/TextRules.h"
#include "ui/EditorLook.h"
#include "ui/LookupCombo.h"
#include "ui/MessageBox.h"
#include <QTimer>

#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QVBoxLayout>

// The current login window, null when there is none: set by the constructor and cleared by
// FormDestroy.
TfrmGiris *frmGiris = nullptr;

namespace {

const QColor navy(0, 0, 128);

QFont arialBold(int pixels, const QString &family = QStringLiteral("Arial"))
{
    QFont f(family);
    f.setPixelSize(pixels);
    f.setBold(true);
    return f;
}

// Works on a copy of the widget's palette and replaces only the role labels draw their text with,
// so the other colours stay.
void setTextColor(QWidget *w, const QColor &color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, color);
    w->setPalette(p);
}

// The type name for the detail part of the connection error box. Errors of the program's own types
// name themselves; another one, such as std::bad_alloc, appears as "Exception".
QString classNameOf(const std::exception &e)
{
    if (auto *error = dynamic_cast<const db::Error *>(&e))
        return error->className();
    if (auto *error = dynamic_cast<const EHata *>(&e))
        return error->className();
    return QStringLiteral("Exception");
}

// Ends every running event loop (the login's too); the windows are freed
// with their owners.
void terminateApplication()
{
    QCoreApplication::exit(0);
}

} // namespace

// CustomizeWindowHint limits the title bar to the parts listed after it. The body builds the
// widgets, then fixes fonts, sizes and tab order, and calls FormCreate last because that binds the
// finished user list to its data.
TfrmGiris::TfrmGiris(QWidget *Owner)
    : QDialog(Owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                         Qt::WindowCloseButtonHint)
{
    frmGiris = this;
    setObjectName(QStringLiteral("frmGiris"));
    setWindowTitle(QStringLiteral("VELMORA Giriş"));
    setFont(arialBold(13));

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sbxGiris"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The panel grows with the viewport but keeps its minimum of 560 by 380, so scroll bars come
    // only when the viewport is smaller than that.
    scroll->setWidgetResizable(true);
    // Tab goes round the four inputs only.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("pnlGiris"));
    content->setMinimumSize(560, 380);
    scroll->setWidget(content);

    auto *pnlUst = new QFrame(content);
    pnlUst->setObjectName(QStringLiteral("pnlUst"));
    lblFirma = new QLabel(QStringLiteral("KESTRAV YAZILIM"), pnlUst);
    lblFirma->setObjectName(QStringLiteral("lblFirma"));
    QFont black(QStringLiteral("Arial Black"));
    // Where Arial Black is not installed the text falls back to Arial, and the Black weight set
    // below keeps it heavy.
    black.setFamilies({QStringLiteral("Arial Black"), QStringLiteral("Arial")});
    black.setPixelSize(48);
    black.setWeight(QFont::Black);
    lblFirma->setFont(black);
    lblFirma->setAlignment(Qt::AlignCenter);
    setTextColor(lblFirma, navy);
    lblProgram = new QLabel(QStringLiteral("TARVENIS"), pnlUst);
    lblProgram->setObjectName(QStringLiteral("lblProgram"));
    lblProgram->setFont(arialBold(27));
    lblProgram->setAlignment(Qt::AlignCenter);
    auto *top = new QVBoxLayout(pnlUst);
    top->setContentsMargins(0, 18, 0, 10);
    top->setSpacing(2);
    top->addWidget(lblFirma);
    top->addWidget(lblProgram);

    lcbKullanici = new ui::LookupCombo(content);
    lcbKullanici->setObjectName(QStringLiteral("lcbKullanici"));
    txtParola = new QLineEdit(content);
    txtParola->setObjectName(QStringLiteral("txtParola"));
    txtParola->setEchoMode(QLineEdit::Password);
    ui::applyEditorLook(txtParola);
    // The list takes the same focused look as the password box.
    lcbKullanici->setStyleSheet(
        QStringLiteral("QComboBox:focus { background-color: %1; }")
            .arg(QApplication::palette().color(QPalette::ToolTipBase).name(QColor::HexRgb)));

    // Makes a field's label and gives the field the same text as its accessible name, so a screen
    // reader announces what is seen.
    auto caption = [content](const QString &text, QWidget *buddy, const char *name) {
        auto *label = new QLabel(text, content);
        label->setObjectName(QLatin1String(name));
        label->setMinimumWidth(60);
        label->setBuddy(buddy);
        buddy->setAccessibleName(text);
        return label;
    };
    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(10);
    fields->setVerticalSpacing(12);
    fields->addWidget(caption(QStringLiteral("Kullanıcı"), lcbKullanici, "lblKullanici"), 0, 0);
    fields->addWidget(lcbKullanici, 0, 1);
    fields->addWidget(caption(QStringLiteral("Parola"), txtParola, "lblParola"), 1, 0);
    fields->addWidget(txtParola, 1, 1);

    const QList<QIcon> &icons = Look::ButtonSvg20();
    // value() returns an empty icon for an index outside the list, so a missing picture does not
    // cost the button.
    btnGiris = new QPushButton(icons.value(iiGiris), QStringLiteral("Giriş"), content);
    btnGiris->setObjectName(QStringLiteral("btnGiris"));
    btnGiris->setDefault(true);
    btnCikis = new QPushButton(icons.value(iiCikis), QStringLiteral("Çıkış"), content);
    btnCikis->setObjectName(QStringLiteral("btnCikis"));
    // Push buttons in a QDialog are auto-default and would take over Enter when focused. Switched
    // off here, so Enter keeps meaning "Giriş".
    btnCikis->setAutoDefault(false);
    for (QPushButton *b : {btnGiris, btnCikis})
        b->setIconSize(QSize(20, 20));
    // accept() does not close the window by itself here: it calls the overridden done(), which
    // runs the login checks first.
    connect(btnGiris, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCikis, &QPushButton::clicked, this, &TfrmGiris::btnCikisClick);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    buttons->addWidget(btnGiris);
    buttons->addWidget(btnCikis);
    buttons->addStretch(1);

    auto *centre = new QHBoxLayout;
    centre->addStretch(1);
    centre->addLayout(fields);
    centre->addStretch(1);

    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 0, 20, 16);
    column->setSpacing(0);
    column->addWidget(pnlUst);
    column->addStretch(1);
    column->addLayout(centre);
    column->addSpacing(26);
    column->addLayout(buttons);
    column->addStretch(2);

    sbGiris = new QStatusBar(this);
    sbGiris->setObjectName(QStringLiteral("sbGiris"));
    sbGiris->setSizeGripEnabled(false);
    // Its own sheet: the skin's status-bar colour would win over a palette.
    sbGiris->setStyleSheet(QStringLiteral("QStatusBar { background: #a6caf0; border: none; }"
                                          "QLabel { color: #000080; }"));
    auto *web = new QLabel(Settings::VendorWebAddress(), sbGiris);
    web->setObjectName(QStringLiteral("sbGirisPanel1"));
    setTextColor(web, navy);
    web->setAccessibleName(QStringLiteral("Web Adresi"));
    web->setContentsMargins(8, 2, 8, 2);
    sbGiris->addWidget(web, 1);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(scroll, 1);
    outer->addWidget(sbGiris);

    // The skin's sheet polishes sizes and fonts when first shown; polish now
    // so the window's own sizes and fonts stay.
    const QFont font = arialBold(13);
    for (QWidget *w : content->findChildren<QWidget *>()) {
        w->ensurePolished();
        // The two headings have larger fonts of their own, which this loop would otherwise
        // replace.
        if (w != lblFirma && w != lblProgram)
            w->setFont(font);
    }
    lcbKullanici->setFixedSize(220, 28);
    txtParola->setFixedSize(220, 28);
    for (QPushButton *b : {btnGiris, btnCikis})
        b->setFixedSize(139, 50);
    web->ensurePolished();
    web->setFont(arialBold(12));

    setTabOrder(lcbKullanici, txtParola);
    setTabOrder(txtParola, btnGiris);
    setTabOrder(btnGiris, btnCikis);

    FormCreate();
}

TfrmGiris::~TfrmGiris()
{
    // Focus leaves while the editors are still whole: their look reacts to
    // focus changes and must not see a half-destroyed editor.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    FormDestroy();
}

void TfrmGiris::FormCreate()
{
    // The data module enters itself in DM when it is constructed, which is why the result of new
    // is not kept. The application object owns it.
    if (!DM)
        new TDM(QCoreApplication::instance());
    // The list's value is the ID and the name is only what it shows, so FormClose can look the
    // account up by its key.
    TLookupAyar::BaglaDataSource(lcbKullanici, DM->DsUsers, QStringLiteral("ID"),
                                 QStringLiteral("KULLANICIADI"));
    // Names are shown as they are compared: trimmed.
    lcbKullanici->setDisplayTextHook(
        [](const ui::GridColumn &, int, const QString &text) { return fmt::trimControl(text); });
    setFixedSize(600, 460);
}

void TfrmGiris::FormDestroy()
{
    // Another login window may have taken the pointer since; then it must not be wiped by this
    // one's end.
    if (frmGiris == this)
        frmGiris = nullptr;
}

void TfrmGiris::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A window can be shown more than once, but the connect and the filling of the list belong to
    // the first time.
    if (m_shown)
        return;
    m_shown = true;
    // Connecting waits on the engine; the window maps first and fills its list
    // right after, so the user sees it at once.
    QTimer::singleShot(0, this, [this] {
        // FormShow lets an error out when creating the first account or reloading the list fails.
        // It is shown here and the window stays open. With this as the timer's context, the call
        // is dropped if the window is destroyed first.
        try {
            FormShow();
        } catch (const std::exception &error) {
            ShowErrorBox(error);
        }
    });
}

// Connects for as long as the user asks to retry, makes sure there is an account to log in with,
// and fills the list. When the user gives up it returns with the window still open, and "Çıkış"
// remains the way out.
void TfrmGiris::FormShow()
{
    db::Connection *con = DM->ConFbVelmora;
    for (;;) {
        try {
            con->connect();
            if (!m_upgradeOffered) {
                // Set before the call: if the upgrade step throws and the user chooses "Tekrar
                // Dene", the question does not come a second time.
                m_upgradeOffered = true;
                offerUpgrade();
            }
            DM->QryUsers->close();
            DM->QryUsers->paramByName("APID").clear();
            DM->QryUsers->open();
            break;
        } catch (const std::exception &e) {
            // The engine may have put its own signal handlers in place
            // while it tried.
            TExitSignals::Reinstall();
            // A failed upgrade check, reconnect or user query lands here too, and a retry starts
            // again from connect().
            if (!connectionFailed(e))
                return;
        }
    }
    if (!con->isConnected())
        return;
    if (!con->inTransaction())
        con->startTransaction();

    try {
        // No users at all means nobody could log in, so a first account is created.
        if (DM->QryUsers->isEmpty())
            seedFirstUser();
        con->commitRetaining();
    } catch (const std::exception &e) {
        // The error may have come before or after either transaction was started, so both are
        // tested. The connection's own is rolled back with retaining, which keeps it running for
        // later queries.
        if (DM->TransFbUpdate->isActive())
            DM->TransFbUpdate->rollback();
        if (con->inTransaction())
            con->rollbackRetaining();
        RaiseWithPrefix(QStringLiteral("Hata Mesajı :"), e);
    }

    // Opened again so that an account created just now is in the list before one is preselected.
    DM->QryUsers->close();
    DM->QryUsers->open();
    preselectUser();
    txtParola->setFocus();
}

// Returns true for another try. The cause in plain words and the path form the text, while the
// error's type and the engine's wording go to the detail. "Tamam" is the default, so a quick Enter
// gives up instead of connecting again.
bool TfrmGiris::connectionFailed(const std::exception &e)
{
    const QString path = DM->ConFbVelmora->database();
    ui::MessageBoxRequest box;
    box.parent = this;
    box.caption = QStringLiteral("Tarvenis");
    box.icon = QMessageBox::Critical;
    box.text = QStringLiteral("Bağlantı Hatası\n%1\n%2").arg(ConnectionProblemText(path, e), path);
    box.detail = classNameOf(e) + u'\n' + ErrorText(e);
    box.buttons = QMessageBox::Retry | QMessageBox::Ok;
    box.defaultButton = QMessageBox::Ok;
    box.buttonTexts.insert(QMessageBox::Retry, QStringLiteral("Tekrar Dene"));
    box.buttonTexts.insert(QMessageBox::Ok, QStringLiteral("Tamam"));
    return ui::messageBox(box) == QMessageBox::Retry;
}

// Expects an open connection and leaves one open. The upgrade itself works on the closed file, so
// that path disconnects, upgrades and connects again; if the last step throws, the retry loop in
// FormShow takes over.
void TfrmGiris::offerUpgrade()
{
    db::Connection *con = DM->ConFbVelmora;
    if (MissingSchemaAdditions(*con).isEmpty())
        return;
    if (VeriTabaniKonumuCoz(Settings::DatabaseLocation()).Sunucu) {
        // Other desks use the same file: it is upgraded on the server only.
        ui::messageBox(this,
                       QStringLiteral("Sunucudaki veritabanında bu sürümün tabloları yok; onlara "
                                      "bağlı komutlar kapalı kalacak. Veritabanını sunucuda "
                                      "\"velmora-dbinit --upgrade DOSYA\" ile güncelleyin."),
                       QStringLiteral("Tarvenis"), QMessageBox::Information, QMessageBox::Ok);
        return;
    }
    ui::MessageBoxRequest question;
    question.parent = this;
    question.caption = QStringLiteral("Tarvenis");
    question.icon = QMessageBox::Question;
    question.text =
        QStringLiteral("Veritabanı bu sürüm için güncellenecek. Önce bir yedeği alınacak.");
    question.buttons = QMessageBox::Yes | QMessageBox::No;
    question.defaultButton = QMessageBox::Yes;
    question.buttonTexts.insert(QMessageBox::Yes, QStringLiteral("Güncelle"));
    question.buttonTexts.insert(QMessageBox::No, QStringLiteral("Şimdi Değil"));
    if (ui::messageBox(question) != QMessageBox::Yes)
        return;

    // Taken from the live connection, so this has to come before disconnect().
    const DatabaseBuildOptions options = UpgradeOptionsFor(*con);
    // The copy must be of the file at rest.
    con->disconnect();
    try {
        const DatabaseUpgradeResult result = UpgradeDatabase(options);
        ui::messageBox(this,
                       QStringLiteral("Veritabanı güncellendi. Yedeği: %1").arg(result.backupPath),
                       QStringLiteral("Tarvenis"), QMessageBox::Information, QMessageBox::Ok);
    } catch (const std::exception &e) {
        // A failed upgrade is reported and not passed on, so the user can still log in to the
        // database.
        ui::MessageBoxRequest box;
        box.parent = this;
        box.caption = QStringLiteral("Tarvenis");
        box.icon = QMessageBox::Warning;
        box.text = QStringLiteral("Veritabanı güncellenemedi; program yeni tablolara bağlı "
                                  "komutlar kapalı olarak açılacak.");
        box.detail = ErrorText(e);
        box.buttons = QMessageBox::Ok;
        ui::messageBox(box);
    }
    // Needed after success and failure alike, because FormShow queries the users next.
    con->connect();
}

void TfrmGiris::seedFirstUser()
{
    // The account and its password land together or not at all.
    db::TransactionScope scope(*DM->TransFbUpdate, db::TransactionScope::Running::TakeOver);
    db::Query *q = DM->QryDataislem;
    q->close();
    q->unprepare();
    q->clearSql();
    q->setSql(QStringLiteral("INSERT INTO SIS_USERS (KULLANICIADI) VALUES (:KULLANICIADI)"));
    q->paramByName("KULLANICIADI").setValue(QStringLiteral("Admin"));
    q->prepare();
    q->execute();

    // Never a clear password: the hash of the initial-password setting.
    q->close();
    q->unprepare();
    q->clearSql();
    // SIFRE IS NULL keeps the update away from a row of that name that already has a password.
    // Both columns use the same named parameter, so one value fills them.
    q->setSql(QStringLiteral("UPDATE SIS_USERS SET SIFRE = :SIFRE, SIFRETEKRAR = :SIFRE "
                             "WHERE KULLANICIADI = :KULLANICIADI AND SIFRE IS NULL"));
    q->paramByName("SIFRE").setValue(TPasswordHash::Hash(Settings::SeedInitialPassword()));
    q->paramByName("KULLANICIADI").setValue(QStringLiteral("Admin"));
    q->prepare();
    q->execute();
    scope.commit();
}

// Selects ID 1 wherever it stands in the list. With the IDs 4, 1, 7 that is 1, and with 4, 7 it is
// 4. An empty list stays without a selection, which FormClose answers with its warning.
void TfrmGiris::preselectUser()
{
    db::Query *users = DM->QryUsers;
    const int id = users->fieldIndex("ID");
    bool hasOne = false;
    for (int row = 0; row < users->recordCount() && !hasOne; ++row)
        hasOne = users->value(row, id).toInt() == 1;
    // Without an ID 1 the first listed user, so the name shown and the
    // value agree.
    if (hasOne)
        lcbKullanici->setValue(1);
    else if (!users->isEmpty())
        lcbKullanici->setValue(users->value(0, id));
}

// Closes the dialog only when FormClose agrees. An exception during the checks is shown and counts
// as a refusal, so the window stays open for another try.
void TfrmGiris::done(int r)
{
    // Once leaving is decided, the checks are not run again.
    if (m_leaving) {
        QDialog::done(r);
        return;
    }
    // A copy, because FormClose may change the result, as it does when the user gives up after a
    // refused password.
    int result = r;
    bool close = false;
    try {
        close = FormClose(result);
    } catch (const std::exception &e) {
        ShowErrorBox(e);
        close = false;
    }
    if (close) {
        m_leaving = true;
        QDialog::done(result);
    }
}

// Checks the selection, then the password, then whether the account is active. Returning false
// keeps the window open with the focus where the user has to act; returning true lets done() close
// it with Result.
bool TfrmGiris::FormClose(int &Result)
{
    // An empty value would turn into ID 0 below and end in a message about a wrong password.
    if (SecimYok(lcbKullanici)) {
        ui::messageBox(this, QStringLiteral("KULLANICI SEÇİMİ, Bir kullanıcı seçiniz."),
                       QStringLiteral("Kullanıcı Secimi"), QMessageBox::Warning, QMessageBox::Ok);
        lcbKullanici->setFocus();
        return false;
    }

    db::Query *q = DM->QryDataOku;
    // The query is shared and addSqlLine appends, so the text of an earlier statement has to go
    // first.
    q->close();
    q->unprepare();
    q->clearSql();
    q->addSqlLine(
        QStringLiteral("Select u.ID, u.KULLANICIADI, u.SIFRE, u.SIFRETEKRAR, u.EKLE, u.DUZENLE,"));
    q->addSqlLine(
        QStringLiteral("u.SIL, u.OKU, u.KULLANICITIPI From SIS_USERS u WHERE (u.ID=:KID)"));
    const int userId = lcbKullanici->value().toInt();
    q->paramByName("KID").setValue(userId);
    q->open();

    TPasswordHash::Result match = TPasswordHash::Mismatch;
    if (q->isEmpty()) {
        // The account may have been deleted since the list was filled. match stays at Mismatch, so
        // the user gets the same message as for a wrong password.
        CurrentUser = TCurrentUser();
    } else {
        // CurrentUser is filled before the password is proven, so a refusal further down has to
        // reset it; a new check that refuses must do the same.
        CurrentUser = TCurrentUser();
        CurrentUser.UserName = fmt::trimControl(q->fieldByName("KULLANICIADI").asString());
        CurrentUser.UserType = qint16(q->fieldByName("KULLANICITIPI").asInteger());
        // Not narrowed like the flags: 70000 squeezed into 16 bits would come back as 4464,
        // possibly another user's key.
        CurrentUser.UserID = q->fieldByName("ID").asInteger();
        CurrentUser.EKLE = qint16(q->fieldByName("EKLE").asInteger());
        CurrentUser.DUZENLE = qint16(q->fieldByName("DUZENLE").asInteger());
        CurrentUser.SIL = qint16(q->fieldByName("SIL").asInteger());
        CurrentUser.OKU = qint16(q->fieldByName("OKU").asInteger());
        match = TPasswordHash::Verify(q->fieldByName("SIFRE").asString(), txtParola->text());
    }
    q->close();

    if (match == TPasswordHash::Mismatch) {
        // Nothing of the refused account stays behind for the rights checks.
        CurrentUser = TCurrentUser();
        const auto answer = ui::messageBox(
            this, QStringLiteral("Kullanıcı Adı veya Şifresi hatalı!"), QStringLiteral("UYARI"),
            QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        if (answer == QMessageBox::No) {
            // "No" gives up: the running loops are told to end, and returning true closes the
            // window without LoggedIn.
            terminateApplication();
            // Never "OK" after a refused password.
            Result = QDialog::Rejected;
            return true;
        }
        txtParola->setFocus();
        // The refused text is selected, so the next typing replaces it.
        txtParola->selectAll();
        return false;
    }
    // Comes before the active check, so the clear text of a passive account is replaced as well
    // once its password has matched.
    if (match == TPasswordHash::MatchLegacy)
        upgradeStoredPassword(userId);

    // Asked after the password, so only someone who knows it learns that the account is passive.
    if (!isActiveUser(userId)) {
        CurrentUser = TCurrentUser();
        ui::messageBox(this, QStringLiteral("Bu kullanıcı pasif durumdadır, giriş yapılamaz."),
                       QStringLiteral("UYARI"), QMessageBox::Warning, QMessageBox::Ok);
        lcbKullanici->setFocus();
        return false;
    }

    // CurrentUser is complete here, with AKTIFPASIFID filled by isActiveUser. A directly connected
    // slot runs while the dialog is still open.
    emit LoggedIn();
    return true;
}

void TfrmGiris::upgradeStoredPassword(int userId)
{
    // A database written before hashing: replace the clear text now that it
    // has been proven.
    try {
        // Uses the write transaction, apart from the one the login reads with. If the update
        // fails, the error travels through FormClose to done(), which shows it and keeps the
        // window open.
        db::TransactionScope scope(*DM->TransFbUpdate);
        db::Query *q = DM->QryDataislem;
        q->close();
        q->unprepare();
        q->clearSql();
        q->setSql(QStringLiteral(
            "UPDATE SIS_USERS SET SIFRE = :SIFRE, SIFRETEKRAR = :SIFRE WHERE ID = :ID"));
        // Hashes what was typed, which Verify has just matched with the stored value, so the same
        // password goes on working.
        q->paramByName("SIFRE").setValue(TPasswordHash::Hash(txtParola->text()));
        q->paramByName("ID").setValue(userId);
        q->prepare();
        q->execute();
        scope.commit();
    } catch (const std::exception &e) {
        RaiseWithPrefix(QStringLiteral("Hata Mesajı :"), e);
    }
}

// Also stores the state in CurrentUser, so it has to run after FormClose has filled that, because
// the filling resets the flag to 0. A row deleted in the meantime counts as passive.
bool TfrmGiris::isActiveUser(int userId)
{
    db::Query *q = DM->QryDataOku;
    q->close();
    q->unprepare();
    q->clearSql();
    q->setSql(QStringLiteral("SELECT u.AKTIFPASIFID FROM SIS_USERS u WHERE u.ID = :KID"));
    q->paramByName("KID").setValue(userId);
    q->open();
    // NULL counts as passive, as in the user list.
    const int state = q->isEmpty() ? 0 : q->fieldByName("AKTIFPASIFID").asInteger();
    q->close();
    CurrentUser.AKTIFPASIFID = qint16(state);
    return state != 0;
}

// m_leaving must be set before reject(), which calls done(). Otherwise FormClose would demand a
// user and a password from someone who only wants to leave.
void TfrmGiris::btnCikisClick()
{
    terminateApplication();
    m_leaving = true;
    reject();
}
