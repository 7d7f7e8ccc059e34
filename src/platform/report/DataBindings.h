#pragma once

#include "db/DataSet.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace report {

// Named data sets a report reads; names compare without regard to case.
// Holds weak references: a destroyed data set simply becomes unbound.
class DataBindings
{
public:
    // A null dataSet removes the name.
    void bind(const QString &name, db::DataSet *dataSet);
    db::DataSet *find(QStringView name) const;
    QStringList names() const;
    bool isEmpty() const { return m_items.isEmpty(); }

private:
    QList<std::pair<QString, QPointer<db::DataSet>>> m_items;
};

} // namespace report
