#pragma once

// The two dialogs that plan new prices for a tab without touching it: the
// bulk change ("Toplu Fiyat Değişikliği") and the price from a price per
// kilogram ("Kg fiyatından hesapla"). Each shows what it would do before the
// user accepts; the work window then writes the plan into the tab's table in
// the edit mode, to be reviewed and saved as usual.

#include <QDialog>
#include <QList>

#include <optional>

class QComboBox;
class QDialogButtonBox;
class QLabel;

namespace db {
class DataSet;
}
namespace ui {
class NumberEdit;
}

// A cell of the tab and the value planned for it.
struct TFiyatAtama
{
    int Row = -1;
    int Field = -1;
    double Value = 0;
    bool Empty = false; // write an empty cell instead of Value
};

class TfrmTopluFiyat : public QDialog
{
    Q_OBJECT

public:
    // FocusedRow and FocusedField: the grid's focused cell (-1 when none),
    // for the "selected row" and "selected column" scopes.
    TfrmTopluFiyat(const db::DataSet *Table, int FocusedRow, int FocusedField, QWidget *Parent);

    enum TKapsam { TumSekme, SeciliSatir, SeciliSutun };
    QList<TFiyatAtama> Plan() const;

    QComboBox *cmbKapsam = nullptr;
    QComboBox *cmbIslem = nullptr;
    ui::NumberEdit *edtMiktar = nullptr;
    QComboBox *cmbYuvarlama = nullptr;
    QLabel *lblOzet = nullptr;
    QDialogButtonBox *btnlar = nullptr;

private:
    void UpdateSummary();

    const db::DataSet *FTable;
    int FFocusedRow;
    int FFocusedField;
};

class TfrmKgFiyat : public QDialog
{
    Q_OBJECT

public:
    // Pipes: sizes are outer diameters ("48,3"); else profiles ("40x40").
    TfrmKgFiyat(const db::DataSet *Table, bool Pipes, QWidget *Parent);

    QList<TFiyatAtama> Plan(int *Unreadable = nullptr) const;
    // The weight per metre of a row at a price field, when it can be read.
    static std::optional<double> KgPerMetre(const db::DataSet *Table, bool Pipes, int Row,
                                            int Field);

    ui::NumberEdit *edtKgFiyat = nullptr;
    ui::NumberEdit *edtEkOran = nullptr;
    QComboBox *cmbYuvarlama = nullptr;
    QLabel *lblOzet = nullptr;
    QDialogButtonBox *btnlar = nullptr;

private:
    void UpdateSummary();

    const db::DataSet *FTable;
    bool FPipes;
};
