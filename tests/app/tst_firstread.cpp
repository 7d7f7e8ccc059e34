/*
 * Checks how the main window copes when a command opens a window or list whose first database read
 * fails, either because the connection is closed or because the database user has no right on one
 * table. Every data row gets its own logged-in main window and connected data module, while the
 * database folder underneath is created once and shared by the suite. A test triggers the command,
 * delivers deferred deletions by hand, and then inspects the recorded message boxes, the MDI area
 * and the top-level widgets. Because the folder is shared, grants made for one row are still there
 * for the next.
 */
#include "app/CurrentUser.h"
#include "app/uMain.h"
#include "data/Settings.h"
#include "data/uDM.h"
#include "db/Connection.h"
#include "ui/WrapTabWidget.h"
#include "users/uUsers.h"
#include "work/uTeklifler.h"
#include "work/uZelvaran.h"

#include "AppTestUtil.h"
#include "support/AppTestFolder.h"
#include "support/MessageBoxRecorder.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using velmora::test::AppTestFolder;
using velmora::test::MessageBoxRecorder;

namespace {

// Matched with contains(), so a box may carry other text around this sentence.
const QString kLostConnection =
    QStringLiteral("Veri tabanı bağlantısı kesildi. Programı kapatıp yeniden açın.");

} // namespace

// A window whose first read fails says why in Turkish and is gone: never a
// half-built window left open, never a crash.
class TestFirstRead : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void childWindowWithFailedFirstRead_data();
    void childWindowWithFailedFirstRead();
    void workWindowCommandsWithFailedRead_data();
    void workWindowCommandsWithFailedRead();
    void firstReadRefusedByTheDatabase_data();
    void firstReadRefusedByTheDatabase();

private:
    QTemporaryDir m_settings;
    std::unique_ptr<AppTestFolder> m_folder;
    std::unique_ptr<TfrmMain> m_main;
};

void TestFirstRead::initTestCase()
{
    velmora::test::sandboxSettings(m_settings);
    m_folder = std::make_unique<AppTestFolder>();
    QVERIFY2(m_folder->create(), qPrintable(m_folder->errorString()));
}

void TestFirstRead::init()
{
    m_main = std::make_unique<TfrmMain>(nullptr, m_folder->folder());
    // This has to be off before show(), because the first show would otherwise start the modal
    // login. SetLoggedIn(true) takes the place of that login.
    m_main->LoginOnFirstShow = false;
    m_main->SetLoggedIn(true);
    m_main->show();
    m_folder->connectDataModule();
    // The user is a global, so it starts from a default value and nothing set by an earlier row
    // survives.
    CurrentUser = TCurrentUser();
    CurrentUser.UserName = QStringLiteral("Admin");
    CurrentUser.UserType = 1;
    CurrentUser.OKU = 1;
    CurrentUser.EKLE = 1;
    CurrentUser.DUZENLE = 1;
    CurrentUser.SIL = 1;
}

void TestFirstRead::cleanup()
{
    // The window is destroyed first, while the data module it works on still exists.
    m_main.reset();
    m_folder->destroyDataModule();
}

void TestFirstRead::childWindowWithFailedFirstRead_data()
{
    // The column holds the object name of an action, which the test looks up with findChild() on
    // the main window.
    QTest::addColumn<QString>("command");
    QTest::newRow("work window") << "barZelvaran";
    QTest::newRow("Teklifler") << "barTeklifler";
    QTest::newRow("users") << "niKullanicilar";
    QTest::newRow("Müşteriler") << "barMusteriler";
    QTest::newRow("backup") << "niVeritabaniYedekle";
    QTest::newRow("restore") << "niYedektenGeriYukle";
}

void TestFirstRead::childWindowWithFailedFirstRead()
{
    QFETCH(QString, command);
    MessageBoxRecorder boxes;
    // The connection is cut only after the main window is up, so the read that fails is the one
    // made by the command.
    DM->ConFbVelmora->disconnect();
    auto *action = m_main->findChild<QAction *>(command);
    QVERIFY(action);
    action->trigger();
    // The test calls the action directly and never returns to an event loop, so objects released
    // with deleteLater() would still exist during the checks below. Sending the deferred deletions
    // by hand removes them first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCOMPARE(boxes.count(), 1);
    // "niYedektenGeriYukle" matches the prefix "niYedek", but "niVeritabaniYedekle" does not and
    // is therefore compared whole.
    const bool backup = command.startsWith(u"niYedek") || command == u"niVeritabaniYedekle";
    // The backup commands have their own word for it, before any window.
    QVERIFY2(boxes.last().text.contains(backup ? QStringLiteral("Veritabanı bağlantısı açık değil.")
                                               : kLostConnection),
             qPrintable(boxes.last().text));
    QVERIFY(!boxes.last().text.contains(QStringLiteral("not open")));
    QVERIFY(m_main->tmmVelmora->subWindowList().isEmpty());
    QVERIFY(!m_main->ZelvaranForm && !m_main->TekliflerForm && !m_main->UsersForm &&
            !m_main->MusterilerForm);
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible() || w == m_main.get(), qPrintable(w->objectName()));
    // The backup commands stop here, since the second half expects a child window in the MDI area.
    if (backup)
        return;
    QCOMPARE(boxes.last().icon, QMessageBox::Critical);

    // The connection back: the same command opens the window.
    DM->ConFbVelmora->connect();
    // Cleared so that the zero below counts the second attempt alone.
    boxes.clear();
    action->trigger();
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(m_main->tmmVelmora->subWindowList().size(), 1);
}

