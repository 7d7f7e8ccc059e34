#pragma once

// The amounts of a formal offer, in exact decimal, from the quotation's own
// lines. A line keeps its sales price S (one bar, VAT included), quantity Q
// and net amount N as the calculator made them, and the inputs they came
// from: unit price U, discount D, VAT K. The offer shows them the way an
// invoice does, before VAT:
//
//   list price  L = U × BarFactor, in cents     (price of one bar, no discount)
//   price       E = P of the calculator         (after discount, before VAT)
//   amount      T = E × Q, in cents             (before VAT)
//   gross       G = L × Q, in cents             (before discount and VAT)
//   discount    G − T;   VAT  N − T;   total  N
//
// so that subtotal − discount + VAT = the total, and the total is the one the
// quotation list shows (its lines' N added up in cents). A line whose sales
// price does not follow from U, D and K (typed by hand, or kept without
// them) has no discount: E = S without its VAT, L = E.

#include <QList>
#include <QtGlobal>

#include <optional>
#include <vector>

struct TQuoteLineInput
{
    double salesPrice = 0;           // S
    double quantity = 0;             // Q
    double netAmount = 0;            // N
    std::optional<double> unitPrice; // U; empty for a line kept without it
    std::optional<double> discount;  // D, percent
    std::optional<double> vat;       // K, percent
};

struct TOfferLine
{
    qint64 listPriceCents = 0;     // L
    qint64 discountHundredths = 0; // D in 1/100 percent; 0 without a discount
    int vatPercent = 0;            // K
    qint64 priceCents = 0;         // E
    qint64 grossCents = 0;         // G
    qint64 amountCents = 0;        // T
    qint64 vatCents = 0;           // N − T
    qint64 totalCents = 0;         // N
    qint64 quantityHundredths = 0;
    bool discounted = false; // L and D are shown; otherwise the price is agreed
};

// The lines of one VAT rate: their base (Σ T) and VAT (Σ (N − T)). The VAT
// is worked out line by line, so it may differ by some kuruş from the rate
// applied to the base; the offer then says so.
struct TOfferVatRate
{
    int percent = 0;
    qint64 baseCents = 0;
    qint64 vatCents = 0;
    // VAT equals the rate applied to the base, rounded to the kuruş.
    bool matchesRate() const;
};

struct TOfferTotals
{
    // False when a value is not a finite number or an amount leaves the
    // money range; nothing is then to be printed as a sum.
    bool ok = false;
    std::vector<TOfferLine> lines;
    qint64 subtotalCents = 0; // Σ G
    qint64 discountCents = 0; // Σ (G − T)
    qint64 taxBaseCents = 0;  // Σ T
    qint64 vatCents = 0;      // Σ (N − T)
    qint64 totalCents = 0;    // Σ N
    // The VAT rate when there are lines and all have the same one.
    std::optional<int> singleVatPercent;
    // One per rate, lowest rate first.
    std::vector<TOfferVatRate> vatRates;
};

TOfferLine ComputeOfferLine(const TQuoteLineInput &line, bool *ok);
TOfferTotals ComputeOfferTotals(const QList<TQuoteLineInput> &lines);
