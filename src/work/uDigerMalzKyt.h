#pragma once

#include <QDialog>
#include <QPointer>
#include <QVariantList>

class QAction;
class QFrame;
class QLineEdit;
class QSpinBox;
class QToolBar;
class TfrmZelvaran;
enum TRefreshMode : quint8;

namespace ui {
class NumberEdit;
}

// One material of ZLV_DIGERMALZ, created, changed or deleted. The work
// window opens it in its new, edit or delete mode and fills it; saving and
// deleting check the logged-in user's rights, write inside
// DM->TransFbUpdate, make the "Diğer Malzeme" list follow and close the
// window.
class TfrmDigerMalzKyt : public QDialog
{
    Q_OBJECT

public:
    // Owner: the work window; it owns the record window, and its list is
    // refreshed after every write while it exists.
    explicit TfrmDigerMalzKyt(QWidget *Owner);
    ~TfrmDigerMalzKyt() override;

    void barKaydetClick();
    void barKayitSilClick();
    void barKapatClick();

    // What a material's name must be wherever it is written: given (not
    // blanks only) and at most MaxLength characters (0: no limit). A failure
    // is shown as the field checks show theirs, focusing Focus.
    static bool MalzemeAdiGecerli(const QString &Ad, int MaxLength, QWidget *Focus);

    QToolBar *bmDigerMalzKytBar1 = nullptr;
    QAction *barKaydet = nullptr;
    QAction *barKayitSil = nullptr;
    QAction *barKapat = nullptr;
    QFrame *gbZemin = nullptr;
    QLineEdit *txtMalzemeAdi = nullptr;
    ui::NumberEdit *txtMalzemeFiyati = nullptr;
    // The ID of the material worked on; 0 while it is not stored yet.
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
    void refreshList(int Key, TRefreshMode Mode);

    QPointer<TfrmZelvaran> FWork;
};
