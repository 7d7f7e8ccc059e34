/*
 * Exercises the login window on a real database: connecting and retrying, seeding the first
 * account, choosing a user, comparing passwords and the ways the window can be left. The tests
 * share one schema-only database whose user table is emptied before each run, with a data module
 * that is not connected yet, so that the login window itself makes the connection. Most tests go
 * through openLogin() and login() and read the outcome from the recorded message boxes, the dialog
 * result and the global user. The last ones run a real event loop around the main window and its
 * modal login, and use the exit code to tell how the program ended.
 */
#include "app/CurrentUser.h"
#include "app/PasswordHash.h"
#include "app/uGiris.h"
#include "app/uMain.h"
#include "data/Settings.h"
#include "data/uDM.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "ui/LookupCombo.h"

#include "AppTestUtil.h"
#include "ProgramCopy.h"
#include "support/AppTestFolder.h"
#include "support/MessageBoxRecorder.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>

using velmora::test::AppTestFolder;
using velmora::test::MessageBoxRecorder;

namespace {

const QString wrongPassword = QStringLiteral("Kullanıcı Adı veya Şifresi hatalı!");
const QString selectUser = QStringLiteral("KULLANICI SEÇİMİ, Bir kullanıcı seçiniz.");
const QString passiveUser = QStringLiteral("Bu kullanıcı pasif durumdadır, giriş yapılamaz.");

// The defaults describe an active user of type 1 with the read flag set, so most tests name only
// the ID, the name and the password. A fourth value of 0 makes the user passive.
struct UserRow
{
    int id;
    QString name;
    QVariant password; // stored as it is: clear text, a hash or NULL
    int active = 1;
    int read = 1;
    int type = 1;
};

} // namespace

class TestLogin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void firstStartSeedsAdmin();
    void seedUsesInitialPasswordSetting();
    void seedingFailureRollsBack();
    void passwordComparison_data();
    void passwordComparison();
    void wrongPasswordYesTriesAgain();
    void wrongPasswordNoEndsProgram();
    void selectionBoxFromCloseBoxOnly();
    void closeBoxWithCorrectPasswordCancels();
    void passiveUserRefused();
    void preselectsFirstUserWithoutId1();
    void connectionErrorOnMissingDatabase();
    void tryAgainReconnectsWithoutRestart();
    void databaseHeldByAnotherProgram();
    void namesAreShownTrimmed();
    void tabGoesRoundTheFourInputs();
    void enterInPasswordBoxLogsIn();
    void mainWindowEndsProgramUnlessOk();
    void mainWindowGoesOnAfterLogin();
    void mainWindowInertBeforeLogin();

private:
    void insertUsers(const QList<UserRow> &rows);
    QVariant scalar(const QString &sql, int id);
    std::unique_ptr<TfrmGiris> openLogin(QWidget *owner);
    void login(TfrmGiris &window, const QVariant &user, const QString &password);

    QTemporaryDir m_settings;
    // Made by the first init() and kept until cleanupTestCase(), so whatever a test changes
    // besides the user table has to be put back by that test.
    std::unique_ptr<AppTestFolder> m_folder;
};

void TestLogin::initTestCase()
{
    velmora::test::sandboxSettings(m_settings);
}

void TestLogin::init()
{
    CurrentUser = TCurrentUser();
    // One test stores an initial password here; left in place, it would become the password of the
    // account seeded in later tests.
    Settings::SetSeedInitialPassword(QString());
    // One database for the suite: every test starts on an empty user table
    // whose next ID is 1, with a data module that is not connected yet.
    if (!m_folder) {
        m_folder = std::make_unique<AppTestFolder>();
        QVERIFY2(m_folder->create(AppTestFolder::Content::SchemaOnly),
                 qPrintable(m_folder->errorString()));
    }
    // This connection serves only to clean the table. The module is then destroyed and made anew,
    // so the login window meets it unconnected, as at a program start.
    m_folder->connectDataModule();
    m_folder->exec(QStringLiteral("DELETE FROM SIS_USERS"));
    m_folder->exec(QStringLiteral("ALTER TABLE SIS_USERS ALTER ID RESTART WITH 0"));
    m_folder->destroyDataModule();
    m_folder->createDataModule();
}

void TestLogin::cleanup()
{
    m_folder->destroyDataModule();
    // The global pointer must be null again, or the next init() would start with a leftover
    // module.
    QVERIFY(!DM);
}

void TestLogin::cleanupTestCase()
{
    m_folder.reset();
}

