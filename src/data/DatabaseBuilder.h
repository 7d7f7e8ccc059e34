#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

// Creates a database file from the schema (compiled in from schema.sql) and,
// when asked, fills it with the delivered content, through the same db layer
// the program uses. The client library must be the bundle's.
struct DatabaseBuildOptions
{
    QString databasePath;
    QString clientLibrary; // .../FbDb503/libfbclient.so.2
    QString password;      // SYSDBA's; the embedded engine does not check it
    bool withContent = true;
    bool overwrite = false;
};

// Throws db::Error on failure; a half-built file is removed.
void BuildDatabase(const DatabaseBuildOptions &options);

// What an upgrade did: the copy taken first (empty when nothing was
// missing, so the file was left alone) and the tables it added.
struct DatabaseUpgradeResult
{
    QString backupPath;
    QStringList addedTables;
};

// Adds the tables of later releases to an existing file (databasePath)
// after copying it to FILE.yedek-<yyyy-MM-dd> (or -2, -3 ... when that copy
// exists). Runs again without change; never touches the existing tables.
// Throws db::Error when the file is missing, cannot be copied or opened.
DatabaseUpgradeResult UpgradeDatabase(const DatabaseBuildOptions &options);

// The options that upgrade the file behind a connection as it is set up
// (its file and client library). The connection must let go of the file
// before UpgradeDatabase copies it.
DatabaseBuildOptions UpgradeOptionsFor(const db::Connection &connection);

// The schema script as delivered.
QString SchemaScript();
