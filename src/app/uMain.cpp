/*
 * Runs the program's main window: menus, a tabbed area of child windows and a four-panel status
 * bar. The first show queues FormShow, which runs the login modally; an accepted login unlocks the
 * menus through SetLoggedIn and fills the status bar, and a login that ends otherwise ends the
 * program. Menu commands check the user's rights where they need to and open their tabs through
 * OpenChildForm, which keeps one window per reference and builds it from a factory. m_loggedIn
 * gates both the commands and the building of child windows. Closing asks the children first, and
 * one refusal stops it.
 */
#include "app/uMain.h"

#include "app/Application.h"
#include "app/CurrentUser.h"
#include "app/Recovery.h"
#include "app/uGiris.h"
#include "app/uHakkimizda.h"
#include "app/uYardim.h"
#include "app/uYedek.h"
#include "common/uHata.h"
#include "data/AppFolder.h"
#include "data/DatabaseServer.h"
#include "data/SchemaAdditions.h"
#include "data/Settings.h"
#include "data/uDM.h"
#include "db/Connection.h"
#include "ui/Localizer.h"
#include "ui/MessageBox.h"
#include "ui/Skin.h"
#include "users/uUsers.h"
#include "work/uFirmaBilgileri.h"
#include "work/uMusteriler.h"
#include "work/uTeklifler.h"
#include "work/uZelvaran.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QSvgRenderer>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

TfrmMain *frmMain = nullptr;

namespace {

// A local static, built on first use and returned by reference, so SetZelvaranFactory can replace
// the default by assigning to it. The replacement holds for the whole program, not for one window.
TfrmMain::TChildFactory &zelvaranFactory()
{
    static TfrmMain::TChildFactory factory = [](QWidget *Owner) -> QWidget * {
        return new TfrmZelvaran(Owner);
    };
    return factory;
}

TfrmMain::TChildFactory &usersFactory()
{
    static TfrmMain::TChildFactory factory = [](QWidget *Owner) { return new TfrmUsers(Owner); };
    return factory;
}

// A status-bar panel: normally 230 pixels wide, never narrower than 200.
class TStatusPanel : public QLabel
{
public:
    explicit TStatusPanel(QWidget *parent)
        : QLabel(parent)
    {
        setMinimumWidth(200);
    }
    QSize sizeHint() const override { return QSize(230, QLabel::sizeHint().height()); }
};

} // namespace

TfrmMain::TfrmMain(QWidget *parent, const QString &appFolder)
    : QMainWindow(parent)
    , m_appFolder(appFolder)
{
    frmMain = this;
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("VELMORA -  Tarvenis"));
    setWindowIcon(TVelmoraApplication::ProgramIcon());

    tmmVelmora = new QMdiArea(this);
    tmmVelmora->setObjectName(QStringLiteral("tmmVelmora"));
    setCentralWidget(tmmVelmora);

    cxLocalizer1 = new ui::Localizer(this);
    cxLocalizer1->setObjectName(QStringLiteral("cxLocalizer1"));

    // The order matters: SetLoggedIn walks the menus and touches barMusteriler, so the menus are
    // built before it, and FormCreate needs the area and the localizer created above.
    buildMenu();
    buildStatusBar();
    SetLoggedIn(false);
    FormCreate();
}

TfrmMain::~TfrmMain()
{
    FormDestroy();
}

