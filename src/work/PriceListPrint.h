#pragma once

// A tab as a price list: the grid's columns and rows taken as the grid shows
// them, for the printed list and the spreadsheet export.
//
// The printed list's template has numbered column slots, because the tabs
// have different numbers of columns and the designer edits fixed objects:
// the column header band holds [dbFiyatListesiBaslik."Baslik1"] …, the data
// band [dbFiyatListesi."Sutun1"] …, and dbFiyatListesiBaslik also gives the
// list's name as "Liste". Before a print the slots the tab does not fill are
// dropped and the used ones widened, in the proportions the template gives
// them, to the span all slots take in the template.

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {
class MemTable;
}
namespace report {
struct Template;
}
namespace ui {
class GridView;
}

struct TPriceListSheet
{
    QString name; // the list's name (the tab's caption)
    QString firm; // the heading: the firm's name and its contact line
    QString contact;
    QStringList captions; // the shown columns' captions, in the order shown
    QList<bool> numeric;  // per column: numbers (prices) rather than texts
    QList<int> widths;    // per column: the grid's width, in pixels
    // Per row shown, in the order shown; per column a text, a number, or
    // null where the grid shows an empty cell (no price: NULL or 0).
    QList<QVariantList> rows;
};

// The bound columns the grid shows (hidden ones left out) and its rows as
// filtered and sorted.
TPriceListSheet PriceListSheetOf(const ui::GridView &View, const QString &Name);

// The names the template reads.
QString PriceListRowsName();    // "dbFiyatListesi"
QString PriceListHeadingName(); // "dbFiyatListesiBaslik"; also "Firma" and "Iletisim"
// Slots the delivered template has: the most columns a tab shows.
constexpr int PriceListDefaultSlots = 20;

// The column slot an object belongs to (1-based), 0 when it has none.
int PriceListSlotOf(const QString &ObjectText);
// The highest slot the template's data band uses.
int PriceListSlotCount(const report::Template &Template);
// Drops the cells of slots above Columns and shares the span of all slots
// among the rest in the template's proportions.
void FitPriceListTemplate(report::Template &Template, int Columns);
// The same for the sheet to be printed: each column as wide as its widest
// text (caption or value as printed), the room left shared out equally.
// Where the columns need more than the span, the columns' font gets smaller,
// down to 60 % of its size; prices and captions never wrap, and a text column
// (a material's name) takes at most two fifths of the span and wraps
// within it. False when even the smallest print leaves too little room
// (the sheet is then to be split, SplitPriceListSheet).
bool FitPriceListTemplate(report::Template &Template, const TPriceListSheet &Sheet,
                          const QLocale &Locale);
// The sheet's price columns shared out, in order, among Parts sheets of
// nearly equal width, each keeping the leading size columns and named
// "Profil (1/2)" …; the sheet itself when Parts is 1 or it has no prices.
QList<TPriceListSheet> SplitPriceListSheet(const TPriceListSheet &Sheet, int Parts);

// Fills the two data sets the template reads (closed or open; their fields
// are made anew): Slots columns at least, more when the sheet has more.
void FillPriceListTables(const TPriceListSheet &Sheet, int Slots, db::MemTable &Rows,
                         db::MemTable &Heading);

// The delivered template as the program knows it: A4 landscape, the firm's
// line, the list's name and the date on every page, the column headings on
// every page, page numbers. Used when the file is missing.
report::Template PriceListDefaultTemplate();