// Works in two situations. Before the login has connected, it writes through a connection of its
// own and leaves the data module untouched, so the window still has its first connect to do. Once
// the module is connected, it uses the module's connection and update transaction.
void TestLogin::insertUsers(const QList<UserRow> &rows)
{
    // Declared before the transaction and the query, so it is destroyed after them and they never
    // outlive the connection they use.
    std::unique_ptr<db::Connection> own;
    db::Connection *con = DM->ConFbVelmora;
    if (!con->isConnected()) {
        own = m_folder->base().connect();
        con = own.get();
    }
    db::Transaction write;
    write.setConnection(con);
    write.setReadOnly(false);
    db::Query q;
    q.setConnection(con);
    q.setTransaction(own ? &write : DM->TransFbUpdate);
    // The parameter :SIFRE appears twice, so one value fills both password columns.
    q.setSql(QStringLiteral("INSERT INTO SIS_USERS (ID, KULLANICIADI, SIFRE, SIFRETEKRAR, "
                            "AKTIFPASIFID, OKU, KULLANICITIPI) VALUES (:ID, :AD, :SIFRE, :SIFRE, "
                            ":AKTIF, :OKU, :TIP)"));
    for (const UserRow &r : rows) {
        q.paramByName("ID").setValue(r.id);
        q.paramByName("AD").setValue(r.name);
        q.paramByName("SIFRE").setValue(r.password);
        q.paramByName("AKTIF").setValue(r.active);
        q.paramByName("OKU").setValue(r.read);
        q.paramByName("TIP").setValue(r.type);
        q.execute();
    }
}

// Runs a one-value query on the data module's connection, so the module must be connected. The SQL
// has to contain the parameter :ID. When no row matches, the result is an invalid QVariant, which
// reads as an empty string or 0.
QVariant TestLogin::scalar(const QString &sql, int id)
{
    db::Query q;
    q.setConnection(DM->ConFbVelmora);
    q.setTransaction(DM->TransFbDefault);
    q.setSql(sql);
    q.paramByName("ID").setValue(id);
    q.open();
    return q.isEmpty() ? QVariant() : q.value(0, 0);
}

// On return, the window has already tried to connect, seed and preselect. A test that expects a
// box from those steps must therefore create its MessageBoxRecorder before calling this. The owner
// may be null; the cast then gives null and nothing is wired.
std::unique_ptr<TfrmGiris> TestLogin::openLogin(QWidget *owner)
{
    auto window = std::make_unique<TfrmGiris>(owner);
    // Wired as the main window wires its own login.
    if (auto *main = qobject_cast<TfrmMain *>(owner))
        QObject::connect(window.get(), &TfrmGiris::LoggedIn, main, &TfrmMain::FillStatusBar);
    window->show();
    // Right after it maps, the window connects, seeds and preselects.
    QCoreApplication::processEvents();
    return window;
}

// An invalid user leaves the current selection alone, so passing QVariant() tests the preselected
// user. The click is handled before it returns, so the caller can check boxes and result straight
// away.
void TestLogin::login(TfrmGiris &window, const QVariant &user, const QString &password)
{
    if (user.isValid())
        window.lcbKullanici->setValue(user);
    window.txtParola->setText(password);
    window.btnGiris->click();
}

void TestLogin::firstStartSeedsAdmin()
{
    MessageBoxRecorder boxes;
    TfrmMain main(nullptr, m_folder->folder());
    // The test never shows the main window itself, yet it is expected to be visible after the
    // login below. This keeps that first show from starting another login.
    main.LoginOnFirstShow = false;
    auto window = openLogin(&main);
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(window->windowTitle(), QStringLiteral("VELMORA Giriş"));
    QCOMPARE(window->size(), QSize(600, 460));

    QCOMPARE(DM->QryUsers->recordCount(), 1);
    QCOMPARE(DM->QryUsers->fieldByName("KULLANICIADI").asString(), QStringLiteral("Admin"));
    QCOMPARE(DM->QryUsers->fieldByName("ID").asInteger(), 1);
    // The seeded account must already be selected, with the focus in the password box, so that a
    // first start needs no choice from the user.
    QCOMPARE(window->lcbKullanici->value().toInt(), 1);
    QCOMPARE(window->focusWidget(), window->txtParola);

    // A hash is stored, never the password itself.
    const QString stored = scalar("SELECT SIFRE FROM SIS_USERS WHERE ID = :ID", 1).toString();
    QVERIFY(TPasswordHash::IsHash(stored));
    QCOMPARE(scalar("SELECT SIFRETEKRAR FROM SIS_USERS WHERE ID = :ID", 1).toString(), stored);

    // An empty password box logs in.
    login(*window, QVariant(), QString());
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(window->result(), int(QDialog::Accepted));
    QVERIFY(!window->isVisible());
    QCOMPARE(main.StatusText(1), QStringLiteral("Kullanıcı :Admin"));
    QCOMPARE(main.StatusText(2), QStringLiteral("Veri Tabanı : VELMORA.FDB"));
    QCOMPARE(main.StatusText(3), Settings::VendorWebAddress());
    QVERIFY(main.isVisible());
    QCOMPARE(CurrentUser.UserName, QStringLiteral("Admin"));
    QCOMPARE(CurrentUser.UserID, qint16(1));
    QCOMPARE(CurrentUser.UserType, qint16(1));
    QCOMPARE(CurrentUser.OKU, qint16(1));

    // Ending the program right after the login keeps the account.
    window.reset();
    // A new connection sees only committed rows. Reading the account through a fresh module
    // therefore proves that the seed was committed and not merely visible inside the old module's
    // transaction.
    m_folder->destroyDataModule();
    m_folder->connectDataModule();
    QCOMPARE(scalar("SELECT KULLANICIADI FROM SIS_USERS WHERE ID = :ID", 1).toString(),
             QStringLiteral("Admin"));
    QCOMPARE(scalar("SELECT SIFRE FROM SIS_USERS WHERE ID = :ID", 1).toString(), stored);
}

