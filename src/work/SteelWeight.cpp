/*
 * Reads section sizes and wall thicknesses out of price list texts and turns dimensions in
 * millimetres into kilograms per metre. The parsers and the two weight functions keep no shared
 * state and can be called in any order. What is not a plain positive number or not a possible
 * hollow section comes back as nullopt, so callers test the result first.
 */
#include "work/SteelWeight.h"

#include <QRegularExpression>

#include <cmath>
#include <numbers>

namespace {

std::optional<double> positiveNumber(QString text)
{
    // "48,3" gives 48.3, while "1.234,5" turns into "1.234.5" and is refused, as are signs,
    // exponents and zero.
    text = text.trimmed();
    text.replace(u',', u'.');
    static const QRegularExpression number(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !(v > 0) || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace

std::optional<double> ProfileKgPerMetre(double a, double b, double t)
{
    // The negated tests also refuse NaN, and walls that meet leave no hollow. 40 × 40 with t = 2
    // gives (160 − 8) · 2 · 0.00785 ≈ 2.386.
    if (!(a > 0) || !(b > 0) || !(t > 0) || !std::isfinite(a + b + t) || 2 * t >= std::min(a, b))
        return std::nullopt;
    return (2 * (a + b) - 4 * t) * t * SteelKgPerMm2Metre;
}

std::optional<double> PipeKgPerMetre(double d, double t)
{
    if (!(d > 0) || !(t > 0) || !std::isfinite(d + t) || 2 * t >= d)
        return std::nullopt;
    return std::numbers::pi * (d - t) * t * SteelKgPerMm2Metre;
}

std::optional<TProfileSize> ParseProfileSize(const QString &text)
{
    // Empty parts are kept so that "40x" fails in positiveNumber; "40x40x2" fails by its three
    // parts.
    const QStringList parts =
        text.split(QRegularExpression(QStringLiteral("\\s*[xX×]\\s*")), Qt::KeepEmptyParts);
    if (parts.size() != 2)
        return std::nullopt;
    const std::optional<double> a = positiveNumber(parts.at(0));
    const std::optional<double> b = positiveNumber(parts.at(1));
    if (!a || !b)
        return std::nullopt;
    return TProfileSize{*a, *b};
}

std::optional<double> ParsePipeSize(const QString &text)
{
    return positiveNumber(text);
}

std::optional<double> ColumnThickness(QStringView fieldName)
{
    if (!fieldName.startsWith(u"HR_", Qt::CaseInsensitive))
        return std::nullopt;
    const QStringView digits = fieldName.mid(3);
    if (digits.isEmpty() || digits.size() > 6)
        return std::nullopt;
    for (QChar c : digits) {
        // isDigit also accepts the digits of other scripts, hence the upper bound.
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
    }
    const int hundredths = digits.toInt();
    if (hundredths <= 0)
        return std::nullopt;
    return hundredths / 100.0;
}
