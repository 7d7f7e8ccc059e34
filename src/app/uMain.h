#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <functional>

#include "ui/GridColumn.h"

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTabBar;
class QToolButton;

namespace ui {
class Localizer;
}

// A named text style of the grids; an invalid colour keeps the grid's own.
struct TGridStyle
{
    QFont Font;
    QColor TextColor;
    QColor Background;

    ui::GridStyle ToGridStyle() const
    {
        ui::GridStyle s;
        s.font = Font;
        s.textColor = TextColor;
        s.background = Background;
        return s;
    }
};

// The grid styles the other windows share.
struct TStyleRepository
{
    TGridStyle GridHeader;          // column headers
    TGridStyle GridSelection;       // selected cells
    TGridStyle cxStyleFiyatDuzenle; // price cells while prices are edited
};

// Positions in the 24- and 20-pixel icon lists; both lists hold the same
// pictures in the same order.
enum TIconIndex {
    iiYeni = 0,
    iiKaydet = 1,
    iiDuzenle = 2,
    iiSil = 3,
    iiYenile = 4,
    iiBul = 5,
    iiYazdir = 6,
    iiOnizle = 7,
    iiIptal = 8,
    iiTamam = 9,
    iiKapat = 10,
    iiYapistir = 11,
    iiTemizle = 12,
    iiGoster = 13,
    iiGizle = 14,
    iiYardim = 15,
    iiGiris = 16,
    iiCikis = 17,
    iiKullanicilar = 18,
    iiWeb = 19,
    iiHakkimizda = 20,
    iiEkle = 21,
    iiCikar = 22,
    iiDizayn = 23,
    iiHesapla = 24,
    iiFiyatListesi = 25,
};

// Positions in the menu icon list.
enum TMenuIconIndex {
    miFirmalar = 0,
    miZelvaran = 1,
    miAraclar = 2,
    miKullanicilar = 3,
    miHakkimizda = 4,
    miWebSayfasi = 5,
    miCikis = 6,
    miProgramiKapat = 7,
};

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
    void niKullanicilarClick();
    void niHakkimizdaClick();
    void niWebSayfasiClick();
    void smiProgramiKapatClick();

    // Status-bar panels, numbered 1 to 4 from the left.
    void SetStatusText(int Panel, const QString &Text);
    QString StatusText(int Panel) const;

    // Opens the child window behind Ref, or brings it forward when it is
    // open already; Ref is cleared when the window is destroyed.
    QWidget *OpenChildForm(QPointer<QWidget> &Ref, const TChildFactory &Factory);

    static void SetZelvaranFactory(TChildFactory Factory);
    static void SetUsersFactory(TChildFactory Factory);

    static const TStyleRepository &stylRepos();
    static const QList<QIcon> &svgMm();
    static const QList<QIcon> &BarSvg24();
    static const QList<QIcon> &ButtonSvg20();
    // Arial bold 13 px (main) and 12 px (bars and status bar).
    static QFont MainFont();
    static QFont BarFont();

    QMdiArea *tmmVelmora = nullptr;
    QMenuBar *bmMain = nullptr;
    QStatusBar *sbMain = nullptr;
    ui::Localizer *cxLocalizer1 = nullptr;

    QMenu *smFirmalar = nullptr;
    QMenu *smAraclar = nullptr;
    QMenu *smCikis = nullptr;
    QAction *barZelvaran = nullptr;
    QAction *niKullanicilar = nullptr;
    QAction *niHakkimizda = nullptr;
    QAction *niWebSayfasi = nullptr;
    QAction *smiProgramiKapat = nullptr;

    // False leaves out the login on the first showing (the frame alone).
    bool LoginOnFirstShow = true;

    // The single open work window and user list.
    QPointer<QWidget> ZelvaranForm;
    QPointer<QWidget> UsersForm;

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
};

// The main window while it exists.
extern TfrmMain *frmMain;

// Called while a tab of a tab control is drawn: the active tab's caption is
// drawn bold, underlined, 10-point and pure blue; other tabs keep their font.
// Control is a QTabBar, a QTabWidget or any widget with a currentIndex
// property (the work window's wrapping tab widget).
void HighlightActiveTab(const QObject *Control, int Tab, QFont &Font, QColor &Color);