// The setting becomes the password of the seeded account. An empty box is refused, and the answer
// Yes keeps the window open for a second try. "baslangic1" then matches "Baslangic1", because the
// case of A-Z does not count.
void TestLogin::seedUsesInitialPasswordSetting()
{
    Settings::SetSeedInitialPassword(QStringLiteral("Baslangic1"));
    MessageBoxRecorder boxes;
    boxes.answer(QMessageBox::Yes);
    auto window = openLogin(nullptr);
    login(*window, QVariant(), QString());
    QCOMPARE(boxes.texts(), QStringList({wrongPassword}));
    QVERIFY(window->isVisible());
    login(*window, QVariant(), QStringLiteral("baslangic1"));
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(window->result(), int(QDialog::Accepted));
}

void TestLogin::seedingFailureRollsBack()
{
    // The trigger makes the insert of the first account fail inside the engine, so the seeding
    // error is a real one with a known text.
    m_folder->exec(QStringLiteral("CREATE EXCEPTION E_KAPALI 'Kullanici tablosu kapali'"));
    m_folder->exec(QStringLiteral("CREATE TRIGGER SIS_USERS_KAPALI FOR SIS_USERS BEFORE INSERT "
                                  "AS BEGIN EXCEPTION E_KAPALI; END"));
    // The database is shared, so the trigger has to go even when a check returns early. The guard
    // is declared before the window and so runs after the window is gone. The trigger is dropped
    // before the exception because it depends on it.
    const auto restore = qScopeGuard([this] {
        m_folder->connectDataModule();
        m_folder->exec(QStringLiteral("DROP TRIGGER SIS_USERS_KAPALI"));
        m_folder->exec(QStringLiteral("DROP EXCEPTION E_KAPALI"));
    });
    MessageBoxRecorder boxes;
    auto window = openLogin(nullptr);
    QCOMPARE(boxes.count(), 1);
    QVERIFY2(boxes.last().text.startsWith(QStringLiteral("Hata Mesajı :")),
             qPrintable(boxes.last().text));
    QVERIFY(boxes.last().text.contains(QStringLiteral("Kullanici tablosu kapali")));
    QVERIFY(window->isVisible());
    // A failed seed must end its transaction but keep the connection, so that the window stays
    // usable.
    QVERIFY(!DM->TransFbUpdate->isActive());
    QVERIFY(DM->ConFbVelmora->isConnected());
    // scalar() always binds :ID, so the condition ID >= 0 is there to take the parameter while
    // counting the rows.
    QCOMPARE(scalar("SELECT COUNT(*) FROM SIS_USERS WHERE ID >= :ID", 0).toInt(), 0);
}

void TestLogin::passwordComparison_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("hashed");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    // Blanks and tabs at the ends are ignored, and only A-Z matches across case. "PaRoLa" is
    // accepted for "parola", but "IŞIK" is refused for "ışık" and "İZMİR" for "izmir", since the
    // Turkish letters have to be the same. A NULL password counts as empty.
    const QList<std::tuple<const char *, QVariant, QString, bool>> cases = {
        {"same text", QStringLiteral("Parola1"), QStringLiteral("Parola1"), true},
        {"A-Z case differs", QStringLiteral("parola"), QStringLiteral("PaRoLa"), true},
        {"leading and trailing blanks", QStringLiteral(" sifre "), QStringLiteral("\tsifre  "),
         true},
        {"dotless i against I", QStringLiteral("ışık"), QStringLiteral("IŞIK"), false},
        {"i against dotted I", QStringLiteral("izmir"), QStringLiteral("İZMİR"), false},
        {"NULL stored, empty typed", QVariant(), QString(), true},
        {"NULL stored, text typed", QVariant(), QStringLiteral("x"), false},
        {"different", QStringLiteral("abc"), QStringLiteral("abd"), false},
    };
    // Each case runs once as clear text and once hashed, except that NULL has nothing to hash. The
    // eight cases, two of them with NULL, give 8 + 6 = 14 rows, named like "same text, hashed".
    for (const auto &[name, stored, typed, accepted] : cases) {
        QTest::addRow("%s, clear text", name) << stored << false << typed << accepted;
        if (!stored.isNull())
            QTest::addRow("%s, hashed", name) << stored << true << typed << accepted;
    }
}

