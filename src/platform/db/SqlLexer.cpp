/*
 * Measures how far quoted text and comments reach, so a scanner can step over them whole.
 * quotedLength() tries one lexical form after another, and skipBlanksAndComments() uses it to jump
 * a comment that isCommentStart() has found. Nothing is kept between calls.
 */
#include "db/SqlLexer.h"

#include <algorithm>

namespace db::sql {

namespace {

QChar closingDelimiter(QChar open)
{
    switch (open.unicode()) {
    case '(':
        return u')';
    case '[':
        return u']';
    case '{':
        return u'}';
    case '<':
        return u'>';
    default:
        return open;
    }
}

} // namespace

bool isCommentStart(QStringView s, qsizetype i)
{
    return i + 1 < s.size() &&
           ((s[i] == u'-' && s[i + 1] == u'-') || (s[i] == u'/' && s[i + 1] == u'*'));
}

// i must lie inside s, because s[i] is read unchecked.
qsizetype quotedLength(QStringView s, qsizetype i)
{
    const qsizetype n = s.size();
    const QChar c = s[i];
    if (c == u'\'' || c == u'"') {
        qsizetype j = i + 1;
        while (j < n) {
            if (s[j] == c) {
                // A doubled quote stands for one quote character and does not close the text:
                // 'a''b' gives 6.
                if (j + 1 < n && s[j + 1] == c) {
                    j += 2;
                    continue;
                }
                return j + 1 - i;
            }
            ++j;
        }
        return n - i;
    }
    if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
        // The newline is left out of the length.
        const qsizetype e = s.indexOf(u'\n', i);
        return (e < 0 ? n : e) - i;
    }
    if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
        // Searching from i + 2 keeps the opening star from also serving as the closing one.
        const qsizetype e = s.indexOf(u"*/", i + 2);
        return (e < 0 ? n : e + 2) - i;
    }
    // A q that ends a longer name opens no literal, hence the look at the character before it.
    // Inside, a lone quote is plain text: q'(it's)' gives 9.
    if ((c == u'q' || c == u'Q') && i + 2 < n && s[i + 1] == u'\'' &&
        (i == 0 || !isNameChar(s[i - 1]))) {
        const QChar close = closingDelimiter(s[i + 2]);
        for (qsizetype j = i + 3; j + 1 < n; ++j) {
            if (s[j] == close && s[j + 1] == u'\'')
                return j + 2 - i;
        }
        return n - i;
    }
    return 0;
}

qsizetype skipBlanksAndComments(QStringView s, qsizetype from, qsizetype to)
{
    qsizetype i = from;
    while (i < to) {
        if (s[i].isSpace())
            ++i;
        else if (isCommentStart(s, i))
            i += quotedLength(s, i);
        else
            break;
    }
    // A comment may run past to, so the result is capped.
    return std::min(i, to);
}

} // namespace db::sql
