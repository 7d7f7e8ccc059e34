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
};

} // namespace db
