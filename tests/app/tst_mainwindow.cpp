/*
 * Drives the main window through its click handlers, keys, tabs and status bar without going
 * through the login. Tests that need the window build their own and unlock it with
 * SetLoggedIn(true); those that show it clear LoginOnFirstShow beforehand. Child windows come from
 * factories installed before each test, which hand out plain widgets and count them in m_created,
 * so a reused window can be told from a new one. Message boxes land in a recorder and opened
 * addresses in UrlCatcher, where the tests read them back. HighlightActiveTab is a free function
 * and is checked without a main window.
 */
#include "app/CurrentUser.h"
#include "app/uHakkimizda.h"
#include "app/uMain.h"
#include "app/uYardim.h"
#include "data/Settings.h"

#include "AppTestUtil.h"
#include "support/MessageBoxRecorder.h"
#include "ui/WrapTabWidget.h"

#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using velmora::test::MessageBoxRecorder;

// Receives what the program asks the desktop to open.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    // QDesktopServices finds this by the name passed as a string in webPage, so it has to stay a
    // slot that takes one QUrl.
    void open(const QUrl &url) { opened << url; }
};

// Stands in for the wrapping tab widget of the work window.
class TabsWithIndex : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int currentIndex READ currentIndex)

public:
    // Fixed at 2, so the "property" rows expect tab 2 to be highlighted and tab 0 not. The class
    // is no tab widget; its index can be found only through the Qt property.
    int currentIndex() const { return 2; }
};

// Qt Test runs init and cleanup around each test function and around each row of a data-driven
// one, so m_created and CurrentUser start afresh for every row.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void frame();
    void menu();
    void keys_data();
    void keys();
    void statusPanels();
    void childWindowOpensOnce();
    void noChildWindowBeforeLogin();
    void rightsGate_data();
    void rightsGate();
    void closeButtonOnActiveTabOnly();
    void backgroundFillsArea();
    void aboutOpensAnew();
    void webPage_data();
    void webPage();
    void highlightActiveTab_data();
    void highlightActiveTab();

private:
    QTemporaryDir m_settings;
    QTemporaryDir m_folder;
    // Counts the widgets built by both factories together; init sets it back to 0.
    int m_created = 0;
};

void TestMainWindow::initTestCase()
{
    // Has to come before the tests, since webPage writes the vendor address to the settings.
    velmora::test::sandboxSettings(m_settings);
}

// The default user passes both checks in rightsGate: a non-zero OKU allows reading and UserType 1
// is the administrator. Tests that aren't about rights can therefore open either child window.
void TestMainWindow::init()
{
    CurrentUser = TCurrentUser();
    CurrentUser.UserName = QStringLiteral("Admin");
    CurrentUser.UserType = 1;
    CurrentUser.OKU = 1;
    m_created = 0;
    // The outer lambda fixes the object name, the inner one is the factory the main window calls.
    // Only the pointer to the name is captured, which holds because both callers pass string
    // literals. The title is the name in capitals: "frmUsers" gives "FRMUSERS", which
    // closeButtonOnActiveTabOnly reads back from the tab.
    auto factory = [this](const char *name) {
        return [this, name](QWidget *owner) {
            ++m_created;
            auto *w = new QWidget(owner);
            w->setObjectName(QLatin1String(name));
            w->setWindowTitle(QString::fromLatin1(name).toUpper());
            return w;
        };
    };
    TfrmMain::SetZelvaranFactory(factory("frmZelvaran"));
    TfrmMain::SetUsersFactory(factory("frmUsers"));
}

// The factories are set on the class, not on a window, and they capture this test object, so they
// are emptied after every test.
void TestMainWindow::cleanup()
{
    TfrmMain::SetZelvaranFactory({});
    TfrmMain::SetUsersFactory({});
}