void TfrmMain::buildMenu()
{
    bmMain = new QMenuBar(this);
    bmMain->setObjectName(QStringLiteral("bmMain"));
    bmMain->setFont(BarFont());
    setMenuBar(bmMain);

    const QList<QIcon> &icons = svgMm();
    // Makes one menu entry and wires it to a member function. The handler tests m_loggedIn again
    // when triggered, so a command left enabled still does nothing before the login. An icon index
    // outside the list gives an empty icon.
    auto command = [this, &icons](QMenu *menu, const char *name, const QString &caption, int icon,
                                  void (TfrmMain::*handler)()) {
        // The caption carries its Alt letter; hints show it without.
        QAction *a = menu->addAction(icons.value(icon), caption);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(QString(caption).remove(u'&'));
        a->setStatusTip(a->toolTip());
        connect(a, &QAction::triggered, this, Guarded([this, handler] {
                    if (m_loggedIn)
                        (this->*handler)();
                }));
        return a;
    };
    // A menu-bar entry with an icon shows the icon instead of its caption.
    auto menu = [this](const char *name, const QString &caption) {
        QMenu *m = bmMain->addMenu(caption);
        m->setObjectName(QLatin1String(name));
        m->setFont(BarFont());
        m->setToolTipsVisible(true);
        m->menuAction()->setObjectName(QLatin1String(name) + QLatin1String("Action"));
        return m;
    };

    smFirmalar = menu("smFirmalar", QStringLiteral("&Firmalar"));
    barZelvaran = command(smFirmalar, "barZelvaran", QStringLiteral("&ZELVARAN"), miZelvaran,
                          &TfrmMain::barZelvaranClick);
    barTeklifler = command(smFirmalar, "barTeklifler", QStringLiteral("&Teklifler"), miZelvaran,
                           &TfrmMain::barTekliflerClick);
    barTeklifler->setIcon(ui::themeIcon(QStringLiteral("document-multiple"),
                                        QStringLiteral(":/app/icons/pricelist.svg")));
    barMusteriler = command(smFirmalar, "barMusteriler", QStringLiteral("&Müşteriler"),
                            miKullanicilar, &TfrmMain::barMusterilerClick);
    smAraclar = menu("smAraclar", QStringLiteral("&Araçlar"));
    niKullanicilar = command(smAraclar, "niKullanicilar", QStringLiteral("&Kullanıcılar"),
                             miKullanicilar, &TfrmMain::niKullanicilarClick);
    Yedek::AddYedekCommands(this, smAraclar);
    AddFirmaBilgileriCommand(this, smAraclar);
    niYardim = command(smAraclar, "niYardim", QStringLiteral("&Yardım"), miHakkimizda,
                       &TfrmMain::niYardimClick);
    niYardim->setIcon(
        ui::themeIcon(QStringLiteral("help-contents"), QStringLiteral(":/app/icons/help.svg")));
    niYardim->setShortcut(QKeySequence(Qt::Key_F1));
    niHakkimizda = command(smAraclar, "niHakkimizda", QStringLiteral("&Hakkımızda"), miHakkimizda,
                           &TfrmMain::niHakkimizdaClick);
    niWebSayfasi = command(smAraclar, "niWebSayfasi", QStringLiteral("&Web Sayfası"), miWebSayfasi,
                           &TfrmMain::niWebSayfasiClick);
    smCikis = menu("smCikis", QStringLiteral("&Çıkış"));
    smiProgramiKapat = command(smCikis, "smiProgramiKapat", QStringLiteral("&Programı Kapat"),
                               miProgramiKapat, &TfrmMain::smiProgramiKapatClick);
    smiProgramiKapat->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
}

void TfrmMain::buildStatusBar()
{
    sbMain = new QStatusBar(this);
    sbMain->setObjectName(QStringLiteral("sbMain"));
    sbMain->setFont(BarFont());
    sbMain->setSizeGripEnabled(false);
    setStatusBar(sbMain);
    static const char *const accessible[] = {"Kullanıcı", "Veri Tabanı", "Web Adresi", "Bilgi"};
    // The first three panels have stretch 0; the fourth has stretch 1 and takes the remaining
    // width. The order in m_panels fixes the numbers SetStatusText uses, so panel 2 is index 1.
    for (int i = 0; i < 4; ++i) {
        QLabel *panel = i < 3 ? new TStatusPanel(sbMain) : new QLabel(sbMain);
        panel->setObjectName(QStringLiteral("sbMainPanel%1").arg(i + 1));
        panel->setAccessibleName(QString::fromUtf8(accessible[i]));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setContentsMargins(4, 0, 4, 0);
        // Its own font: the skin's sheet would otherwise reset it when polishing.
        panel->ensurePolished();
        panel->setFont(BarFont());
        // Permanent widgets stay visible while a menu's status tip shows.
        sbMain->addPermanentWidget(panel, i == 3 ? 1 : 0);
        m_panels << panel;
    }
}

