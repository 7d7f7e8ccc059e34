#include "db/MemTable.h"

#include "db/Error.h"

namespace db {

MemTable::MemTable(QObject *parent) : DataSet(parent) {}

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

void MemTable::removeFields()
{
    if (isActive())
        throw Error(QStringLiteral("%1: Cannot perform this operation on an open dataset")
                        .arg(objectName()));
    clearFieldDefs();
}

} // namespace db