// The window is never shown here, so these checks cover what construction alone sets up: it is
// already marked as maximized while still invisible.
void TestMainWindow::frame()
{
    TfrmMain main(nullptr, m_folder.path());
    main.SetLoggedIn(true);
    // Building the window is enough to set the global frmMain.
    QCOMPARE(frmMain, &main);
    QCOMPARE(main.windowTitle(), QStringLiteral("VELMORA -  Tarvenis"));
    QVERIFY(main.windowState() & Qt::WindowMaximized);
    QVERIFY(!main.isVisible());
    QCOMPARE(main.tmmVelmora->viewMode(), QMdiArea::TabbedView);
    QCOMPARE(main.findChild<QMdiArea *>(QStringLiteral("tmmVelmora")), main.tmmVelmora);
    QCOMPARE(main.findChild<QMenuBar *>(QStringLiteral("bmMain")), main.bmMain);
    QCOMPARE(main.findChild<QStatusBar *>(QStringLiteral("sbMain")), main.sbMain);
    QCOMPARE(main.bmMain->font().pixelSize(), 12);
    QVERIFY(main.bmMain->font().bold());
    QCOMPARE(main.sbMain->font().family(), QStringLiteral("Arial"));
    QCOMPARE(TfrmMain::MainFont().pixelSize(), 13);

    const TStyleRepository &styles = TfrmMain::stylRepos();
    QCOMPARE(styles.cxStyleFiyatDuzenle.TextColor, QColor(128, 0, 0));
    QVERIFY(styles.cxStyleFiyatDuzenle.Font.bold());
    QCOMPARE(styles.cxStyleFiyatDuzenle.Font.pixelSize(), 13);
    QCOMPARE(styles.GridHeader.Font.pixelSize(), 13);
    QCOMPARE(styles.GridSelection.Font, styles.GridHeader.Font);

    for (const QList<QIcon> *icons : {&TfrmMain::BarSvg24(), &TfrmMain::ButtonSvg20()}) {
        // The expected size is the last enumerator plus one, so the list needs one icon per
        // enumerator. An enumerator added after iiFiyatListesi has to be named here instead; the
        // same goes for miProgramiKapat below.
        QCOMPARE(icons->size(), int(iiFiyatListesi) + 1);
        for (const QIcon &icon : *icons)
            QVERIFY(!icon.pixmap(20, 20).isNull());
    }
    QCOMPARE(TfrmMain::svgMm().size(), int(miProgramiKapat) + 1);
}

