#pragma once

#include "db/DataSet.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVarLengthArray>
#include <QVariant>

#include <vector>

// The cells of one shown data set whose value differs from what was loaded:
// what "Fiyat Kaydet" would write and a tab change would lose. A cell is
// noted with its loaded value when it is first written (typed into the grid,
// pasted or cleared) and counts as changed while its value differs from that.
// A reload of the data set forgets every note.
//
// The loaded values are a snapshot of the data set taken at the first note
// (a reference per field; a field is copied once when it is first written),
// so a paste of many rows costs a bit per cell, not a copy per cell. Only a
// cell noted with a value the snapshot does not hold keeps a value of its own.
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
    bool IsEmpty() const { return FNotedRows.empty(); }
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
    // Which cells of a written row were written.
    struct TOriginalRow
    {
        QVarLengthArray<quint64, 1> Noted;

        bool IsNoted(int Field) const
        {
            const qsizetype word = Field / 64;
            return word < Noted.size() && (Noted[word] >> (Field % 64)) & 1u;
        }
    };

    const TOriginalRow *Original(int Row) const
    {
        if (Row < 0 || std::size_t(Row) >= FRows.size())
            return nullptr;
        const TOriginalRow &o = FRows[std::size_t(Row)];
        return o.Noted.isEmpty() ? nullptr : &o;
    }
    QVariant LoadedValue(int Row, int Field) const;
    void DataSetReset();
    void StateChanged();
    void EditValueChanged(int Field);

    static quint64 CellKey(int Row, int Field)
    {
        return (quint64(quint32(Row)) << 32) | quint32(Field);
    }

    QPointer<db::DataSet> FDataSet;
    // Indexed by row; rows never written hold nothing.
    std::vector<TOriginalRow> FRows;
    std::vector<int> FNotedRows;
    // The posted rows at the first note, and the noted cells whose loaded
    // value it does not hold.
    db::Snapshot FLoaded;
    QHash<quint64, QVariant> FOwnValues;
    int FKeep = 0;
    // The row being edited through the grid.
    int FEditRow = -1;
};

// Two values are the same price: both empty, or equal.
bool AyniDeger(const QVariant &A, const QVariant &B);
