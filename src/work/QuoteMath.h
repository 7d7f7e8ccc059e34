#pragma once

// Quote arithmetic of the calculator strip, in exact decimal.
//
// The editors hold doubles, but the user reads and types decimals: 1220,55 is
// stored as 1220.549999…, and binary arithmetic on it loses a cent in ordinary
// lines. So every input is first turned into the decimal the user sees, at the
// editor's number of decimals, and the amounts are computed on scaled integers:
//
//   P = U × BarFactor − U × BarFactor × D / 100, rounded to cents
//   S = P + P × K / 100 from the rounded P, rounded to cents (or the manual S)
//   N = S × Q, rounded to cents
//
// Rounding is to two places, halves away from zero (10,125 → 10,13 and
// −10,125 → −10,13).

#include <QList>
#include <QtGlobal>

#include <optional>

// One bar ("Boy") is priced as six list units.
inline constexpr int BarFactor = 6;

// Decimals each input is taken to.
inline constexpr int UnitPriceDecimals = 4; // money precision of the stored price
inline constexpr int DiscountDecimals = 2;
inline constexpr int VatDecimals = 4; // money precision of the stored rate
inline constexpr int QuantityDecimals = 2;
inline constexpr int SalesPriceDecimals = 2; // what the sales-price editor accepts

// Largest amount, in cents, a result may reach (just under 10 trillion lira).
// Below 2^53, so every amount also converts to a double that shows back the
// same cents.
inline constexpr qint64 MaxMoneyCents = 999'999'999'999'999;

// num / den rounded half away from zero, the one rounding rule of money
// arithmetic; den > 0.
__int128 DivRound(__int128 num, __int128 den);

// The decimal value of a double at a number of decimals (0 to 8), as an
// integer count of 10^-decimals units. The double is read as its shortest
// round-trip decimal form (what a user typed or sees), then rounded half away
// from zero: DecimalUnits(1.005, 2) is 101, DecimalUnits(-10.125, 2) is -1013.
// No value for NaN, infinities, or a result outside the 64-bit range.
std::optional<qint64> DecimalUnits(double value, int decimals);

// Two-decimal rounding of a value, in cents; no value as for DecimalUnits.
inline std::optional<qint64> RoundToCents(double value)
{
    return DecimalUnits(value, 2);
}

// Cents as the double an editor or a data set field holds.
inline double CentsToDouble(qint64 cents)
{
    return double(cents) / 100.0;
}

struct TQuoteInput
{
    double unitPrice = 0; // U, per list unit
    double discount = 0;  // D, percent
    double vat = 0;       // K, percent
    double quantity = 0;  // Q, bars
    bool manualSalesPrice = false;
    double salesPrice = 0; // the typed S, used only when manualSalesPrice is set
};

struct TQuoteResult
{
    // False when an input is not a finite number or an amount (P, S or N)
    // would leave ±MaxMoneyCents; the amounts are then 0 and must not be shown
    // as a computed price.
    bool ok = false;
    qint64 discountedCents = 0; // P
    qint64 salesCents = 0;      // S; the manual S itself when that is on
    qint64 netCents = 0;        // N

    double discounted() const { return CentsToDouble(discountedCents); }
    double sales() const { return CentsToDouble(salesCents); }
    double net() const { return CentsToDouble(netCents); }
};

// Computes P, S and N for one line. An empty editor is the caller's 0.
TQuoteResult ComputeQuote(const TQuoteInput &input);

// The exact sum of amounts in cents.
std::optional<qint64> SumCents(const QList<qint64> &cents);

// The quotation total from the lines' net amounts as stored (doubles): each is
// taken to its cents, then summed exactly. No value when an amount is not
// finite or the total leaves ±MaxMoneyCents.
std::optional<qint64> SumNetAmounts(const QList<double> &amounts);
