/*
 * Opens the program's windows one by one on a prepared test folder and compares their titles with
 * a table; a second table checks that the record windows are non-modal dialogs tied to the main
 * window. The folder and data module are made once, while init() and cleanup() build and drop a
 * main window for each data row. Both tables name a window by a short key, which open() turns into
 * the actions and button clicks a user would make. newest() then finds the window that appeared
 * among the owner's children.
 */
#include "app/Application.h"
#include "app/CurrentUser.h"
#include "app/uGiris.h"
#include "app/uHakkimizda.h"
#include "app/uMain.h"
#include "app/uYardim.h"
#include "data/uDM.h"
#include "db/Query.h"
#include "ui/GridView.h"
#include "ui/WrapTabWidget.h"
#include "users/uUsers.h"
#include "users/uUsersKayit.h"
#include "work/uDigerMalzKyt.h"
#include "work/uZelvaran.h"

#include "AppTestUtil.h"
#include "support/AppTestFolder.h"
#include "support/MessageBoxRecorder.h"

#include <QAction>
#include <QGuiApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <memory>

using namespace velmora::test;

// Every window shows exactly its own caption: nothing is appended to it.
class TestCaptions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void noDisplayNameIsAppended();
    void captions_data();
    void captions();
    void recordWindowsStayWithTheMainWindow_data();
    void recordWindowsStayWithTheMainWindow();

private:
    QWidget *open(const QString &window);
    template<typename T> T *newest(QObject *owner);

    QTemporaryDir m_settings;
    AppTestFolder m_folder;
    std::unique_ptr<TfrmMain> m_main;
    std::unique_ptr<MessageBoxRecorder> m_boxes;
    // A QPointer turns null when its widget is deleted, so a new widget at the same address is not
    // taken for one already seen.
    QList<QPointer<QWidget>> m_seen;
};

void TestCaptions::initTestCase()
{
    sandboxSettings(m_settings);
    QVERIFY2(m_folder.create(AppTestFolder::Content::Delivered),
             qPrintable(m_folder.errorString()));
    m_folder.connectDataModule();
    // Gives the user list and the material list at least one row, so that the edit and delete
    // windows have a record to open on.
    m_folder.exec(QStringLiteral("INSERT INTO SIS_USERS (KULLANICIADI) VALUES ('Admin')"));
    m_folder.exec(
        QStringLiteral("INSERT INTO ZLV_DIGERMALZ (MALZEMEADI, FIYATI) VALUES ('Vida', 1.25)"));
}

void TestCaptions::cleanupTestCase()
{
    // By now cleanup() has dropped the last main window, so no window outlives the data module.
    m_folder.destroyDataModule();
}

void TestCaptions::init()
{
    // No login takes place, so the global user is filled by hand, with all four rights set.
    CurrentUser = TCurrentUser();
    CurrentUser.UserName = QStringLiteral("Admin");
    CurrentUser.UserType = 1;
    CurrentUser.EKLE = CurrentUser.DUZENLE = CurrentUser.SIL = CurrentUser.OKU = 1;
    // Reopened with a null APID, so each data row starts from the same query whatever the row
    // before it left.
    DM->QryUsers->close();
    DM->QryUsers->paramByName(u"APID").clear();
    DM->QryUsers->open();
    // Made before the main window and dropped after it in cleanup(), so the recorder is there for
    // the window's whole life.
    m_boxes = std::make_unique<MessageBoxRecorder>();
    m_main = std::make_unique<TfrmMain>(nullptr, m_folder.folder());
    m_main->SetLoggedIn(true);
    // Has to be set before show(), as it concerns the first showing.
    m_main->LoginOnFirstShow = false;
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
}

void TestCaptions::cleanup()
{
    // Takes the windows opened under it along, since they are its descendants.
    m_main.reset();
    m_boxes.reset();
    CurrentUser = TCurrentUser();
}

// Returns the first T anywhere below the owner that is not yet in m_seen, and null when there is
// none, which the callers' QVERIFY(w) reports. As open() clears m_seen and each data row has a new
// main window, that is the window just opened.
template<typename T> T *TestCaptions::newest(QObject *owner)
{
    const QList<T *> all = owner->findChildren<T *>();
    for (T *w : all) {
        if (!m_seen.contains(QPointer<QWidget>(w))) {
            m_seen.append(w);
            return w;
        }
    }
    return nullptr;
}

