#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include "db/SqlLexer.h"

namespace db {

// A statement whose named parameters (:NAME) were replaced by positional
// markers (?), with the parameter name of each marker in order.
struct ParsedSql
{
    QString sql;
    QStringList positions;
};

// Finds :NAME parameters outside string literals ('...', q'{...}'), quoted
// identifiers and comments. "::" is kept as it is. PSQL is never rewritten:
// definitions of procedures, triggers, functions and packages are returned
// unchanged, and EXECUTE BLOCK only has its header (up to AS) rewritten. A
// name may occur more than once; each occurrence is its own position.
ParsedSql parseParams(QStringView sql);

// The distinct names of a parsed statement in order of first occurrence,
// compared case-insensitively.
QStringList distinctParamNames(const QStringList &positions);

using sql::isNameChar;

} // namespace db
