#include "db/ParamParser.h"

namespace db {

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

// Length of a literal, quoted identifier or comment starting at i, or 0 when
// none starts there. Unterminated ones run to the end of the text.
qsizetype skippedLength(QStringView s, qsizetype i)
{
    const qsizetype n = s.size();
    const QChar c = s[i];
    if (c == u'\'' || c == u'"') {
        qsizetype j = i + 1;
        while (j < n) {
            if (s[j] == c) {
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
        const qsizetype e = s.indexOf(u'\n', i);
        return (e < 0 ? n : e) - i;
    }
    if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
        const qsizetype e = s.indexOf(u"*/", i + 2);
        return (e < 0 ? n : e + 2) - i;
    }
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

// The first words of a statement, skipping blanks and comments.
QStringList leadingWords(QStringView s, int count)
{
    QStringList words;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && words.size() < count) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if ((c == u'-' || c == u'/') && skippedLength(s, i) > 0) {
            i += skippedLength(s, i);
        } else if (isNameChar(c)) {
            qsizetype j = i;
            while (j < n && isNameChar(s[j]))
                ++j;
            words.append(s.mid(i, j - i).toString().toUpper());
            i = j;
        } else {
            break;
        }
    }
    return words;
}

bool isModuleDefinition(const QStringList &w)
{
    if (w.isEmpty())
        return false;
    qsizetype k = 0;
    if (w[0] == u"CREATE" || w[0] == u"ALTER" || w[0] == u"RECREATE") {
        k = 1;
        if (w[0] == u"CREATE" && w.size() > 2 && w[1] == u"OR" && w[2] == u"ALTER")
            k = 3;
    } else {
        return false;
    }
    if (k >= w.size())
        return false;
    const QString &what = w[k];
    return what == u"PROCEDURE" || what == u"TRIGGER" || what == u"FUNCTION" || what == u"PACKAGE";
}

} // namespace

ParsedSql parseParams(QStringView s)
{
    ParsedSql out;
    const QStringList words = leadingWords(s, 4);
    if (isModuleDefinition(words)) {
        out.sql = s.toString();
        return out;
    }
    const bool block = words.size() >= 2 && words[0] == u"EXECUTE" && words[1] == u"BLOCK";

    out.sql.reserve(s.size());
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (const qsizetype skip = skippedLength(s, i)) {
            out.sql.append(s.mid(i, skip));
            i += skip;
        } else if (c == u':') {
            if (i + 1 < n && s[i + 1] == u':') {
                out.sql.append(u"::");
                i += 2;
            } else if (i + 1 < n && isNameChar(s[i + 1])) {
                qsizetype j = i + 1;
                while (j < n && isNameChar(s[j]))
                    ++j;
                out.positions.append(s.mid(i + 1, j - i - 1).toString());
                out.sql.append(u'?');
                i = j;
            } else {
                out.sql.append(c);
                ++i;
            }
        } else if (isNameChar(c)) {
            qsizetype j = i;
            while (j < n && isNameChar(s[j]))
                ++j;
            const QStringView word = s.mid(i, j - i);
            out.sql.append(word);
            i = j;
            // The block's body starts at its first AS: local variables there.
            if (block && word.compare(u"AS", Qt::CaseInsensitive) == 0) {
                out.sql.append(s.mid(i));
                break;
            }
        } else {
            out.sql.append(c);
            ++i;
        }
    }
    return out;
}

QStringList distinctParamNames(const QStringList &positions)
{
    QStringList names;
    for (const QString &p : positions) {
        if (!names.contains(p, Qt::CaseInsensitive))
            names.append(p);
    }
    return names;
}

} // namespace db
