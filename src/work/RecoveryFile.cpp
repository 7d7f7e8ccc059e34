/*
 * Turns unsaved work into text records and back. WriteRecoveryText puts out a mark, the time, the
 * header, the quotation lines, the price edits and an end mark; ReadRecoveryText takes the same
 * records apart and returns nothing at the first one that does not fit. The helpers work in pairs,
 * escaped with unescaped and valueText with valueOf, so a change to one side needs the matching
 * change on the other.
 */
#include "work/RecoveryFile.h"

#include <QStringList>

namespace {

// Has to be the whole first line when read back, so a different text here makes existing recovery
// files unreadable.
const QByteArray kMagic = QByteArrayLiteral("VELMORA-KURTARMA 1");
// Cannot be mistaken for a text value, because texts are written with "s:" in front.
const QString kNull = QStringLiteral("\\N");

// Replaces the characters that separate fields and records, so a value with a tab or line break
// stays inside its field. The backslash is escaped too; otherwise a typed backslash followed by t
// would come back as a tab.
QString escaped(const QString &Value)
{
    QString out;
    out.reserve(Value.size());
    for (const QChar c : Value) {
        switch (c.unicode()) {
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Undoes escaped. A backslash at the end or before an unknown letter gives nullopt, since escaped
// writes neither.
std::optional<QString> unescaped(QStringView Text)
{
    QString out;
    out.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        if (c != u'\\') {
            out += c;
            continue;
        }
        if (++i >= Text.size())
            return std::nullopt;
        switch (Text.at(i).unicode()) {
        case u'\\':
            out += u'\\';
            break;
        case u't':
            out += u'\t';
            break;
        case u'n':
            out += u'\n';
            break;
        case u'r':
            out += u'\r';
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

// The prefix keeps the type: the number 2.5 becomes d:2.5, the text 2.5 becomes s:2.5. Values
// other than doubles are written as text and come back as QString.
QString valueText(const QVariant &Value)
{
    if (Value.isNull() || !Value.isValid())
        return kNull;
    // Doubles in their shortest exact form, so a price comes back to the bit.
    if (Value.typeId() == QMetaType::Double)
        return QStringLiteral("d:") + QString::number(Value.toDouble(), 'g', 17);
    return QStringLiteral("s:") + escaped(Value.toString());
}

// An empty cell reads back as an invalid QVariant, which counts as a value; nullopt means the text
// could not be read.
std::optional<QVariant> valueOf(QStringView Text)
{
    if (Text == kNull)
        return QVariant();
    if (Text.startsWith(u"d:")) {
        bool ok = false;
        const double d = Text.mid(2).toDouble(&ok);
        if (!ok || !qIsFinite(d))
            return std::nullopt;
        return QVariant(d);
    }
    if (Text.startsWith(u"s:")) {
        const auto s = unescaped(Text.mid(2));
        if (!s)
            return std::nullopt;
        return QVariant(*s);
    }
    return std::nullopt;
}

// A name: letters, digits and '_' only, as the engine's and the window's own.
bool isName(QStringView Text)
{
    if (Text.isEmpty() || Text.size() > 63)
        return false;
    for (const QChar c : Text) {
        // isLetterOrNumber accepts letters of other scripts as well; the limit of 127 leaves only
        // ASCII.
        if (!(c.isLetterOrNumber() || c == u'_') || c.unicode() > 127)
            return false;
    }
    return true;
}

} // namespace

// The first entry with the name wins, and an unknown name gives a null string.
QString TRecoveryWork::HeaderValue(const QString &Name) const
{
    for (const auto &[name, value] : Header) {
        if (name == Name)
            return value;
    }
    return QString();
}

QByteArray WriteRecoveryText(const TRecoveryWork &Work)
{
    QStringList lines;
    lines << QString::fromLatin1(kMagic);
    lines << QStringLiteral("ZAMAN\t") + Work.Written.toString(Qt::ISODateWithMs);
    // The name goes out unescaped, so it has to satisfy isName for the reader to accept it.
    for (const auto &[name, value] : Work.Header)
        lines << QStringLiteral("BASLIK\t") + name + u'\t' + escaped(value);
    for (const auto &line : Work.Lines) {
        QString text = QStringLiteral("SATIR");
        for (const auto &[field, value] : line)
            text += u'\t' + field + u'=' + valueText(value);
        lines << text;
    }
    for (const TRecoveryPriceEdit &e : Work.PriceEdits) {
        // A single arg call with all five texts replaces the markers in one pass, so a typed "%3"
        // inside a value stays as it is.
        lines << QStringLiteral("FIYAT\t%1\t%2\t%3\t%4\t%5")
                     .arg(e.List, QString::number(e.RowId), e.Field, valueText(e.Old),
                          valueText(e.New));
    }
    lines << QStringLiteral("SON");
    return lines.join(u'\n').toUtf8() + '\n';
}

std::optional<TRecoveryWork> ReadRecoveryText(const QByteArray &Text)
{
    // Far beyond any real quotation and price edit; a bigger file is not ours.
    if (Text.size() > 64 * 1024 * 1024)
        return std::nullopt;
    const QString text = QString::fromUtf8(Text);
    // Invalid bytes decode to a replacement character, which encodes to other bytes than those
    // read.
    if (text.toUtf8() != Text) // not UTF-8
        return std::nullopt;
    const QStringList lines = text.split(u'\n');
    // The shortest file splits into four pieces: mark, time, end mark and the empty text after the
    // last line break.
    if (lines.size() < 4 || lines.first() != QLatin1String(kMagic))
        return std::nullopt;
    TRecoveryWork work;
    bool ended = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (ended) {
            if (i == lines.size() - 1 && line.isEmpty())
                break;
            return std::nullopt;
        }
        const QStringList parts = line.split(u'\t');
        const QString &kind = parts.first();
        // The time has to come second; another one further down fails as an unknown kind.
        if (i == 1) {
            if (kind != u"ZAMAN" || parts.size() != 2)
                return std::nullopt;
            work.Written = QDateTime::fromString(parts.at(1), Qt::ISODateWithMs);
            if (!work.Written.isValid())
                return std::nullopt;
        } else if (kind == u"BASLIK") {
            if (parts.size() != 3 || !isName(parts.at(1)))
                return std::nullopt;
            const auto value = unescaped(parts.at(2));
            if (!value)
                return std::nullopt;
            work.Header.append({parts.at(1), *value});
        } else if (kind == u"SATIR") {
            QList<std::pair<QString, QVariant>> fields;
            for (qsizetype p = 1; p < parts.size(); ++p) {
                // The first '=' ends the name, as a name cannot contain one. Later ones belong to
                // the value, as in A=s:x=y.
                const qsizetype eq = parts.at(p).indexOf(u'=');
                if (eq < 0 || !isName(QStringView(parts.at(p)).left(eq)))
                    return std::nullopt;
                const auto value = valueOf(QStringView(parts.at(p)).mid(eq + 1));
                if (!value)
                    return std::nullopt;
                fields.append({parts.at(p).left(eq), *value});
            }
            if (fields.isEmpty())
                return std::nullopt;
            work.Lines.append(fields);
        } else if (kind == u"FIYAT") {
            if (parts.size() != 6 || !isName(parts.at(1)) || !isName(parts.at(3)))
                return std::nullopt;
            bool ok = false;
            TRecoveryPriceEdit e;
            e.List = parts.at(1);
            e.RowId = parts.at(2).toLongLong(&ok);
            if (!ok || e.RowId < 0)
                return std::nullopt;
            e.Field = parts.at(3);
            const auto old = valueOf(parts.at(4));
            const auto now = valueOf(parts.at(5));
            // Either value may be null, but both must be readable.
            if (!old || !now)
                return std::nullopt;
            e.Old = *old;
            e.New = *now;
            work.PriceEdits.append(e);
        } else if (kind == u"SON" && parts.size() == 1) {
            ended = true;
        } else {
            return std::nullopt;
        }
    }
    // A file cut short (no end mark) is not trusted.
    if (!ended)
        return std::nullopt;
    return work;
}
