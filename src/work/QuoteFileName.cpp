#include "work/QuoteFileName.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

bool IsBlank(QChar c)
{
    return c.isSpace() || c == QChar::Nbsp;
}

// Drops the blanks and dots a name may not start or end with.
QString TrimEnds(QString text)
{
    auto cut = [](QChar c) { return IsBlank(c) || c == u'.'; };
    qsizetype start = 0;
    while (start < text.size() && cut(text.at(start)))
        ++start;
    qsizetype end = text.size();
    while (end > start && cut(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

qsizetype Utf8Size(QStringView Text)
{
    return Text.toUtf8().size();
}

// The longest start of Text that takes at most Bytes bytes of UTF-8 and ends
// between two characters as the reader sees them (a letter and its accent,
// an emoji and its modifier stay together).
QString Utf8Prefix(const QString &Text, qsizetype Bytes)
{
    if (Utf8Size(Text) <= Bytes)
        return Text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, Text);
    qsizetype kept = 0;
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
        if (Utf8Size(QStringView(Text).left(at)) > Bytes)
            break;
        kept = at;
    }
    return Text.left(kept);
}

} // namespace

QString SafeFileNamePart(const QString &Text)
{
    QString out;
    out.reserve(Text.size());
    bool blank = false;
    for (const QChar c : Text) {
        QChar put = c;
        switch (c.unicode()) {
        case '/':
        case '\\':
        case '|':
            put = u'-'; // "A/Ş" stays readable as "A-Ş"
            break;
        case ':':
        case '*':
        case '?':
        case '"':
        case '<':
        case '>':
            put = u' ';
            break;
        default:
            if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
                c.category() == QChar::Separator_Line ||
                c.category() == QChar::Separator_Paragraph || c.isNonCharacter())
                put = u' ';
        }
        if (IsBlank(put)) {
            blank = !out.isEmpty();
            continue;
        }
        if (blank)
            out += u' ';
        blank = false;
        out += put;
    }
    // A lone half of a surrogate pair is not a character.
    QString clean;
    clean.reserve(out.size());
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (c.isHighSurrogate() && i + 1 < out.size() && out.at(i + 1).isLowSurrogate()) {
            clean += c;
            clean += out.at(++i);
        } else if (!c.isSurrogate()) {
            clean += c;
        }
    }
    clean = TrimEnds(clean);
    // Dashes and dots alone name nothing.
    const bool named = std::any_of(clean.cbegin(), clean.cend(),
                                   [](QChar c) { return c.isLetterOrNumber() || c.isSurrogate(); });
    return named ? clean : QString();
}

QString QuotePdfFileName(const QString &Number, int Revision, const QString &Customer)
{
    const QString number = SafeFileNamePart(Number);
    QString name =
        number.isEmpty() ? QStringLiteral("Yeni teklif") : QStringLiteral("Teklif ") + number;
    if (!number.isEmpty() && Revision > 0)
        name += QStringLiteral("-R%1").arg(Revision);
    QString customer = SafeFileNamePart(Customer);
    const QString extension = QStringLiteral(".pdf");
    const QString separator = QStringLiteral(" - ");
    const qsizetype room =
        MaxQuoteFileNameBytes - Utf8Size(name) - Utf8Size(separator) - Utf8Size(extension);
    if (!customer.isEmpty() && room > 0) {
        customer = TrimEnds(Utf8Prefix(customer, room));
        if (!customer.isEmpty())
            name += separator + customer;
    }
    return name + extension;
}
