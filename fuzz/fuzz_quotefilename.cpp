// The PDF file name of a quotation. Input: a flag byte (high bit: the texts
// are UTF-16LE, so halves of surrogate pairs can come in; the rest picks the
// revision), the byte length of the number, then the number and the
// customer's name. Properties: the name is valid UTF-8 of at most
// MaxQuoteFileNameBytes bytes, ends in ".pdf", holds no path separator, no
// character Windows refuses and no control or format character; the
// customer's name is kept whole when it fits and is otherwise cut between
// two characters as the reader sees them.
#include "FuzzTarget.h"

#include "work/QuoteFileName.h"

#include <QStringDecoder>
#include <QTextBoundaryFinder>

#include <climits>

namespace {

QString decode(const char *bytes, qsizetype size, bool utf16)
{
    if (!utf16)
        return QString::fromUtf8(bytes, size);
    QString text(size / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(std::uint8_t(bytes[2 * i]) | std::uint8_t(bytes[2 * i + 1]) << 8));
    return text;
}

int revision(std::uint8_t code)
{
    switch (code) {
    case 0x7f:
        return INT_MAX;
    case 0x7e:
        return INT_MIN;
    default:
        return int(code) - 1;
    }
}

bool isBlankOrDot(QChar c)
{
    return c.isSpace() || c == QChar::Nbsp || c == u'.';
}

// Whether Kept is a start of Whole that ends between two characters as the
// reader sees them, once the blanks and dots before the cut are dropped.
bool cutBetweenCharacters(const QString &Whole, const QString &Kept)
{
    if (!Whole.startsWith(Kept))
        return false;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, Whole);
    auto atBoundary = [&finder](qsizetype at) {
        finder.setPosition(at);
        return finder.isAtBoundary();
    };
    qsizetype at = Kept.size();
    while (at < Whole.size() && !atBoundary(at) && isBlankOrDot(Whole.at(at)))
        ++at;
    return atBoundary(at);
}

} // namespace

VELMORA_FUZZ_TARGET(quotefilename)
{
    using velmora::fuzz::check;
    if (size < 2)
        return 0;
    const bool utf16 = data[0] & 0x80;
    const int rev = revision(data[0] & 0x7f);
    const auto *rest = reinterpret_cast<const char *>(data + 2);
    const qsizetype restSize = qsizetype(size) - 2;
    const qsizetype numberSize = std::min<qsizetype>(data[1], restSize);
    const QString number = decode(rest, numberSize, utf16);
    const QString customer = decode(rest + numberSize, restSize - numberSize, utf16);
    const QString name = QuotePdfFileName(number, rev, customer);
    const QString shown =
        QStringLiteral("%1 | %2 | %3 -> %4").arg(number, QString::number(rev), customer, name);

    // Valid UTF-8: no lone half of a surrogate pair, and the bytes read back.
    bool paired = true;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name.at(i).isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate())
            ++i;
        else if (name.at(i).isSurrogate())
            paired = false;
    }
    const QByteArray utf8 = name.toUtf8();
    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString readBack = strict.decode(utf8);
    check("quotefilename.utf8", paired && !strict.hasError() && readBack == name, shown);
    check("quotefilename.bytes", utf8.size() <= MaxQuoteFileNameBytes,
          QStringLiteral("%1 bytes: %2").arg(utf8.size()).arg(shown));
    check("quotefilename.extension", name.endsWith(QStringLiteral(".pdf")), shown);

    bool allowed = true;
    for (const char32_t c : name.toUcs4()) {
        const QChar::Category cat = QChar::category(c);
        if (QStringView(u"/\\:*?\"<>|").contains(QChar(c <= 0xffff ? char16_t(c) : u' ')) ||
            cat == QChar::Other_Control || cat == QChar::Other_Format ||
            cat == QChar::Separator_Line || cat == QChar::Separator_Paragraph)
            allowed = false;
    }
    check("quotefilename.characters", allowed, shown);

    // The number's part, as the name without a customer shows it: whole
    // when it fits, else cut between two characters like the customer's.
    const QString safeNumber = SafeFileNamePart(number);
    const QString mark = rev > 0 ? QStringLiteral("-R%1").arg(rev) : QString();
    const QString fullHead = safeNumber.isEmpty() ? QStringLiteral("Yeni teklif")
                                                  : QStringLiteral("Teklif ") + safeNumber + mark;
    const QString alone = QuotePdfFileName(number, rev, QString());
    const QString head = alone.chopped(std::min<qsizetype>(4, alone.size()));
    if ((fullHead + QStringLiteral(".pdf")).toUtf8().size() <= MaxQuoteFileNameBytes) {
        check("quotefilename.whole-number", head == fullHead, shown);
    } else {
        const bool cut =
            head.startsWith(QStringLiteral("Teklif ")) && head.endsWith(mark) &&
            cutBetweenCharacters(safeNumber, head.mid(7, head.size() - 7 - mark.size()));
        check("quotefilename.number-cut", cut || head == QStringLiteral("Yeni teklif"), shown);
    }
    check("quotefilename.head", name.startsWith(head), shown);
    // The customer's part: whole when it fits, else cut the same way.
    const QString safeCustomer = SafeFileNamePart(customer);
    const QString whole = head + QStringLiteral(" - ") + safeCustomer + QStringLiteral(".pdf");
    if (!safeCustomer.isEmpty() && whole.toUtf8().size() <= MaxQuoteFileNameBytes) {
        check("quotefilename.whole-customer", name == whole, shown);
        velmora::fuzz::outcome() = QStringLiteral("ok: whole");
        return 0;
    }
    const QString middle = name.mid(head.size(), name.size() - head.size() - 4);
    if (middle.isEmpty()) {
        velmora::fuzz::outcome() = QStringLiteral("ok: no customer");
        return 0;
    }
    check("quotefilename.separator", middle.startsWith(QStringLiteral(" - ")), shown);
    const QString kept = middle.mid(3);
    check("quotefilename.customer-start", !kept.isEmpty() && safeCustomer.startsWith(kept), shown);
    check("quotefilename.cut-between-characters", cutBetweenCharacters(safeCustomer, kept), shown);
    velmora::fuzz::outcome() = QStringLiteral("ok: cut");
    return 0;
}
