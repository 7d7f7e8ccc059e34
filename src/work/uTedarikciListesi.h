#pragma once

// "Tedarikçi Listesi İçe Aktar": the supplier's file read, its columns given
// their meaning, and every cell that would change shown before anything
// does. The dialog changes nothing itself; the work window writes the
// accepted changes into the tab in the edit mode.

#include "work/SupplierImport.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;

class TfrmTedarikciListesi : public QDialog
{
    Q_OBJECT

public:
    // List: the tab's rows and prices; Table: its table name, under which
    // the mapping of each file layout is remembered.
    TfrmTedarikciListesi(const QString &FileName, TSupplierFile File, TImportList List,
                         const QString &Table, QWidget *Parent = nullptr);

    TImportMapping Mapping() const;
    const TImportPreview &Preview() const { return FPreview; }

    QLabel *lblDosya = nullptr;
    QComboBox *cbSayfa = nullptr;
    QSpinBox *txtBaslikSatiri = nullptr;
    QTableWidget *grSutunlar = nullptr;
    QComboBox *cbSayiBicimi = nullptr;
    QDoubleSpinBox *txtEsik = nullptr;
    QLabel *lblOzet = nullptr;
    QTabWidget *tcOnizleme = nullptr;
    QTableWidget *grDegisiklikler = nullptr;
    QListWidget *lstEslesmeyenSatirlar = nullptr;
    QListWidget *lstEslesmeyenSutunlar = nullptr;
    QListWidget *lstBahsedilmeyenler = nullptr;
    QPushButton *btnUygula = nullptr;
    QPushButton *btnVazgec = nullptr;

private:
    void sheetChosen();
    // Fills the column table from the mapping, without previewing.
    void showMapping(const TImportMapping &Mapping);
    void updatePreview();
    QComboBox *meaningOf(int Column) const;

    TSupplierFile FFile;
    TImportList FList;
    QString FTable;
    TImportPreview FPreview;
    bool FFilling = false;
};

// How the command asks for the file (an open dialog); an empty answer
// cancels. Tests swap it.
using TTedarikciDosyaSecici = std::function<QString(QWidget *Parent)>;
void SetTedarikciDosyaSecici(TTedarikciDosyaSecici Secici);
QString TedarikciDosyasiSec(QWidget *Parent);
