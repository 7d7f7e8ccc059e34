#pragma once

#include "db/DataSet.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <vector>

// The cells of one shown data set whose value differs from what was loaded:
// what "Fiyat Kaydet" would write and a tab change would lose. A cell is
// noted with its loaded value when it is first written (typed into the grid,
// pasted or cleared) and counts as changed while its value differs from that.
// A reload of the data set forgets every note.
class TDegisenHucreler : public QObject
{
    Q_OBJECT

public:
    explicit TDegisenHucreler(db::DataSet *DataSet, QObject *Parent = nullptr);

    db::DataSet *DataSet() const { return FDataSet; }

    // Remembers the value a cell had before a write; later notes of the
    // same cell keep the first one.
    void Note(int Row, int Field, const QVariant &Original);
    bool IsChanged(int Row, int Field) const;
    // The value the cell was loaded with: its noted value, else its value now.
    QVariant Loaded(int Row, int Field) const;
    bool HasChanges() const;
    bool IsEmpty() const { return FOriginals.isEmpty(); }
    void Clear();

    // While one lives, a wholesale refresh of the data set is the caller's
    // own bulk write (a paste, a clear) and keeps the notes.
    class TKeep
    {
    public:
        explicit TKeep(TDegisenHucreler *Cells);
        ~TKeep();
        TKeep(const TKeep &) = delete;
        TKeep &operator=(const TKeep &) = delete;

    private:
        QPointer<TDegisenHucreler> FCells;
    };

private:
    static quint64 Key(int Row, int Field)
    {
        return (quint64(quint32(Row)) << 32) | quint32(Field);
    }
    void DataSetReset();
    void StateChanged();
    void EditValueChanged(int Field);

    QPointer<db::DataSet> FDataSet;
    QHash<quint64, QVariant> FOriginals;
    int FKeep = 0;
    // The row being edited through the grid, as it was before the edit.
    int FEditRow = -1;
    std::vector<QVariant> FEditOriginal;
};

// Two values are the same price: both empty, or equal.
bool AyniDeger(const QVariant &A, const QVariant &B);
