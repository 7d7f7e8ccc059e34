/*
 * Keeps a small list of names with weak pointers and searches it in order. Binding replaces an
 * equal name in place, so names() keeps the order of first binding.
 */
#include "report/DataBindings.h"

namespace report {

void DataBindings::bind(const QString &name, db::DataSet *dataSet)
{
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (name.compare(m_items.at(i).first, Qt::CaseInsensitive) == 0) {
            // The new spelling of the name replaces the old one too.
            if (dataSet)
                m_items[i] = {name, dataSet};
            else
                m_items.removeAt(i);
            return;
        }
    }
    if (dataSet)
        m_items.append({name, dataSet});
}

db::DataSet *DataBindings::find(QStringView name) const
{
    for (const auto &[n, dataSet] : m_items) {
        if (name.compare(n, Qt::CaseInsensitive) == 0)
            return dataSet.data();
    }
    return nullptr;
}

QStringList DataBindings::names() const
{
    QStringList out;
    for (const auto &[n, dataSet] : m_items) {
        // Entries whose data set is gone stay in the list but are not reported.
        if (dataSet)
            out << n;
    }
    return out;
}

} // namespace report