void TestMainWindow::menu()
{
    TfrmMain main(nullptr, m_folder.path());
    main.SetLoggedIn(true);
    QStringList bars;
    QStringList commands;
    // Alt and a letter: one entry per letter in the bar and in each menu.
    auto mnemonicsAreUnique = [](const QList<QAction *> &actions) {
        // QKeySequence::mnemonic turns "&Araçlar" into Alt+A. An entry without a mnemonic fails
        // just like a duplicate, and separators are passed over.
        QSet<QKeySequence> seen;
        for (QAction *a : actions) {
            if (a->isSeparator())
                continue;
            const QKeySequence key = QKeySequence::mnemonic(a->text());
            if (key.isEmpty() || seen.contains(key))
                return false;
            seen.insert(key);
        }
        return true;
    };
    QVERIFY(mnemonicsAreUnique(main.bmMain->actions()));
    // Runs through the bar from left to right and each menu from top to bottom, so the lists built
    // here also pin down the order of the entries.
    for (QAction *bar : main.bmMain->actions()) {
        bars << bar->text();
        QVERIFY2(mnemonicsAreUnique(bar->menu()->actions()), qPrintable(bar->text()));
        for (QAction *a : bar->menu()->actions()) {
            commands << a->objectName() + u'=' + a->text();
            // The expected tip is the text without its ampersand: "&Yardım" gives "Yardım".
            // remove() changes the string in place, hence the copy.
            QCOMPARE(a->toolTip(), QString(a->text()).remove(u'&'));
            QCOMPARE(a->statusTip(), a->toolTip());
            QVERIFY(!a->icon().isNull());
        }
    }
    QCOMPARE(bars, QStringList({"&Firmalar", "&Araçlar", "&Çıkış"}));
    // Each entry is object name, equals sign, text. The three menus are joined into one list, so
    // moving a command within a menu or to another one fails the comparison.
    QCOMPARE(
        commands,
        QStringList(
            {"barZelvaran=&ZELVARAN", "barTeklifler=&Teklifler", "barMusteriler=&Müşteriler",
             "niKullanicilar=&Kullanıcılar", "niVeritabaniYedekle=&Veritabanı Yedekle",
             "niYedektenGeriYukle=Yedekten &Geri Yükle", "niYedekAyarlari=Yedekleme &Ayarları",
             "niFirmaBilgileri=&Firma Bilgileri…", "niYardim=&Yardım", "niHakkimizda=&Hakkımızda",
             "niWebSayfasi=&Web Sayfası", "smiProgramiKapat=&Programı Kapat"}));
    QCOMPARE(main.niYardim->shortcut(), QKeySequence(Qt::Key_F1));
    QCOMPARE(main.smiProgramiKapat->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
}

// An outcome is either "help", "closed" or, for the Alt rows, the title of the menu that has to
// open, without its ampersand.
void TestMainWindow::keys_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("F1") << Qt::Key_F1 << Qt::KeyboardModifiers() << "help";
    QTest::newRow("Ctrl+Q") << Qt::Key_Q << Qt::KeyboardModifiers(Qt::ControlModifier) << "closed";
    QTest::newRow("Alt+A") << Qt::Key_A << Qt::KeyboardModifiers(Qt::AltModifier) << "Araçlar";
    QTest::newRow("Alt+F") << Qt::Key_F << Qt::KeyboardModifiers(Qt::AltModifier) << "Firmalar";
    QTest::newRow("Alt+Ç") << Qt::Key_Ccedilla << Qt::KeyboardModifiers(Qt::AltModifier) << "Çıkış";
}

void TestMainWindow::keys()
{
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, outcome);
    MessageBoxRecorder boxes;
    TfrmMain main(nullptr, m_folder.path());
    // Cleared before show(), as the flag takes effect on the first show; otherwise the login would
    // come up in the middle of the test.
    main.LoginOnFirstShow = false;
    // The menu answers once someone is logged in.
    main.SetLoggedIn(true);
    main.show();
    main.activateWindow();
    // Shortcuts and mnemonics are matched against the active window, so the key may only be sent
    // once the window system has activated this one.
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QTest::keyClick(&main, key, modifiers);
    if (outcome == QLatin1String("help")) {
        // Waits for the help window, which is looked up as a child of the main window and so is
        // destroyed along with it.
        QTRY_VERIFY(main.findChild<TfrmYardim *>());
        QVERIFY(main.findChild<TfrmYardim *>()->isVisible());
    } else if (outcome == QLatin1String("closed")) {
        // No waiting is needed: keyClick delivers the key before it returns, and the shortcut
        // closes the window within that call.
        QVERIFY(!main.isVisible());
    } else {
        // An open menu is the application's active popup, so a letter that opened nothing gives
        // null here and one that opened the wrong menu fails on the title.
        QMenu *open = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(open);
        QCOMPARE(open->title().remove(u'&'), outcome);
        open->close();
    }
}

