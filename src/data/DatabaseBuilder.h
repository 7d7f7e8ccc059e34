#pragma once

#include <QString>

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

// The schema script as delivered.
QString SchemaScript();
