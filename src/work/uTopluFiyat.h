#pragma once

// The two dialogs that plan new prices for a tab without touching it: the
// bulk change ("Toplu Fiyat Değişikliği") and the price from a price per
// kilogram ("Kg fiyatından hesapla"). Each shows what it would do before the
// user accepts; the work window then writes the plan into the tab's table in
// the edit mode, to be reviewed and saved as usual.

#include <QDialog>
#include <QList>

#include <optional>
#include <vector>

class QComboBox;
class QDialogButtonBox;
class QLabel;

namespace db {
class DataSet;
}
namespace ui {
class NumberEdit;
}

// The grid's selection in the tab's terms: the data-set rows of the
// selected cells and the price fields among their columns, each in the
// order the grid shows them.
struct TFiyatSecimi
{
    QList<int> Rows;
    QList<int> Fields;
};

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
    // Selection: for the "selected rows" and "selected thickness columns"
    // scopes, offered only when it holds rows or price fields.
    TfrmTopluFiyat(const db::DataSet *Table, const TFiyatSecimi &Selection, QWidget *Parent);

    // Also the scopes of the price from a price per kilogram.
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
    TFiyatSecimi FSelection;
    std::vector<bool> FPickedRows;
};

class TfrmKgFiyat : public QDialog
{
    Q_OBJECT

public:
    // Pipes: sizes are outer diameters ("48,3"); else profiles ("40x40").
    TfrmKgFiyat(const db::DataSet *Table, bool Pipes, const TFiyatSecimi &Selection,
                QWidget *Parent);

    QList<TFiyatAtama> Plan(int *Unreadable = nullptr) const;
    // The weight per metre of a row at a price field, when it can be read.
    static std::optional<double> KgPerMetre(const db::DataSet *Table, bool Pipes, int Row,
                                            int Field);

    QComboBox *cmbKapsam = nullptr; // TfrmTopluFiyat::TKapsam
    ui::NumberEdit *edtKgFiyat = nullptr;
    ui::NumberEdit *edtEkOran = nullptr;
    QComboBox *cmbYuvarlama = nullptr;
    QLabel *lblOzet = nullptr;
    QDialogButtonBox *btnlar = nullptr;

private:
    void UpdateSummary();

    const db::DataSet *FTable;
    bool FPipes;
    TFiyatSecimi FSelection;
    std::vector<bool> FPickedRows;
};

// The tooltip of a price cell: the weight per metre of its size and wall
// thickness and the price per kilogram its price implies. Empty for cells
// without a price and for sizes that cannot be read as numbers.
QString FiyatHucresiIpucu(const db::DataSet *Table, int Row, int Field);
