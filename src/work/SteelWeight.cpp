/*
 * Turns a size text and a wall thickness into kilograms per metre. ParseSectionSize reads the
 * edges or the diameter, ColumnThickness takes the wall from a column name, and SectionKgPerMetre
 * joins the two and picks the formula for the shape. Lengths are in millimetres, and input that
 * gives no hollow section ends as nullopt, not as 0.
 */
#include "work/SteelWeight.h"

#include <QList>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Accepts digits with one optional dot or comma as the decimal sign. Signs, exponents and units
// fail, and so does zero.
std::optional<double> positiveNumber(QStringView text)
{
    static const QRegularExpression number(QStringLiteral("^[0-9]+([.,][0-9]+)?$"));
    if (!number.match(text.toString()).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = text.toString().replace(u',', u'.').toDouble(&ok);
    if (!ok || !(v > 0) || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// (outer radius, inner radius) of a cold-formed section's corners, in walls.
std::pair<double, double> cornerRadii(double t)
{
    if (t <= 6)
        return {2.0 * t, 1.0 * t};
    if (t <= 10)
        return {2.5 * t, 1.5 * t};
    return {3.0 * t, 2.0 * t};
}

} // namespace

std::optional<double> ProfileKgPerMetre(double b, double h, double t)
{
    // Written as !(x > 0) so that NaN is refused too.
    if (!(b > 0) || !(h > 0) || !(t > 0) || !std::isfinite(b + h + t) || 2 * t >= std::min(b, h))
        return std::nullopt;
    const auto [ro, ri] = cornerRadii(t);
    // For 40 × 40 × 2 this is 4 × 76 − 0.858 × (16 − 4) ≈ 293.7 mm², about 2.31 kg/m.
    const double area = 2 * t * (b + h - 2 * t) - (4 - std::numbers::pi) * (ro * ro - ri * ri);
    // A thick wall in a small section can make the corner term outweigh the rest: 21.1 × 21.1 ×
    // 10.5 gives about 445 − 473.
    if (!(area > 0))
        return std::nullopt;
    return area * SteelKgPerMm2Metre;
}

std::optional<double> PipeKgPerMetre(double d, double t)
{
    if (!(d > 0) || !(t > 0) || !std::isfinite(d + t) || 2 * t >= d)
        return std::nullopt;
    return std::numbers::pi * (d - t) * t * SteelKgPerMm2Metre;
}

std::optional<TSectionSize> ParseSectionSize(QStringView text, bool pipeList)
{
    QString s = text.trimmed().toString();
    static const QRegularExpression unit(QStringLiteral("\\s*mm\\.?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Only a unit at the very end is dropped; "40mm x 40mm" still fails at its first part.
    s.remove(unit);
    bool round = pipeList;
    if (s.startsWith(u'Ø') || s.startsWith(u'ø') || s.startsWith(u'⌀')) {
        round = true;
        s = s.mid(1).trimmed();
    }
    static const QRegularExpression separator(QStringLiteral("\\s*[xX×*]\\s*"));
    // Empty parts are kept so that "40x" fails in positiveNumber and does not pass as a single
    // number.
    const QStringList parts = s.split(separator, Qt::KeepEmptyParts);
    QList<double> numbers;
    for (const QString &part : parts) {
        const std::optional<double> v = positiveNumber(part);
        if (!v)
            return std::nullopt;
        numbers << *v;
    }
    TSectionSize size;
    if (round) {
        if (numbers.size() > 2)
            return std::nullopt;
        size.shape = TSectionShape::Round;
        size.a = numbers.at(0);
        if (numbers.size() == 2)
            size.wall = numbers.at(1);
        return size;
    }
    if (numbers.size() < 2 || numbers.size() > 3)
        return std::nullopt;
    size.a = numbers.at(0);
    size.b = numbers.at(1);
    if (numbers.size() == 3)
        size.wall = numbers.at(2);
    return size;
}

std::optional<double> SectionKgPerMetre(const TSectionSize &size, double t)
{
    // A wall in the text that is not the column's: the row is not what the
    // column stands for.
    if (size.wall && std::abs(*size.wall - t) > 0.005)
        return std::nullopt;
    return size.shape == TSectionShape::Round ? PipeKgPerMetre(size.a, t)
                                              : ProfileKgPerMetre(size.a, size.b, t);
}

std::optional<double> ColumnThickness(QStringView fieldName)
{
    if (!fieldName.startsWith(u"HR_", Qt::CaseInsensitive))
        return std::nullopt;
    const QStringView digits = fieldName.mid(3);
    // At most six digits, which keeps toInt within range.
    if (digits.isEmpty() || digits.size() > 6)
        return std::nullopt;
    for (QChar c : digits) {
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
    }
    const int hundredths = digits.toInt();
    if (hundredths <= 0)
        return std::nullopt;
    return hundredths / 100.0;
}
