#pragma once

// Reading a block of cells copied from a spreadsheet and planning where its
// numbers go in a price grid. Spreadsheets put the block on the clipboard as
// lines separated by CR LF or LF, cells separated by tabs.
//
// The views returned point into the text passed in; keep it alive while they
// are used.

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <optional>

// Removes characters up to and including the blank (code ≤ 32: blanks, tabs,
// line breaks and other control characters) at both ends.
QStringView TrimBlanks(QStringView text);

// Splits clipboard text into lines at "\r\n", or else at "\n"; a lone "\r"
// stays in its line. Empty lines count, including the empty last one that a
// final line break leaves: "a\r\nb\r\n" gives "a", "b", "".
QList<QStringView> SplitPasteLines(QStringView text);

// Splits an untrimmed line into cells at every tab; empty cells count.
QList<QStringView> SplitPasteCells(QStringView line);

// Reads a whole text as a number the way the regional settings write one: an
// optional sign, digits with at most one decimal separator (the locale's),
// and an optional exponent ("1e3", "2,5E-2" under tr_TR). No blanks, digit
// grouping, currency signs, units, "inf", "nan" or hexadecimal; a value a
// double cannot hold (too large, or so small it would become 0) is not a
// number either. Digits are ASCII or the locale's own.
std::optional<double> ReadLocaleNumber(QStringView text, const QLocale &locale);

// A column of the view the block is pasted into, in view order.
struct TPasteColumn
{
    QString field;     // the bound field; empty for an unbound column (takes nothing)
    QString caption;   // as the header shows it, for the stop message
    bool text = false; // a text field: takes the trimmed cell text instead of a number
    int maxLength = 0; // a text field's length; a longer cell stops the paste (0: none)
};

// One value to set: the field of a view column in a row of the table.
struct TPasteWrite
{
    int row = 0;    // position in the table's row order
    int column = 0; // index into the columns
    double value = 0;
    QString text; // the value of a text column
};

// The first cell that is not a number.
struct TPasteStop
{
    int line = 0;   // counted from 1, as the user counts the block's lines
    int row = 0;    // the row that line was going to
    int column = 0; // index into the columns
    QString caption;
    QString text; // the trimmed cell
    // A number, but one the number editors would not take (too large, or
    // too small to be a price).
    bool outOfRange = false;
    // A text longer than its field holds; it is not cut.
    int maxLength = 0;
};

struct TPastePlan
{
    // In order, grouped by row. Rows before a stop are complete; the stopped
    // row has no write at all.
    QList<TPasteWrite> writes;
    std::optional<TPasteStop> stop;
    // The last row that received a line (with or without writes), -1 for none:
    // the table's current row after a paste that ends normally.
    int lastRow = -1;
};

// Plans a paste of lines into a table of rowCount rows starting at the focused
// cell (startRow, startColumn; a cell outside the table or the columns plans
// nothing). Line k goes to
// row startRow + k and cell i to column startColumn + i. A blank line (nothing
// left after trimming) leaves its row alone without shifting the lines after
// it; the first line past the last row ends the plan, as does a cell past the
// last column for its line. Cells under size columns and unbound columns are
// stepped over; an empty cell leaves its field as it is. A cell that is not a
// number in a number column stops the plan there, and so does a number
// outside what the number editors hold (fmt::inNumberRange).
TPastePlan PlanPaste(const QList<QStringView> &lines, int startRow, int startColumn, int rowCount,
                     const QList<TPasteColumn> &columns, const QLocale &locale);

// The message of a stopped paste:
// Yapıştırma durdu: 3. satır, "2,00 HR" sütunu: "12.5" sayı değil.
// or, for a number out of range, "… "1e308" kabul edilen aralıkta değil.",
// or, for a text too long, "… "…" en çok 20 karakter olabilir."
QString PasteStopMessage(const TPasteStop &stop);