QWidget *TestCaptions::open(const QString &window)
{
    m_seen.clear();
    TfrmMain *main = m_main.get();
    if (window == QLatin1String("main"))
        return main;
    if (window == QLatin1String("login"))
        return new TfrmGiris(main); // not shown: showing connects
    if (window == QLatin1String("about")) {
        main->niHakkimizda->trigger();
        return newest<TfrmHakkimizda>(main);
    }
    // Covers the list and its three record windows. The list is returned before a row is focused;
    // a key other than new or edit leads to delete.
    if (window.startsWith(QLatin1String("user"))) {
        main->niKullanicilar->trigger();
        auto *list = qobject_cast<TfrmUsers *>(main->UsersForm.data());
        if (window == QLatin1String("user list"))
            return list;
        list->grUsersDBTableView1->setFocusedRow(0);
        if (window == QLatin1String("user new"))
            list->barYeniKayit->trigger();
        else if (window == QLatin1String("user edit"))
            list->barDuzenle->trigger();
        else
            list->barSil->trigger();
        // Searched below the list, not the main window, because the record window belongs to the
        // list that opened it.
        return newest<TfrmUsersKayit>(list);
    }
    // The remaining keys all need the work window. One that matches none of the tests below ends
    // at the delete button.
    main->barZelvaran->trigger();
    auto *work = qobject_cast<TfrmZelvaran *>(main->ZelvaranForm.data());
    if (window == QLatin1String("work"))
        return work;
    if (window == QLatin1String("help")) {
        work->barYardim->trigger();
        return newest<TfrmYardim>(work);
    }
    work->cxPageControl1->setCurrentWidget(work->tsDigerMalz);
    if (window == QLatin1String("material new"))
        work->btnYeniMalzKayit->click();
    else if (window == QLatin1String("material edit"))
        work->btnMalzDuzenle->click();
    else
        work->btnMalzSil->click();
    return newest<TfrmDigerMalzKyt>(work);
}

void TestCaptions::noDisplayNameIsAppended()
{
    // Without a display name of its own the toolkit appends nothing to a
    // window's caption; it then answers with the application name.
    TVelmoraApplication::SetIdentity();
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Velmora"));
    QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
}

void TestCaptions::captions_data()
{
    // The first column is a key for open(), the second the exact title. QCOMPARE allows no
    // difference, so the two spaces in the main window's title count.
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::newRow("main window") << "main"
                                 << "VELMORA -  Tarvenis";
    QTest::newRow("login") << "login"
                           << "VELMORA Giriş";
    QTest::newRow("about") << "about"
                           << "Hakkimizda";
    QTest::newRow("user list") << "user list"
                               << "Kullanıcı Listesi";
    QTest::newRow("new user") << "user new"
                              << "YENİ KULLANICI KAYIT";
    QTest::newRow("edit user") << "user edit"
                               << "KULLANICI KAYIT - DÜZENLE";
    QTest::newRow("delete user") << "user delete"
                                 << "KULLANICI KAYIT - SİL";
    QTest::newRow("work window") << "work"
                                 << "ZELVARAN";
    QTest::newRow("help") << "help"
                          << "Program Kullanımı Hakkında";
    QTest::newRow("new material") << "material new"
                                  << "YENİ MALZEME KAYIT";
    QTest::newRow("edit material") << "material edit"
                                   << "MALZEME KAYIT - DÜZENLE";
    QTest::newRow("delete material") << "material delete"
                                     << "MALZEME KAYIT - SİL";
}

void TestCaptions::captions()
{
    QFETCH(QString, window);
    QFETCH(QString, caption);
    TVelmoraApplication::SetIdentity();
    QWidget *w = open(window);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), caption);
    // The login window was never shown and is removed at once; the others go with the main window
    // in cleanup(). If a check above fails, its parent still deletes it.
    if (window == QLatin1String("login"))
        delete w;
}

void TestCaptions::recordWindowsStayWithTheMainWindow_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("new user") << "user new";
    QTest::newRow("edit user") << "user edit";
    QTest::newRow("delete user") << "user delete";
    QTest::newRow("new material") << "material new";
    QTest::newRow("edit material") << "material edit";
}

void TestCaptions::recordWindowsStayWithTheMainWindow()
{
    QFETCH(QString, window);
    QWidget *w = open(window);
    // A widget has a window handle only once its native window exists, so visibility is checked
    // before the handle is used.
    QVERIFY(w && w->isVisible() && w->isWindow());
    QVERIFY(w->windowHandle());
    QCOMPARE(w->windowHandle()->transientParent(), m_main->windowHandle());
    // Only a dialog-type window is made a transient by the X11 window system.
    QCOMPARE(w->windowHandle()->type(), Qt::Dialog);
    // The main window must stay usable while a record window is open.
    QVERIFY(!w->isModal());
}

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestCaptions)
#include "tst_captions.moc"
