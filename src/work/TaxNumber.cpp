/*
 * Decides whether a text is a well-formed tax number and, if not, which rule it breaks first.
 * CheckTaxNumber picks the kind by length alone, then runs the cheap tests before the check-digit
 * sums, which index fixed positions and so need the length and digit tests done. The two yes/no
 * functions are thin wrappers that also insist on the kind.
 */
#include "work/TaxNumber.h"

#include <array>

namespace {

bool allDigits(QStringView n)
{
    for (QChar c : n) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

bool allSame(QStringView n)
{
    for (QChar c : n) {
        if (c != n.front())
            return false;
    }
    return true;
}

int digit(QStringView n, qsizetype i)
{
    return n[i].unicode() - u'0';
}

// The tax office's rule: each of the first nine digits, shifted by its
// place, weighted by a power of two and reduced modulo 9 (9 for a non-zero
// multiple of 9); the check digit brings their sum to a multiple of 10.
bool vknCheckDigitHolds(QStringView n)
{
    int sum = 0;
    for (int i = 0; i < 9; ++i) {
        const int shifted = (digit(n, i) + 9 - i) % 10;
        // Digit 2 in first place shifts to 1, and 1 << 9 = 512 leaves 8; digit 0 there shifts to
        // 9, leaves 0 and so counts as 9.
        int weighted = (shifted << (9 - i)) % 9;
        if (shifted != 0 && weighted == 0)
            weighted = 9;
        sum += weighted;
    }
    return (10 - sum % 10) % 10 == digit(n, 9);
}

bool tcknCheckDigitsHold(QStringView n)
{
    const int odd = digit(n, 0) + digit(n, 2) + digit(n, 4) + digit(n, 6) + digit(n, 8);
    const int even = digit(n, 1) + digit(n, 3) + digit(n, 5) + digit(n, 7);
    // C++ keeps the sign in %, so a negative difference needs the + 10: odd 1 and even 36 give
    // -29, then -9, then 1.
    const int tenth = ((odd * 7 - even) % 10 + 10) % 10;
    if (tenth != digit(n, 9))
        return false;
    return (odd + even + tenth) % 10 == digit(n, 10);
}

} // namespace

TTaxNumberCheck CheckTaxNumber(QStringView Number)
{
    TTaxNumberCheck result;
    if (Number.size() == 10)
        result.kind = TTaxNumberKind::Vkn;
    else if (Number.size() == 11)
        result.kind = TTaxNumberKind::Tckn;
    else
        return result;
    // The order decides which fault is reported: eleven zeros satisfy both sums and also start
    // with 0, but come back as SameDigit.
    if (!allDigits(Number))
        result.fault = TTaxNumberFault::NonDigit;
    else if (allSame(Number))
        result.fault = TTaxNumberFault::SameDigit;
    else if (result.kind == TTaxNumberKind::Tckn && Number.front() == u'0')
        result.fault = TTaxNumberFault::LeadingZero;
    else if (result.kind == TTaxNumberKind::Vkn ? !vknCheckDigitHolds(Number)
                                                : !tcknCheckDigitsHold(Number))
        result.fault = TTaxNumberFault::CheckDigit;
    else
        result.fault = TTaxNumberFault::None;
    return result;
}

bool IsValidVkn(QStringView Number)
{
    const TTaxNumberCheck c = CheckTaxNumber(Number);
    return c.kind == TTaxNumberKind::Vkn && c.valid();
}

bool IsValidTckn(QStringView Number)
{
    const TTaxNumberCheck c = CheckTaxNumber(Number);
    return c.kind == TTaxNumberKind::Tckn && c.valid();
}
