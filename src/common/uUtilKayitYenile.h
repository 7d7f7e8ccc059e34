#pragma once

#include <QString>
#include <QVariant>

namespace db {
class Query;
class Transaction;
} // namespace db
namespace ui {
class GridView;
}

// Where the focus goes after a list is re-read.
enum TRefreshMode : quint8 {
    rmLocateKey = 0, // after an insert: the row with the given key, first column
    rmBookmark = 1,  // after an update: the record that was current
    rmRecNo = 2,     // after a delete: the same record number, or the last record
};

// Re-reads a list's query after a save and puts the grid's focus back on the
// right row. Starts Transaction when it is not active (and leaves it so);
// does nothing when an argument is missing or the query is closed. Any error
// while re-reading or positioning is raised again as
// "Grid yenileme hatası: " followed by its message.
void KayitYenile(db::Transaction *Transaction, db::Query *Query, ui::GridView *View,
                 const QString &KeyField, const QVariant &KeyValue, TRefreshMode Mode);
