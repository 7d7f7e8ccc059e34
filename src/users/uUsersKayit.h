#pragma once

#include <QDialog>
#include <QPointer>
#include <QVariantList>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QToolBar;

class TfrmUsers;
enum TRefreshMode : quint8;

// One account of SIS_USERS, created, changed or deleted. The list opens it
// in its new, edit or delete mode and fills the inputs; saving and deleting
// check the logged-in user's rights, write inside DM->TransFbUpdate and make
// the list follow. Stored passwords are hashes and never come back into the
// password inputs: a save with both left empty keeps the stored one.
class TfrmUsersKayit : public QDialog
{
    Q_OBJECT

public:
    // Owner: the list that opens the window; it owns it and is refreshed
    // after every write while it exists.
    explicit TfrmUsersKayit(QWidget *Owner);
    ~TfrmUsersKayit() override;

    void barKaydetClick();
    void barKayitSilClick();
    void barGosterGizleClick();
    void barKapatClick();
    void FormCreate();
    void FormClose();
    void FormDestroy();

    QToolBar *bmUsersKayitBar1 = nullptr;
    QAction *barKaydet = nullptr;
    QAction *barKayitSil = nullptr;
    QAction *barGosterGizle = nullptr;
    QAction *barKapat = nullptr;
    QScrollArea *sbZemin = nullptr;
    QFrame *gbZemin = nullptr;
    QComboBox *txtKullaniciTipi = nullptr;
    QCheckBox *chkAktifPasif = nullptr;
    QLineEdit *txtKullaniciAdi = nullptr;
    QLineEdit *txtSifre = nullptr;
    QLineEdit *txtSifreTekrar = nullptr;
    QCheckBox *chkEkleyebilir = nullptr;
    QCheckBox *chkDuzenleyebilir = nullptr;
    QCheckBox *chkOkuyabilir = nullptr;
    QCheckBox *chkSilebilir = nullptr;
    // The ID of the record worked on; 0 while it is not stored yet.
    QSpinBox *EditKayitID = nullptr;

public slots:
    // Escape: closes, asking first when an input was changed and not saved.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildToolBar();
    // The inputs as the opener filled them or as last saved.
    QVariantList FKayitliGirisler;
    void buildInputs();
    bool passwordsMatch();
    // False (after the warning) when the change would leave no active
    // administrator who can read and edit or add; StaysKeeper: the record
    // keeps being one after the change.
    bool leavesAnAdministrator(int ID, bool StaysKeeper);
    void refreshList(int Key, TRefreshMode Mode);

    QPointer<TfrmUsers> FList;
};
