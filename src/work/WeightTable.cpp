/*
 * Loads, stores and looks up catalogue weights and works out the weight per metre of a single
 * price cell. ReadWeights fills a TAgirliklar for one list, CellKgPerMetre consults it before
 * falling back to the section formula, and SaveWeights writes a whole set back. Lookups succeed
 * only if the size comes from WeightRowSize, or matches it, since that text is half of the key.
 */
#include "work/WeightTable.h"

#include "data/SchemaAdditions.h"
#include "db/Connection.h"
#include "db/DataSet.h"
#include "db/Param.h"
#include "db/Query.h"
#include "db/Scopes.h"
#include "db/Transaction.h"
#include "work/PriceColumns.h"
#include "work/SteelWeight.h"

namespace {

// " 40X40 " with "hr_200" becomes "40X40", a tab, "HR_200". Only the column is case-folded; the
// size keeps its case. forEach cuts at the first tab, so a size must not contain one.
QString key(const QString &size, const QString &column)
{
    return size.trimmed() + u'\t' + column.toUpper();
}

} // namespace

bool WeightTableAvailable()
{
    return ProgramDatabaseHasTable(QString::fromLatin1(WeightCatalogueTable));
}

std::optional<double> TAgirliklar::value(const QString &size, const QString &column) const
{
    const auto it = FValues.constFind(key(size, column));
    if (it == FValues.cend())
        return std::nullopt;
    return *it;
}

void TAgirliklar::set(const QString &size, const QString &column, double kgPerMetre)
{
    FValues.insert(key(size, column), kgPerMetre);
}

QString WeightRowSize(const db::DataSet *Table, int Row)
{
    for (int f = 0; f < Table->fieldCount(); ++f) {
        if (!IsSizeField(Table->fieldDef(f).name))
            continue;
        const QString text = Table->value(Row, f).toString().trimmed();
        if (!text.isEmpty())
            return text;
    }
    return QString();
}

TAgirliklar ReadWeights(db::Connection &Connection, db::Transaction *Transaction,
                        const QString &List)
{
    db::Query q;
    q.setConnection(&Connection);
    q.setTransaction(Transaction);
    q.setSql(QStringLiteral("SELECT EBAT, KOLON, KGM FROM ZLV_AGIRLIK WHERE LISTE = :LISTE"));
    q.paramByName(u"LISTE").setValue(List);
    q.open();
    TAgirliklar weights;
    for (int r = 0; r < q.recordCount(); ++r) {
        const double kg = q.value(r, 2).toDouble();
        // A NULL weight reads as 0 and is left out too, so such a cell falls back to the formula.
        // If two rows share a key, the later one read replaces the earlier.
        if (kg > 0)
            weights.set(q.value(r, 0).toString(), q.value(r, 1).toString(), kg);
    }
    q.close();
    return weights;
}

// Weights is the complete set for the list, not a list of changes: whatever it lacks is gone
// afterwards, and an empty set leaves the list without rows. The commit comes last so that the
// delete and the inserts take effect together.
void SaveWeights(db::Connection &Connection, const QString &List, const TAgirliklar &Weights)
{
    db::Transaction transaction;
    transaction.setConnection(&Connection);
    db::TransactionScope scope(transaction, db::TransactionScope::Running::TakeOver);
    db::Query remove;
    remove.setConnection(&Connection);
    remove.setTransaction(&transaction);
    remove.setSql(QStringLiteral("DELETE FROM ZLV_AGIRLIK WHERE LISTE = :LISTE"));
    remove.paramByName(u"LISTE").setValue(List);
    remove.execute();
    db::Query insert;
    insert.setConnection(&Connection);
    insert.setTransaction(&transaction);
    insert.setSql(QStringLiteral("INSERT INTO ZLV_AGIRLIK (LISTE, EBAT, KOLON, KGM) "
                                 "VALUES (:LISTE, :EBAT, :KOLON, :KGM)"));
    Weights.forEach([&](const QString &size, const QString &column, double kg) {
        insert.paramByName(u"LISTE").setValue(List);
        insert.paramByName(u"EBAT").setValue(size);
        insert.paramByName(u"KOLON").setValue(column);
        insert.paramByName(u"KGM").setValue(kg);
        insert.execute();
    });
    scope.commit();
}

// A column without a thickness returns early and leaves UnreadSize untouched, as does success.
// Otherwise UnreadSize gets the row's first size text, which is empty if the row has none, and is
// also set when a size was parsed but the formula gave no weight.
std::optional<TKgPerMetre> CellKgPerMetre(const db::DataSet *Table, int Row, int Field,
                                          const TAgirliklar *Weights, QString *UnreadSize)
{
    const QString &column = Table->fieldDef(Field).name;
    const std::optional<double> t = ColumnThickness(column);
    if (!t)
        return std::nullopt;
    if (Weights && !Weights->isEmpty()) {
        if (const std::optional<double> kg = Weights->value(WeightRowSize(Table, Row), column))
            return TKgPerMetre{*kg, true};
    }
    const bool pipes = Table->fieldIndex(u"EBAT") >= 0;
    QString first;
    for (int f = 0; f < Table->fieldCount(); ++f) {
        if (!IsSizeField(Table->fieldDef(f).name))
            continue;
        const QString text = Table->value(Row, f).toString().trimmed();
        if (text.isEmpty())
            continue;
        if (first.isEmpty())
            first = text;
        // The sizes of a profile row share their perimeter, so any one will do.
        if (const std::optional<TSectionSize> s = ParseSectionSize(text, pipes)) {
            if (const std::optional<double> kg = SectionKgPerMetre(*s, *t))
                return TKgPerMetre{*kg, false};
        }
    }
    if (UnreadSize)
        *UnreadSize = first;
    return std::nullopt;
}
