/*
 * Reads the saved price changes back from the database and spreads them out to one row per changed
 * cell. A history record holds all the changes of one save as text, so ReadPriceHistory lets SQL
 * choose the saves by list, time and user, then parses each text and filters the cells itself. The
 * short overload supplies the program's own connection and transaction. PriceHistoryAvailable
 * tells whether the table exists and is meant to be asked before reading.
 */
#include "work/PriceHistory.h"

#include "data/SchemaAdditions.h"
#include "data/uDM.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "work/PriceColumns.h"
#include "work/PriceSave.h"

// Joins the filled size fields in field order, so "20x20", a blank and "30x10" give "20x20 /
// 30x10". A row without sizes gives an empty text.
QString PriceRowSizeText(const db::DataSet *Table, int Row)
{
    QStringList sizes;
    for (int f = 0; f < Table->fieldCount(); ++f) {
        if (!IsSizeField(Table->fieldDef(f).name))
            continue;
        const QString text = Table->value(Row, f).toString().trimmed();
        if (!text.isEmpty())
            sizes << text;
    }
    return sizes.join(QStringLiteral(" / "));
}

bool PriceHistoryAvailable()
{
    return ProgramDatabaseHasTable(QString::fromLatin1(PriceHistoryTable));
}

QList<TFiyatGecmisiSatiri> ReadPriceHistory(const TFiyatGecmisiSuzgec &Filter, int Limit,
                                            bool *More)
{
    // Dereferences DM, so the data module must exist; the other overload works without it.
    return ReadPriceHistory(*DM->ConFbVelmora, DM->TransFbDefault, Filter, Limit, More);
}

QList<TFiyatGecmisiSatiri> ReadPriceHistory(db::Connection &Connection,
                                            db::Transaction *Transaction,
                                            const TFiyatGecmisiSuzgec &Filter, int Limit,
                                            bool *More)
{
    // Only fixed fragments go into the statement and the filter's values are bound. A parameter
    // exists only when its fragment was added, so the conditions here and at the binding below
    // must stay the same.
    QString where = QStringLiteral("LISTE = :LISTE");
    if (Filter.From.isValid())
        where += QStringLiteral(" AND ZAMAN >= :BASLANGIC");
    if (Filter.To.isValid())
        where += QStringLiteral(" AND ZAMAN < :BITIS");
    if (!Filter.User.isEmpty())
        where += QStringLiteral(" AND KULLANICI = :KULLANICI");

    db::Query q;
    q.setConnection(&Connection);
    q.setTransaction(Transaction);
    q.setSql(QStringLiteral("SELECT ID, ZAMAN, KULLANICI, DEGISIKLIKLER FROM ZLV_FIYATGECMISI "
                            "WHERE %1 ORDER BY ZAMAN DESC, ID DESC")
                 .arg(where));
    q.paramByName(u"LISTE").setValue(Filter.List);
    if (Filter.From.isValid())
        q.paramByName(u"BASLANGIC").setValue(Filter.From.startOfDay());
    if (Filter.To.isValid())
        q.paramByName(u"BITIS").setValue(Filter.To.addDays(1).startOfDay());
    if (!Filter.User.isEmpty())
        q.paramByName(u"KULLANICI").setValue(Filter.User);
    q.open();
    QList<TFiyatGecmisiSatiri> rows;
    bool more = false;
    for (int r = 0; r < q.recordCount() && !more; ++r) {
        const QDateTime time = q.value(r, 1).toDateTime();
        const QString user = q.value(r, 2).toString();
        // A save's lines are in row order; newest first within it as well.
        std::vector<TFiyatGecmisiHucresi> cells = ParsePriceHistoryText(q.value(r, 3).toString());
        for (const TFiyatGecmisiHucresi &c : cells) {
            // Row and column can't be asked for in SQL because they stand inside the parsed text
            // of a save.
            if (Filter.RowId && c.RowId != *Filter.RowId)
                continue;
            if (!Filter.Column.isEmpty() && c.Column != Filter.Column)
                continue;
            // Checked after the filters, so only a further matching cell sets the flag: with a
            // Limit of 2000, exactly 2000 matches leave it false and the 2001st sets it. The flag
            // also ends the outer loop, and a save may be cut off in the middle.
            if (rows.size() >= Limit) {
                more = true;
                break;
            }
            TFiyatGecmisiSatiri row;
            // Cells of one save share the same Id, time and user, so Id alone doesn't identify a
            // result row.
            row.Id = q.value(r, 0).toLongLong();
            row.Time = time;
            row.User = user;
            row.RowId = c.RowId;
            row.Size = c.Size;
            row.Column = c.Column;
            row.Old = c.Old;
            row.New = c.New;
            rows << row;
        }
    }
    if (More)
        *More = more;
    q.close();
    return rows;
}

// Lists each user once, sorted by name, for one price list. Reads through DM as the short overload
// does, so it needs the data module and the history table.
QStringList PriceHistoryUsers(const QString &List)
{
    db::Query q;
    q.setConnection(DM->ConFbVelmora);
    q.setTransaction(DM->TransFbDefault);
    q.setSql(QStringLiteral("SELECT DISTINCT KULLANICI FROM ZLV_FIYATGECMISI WHERE LISTE = :LISTE "
                            "ORDER BY 1"));
    q.paramByName(u"LISTE").setValue(List);
    q.open();
    QStringList users;
    for (int r = 0; r < q.recordCount(); ++r)
        users << q.value(r, 0).toString();
    q.close();
    return users;
}
