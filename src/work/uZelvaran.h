#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>

class QAction;
class QPushButton;
class QScrollArea;
class QSplitter;
class QToolBar;
class TDegisenHucreler;
class TfrmDigerMalzKyt;
class TDosMove;

namespace db {
class DataSet;
class DataSource;
class MemTable;
class Query;
} // namespace db

namespace ui {
struct GridColumn;
struct GridStyle;
class GridControl;
class GridView;
class WrapTabWidget;
} // namespace ui

// One tab of the work window: its sheet, grid view, the data-module query
// that reads its list, its in-memory working copy and the database table.
// The record only refers to components the window or the data module owns.
struct TTabBilgi
{
    QWidget *TabSheet = nullptr;
    ui::GridView *View = nullptr;
    db::Query *Query = nullptr;
    db::MemTable *VT = nullptr;
    QString TableName;
};

// The work window "ZELVARAN": the supplier's six lists as tabs, each loaded
// fresh into its in-memory table when entered, price editing with clearing,
// saving and spreadsheet paste. The calculator strip above the tabs
// (lytHesapPanel) and the quotation panel on the right (pnlTeklif) are
// filled by the quotation side of the window.
class TfrmZelvaran : public QWidget
{
    Q_OBJECT

public:
    static constexpr int TabCount = 6;

    explicit TfrmZelvaran(QWidget *Owner = nullptr);
    ~TfrmZelvaran() override;

    // --- window (uZelvaran.cpp)
    void FormCreate();
    void FormShow();
    void FormClose(QCloseEvent *Event);
    void barKapatClick();

    // --- tabs and loading
    void BuildTabList();
    // The record of the active tab; false (Info left empty) when no entry
    // of FTabList is the active page.
    bool GetActiveTabInfo(TTabBilgi &Info) const;
    void cxPageControl1Change();
    void cxPageControl1DrawTabEx(int Tab, QFont &Font, QColor &Color);

