/*
 * Turns a cell's text into an ordered list of literal and expression segments. parseText scans for
 * brackets, collects literal runs and hands the inside of each [ … ] to a fresh ExpressionParser,
 * which fills the Segment through a cursor that moves only forward. The parser answers false for
 * what it does not recognise and leaves the throwing to parseText, which knows the object's name.
 * Names of data sets, fields and bands are checked for shape here, not for existence.
 */
#include "report/Expression.h"

#include "report/Error.h"
#include "report/Texts.h"

namespace report {

bool ParsedText::hasExpressions() const
{
    for (const Segment &s : segments) {
        if (s.kind != Segment::Kind::Literal)
            return true;
    }
    return false;
}

bool ParsedText::uses(Segment::Kind kind) const
{
    for (const Segment &s : segments) {
        if (s.kind == kind)
            return true;
    }
    return false;
}

namespace {

// Recursive-descent reader of the inside of one [ … ].
class ExpressionParser
{
public:
    explicit ExpressionParser(QStringView source)
        : m_s(source)
    {}

    // Chooses the form by what follows the leading word: nothing or '#' makes a variable, '.' a
    // field, '(' a function. The whole source must be used up, so [Page# x] is refused. On false,
    // out may be half filled.
    bool parse(Segment *out)
    {
        skipBlanks();
        if (peek() == u'<') {
            out->kind = Segment::Kind::Field;
            return fieldReference(out) && atEnd();
        }
        QString word = identifier();
        if (word.isEmpty())
            return false;
        skipBlanks();
        if (peek() == u'#') {
            ++m_pos;
            if (!atEnd())
                return false;
            return variable(word, out);
        }
        if (atEnd())
            return variable(word, out);
        if (peek() == u'.') {
            ++m_pos;
            out->kind = Segment::Kind::Field;
            out->dataSet = word;
            return fieldName(&out->field) && atEnd();
        }
        if (peek() == u'(') {
            ++m_pos;
            if (word.compare(u"INWORDS", Qt::CaseInsensitive) == 0)
                return inWords(out) && atEnd();
            return aggregate(word, out) && atEnd();
        }
        return false;
    }

private:
    // INWORDS( <ds."Field"> | ds."Field" | SUM(…) | COUNT(…) )
    bool inWords(Segment *out)
    {
        // The flag stands beside the kind: INWORDS(SUM(<ds."F">)) gives a Sum segment with inWords
        // set.
        out->inWords = true;
        skipBlanks();
        if (peek() == u'<') {
            out->kind = Segment::Kind::Field;
            if (!fieldReference(out))
                return false;
        } else {
            const QString word = identifier();
            if (word.isEmpty())
                return false;
            skipBlanks();
            if (take(u'.')) {
                out->kind = Segment::Kind::Field;
                out->dataSet = word;
                if (!fieldName(&out->field))
                    return false;
            } else if (take(u'(')) {
                // aggregate() reads its own closing bracket; the one taken at the end belongs to
                // INWORDS.
                if (!aggregate(word, out))
                    return false;
            } else {
                return false;
            }
        }
        skipBlanks();
        return take(u')');
    }

    static bool variable(const QString &word, Segment *out)
    {
        static const std::pair<const char *, Segment::Kind> names[] = {
            {"Page", Segment::Kind::Page},
            {"TotalPages", Segment::Kind::TotalPages},
            {"Line", Segment::Kind::Line},
            {"Date", Segment::Kind::Date},
            {"Time", Segment::Kind::Time}};
        for (const auto &[name, kind] : names) {
            if (word.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
                out->kind = kind;
                return true;
            }
        }
        return false;
    }

    // Entered with the opening bracket already read; reads up to and including the closing one.
    bool aggregate(const QString &function, Segment *out)
    {
        if (function.compare(u"SUM", Qt::CaseInsensitive) == 0)
            out->kind = Segment::Kind::Sum;
        else if (function.compare(u"COUNT", Qt::CaseInsensitive) == 0)
            out->kind = Segment::Kind::Count;
        else
            return false;
        skipBlanks();
        // COUNT without '<' can only name a band: COUNT(Rows) leaves dataSet and field empty,
        // while COUNT(<ds."F">,Rows) goes on to fieldReference().
        if (out->kind == Segment::Kind::Count && peek() != u'<') {
            // COUNT(BandName)
            out->band = identifier();
            skipBlanks();
            return !out->band.isEmpty() && take(u')');
        }
        if (!fieldReference(out))
            return false;
        skipBlanks();
        if (take(u',')) {
            skipBlanks();
            out->band = identifier();
            if (out->band.isEmpty())
                return false;
            skipBlanks();
        }
        return take(u')');
    }