// Panels count from 1, and a number outside 1 to 4 is ignored. Setting panel 2 also renews its
// tooltip from the connection, so the tooltip is only as fresh as the last call; without an open
// database it is empty.
void TfrmMain::SetStatusText(int Panel, const QString &Text)
{
    if (Panel >= 1 && Panel <= m_panels.size())
        m_panels.at(Panel - 1)->setText(Text);
    // The database panel names the file; which copy is open (beside the
    // program or the user's own) shows on hovering it.
    if (Panel == 2 && Panel <= m_panels.size())
        m_panels.at(1)->setToolTip(DM && DM->ConFbVelmora->isConnected()
                                       ? QDir::toNativeSeparators(DM->ConFbVelmora->database())
                                       : QString());
}

void TfrmMain::FillStatusBar()
{
    SetStatusText(1, QStringLiteral("Kullanıcı :") + CurrentUser.UserName);
    SetStatusText(2, VeriTabaniDurumMetni());
    SetStatusText(3, Settings::VendorWebAddress());
    if (!isVisible())
        show();
}

// Switches the menu-bar entries and the commands directly inside them. A disabled command's
// shortcut does not fire either, so F1 and Ctrl+Q do nothing before the login.
void TfrmMain::SetLoggedIn(bool LoggedIn)
{
    m_loggedIn = LoggedIn;
    const QList<QAction *> top = bmMain->actions();
    for (QAction *entry : top) {
        entry->setEnabled(LoggedIn);
        if (QMenu *menu = entry->menu()) {
            const QList<QAction *> commands = menu->actions();
            for (QAction *command : commands)
                command->setEnabled(LoggedIn);
        }
    }
    // Only a connected database can be said to lack the table.
    const bool connected = DM && DM->ConFbVelmora && DM->ConFbVelmora->isConnected();
    // The login is tested first, so the constructor's call with false does not query the database.
    // The loop above has just enabled the command, so disabling it has to come afterwards. The
    // other branch restores only the hints and leaves the enabled state as the loop set it.
    if (LoggedIn && connected && !ProgramDatabaseHasTable(QString::fromLatin1(CustomerTable))) {
        // An older database: the command says how to get the table.
        barMusteriler->setEnabled(false);
        barMusteriler->setToolTip(SchemaUpgradeHint(QStringLiteral("müşteri tablosu")));
        barMusteriler->setStatusTip(
            QStringLiteral("Veritabanında müşteri tablosu yok (velmora-dbinit --upgrade)"));
    } else {
        barMusteriler->setToolTip(QStringLiteral("Müşteriler"));
        barMusteriler->setStatusTip(QStringLiteral("Müşteriler"));
    }
}

QString TfrmMain::StatusText(int Panel) const
{
    if (Panel >= 1 && Panel <= m_panels.size())
        return m_panels.at(Panel - 1)->text();
    return QString();
}

