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
    QString clean;
    clean.reserve(Text.size());
    bool blank = false;
    // By code point: a format character beyond the first plane (a tag, an
    // invisible joiner of a script) is as unwanted as one within it.
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        char32_t put = c.unicode();
        if (c.isHighSurrogate() && i + 1 < Text.size() && Text.at(i + 1).isLowSurrogate())
            put = QChar::surrogateToUcs4(c, Text.at(++i));
        else if (c.isSurrogate())
            continue; // a lone half of a surrogate pair is not a character
        switch (put) {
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
        default: {
            const QChar::Category category = QChar::category(put);
            if (category == QChar::Other_Control || category == QChar::Other_Format ||
                category == QChar::Separator_Line || category == QChar::Separator_Paragraph ||
                QChar::isNonCharacter(put))
                put = u' ';
        }
        }
        if (put <= 0xffff && IsBlank(QChar(char16_t(put)))) {
            blank = !clean.isEmpty();
            continue;
        }
        if (blank)
            clean += u' ';
        blank = false;
        if (QChar::requiresSurrogates(put)) {
            clean += QChar(QChar::highSurrogate(put));
            clean += QChar(QChar::lowSurrogate(put));
        } else {
            clean += QChar(char16_t(put));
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
    const QString extension = QStringLiteral(".pdf");
    const QString prefix = QStringLiteral("Teklif ");
    const QString revision = Revision > 0 ? QStringLiteral("-R%1").arg(Revision) : QString();
    // A number is short, but it is text the user typed: it gets the same
    // bound as the customer's name, and the revision stays readable after it.
    QString number = SafeFileNamePart(Number);
    if (!number.isEmpty()) {
        number = TrimEnds(Utf8Prefix(number, MaxQuoteFileNameBytes - Utf8Size(prefix) -
                                                 Utf8Size(revision) - Utf8Size(extension)));
    }
    QString name = number.isEmpty() ? QStringLiteral("Yeni teklif") : prefix + number + revision;
    QString customer = SafeFileNamePart(Customer);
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
