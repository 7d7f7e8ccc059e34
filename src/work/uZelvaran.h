#pragma once

#include "work/QuoteHeader.h"
#include "work/QuoteStrip.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QDateTime;
class QLabel;
class QLineEdit;
class QLocale;
class QMenu;
class QPushButton;
class QToolButton;
class QScrollArea;
class QSplitter;
class QToolBar;
class TDegisenHucreler;
struct TFiyatCakismasi;
class TfrmDigerMalzKyt;
class TDosMove;
struct TPriceTab;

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

struct TFiyatAtama;
struct TRecoveryWork;
class TAgirliklar;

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
    // The tab's entry in PriceTabs(): captions, suffix, size and price fields.
    const TPriceTab *Tanim = nullptr;
    int Index = -1; // position in FTabList and in the tab control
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
    // After a refused save: the list read again, the cells another desk
    // changed showing its values, this desk's other edits laid back over it.
    void ReloadKeepingEdits(const TTabBilgi &Info, const std::vector<TFiyatCakismasi> &Conflicts);
    // The checks the material record window makes, over every row of a
    // grid that shows its list query; false (focus on the row) when one fails.
    bool CheckShownRows(const TTabBilgi &Info);
    void barFiyatDuzenleClick();
    void barIslemIptalClick();
    void barFiyatlariSilClick();
    void barFiyatKaydetClick();
    // The current tab holds typed, pasted or cleared prices not yet saved.
    bool HasUnsavedPrices() const;
    // The quotation holds lines, which closing or a new quotation throws away.
    bool HasQuotationLines() const;
    // Whether the quotation total can still be held with one more line.
    bool TotalHoldsLine(double netAmount) const;
    // Asks before the quotation's lines are thrown away; true when there are
    // none or the user lets them go.
    bool ConfirmQuotationDiscard();
    // Everything this window would lose on closing, asked one question at a
    // time; true when the window may close. The main window, the tab's close
    // box and "Kapat" all close through it.
    bool ConfirmClose();
    // The edit right for prices and rates; without it the toolkit's refusal
    // is shown and false returned.
    bool CheckEditRight() const;
    bool PriceToolTab(TTabBilgi &Info);
    // The cells of a tab's shown data set written and not yet saved.
    TDegisenHucreler *ChangedCells(int Tab) const;

    // --- spreadsheet paste (uZelvaranYapistir.cpp)
    // Pastes into Table, the data set View shows, from View's focused cell
    // on in the order View shows its rows and columns.
    void PasteFromClipboard(ui::GridView *View, db::DataSet *Table);
    void barExceldenYapistirClick();

    // --- bulk change and prices from ₺/kg (uZelvaranToplu.cpp)
    void barTopluFiyatClick();
    void barKgFiyatClick();
    void barFiyatGecmisiClick();
    void barAgirlikTablosuClick();
    // --- supplier price list import (uZelvaranIceAktar.cpp)
    void barTedarikciIceAktarClick();
    // The catalogue weights of a list, read once and kept until the weight
    // table saves them; none on a database without the table.
    const TAgirliklar *Agirliklar(const QString &List);
    // Writes planned values into the tab's table in the edit mode, each cell
    // marked as changed, for the user to review and save or cancel.
    void ApplyPriceWrites(const TTabBilgi &Info, const QList<TFiyatAtama> &Writes);

    // --- the price list printed and as a spreadsheet (uZelvaranFiyatListesi.cpp)
    void barFiyatListesiYazdirClick();
    // Every tab's list in one document, a section each with its headings:
    // the tab in front as shown, the others as the database has them.
    void barTumSekmeleriYazdirClick();
    void barFiyatListesiDizaynClick();
    void barExcelAktarClick();
    // The price list's template file.
    static QString FiyatListesiRaporDosyasi();
    QAction *barFiyatListesiYazdir = nullptr;
    QMenu *mnuFiyatListesiYazdir = nullptr;
    QAction *barBuSekmeyiYazdir = nullptr;    // "Bu Sekme"
    QAction *barTumSekmeleriYazdir = nullptr; // "Tüm sekmeler"
    QAction *barFiyatListesiDizayn = nullptr;
    QAction *barExcelAktar = nullptr;
    // The rows and headings of the printed list, under the names the template reads.
    db::MemTable *vtFiyatListesi = nullptr;
    db::MemTable *vtFiyatListesiBaslik = nullptr;
    std::shared_ptr<report::Report> rpFiyatListesi;

    // --- other materials (uZelvaranDigerMalz.cpp)
    void btnYeniMalzKayitClick();
    void btnMalzDuzenleClick();
    void btnMalzSilClick();

    // One entry per tab of PriceTabs(), in tab order.
    std::vector<TTabBilgi> FTabList;
    TQuoteHeader FQuoteHeader;

    TDosMove *DosMove = nullptr;

    QToolBar *bmZelvaran = nullptr;
    QAction *barYardim = nullptr;
    QAction *barFiyatDuzenle = nullptr;
    QAction *barFiyatKaydet = nullptr;
    QAction *barFiyatlariSil = nullptr;
    QAction *barExceldenYapistir = nullptr;
    QAction *barIslemIptal = nullptr;
    // In the menu of "Fiyat Düzenle"'s button.
    QAction *barTopluFiyat = nullptr;
    QAction *barKgFiyat = nullptr;
    QAction *barFiyatGecmisi = nullptr;   // disabled on a database without the history
    QAction *barAgirlikTablosu = nullptr; // disabled on a database without the weight table
    QAction *barTedarikciIceAktar = nullptr;
    // Alt+T: opens the price tools' menu from the keyboard.
    QAction *barFiyatAraclari = nullptr;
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
    // The handler of every grid's cell choice (a click, or a key that moves
    // to another cell).
    void grProfilDBTableView1CellClick(ui::GridView *Sender);
    void chkSfKontrolPropertiesEditValueChanged();
    // The list cell at Row and Field of a tab as the strip names its price.
    TPriceSource priceSourceOf(const TTabBilgi &Info, int Row, const QString &Field) const;
    // Makes the strip follow its price cell's value in its list.
    void followChosenCell();
    QLabel *lblHesapNotu = nullptr;
    // The strip's model; the editors mirror it.
    TQuoteStrip *FHesap = nullptr;

    // --- quotation list and rates (uZelvaranTeklif.cpp)
    void barTeklifeEkleClick();
    void btnTeklifeEkleClick();
    void barYeniTeklifClick();
    void btnIskKaydetClick();
    void btnKdvKaydetClick();
    void barYardimClick();
    // Key is the typed character, changed in place before the box takes it.
    void txtUnvanSirketKeyPress(QChar &Key);
    // A line added from a price its list had not saved.
    bool IsUnsavedPriceLine(int Row) const;
    static QString UnsavedLineHint();
    // The lines so marked, of one list's table or (empty) of any.
    QList<int> UnsavedPriceLines(const QString &Table = QString()) const;
    // Before printing or saving a quotation with marked lines; Action names
    // the command ("Teklif yazdırılacak."). True when it may go on.
    bool ConfirmUnsavedPriceLines(const QString &Action);
    // "İptal" of a list's edits: its marked lines are removed when the user agrees.
    void UnsavedLinesOnCancel(const QString &Table);
    // After a list's save: lines whose cell now stores their price lose the mark.
    void UnsavedLinesOnSave(const TTabBilgi &Info);
    // The kept quotation being edited (empty number: a new one).
    const TQuoteHeader &QuoteHeader() const { return FQuoteHeader; }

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

    // --- formal quotation, PDF and firm details (uZelvaranRapor.cpp)
    enum class TTeklifSablonu { Fis, Resmi }; // "Teklif Fişi (A5)", "Resmi Teklif (A4)"
    // Fills the template of that kind with the quotation and opens the
    // preview; the plain print command is Fis.
    void TeklifOnizle(TTeklifSablonu Sablon);
    // "PDF Kaydet": the quotation with the chosen template (FPdfSablonu)
    // written to a file the user names, without the preview; true when a
    // file was written.
    bool barPdfKaydetClick();
    void barFirmaBilgileriClick();
    // Opens the designer on the file of that template.
    void TeklifDizayn(TTeklifSablonu Sablon);
    // Loads the template of that kind into rpTeklif and binds and fills its
    // data sets: the lines (dbTeklif), the formal offer's lines with their
    // amounts (dbTeklifSatir), the firm (dbFirma) and the number, dates,
    // customer, totals, terms and note (dbTeklifBilgi).
    void TeklifRaporuHazirla(TTeklifSablonu Sablon, const QDateTime &Zaman);
    // What a print shows: the window's own quotation, or a kept one printed
    // from "Teklifler" without taking the window's place.
    struct TTeklifBaskisi
    {
        db::DataSet *Satirlar = nullptr; // fields as vtTeklif
        TQuoteHeader Baslik;
        QString Unvan;
    };
    TTeklifBaskisi EldekiTeklif() const;
    void TeklifRaporuHazirla(TTeklifSablonu Sablon, const QDateTime &Zaman,
                             const TTeklifBaskisi &Baski);
    // Previews kept revision Id with that template; the window's quotation
    // stays as it is. False when the revision is gone.
    bool KayitliTeklifiYazdir(qint64 Id, TTeklifSablonu Sablon);
    // The file "PDF Kaydet" proposes, in the last folder used.
    QString OnerilenPdfDosyasi() const;
    static QString ResmiTeklifRaporDosyasi();
    static QString TeklifSablonDosyasi(TTeklifSablonu Sablon);

    TTeklifSablonu FPdfSablonu = TTeklifSablonu::Resmi;
    QMenu *mnuTeklifYazdir = nullptr;
    QAction *barTeklifFisi = nullptr;  // "Teklif Fişi (A5)"
    QAction *barResmiTeklif = nullptr; // "Resmi Teklif (A4)"
    QAction *barPdfKaydet = nullptr;
    QAction *barFirmaBilgileri = nullptr;
    QMenu *mnuRaporDizayn = nullptr;
    QAction *barDizaynFis = nullptr;
    QAction *barDizaynResmi = nullptr;
    db::MemTable *vtTeklifSatir = nullptr;
    db::MemTable *vtFirma = nullptr;
    db::MemTable *vtTeklifBilgi = nullptr;
    // --- kept quotations (uZelvaranKayit.cpp)
    // "Teklifi Kaydet" (F7): a new number for a quotation never saved, the
    // next revision of a reopened one; "Farklı Kaydet": always a new number.
    void barTeklifiKaydetClick();
    void barFarkliKaydetClick();
    // Loads a stored revision into the quotation list, after the question
    // when lines would be lost. AsCopy loads its title and lines as a new,
    // unnumbered quotation. False when nothing was loaded.
    bool OpenStoredQuote(qint64 Id, bool AsCopy = false);
    // Forgets the kept quotation: the list is a new one from now on.
    void ResetQuoteHeader();
    // The quotation list holds exactly what was last saved or reopened.
    bool QuoteUnchangedSinceStored() const { return FQuoteUnchanged; }

    QWidget *pnlTeklifBaslik = nullptr;
    QLabel *lblTeklifNo = nullptr;
    QLabel *lblTeklifBilgi = nullptr;
    QToolButton *btnTeklifiKaydet = nullptr;
    QAction *barTeklifiKaydet = nullptr;
    QAction *barFarkliKaydet = nullptr;

    // ===== end of the quotation side =====

    // --- unsaved work kept across a signal (uZelvaranKurtarma.cpp)
    // What closing now would lose: the quotation's lines with its header
    // (none for a kept quotation unchanged since), and the current tab's
    // unsaved prices with the values they were loaded with.
    TRecoveryWork KaydedilmemisCalisma() const;
    // Puts such work back: the lines into the quotation, the prices into the
    // edit mode as unsaved. Returns the cells left alone because the
    // database holds another value than the one they were loaded with, as
    // the user knows them.
    QStringList KaydedilmemisCalismayiYukle(const TRecoveryWork &Work);

