#pragma once

#include "db/DataSet.h"

#include <QObject>
#include <QPointer>

namespace db {

// Binds a data set to views; can be re-pointed at another data set.
class DataSource : public QObject
{
    Q_OBJECT

public:
    explicit DataSource(QObject *parent = nullptr, DataSet *dataSet = nullptr);

    DataSet *dataSet() const { return m_dataSet; }
    void setDataSet(DataSet *dataSet);

signals:
    void dataSetChanged(db::DataSet *dataSet);

private:
    QPointer<DataSet> m_dataSet;
};

} // namespace db
