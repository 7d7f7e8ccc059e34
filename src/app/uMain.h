#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <functional>

#include "common/Look.h"

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTabBar;
class QToolButton;

namespace ui {
class Localizer;
}

// The main window: a maximised frame whose child windows are tabs, with the
// main menu, the status bar the login fills and the shared styles and icons.
class TfrmMain : public QMainWindow
{
    Q_OBJECT

public:
    // Creates a child window owned by the main window (a work window, the
    // user list); registered by the units that define those windows.
    using TChildFactory = std::function<QWidget *(QWidget *Owner)>;

    // appFolder: the program folder; empty means the executable's folder.
    explicit TfrmMain(QWidget *parent = nullptr, const QString &appFolder = QString());
    ~TfrmMain() override;

    void FormCreate();
    void FormShow();
    void FormDestroy();

    void barZelvaranClick();
    void barTekliflerClick();
    void barMusterilerClick();
    void niKullanicilarClick();
    void niHakkimizdaClick();
    void niWebSayfasiClick();
    void smiProgramiKapatClick();
    void niYardimClick();

    // Status-bar panels, numbered 1 to 4 from the left.
    void SetStatusText(int Panel, const QString &Text);
    QString StatusText(int Panel) const;
    // The user, database and web panels after a login; shows the window.
    void FillStatusBar();

    // Before a login every command of the menu is disabled and does nothing
    // when triggered (an accessibility client reaches disabled entries too);
    // the login's LoggedIn turns them on, a new login off again.
    void SetLoggedIn(bool LoggedIn);
    bool IsLoggedIn() const { return m_loggedIn; }

    // Opens the child window behind Ref, or brings it forward when it is
    // open already; Ref is cleared when the window is destroyed.
    QWidget *OpenChildForm(QPointer<QWidget> &Ref, const TChildFactory &Factory);

    static void SetZelvaranFactory(TChildFactory Factory);
    static void SetUsersFactory(TChildFactory Factory);

    // The shared look, kept here under the names the windows once used.
    static const TStyleRepository &stylRepos() { return Look::stylRepos(); }
    static const QList<QIcon> &svgMm() { return Look::svgMm(); }
    static const QList<QIcon> &BarSvg24() { return Look::BarSvg24(); }
    static const QList<QIcon> &ButtonSvg20() { return Look::ButtonSvg20(); }
    static QFont MainFont() { return Look::MainFont(); }
    static QFont BarFont() { return Look::BarFont(); }

    QMdiArea *tmmVelmora = nullptr;
    QMenuBar *bmMain = nullptr;
    QStatusBar *sbMain = nullptr;
    ui::Localizer *cxLocalizer1 = nullptr;

    QMenu *smFirmalar = nullptr;
    QMenu *smAraclar = nullptr;
    QMenu *smCikis = nullptr;
    QAction *barZelvaran = nullptr;
    QAction *barTeklifler = nullptr;
    QAction *barMusteriler = nullptr;
    QAction *niKullanicilar = nullptr;
    QAction *niYardim = nullptr;
    QAction *niHakkimizda = nullptr;
    QAction *niWebSayfasi = nullptr;
    QAction *smiProgramiKapat = nullptr;

    // False leaves out the login on the first showing (the frame alone).
    bool LoginOnFirstShow = true;

    // The single open work window and user list.
    QPointer<QWidget> ZelvaranForm;
    QPointer<QWidget> UsersForm;
    QPointer<QWidget> TekliflerForm;
    QPointer<QWidget> MusterilerForm;

protected:
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void buildMenu();
    void buildStatusBar();
    void setupTabs();
    void updateTabCloseButton();
    void updateBackground();
    void loadLanguageFile();

    QString m_appFolder;
    QList<QLabel *> m_panels;
    QTabBar *m_tabBar = nullptr;
    QPointer<QToolButton> m_tabClose;
    QSize m_backgroundSize;
    bool m_shown = false;
    bool m_loggedIn = false;
};

// The main window while it exists.
extern TfrmMain *frmMain;
