#pragma once

#include <QString>

namespace fmt {

// Reads a number held as text, as a field or parameter receives it: first in
// the C form ("1500.25"), then in the user's locale ("1500,25" in Turkish).
// Group separators are refused in both, so "1.500" is one and a half, never
// fifteen hundred. Blanks and control characters around it are ignored. On
// failure *ok is false and 0 is returned.
double textToDouble(const QString &text, bool *ok);

} // namespace fmt
