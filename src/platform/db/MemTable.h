#pragma once

#include "db/DataSet.h"

namespace db {

// An in-memory table: fields defined and removed at run time, rows kept in
// the order they were appended, no index of its own. Closing keeps the rows;
// clearRows() drops them.
class MemTable : public DataSet
{
    Q_OBJECT

public:
    explicit MemTable(QObject *parent = nullptr);

    // Structure changes need the table to be closed.
    void addField(const QString &name, FieldKind kind, int size = 0, bool required = false);
    void addField(const FieldDef &def);
    void removeFields();

    // Makes the rows copies of source's rows, in order, as appending and
    // posting each would: each field's storage is shared with source until
    // one side writes that field, and the table's old storage goes to source
    // for its next read; display links hear of it once. The fields must match source's in
    // number and kind; texts keep to this table's sizes and required fields
    // are checked (nothing changes when a row fails). The current row
    // becomes the last one.
    void copyRowsFrom(DataSet &source);
};

} // namespace db
