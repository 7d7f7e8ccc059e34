#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

// The tables and their columns a script's CREATE / RECREATE TABLE
// statements make, names in upper case as the engine keeps them.
using TTableColumns = QMap<QString, QStringList>;
TTableColumns TablesOfScript(const QString &Script);

// What a database must hold to be this program's: the tables and columns of
// the delivered schema and, for each later addition whose marker table is
// there, all of that addition's (an older file lacks whole additions, never
// parts of one).
struct TSchemaShape
{
    TTableColumns required;
    // Marker (a table, or TABLE.COLUMN for columns added to one), its tables.
    QList<std::pair<QString, TTableColumns>> additions;
};
const TSchemaShape &ProgramSchemaShape();

// What a connected database lacks of Shape, one Turkish line each ("Tablo
// yok: X", "Sütun yok: X.Y"); empty when it has everything.
QStringList MissingSchemaParts(db::Connection &Connection, const TSchemaShape &Shape);

// Whether the database holds at least one active administrator (user type
// 1) with a name, so that someone can log in after a restore.
bool HasActiveAdministrator(db::Connection &Connection);
