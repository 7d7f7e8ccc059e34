#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

// Tables that came after the first delivered database. velmora-dbinit makes
// them in a new file and adds them to an older one (--upgrade); the program
// only looks whether they are there and, where not, leaves the commands that
// need them disabled.
struct SchemaAddition
{
    QString table;  // the table whose presence stands for the whole addition
    QString script; // its statements, run in order by the script runner
    // Set for columns added to a table of an earlier addition: this column's
    // presence stands for the addition.
    QString column = {};
};

const QList<SchemaAddition> &SchemaAdditions();
// What names an addition in the lists below: its table, or TABLE.COLUMN.
QString SchemaAdditionMarker(const SchemaAddition &addition);

// The quotation lines' source cells (list table, row ID, field, saved).
inline constexpr const char *QuoteLineSourceColumn = "KAYNAKTABLO";

// The recorded price changes: one row per cell a price save wrote.
inline constexpr const char *PriceHistoryTable = "ZLV_FIYATGECMISI";
// The catalogue weights per list, size and wall thickness.
inline constexpr const char *WeightCatalogueTable = "ZLV_AGIRLIK";

// The customer cards, and the quotation's link to one of them.
inline constexpr const char *CustomerTable = "ZLV_MUSTERI";
inline constexpr const char *QuoteCustomerColumn = "MUSTERIID";

// Whether a table exists in the connected database.
bool TableExists(db::Connection &connection, const QString &table);
bool ColumnExists(db::Connection &connection, const QString &table, const QString &column);
// The same for the program's own attachment, looked up once per attachment
// (commands ask it on every enable); false while not connected.
bool ProgramDatabaseHasTable(const QString &table);
bool ProgramDatabaseHasColumn(const QString &table, const QString &column);
// The additions missing from the connected database (their markers), in order.
QStringList MissingSchemaAdditions(db::Connection &connection);
// Runs the script of every addition that is missing; returns their tables.
QStringList AddMissingSchemaAdditions(db::Connection &connection);
// Every table an addition's script makes, in script order (its marker last
// or among them): what an upgrade tells the user it added.
QStringList SchemaAdditionTables(const QString &markerTable);

// What the program tells a user of an older database file that lacks a
// table, named as the user knows it ("fiyat geçmişi tablosu").
QString SchemaUpgradeHint(const QString &what = QStringLiteral("fiyat geçmişi tablosu"));
