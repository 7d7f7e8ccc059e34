/*
 * Reads a list's query again and then moves the grid's focus, by one of three strategies chosen by
 * the mode. Each strategy takes what it needs from the old position before calling refresh, moves
 * the query's current record, and then focuses the matching row in the view.
 */
#include "common/uUtilKayitYenile.h"

#include "common/uHata.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "ui/GridView.h"

namespace {

void focusRow(ui::GridView *view, int row)
{
    // A negative visual row means the view is not showing this row, for example because a filter
    // hides it; the focus then stays where it is.
    if (view->visualRowOf(row) >= 0)
        view->setFocusedRow(row);
}

void locateKey(db::Query *query, ui::GridView *view, const QString &keyField,
               const QVariant &keyValue)
{
    query->refresh();
    // Without a key the list is still refreshed, but the focus is not moved.
    if (!keyValue.isValid() || keyValue.isNull())
        return;
    if (!query->locate(keyField, keyValue))
        return;
    const int row = query->currentRow();
    if (view->visualRowOf(row) < 0)
        return;
    view->setFocusedRow(row);
    view->setFocusedColumn(0);
}

void backToBookmark(db::Query *query, ui::GridView *view)
{
    // Taken before the refresh, while the query still stands on the record to return to.
    const db::DataSet::Bookmark mark = query->bookmark();
    query->refresh();
    try {
        if (query->bookmarkValid(mark))
            query->gotoBookmark(mark);
        else if (!query->isEmpty())
            query->first();
    } catch (const std::exception &) {
        // A bookmark that cannot be reached is not an error: start over.
        if (!query->isEmpty())
            query->first();
    }
    if (!query->isEmpty())
        focusRow(view, query->currentRow());
}

void sameRecNo(db::Query *query, ui::GridView *view)
{
    int recNo = query->recNo();
    query->refresh();
    if (query->isEmpty())
        return;
    // Deleting the last of 5 records leaves recNo 5 and a count of 4, so recNo becomes 4 and the
    // focus goes to row 3. Deleting the second keeps recNo 2, now the record that followed it.
    if (query->recordCount() < recNo)
        recNo = query->recordCount();
    if (recNo < 1)
        recNo = 1;
    query->setRecNo(recNo);
    // Record numbers start at 1 and grid rows at 0.
    focusRow(view, recNo - 1);
}

} // namespace

void KayitYenile(db::Transaction *Transaction, db::Query *Query, ui::GridView *View,
                 const QString &KeyField, const QVariant &KeyValue, TRefreshMode Mode)
{
    if (!Transaction || !Query || !View)
        return;
    // Outside the try block, so a failure to start reaches the caller without the refresh prefix.
    if (!Transaction->isActive())
        Transaction->start();
    try {
        if (!Query->isActive())
            return;
        switch (Mode) {
        case rmLocateKey:
            locateKey(Query, View, KeyField, KeyValue);
            break;
        case rmBookmark:
            backToBookmark(Query, View);
            break;
        case rmRecNo:
            sameRecNo(Query, View);
            break;
        }
    } catch (const std::exception &e) {
        RaiseWithPrefix(QStringLiteral("Grid yenileme hatası: "), e);
    }
}