void TestLogin::passwordComparison()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, hashed);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    const QVariant value = hashed ? QVariant(TPasswordHash::Hash(stored.toString())) : stored;
    // The second user is there to show that storing a new hash touches only the row that logged
    // in.
    insertUsers({{1, QStringLiteral("Ayşe"), value}, {2, QStringLiteral("Mehmet"), QString()}});

    MessageBoxRecorder boxes;
    // Used by the refused rows, where Yes keeps the window open; the accepted rows show no box and
    // leave the answer unused.
    boxes.answer(QMessageBox::Yes);
    auto window = openLogin(nullptr);
    login(*window, 1, typed);
    if (!accepted) {
        QCOMPARE(boxes.texts(), QStringList({wrongPassword}));
        QVERIFY(window->isVisible());
        // The stored value is left as it was.
        QCOMPARE(scalar("SELECT SIFRE FROM SIS_USERS WHERE ID = :ID", 1), value);
        return;
    }
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(window->result(), int(QDialog::Accepted));
    QCOMPARE(CurrentUser.UserName, QStringLiteral("Ayşe"));

    // A clear-text password that matched is now stored as its hash.
    const QString now = scalar("SELECT SIFRE FROM SIS_USERS WHERE ID = :ID", 1).toString();
    // This also holds for the NULL password with an empty box: after the login the row has a hash
    // in place of NULL.
    QVERIFY(TPasswordHash::IsHash(now));
    // Verified against what was typed and not what was stored, so the hash must accept "PaRoLa"
    // where the row held "parola".
    QCOMPARE(TPasswordHash::Verify(now, typed), TPasswordHash::Match);
    QCOMPARE(scalar("SELECT SIFRETEKRAR FROM SIS_USERS WHERE ID = :ID", 1).toString(), now);
    // A value that was already a hash must come through the login unchanged.
    if (hashed)
        QCOMPARE(now, value.toString());
    // The other row is untouched.
    QCOMPARE(scalar("SELECT SIFRE FROM SIS_USERS WHERE ID = :ID", 2).toString(), QString());
}

// No answer is queued, and Yes is the box's default button; the window staying open shows that the
// refusal led to another try. The focus must return to the password box so that the user can type
// at once.
void TestLogin::wrongPasswordYesTriesAgain()
{
    insertUsers({{1, QStringLiteral("Admin"), TPasswordHash::Hash(QStringLiteral("dogru"))}});
    MessageBoxRecorder boxes;
    auto window = openLogin(nullptr);
    login(*window, 1, QStringLiteral("yanlis"));
    QCOMPARE(boxes.count(), 1);
    const ui::MessageBoxRequest box = boxes.last();
    QCOMPARE(box.caption, QStringLiteral("UYARI"));
    QCOMPARE(box.text, wrongPassword);
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.defaultButton, QMessageBox::Yes);
    QCOMPARE(box.parent.data(), window.get());
    QVERIFY(window->isVisible());
    QCOMPARE(window->focusWidget(), window->txtParola);

    // Upper case is accepted against the hash of "dogru", and the box count stays at one because
    // this attempt raises none.
    login(*window, 1, QStringLiteral("DOGRU"));
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(window->result(), int(QDialog::Accepted));
}

// Answering No must end the whole program and not just close the dialog, so the test runs a real
// event loop and expects exec() to return 0.
void TestLogin::wrongPasswordNoEndsProgram()
{
    insertUsers({{1, QStringLiteral("Admin"), TPasswordHash::Hash(QStringLiteral("dogru"))}});
    MessageBoxRecorder boxes;
    boxes.answer(QMessageBox::No);
    auto window = openLogin(nullptr);
    // Started from a timer because a quit request has no effect before exec() is running.
    QTimer::singleShot(0, window.get(), [&] { login(*window, 1, QStringLiteral("yanlis")); });
    // Ends the loop with a code of its own if the program does not quit, so the comparison fails
    // instead of the test hanging.
    QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(99); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(boxes.texts(), QStringList({wrongPassword}));
    QVERIFY(!window->isVisible());
    QCOMPARE(window->result(), int(QDialog::Rejected));
}

void TestLogin::selectionBoxFromCloseBoxOnly()
{
    insertUsers({{3, QStringLiteral("Veli"), QString()}});
    MessageBoxRecorder boxes;
    auto window = openLogin(nullptr);
    // The only row, ID 3, was preselected, so the selection is emptied to reach the state without
    // a user.
    window->lcbKullanici->setValue(QVariant());

    // The close box runs the closing steps.
    window->close();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().caption, QStringLiteral("Kullanıcı Secimi"));
    QCOMPARE(boxes.last().text, selectUser);
    QCOMPARE(boxes.last().buttons, QMessageBox::Ok);
    // Closing was refused: without a chosen user, the close box asks and leaves the window open.
    QVERIFY(window->isVisible());

    // "Giriş" too, also for the value 0.
    login(*window, 0, QString());
    QCOMPARE(boxes.texts(), QStringList({selectUser, selectUser}));
    QVERIFY(window->isVisible());

    // "Çıkış" never asks.
    QTimer::singleShot(0, window.get(), [&] { window->btnCikis->click(); });
    QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(99); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(boxes.count(), 2);
    QVERIFY(!window->isVisible());
    QCOMPARE(window->result(), int(QDialog::Rejected));
}

