/*
 * An in-memory data set whose fields are changed only while it is closed and whose rows can be
 * replaced in bulk from another data set. The copy first checks the fields and required values,
 * then takes over the source's columns as shared storage, duplicating a column only when a value
 * in it has to differ. Views are notified once, after the new columns are in place.
 */
#include "db/MemTable.h"

#include "db/Columns.h"
#include "db/Error.h"

namespace db {

MemTable::MemTable(QObject *parent)
    : DataSet(parent)
{}

void MemTable::addField(const QString &name, FieldKind kind, int size, bool required)
{
    FieldDef def;
    def.name = name;
    def.kind = kind;
    def.size = size;
    def.required = required;
    addField(def);
}

void MemTable::addField(const FieldDef &def)
{
    if (isActive())
        throw Error(QStringLiteral("%1: Cannot perform this operation on an open dataset")
                        .arg(objectName()));
    if (fieldIndex(def.name) >= 0)
        throw Error(QStringLiteral("Duplicate field name '%1'").arg(def.name));
    QList<FieldDef> defs = fieldDefs();
    defs.append(def);
    setFieldDefs(defs);
}

void MemTable::copyRowsFrom(DataSet &source)
{
    if (!isActive())
        throw Error(QStringLiteral("%1: Cannot perform this operation on a closed dataset")
                        .arg(objectName()));
    const int count = fieldCount();
    if (source.fieldCount() != count)
        throw Error(QStringLiteral("%1: The fields do not match the source's").arg(objectName()));
    std::vector<int> cut;      // text fields narrower than the source's
    std::vector<int> required; // checked before anything changes
    for (int f = 0; f < count; ++f) {
        const FieldDef &def = fieldDef(f);
        const FieldDef &from = source.fieldDef(f);
        if (def.kind != from.kind)
            throw Error(QStringLiteral("%1: Field '%2' does not match the source's")
                            .arg(objectName(), def.name));
        // A size of zero or less counts as unlimited. A field of size 10 is listed when the source
        // has 20 or no limit, but not when it has 5.
        if (isTextKind(def.kind) && def.size > 0 && (from.size <= 0 || from.size > def.size))
            cut.push_back(f);
        if (def.required)
            required.push_back(f);
    }
    const int n = source.recordCount();
    // Values of a row in edit are read through value(), as the stored columns may not hold them
    // yet; other rows are read straight from the column.
    const int editing = source.state() == State::Edit ? source.currentRow() : -1;
    for (int f : required) {
        const Column &c = *source.column(f);
        for (int r = 0; r < n; ++r) {
            const bool null = r == editing ? source.value(r, f).isNull() : c.isNull(std::size_t(r));
            if (null)
                throw Error(QStringLiteral("Field '%1' must have a value").arg(fieldDef(f).name));
        }
    }

    // The fields' storage is shared with the source until one side writes a
    // field; the table's old storage goes back to the source for its next
    // read instead of being freed here.
    std::vector<std::shared_ptr<Column>> old = takeColumnsDirect();
    std::vector<std::shared_ptr<Column>> columns(static_cast<std::size_t>(count));
    for (int f = 0; f < count; ++f)
        columns[std::size_t(f)] = source.column(f);
    // Gives a column that may be written. While the source still holds it too, the count is above
    // one and a private copy replaces it; later writes to the same field find a count of one and
    // reuse that copy. Writing without this would change the source's rows.
    auto own = [&columns](int f) -> Column & {
        std::shared_ptr<Column> &c = columns[std::size_t(f)];
        if (c.use_count() > 1)
            c = std::make_shared<Column>(*c);
        return *c;
    };
    if (editing >= 0) {
        // The row being edited as the source shows it.
        for (int f = 0; f < count; ++f) {
            const QVariant v = source.value(editing, f);
            // Unchanged values are skipped so that their columns stay shared.
            if (!columns[std::size_t(f)]->holds(std::size_t(editing), v))
                own(f).set(std::size_t(editing), v);
        }
    }
    for (int f : cut) {
        // This reference survives own() swapping in a copy, since the other holder keeps the
        // original column alive.
        const Column &c = *columns[std::size_t(f)];
        const int size = fieldDef(f).size;
        for (int r = 0; r < n; ++r) {
            // With a size of 3, "abcd" becomes "abc"; a column whose texts all fit is never
            // duplicated.
            if (c.text(std::size_t(r)).size() > size)
                own(f).set(std::size_t(r), c.value(std::size_t(r)).toString().left(size));
        }
    }
    // The last argument is the new current row, which is -1 when the source is empty.
    replaceColumnsDirect(std::move(columns), std::size_t(n), {}, n - 1);
    source.recycleColumns(std::move(old));
    notifyReset();
}

void MemTable::removeFields()
{
    if (isActive())
        throw Error(QStringLiteral("%1: Cannot perform this operation on an open dataset")
                        .arg(objectName()));
    clearFieldDefs();
}

} // namespace db
