#pragma once

// The lexical rules of Firebird SQL the db layer needs to find parameters and
// statement ends: literals, quoted identifiers and comments are passed over
// whole, so nothing inside them is taken for a parameter or a terminator.

#include <QStringView>

namespace db::sql {

// True for the characters of an unquoted identifier or parameter name.
inline bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// True when a comment ("--" to the end of the line, or "/* ... */") starts at i.
bool isCommentStart(QStringView s, qsizetype i);

// The length of the string literal ('...' with '' inside, or q'{...}' with any
// of the paired delimiters), quoted identifier ("..." with "" inside) or
// comment starting at i; 0 when none starts there. One left open runs to the
// end of the text.
qsizetype quotedLength(QStringView s, qsizetype i);

// The first position at or after from (and before to) that is neither a
// blank nor inside a comment; to when there is none.
qsizetype skipBlanksAndComments(QStringView s, qsizetype from, qsizetype to);

} // namespace db::sql
