#pragma once

// The supplier's catalogue weights: kg/m per list, size and wall thickness,
// kept in ZLV_AGIRLIK. Where the catalogue has a value it wins over the
// formulas of SteelWeight. A row of a list is known by its first size text
// (the sizes of a profile row share their weight).

#include <QHash>
#include <QString>

#include <optional>

namespace db {
class Connection;
class DataSet;
class Transaction;
} // namespace db

#include "data/SchemaAdditions.h"

// Whether the program's database has the table (an older file may not).
bool WeightTableAvailable();

// One list's catalogue weights, by row size and price column.
class TAgirliklar
{
public:
    std::optional<double> value(const QString &size, const QString &column) const;
    void set(const QString &size, const QString &column, double kgPerMetre);
    bool isEmpty() const { return FValues.isEmpty(); }
    qsizetype size() const { return FValues.size(); }
    // Every value as (size, column, kg/m), in no order.
    template<typename F> void forEach(F &&f) const
    {
        for (auto it = FValues.cbegin(); it != FValues.cend(); ++it) {
            const qsizetype tab = it.key().indexOf(u'\t');
            f(it.key().left(tab), it.key().mid(tab + 1), it.value());
        }
    }

private:
    QHash<QString, double> FValues; // "size\tCOLUMN" → kg/m
};

// The size a row of a price list is known by in the weight table: its first
// size text that is not empty, trimmed.
QString WeightRowSize(const db::DataSet *Table, int Row);

TAgirliklar ReadWeights(db::Connection &Connection, db::Transaction *Transaction,
                        const QString &List);
// Replaces the list's weights with these, in one transaction of its own.
void SaveWeights(db::Connection &Connection, const QString &List, const TAgirliklar &Weights);

// A cell's weight per metre and where it came from.
struct TKgPerMetre
{
    double kg = 0;
    bool catalogue = false; // from the weight table, not the formula
};

// The weight per metre of a row of a price list at a price field: the
// catalogue's value when the weights hold one, else the formula's from the
// row's size text (a pipe list has the field EBAT). No value when neither
// gives one; the size that could not be read is then put in UnreadSize.
std::optional<TKgPerMetre> CellKgPerMetre(const db::DataSet *Table, int Row, int Field,
                                          const TAgirliklar *Weights,
                                          QString *UnreadSize = nullptr);
