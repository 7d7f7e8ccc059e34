#include "db/MemTable.h"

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
        if (isTextKind(def.kind) && def.size > 0 && (from.size <= 0 || from.size > def.size))
            cut.push_back(f);
        if (def.required)
            required.push_back(f);
    }
    const int n = source.recordCount();
    for (int f : required) {
        for (int r = 0; r < n; ++r) {
            const QVariant v = source.value(r, f);
            if (!v.isValid() || v.isNull())
                throw Error(QStringLiteral("Field '%1' must have a value").arg(fieldDef(f).name));
        }
    }

    // The rows are shared with the source; the table's old rows go back to
    // it as storage for its next read instead of being freed here.
    std::vector<Row> old = takeRowsDirect();
    std::vector<Row> rows;
    if (old.empty())
        rows.swap(old); // a cleared table's list storage is reused
    rows.resize(static_cast<std::size_t>(n));
    const int editing = source.state() == State::Edit ? source.currentRow() : -1;
    for (int r = 0; r < n; ++r) {
        Row &row = rows[std::size_t(r)];
        if (r != editing) {
            row = source.postedRow(r);
        } else {
            row.resize(std::size_t(count));
            for (int f = 0; f < count; ++f)
                row[std::size_t(f)] = source.value(r, f);
        }
        for (int f : cut)
            row[std::size_t(f)] = coerce(fieldDef(f), row[std::size_t(f)]);
    }
    replaceRowsDirect(std::move(rows), {}, n - 1);
    source.recycleRows(std::move(old));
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
