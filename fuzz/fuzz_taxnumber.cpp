// The tax-number check of the customer cards. Input: any text (UTF-8).
// Properties: the kind follows the length alone; a number called valid is
// ten or eleven ASCII digits, not all alike, and changing any one of its
// digits makes it invalid (the check digits catch every single slip).
#include "FuzzTarget.h"

#include "work/TaxNumber.h"

VELMORA_FUZZ_TARGET(taxnumber)
{
    using velmora::fuzz::check;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const TTaxNumberCheck c = CheckTaxNumber(text);
    const TTaxNumberKind byLength = text.size() == 10   ? TTaxNumberKind::Vkn
                                    : text.size() == 11 ? TTaxNumberKind::Tckn
                                                        : TTaxNumberKind::None;
    check("taxnumber.kind-by-length", c.kind == byLength, text);
    check("taxnumber.length-fault",
          (byLength == TTaxNumberKind::None) == (c.fault == TTaxNumberFault::Length), text);
    check("taxnumber.one-answer",
          IsValidVkn(text) + IsValidTckn(text) == int(c.valid()) &&
              IsValidVkn(text) == (c.valid() && c.kind == TTaxNumberKind::Vkn),
          text);
    if (!c.valid()) {
        velmora::fuzz::outcome() = QStringLiteral("invalid: %1").arg(int(c.fault));
        return 0;
    }
    bool digits = true;
    for (QChar ch : text)
        digits = digits && ch >= u'0' && ch <= u'9';
    check("taxnumber.valid-is-digits", digits, text);
    check("taxnumber.valid-not-same", text.count(text.front()) != text.size(), text);
    for (qsizetype i = 0; i < text.size(); ++i) {
        for (char16_t d = u'0'; d <= u'9'; ++d) {
            if (text[i] == QChar(d))
                continue;
            QString slip = text;
            slip[i] = QChar(d);
            check("taxnumber.slip-caught", !CheckTaxNumber(slip).valid(),
                  QStringLiteral("%1 -> %2").arg(text, slip));
        }
    }
    velmora::fuzz::outcome() = QStringLiteral("valid");
    return 0;
}
