/*
 * Reads a double from trimmed text, trying the C locale before the default one.
 */
#include "fmt/Numbers.h"

#include "fmt/TextRules.h"

#include <QLocale>

namespace fmt {

// ok must not be null, since it is read between the two attempts.
double textToDouble(const QString &text, bool *ok)
{
    const QString t = trimControl(text);
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    const double d = c.toDouble(t, ok);
    if (*ok)
        return d;
    QLocale local;
    local.setNumberOptions(QLocale::RejectGroupSeparator);
    return local.toDouble(t, ok);
}

} // namespace fmt
