#pragma once

// The look every window shares: the grid styles, the icon lists, the fonts and
// the active-tab painting. Windows take it from here, never from the main
// window, whose members of the same names forward to these.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QList>
#include <QStringList>

#include "ui/GridColumn.h"

class QObject;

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

// The grid styles the windows share.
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

class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace ui {
class GridView;
class WrapTabBar;
} // namespace ui

namespace Look {

const TStyleRepository &stylRepos();
// 16-pixel menu icons, in TMenuIconIndex order.
const QList<QIcon> &svgMm();
// 24-pixel bar icons and 20-pixel button icons, in TIconIndex order.
const QList<QIcon> &BarSvg24();
const QList<QIcon> &ButtonSvg20();
// Arial bold 13 px (main) and 12 px (bars and status bar).
QFont MainFont();
QFont BarFont();

// The light steel blue panel above a list window's grid that holds its
// filter tabs and search box, named "gbBulPanel", with its row laid out.
QFrame *NewSearchPanel(QWidget *Parent, QHBoxLayout **Layout);
// Filter tabs for a search panel: Tabs captions, each Width pixels wide.
ui::WrapTabBar *NewFilterTabs(QWidget *Parent, const QString &Name, const QString &AccessibleName,
                              const QStringList &Tabs, int Width);
// The "Kayıt Ara" box (txtGridBul, 160 pixels) with its caption (lblGridBul),
// added to Layout.
QLineEdit *NewGridSearchBox(QWidget *Parent, QHBoxLayout *Layout, QLabel **Label);
// A hidden search panel with the "Aktif" / "Pasif" tabs (tcAktifPasif) and
// the "Kayıt Ara" box, as the user and customer lists show it.
QFrame *NewActivePassiveSearchPanel(QWidget *Parent, ui::WrapTabBar **Tabs, QLineEdit **Search,
                                    QLabel **Label);
// A list window's read-only grid: whole rows, the indicator, filters and the
// column chooser, in the shared header and selection styles.
void SetUpListView(ui::GridView *View, const QString &Caption, const QString &EmptyText);

} // namespace Look

// Called while a tab of a tab control is drawn: the active tab's caption is
// drawn bold, underlined, 10-point and pure blue; other tabs keep their font.
// Control is a QTabBar, a QTabWidget or any widget with a currentIndex
// property (the work window's wrapping tab widget).
void HighlightActiveTab(const QObject *Control, int Tab, QFont &Font, QColor &Color);