bool TfrmMain::event(QEvent *e)
{
    // Menu hints go to the last, otherwise empty panel, so the user, the
    // database and the web address stay in view.
    if (e->type() == QEvent::StatusTip) {
        // Returning true keeps QMainWindow from showing the tip as a temporary message. An empty
        // tip, sent when the pointer leaves an entry, clears the panel the same way.
        SetStatusText(4, static_cast<QStatusTipEvent *>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}

void TfrmMain::FormCreate()
{
    // Shown by the caller; opens maximised on the primary screen.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);

    setupTabs();

    // Must come before loadLanguageFile, which looks in AppFolder(). An empty folder given to the
    // constructor means the folder of the executable.
    SetAppFolder(m_appFolder.isEmpty() ? ExecutableFolder() : m_appFolder);

    loadLanguageFile();
}

// A missing language file silently leaves the localizer off; a file that is there but does not
// load is reported, and the program goes on without it.
void TfrmMain::loadLanguageFile()
{
    const QString path = AppFolder() + QStringLiteral("Tumu.ini");
    if (!QFileInfo::exists(path)) {
        cxLocalizer1->setActive(false);
        return;
    }
    if (!cxLocalizer1->loadFile(path)) {
        cxLocalizer1->setActive(false);
        ui::messageBox(this,
                       QStringLiteral("Dil dosyası yüklenemedi: ") + cxLocalizer1->errorString(),
                       QStringLiteral("Tarvenis"));
        return;
    }
    // Language 1; a file with a single language gets that one.
    const int count = int(cxLocalizer1->languages().size());
    // Indexes count from 0: two or more languages select index 1, a single one selects 1 - 1 = 0,
    // and an empty list passes -1.
    cxLocalizer1->selectLanguage(count >= 2 ? 1 : count - 1);
    cxLocalizer1->setActive(true);
}

void TfrmMain::setupTabs()
{
    tmmVelmora->setViewMode(QMdiArea::TabbedView);
    tmmVelmora->setDocumentMode(true);
    tmmVelmora->setTabsMovable(true);
    tmmVelmora->setTabsClosable(false); // one close button, on the active tab
    tmmVelmora->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tmmVelmora->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tmmVelmora->viewport()->installEventFilter(this);

    // The area creates its tab bar when it enters tabbed view, so the search has to follow
    // setViewMode. The code below and updateTabCloseButton allow for not finding one.
    m_tabBar = tmmVelmora->findChild<QTabBar *>();
    if (m_tabBar) {
        m_tabBar->setObjectName(QStringLiteral("tmmVelmoraTabs"));
        m_tabBar->setFont(MainFont());
        m_tabBar->setElideMode(Qt::ElideRight);
        m_tabBar->setExpanding(false);
        // 160 + 2 x 4 padding + 2 x 1 border = 170 pixels a tab, 25 high.
        m_tabBar->setStyleSheet(QStringLiteral("QTabBar::tab { height: 23px; width: 160px; "
                                               "padding: 0 4px; border: 1px solid #c5ccd6; "
                                               "margin: 0px; }"));
        // Queued: the tab bar signals while it is still inserting a tab.
        connect(m_tabBar, &QTabBar::currentChanged, this, &TfrmMain::updateTabCloseButton,
                Qt::QueuedConnection);
    }
    connect(tmmVelmora, &QMdiArea::subWindowActivated, this, &TfrmMain::updateTabCloseButton,
            Qt::QueuedConnection);
    updateBackground();
}

// Keeps one shared close button on the current tab. It compares the real tab buttons with
// m_tabClose instead of remembering a position, so it stays right when tabs are moved, and calling
// it again with nothing changed moves nothing.
void TfrmMain::updateTabCloseButton()
{
    if (!m_tabBar)
        return;
    const int current = m_tabBar->currentIndex();
    if (!m_tabClose) {
        m_tabClose = new QToolButton(m_tabBar);
        m_tabClose->setObjectName(QStringLiteral("tmmVelmoraCloseTab"));
        m_tabClose->setAutoRaise(true);
        m_tabClose->setIcon(
            ui::themeIcon(QStringLiteral("tab-close"), QStringLiteral(":/app/icons/close.svg")));
        m_tabClose->setIconSize(QSize(14, 14));
        m_tabClose->setFixedSize(18, 18);
        m_tabClose->setFocusPolicy(Qt::NoFocus);
        // Acts on the active window, whose tab carries the button. close() asks the child first,
        // so a window that refuses keeps its tab.
        connect(m_tabClose, &QToolButton::clicked, this, [this] {
            if (QMdiSubWindow *sub = tmmVelmora->activeSubWindow())
                sub->close();
        });
    }
    m_tabClose->setToolTip(QCoreApplication::translate("CloseButton", "Close Tab"));
    m_tabClose->setAccessibleName(m_tabClose->toolTip());
    // The other tabs let go before the current one takes the button: when it moves from tab 0 to
    // tab 2, tab 0 is given null first. Clearing a tab hides the widget, so it is shown again
    // below.
    for (int i = 0; i < m_tabBar->count(); ++i) {
        if (i != current && m_tabBar->tabButton(i, QTabBar::RightSide) == m_tabClose)
            m_tabBar->setTabButton(i, QTabBar::RightSide, nullptr);
    }
    if (current >= 0 && m_tabBar->tabButton(current, QTabBar::RightSide) != m_tabClose) {
        m_tabBar->setTabButton(current, QTabBar::RightSide, m_tabClose);
        m_tabClose->show();
    } else if (current < 0) {
        m_tabClose->hide();
    }
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == tmmVelmora->viewport() && e->type() == QEvent::Resize)
        updateBackground();
    return QMainWindow::eventFilter(watched, e);
}

// Called from the resize filter, showEvent and setupTabs; the size kept in m_backgroundSize spares
// a redraw when nothing changed. An empty viewport is skipped, since no image can be made for it.
void TfrmMain::updateBackground()
{
    const QSize size = tmmVelmora->viewport()->size();
    if (size.isEmpty() || size == m_backgroundSize)
        return;
    m_backgroundSize = size;
    // Drawn at the area's exact size, so the brush never tiles.
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0xe3, 0xea, 0xf3));
    QPainter painter(&image);
    QSvgRenderer renderer(QStringLiteral(":/app/images/background.svg"));
    // Stretches the drawing over the whole area; keeping its proportions could leave bare strips.
    renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    tmmVelmora->setBackground(QBrush(QPixmap::fromImage(image)));
}

