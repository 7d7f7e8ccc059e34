#pragma once

// Rules of the price tables that depend on nothing but names and texts: which
// fields are sizes and which are prices, the column captions, the zero rule of
// the price cells, the size text the calculator builds from a cell, and the
// statement text that saves a tab's prices.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// A size field: its upper-cased name begins with "EBAT".
bool IsSizeField(QStringView fieldName);
// A price field: its upper-cased name begins with "HR_" (HR_ and the wall
// thickness in hundredths).
bool IsPriceField(QStringView fieldName);

// The caption of a price column: the thickness divided by 100 with two
// decimals, a decimal comma whatever the locale, and " HR": HR_100 gives
// "1,00 HR", HR_1200 "12,00 HR". A name that is not HR_ followed by digits
// (at most nine) keeps its own name as caption.
QString PriceCaption(QStringView fieldName);

// One tab of the work window, in tab order. This table is the only list of
// the tabs: the window builds its sheets, grids, in-memory tables, registry,
// click wiring and save from it, so another list is one more entry here.
struct TPriceTab
{
    QString tabSheet;             // tsProfil …
    QString tabCaption;           // "Profil" …
    QString viewName;             // grProfilDBTableView1 …
    QString tableName;            // ZLV_KPROFIL …, the table the save writes
    QStringList sizeFields;       // the fields whose cells set the remembered size
    QStringList priceFields;      // HR_ columns in view order; empty on the other-materials tab
    QString suffix;               // appended to the size text of a price cell
    bool composesSizeText = true; // false: a price cell leaves the size text as it is
    QString gridName;             // grProfil …
    QString queryName;            // the data module's list query, Zlv_Profil …
    QString memTableName;         // vtProfil …
    QString sourceName;           // DsProfil …
    QString icon;                 // the tab's icon, a name under :/work/icons
    // The grid shows and edits the list query itself rather than the
    // in-memory copy (the other materials, kept by their record window).
    bool showsQuery = false;
};

// The tabs, in tab order.
const QList<TPriceTab> &PriceTabs();
// The tab whose tab sheet, view or table has this name (exact), or nullptr.
const TPriceTab *FindPriceTab(QStringView name);

// The caption of a view's column for a field; the view is named by its view
// or its table name. Price columns follow PriceCaption, except the painted-pipe
// view's HR_700, captioned " 7,00 HR". Size and other-material columns have
// their fixed captions ("Ebat 1" … "Ebat", "Malzeme Adı", "Fiyatı"); any other
// field is captioned with its own name.
QString ColumnCaption(QStringView viewOrTable, const QString &fieldName);

// The zero rule of the price cells: the display text is exactly one of "0",
// "0,00", "0,00 ", "0,00 ₺", "0 ₺" or "0,0 %" and is shown empty.
bool IsZeroPriceText(QStringView text);
// The text a price cell shows: empty for the zero texts, else unchanged.
QString PriceDisplayText(const QString &text);

// The size text of a price cell: the remembered size, one blank and the
// column caption, trimmed of blanks and control characters at both ends, then
// the tab's suffix. Nothing remembered and "1,50 HR" gives "1,50 HR Boyalı
// Profil"; a remembered S and " 7,00 HR" give S, two blanks and "7,00 HR …".
QString SizeTextForPriceCell(const QString &rememberedSize, const QString &columnCaption,
                             const QString &suffix);

// What taking a grid cell into the calculator changes.
struct TCellTransfer
{
    bool sizeCell = false;  // true: the cell was a size cell
    QString rememberedSize; // the remembered size afterwards
    QString sizeText;       // the calculator's size text afterwards
    bool unitPriceSet = false;
    double unitPrice = 0; // the new unit price when unitPriceSet
};

// Takes the focused cell of the shown tab. isSizeColumn tells whether the
// focused column is one of that tab's own size columns (the caller compares
// columns by identity, so a column of another tab's view is never one); value
// is the cell's value, null when empty. A size cell replaces the remembered
// size and the size text with its text; any other cell sets the unit price (0
// when null or empty) and, except on the other-materials tab, composes the
// size text.
TCellTransfer TransferCell(const TPriceTab &tab, bool isSizeColumn, const QVariant &value,
                           const QString &columnCaption, const QString &rememberedSize,
                           const QString &currentSizeText);

// The statement that saves the prices of a tab's rows:
// "UPDATE T SET HR_a = :HR_a, HR_b = :HR_b WHERE ID = :ID" over the price
// fields among fieldNames, in their order. Empty when there is none. The table
// and every price field name must pass the record helper's ValidateIdentifier
// (A–Z, a–z, 0–9, "_"), which throws EHata otherwise.
QString SaveStatementText(const QString &tableName, const QStringList &fieldNames);
