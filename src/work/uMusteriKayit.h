#pragma once

#include <QDialog>
#include <QPointer>
#include <QVariantList>

class QAction;
class QCheckBox;
class QFrame;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QToolBar;

namespace db {
class DataSet;
}
namespace ui {
class NumberEdit;
}

class TfrmMusteriler;
enum TRefreshMode : quint8;

// One customer card of ZLV_MUSTERI, created, changed or deleted. The list
// opens it modeless in one of three modes; saving and deleting check the
// logged-in user's rights, write inside DM->TransFbUpdate and make the list
// follow. A dialog to assistive tools; Escape closes it, asking first while
// it holds input not yet saved.
class TfrmMusteriKayit : public QDialog
{
    Q_OBJECT

public:
    enum class Mode : quint8 { New, Edit, Delete };

    explicit TfrmMusteriKayit(QWidget *Owner);
    ~TfrmMusteriKayit() override;

    // Caption, commands and whether the inputs can be changed.
    void SetMode(Mode M);
    // Fills the inputs from row Row of Source (the list's query).
    void Load(const db::DataSet &Source, int Row);
    // Whether an input differs from what was loaded or last saved.
    bool HasUnsavedInput() const;

    void barKaydetClick();
    void barKayitSilClick();
    void barKapatClick();

    QToolBar *bmMusteriKayitBar1 = nullptr;
    QAction *barKaydet = nullptr;
    QAction *barKayitSil = nullptr;
    QAction *barKapat = nullptr;
    QScrollArea *sbZemin = nullptr;
    QFrame *gbZemin = nullptr;
    QLineEdit *txtUnvan = nullptr;
    QLineEdit *txtKisaAd = nullptr;
    QCheckBox *chkAktifPasif = nullptr;
    QLineEdit *txtVergiDairesi = nullptr;
    QLineEdit *txtVergiNo = nullptr;
    QLineEdit *txtAdres = nullptr;
    QLineEdit *txtIlce = nullptr;
    QLineEdit *txtIl = nullptr;
    QLineEdit *txtTelefon1 = nullptr;
    QLineEdit *txtTelefon2 = nullptr;
    QLineEdit *txtEposta = nullptr;
    QLineEdit *txtYetkili = nullptr;
    ui::NumberEdit *txtIskonto = nullptr;
    QLineEdit *txtAciklama = nullptr;
    // The ID of the card worked on; 0 while it is not stored yet.
    QSpinBox *EditKayitID = nullptr;

public slots:
    // Escape: closes like the close box, asking about unsaved input.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildToolBar();
    void buildInputs();
    bool validTaxNumber();
    // A card quotations point to stays; offers to make it passive instead.
    bool deleteAllowed(int ID);
    void makePassive(int ID);
    void refreshList(int Key, TRefreshMode Mode);
    QVariantList inputValues() const;

    QPointer<TfrmMusteriler> FList;
    QVariantList FSaved;
    bool FCloseWithoutAsking = false;
};