void TestMainWindow::statusPanels()
{
    TfrmMain main(nullptr, m_folder.path());
    main.SetLoggedIn(true);
    main.LoginOnFirstShow = false;
    // The window starts out maximized, as frame() checks, so it is set back to normal first;
    // otherwise the width of 1200 could not be relied on below.
    main.setWindowState(Qt::WindowNoState);
    main.resize(1200, 600);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QList<QLabel *> panels;
    for (int i = 1; i <= 4; ++i) {
        // Panel names and SetStatusText count from 1, the list counts from 0: sbMainPanel1 is
        // panels.at(0) and StatusText(1).
        auto *panel = main.sbMain->findChild<QLabel *>(QStringLiteral("sbMainPanel%1").arg(i));
        QVERIFY(panel);
        QVERIFY(panel->text().isEmpty());
        panels << panel;
    }
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(panels.at(i)->minimumWidth(), 200);
        QCOMPARE(panels.at(i)->width(), 230);
    }
    // The last panel takes what is left: 1200 less three times 230 is 510, and the limit of 400
    // leaves room for margins and spacing.
    QVERIFY(panels.at(3)->width() > 400);

    main.SetStatusText(1, QStringLiteral("Kullanıcı :Admin"));
    QCOMPARE(panels.at(0)->text(), QStringLiteral("Kullanıcı :Admin"));
    QCOMPARE(main.StatusText(1), QStringLiteral("Kullanıcı :Admin"));

    // A menu hint shows in the last panel and leaves the others alone.
    QStatusTipEvent tip(QStringLiteral("Programı Kapat"));
    // sendEvent delivers at once, so the text can be read on the next line. By default a
    // QMainWindow shows status tips as a temporary message that hides the ordinary widgets of the
    // bar, which is why panel 1 is also checked for being visible.
    QCoreApplication::sendEvent(&main, &tip);
    QCOMPARE(main.StatusText(4), QStringLiteral("Programı Kapat"));
    QVERIFY(panels.at(0)->isVisible());
    QCOMPARE(main.StatusText(1), QStringLiteral("Kullanıcı :Admin"));
}

void TestMainWindow::childWindowOpensOnce()
{
    MessageBoxRecorder boxes;
    TfrmMain main(nullptr, m_folder.path());
    main.SetLoggedIn(true);
    main.barZelvaranClick();
    QVERIFY(main.ZelvaranForm);
    // A QPointer turns null when its widget is destroyed, which is how the test later sees that
    // the closed window was really freed.
    QPointer<QWidget> first = main.ZelvaranForm;
    main.niKullanicilarClick();
    QVERIFY(main.UsersForm);
    // The window opened last is the active one. This matters below, where choosing the first
    // window again has to change the active tab.
    QCOMPARE(main.tmmVelmora->activeSubWindow()->widget(), main.UsersForm.data());

    // The second choice only brings the open window forward.
    main.barZelvaranClick();
    // Three clicks, two windows: the third one called no factory.
    QCOMPARE(m_created, 2);
    QCOMPARE(main.ZelvaranForm.data(), first.data());
    QCOMPARE(main.tmmVelmora->subWindowList().size(), 2);
    QCOMPARE(main.tmmVelmora->activeSubWindow()->widget(), first.data());

    // Closing the tab frees the window and clears the reference.
    main.tmmVelmora->activeSubWindow()->close();
    // Deletion on close is deferred to the event loop, so the check has to keep processing events
    // until the pointer is null.
    QTRY_VERIFY(first.isNull());
    QVERIFY(main.ZelvaranForm.isNull());
    QCOMPARE(main.tmmVelmora->subWindowList().size(), 1);

    main.barZelvaranClick();
    // The count going from 2 to 3 shows that a new window was built after the old one had been
    // freed.
    QCOMPARE(m_created, 3);
    QVERIFY(main.ZelvaranForm);
    QVERIFY(main.ZelvaranForm != first);
    QCOMPARE(boxes.count(), 0);
}

// An empty caption means the window has to open without a box. The work window asks only for the
// read right; the user list asks for the read right and UserType 1.
void TestMainWindow::rightsGate_data()
{
    QTest::addColumn<int>("oku");
    QTest::addColumn<int>("userType");
    QTest::addColumn<bool>("users");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    const QString readCaption = QStringLiteral("Kayıt Okuma");
    const QString readText = QStringLiteral("Kayıt OKUMA yetkisine sahip değilsiniz.");
    const QString adminCaption = QStringLiteral("Kullanıcılar");
    const QString adminText =
        QStringLiteral("Kullanıcı işlemleri için yönetici yetkisi gereklidir.");
    QTest::newRow("work window, may read") << 1 << 2 << false << QString() << QString();
    // With OKU at 5 the check has to be for non-zero, not for exactly 1.
    QTest::newRow("work window, any non-zero read flag")
        << 5 << 3 << false << QString() << QString();
    // UserType 1 doesn't make up for a missing read right: even the administrator is refused when
    // OKU is 0.
    QTest::newRow("work window, no read right") << 0 << 1 << false << readCaption << readText;
    QTest::newRow("user list, administrator") << 1 << 1 << true << QString() << QString();
    QTest::newRow("user list, no read right") << 0 << 1 << true << readCaption << readText;
    QTest::newRow("user list, plain user") << 1 << 2 << true << adminCaption << adminText;
    QTest::newRow("user list, guest") << 1 << 3 << true << adminCaption << adminText;
}

