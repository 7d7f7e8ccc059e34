/*
 * Rewrites named parameters such as :id to ? and records their names in order of appearance, one
 * entry for each placeholder. The leading words are examined first, because module definitions are
 * returned unchanged and an EXECUTE BLOCK is rewritten only up to its body. distinctParamNames()
 * then reduces the recorded names to one each.
 */
#include "db/ParamParser.h"

#include "db/SqlLexer.h"

namespace db {

namespace {

// The first words of a statement, skipping blanks and comments.
QStringList leadingWords(QStringView s, int count)
{
    QStringList words;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && words.size() < count) {
        i = sql::skipBlanksAndComments(s, i, n);
        if (i < n && isNameChar(s[i])) {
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
        // For CREATE OR ALTER TRIGGER the object type is the fourth word, which is why the caller
        // asks for four.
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
    // Colons in a module's body refer to its own variables, so the text goes through whole and no
    // positions are recorded.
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
        // Quoted text is copied in one piece, so a colon inside it does not start a parameter.
        if (const qsizetype skip = sql::quotedLength(s, i)) {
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
                // Repeats are kept, as each ? needs its own value: "a = :id or b = :ID" becomes "a
                // = ? or b = ?" with positions id and ID.
                out.positions.append(s.mid(i + 1, j - i - 1).toString());
                out.sql.append(u'?');
                i = j;
            } else {
                out.sql.append(c);
                ++i;
            }
        } else if (isNameChar(c)) {
            // Whole words are consumed at once, so AS is recognised only on its own and not inside
            // a longer name such as ALIAS.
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
        // Case is ignored and the first spelling wins: id, ID, name gives id, name.
        if (!names.contains(p, Qt::CaseInsensitive))
            names.append(p);
    }
    return names;
}

} // namespace db
