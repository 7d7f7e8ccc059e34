#pragma once

// The price history as the work window reads it: whether the database has
// it (an older file does not until velmora-dbinit --upgrade), and its rows
// for a cell, a row or a whole list, newest first.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace db {
class Connection;
class DataSet;
class Transaction;
} // namespace db

// A row's sizes as the history records them: "40x40 / 50x30 / 60x20".
QString PriceRowSizeText(const db::DataSet *Table, int Row);

// Whether the connected database holds the history table; asked of the
// engine once per attachment.
bool PriceHistoryAvailable();

struct TFiyatGecmisiSatiri
{
    qint64 Id = 0; // the save's record
    QDateTime Time;
    QString User;
    int RowId = 0;
    QString Size;
    QString Column;
    QVariant Old;
    QVariant New;
};

struct TFiyatGecmisiSuzgec
{
    QString List;             // the table of the tab
    std::optional<int> RowId; // one row, or the whole list
    QString Column;           // one column of that row, or every column
    QDate From;               // inclusive, when valid
    QDate To;                 // inclusive, when valid
    QString User;             // exact, when not empty
};

// At most Limit rows, newest first; *More (when given) tells whether there
// were more. Throws db::Error.
QList<TFiyatGecmisiSatiri> ReadPriceHistory(const TFiyatGecmisiSuzgec &Filter, int Limit = 5000,
                                            bool *More = nullptr);
QList<TFiyatGecmisiSatiri> ReadPriceHistory(db::Connection &Connection,
                                            db::Transaction *Transaction,
                                            const TFiyatGecmisiSuzgec &Filter, int Limit,
                                            bool *More);
// The users that appear in a list's history, sorted.
QStringList PriceHistoryUsers(const QString &List);
