#pragma once

#include "data/QuoteStore.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QToolBar;
class TfrmZelvaran;

namespace db {
class DataSource;
class MemTable;
} // namespace db

namespace ui {
class GridControl;
class GridView;
class WrapTabBar;
} // namespace ui

// "Teklifler": the kept quotations, newest first, the latest revision of
// each number (earlier ones on request), the expired ones apart. Opens one
// into the work window's quotation list, prints it from there, copies it
// into a new quotation or deletes it.
class TfrmTeklifler : public QWidget
{
    Q_OBJECT

public:
    // Opens (or brings forward) the work window; nullptr when it cannot be.
    using TZelvaranSaglayici = std::function<TfrmZelvaran *()>;

    explicit TfrmTeklifler(QWidget *Owner = nullptr);
    ~TfrmTeklifler() override;

    void SetZelvaranSaglayici(TZelvaranSaglayici Saglayici) { FZelvaran = std::move(Saglayici); }

    // Reads the list again, keeping the focused quotation where it can.
    void Yenile();
    // The revision the focused row shows; nullptr when none is focused.
    const TStoredQuote *SeciliTeklif() const;

    void barAcClick();
    void barYazdirClick();
    void barKopyalaClick();
    void barSilClick();
    void barBulClick();
    void barKapatClick();
    void tcGecerlilikChange();
    void txtGridBulPropertiesChange();

    enum TGecerlilik { gcGecerli = 0, gcSuresiGecmis = 1, gcTumu = 2 };

    QToolBar *bmTeklifler = nullptr;
    QAction *barAc = nullptr;
    QAction *barYazdir = nullptr;
    QAction *barKopyala = nullptr;
    QAction *barSil = nullptr;
    QAction *barBul = nullptr;
    QAction *barYenile = nullptr;
    QAction *barKapat = nullptr;
    QFrame *gbBulPanel = nullptr;
    ui::WrapTabBar *tcGecerlilik = nullptr;
    QCheckBox *chkEskiRevizyonlar = nullptr;
    QLabel *lblGridBul = nullptr;
    QLineEdit *txtGridBul = nullptr;
    QLabel *lblBilgi = nullptr;
    ui::GridControl *grTeklifler = nullptr;
    ui::GridView *grTekliflerDBTableView1 = nullptr;
    db::MemTable *vtTeklifler = nullptr;
    db::DataSource *DsTeklifler = nullptr;

protected:
    void closeEvent(QCloseEvent *Event) override;
    void showEvent(QShowEvent *Event) override;

private:
    void buildToolBar();
    void buildSearchPanel();
    void buildGrid();
    // Fills the table from FTeklifler by the chosen validity.
    void fill();
    void fill(qint64 keep);
    void updateCommands();
    // The work window with the focused quotation loaded into it.
    TfrmZelvaran *openInWorkWindow(bool AsCopy);

    TZelvaranSaglayici FZelvaran;
    QList<TStoredQuote> FTeklifler; // as read, every revision
    QList<int> FShown;              // rows of the table -> FTeklifler
    bool FAvailable = false;
    QPointer<QWidget> FTab; // the main window's tab, once it is known
};
