#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QDateTime;
class QLabel;
class QLineEdit;
class QLocale;
class QPushButton;
class QToolButton;
class QScrollArea;
class QSplitter;
class QToolBar;
class TDegisenHucreler;
struct TFiyatCakismasi;
class TfrmDigerMalzKyt;
class TDosMove;

namespace db {
class DataSet;
class DataSource;
class MemTable;
class Query;
} // namespace db

namespace report {
class Report;
} // namespace report

namespace ui {
class NumberEdit;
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
    // Overwrite: the conflicting cells of a refused save, to write over them.
    void SaveTabPrices(const TTabBilgi &Info,
                       const std::vector<TFiyatCakismasi> *Overwrite = nullptr);
    void SaveShownRows(const TTabBilgi &Info);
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

    // ===== quotation side: calculator strip, quotation list, printing =====

    // --- calculator strip (uZelvaranHesap.cpp)
    // Takes the focused cell of View into the calculator: a size cell is
    // remembered as the size text, a price cell sets the unit price.
    void SeciliHucreyiAktar(ui::GridView *View);
    // Recomputes the discounted price, the sales price and the net amount.
    void FiyatHesapla();
    void grProfilDBTableView1CellClick(ui::GridView *Sender);
    void grBProfilDBTableView1CellClick(ui::GridView *Sender);
    void grBorularDBTableView1CellClick(ui::GridView *Sender);
    void grBBorularDBTableView1CellClick(ui::GridView *Sender);
    void grIskBorularDBTableView1CellClick(ui::GridView *Sender);
    void grDigerMalzDBTableView1CellClick(ui::GridView *Sender);
    void grProfilDBTableView1FocusedItemChanged(ui::GridView *Sender);
    void grProfilDBTableView1FocusedRecordChanged(ui::GridView *Sender);
    void txtBirimFiyatPropertiesChange();
    void txtIskontoPropertiesChange();
    void txtKdvOraniPropertiesChange();
    void txtMiktarPropertiesChange();
    void txtSatisFiyatiPropertiesChange();
    void chkSfKontrolPropertiesEditValueChanged();

    // --- quotation list and rates (uZelvaranTeklif.cpp)
    void barTeklifeEkleClick();
    void btnTeklifeEkleClick();
    void barYeniTeklifClick();
    void btnIskKaydetClick();
    void btnKdvKaydetClick();
    void barYardimClick();
    // Key is the typed character, changed in place before the box takes it.
    void txtUnvanSirketKeyPress(QChar &Key);

    // --- printing (uZelvaranRapor.cpp)
    void barTeklifYazdirClick();
    void btnTeklifiYazdirClick();
    void barFisDizaynClick();
    // The template file printing and designing use.
    static QString TeklifRaporDosyasi();

    QLabel *lblEbat = nullptr;
    QLineEdit *txtEbat = nullptr;
    QLabel *lblBirimFiyat = nullptr;
    ui::NumberEdit *txtBirimFiyat = nullptr;
    QLabel *lblIskonto = nullptr;
    ui::NumberEdit *txtIskonto = nullptr;
    QToolButton *btnIskKaydet = nullptr;
    QLabel *lblIskontoluFiyat = nullptr;
    ui::NumberEdit *txtIskontoluFiyat = nullptr;
    QLabel *lblKdvOrani = nullptr;
    ui::NumberEdit *txtKdvOrani = nullptr;
    QToolButton *btnKdvKaydet = nullptr;
    QCheckBox *chkSfKontrol = nullptr;
    QLabel *lblSatisFiyati = nullptr;
    ui::NumberEdit *txtSatisFiyati = nullptr;
    QLabel *lblMiktar = nullptr;
    ui::NumberEdit *txtMiktar = nullptr;
    QLabel *lblNetTutar = nullptr;
    ui::NumberEdit *txtNetTutar = nullptr;
    QPushButton *btnTeklifeEkle = nullptr;
    QPushButton *btnTeklifiYazdir = nullptr;

    QLineEdit *txtUnvanSirket = nullptr;
    ui::GridControl *grTeklif = nullptr;
    ui::GridView *grTeklifDBTableView1 = nullptr;
    db::MemTable *vtTeklif = nullptr;
    db::DataSource *DsTeklif = nullptr;

    // The report's data set: the quote lines under the name "dbTeklif".
    db::DataSource *dbTeklif = nullptr;
    std::shared_ptr<report::Report> rpTeklif;

    // ===== end of the quotation side =====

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
    // view and both data sets' display links suspended; the table then
    // stands on Row (the first row when out of range).
    void reloadTab(const TTabBilgi &Info, int Row = 0);
    // Asks before unsaved prices of the current tab are thrown away; true
    // when there are none or the user lets them go.
    bool confirmDiscard();
    void setCommandStates(bool Duzenle, bool Kaydet, std::optional<bool> Sil);
    void refreshCurrentTab();

    std::array<TDegisenHucreler *, TabCount> FChanged{};
    bool FShown = false;
    bool FInGrid = false;

    // --- quotation side
    void buildHesapPanel();
    void connectHesapToGrids();
    void buildTeklifPanel();
    void connectTeklifCommands();
    // FormCreate's steps for the quotation list and the sales-price editor.
    void FormCreateTeklif();
    void FormDestroyTeklif();
};

// Program-wide state of the calculator, shared by every work window: the
// text of the last size cell taken (empty at start-up, kept by "Yeni Teklif"
// and across closing the window) and the flag that keeps the recalculation
// from running inside itself while it writes its own editors.
QString &SeciliEbat();
bool &FiyatHesaplaniyor();

// The text of the report's heading: the title without blanks at either end,
// " - ", the short date and " - ", the long time of the regional settings.
QString UnvanSirketZamanMetni(const QString &Unvan, const QDateTime &Zaman, const QLocale &Bolge);
