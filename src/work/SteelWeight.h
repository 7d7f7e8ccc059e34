#pragma once

// Weight per metre of hollow steel sections from their nominal dimensions
// (density 7,85 kg/dm³, corner radii ignored), and the dimensions read from
// the size texts of the price lists.

#include <QString>

#include <optional>

inline constexpr double SteelKgPerMm2Metre = 0.00785; // kg per mm² of section per metre

// Square and rectangular profiles: (2·(a + b) − 4·t) · t · 0,00785 kg/m.
std::optional<double> ProfileKgPerMetre(double a, double b, double t);
// Round pipes: π · (D − t) · t · 0,00785 kg/m.
std::optional<double> PipeKgPerMetre(double d, double t);

struct TProfileSize
{
    double a = 0;
    double b = 0;
};

// "40x40", "100X50", "60 × 40", "48,3x3" → the two edges in mm.
std::optional<TProfileSize> ParseProfileSize(const QString &text);
// "48,3", "60.3", "38" → the outer diameter in mm.
std::optional<double> ParsePipeSize(const QString &text);
// HR_200 → 2,00 mm: the thickness a price column stands for.
std::optional<double> ColumnThickness(QStringView fieldName);
