/*
 * Turns the doubles of a quote line into scaled integers and computes its amounts on them in 128
 * bits, so binary fractions do not reach a price. DecimalUnits reads each input, and DivRound
 * brings the products back to cents. The discounted price comes first, the sales price from its
 * rounded value unless one was typed, and the net amount last. A value out of range ends in ok
 * left false or an empty optional; nothing is clamped.
 */
#include "work/QuoteMath.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

using Int128 = __int128;

// 10^18 is the highest power of ten a qint64 holds, so a shift beyond it needs its own branch.
constexpr qint64 Pow10[] = {1,
                            10,
                            100,
                            1000,
                            10000,
                            100000,
                            1000000,
                            10000000,
                            100000000,
                            1000000000,
                            10000000000,
                            100000000000,
                            1000000000000,
                            10000000000000,
                            100000000000000,
                            1000000000000000,
                            10000000000000000,
                            100000000000000000,
                            1000000000000000000};
constexpr int MaxPow10 = int(std::size(Pow10)) - 1;

// True when the product fits; otherwise out holds a wrapped number, so the return value must be
// tested first.
bool Mul(Int128 a, Int128 b, Int128 &out)
{
    return !__builtin_mul_overflow(a, b, &out);
}

bool InMoneyRange(Int128 v)
{
    return v >= -Int128(MaxMoneyCents) && v <= Int128(MaxMoneyCents);
}

} // namespace

// Division truncates toward zero, and a remainder of half the divisor or more pushes the quotient
// one further out. The sign comes from num because q may be 0: -5 / 10 gives q 0, r 5, and so -1.
__int128 DivRound(__int128 num, __int128 den)
{
    __int128 q = num / den;
    __int128 r = num % den;
    if (r < 0)
        r = -r;
    if (2 * r >= den)
        q += num < 0 ? -1 : 1;
    return q;
}

// Works on the printed digits, not the binary value: 1.005 at 2 decimals prints as 1.005e+00,
// giving digits 1005, digitCount 4 and shift -1, and DivRound(1005, 10) is 101.
std::optional<qint64> DecimalUnits(double value, int decimals)
{
    if (!std::isfinite(value) || decimals < 0 || decimals > 8)
        return std::nullopt;
    if (value == 0)
        return 0;

    // Shortest round-trip form, always "d.ddde±x": at most 17 significant digits.
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    if (res.ec != std::errc())
        return std::nullopt;

    const char *p = buf;
    const char *end = res.ptr;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    qint64 digits = 0;
    int digitCount = 0;
    for (; p < end && *p != 'e'; ++p) {
        if (*p == '.')
            continue;
        digits = digits * 10 + (*p - '0');
        ++digitCount;
    }
    int exponent = 0;
    // std::from_chars takes a minus sign but no plus, so the plus is skipped here.
    if (p < end && *p == 'e')
        std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);

    // value = digits × 10^(exponent − digitCount + 1); scale it by 10^decimals.
    const int shift = exponent - digitCount + 1 + decimals;
    Int128 units;
    if (shift >= 0) {
        if (shift > MaxPow10)
            return std::nullopt;
        if (!Mul(digits, Pow10[shift], units))
            return std::nullopt;
    } else if (-shift > MaxPow10) {
        units = 0; // digits < 10^17, far below half of the divisor
    } else {
        units = DivRound(digits, Pow10[-shift]);
    }
    // units is still a magnitude here, so one upper bound serves both signs.
    if (units > Int128(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return negative ? -qint64(units) : qint64(units);
}

// With price 1220.55, discount 20, VAT 20 and quantity 1: u is 12205500 and P is 6 × 12205500 ×
// 8000 / 10^6 = 585864 cents; S is 703036.8, rounded to 703037, and N is the same. A discount
// above 100 makes the factor, and so P, negative.
TQuoteResult ComputeQuote(const TQuoteInput &input)
{
    TQuoteResult result;
    const auto u = DecimalUnits(input.unitPrice, UnitPriceDecimals);
    const auto d = DecimalUnits(input.discount, DiscountDecimals);
    const auto k = DecimalUnits(input.vat, VatDecimals);
    const auto q = DecimalUnits(input.quantity, QuantityDecimals);
    if (!u || !d || !k || !q)
        return result;

    // P in cents = 6 × u/10^4 × (1 − d/10^4) × 100 = 6 × u × (10^4 − d) / 10^6
    constexpr qint64 hundredPercent = 100 * Pow10[DiscountDecimals];
    Int128 t;
    if (!Mul(Int128(*u) * BarFactor, Int128(hundredPercent) - *d, t))
        return result;
    const Int128 p = DivRound(t, Int128(Pow10[UnitPriceDecimals]) * hundredPercent / Pow10[2]);
    if (!InMoneyRange(p))
        return result;

    Int128 s;
    // A typed price replaces only S: P has already been computed and must be in range even then.
    if (input.manualSalesPrice) {
        const auto typed = DecimalUnits(input.salesPrice, SalesPriceDecimals);
        if (!typed)
            return result;
        s = *typed; // as typed, not rounded again
    } else {
        // S in cents = p × (100 + k) / 100, k in 10^-VatDecimals percent
        constexpr qint64 vatHundred = 100 * Pow10[VatDecimals];
        if (!Mul(p, Int128(vatHundred) + *k, t))
            return result;
        s = DivRound(t, vatHundred);
    }
    if (!InMoneyRange(s))
        return result;

    // N in cents = s × q / 10^2
    if (!Mul(s, *q, t))
        return result;
    const Int128 n = DivRound(t, Pow10[QuantityDecimals]);
    if (!InMoneyRange(n))
        return result;

    result.ok = true;
    result.discountedCents = qint64(p);
    result.salesCents = qint64(s);
    result.netCents = qint64(n);
    return result;
}

// Only the entries and the final total are bounded, so a running sum may pass the limit and come
// back. An empty list gives 0.
std::optional<qint64> SumCents(const QList<qint64> &cents)
{
    Int128 total = 0;
    for (qint64 c : cents) {
        if (!InMoneyRange(c))
            return std::nullopt;
        total += c; // 128 bits: no list is long enough to wrap it
    }
    if (!InMoneyRange(total))
        return std::nullopt;
    return qint64(total);
}

// Rounding each amount before adding keeps binary errors from piling up: 0.1 and 0.2 become 10 and
// 20, together 30 cents.
std::optional<qint64> SumNetAmounts(const QList<double> &amounts)
{
    Int128 total = 0;
    for (double a : amounts) {
        const auto c = RoundToCents(a);
        if (!c || !InMoneyRange(*c))
            return std::nullopt;
        total += *c;
    }
    if (!InMoneyRange(total))
        return std::nullopt;
    return qint64(total);
}
