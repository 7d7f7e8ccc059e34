/*
 * Works out a formal offer in whole cents from the floating-point values of quotation lines.
 * ComputeOfferTotals passes each line to ComputeOfferLine, adds up the results and then groups
 * them by VAT rate. Products are formed in 128 bits, so a result beyond the money range can still
 * be recognised and refused. One failing line empties the whole result, so a sum does not cover
 * just a part of the lines.
 */
#include "work/QuoteTotals.h"

#include "work/QuoteMath.h"

#include <map>

namespace {

using Int128 = __int128;

// The printed offer names its VAT rates as whole percents.
constexpr int PrintedVatDecimals = 0;

bool InMoney(Int128 v)
{
    return v >= -Int128(MaxMoneyCents) && v <= Int128(MaxMoneyCents);
}

} // namespace

bool TOfferVatRate::matchesRate() const
{
    return DivRound(Int128(baseCents) * percent, 100) == vatCents;
}

TOfferLine ComputeOfferLine(const TQuoteLineInput &line, bool *ok)
{
    TOfferLine out;
    *ok = false;
    const auto s = DecimalUnits(line.salesPrice, SalesPriceDecimals);
    const auto q = DecimalUnits(line.quantity, QuantityDecimals);
    const auto n = RoundToCents(line.netAmount);
    const auto k = DecimalUnits(line.vat.value_or(0), PrintedVatDecimals);
    // The rate must stay above -100, because 100 + *k is a divisor further down; -99 still leaves
    // 1.
    if (!s || !q || !n || !k || !InMoney(*s) || !InMoney(*n) || *k < -99 || *k > 1000)
        return out;
    out.quantityHundredths = *q;
    out.vatPercent = int(*k);
    out.totalCents = *n;

    // Does the sales price follow from the line's list price and discount?
    if (line.unitPrice) {
        // Runs the calculator again on the line's own inputs. Its discounted price is used only
        // when it arrives at exactly the sales price the line carries.
        TQuoteInput in;
        in.unitPrice = *line.unitPrice;
        in.discount = line.discount.value_or(0);
        in.vat = line.vat.value_or(0);
        in.quantity = line.quantity;
        const TQuoteResult r = ComputeQuote(in);
        const auto u = DecimalUnits(*line.unitPrice, UnitPriceDecimals);
        const auto d = DecimalUnits(in.discount, DiscountDecimals);
        if (r.ok && u && d && r.salesCents == *s) {
            out.discounted = true;
            out.priceCents = r.discountedCents;
            const Int128 list = DivRound(Int128(*u) * BarFactor, 100);
            if (!InMoney(list))
                return out;
            out.listPriceCents = qint64(list);
            out.discountHundredths = *d;
        }
    }
    // A sales price of 120.00 with 20 % VAT gives 12000 × 100 / 120 = 10000 cents.
    if (!out.discounted) {
        // The agreed price without its VAT.
        out.priceCents = qint64(DivRound(Int128(*s) * 100, 100 + *k));
        out.listPriceCents = out.priceCents;
    }

    // The quantity is in hundredths, hence the division: 10000 cents × 250 (2.5 units) / 100 =
    // 25000 cents.
    const Int128 amount = DivRound(Int128(out.priceCents) * *q, 100);
    const Int128 gross = out.discounted ? DivRound(Int128(out.listPriceCents) * *q, 100) : amount;
    if (!InMoney(amount) || !InMoney(gross) || !InMoney(Int128(*n) - amount))
        return out;
    out.amountCents = qint64(amount);
    out.grossCents = qint64(gross);
    // Taken as the remainder, not as rate times base, so that amount plus VAT is exactly the
    // line's total.
    out.vatCents = qint64(Int128(*n) - amount);
    *ok = true;
    return out;
}

TOfferTotals ComputeOfferTotals(const QList<TQuoteLineInput> &lines)
{
    TOfferTotals t;
    Int128 subtotal = 0, discount = 0, base = 0, vat = 0, total = 0;
    bool oneRate = true;
    for (const TQuoteLineInput &in : lines) {
        bool ok = false;
        TOfferLine line = ComputeOfferLine(in, &ok);
        if (!ok)
            return TOfferTotals();
        if (!t.lines.empty() && line.vatPercent != t.lines.front().vatPercent)
            oneRate = false;
        subtotal += line.grossCents;
        discount += Int128(line.grossCents) - line.amountCents;
        base += line.amountCents;
        vat += line.vatCents;
        total += line.totalCents;
        t.lines.push_back(line);
    }
    // Checking once after the loop is enough, as the 128-bit sums have ample room on the way.
    for (Int128 v : {subtotal, discount, base, vat, total}) {
        if (!InMoney(v))
            return TOfferTotals();
    }
    t.ok = true;
    t.subtotalCents = qint64(subtotal);
    t.discountCents = qint64(discount);
    t.taxBaseCents = qint64(base);
    t.vatCents = qint64(vat);
    t.totalCents = qint64(total);
    if (oneRate && !t.lines.empty())
        t.singleVatPercent = t.lines.front().vatPercent;
    // The map sorts by its key, which puts the lowest rate first; a new rate starts from zeros.
    std::map<int, TOfferVatRate> rates;
    for (const TOfferLine &line : t.lines) {
        TOfferVatRate &r = rates[line.vatPercent];
        r.percent = line.vatPercent;
        // 64 bits hold thousands of lines at the money limit.
        r.baseCents += line.amountCents;
        r.vatCents += line.vatCents;
    }
    for (const auto &[percent, rate] : rates)
        t.vatRates.push_back(rate);
    return t;
}