void TestMainWindow::rightsGate()
{
    QFETCH(int, oku);
    QFETCH(int, userType);
    QFETCH(bool, users);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    // Replaces the rights given by init, which puts them back before the next row.
    CurrentUser.OKU = qint16(oku);
    CurrentUser.UserType = qint16(userType);
    MessageBoxRecorder boxes;
    TfrmMain main(nullptr, m_folder.path());
    main.SetLoggedIn(true);
    if (users)
        main.niKullanicilarClick();
    else
        main.barZelvaranClick();
    const QPointer<QWidget> &form = users ? main.UsersForm : main.ZelvaranForm;
    if (caption.isEmpty()) {
        QCOMPARE(boxes.count(), 0);
        QVERIFY(form);
        return;
    }
    // A refusal comes before the factory is called: no window is kept and none was built and
    // thrown away. The user gets exactly one warning.
    QVERIFY(!form);
    QCOMPARE(m_created, 0);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().caption, caption);
    QCOMPARE(boxes.last().text, text);
    QCOMPARE(boxes.last().icon, QMessageBox::Warning);
}

// init has given the user full rights, so the missing login is the only reason for the refusal.
// Unlike in rightsGate it is silent: the box count is still 0 at the end.
void TestMainWindow::noChildWindowBeforeLogin()
{
    // Even a caller that goes round the disabled menu gets no window.
    TfrmMain main(nullptr, m_folder.path());
    MessageBoxRecorder boxes;
    main.barZelvaranClick();
    main.niKullanicilarClick();
    QCOMPARE(m_created, 0);
    QVERIFY(main.tmmVelmora->subWindowList().isEmpty());
    QVERIFY(!main.barZelvaran->isEnabled());
    main.SetLoggedIn(true);
    QVERIFY(main.barZelvaran->isEnabled());
    main.barZelvaranClick();
    QCOMPARE(m_created, 1);
    QCOMPARE(boxes.count(), 0);
}

void TestMainWindow::closeButtonOnActiveTabOnly()
{
    TfrmMain main(nullptr, m_folder.path());
    main.SetLoggedIn(true);
    main.LoginOnFirstShow = false;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    main.barZelvaranClick();
    main.niKullanicilarClick();
    // In tabbed view QMdiArea creates its own QTabBar as a child, and this is the way to reach it.
    auto *tabs = main.tmmVelmora->findChild<QTabBar *>();
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(1), QStringLiteral("FRMUSERS"));
    // Returns the indexes of the tabs whose close button is showing. An inactive tab may still
    // have a button that is merely hidden, so isVisibleTo decides, not the mere presence of one.
    auto closeButtons = [tabs] {
        QList<int> with;
        for (int i = 0; i < tabs->count(); ++i) {
            if (QWidget *b = tabs->tabButton(i, QTabBar::RightSide); b && b->isVisibleTo(tabs))
                with << i;
        }
        return with;
    };
    // The user list was opened last, so tab 1 is active. The retry gives the tab bar time to
    // update its buttons.
    QTRY_COMPARE(closeButtons(), QList<int>({1}));
    tabs->setCurrentIndex(0);
    QCOMPARE(main.tmmVelmora->activeSubWindow()->widget(), main.ZelvaranForm.data());
    QTRY_COMPARE(closeButtons(), QList<int>({0}));
    QCOMPARE(tabs->tabRect(0).height(), 25);
    QCOMPARE(tabs->tabRect(0).width(), 170);

    // The button closes the active window.
    auto *button = qobject_cast<QToolButton *>(tabs->tabButton(0, QTabBar::RightSide));
    QVERIFY(button);
    button->click();
    QTRY_VERIFY(main.ZelvaranForm.isNull());
    QCOMPARE(tabs->count(), 1);
    // With tab 0 gone the user list moves from index 1 to 0 and becomes active, so the button has
    // to show there.
    QTRY_COMPARE(closeButtons(), QList<int>({0}));
}

