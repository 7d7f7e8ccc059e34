#pragma once

#include <QPointer>
#include <QWidget>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QToolBar;

namespace ui {
class GridControl;
class GridView;
class WrapTabBar;
} // namespace ui

class TfrmUsersKayit;

// The user list: the accounts of SIS_USERS in a read-only grid over
// DM->QryUsers, filtered by active or passive and narrowed by typed text.
// Opens the record window in its new, edit or delete mode; the record
// windows belong to the list and die with it.
class TfrmUsers : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmUsers(QWidget *Owner = nullptr);
    ~TfrmUsers() override;

    void barYeniKayitClick();
    void barDuzenleClick();
    void barSilClick();
    void barBulClick();
    void barKapatClick();
    void FormCreate();
    void FormClose();
    void FormDestroy();
    void grUsersDBTableView1KeyPress(QChar Key);
    void tcAktifPasifChange();
    void txtGridBulPropertiesChange();

    QToolBar *bmUsersBar1 = nullptr;
    QAction *barYeniKayit = nullptr;
    QAction *barDuzenle = nullptr;
    QAction *barSil = nullptr;
    QAction *barBul = nullptr;
    QAction *barKapat = nullptr;
    QFrame *gbBulPanel = nullptr;
    ui::WrapTabBar *tcAktifPasif = nullptr;
    QLabel *lblGridBul = nullptr;
    QLineEdit *txtGridBul = nullptr;
    ui::GridControl *grUsers = nullptr;
    ui::GridView *grUsersDBTableView1 = nullptr;

    // The single new-record window, empty while none is open.
    QPointer<TfrmUsersKayit> YeniKayitForm;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolBar();
    void buildSearchPanel();
    void buildGrid();
    void openRecordWindow();

    // Set only while "Kayıt Sil" opens a record window.
    bool FSilModu = false;
};
