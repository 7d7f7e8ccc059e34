/*
 * Works out new prices in whole units of 10^-4 ₺ held in 128 bits, so no binary fraction enters
 * between reading a price and returning it. ApplyPriceChange and PriceFromKgPrice both turn their
 * inputs into scaled integers with DecimalUnits, build one exact fraction, give it to RoundToStep
 * for the single rounding to the step and pass the result through InRange before converting back
 * to double. Other functions supply the step and direction choices with their texts, and the tally
 * of a bulk change.
 */
#include "work/PriceChange.h"

#include "work/QuoteMath.h"

#include <cmath>

namespace {

using Int128 = __int128;

constexpr int Places = 4;         // a stored price's decimals
constexpr qint64 Unit = 10000;    // 10^Places
constexpr qint64 CentUnits = 100; // one cent in 10^-Places
constexpr int KgPlaces = 8;       // a weight per metre's decimals in the product

// Integer division cuts toward zero, so a negative quotient with a remainder is moved one down: -7
// / 2 gives -3, then -4. Relies on den > 0.
Int128 FloorDiv(Int128 num, Int128 den)
{
    Int128 q = num / den;
    if (num % den != 0 && num < 0)
        --q;
    return q;
}

// The counterpart for rounding up: 7 / 2 gives 3, then 4, while -7 / 2 stays at -3.
Int128 CeilDiv(Int128 num, Int128 den)
{
    Int128 q = num / den;
    if (num % den != 0 && num > 0)
        ++q;
    return q;
}

// An exact rational num / den (in 10^-Places; den > 0) rounded to the step.
Int128 RoundToStep(Int128 num, Int128 den, int stepCents, TRoundingDirection direction)
{
    const Int128 step = Int128(std::max(1, stepCents)) * CentUnits;
    switch (direction) {
    case TRoundingDirection::Up:
        // With a 5-cent step (500 units), 135740 units are 271.48 steps, taken up to 272: 136000
        // units, 13,60 ₺.
        return CeilDiv(num, den * step) * step;
    case TRoundingDirection::Down:
        return FloorDiv(num, den * step) * step;
    case TRoundingDirection::Nearest:
        break;
    }
    return DivRound(num, den * step) * step;
}

// Asked before a result is narrowed to qint64. Zero fails too, so a price rounded down to nothing
// is not returned.
bool InRange(Int128 units)
{
    return units > 0 && units <= Int128(MaxMoneyCents) * CentUnits;
}

// The change's amount is the same for every cell of a bulk change: read it
// as a decimal once, not once per cell.
std::optional<qint64> AmountUnits(double amount)
{
    thread_local double last = 0;
    thread_local std::optional<qint64> lastUnits = qint64(0);
    // -0.0 equals 0.0, hence the extra look at the sign bit. NaN differs even from itself and is
    // converted anew each time.
    if (amount != last || std::signbit(amount) != std::signbit(last)) {
        lastUnits = DecimalUnits(amount, Places);
        last = amount;
    }
    return lastUnits;
}

bool IsEmptyCell(const QVariant &cell)
{
    return !cell.isValid() || cell.isNull();
}

} // namespace

bool IsRaise(TPriceChangeKind kind)
{
    return kind == TPriceChangeKind::RaisePercent || kind == TPriceChangeKind::AddAmount;
}

const QList<int> &PriceRoundingSteps()
{
    static const QList<int> steps = {1, 5, 10, 25, 50, 100, 500, 1000};
    return steps;
}

QString PriceRoundingStepText(int stepCents)
{
    if (stepCents <= 1)
        return QStringLiteral("Yuvarlama yok");
    if (stepCents % 100 == 0)
        return QString::number(stepCents / 100) + QStringLiteral(" ₺");
    return QStringLiteral("%1,%2 ₺")
        .arg(stepCents / 100)
        .arg(stepCents % 100, 2, 10, QLatin1Char('0'));
}

QString RoundingDirectionText(TRoundingDirection direction)
{
    switch (direction) {
    case TRoundingDirection::Up:
        return QStringLiteral("Yukarı yuvarla");
    case TRoundingDirection::Down:
        return QStringLiteral("Aşağı yuvarla");
    case TRoundingDirection::Nearest:
        break;
    }
    return QStringLiteral("En yakına yuvarla");
}

TRoundingDirection DefaultRoundingDirection(TPriceChangeKind kind)
{
    return IsRaise(kind) ? TRoundingDirection::Up : TRoundingDirection::Down;
}