void TestFirstRead::workWindowCommandsWithFailedRead_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("price history") << "history";
    QTest::newRow("Teklifler after the work window") << "quotes";
}

// The work window is opened on a live connection and must come up without a box. The connection is
// cut only then, so the failing read belongs to the second command.
void TestFirstRead::workWindowCommandsWithFailedRead()
{
    QFETCH(QString, command);
    MessageBoxRecorder boxes;
    m_main->barZelvaranClick();
    auto *work = qobject_cast<TfrmZelvaran *>(m_main->ZelvaranForm.data());
    QVERIFY(work);
    QCOMPARE(boxes.count(), 0);
    DM->ConFbVelmora->disconnect();
    if (command == u"history")
        work->barFiyatGecmisi->trigger();
    else
        m_main->barTeklifler->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // More than one box is accepted here, and only the last has to carry the sentence.
    QVERIFY(boxes.count() >= 1);
    QVERIFY2(boxes.last().text.contains(kLostConnection), qPrintable(boxes.last().text));
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible() || w == m_main.get(), qPrintable(w->objectName()));
    QVERIFY(!m_main->TekliflerForm);
}

void TestFirstRead::firstReadRefusedByTheDatabase_data()
{
    // "history" and "materials" are not action names; the test turns them into steps inside an
    // opened work window.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("denied");
    QTest::newRow("Teklifler, no right on the quotations") << "barTeklifler"
                                                           << "ZLV_TEKLIF";
    QTest::newRow("work window, no right on the first list") << "barZelvaran"
                                                             << "ZLV_KPROFIL";
    QTest::newRow("Müşteriler, no right on the customers") << "barMusteriler"
                                                           << "ZLV_MUSTERI";
    QTest::newRow("price history, no right on the history") << "history"
                                                            << "ZLV_FIYATGECMISI";
    QTest::newRow("materials tab, no right on the materials") << "materials"
                                                              << "ZLV_DIGERMALZ";
}

// The data module attached as a database user who may read every table but
// one, as a shop server's user without rights on it.
void TestFirstRead::firstReadRefusedByTheDatabase()
{
    QFETCH(QString, command);
    QFETCH(QString, denied);
    // Each row has its own user, for example K_ZLV_TEKLIF for the table ZLV_TEKLIF. Grants stay in
    // the shared database, so a common user would already hold a right on the table that the next
    // row denies.
    const QString user = QStringLiteral("K_") + denied;
    // PSQL cannot contain a GRANT directly, so the block builds one per relation and runs it with
    // EXECUTE STATEMENT. With ZLV_TEKLIF denied, the relation ZLV_MUSTERI gives "GRANT ALL ON
    // ZLV_MUSTERI TO K_ZLV_TEKLIF".
    m_folder->exec(
        QStringLiteral("EXECUTE BLOCK AS DECLARE N VARCHAR(63); BEGIN "
                       "FOR SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                       "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$RELATION_NAME <> '%1' "
                       "INTO :N DO EXECUTE STATEMENT 'GRANT ALL ON ' || N || ' TO %2'; END")
            .arg(denied, user));
    // The module's own handler runs first and the user name is set after it, so the name given
    // here is the one that counts. The name is captured by value because the connection keeps the
    // handler.
    DM->ConFbVelmora->setBeforeConnect([user] {
        DM->ConFbVelmoraBeforeConnect();
        DM->ConFbVelmora->setUserName(user);
    });
    // The hook acts only while connecting, so the connection opened by init() is dropped and made
    // again.
    DM->ConFbVelmora->disconnect();
    DM->ConFbVelmora->connect();
    MessageBoxRecorder boxes;
    if (command == u"history") {
        m_main->barZelvaranClick();
        auto *work = qobject_cast<TfrmZelvaran *>(m_main->ZelvaranForm.data());
        QVERIFY(work);
        QCOMPARE(boxes.count(), 0);
        work->barFiyatGecmisi->trigger();
    } else if (command == u"materials") {
        m_main->barZelvaranClick();
        auto *work = qobject_cast<TfrmZelvaran *>(m_main->ZelvaranForm.data());
        QVERIFY(work);
        QCOMPARE(boxes.count(), 0);
        work->cxPageControl1->setCurrentWidget(work->tsDigerMalz);
    } else {
        m_main->findChild<QAction *>(command)->trigger();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // Handling events can lead to further deleteLater() calls, which processEvents() does not
    // deliver, hence a second pass.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(boxes.count(), 1);
    QVERIFY2(boxes.last().text.startsWith(
                 QStringLiteral("Veri tabanı kullanıcısının bu bilgilere erişim yetkisi yok.")),
             qPrintable(boxes.last().text));
    // The table name belongs in the details, behind the Turkish sentence of the box.
    QVERIFY2(boxes.last().detail.contains(denied), qPrintable(boxes.last().detail));
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible() || w == m_main.get(), qPrintable(w->objectName()));
    QVERIFY(!m_main->TekliflerForm && !m_main->MusterilerForm);
    // A list the work window cannot read is refused; the window stays.
    const bool stays = command == u"history" || command == u"materials";
    QCOMPARE(m_main->tmmVelmora->subWindowList().size(), stays ? 1 : 0);
}

QTEST_MAIN(TestFirstRead)
#include "tst_firstread.moc"