void TfrmMain::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    updateBackground();
    // m_shown lets only the first show start the login, as showing the window again also comes
    // here. With LoginOnFirstShow off the flag stays false and no login is started.
    if (!m_shown && LoginOnFirstShow) {
        m_shown = true;
        // After the window is on screen, so the login sits in front of it.
        QTimer::singleShot(0, this, &TfrmMain::FormShow);
    }
}

// exec() blocks here while the login handles its events, so LoggedIn, and with it the unlocking of
// the menus, arrives before exec() returns. The result then decides: acceptance makes sure a data
// module exists, and another result leaves the event loop with exit code 0, without passing
// through closeEvent.
void TfrmMain::FormShow()
{
    SetLoggedIn(false);
    auto *login = new TfrmGiris(this);
    connect(login, &TfrmGiris::LoggedIn, this, [this] {
        SetLoggedIn(true);
        FillStatusBar();
        // Once the login has closed: the work a signal kept, if any.
        QTimer::singleShot(0, this, Guarded([this] { Kurtarma::KurtarmaTeklifEt(this); }));
    });
    const int result = login->exec();
    delete login;
    if (result == QDialog::Accepted) {
        if (!DM)
            new TDM(this);
        return;
    }
    // The login ended without "OK": the program ends.
    QCoreApplication::exit(0);
}

void TfrmMain::FormDestroy()
{
    // Only its own entry is cleared: had a second main window taken over frmMain, that pointer
    // stays.
    if (frmMain == this)
        frmMain = nullptr;
}

// Activates the window held in Ref or builds one. Ref is a QPointer, so it turns null when the
// window is deleted, and the next command builds a fresh one. A new window needs a login and a
// factory; without them, or when the factory throws or gives nothing, the result is null and
// callers must expect it.
QWidget *TfrmMain::OpenChildForm(QPointer<QWidget> &Ref, const TChildFactory &Factory)
{
    if (Ref) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(Ref->parentWidget())) {
            tmmVelmora->setActiveSubWindow(sub);
            sub->raise();
        }
        Ref->setFocus();
        return Ref;
    }
    // Nothing of the program before a login, whoever asks.
    if (!Factory || !m_loggedIn)
        return nullptr;
    // A window whose construction or first read fails is never shown; it
    // says why, and the command may be tried again.
    QWidget *form = nullptr;
    try {
        form = Factory(this);
    } catch (const std::exception &e) {
        ShowErrorBox(e);
        return nullptr;
    }
    if (!form)
        return nullptr;
    // The form and the sub-window around it are both freed on closing; otherwise a closed window
    // would stay alive in Ref and be activated instead of rebuilt.
    form->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow *sub = tmmVelmora->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setObjectName(form->objectName() + QStringLiteral("Tab"));
    // Filled before show(), so code run by the form's show event already finds the window in Ref
    // and does not build a second.
    Ref = form;
    form->show();
    sub->showMaximized();
    tmmVelmora->setActiveSubWindow(sub);
    updateTabCloseButton();
    return form;
}

// Takes effect at the next opening; a window already open stays. With an empty factory
// OpenChildForm returns null and builds nothing.
void TfrmMain::SetZelvaranFactory(TChildFactory Factory)
{
    zelvaranFactory() = std::move(Factory);
}

void TfrmMain::SetUsersFactory(TChildFactory Factory)
{
    usersFactory() = std::move(Factory);
}