// The background has to be drawn to the exact size of the viewport and redrawn on every resize.
// Going from 900x600 down to 700x500 catches a picture that is kept or only ever enlarged. Both
// checks retry because the new size may arrive through later events.
void TestMainWindow::backgroundFillsArea()
{
    TfrmMain main(nullptr, m_folder.path());
    main.SetLoggedIn(true);
    main.LoginOnFirstShow = false;
    main.setWindowState(Qt::WindowNoState);
    main.resize(900, 600);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QTRY_COMPARE(main.tmmVelmora->background().texture().size(),
                 main.tmmVelmora->viewport()->size());
    main.resize(700, 500);
    QTRY_COMPARE(main.tmmVelmora->background().texture().size(),
                 main.tmmVelmora->viewport()->size());
}

// In contrast to the child windows, each click builds another about window, even while one is
// open.
void TestMainWindow::aboutOpensAnew()
{
    TfrmMain main(nullptr, m_folder.path());
    main.SetLoggedIn(true);
    main.niHakkimizdaClick();
    main.niHakkimizdaClick();
    const QList<TfrmHakkimizda *> about = main.findChildren<TfrmHakkimizda *>();
    QCOMPARE(about.size(), 2);
    for (TfrmHakkimizda *w : about) {
        QCOMPARE(w->windowTitle(), QStringLiteral("Hakkimizda"));
        QVERIFY(w->isVisible());
        // The main window is the parent, as findChildren shows, yet each one must be a top-level
        // window of its own.
        QVERIFY(w->isWindow());
        QVERIFY(w->testAttribute(Qt::WA_DeleteOnClose));
    }
    QPointer<TfrmHakkimizda> closed = about.first();
    closed->close();
    // Deletion after close is deferred, so this waits for it; the second window has to survive.
    QTRY_VERIFY(closed.isNull());
    QCOMPARE(main.findChildren<TfrmHakkimizda *>().size(), 1);
}

// An empty second column means that nothing may be opened. Only http and https get through.
void TestMainWindow::webPage_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("opened");
    QTest::newRow("https") << "https://www.kestravyazilim.com.tr"
                           << "https://www.kestravyazilim.com.tr";
    // The spaces around the address are trimmed before it is opened.
    QTest::newRow("http with path") << " http://example.com/iletisim "
                                    << "http://example.com/iletisim";
    QTest::newRow("host only") << "www.example.com"
                               << "http://www.example.com";
    QTest::newRow("file") << "file:///etc/passwd" << QString();
    // This has no scheme either, but unlike the bare host it must not be completed to a web
    // address.
    QTest::newRow("absolute path") << "/usr/bin/xterm" << QString();
    QTest::newRow("script") << "javascript:alert(1)" << QString();
    QTest::newRow("mail") << "mailto:a@example.com" << QString();
    QTest::newRow("ftp") << "ftp://example.com" << QString();
    QTest::newRow("empty") << "" << QString();
}