// The table is empty, so the account is seeded with an empty password and the empty box is
// correct. Leaving through the close box then raises no message, but the result is Rejected,
// unlike a click on the login button.
void TestLogin::closeBoxWithCorrectPasswordCancels()
{
    TfrmMain main(nullptr, m_folder->folder());
    main.LoginOnFirstShow = false;
    MessageBoxRecorder boxes;
    auto window = openLogin(&main);
    window->txtParola->setText(QString());
    window->close();
    QCOMPARE(boxes.count(), 0);
    QVERIFY(!window->isVisible());
    QCOMPARE(window->result(), int(QDialog::Rejected));
    // The status bar is filled all the same, so the closing steps recognised the user before the
    // dialog ended as rejected.
    QCOMPARE(main.StatusText(1), QStringLiteral("Kullanıcı :Admin"));
}

void TestLogin::passiveUserRefused()
{
    insertUsers(
        {{1, QStringLiteral("Pasif"), QString(), 0}, {2, QStringLiteral("Aktif"), QString()}});
    MessageBoxRecorder boxes;
    auto window = openLogin(nullptr);
    // The empty password is right for this user, so the refusal comes from the passive flag alone.
    login(*window, 1, QString());
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().caption, QStringLiteral("UYARI"));
    QCOMPARE(boxes.last().text, passiveUser);
    QCOMPARE(boxes.last().icon, QMessageBox::Warning);
    QVERIFY(window->isVisible());

    // The window stays usable after the refusal, and an active user can log in from it without
    // another box.
    login(*window, 2, QString());
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(window->result(), int(QDialog::Accepted));
    QCOMPARE(CurrentUser.UserName, QStringLiteral("Aktif"));
    QCOMPARE(CurrentUser.AKTIFPASIFID, qint16(1));
}

void TestLogin::preselectsFirstUserWithoutId1()
{
    // No row has ID 1, so the first one, 5, is expected. The blanks around its name must be gone
    // from the name kept for the current user.
    insertUsers(
        {{5, QStringLiteral("  Beş  "), QString()}, {7, QStringLiteral("Yedi"), QString()}});
    MessageBoxRecorder boxes;
    auto window = openLogin(nullptr);
    QCOMPARE(window->lcbKullanici->value().toInt(), 5);
    login(*window, QVariant(), QString());
    QCOMPARE(window->result(), int(QDialog::Accepted));
    QCOMPARE(CurrentUser.UserName, QStringLiteral("Beş"));
    QCOMPARE(CurrentUser.UserID, qint16(5));

    // A value no row has reads nothing and is refused like a wrong password.
    auto again = openLogin(nullptr);
    boxes.answer(QMessageBox::Yes);
    login(*again, 9, QString());
    QCOMPARE(boxes.texts(), QStringList({wrongPassword}));
    QVERIFY(again->isVisible());
}

// Moving the file away gives a real connection failure. The box must have three lines, namely a
// heading, the reason with its remedy, and the path that was tried, while the engine's wording
// stays in the details.
void TestLogin::connectionErrorOnMissingDatabase()
{
    const QString moved = m_folder->databasePath() + QStringLiteral(".yok");
    QVERIFY(QFile::rename(m_folder->databasePath(), moved));
    // Puts the shared database back however the test ends; the tests after this one need it.
    const auto restore = qScopeGuard([&] { QFile::rename(moved, m_folder->databasePath()); });
    MessageBoxRecorder boxes;
    auto window = openLogin(nullptr);
    // A single box means the window did not try again by itself. The default button is the one
    // that gives up, and no answer is queued here.
    QCOMPARE(boxes.count(), 1);
    const ui::MessageBoxRequest &box = boxes.last();
    const QStringList lines = box.text.split(u'\n');
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), QStringLiteral("Bağlantı Hatası"));
    QCOMPARE(lines.at(1), QStringLiteral("Veri tabanı dosyası bulunamadı. Dosyayı yerine koyup "
                                         "\"Tekrar Dene\" düğmesine basın."));
    QCOMPARE(QFileInfo(lines.at(2)).canonicalFilePath().isEmpty(), true); // not there
    QCOMPARE(lines.at(2), DM->ConFbVelmora->database());
    QVERIFY(lines.at(2).endsWith(QStringLiteral("datalar/VELMORA.FDB")));
    // The engine's own words, with the class name, behind the details.
    QVERIFY2(box.detail.startsWith(QStringLiteral("EIBCError\n")), qPrintable(box.detail));
    QVERIFY2(box.detail.contains(QStringLiteral("No such file or directory")),
             qPrintable(box.detail));
    QCOMPARE(box.buttons, QMessageBox::Retry | QMessageBox::Ok);
    QCOMPARE(box.defaultButton, QMessageBox::Ok);
    QCOMPARE(box.buttonTexts.value(QMessageBox::Retry), QStringLiteral("Tekrar Dene"));
    QVERIFY(window->isVisible());
    QVERIFY(!DM->ConFbVelmora->isConnected());
    // Without a connection there is no user list, so the window stays open with nothing selected.
    QVERIFY(window->lcbKullanici->value().isNull());
}

