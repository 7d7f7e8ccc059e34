// The work window's side of the recovery file: what it would lose, read
// through its own tables, and putting it back as unsaved work.
#include "work/PriceColumns.h"
#include "work/RecoveryFile.h"
#include "work/uTopluFiyat.h"
#include "work/uZelvaran.h"
#include "work/uZelvaranDegisenHucreler.h"

#include "db/MemTable.h"
#include "ui/GridView.h"
#include "ui/WrapTabWidget.h"

#include <QLineEdit>
#include <QLocale>

#include <algorithm>

namespace {

// An empty price equals only another empty price, so null and 0 count as different. Two filled
// values are compared as numbers, so an integer 12 matches a double 12.0.
bool sameValue(const QVariant &A, const QVariant &B)
{
    if (A.isNull() || B.isNull())
        return A.isNull() == B.isNull();
    return A.toDouble() == B.toDouble();
}

QString shown(const QVariant &Value)
{
    return Value.isNull() ? QStringLiteral("boş") : QLocale().toString(Value.toDouble(), 'f', 2);
}

} // namespace

// Collects two independent parts, quotation lines and price edits, and either may stay empty.
// Price edits come from the active tab alone. KaydedilmemisCalismayiYukle reads the same header
// keys and field names back, so a key changed here must change there too.
TRecoveryWork TfrmZelvaran::KaydedilmemisCalisma() const
{
    TRecoveryWork work;
    work.Written = QDateTime::currentDateTime();
    if (HasQuotationLines() && !FQuoteUnchanged) {
        // Header values travel as text: the revision as digits, the dates in ISO form. An invalid
        // date becomes an empty string, which the loader's fromString turns back into an invalid
        // date.
        work.Header = {
            {QStringLiteral("Unvan"), txtUnvanSirket->text()},
            {QStringLiteral("Numara"), FQuoteHeader.Number},
            {QStringLiteral("Revizyon"), QString::number(FQuoteHeader.Revision)},
            {QStringLiteral("Tarih"), FQuoteHeader.Date.toString(Qt::ISODate)},
            {QStringLiteral("GecerlilikTarihi"), FQuoteHeader.ValidUntil.toString(Qt::ISODate)},
            {QStringLiteral("Not"), FQuoteHeader.Note}};
        // Every field the lines have, so what a line keeps comes back whole.
        for (int row = 0; row < vtTeklif->recordCount(); ++row) {
            QList<std::pair<QString, QVariant>> line;
            for (int f = 0; f < vtTeklif->fieldCount(); ++f)
                line.append({vtTeklif->fieldDef(f).name, vtTeklif->value(row, f)});
            work.Lines.append(line);
        }
    }
    TTabBilgi info;
    if (GetActiveTabInfo(info) && info.Tanim && HasUnsavedPrices()) {
        const TDegisenHucreler *cells = ChangedCells(info.Index);
        const db::DataSet *data = cells ? cells->DataSet() : nullptr;
        // An edit is stored by row ID, so with no change table or no ID column id stays -1 and the
        // loop below does not run.
        const int id = data ? data->fieldIndex(u"ID") : -1;
        for (int row = 0; id >= 0 && row < data->recordCount(); ++row) {
            for (const QString &name : info.Tanim->priceFields) {
                const int f = data->fieldIndex(name);
                if (f < 0 || !cells->IsChanged(row, f))
                    continue;
                // Both the value as loaded and the value typed are kept. The loader needs the
                // first to see whether the database has moved on since.
                work.PriceEdits.append({info.TableName, data->value(row, id).toLongLong(), name,
                                        cells->Loaded(row, f), data->value(row, f)});
            }
        }
    }
    return work;
}

