#pragma once

#include <QString>

#include <vector>

namespace report {

// A cell's text split into literal runs and [expressions]:
//   [ds."Field"]                    a field of the current row of a data set
//   [SUM(<ds."Field">,BandName)]    SUM or COUNT over the rows of a master band
//                                   printed so far (the band may be left out
//                                   when the report has one master band)
//   [Page#] [TotalPages#] [Line#]   page number, page count, row number
//   [Date] [Time]                   today's date, the time now
//   [INWORDS(<ds."Field">)]         a field, a SUM or a COUNT as an amount in
//   [INWORDS(SUM(<ds."Field">))]    Turkish words ("Yalnız … Türk Lirası …
//                                   Kuruş")
// "[[" and "]]" stand for literal brackets; a "]" inside quotes does not end
// an expression. Names compare without regard to case.
struct Segment
{
    enum class Kind { Literal, Field, Sum, Count, Page, TotalPages, Line, Date, Time };
    Kind kind = Kind::Literal;
    QString text;         // literal text, or the expression's source
    QString dataSet;      // Field, Sum, Count
    QString field;        // Field, Sum, Count
    QString band;         // Sum, Count: may be empty
    bool inWords = false; // Field, Sum, Count: printed as an amount in words
};

struct ParsedText
{
    std::vector<Segment> segments;
    bool hasExpressions() const;
    bool uses(Segment::Kind kind) const;
};

// Throws report::Error naming objectName on unbalanced brackets or an
// expression it does not know.
ParsedText parseText(const QString &text, const QString &objectName);

} // namespace report