void TestLogin::tryAgainReconnectsWithoutRestart()
{
    const QString moved = m_folder->databasePath() + QStringLiteral(".yok");
    QVERIFY(QFile::rename(m_folder->databasePath(), moved));
    // The file is normally back before the end. The check lets the guard act only when the test
    // stopped before the second box.
    const auto restore = qScopeGuard([&] {
        if (!QFile::exists(m_folder->databasePath()))
            QFile::rename(moved, m_folder->databasePath());
    });
    MessageBoxRecorder boxes;
    // Twice refused, then the file is back and the third attempt connects.
    boxes.answer(QMessageBox::Retry);
    boxes.answer(QMessageBox::Retry);
    // The callbacks go in step with the answers. The first does nothing, so the second attempt
    // fails too; the second puts the file back, so the attempt after that box connects. Three
    // attempts therefore make two boxes.
    boxes.onNext([](const ui::MessageBoxRequest &) {});
    boxes.onNext([&](const ui::MessageBoxRequest &) {
        QVERIFY(QFile::rename(moved, m_folder->databasePath()));
    });
    auto window = openLogin(nullptr);
    QCOMPARE(boxes.count(), 2);
    QVERIFY(DM->ConFbVelmora->isConnected());
    // The rest of the login goes on as on any start: seeded, listed, preselected.
    QCOMPARE(window->lcbKullanici->value().toInt(), 1);
    QCOMPARE(window->lcbKullanici->displayText(), QStringLiteral("Admin"));
    // QApplication has no focus widget while none of its windows is active, so the window's own
    // record of the focus is used in that case.
    QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget() : window->focusWidget(),
             window->txtParola);
    login(*window, QVariant(), QString());
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(CurrentUser.UserName, QStringLiteral("Admin"));
}

void TestLogin::databaseHeldByAnotherProgram()
{
    // The engine's lock is tied to the network namespace here, so the test moves into one of its
    // own to keep the second copy from meeting other runs. Where that is not possible, the test is
    // skipped and does not fail.
    if (velmora::test::ProgramCopy::unshare().isEmpty())
        QSKIP("no network namespace can be made here (unshare -n): the other copy's lock "
              "would meet other runs");
    // Another copy of the program holds the file.
    velmora::test::ProgramCopy copy;
    QProcess &other = copy.process;
    const QByteArray output = copy.start(m_folder->folder(), QStringLiteral("login"));
    // "ready" is the second copy's sign that it has come up; without it, there is nothing to
    // compete for the file.
    if (!output.contains("ready"))
        QSKIP(qPrintable(QStringLiteral("no second copy could run here: ") +
                         QString::fromLocal8Bit(output)));

    MessageBoxRecorder boxes;
    // The callback runs while openLogin() is still waiting for the box, so the other program can
    // be closed between the failed attempt and the retry.
    boxes.onNext([&](const ui::MessageBoxRequest &box) {
        QCOMPARE(box.text.split(u'\n').value(1),
                 QStringLiteral("Veri tabanı dosyası başka bir program tarafından kullanılıyor. "
                                "O programı kapatıp \"Tekrar Dene\" düğmesine basın."));
        QVERIFY2(box.detail.contains(QStringLiteral("already opened")), qPrintable(box.detail));
        // The other copy is closed, then "Tekrar Dene".
        ::kill(pid_t(other.processId()), SIGTERM);
        QVERIFY(other.waitForFinished(30000));
        QCOMPARE(other.exitCode(), 0);
    });
    boxes.answer(QMessageBox::Retry);
    auto window = openLogin(nullptr);
    QCOMPARE(boxes.count(), 1);
    QVERIFY(DM->ConFbVelmora->isConnected());
    QCOMPARE(window->lcbKullanici->displayText(), QStringLiteral("Admin"));
}

// Both ways of reading the box, displayText() and currentText(), must give the trimmed name, and
// so must the name kept for the current user after the login.
void TestLogin::namesAreShownTrimmed()
{
    insertUsers(
        {{1, QStringLiteral("  Ayşe  "), QVariant()}, {2, QStringLiteral(" Mehmet"), QVariant()}});
    auto window = openLogin(nullptr);
    QCOMPARE(window->lcbKullanici->displayText(), QStringLiteral("Ayşe"));
    QCOMPARE(window->lcbKullanici->currentText(), QStringLiteral("Ayşe"));
    window->lcbKullanici->setValue(2);
    QCOMPARE(window->lcbKullanici->currentText(), QStringLiteral("Mehmet"));
    login(*window, QVariant(), QString());
    QCOMPARE(CurrentUser.UserName, QStringLiteral("Mehmet"));
}

