#pragma once

// How a tab's prices are written when several desks share one database: only
// the changed cells, each UPDATE comparing those cells' loaded values with the
// stored ones, so a cell another desk changed meanwhile is left alone and
// reported instead of being overwritten, while its changes elsewhere are no
// concern of this save. The caller owns the transaction; when any row
// conflicts it rolls back, so nothing of the tab is written.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <exception>
#include <functional>
#include <utility>
#include <vector>

namespace db {
class Query;
}

// "UPDATE T SET HR_a = :HR_a, HR_b = :HR_b WHERE ID = :ID AND HR_a IS NOT
// DISTINCT FROM :OLD_HR_a AND HR_b IS NOT DISTINCT FROM :OLD_HR_b" over the
// price fields among FieldNames, in their order; without Check the plain
// "... WHERE ID = :ID". Empty when there is no price field.
// The table and every price field must pass ValidateIdentifier (EHata
// otherwise).
QString PriceUpdateText(const QString &TableName, const QStringList &FieldNames, bool Check);
// "SELECT ID, HR_a, HR_b FROM T": the prices as stored now.
QString PriceReadText(const QString &TableName, const QStringList &FieldNames);

// One cell another desk changed after this tab loaded it.
struct TFiyatCakismasi
{
    int Row = -1;     // row of the tab's data set
    int Field = -1;   // field index of the tab's data set
    QVariant Loaded;  // what the tab loaded
    QVariant Stored;  // what is stored now
    QVariant Current; // what the tab would write
};

// Raised by a save that found rows changed by another desk; the caller rolls
// back and asks the user.
class EFiyatCakismasi : public std::exception
{
public:
    explicit EFiyatCakismasi(std::vector<TFiyatCakismasi> Cells)
        : FCells(std::move(Cells))
    {}
    const std::vector<TFiyatCakismasi> &Cells() const { return FCells; }
    const char *what() const noexcept override { return "prices changed on another desk"; }

private:
    std::vector<TFiyatCakismasi> FCells;
};

// What a save records of each price it writes, into the price history in
// the save's own transaction: one record per save with the list (the table),
// the user, one time and a line per changed cell (row ID, column, before,
// after, the row's size text). Only cells whose value changed are recorded.
struct TFiyatGecmisi
{
    db::Query *Insert = nullptr; // any query of the connection; its text is set here
    QString User;
    QDateTime Time;
    std::function<QString(int Row)> SizeText;
};

// One recorded cell.
struct TFiyatGecmisiHucresi
{
    int RowId = 0;
    QString Column;
    QVariant Old; // a null double when the cell was empty
    QVariant New;
    QString Size;
};

QString PriceHistoryInsertText();
// One line of a save's record, and the lines read back (malformed ones skipped).
QString PriceHistoryLine(int RowId, const QString &Column, const QVariant &Old, const QVariant &New,
                         const QString &Size);
std::vector<TFiyatGecmisiHucresi> ParsePriceHistoryText(QStringView Text);

// Several rows' checked updates in one statement, one round trip to the
// server: an EXECUTE BLOCK of Rows row slots over the given price fields.
// Its parameters, in this order: the save's key K, the number of slots in use
// N, then for each slot the row's ID, a mask of its changed fields (bit i for
// the i-th field) and for each field the new and the loaded value. A changed field is written and
// must still hold the loaded value; an unchanged one keeps what is stored and is not compared, so
// another desk's change there stands. A slot with a NULL ID writes nothing. When fewer than N rows
// were written the block sets the transaction's context variable named K, which the caller reads
// once after all blocks. One text per table and slot count, so blocks share one preparation.
struct TFiyatBlogu
{
    // Firebird 3 allows 256 contexts in one request, each UPDATE takes two;
    // a message stays well under 64 KB with at most this many parameters.
    static constexpr int MaxRows = 100;
    static constexpr int MaxParams = 4200;

    // The slots a block over that many price fields has for that many
    // changed rows: a power of two up to the limits, so few texts are made.
    static int RowsFor(int FieldCount, int ChangedRows);
    static QString Text(const QString &TableName, const QStringList &PriceFields, int Rows);
};

