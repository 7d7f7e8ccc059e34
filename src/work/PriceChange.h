#pragma once

// The bulk price change and the price from a price per kilogram, in exact
// decimal like the quote arithmetic: a stored price is read as the decimal
// the user sees (four places), the change is applied on scaled integers and
// the result rounded once, half away from zero, to the chosen step.

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

enum class TPriceChangeKind {
    RaisePercent,   // × (1 + amount / 100)
    LowerPercent,   // × (1 − amount / 100)
    AddAmount,      // + amount
    SubtractAmount, // − amount
};

// The rounding steps offered, in cents; 0 is "no step" (four places kept).
const QList<int> &PriceRoundingSteps();
// "Yuvarlama yok", "0,01 ₺", … "10 ₺".
QString PriceRoundingStepText(int stepCents);

struct TPriceChange
{
    TPriceChangeKind kind = TPriceChangeKind::RaisePercent;
    double amount = 0; // percent or lira, taken at four places
    int stepCents = 0; // one of PriceRoundingSteps()
};

enum class TPriceChangeOutcome {
    Changed,   // result holds the new price (it may equal the old one)
    Untouched, // an empty (NULL) or 0 cell: left as it is
    Refused,   // the result would be 0 or below, or out of range: left as it is
};

struct TPriceChangeResult
{
    TPriceChangeOutcome outcome = TPriceChangeOutcome::Untouched;
    double value = 0;
};

// The new value of one cell.
TPriceChangeResult ApplyPriceChange(const QVariant &cell, const TPriceChange &change);

// Price per metre from a weight per metre, a price per kilogram and a
// surcharge percentage (0 for none), rounded to the step (cents when 0 is
// given). No value when an input is not a positive finite number or the
// result rounds to 0.
std::optional<double> PriceFromKgPrice(double kgPerMetre, double pricePerKg,
                                       double surchargePercent, int stepCents);

// What a bulk change or a computation would do, for the question before it
// is applied.
struct TPriceChangeSummary
{
    int changed = 0;           // cells whose value differs afterwards
    int refused = 0;           // cells left because the result would not be a price
    double smallestChange = 0; // new − old, over the changed cells
    double largestChange = 0;

    void add(double oldValue, double newValue);
};