TPriceChangeResult ApplyPriceChange(const QVariant &cell, const TPriceChange &change)
{
    if (IsEmptyCell(cell))
        return {};
    bool ok = false;
    const double old = cell.toDouble(&ok);
    if (!ok)
        return {TPriceChangeOutcome::Refused, 0};
    if (old == 0)
        return {};
    const std::optional<qint64> value = DecimalUnits(old, Places);
    const std::optional<qint64> amount = AmountUnits(change.amount);
    // With negative amounts refused, the kind alone decides whether the last test treats the
    // change as a raise or a cut.
    if (!value || !amount || *amount < 0)
        return {TPriceChangeOutcome::Refused, 0};

    Int128 num = 0;
    Int128 den = 1;
    switch (change.kind) {
    case TPriceChangeKind::RaisePercent:
    case TPriceChangeKind::LowerPercent: {
        // value × (100 + p) / 100 with p at four places: den = 100 × 10^4.
        const Int128 factor = change.kind == TPriceChangeKind::RaisePercent
                                  ? Int128(100) * Unit + *amount
                                  : Int128(100) * Unit - *amount;
        // 10 % on 12,34 ₺: 123400 × 1100000 / 1000000 = 135740 units, still unrounded.
        num = Int128(*value) * factor;
        den = Int128(100) * Unit;
        break;
    }
    case TPriceChangeKind::AddAmount:
        num = Int128(*value) + *amount;
        break;
    case TPriceChangeKind::SubtractAmount:
        num = Int128(*value) - *amount;
        break;
    }
    const Int128 result = RoundToStep(num, den, change.stepCents, change.direction);
    // Comes before the direction test: a raise to 0,40 ₺ rounded down at a 1 ₺ step becomes 0 and
    // is Refused, not AgainstChange.
    if (!InRange(result))
        return {TPriceChangeOutcome::Refused, 0};
    // A trader raises because his costs rose: a coarse step must not give
    // less than he had, nor a cut more.
    if (IsRaise(change.kind) ? result < *value : result > *value)
        return {TPriceChangeOutcome::AgainstChange, 0};
    return {TPriceChangeOutcome::Changed, double(qint64(result)) / double(Unit)};
}

std::optional<double> PriceFromKgPrice(double kgPerMetre, double pricePerKg,
                                       double surchargePercent, int stepCents,
                                       TRoundingDirection direction)
{
    if (!std::isfinite(kgPerMetre) || kgPerMetre <= 0 || !std::isfinite(pricePerKg) ||
        pricePerKg <= 0 || !std::isfinite(surchargePercent) || surchargePercent < 0)
        return std::nullopt;
    const std::optional<qint64> kg = DecimalUnits(kgPerMetre, KgPlaces);
    const std::optional<qint64> price = DecimalUnits(pricePerKg, Places);
    const std::optional<qint64> surcharge = DecimalUnits(surchargePercent, Places);
    // Tested again after scaling, because a tiny positive input can become 0 at its fixed number
    // of decimals.
    if (!kg || !price || !surcharge || *kg <= 0 || *price <= 0)
        return std::nullopt;
    // kg · 10^8 × price · 10^4 × (100 + s) · 10^4 is the price in 10^-18 ₺;
    // it is rounded once, at the step, from that exact product.
    const Int128 num = Int128(*kg) * Int128(*price) * (Int128(100) * Unit + *surcharge);
    // Brings 10^-18 ₺ to 10^-4 ₺, so den is 10^14. 2,5 kg at 40 ₺ with 10 %: 250000000 × 400000 ×
    // 1100000 / 10^14 = 1100000 units, 110 ₺.
    const Int128 den = Int128(100'000'000) * Int128(100) * Unit;
    const Int128 rounded = RoundToStep(num, den, stepCents, direction);
    if (!InRange(rounded))
        return std::nullopt;
    return double(qint64(rounded)) / double(Unit);
}

void TPriceChangeSummary::add(double oldValue, double newValue)
{
    if (oldValue == newValue)
        return;
    const double delta = newValue - oldValue;
    // The first changed cell sets both ends, since their initial 0 is no real difference.
    // Differences are signed: cuts of 1 and 2 ₺ give smallest -2 and largest -1.
    if (changed == 0 || delta < smallestChange)
        smallestChange = delta;
    if (changed == 0 || delta > largestChange)
        largestChange = delta;
    ++changed;
}