// The name of the context variable a checked save uses to note a row it did
// not write, new for every save.
QString PriceSkipKey();

// Writes the changed prices of rows 0 .. RowCount-1 in the transaction of
// Update (a started one). Current(row, field) is what to write,
// Loaded(row, field) what the tab loaded; Fields are the data set's field
// names (price fields are found among them), IdField the index of ID.
//
// With Check (a server, where other desks write too) only the rows with a
// change are written and, in each, only the changed fields, batched several
// rows per statement; a row counts as conflicting when one of those fields
// no longer holds the loaded value, so another desk's change elsewhere in
// the row is kept. Without Check (the embedded file, open to this program
// alone) every row is written with all its prices, one statement per row.
// A row whose ID no longer exists updates nothing and is no conflict.
// Returns the cells of every conflicting row; empty when all rows were
// written. Engine errors (a lock conflict among them) propagate as db::Error,
// with StoppedAt() naming the row the engine refused.
class TFiyatKaydi
{
public:
    using TValue = std::function<QVariant(int Row, int Field)>;

    TFiyatKaydi(const QString &TableName, const QStringList &Fields, int IdField,
                bool Check = true);

    bool IsEmpty() const { return FPrices.empty(); }
    // Records every written change (none when History.Insert is null).
    void SetHistory(TFiyatGecmisi History) { FHistory = std::move(History); }
    const std::vector<int> &PriceFields() const { return FPrices; }

    std::vector<TFiyatCakismasi> Run(db::Query &Update, db::Query &Read, int RowCount,
                                     const TValue &Current, const TValue &Loaded) const;
    // The row whose statement the engine refused in the last Run, -1 when none.
    int StoppedAt() const { return FStoppedAt; }

    // An overwrite after a conflict: for the conflicting cells the stored
    // value becomes the loaded one, and a cell this tab did not change takes
    // the stored value, so another desk's change survives except where both
    // desks changed the same cell, which gets this tab's value.
    static void Overwrite(const std::vector<TFiyatCakismasi> &Cells, TValue &Current,
                          TValue &Loaded);

private:
    QString FTable;
    QStringList FFields;
    int FIdField;
    bool FCheck;
    std::vector<int> FPrices;
    TFiyatGecmisi FHistory;
    mutable int FStoppedAt = -1;

    struct TDegisim
    {
        int Row;
        int Field;
    };
    struct TSatirDegisimi
    {
        int Row;
        std::vector<int> Fields; // changed price fields, in field order
    };
    void RunAll(db::Query &Update, int RowCount, const TValue &Current, const TValue &Loaded,
                std::vector<TDegisim> &Changes) const;
    std::vector<TFiyatCakismasi> RunChanged(db::Query &Update, db::Query &Read, int RowCount,
                                            const TValue &Current, const TValue &Loaded,
                                            std::vector<TDegisim> &Changes) const;
    void FindRefusedRow(db::Query &Update, const std::vector<TSatirDegisimi> &Rows,
                        std::size_t From, std::size_t To, const TValue &Current,
                        const TValue &Loaded) const;
    void WriteHistory(const std::vector<TDegisim> &Changes, const TValue &Current,
                      const TValue &Loaded) const;
};

// The engine's report that another transaction holds a row (an open save on
// another desk): the user waits and saves again.
bool IsLockConflict(long GdsCode);
// The engine's report that the connection to the server is gone.
bool IsConnectionLoss(long GdsCode);

// The event a save of this table posts for the other desks, and the statement
// posting it from the save's own transaction (no schema object needed).
QString PriceEventName(const QString &TableName);
QString PostPriceEventText(const QString &TableName);

// Own posts are delivered back to this program too; noting each one lets the
// listener tell them from other desks'. ForeignPriceEvents consumes the own
// posts noted for Name from Count and returns what is left.
void NoteOwnPriceEvent(const QString &Name);
// A listener that starts counts from then on: own posts noted before are not
// delivered to it.
void ForgetOwnPriceEvents();
int ForeignPriceEvents(const QString &Name, int Count);