// Restores the quotation lines first, then the price edits. The returned list has one message for
// each edit that found no row or column, or whose database value has changed; the early returns
// give it back empty.
QStringList TfrmZelvaran::KaydedilmemisCalismayiYukle(const TRecoveryWork &Work)
{
    QStringList leftAlone;
    if (!Work.Lines.isEmpty()) {
        txtUnvanSirket->setText(Work.HeaderValue(QStringLiteral("Unvan")));
        for (const auto &line : Work.Lines) {
            vtTeklif->append();
            try {
                for (const auto &[name, value] : line) {
                    // Fields are matched by name, so a stored field that the table no longer has
                    // is skipped instead of stopping the restore.
                    if (vtTeklif->fieldIndex(name) >= 0)
                        vtTeklif->fieldByName(name).setValue(value);
                }
                vtTeklif->post();
            } catch (...) {
                // Drops the half-filled row before the error goes on, so the table is not left in
                // the middle of an append.
                vtTeklif->cancel();
                throw;
            }
        }
        FQuoteHeader.Number = Work.HeaderValue(QStringLiteral("Numara"));
        FQuoteHeader.Revision = Work.HeaderValue(QStringLiteral("Revizyon")).toInt();
        FQuoteHeader.Date =
            QDate::fromString(Work.HeaderValue(QStringLiteral("Tarih")), Qt::ISODate);
        FQuoteHeader.ValidUntil =
            QDate::fromString(Work.HeaderValue(QStringLiteral("GecerlilikTarihi")), Qt::ISODate);
        FQuoteHeader.Note = Work.HeaderValue(QStringLiteral("Not"));
        // Unsaved, as it was when the program ended.
        FQuoteUnchanged = false;
        updateQuoteTitle();
    }
    if (Work.PriceEdits.isEmpty())
        return leftAlone;

    // Edits are restored into one list, that of the first edit; the loop below skips edits that
    // name another.
    const QString list = Work.PriceEdits.first().List;
    const auto tab = std::find_if(FTabList.cbegin(), FTabList.cend(),
                                  [&](const TTabBilgi &t) { return t.TableName == list; });
    if (tab == FTabList.cend() || !tab->Tanim)
        return leftAlone;
    if (cxPageControl1->currentWidget() != tab->TabSheet)
        cxPageControl1->setCurrentWidget(tab->TabSheet);
    else
        cxPageControl1Change(); // fresh from the database
    // The active tab is asked for again after the switch, and the restore stops if the page did
    // not change or the user may not edit.
    TTabBilgi info;
    if (!GetActiveTabInfo(info) || info.TabSheet != tab->TabSheet || !CheckEditRight())
        return leftAlone;
    db::DataSet *data = info.VT;
    if (!data)
        return leftAlone;
    const int id = data->fieldIndex(u"ID");
    QList<TFiyatAtama> writes;
    for (const TRecoveryPriceEdit &edit : Work.PriceEdits) {
        if (edit.List != list || !info.Tanim->priceFields.contains(edit.Field))
            continue;
        const int field = data->fieldIndex(edit.Field);
        int row = -1;
        // Rows are found by ID because their positions may differ after the reload. The row < 0
        // test ends the search at the first match.
        for (int r = 0; id >= 0 && r < data->recordCount() && row < 0; ++r) {
            if (data->value(r, id).toLongLong() == edit.RowId)
                row = r;
        }
        if (row < 0 || field < 0) {
            leftAlone << QStringLiteral("Satır %1, %2: artık listede yok")
                             .arg(edit.RowId)
                             .arg(edit.Field);
            continue;
        }
        const QVariant now = data->value(row, field);
        // An edit is written only over the value it was made on. With 10 changed to 12, a database
        // still at 10 takes the 12; one now at 11 keeps it and the edit is reported.
        if (!sameValue(now, edit.Old)) {
            leftAlone << QStringLiteral("%1, %2: veritabanında şimdi %3 (bırakıldığında %4)")
                             .arg(RowSizeText(*data, row, info.Tanim->sizeFields), edit.Field,
                                  shown(now), shown(edit.Old));
            continue;
        }
        TFiyatAtama a;
        a.Row = row;
        a.Field = field;
        a.Empty = edit.New.isNull();
        a.Value = edit.New.toDouble();
        writes.append(a);
    }
    std::sort(writes.begin(), writes.end(),
              [](const TFiyatAtama &x, const TFiyatAtama &y) { return x.Row < y.Row; });
    SetPriceEditMode(info.View, true);
    setCommandStates(false, true, false);
    if (!writes.isEmpty())
        ApplyPriceWrites(info, writes);
    return leftAlone;
}
