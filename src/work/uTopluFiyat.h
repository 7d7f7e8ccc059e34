#pragma once

// The two dialogs that plan new prices for a tab without touching it: the
// bulk change ("Toplu Fiyat Değişikliği") and the price from a price per
// kilogram ("Kg fiyatından hesapla"). Each shows what it would do before the
// user accepts; the work window then writes the plan into the tab's table in
// the edit mode, to be reviewed and saved as usual.

#include <QDialog>
#include <QList>
#include <QStringList>

#include <optional>
#include <vector>

class QComboBox;
class TAgirliklar;
struct TPriceChange;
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
    // List: the tab's table, under which the rounding chosen is remembered.
    TfrmTopluFiyat(const db::DataSet *Table, const QString &List, const TFiyatSecimi &Selection,
                   QWidget *Parent);

    // Also the scopes of the price from a price per kilogram.
    enum TKapsam { TumSekme, SeciliSatir, SeciliSutun };
    // The cells that change; Refused counts cells that would stop being a
    // price, Against those the rounding would take the other way.
    QList<TFiyatAtama> Plan(int *Refused = nullptr, int *Against = nullptr) const;
    TPriceChange Change() const;

    QComboBox *cmbKapsam = nullptr;
    QComboBox *cmbIslem = nullptr;
    ui::NumberEdit *edtMiktar = nullptr;
    QComboBox *cmbYuvarlama = nullptr;
    QComboBox *cmbYuvarlamaYonu = nullptr; // TRoundingDirection
    QLabel *lblOzet = nullptr;
    QDialogButtonBox *btnlar = nullptr;

private:
    void UpdateSummary();

    const db::DataSet *FTable;
    QString FList;
    TFiyatSecimi FSelection;
    std::vector<bool> FPickedRows;
};

class TfrmKgFiyat : public QDialog
{
    Q_OBJECT

public:
    // Weights: the list's catalogue weights (none: the formulas only).
    TfrmKgFiyat(const db::DataSet *Table, const TAgirliklar *Weights, const TFiyatSecimi &Selection,
                QWidget *Parent);

    // The cells that change; Unread names, quoted and once each, the sizes
    // whose weight neither the catalogue nor the formulas give.
    QList<TFiyatAtama> Plan(QStringList *Unread = nullptr) const;

    QComboBox *cmbKapsam = nullptr; // TfrmTopluFiyat::TKapsam
    ui::NumberEdit *edtKgFiyat = nullptr;
    ui::NumberEdit *edtEkOran = nullptr;
    QComboBox *cmbYuvarlama = nullptr;
    QComboBox *cmbYuvarlamaYonu = nullptr; // TRoundingDirection
    QLabel *lblOzet = nullptr;
    QDialogButtonBox *btnlar = nullptr;

private:
    void UpdateSummary();

    const db::DataSet *FTable;
    const TAgirliklar *FWeights;
    TFiyatSecimi FSelection;
    std::vector<bool> FPickedRows;
};

// The tooltip of a price cell: the weight per metre of its size and wall
// thickness, where it came from (the list's catalogue weights or the
// formula), and the price per kilogram its price implies. Empty for cells
// without a price and for sizes whose weight is not known.
QString FiyatHucresiIpucu(const db::DataSet *Table, int Row, int Field,
                          const TAgirliklar *Weights = nullptr);
