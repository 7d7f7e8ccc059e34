#pragma once

// Weight per metre of hollow steel sections as the steel catalogues give it
// (density 7,85 kg/dm³; square and rectangular sections with the corner radii
// of cold-formed hollow sections), and the dimensions read from the size
// texts of the price lists.

#include <QString>
#include <QStringView>

#include <optional>

inline constexpr double SteelKgPerMm2Metre = 0.00785; // kg per mm² of section per metre

// Square and rectangular hollow sections:
// A = 2t(B + H − 2t) − (4 − π)(ro² − ri²), with the outer and inner corner
// radii ro = 2t, ri = t up to 6 mm; 2,5t and 1,5t up to 10 mm; 3t and 2t above.
std::optional<double> ProfileKgPerMetre(double b, double h, double t);
// Round tubes: π · (D − t) · t · 0,00785 kg/m.
std::optional<double> PipeKgPerMetre(double d, double t);

enum class TSectionShape { Rectangular, Round };

struct TSectionSize
{
    TSectionShape shape = TSectionShape::Rectangular;
    double a = 0;               // edge, or the outer diameter of a round tube
    double b = 0;               // the other edge; 0 for a round tube
    std::optional<double> wall; // when the text gives it ("40x40x2")
};

// A size text of a list: "40x40", "100X50", "45*45", "60 × 40 mm", "40x40x2"
// (with its wall); "Ø48,3", "48,3 mm", "48,3x3,2". On a pipe list a bare
// number or "D x t" is a round tube; on a profile list only a text marked
// "Ø" is, and a bare number is no size at all.
std::optional<TSectionSize> ParseSectionSize(QStringView text, bool pipeList);

// The section's weight at a wall thickness; none when the text gives a
// different wall or the wall leaves no hollow.
std::optional<double> SectionKgPerMetre(const TSectionSize &size, double t);

// HR_200 → 2,00 mm: the thickness a price column stands for.
std::optional<double> ColumnThickness(QStringView fieldName);
