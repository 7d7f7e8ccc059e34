#pragma once

// Kept quotations: numbered per year ("2026-0001") from a generator, stored
// revision by revision (a save only ever inserts, so nothing stored changes
// behind the user's back), listed, read back and deleted. Every amount is
// kept and carried as an exact decimal: NUMERIC(18,4) in the tables, an
// integer count of ten-thousandths here, decimal text in between.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace db {
class Connection;
}

// The addition's tables; the lines' table is made last and stands for all.
inline constexpr const char *QuoteTable = "ZLV_TEKLIF";
inline constexpr const char *QuoteLineTable = "ZLV_TEKLIFSATIR";
inline constexpr const char *QuoteYearTable = "ZLV_TEKLIFYIL";

// Longest customer title and note a quotation keeps.
inline constexpr int QuoteTitleLength = 250;
inline constexpr int QuoteNoteLength = 1000;

// An amount, a rate or a quantity in ten-thousandths: 1.220,55 is 12205500.
using TQuoteAmount = qint64;
inline constexpr int QuoteAmountDecimals = 4;

// "1220.5500", "-0.0100": the form the engine reads exactly.
QString QuoteAmountText(TQuoteAmount amount);
// Reads "1220.55", "-3", "0.0001" (a point, at most four decimals, no
// grouping); no value for anything else or outside the 64-bit range.
std::optional<TQuoteAmount> ParseQuoteAmount(QStringView text);

struct TQuoteNumber
{
    int Year = 0;
    int Sequence = 0; // from 1 within the year

    bool isValid() const { return Year > 0 && Sequence > 0; }
    // "2026-0007"; the sequence takes more digits past 9999.
    QString text() const;
    static std::optional<TQuoteNumber> parse(QStringView text);
    bool operator==(const TQuoteNumber &) const = default;
};

struct TStoredQuoteLine
{
    QString Size; // the size text as the line showed it
    TQuoteAmount UnitPrice = 0;
    TQuoteAmount Discount = 0; // percent
    TQuoteAmount Vat = 0;      // percent
    TQuoteAmount DiscountedPrice = 0;
    TQuoteAmount SalesPrice = 0;
    TQuoteAmount Quantity = 0;
    TQuoteAmount NetAmount = 0;
    // The list cell the price came from; empty table: none known (a line
    // typed in, or kept by a file without these columns).
    QString SourceTable;
    qint64 SourceId = 0;
    QString SourceField;
    bool SourceSaved = true; // the price was the stored one when added
    bool operator==(const TStoredQuoteLine &) const = default;
};

// One revision of a quotation. In lists Lines stays empty.
struct TStoredQuote
{
    qint64 Id = 0; // the revision's record
    TQuoteNumber Number;
    int Revision = 0;
    QDate Date; // the day of this revision's save
    QDateTime SavedAt;
    QDate ValidUntil;
    QString Customer;
    QString User;
    QString Note;
    TQuoteAmount Total = 0; // the sum of the lines' net amounts
    QList<TStoredQuoteLine> Lines;

    // Lists only: the number's newest revision and how many it has.
    int LatestRevision = 0;
    int RevisionCount = 0;
    bool isLatest() const { return Revision == LatestRevision; }
};

// The exact sum of the lines' net amounts; no value when it overflows.
std::optional<TQuoteAmount> QuoteLinesTotal(const QList<TStoredQuoteLine> &lines);

// Whether the connected database holds the quotation tables.
bool QuotationsAvailable(db::Connection &connection);
// The same for the data module's connection, asked once per attachment.
bool QuotationsAvailable();
// Whether the lines' table keeps each line's source cell (a later column
// addition); without it lines are stored and read without their source.
bool QuoteLineSourcesAvailable(db::Connection &connection);
// What the program tells a user of a database without them.
QString QuoteUpgradeHint();

// The next number of a year. Numbers come from a generator, so two desks
// saving at once never get the same one and a number once given (to a save
// that then failed, or a quotation since deleted) never comes back.
TQuoteNumber TakeQuoteNumber(db::Connection &connection, int year);

// Stores Quote as revision 0 under a new number of its date's year; Date,
// SavedAt, User, ValidUntil, Customer, Note and Lines must be filled, Total
// is computed from the lines. Returns it as stored (Id, Number, Revision).
// Throws db::Error.
TStoredQuote StoreNewQuote(db::Connection &connection, TStoredQuote quote);
// Stores Quote as the number's next revision; the earlier ones stay as they
// were. Throws db::Error when the number has no revision left (deleted).
TStoredQuote StoreQuoteRevision(db::Connection &connection, TStoredQuote quote);
// The newest revision of a number; no value when none is stored.
std::optional<int> LatestQuoteRevision(db::Connection &connection, const TQuoteNumber &number);

// The stored quotations, newest number first: the latest revision of each,
// or (AllRevisions) every revision, newest first within a number.
QList<TStoredQuote> ListQuotes(db::Connection &connection, bool allRevisions = false);
// One revision with its lines, in their order; no value when it is gone.
std::optional<TStoredQuote> LoadQuote(db::Connection &connection, qint64 id);
// Deletes every revision of a number with their lines; returns how many
// revisions there were.
int DeleteQuote(db::Connection &connection, const TQuoteNumber &number);
// Deletes one revision (its record Id) with its lines; the number's other
// revisions stay. Returns 1, or 0 when it was gone already.
int DeleteQuoteRevision(db::Connection &connection, qint64 id);
