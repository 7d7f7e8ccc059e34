#pragma once

// "Fiyat Geçmişi": the recorded changes of the focused cell, its row or the
// whole tab, newest first, filtered by date and user; the old value of a
// chosen change can be taken back into the tab.

#include "work/PriceHistory.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;

class TfrmFiyatGecmisi : public QDialog
{
    Q_OBJECT

public:
    enum TKapsam { Hucre, Satir, Sekme };
    // List: the tab's table; RowId and Column: the focused cell (0 / empty
    // when none), for the cell and row scopes.
    TfrmFiyatGecmisi(const QString &List, int RowId, const QString &Column, QWidget *Parent);

    void Reload();
    // The shown change chosen, or nullptr.
    const TFiyatGecmisiSatiri *Selected() const;

    QComboBox *cmbKapsam = nullptr;
    QCheckBox *chkTarih = nullptr;
    QDateEdit *edtBaslangic = nullptr;
    QDateEdit *edtBitis = nullptr;
    QComboBox *cmbKullanici = nullptr;
    QTableWidget *grdGecmis = nullptr;
    QLabel *lblBilgi = nullptr;
    QPushButton *btnEskiDegeriAl = nullptr;
    QPushButton *btnKapat = nullptr;

signals:
    // The user asks for the old value of this change in the tab.
    void EskiDegerIstendi(const TFiyatGecmisiSatiri &Change);

private:
    QString FList;
    int FRowId;
    QString FColumn;
    QList<TFiyatGecmisiSatiri> FRows;
};
