#pragma once

#include "report/DataBindings.h"
#include "report/Template.h"

#include <QDateTime>
#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QLocale>
#include <QPoint>
#include <QPointF>
#include <QRect>

#include <optional>

#include <vector>

namespace report {

// Inner gaps between a cell's edge and its text.
constexpr int textPaddingX = 1000; // µm
constexpr int textPaddingY = 500;  // µm

struct TextStyle
{
    QString family = QStringLiteral("Arial");
    int pixelSize = 13; // 1/96 inch
    bool bold = false;
    bool italic = false;
    bool underline = false;

    static TextStyle of(const TextObject &o);
    // The font at its true size in points (13 px = 9.75 pt).
    QFont font() const;
    bool operator==(const TextStyle &) const = default;
};

struct TextLine
{
    QString text;
    QPoint baseline; // µm: start of the line's baseline
    // The glyphs as the layout shaped them, in 1/1200 inch: painting draws
    // these at baseline - glyphOrigin instead of shaping the text again.
    QList<QGlyphRun> glyphs;
    QPointF glyphOrigin;
};

// One cell as printed: everything in µm, on the page with the paper's corner
// as origin.
struct PlacedText
{
    QString objectName;
    QRect rect;
    QString text; // after expressions were replaced
    std::vector<TextLine> lines;
    TextStyle style;
    FrameSides frame;
    int frameWidth = 0;
    bool clipped = false; // the text overflows rect and is cut at its edges
    bool elided = false;  // shrunk as far as allowed and still cut, with "…"
    QImage image;         // image objects: scaled into rect
    bool keepAspect = true;
};

struct Page
{
    std::vector<PlacedText> items;
};

// A prepared report: pages of positioned items, device independent.
struct Document
{
    PageSettings page;
    std::vector<Page> pages;

    int pageCount() const { return int(pages.size()); }
    QPageLayout pageLayout() const { return page.pageLayout(); }
    // Every item of every page, in order (tests, searching).
    std::vector<const PlacedText *> items() const;
};

struct LayoutOptions
{
    QLocale locale = QLocale();
    QDateTime now = QDateTime::currentDateTime();
    // Replaces the template's page settings (page setup in the preview).
    std::optional<PageSettings> page;
    // Numbering of a report printed as a part of a larger one: [Page#] of
    // its first page, and [TotalPages#] instead of its own count.
    int firstPage = 1;
    std::optional<int> totalPages;
};

// One part of a document: a template over its own data.
struct Section
{
    Template t;
    DataBindings bindings;
};

// Lays the template out over the bound data: report title once at the top of
// page 1, page header on every page, column header with the first row (and
// above the rows of every later page when the band asks for it),
// one master row per record stretched to its tallest cell, footer after the
// last row, page footer pinned to the bottom of every page. Totals count a
// row when it is placed. Throws report::Error for an unknown data set, field
// or band, or an expression it cannot read.
Document layoutReport(const Template &t, const DataBindings &bindings,
                      const LayoutOptions &options = LayoutOptions());

// The sections one after the other, each from a new page with its own
// title and headers, the pages numbered through; the first section's page
// settings stand for all.
Document layoutSections(const std::vector<Section> &sections,
                        const LayoutOptions &options = LayoutOptions());

// Lines of text laid inside rect (µm) as a cell of o would show them;
// rect.height() only matters for vertical alignment and clipping.
PlacedText layoutText(const TextObject &o, const QString &text, const QRect &rect);
// The smallest pixel size a shrinking cell of o goes down to.
int smallestFitSize(const TextObject &o);

// Height (µm) the text of o needs at the given width, padding included.
int textHeight(const TextObject &o, const QString &text, int width);
// Width (µm) of the text's longest line when nothing wraps, padding included.
int textWidth(const TextObject &o, const QString &text);

// A date as every paper prints it: the regional short order and separators
// with dd, MM and yyyy (Turkish: "03.01.2027").
QString dateText(const QDate &date, const QLocale &locale);

// Formats one expression value as a cell shows it.
QString valueText(const QVariant &value, const QString &format, const QLocale &locale);

} // namespace report
