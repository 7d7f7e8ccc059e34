#pragma once

// Reading a supplier's price list as it comes by e-mail: an .xlsx or .ods
// workbook, or a .csv/.txt file with ";" or tab between the cells. What is
// read is cell texts and numbers by sheet; nothing here knows the price
// lists. A file that cannot be read gives a Turkish message naming the
// cause, and no sheet.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// One cell as the file holds it.
struct TSheetCell
{
    QString text;                 // the text, or a number's value written in the C form
    std::optional<double> number; // set when the file stores the cell as a number
    bool formula = false;         // the file computes the cell
    bool isEmpty() const { return !number && text.trimmed().isEmpty(); }
};

// Merged cells, zero-based and inclusive.
struct TMergedCells
{
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

struct TSupplierSheet
{
    QString name;
    QList<QList<TSheetCell>> rows; // rows[r][c]; a row may be shorter than others
    QList<TMergedCells> merged;
    // nullptr for a cell the file leaves out.
    const TSheetCell *cell(int row, int column) const;
    int columnCount() const;
};

struct TSupplierFile
{
    QList<TSupplierSheet> sheets;
};

struct TSupplierFileRead
{
    std::optional<TSupplierFile> file;
    QString error; // set when file is empty
};

// The largest file read, and what one sheet may hold once unpacked.
inline constexpr qint64 MaxSupplierFileBytes = 50LL * 1024 * 1024;
inline constexpr qint64 MaxSupplierCells = 2'000'000;

// Reads the file at path; its kind is told by its content (a zip holding a
// workbook, or text), not by its name.
TSupplierFileRead ReadSupplierFile(const QString &path);
// The same over bytes already read; name gives a text file's sheet its name.
TSupplierFileRead ReadSupplierData(const QByteArray &data, const QString &name);

// "B5" for row 4, column 1 (zero-based), as spreadsheet programs name cells.
QString SheetCellName(int row, int column);
// "B" for column 1.
QString SheetColumnName(int column);
