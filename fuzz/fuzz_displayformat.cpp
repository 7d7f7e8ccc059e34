// Display formats: a pattern and a value under a few regional settings.
// Input: a locale byte, eight bytes of a double, then the pattern (UTF-8).
#include "FuzzTarget.h"

#include "fmt/DisplayFormat.h"

#include <QLocale>

#include <cmath>
#include <cstring>

VELMORA_FUZZ_TARGET(displayformat)
{
    using velmora::fuzz::check;
    if (size < 9)
        return 0;
    static const QLocale locales[] = {QLocale(QLocale::Turkish, QLocale::Turkey),
                                      QLocale(QLocale::English, QLocale::UnitedStates),
                                      QLocale(QLocale::German, QLocale::Germany),
                                      QLocale(QLocale::Arabic, QLocale::Egypt)};
    const QLocale &locale = locales[data[0] % 4];
    double value = 0;
    std::memcpy(&value, data + 1, sizeof value);
    const QString pattern =
        QString::fromUtf8(reinterpret_cast<const char *>(data + 9), qsizetype(size - 9));
    const fmt::DisplayFormat format(pattern);
    (void)format.decimals();
    const QString text = format.format(value, locale);
    format.format(QVariant(), locale);
    format.format(QVariant(QStringLiteral("12,5")), locale);
    if (std::isfinite(value)) {
        // Digits of the value itself are bounded by a double's range and the
        // pattern's own forced digits.
        check("displayformat.bounded", text.size() <= 2 * pattern.size() + 800,
              QStringLiteral("%1 characters").arg(text.size()));
    }
    velmora::fuzz::outcome() = QStringLiteral("ok: ") + text.left(80);
    return 0;
}