void TestLogin::tabGoesRoundTheFourInputs()
{
    insertUsers({{1, QStringLiteral("Admin"), QVariant()}});
    auto window = openLogin(nullptr);
    window->activateWindow();
    // Key presses reach the focus widget only in an active window, so the test waits for the
    // activation.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    window->lcbKullanici->setFocus();
    // Starting from the user list, five Tab presses visit four inputs. The fifth lands on the
    // password box again, which shows that the order closes into a ring.
    const QList<QWidget *> order = {window->txtParola, window->btnGiris, window->btnCikis,
                                    window->lcbKullanici, window->txtParola};
    for (QWidget *expected : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), expected);
    }
}

void TestLogin::enterInPasswordBoxLogsIn()
{
    MessageBoxRecorder boxes;
    auto window = openLogin(nullptr);
    // Return in a line edit of a dialog presses the default button, so the key press further down
    // depends on this property.
    QVERIFY(window->btnGiris->isDefault());
    // Tab order: user list, password box, "Giriş", "Çıkış".
    const QList<QWidget *> inputs = {window->lcbKullanici, window->txtParola, window->btnGiris,
                                     window->btnCikis};
    QList<QWidget *> order;
    // The focus chain can also hold widgets that are not inputs, so only the four of interest are
    // picked out, in the order in which they are met.
    for (QWidget *w = window->lcbKullanici; order.size() < inputs.size();
         w = w->nextInFocusChain()) {
        if (inputs.contains(w) && !order.contains(w))
            order << w;
    }
    QCOMPARE(order, inputs);
    // A push button is exempt because its caption already serves as its accessible name.
    for (QWidget *w : inputs)
        QVERIFY(!w->accessibleName().isEmpty() || qobject_cast<QPushButton *>(w));
    window->txtParola->setFocus();
    QTest::keyClick(window->txtParola, Qt::Key_Return);
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(window->result(), int(QDialog::Accepted));
    QVERIFY(!window->isVisible());
}

void TestLogin::mainWindowEndsProgramUnlessOk()
{
    MessageBoxRecorder boxes;
    TfrmMain main(nullptr, m_folder->folder());
    // Shown from inside the loop, so that leaving the login ends the exec() that the test is
    // watching.
    QTimer::singleShot(0, &main, [&] { main.show(); });
    // The login runs modally once the main window is shown.
    QTimer::singleShot(200, &main, [] {
        if (frmGiris)
            frmGiris->btnCikis->click();
    });
    QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(99); });
    // 0 means that the exit button of the login ended the program, while 99 would come from the
    // time limit.
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!frmGiris);
    // Nobody logged in, so the user panel of the status bar must still be empty.
    QVERIFY(main.StatusText(1).isEmpty());
}

void TestLogin::mainWindowGoesOnAfterLogin()
{
    MessageBoxRecorder boxes;
    TfrmMain main(nullptr, m_folder->folder());
    QTimer::singleShot(0, &main, [&] { main.show(); });
    bool loggedIn = false;
    QTimer::singleShot(200, &main, [&] {
        QVERIFY(frmGiris && frmGiris->isModal());
        frmGiris->btnGiris->click();
        // The login is gone, the main window stays.
        QTimer::singleShot(100, &main, [&] {
            loggedIn = !frmGiris && main.isVisible();
            QCoreApplication::exit(5);
        });
    });
    QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(99); });
    QCOMPARE(QCoreApplication::exec(), 5);
    QVERIFY(loggedIn);
    QCOMPARE(main.StatusText(1), QStringLiteral("Kullanıcı :Admin"));
    QVERIFY(DM);
}

namespace {

// Rows every other attachment of the engine has read so far (the data
// module's among them): a fresh attachment, so a fresh monitoring snapshot.
qint64 rowsReadByOthers(AppTestFolder &folder)
{
    auto con = folder.base().connect();
    db::Query q;
    q.setConnection(con.get());
    q.setTransaction(con->defaultTransaction());
    q.setSql(QStringLiteral(
        "SELECT COALESCE(SUM(r.MON$RECORD_SEQ_READS + r.MON$RECORD_IDX_READS), 0) "
        "FROM MON$ATTACHMENTS a JOIN MON$RECORD_STATS r ON r.MON$STAT_ID = a.MON$STAT_ID "
        "WHERE a.MON$ATTACHMENT_ID <> CURRENT_CONNECTION"));
    q.open();
    return q.value(0, 0).toLongLong();
}

// Every command of the menu bar, the menus' own entries first.
QList<QAction *> menuCommands(QMenuBar *bar)
{
    QList<QAction *> all;
    const QList<QAction *> top = bar->actions();
    for (QAction *entry : top) {
        all << entry;
        if (entry->menu())
            all << entry->menu()->actions();
    }
    return all;
}

// What an accessibility client does to each entry: its default action, on
// the menu bar's entries and on every entry of each menu.
void pressThroughAccessibility(QMenuBar *bar)
{
    QList<QAccessibleInterface *> todo{QAccessible::queryAccessibleInterface(bar)};
    const QList<QAction *> top = bar->actions();
    for (QAction *entry : top) {
        if (entry->menu())
            todo << QAccessible::queryAccessibleInterface(entry->menu());
    }
    for (QAccessibleInterface *parent : todo) {
        if (!parent)
            continue;
        for (int i = 0; i < parent->childCount(); ++i) {
            QAccessibleInterface *child = parent->child(i);
            // Children without an interface, or without actions such as a press, are passed over.
            if (QAccessibleActionInterface *actions = child ? child->actionInterface() : nullptr)
                actions->doAction(QAccessibleActionInterface::pressAction());
        }
    }
}

} // namespace

