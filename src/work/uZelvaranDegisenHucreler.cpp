#include "work/uZelvaranDegisenHucreler.h"

#include "db/DataSet.h"

bool AyniDeger(const QVariant &A, const QVariant &B)
{
    const bool aNull = !A.isValid() || A.isNull();
    const bool bNull = !B.isValid() || B.isNull();
    if (aNull || bNull)
        return aNull == bNull;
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
    const quint64 key = Key(Row, Field);
    if (!FOriginals.contains(key))
        FOriginals.insert(key, Original);
}

bool TDegisenHucreler::IsChanged(int Row, int Field) const
{
    if (!FDataSet || FOriginals.isEmpty())
        return false;
    const auto it = FOriginals.constFind(Key(Row, Field));
    if (it == FOriginals.cend())
        return false;
    return !AyniDeger(FDataSet->value(Row, Field), it.value());
}

QVariant TDegisenHucreler::Loaded(int Row, int Field) const
{
    const auto it = FOriginals.constFind(Key(Row, Field));
    if (it != FOriginals.cend())
        return it.value();
    return FDataSet ? FDataSet->value(Row, Field) : QVariant();
}

bool TDegisenHucreler::HasChanges() const
{
    if (!FDataSet)
        return false;
    for (auto it = FOriginals.cbegin(); it != FOriginals.cend(); ++it) {
        const int row = int(it.key() >> 32);
        const int field = int(it.key() & 0xffffffffu);
        if (!AyniDeger(FDataSet->value(row, field), it.value()))
            return true;
    }
    return false;
}

void TDegisenHucreler::Clear()
{
    FOriginals.clear();
    FEditRow = -1;
    FEditOriginal.clear();
}

void TDegisenHucreler::DataSetReset()
{
    if (FKeep == 0)
        Clear();
}

void TDegisenHucreler::StateChanged()
{
    if (!FDataSet)
        return;
    if (FDataSet->state() != db::DataSet::State::Edit) {
        FEditRow = -1;
        FEditOriginal.clear();
        return;
    }
    if (FEditRow == FDataSet->currentRow())
        return;
    // Entering the edit state copies the row; nothing is changed yet.
    FEditRow = FDataSet->currentRow();
    FEditOriginal.resize(std::size_t(FDataSet->fieldCount()));
    for (int f = 0; f < FDataSet->fieldCount(); ++f)
        FEditOriginal[std::size_t(f)] = FDataSet->currentValue(f);
}

void TDegisenHucreler::EditValueChanged(int Field)
{
    if (!FDataSet || FEditRow < 0 || FEditRow != FDataSet->currentRow() || Field < 0 ||
        std::size_t(Field) >= FEditOriginal.size())
        return;
    Note(FEditRow, Field, FEditOriginal[std::size_t(Field)]);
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