void TestMainWindow::webPage()
{
    QFETCH(QString, address);
    QFETCH(QString, opened);
    UrlCatcher catcher;
    const QStringList schemes = {"http", "https", "file", "javascript", "mailto", "ftp"};
    // The refused schemes are caught too, so an address let through by mistake shows up in the
    // catcher instead of starting a program on the desktop.
    for (const QString &s : schemes)
        QDesktopServices::setUrlHandler(s, &catcher, "open");
    const QString before = Settings::VendorWebAddress();
    Settings::SetVendorWebAddress(address);
    TfrmMain main(nullptr, m_folder.path());
    main.SetLoggedIn(true);
    main.niWebSayfasiClick();
    // The setting and the handlers are put back before the checks, because a failing QCOMPARE
    // leaves the function at once. A handler left behind would refer to the catcher, which is
    // destroyed on return.
    Settings::SetVendorWebAddress(before);
    for (const QString &s : schemes)
        QDesktopServices::unsetUrlHandler(s);
    if (opened.isEmpty()) {
        QCOMPARE(catcher.opened.size(), 0);
    } else {
        QCOMPARE(catcher.opened.size(), 1);
        QCOMPARE(catcher.opened.first().toString(), opened);
    }
}

// The active tab is 1 for "bar" and "pages" and 2 for "wrap", "wrapbar" and "property"; a row
// expects the highlight when its tab equals that index.
void TestMainWindow::highlightActiveTab_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("highlighted");
    QTest::newRow("tab bar, active") << "bar" << 1 << true;
    QTest::newRow("tab bar, other") << "bar" << 0 << false;
    QTest::newRow("page control, active") << "pages" << 1 << true;
    QTest::newRow("page control, other") << "pages" << 2 << false;
    QTest::newRow("wrapping tabs, active") << "wrap" << 2 << true;
    QTest::newRow("wrapping tabs, other") << "wrap" << 1 << false;
    // Here the inner bar of the wrapping widget is passed instead of the widget itself, and it
    // must report the same active tab.
    QTest::newRow("wrapping tab bar, active") << "wrapbar" << 2 << true;
    QTest::newRow("other control with an index, active") << "property" << 2 << true;
    QTest::newRow("other control with an index, other") << "property" << 0 << false;
    QTest::newRow("no tab control") << "none" << 0 << false;
}

void TestMainWindow::highlightActiveTab()
{
    QFETCH(QString, control);
    QFETCH(int, tab);
    QFETCH(bool, highlighted);
    QTabBar bar;
    QTabWidget pages;
    for (int i = 0; i < 3; ++i) {
        bar.addTab(QStringLiteral("Sekme %1").arg(i));
        pages.addTab(new QWidget, QStringLiteral("Sayfa %1").arg(i));
    }
    bar.setCurrentIndex(1);
    pages.setCurrentIndex(1);
    ui::WrapTabWidget wrap;
    for (int i = 0; i < 3; ++i)
        wrap.addTab(new QWidget, QStringLiteral("Liste %1").arg(i));
    QVERIFY(wrap.setCurrentIndex(2));
    TabsWithIndex wrapping;
    QObject plain;
    const QMap<QString, const QObject *> controls = {
        {"bar", &bar},           {"pages", &pages}, {"wrap", &wrap}, {"wrapbar", wrap.tabBar()},
        {"property", &wrapping}, {"none", &plain},
    };
    // value() gives null for a name that isn't in the map, so a mistyped control in a row fails on
    // the next line.
    const QObject *target = controls.value(control);
    QVERIFY(target);

    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    const QFont prepared = font;
    QColor color(Qt::black);
    // Font and colour are passed in prepared and changed in place, only for the active tab;
    // otherwise both must come back exactly as they were.
    HighlightActiveTab(target, tab, font, color);
    if (!highlighted) {
        QCOMPARE(font, prepared);
        QCOMPARE(color, QColor(Qt::black));
        return;
    }
    QVERIFY(font.bold());
    QVERIFY(font.underline());
    // The prepared font was set to 13 pixels, and such a font reports a point size of -1, so 10
    // can only come from the highlight.
    QCOMPARE(font.pointSize(), 10);
    QCOMPARE(color, QColor(0, 0, 255));
    QCOMPARE(font.family(), prepared.family());
}

// The classes with Q_OBJECT are declared in this source file, so their generated meta-object code
// has to be included after them.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
