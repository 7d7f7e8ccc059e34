#pragma once

// The bulk price change and the price from a price per kilogram, in exact
// decimal like the quote arithmetic: a stored price is read as the decimal
// the user sees (four places), the change is applied on scaled integers and
// the result rounded once, in the chosen direction, to the chosen step. Every
// price written is whole kuruş: the step is never less than 0,01 ₺.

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

// Whether a change raises prices (a raise or an added amount) or cuts them.
bool IsRaise(TPriceChangeKind kind);

enum class TRoundingDirection {
    Up,      // "Yukarı yuvarla": never below the exact result
    Nearest, // "En yakına yuvarla": halves away from zero
    Down,    // "Aşağı yuvarla": never above the exact result
};

// The rounding steps offered, in cents; 1 is "Yuvarlama yok" (whole kuruş).
const QList<int> &PriceRoundingSteps();
// "Yuvarlama yok", "0,05 ₺", … "10 ₺".
QString PriceRoundingStepText(int stepCents);
// "Yukarı yuvarla", "En yakına yuvarla", "Aşağı yuvarla".
QString RoundingDirectionText(TRoundingDirection direction);
// The direction a change is offered with: up for a raise, down for a cut.
TRoundingDirection DefaultRoundingDirection(TPriceChangeKind kind);

struct TPriceChange
{
    TPriceChangeKind kind = TPriceChangeKind::RaisePercent;
    double amount = 0; // percent or lira, taken at four places
    int stepCents = 1; // one of PriceRoundingSteps(); below 1 counts as 1
    TRoundingDirection direction = TRoundingDirection::Nearest;
};

enum class TPriceChangeOutcome {
    Changed,   // result holds the new price (it may equal the old one)
    Untouched, // an empty (NULL) or 0 cell: left as it is
    Refused,   // the result would be 0 or below, or out of range: left as it is
    // The rounding would take the price the other way (a raise below the old
    // price, a cut above it): left as it is.
    AgainstChange,
};

struct TPriceChangeResult
{
    TPriceChangeOutcome outcome = TPriceChangeOutcome::Untouched;
    double value = 0;
};

// The new value of one cell.
TPriceChangeResult ApplyPriceChange(const QVariant &cell, const TPriceChange &change);

// Price per metre from a weight per metre, a price per kilogram and a
// surcharge percentage (0 for none): the exact product rounded once to the
// step in the direction. No value when an input is not a positive finite
// number or the result rounds to 0.
std::optional<double> PriceFromKgPrice(double kgPerMetre, double pricePerKg,
                                       double surchargePercent, int stepCents,
                                       TRoundingDirection direction = TRoundingDirection::Nearest);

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
