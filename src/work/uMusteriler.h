#pragma once

#include <QPointer>
#include <QWidget>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QToolBar;

namespace db {
class DataSource;
class Query;
} // namespace db

namespace ui {
class GridControl;
class GridView;
class WrapTabBar;
} // namespace ui

class TfrmMusteriKayit;

// The customer cards of ZLV_MUSTERI in a read-only grid, filtered by active
// or passive and narrowed by typed text. Opens the record window in its new,
// edit or delete mode; the record windows belong to the list and die with it.
class TfrmMusteriler : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmMusteriler(QWidget *Owner = nullptr);
    ~TfrmMusteriler() override;

    void barYeniKayitClick();
    void barDuzenleClick();
    void barSilClick();
    void barBulClick();
    void barKapatClick();
    void tcAktifPasifChange();
    void txtGridBulPropertiesChange();

    QToolBar *bmMusterilerBar1 = nullptr;
    QAction *barYeniKayit = nullptr;
    QAction *barDuzenle = nullptr;
    QAction *barSil = nullptr;
    QAction *barBul = nullptr;
    QAction *barKapat = nullptr;
    QFrame *gbBulPanel = nullptr;
    ui::WrapTabBar *tcAktifPasif = nullptr;
    QLabel *lblGridBul = nullptr;
    QLineEdit *txtGridBul = nullptr;
    ui::GridControl *grMusteriler = nullptr;
    ui::GridView *grMusterilerDBTableView1 = nullptr;
    // The list, read through DM->TransFbDefault; APID 1 active, 0 passive,
    // unset every card.
    db::Query *QryMusteriler = nullptr;
    db::DataSource *DsMusteriler = nullptr;

    // The single new-record window, empty while none is open.
    QPointer<TfrmMusteriKayit> YeniKayitForm;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildToolBar();
    void buildSearchPanel();
    void buildGrid();
    void openRecordWindow(bool DeleteMode);
};