    // <ds."Field"> or ds."Field"
    bool fieldReference(Segment *out)
    {
        // A closing '>' is demanded only if the opening '<' was there.
        const bool angled = take(u'<');
        skipBlanks();
        out->dataSet = identifier();
        if (out->dataSet.isEmpty() || !take(u'.') || !fieldName(&out->field))
            return false;
        skipBlanks();
        return !angled || take(u'>');
    }

    // Reads a quoted or a plain name and refuses an empty one. A quoted name without its closing
    // quote leaves *out untouched.
    bool fieldName(QString *out)
    {
        if (!take(u'"')) {
            *out = identifier();
            skipBlanks();
            return !out->isEmpty();
        }
        QString name;
        while (m_pos < m_s.size()) {
            const QChar c = m_s.at(m_pos++);
            if (c == u'"') {
                // So "a""b" reads as a"b, and the second quote does not end the name.
                if (peek() == u'"') { // "" inside quotes
                    name += c;
                    ++m_pos;
                    continue;
                }
                *out = name;
                skipBlanks();
                return !name.isEmpty();
            }
            name += c;
        }
        return false;
    }

    // Gives an empty string and does not move when no letter, digit or underscore is next; callers
    // test for that.
    QString identifier()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_s.size() && (m_s.at(m_pos).isLetterOrNumber() || m_s.at(m_pos) == u'_'))
            ++m_pos;
        return m_s.sliced(start, m_pos - start).toString();
    }

    void skipBlanks()
    {
        while (m_pos < m_s.size() && m_s.at(m_pos).isSpace())
            ++m_pos;
    }
    // A null QChar stands for the end, so callers can compare without a range check.
    QChar peek() const { return m_pos < m_s.size() ? m_s.at(m_pos) : QChar(); }
    bool take(QChar c)
    {
        if (peek() != c)
            return false;
        ++m_pos;
        return true;
    }
    bool atEnd()
    {
        skipBlanks();
        return m_pos >= m_s.size();
    }

    QStringView m_s;
    qsizetype m_pos = 0;
};

} // namespace

ParsedText parseText(const QString &text, const QString &objectName)
{
    ParsedText parsed;
    QString literal;
    auto flushLiteral = [&] {
        if (!literal.isEmpty()) {
            Segment s;
            s.text = literal;
            parsed.segments.push_back(std::move(s));
            literal.clear();
        }
    };
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text.at(i);
        // Outside an expression a ']' is literal whether doubled or not: "a]b" and "a]]b" both
        // give a]b.
        if (c == u']') {
            literal += c;
            i += (i + 1 < n && text.at(i + 1) == u']') ? 2 : 1;
            continue;
        }
        if (c != u'[') {
            literal += c;
            ++i;
            continue;
        }
        if (i + 1 < n && text.at(i + 1) == u'[') {
            literal += c;
            i += 2;
            continue;
        }
        // An expression: up to the first ']' outside quotes.
        qsizetype j = i + 1;
        bool quoted = false;
        while (j < n && (quoted || text.at(j) != u']')) {
            // A doubled quote flips the flag twice, so the scan is still inside the name after it.
            if (text.at(j) == u'"')
                quoted = !quoted;
            ++j;
        }
        if (j >= n)
            throw Error(texts().unclosedExpression.arg(objectName, text.mid(i)));
        // For "[Page#]" at i = 0, j stops at 6, the source is the 5 characters "Page#" and the
        // scan goes on at 7.
        const QString source = text.mid(i + 1, j - i - 1);
        Segment s;
        s.text = source;
        if (!ExpressionParser(source).parse(&s))
            throw Error(texts().badExpression.arg(objectName, source));
        // The literal collected so far goes in first, which keeps the segments in reading order.
        flushLiteral();
        parsed.segments.push_back(std::move(s));
        i = j + 1;
    }
    flushLiteral();
    return parsed;
}

} // namespace report