namespace {

// More than a query: it tells the user when the right is missing, so callers simply return on
// false. An OKU of 0 refuses, and other values allow.
bool mayRead(QWidget *parent)
{
    if (CurrentUser.OKU != 0)
        return true;
    ui::messageBox(parent, QStringLiteral("Kayıt OKUMA yetkisine sahip değilsiniz."),
                   QStringLiteral("Kayıt Okuma"), QMessageBox::Warning);
    return false;
}

} // namespace

void TfrmMain::barZelvaranClick()
{
    if (!mayRead(this))
        return;
    OpenChildForm(ZelvaranForm, zelvaranFactory());
}

void TfrmMain::barTekliflerClick()
{
    if (!mayRead(this))
        return;
    // Read before OpenChildForm fills TekliflerForm: true means an existing window that already
    // has its provider, so the code below runs once per window.
    const bool open = TekliflerForm;
    auto *form = qobject_cast<TfrmTeklifler *>(
        OpenChildForm(TekliflerForm, [](QWidget *Owner) { return new TfrmTeklifler(Owner); }));
    if (!form || open)
        return;
    // A quotation opens into the one work window, which opens if need be.
    form->SetZelvaranSaglayici([this]() -> TfrmZelvaran * {
        // This runs later, when the quotation window asks, so the read right is checked again. The
        // cast gives null if a replaced factory built some other kind of widget.
        if (!mayRead(this))
            return nullptr;
        return qobject_cast<TfrmZelvaran *>(OpenChildForm(ZelvaranForm, zelvaranFactory()));
    });
}

// The table is looked for at each click as well as in SetLoggedIn, whose answer dates from the
// login.
void TfrmMain::barMusterilerClick()
{
    if (!mayRead(this))
        return;
    // A lost connection is the window's own first-read failure, not a missing table.
    if (DM->ConFbVelmora->isConnected() &&
        !ProgramDatabaseHasTable(QString::fromLatin1(CustomerTable))) {
        ui::messageBox(this, SchemaUpgradeHint(QStringLiteral("müşteri tablosu")),
                       QStringLiteral("Müşteriler"), QMessageBox::Warning);
        return;
    }
    OpenChildForm(MusterilerForm, [](QWidget *Owner) { return new TfrmMusteriler(Owner); });
}

void TfrmMain::niKullanicilarClick()
{
    if (!mayRead(this))
        return;
    if (CurrentUser.UserType != 1) {
        ui::messageBox(this,
                       QStringLiteral("Kullanıcı işlemleri için yönetici yetkisi gereklidir."),
                       QStringLiteral("Kullanıcılar"), QMessageBox::Warning);
        return;
    }
    OpenChildForm(UsersForm, usersFactory());
}

void TfrmMain::niYardimClick()
{
    TfrmYardim::OpenNew(this);
}

void TfrmMain::niHakkimizdaClick()
{
    // Each call makes a new window, shown without blocking, which frees itself on closing. The
    // title set next replaces the one from its constructor.
    auto *about = new TfrmHakkimizda(this);
    about->setWindowTitle(QStringLiteral("Hakkimizda"));
    about->show();
}

// fromUserInput puts http in front of a bare host name, so a setting without a scheme still opens.
// A local file path turns into a file URL and is dropped without a message, as is an empty
// setting.
void TfrmMain::niWebSayfasiClick()
{
    // Only web addresses: the setting must never start a program or open a file.
    const QUrl url = QUrl::fromUserInput(Settings::VendorWebAddress().trimmed());
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return;
    QDesktopServices::openUrl(url);
}

// close() runs closeEvent and returns false when a child refused, so quit() is reached only once
// the window has closed.
void TfrmMain::smiProgramiKapatClick()
{
    // Through closing, so a child window may still keep unsaved work.
    if (close())
        QCoreApplication::quit();
}

void TfrmMain::closeEvent(QCloseEvent *e)
{
    // The child windows close first; one that refuses keeps the program open.
    const QList<QMdiSubWindow *> children = tmmVelmora->subWindowList();
    // Walks a copy of the list, since closing alters the area's own. Children closed before a
    // refusal stay closed: of three, if the second refuses, the first is gone and the third was
    // not asked.
    for (QMdiSubWindow *sub : children) {
        if (!sub->close()) {
            e->ignore();
            return;
        }
    }
    QMainWindow::closeEvent(e);
}
