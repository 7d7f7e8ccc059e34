#pragma once

// The numbers the program's number editors hold, shared with whatever takes
// numbers from elsewhere (a spreadsheet paste) so that both refuse alike.

#include <cmath>

namespace fmt {

// Longest integer part accepted: beyond it a double loses whole units.
inline constexpr int MaxIntegerDigits = 15;
// The smallest magnitude other than 0: the money precision of a stored price.
inline constexpr double MinNumberMagnitude = 1e-4;

// 0, or a finite magnitude from MinNumberMagnitude to below 10^MaxIntegerDigits.
inline bool inNumberRange(double value)
{
    if (!std::isfinite(value))
        return false;
    const double a = std::fabs(value);
    return a == 0 || (a >= MinNumberMagnitude && a < 1e15);
}

} // namespace fmt