// Until a login succeeds, no menu command may open a window, show a box or read from the database.
// The test refuses one login, tries the commands in two ways behind the modal window, then logs in
// properly and expects the same commands to be enabled.
void TestLogin::mainWindowInertBeforeLogin()
{
    insertUsers({{1, QStringLiteral("Admin"), TPasswordHash::Hash(QStringLiteral("dogru"))}});
    MessageBoxRecorder boxes;
    boxes.answer(QMessageBox::Yes); // the wrong password: try again
    TfrmMain main(nullptr, m_folder->folder());
    QTimer::singleShot(0, &main, [&] { main.show(); });
    // The checks run inside timer callbacks, where a failing QVERIFY would leave only the callback
    // and keep the modal login open. Failures are therefore collected and reported after the loop
    // has ended.
    QStringList problems;
    auto check = [&](bool ok, const QString &what) {
        if (!ok)
            problems << what;
    };
    QTimer::singleShot(200, &main, [&] {
        check(frmGiris && frmGiris->isModal(), QStringLiteral("no modal login"));
        // Without a login window the rest cannot run, and code 6 tells this end apart from the
        // others.
        if (!frmGiris)
            return QCoreApplication::exit(6);
        frmGiris->txtParola->setText(QStringLiteral("yanlis"));
        frmGiris->btnGiris->click();
        check(frmGiris && frmGiris->isVisible(), QStringLiteral("login gone after a refusal"));
        // The refused attempt had read the user's row, and nothing of it may remain in the global
        // user.
        check(CurrentUser.UserName.isEmpty() && CurrentUser.UserType == 0 && CurrentUser.OKU == 0,
              QStringLiteral("the refused account is kept as the user"));
        // Both baselines are taken after the refused login, because that attempt shows a box and
        // reads rows itself.
        const QWidgetList windows = QApplication::topLevelWidgets();
        const qint64 reads = rowsReadByOthers(*m_folder);
        const QList<QAction *> commands = menuCommands(main.bmMain);
        // An empty or short list would let the loop below pass without testing much.
        check(commands.size() >= 10, QStringLiteral("menu commands missing"));
        for (QAction *a : commands) {
            check(!a->isEnabled(), a->objectName() + QStringLiteral(" enabled"));
            // Triggered although disabled: the command must stay without effect even when
            // something calls it directly.
            a->trigger();
        }
        pressThroughAccessibility(main.bmMain);
        QCoreApplication::processEvents();
        check(main.tmmVelmora->subWindowList().isEmpty(), QStringLiteral("a child window"));
        check(!main.ZelvaranForm && !main.TekliflerForm && !main.UsersForm,
              QStringLiteral("a child window was made"));
        check(QApplication::topLevelWidgets() == windows, QStringLiteral("a window opened"));
        // The one box is the wrong password message from above, so the commands added none.
        check(boxes.count() == 1, QStringLiteral("%1 boxes").arg(boxes.count()));
        // An equal sum means that the data module fetched no row while the commands were tried.
        check(rowsReadByOthers(*m_folder) == reads, QStringLiteral("a query ran"));
        check(CurrentUser.UserName.isEmpty(), QStringLiteral("a user after the commands"));

        frmGiris->txtParola->setText(QStringLiteral("dogru"));
        frmGiris->btnGiris->click();
        // The delay lets the modal login close before the main window's state and its commands are
        // looked at.
        QTimer::singleShot(100, &main, [&] {
            check(!frmGiris && main.IsLoggedIn(), QStringLiteral("not logged in"));
            const QList<QAction *> after = menuCommands(main.bmMain);
            for (QAction *a : after)
                check(a->isEnabled(), a->objectName() + QStringLiteral(" still disabled"));
            QCoreApplication::exit(5);
        });
    });
    QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(99); });
    // 5 is reached only by the last callback, so any other code means the sequence was cut short.
    QCOMPARE(QCoreApplication::exec(), 5);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
