/*
 * Keeps a guarded pointer to a data set and emits dataSetChanged() only when it is pointed at a
 * different one.
 */
#include "db/DataSource.h"

namespace db {

DataSource::DataSource(QObject *parent, DataSet *dataSet)
    : QObject(parent)
    , m_dataSet(dataSet)
{}

void DataSource::setDataSet(DataSet *dataSet)
{
    if (m_dataSet == dataSet)
        return;
    m_dataSet = dataSet;
    emit dataSetChanged(dataSet);
}

} // namespace db
