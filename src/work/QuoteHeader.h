#pragma once

#include <QDate>
#include <QString>

// What a kept quotation carries beside its lines: filled when a quotation is
// saved or reopened, reset by "Yeni Teklif". A quotation never saved has an
// empty number. The customer is the work window's title line.
struct TQuoteHeader
{
    QString Number;   // "2026-0001"; empty for a quotation not saved yet
    int Revision = 0; // 0 for the first save, then 1, 2, ...
    QDate Date;       // day of the (last) save; invalid before the first
    QDate ValidUntil; // invalid: not set yet (printing uses today + the default days)
    QString Note;     // free text printed under the lines

    bool IsStored() const { return !Number.isEmpty(); }
};