    // --- grids (uZelvaranGrid.cpp)
    QString grProfilDBTableView1HR_100GetDisplayText(const ui::GridColumn &Column, int Row,
                                                     const QString &Text) const;
    // Key is a Qt::Key code, set to 0 to consume the key.
    void grProfilDBTableView1KeyDown(ui::GridView *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void grProfilEnter();
    void grProfilExit();

    // --- price editing (uZelvaranFiyat.cpp)
    void SetPriceEditMode(ui::GridView *View, bool On);
    void ClearTabPrices(const TTabBilgi &Info);
    void SaveTabPrices(const TTabBilgi &Info);
    void barFiyatDuzenleClick();
    void barIslemIptalClick();
    void barFiyatlariSilClick();
    void barFiyatKaydetClick();
    // The current tab holds typed, pasted or cleared prices not yet saved.
    bool HasUnsavedPrices() const;
    // The cells of a tab's shown data set written and not yet saved.
    TDegisenHucreler *ChangedCells(int Tab) const;

    // --- spreadsheet paste (uZelvaranYapistir.cpp)
    void PasteFromClipboard(ui::GridView *View, db::MemTable *Table);
    void barExceldenYapistirClick();

    // --- other materials (uZelvaranDigerMalz.cpp)
    void btnYeniMalzKayitClick();
    void btnMalzDuzenleClick();
    void btnMalzSilClick();

    std::array<TTabBilgi, TabCount> FTabList;

    TDosMove *DosMove = nullptr;

    QToolBar *bmZelvaran = nullptr;
    QAction *barYardim = nullptr;
    QAction *barFiyatDuzenle = nullptr;
    QAction *barFiyatKaydet = nullptr;
    QAction *barFiyatlariSil = nullptr;
    QAction *barExceldenYapistir = nullptr;
    QAction *barIslemIptal = nullptr;
    QAction *barYeniTeklif = nullptr;
    QAction *barTeklifeEkle = nullptr;
    QAction *barTeklifYazdir = nullptr;
    QAction *barFisDizayn = nullptr;
    QAction *barKapat = nullptr;

    QScrollArea *sbxZelvaran = nullptr;
    QWidget *lytHesapPanel = nullptr;
    QSplitter *cxSplitter1 = nullptr;
    QWidget *pnlTeklif = nullptr;

    ui::WrapTabWidget *cxPageControl1 = nullptr;
    QWidget *tsProfil = nullptr;
    QWidget *tsBProfil = nullptr;
    QWidget *tsBorular = nullptr;
    QWidget *tsBBorular = nullptr;
    QWidget *tsIskBorular = nullptr;
    QWidget *tsDigerMalz = nullptr;

    ui::GridControl *grProfil = nullptr;
    ui::GridControl *grBProfil = nullptr;
    ui::GridControl *grBorular = nullptr;
    ui::GridControl *grBBorular = nullptr;
    ui::GridControl *grIskBorular = nullptr;
    ui::GridControl *grDigerMalz = nullptr;
    ui::GridView *grProfilDBTableView1 = nullptr;
    ui::GridView *grBProfilDBTableView1 = nullptr;
    ui::GridView *grBorularDBTableView1 = nullptr;
    ui::GridView *grBBorularDBTableView1 = nullptr;
    ui::GridView *grIskBorularDBTableView1 = nullptr;
    ui::GridView *grDigerMalzDBTableView1 = nullptr;

    db::MemTable *vtProfil = nullptr;
    db::MemTable *vtBProfil = nullptr;
    db::MemTable *vtBorular = nullptr;
    db::MemTable *vtBBorular = nullptr;
    db::MemTable *vtIskBorular = nullptr;
    db::MemTable *vtDigerMalz = nullptr;
    db::DataSource *DsProfil = nullptr;
    db::DataSource *DsBProfil = nullptr;
    db::DataSource *DsBorular = nullptr;
    db::DataSource *DsBBorular = nullptr;
    db::DataSource *DsIskBorular = nullptr;
    db::DataSource *DsDigerMalz = nullptr;

    QWidget *pnlDigerMalzButonlar = nullptr;
    QPushButton *btnYeniMalzKayit = nullptr;
    QPushButton *btnMalzDuzenle = nullptr;
    QPushButton *btnMalzSil = nullptr;
    // The single new-material window, empty while none is open.
    QPointer<TfrmDigerMalzKyt> YeniMalzemeForm;

protected:
    void closeEvent(QCloseEvent *Event) override;
    void showEvent(QShowEvent *Event) override;

private:
    void buildCommandBar();
    void buildLayout();
    QWidget *buildTabSheet(const char *SheetName, const char *GridName, const char *ViewName,
                           ui::GridControl *&Grid, ui::GridView *&View);
    void buildGrids();
    void setupGrid(ui::GridView *View, const QString &Caption);
    QList<ui::GridColumn> priceViewColumns(ui::GridView *View) const;
    QList<ui::GridColumn> digerMalzColumns() const;
    ui::GridStyle changedCellStyle(const ui::GridView *View, int Row, const QString &Field) const;
    void focusChanged(QWidget *Old, QWidget *Now);
    ui::GridControl *gridOf(QWidget *Widget) const;
    int tabIndexOf(const ui::GridView *View) const;
    int tabIndexOf(const db::DataSet *DataSet) const;

    // Steps 2 to 5 of the tab load: reopen the query and copy it with the
    // view and both data sets' display links suspended.
    void reloadTab(const TTabBilgi &Info);
    // Asks before unsaved prices of the current tab are thrown away; true
    // when there are none or the user lets them go.
    bool confirmDiscard();
    void setCommandStates(bool Duzenle, bool Kaydet, std::optional<bool> Sil);
    void refreshCurrentTab();

    std::array<TDegisenHucreler *, TabCount> FChanged{};
    bool FShown = false;
    bool FInGrid = false;
};
