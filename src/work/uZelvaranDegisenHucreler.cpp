/*
 * Remembers what the cells of a data set held before they were written, so that changed cells can
 * be told from loaded ones. Cells are noted by row and field number, either through a direct call
 * to Note or from the data set's edit signals. The first note takes a snapshot of the data set,
 * and a value is stored separately only where that snapshot does not hold the original. A reset of
 * the data set drops all of it unless a TKeep is alive.
 */
#include "work/uZelvaranDegisenHucreler.h"

#include "db/DataSet.h"

#include <algorithm>

bool AyniDeger(const QVariant &A, const QVariant &B)
{
    // Null equals only null, so a cleared price differs from a price of 0.
    const bool aNull = !A.isValid() || A.isNull();
    const bool bNull = !B.isValid() || B.isNull();
    if (aNull || bNull)
        return aNull == bNull;
    // Prices are doubles on both sides nearly always.
    if (A.typeId() == QMetaType::Double && B.typeId() == QMetaType::Double)
        return *static_cast<const double *>(A.constData()) ==
               *static_cast<const double *>(B.constData());
    return QVariant::compare(A, B) == QPartialOrdering::Equivalent;
}

TDegisenHucreler::TDegisenHucreler(db::DataSet *DataSet, QObject *Parent)
    : QObject(Parent)
    , FDataSet(DataSet)
{
    if (!DataSet)
        return;
    connect(DataSet, &db::DataSet::reset, this, &TDegisenHucreler::DataSetReset);
    connect(DataSet, &db::DataSet::stateChanged, this, &TDegisenHucreler::StateChanged);
    connect(DataSet, &db::DataSet::editValueChanged, this, &TDegisenHucreler::EditValueChanged);
}

void TDegisenHucreler::Note(int Row, int Field, const QVariant &Original)
{
    if (Row < 0 || Field < 0)
        return;
    // Taken once, at the first note after a Clear; later notes rely on the same snapshot.
    if (FNotedRows.empty() && FDataSet && FDataSet->isActive())
        FLoaded = FDataSet->snapshot();
    if (std::size_t(Row) >= FRows.size()) {
        // Grows by doubling, up to the data set's rows.
        std::size_t size = FRows.size() * 2;
        if (FDataSet)
            size = std::min(size, std::size_t(FDataSet->recordCount()));
        // With 8 rows held, Row 8 and 12 records, the size becomes 12; Row + 1 is the lower bound,
        // so the vector never shrinks here.
        FRows.resize(std::max(std::size_t(Row) + 1, size));
    }
    TOriginalRow &o = FRows[std::size_t(Row)];
    if (o.Noted.isEmpty())
        FNotedRows.push_back(Row);
    // One bit per field: field 70 is bit 6 of word 1.
    const qsizetype word = Field / 64;
    if (word >= o.Noted.size())
        o.Noted.resize(word + 1, 0);
    const quint64 bit = quint64(1) << (Field % 64);
    // The first original wins, so repeated edits of a cell cannot replace it.
    if (o.Noted[word] & bit)
        return;
    o.Noted[word] |= bit;
    // Only a cell written before it was noted needs a value of its own.
    if (!FLoaded.holds(Row, Field, Original))
        FOwnValues.insert(CellKey(Row, Field), Original);
}

QVariant TDegisenHucreler::LoadedValue(int Row, int Field) const
{
    const auto own = FOwnValues.constFind(CellKey(Row, Field));
    return own != FOwnValues.cend() ? *own : FLoaded.value(Row, Field);
}

bool TDegisenHucreler::IsChanged(int Row, int Field) const
{
    if (!FDataSet || Field < 0)
        return false;
    const TOriginalRow *o = Original(Row);
    if (!o || !o->IsNoted(Field))
        return false;
    // A noted cell set back to its original value counts as unchanged.
    return !AyniDeger(FDataSet->value(Row, Field), LoadedValue(Row, Field));
}

QVariant TDegisenHucreler::Loaded(int Row, int Field) const
{
    if (const TOriginalRow *o = Original(Row); o && o->IsNoted(Field))
        return LoadedValue(Row, Field);
    return FDataSet ? FDataSet->value(Row, Field) : QVariant();
}

bool TDegisenHucreler::HasChanges() const
{
    if (!FDataSet)
        return false;
    const int fields = FDataSet->fieldCount();
    for (const int row : FNotedRows) {
        const TOriginalRow &o = FRows[std::size_t(row)];
        for (int field = 0; field < fields; ++field) {
            if (o.IsNoted(field) &&
                !AyniDeger(FDataSet->value(row, field), LoadedValue(row, field)))
                return true;
        }
    }
    return false;
}

void TDegisenHucreler::Clear()
{
    FRows.clear();
    FRows.shrink_to_fit();
    FNotedRows.clear();
    FNotedRows.shrink_to_fit();
    FLoaded = db::Snapshot();
    FOwnValues.clear();
    FEditRow = -1;
}

void TDegisenHucreler::DataSetReset()
{
    // FKeep counts the living TKeep objects, so they may nest; notes survive resets until the last
    // one is gone.
    if (FKeep == 0)
        Clear();
}

void TDegisenHucreler::StateChanged()
{
    if (!FDataSet)
        return;
    // Outside the Edit state the row is -1, which makes EditValueChanged ignore the signal.
    FEditRow = FDataSet->state() == db::DataSet::State::Edit ? FDataSet->currentRow() : -1;
}

void TDegisenHucreler::EditValueChanged(int Field)
{
    if (!FDataSet || FEditRow < 0 || FEditRow != FDataSet->currentRow() || Field < 0 ||
        Field >= FDataSet->fieldCount())
        return;
    // Until the post, the posted row is the one before the edit.
    Note(FEditRow, Field, FDataSet->postedValue(FEditRow, Field));
}

TDegisenHucreler::TKeep::TKeep(TDegisenHucreler *Cells)
    : FCells(Cells)
{
    if (FCells)
        ++FCells->FKeep;
}

TDegisenHucreler::TKeep::~TKeep()
{
    if (FCells)
        --FCells->FKeep;
}
