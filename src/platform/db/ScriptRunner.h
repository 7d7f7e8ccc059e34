#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace db {

class Connection;

// One piece of an isql-style script.
struct ScriptItem
{
    enum class Kind {
        Statement,      // goes to the engine
        Commit,         // COMMIT [WORK]
        Rollback,       // ROLLBACK [WORK]
        CreateDatabase, // CREATE DATABASE / CREATE SCHEMA: made by the caller
        SetCommand,     // an isql setting (SET SQL DIALECT, SET NAMES ...): ignored
    };
    Kind kind = Kind::Statement;
    QString text; // without the terminator, comments before it and surrounding blanks
    int line = 0; // 1-based line where the text starts

    bool operator==(const ScriptItem &other) const
    {
        return kind == other.kind && text == other.text && line == other.line;
    }
};

// Splits a script at the current terminator (";" at first), honouring
// SET TERM, comments, string literals and quoted identifiers. Text after the
// last terminator counts as a final statement.
QList<ScriptItem> splitScript(QStringView script);

// Runs a script on a connected database, one statement at a time in a
// read-write transaction of its own. DDL is committed after each statement
// (a new table is invisible to the transaction that made it), other work at
// COMMIT and at the end. On an error the open work is rolled back and a
// db::Error naming the line is thrown. Returns the number of statements run.
int runScript(Connection &connection, QStringView script);

} // namespace db
