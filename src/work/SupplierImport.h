#pragma once

// Matching a supplier's price list (a sheet read by SupplierFile) to one of
// the price lists: which file columns hold the size and which thickness,
// the sizes and thicknesses compared in a normalised form, and the preview
// of every cell that would change before anything does.

#include "work/SupplierFile.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// How a price held as text is written.
enum class TNumberStyle {
    Auto,    // told by the file's own cells; a cell that could be read both ways is refused
    Turkish, // 1.234,56
    English, // 1,234.56
};

// Which part of the file goes where; remembered per file layout.
struct TImportMapping
{
    int sheet = 0;
    int headerRow = 0; // zero-based; the data rows follow it
    QList<int> sizeColumns;
    QList<QPair<int, QString>> priceColumns; // file column -> price field (HR_200)
    TNumberStyle numbers = TNumberStyle::Auto;
    double threshold = 25; // a change beyond ± this percentage is flagged
};

bool operator==(const TImportMapping &a, const TImportMapping &b);

// "40X40", "40 x 40", "40x40 mm", "40*40" and "40,0×40" all give "40X40";
// numbers lose their trailing zeros and take a decimal comma.
QString NormalizedSize(QStringView text);
// The thickness in hundredths of a millimetre: "2", "2,0", "2.00 mm",
// "2,00 HR" and "HR_200" give 200; -1 for a text that is none.
int ThicknessHundredths(QStringView text);

// A price written as text, in that style; nullopt when it is no number.
// *ambiguous is set (Auto only) for a text such as "1.250" that the two
// styles read differently.
std::optional<double> ReadPriceText(QStringView text, TNumberStyle style,
                                    bool *ambiguous = nullptr);

// The row most likely to be the header: the first of the first 30 rows that
// names at least two of the price fields as thicknesses, else the first
// naming one, else 0.
int GuessHeaderRow(const TSupplierSheet &sheet, const QStringList &priceFields);
// Size columns ("EBAT", "ÖLÇÜ" in the header, or else the first column) and
// thickness columns read from the header row's texts.
TImportMapping SuggestMapping(const TSupplierSheet &sheet, int sheetIndex, int headerRow,
                              const QStringList &priceFields);

// The layout of a file, as a key under which its mapping is remembered: the
// header row's texts, normalised. Empty for a row without text.
QString LayoutKey(const TSupplierSheet &sheet, int headerRow);
// The mapping as the settings keep it, and back; nullopt for a text that is
// none or names fields that are not price fields.
QString MappingText(const TImportMapping &mapping);
std::optional<TImportMapping> MappingFromText(const QString &text);

// A price list as the import sees it.
struct TImportListRow
{
    QVariant id;
    QStringList sizes;                   // the size fields' texts
    QList<std::optional<double>> prices; // per TImportList::priceFields
};

struct TImportList
{
    QStringList priceFields;
    QStringList captions; // per price field, as the grid shows it
    QList<TImportListRow> rows;
};

struct TImportChange
{
    int listRow = -1;
    QVariant id;
    QString field;
    QString size;                   // the list row's sizes as the user knows them
    QString caption;                // the column's caption
    QString cell;                   // the file's cell, "D7"
    std::optional<double> oldValue; // none: the cell was empty (or 0)
    double newValue = 0;
    std::optional<double> percent; // none when there was no old price
    bool flagged = false;          // beyond the threshold, or a price where there was none
};

struct TImportPreview
{
    // Set when the file cannot be applied; the message names the cell.
    QString error;
    // Sorted by the size of the change, largest first; new prices first.
    QList<TImportChange> changes;
    QStringList unmatchedRows;    // "A12: 45X45"
    QStringList unmatchedColumns; // "F: Açıklama"
    QStringList unmentioned;      // "40 / 40, 2,00 HR": the list's prices the file does not give
    int unchanged = 0;
    int flagged = 0;
};

TImportPreview BuildImportPreview(const TSupplierFile &file, const TImportMapping &mapping,
                                  const TImportList &list);
