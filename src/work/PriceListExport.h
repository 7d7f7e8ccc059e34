#pragma once

// Price lists as an .xlsx workbook, one sheet per list: the headings are the
// grid's column captions, sizes are texts, prices numeric cells in the lira
// format, cells the grid shows empty are empty.

#include "work/PriceListPrint.h"

#include <QList>
#include <QString>

#include <functional>

// The number format of price cells.
QString PriceListMoneyFormat(); // #,##0.00 "₺"

// A sheet name the format accepts and no earlier sheet has: at most 31
// characters, none of []:*?/\, not empty.
QString XlsxSheetName(const QString &Name, const QStringList &Taken);

// Writes the workbook under a temporary name beside Path and puts it in
// place with one rename, so a failure leaves no half-written file and an
// older file of that name untouched. Returns an empty text on success, or
// what went wrong in Turkish (Detail, when given, receives the library's
// own words).
QString WritePriceListXlsx(const QString &Path, const QList<TPriceListSheet> &Sheets,
                           QString *Detail = nullptr);

class QWidget;

// Asks where to save, proposing a path; empty when the user gives up.
// Tests install their own in place of the file dialog; returns the one it
// replaces, and an empty function brings the dialog back.
using TXlsxFileChooser = std::function<QString(QWidget *Parent, const QString &Proposed)>;
TXlsxFileChooser SetXlsxFileChooser(TXlsxFileChooser Chooser);
QString ChooseXlsxFile(QWidget *Parent, const QString &Proposed);
