#pragma once

// "Ağırlık Tablosu": the supplier's catalogue weights (kg/m) of one price
// list, size by wall thickness, typed or pasted from a spreadsheet like a
// price grid and saved into ZLV_AGIRLIK. An empty cell leaves the weight to
// the formula.

#include "work/WeightTable.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;

namespace db {
class DataSet;
class MemTable;
} // namespace db
namespace ui {
class GridControl;
class GridView;
} // namespace ui

struct TPriceTab;

class TfrmAgirlikTablosu : public QDialog
{
    Q_OBJECT

public:
    // List: the tab's table with its rows (sizes) and price columns;
    // Weights: what the database holds for it.
    TfrmAgirlikTablosu(const db::DataSet *List, const TPriceTab &Tab, const TAgirliklar &Weights,
                       QWidget *Parent);

    // The weights as the grid holds them; false, with a warning shown, when
    // a cell is not a weight.
    bool CollectWeights(TAgirliklar &Weights);
    // Writes the grid into the database (with the edit right); true when saved.
    bool Save();
    // Pastes the clipboard from the focused cell on.
    void PasteFromClipboard();
    // What the database holds since the last save (or the opening).
    const TAgirliklar &SavedWeights() const { return FSaved; }
    bool IsModified() const { return FModified; }

    ui::GridControl *grAgirlik = nullptr;
    ui::GridView *grAgirlikDBTableView1 = nullptr;
    db::MemTable *vtAgirlik = nullptr;
    QLabel *lblBilgi = nullptr;
    QPushButton *btnYapistir = nullptr;
    QPushButton *btnKaydet = nullptr;
    QPushButton *btnKapat = nullptr;

signals:
    void Kaydedildi();

protected:
    void done(int Result) override;

private:
    QString FList;       // the table name
    QStringList FKeys;   // per row: the size it is known by
    QStringList FFields; // the price fields, in the list's order
    TAgirliklar FSaved;
    bool FModified = false;
};