protected:
    void closeEvent(QCloseEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void showEvent(QShowEvent *Event) override;

private:
    void buildCommandBar();
    void buildLayout();
    // The sheets, grids, in-memory tables and data sources of every tab of
    // PriceTabs(), and the window's named references to them.
    void buildTabs();
    void setupGrid(ui::GridView *View, const QString &Caption);
    QList<ui::GridColumn> priceViewColumns(ui::GridView *View, const TPriceTab &Tab) const;
    QList<ui::GridColumn> digerMalzColumns() const;
    ui::GridStyle changedCellStyle(const ui::GridView *View, int Row, const QString &Field) const;
    void focusChanged(QWidget *Old, QWidget *Now);
    ui::GridControl *gridOf(QWidget *Widget) const;
    int tabIndexOf(const ui::GridView *View) const;
    const TTabBilgi *tabOf(const ui::GridView *View) const;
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

    std::vector<TDegisenHucreler *> FChanged;
    // The tab whose unsaved prices the user let go on leaving it, until it is reloaded.
    int FLetGoTab = -1;
    QHash<QString, std::shared_ptr<const TAgirliklar>> FAgirliklar;
    // The row a failed save could not write, as the user knows it.
    QString FKaydedilemeyenSatir;
    std::vector<ui::GridControl *> FGrids;
    bool FShown = false;
    // The first list could not be read: the window closes without questions.
    bool FFirstReadFailed = false;
    bool FInGrid = false;

    // --- quotation side
    void buildHesapPanel();
    void connectHesapToGrids();
    // Shows the model's values in the editors.
    void hesapGoster();
    void buildTeklifPanel();
    void connectTeklifCommands();
    // FormCreate's steps for the quotation list and the sales-price editor.
    void FormCreateTeklif();
    void FormDestroyTeklif();

    // --- formal quotation and PDF
    void buildYazdirMenuleri();
    void buildFiyatListesiMenusu();
    // Fills the formal offer's data sets; false when the amounts could not
    // be computed (the sums are then left empty).
    bool teklifVerileriniDoldur(const QDateTime &Zaman, const TTeklifBaskisi &Baski);
    db::MemTable *vtBaskiTeklif = nullptr; // a kept quotation's lines while it prints
    // The title area and the save commands above the customer title.
    void buildKayitPanel(QWidget *Parent);
    void updateQuoteTitle();
    void quoteContentChanged();
    void saveQuote(bool AsNew);
    bool FQuoteUnchanged = false;
    bool FQuoteLoading = false;
    // A reopened revision's lines whose list price differs today (old → new).
    QStringList FPriceDifferences;
};

// How "PDF Kaydet" asks where to write (a save dialog opened on the proposed
// path); an empty answer cancels. Tests swap it.
using TPdfDosyaSecici = std::function<QString(QWidget *Parent, const QString &Proposed)>;
void SetPdfDosyaSecici(TPdfDosyaSecici Secici);

// Program-wide state of the calculator, shared by every work window: the
// text of the last size cell taken (empty at start-up, kept by "Yeni Teklif"
// and across closing the window), and where it was taken: the tab's index
// and the row's ID. The recalculation guard FiyatHesaplaniyor() is in
// QuoteStrip.h.
QString &SeciliEbat();
struct TSeciliEbatKaynagi
{
    int tab = -1;
    QVariant row;
};
TSeciliEbatKaynagi &SeciliEbatKaynagi();

// The text of the report's heading: the title without blanks at either end,
// " - ", the short date and " - ", the long time of the regional settings.
// A row named as the user knows it: its sizes (profiles: up to three,
// joined by " / "), or its number when it has none.
QString RowSizeText(const db::DataSet &Data, int Row, const QStringList &SizeFields);

QString UnvanSirketZamanMetni(const QString &Unvan, const QDateTime &Zaman, const QLocale &Bolge);
