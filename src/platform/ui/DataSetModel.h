#pragma once

#include "db/DataSet.h"
#include "db/DataSource.h"
#include "ui/GridColumn.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

namespace ui {

// Adapts the data set of a data source to Qt's item views, one model column
// per GridColumn. Nothing is cached per row: the row count is the data set's
// record count and data() reads and formats only the cell asked for.
//
// Roles: DisplayRole is the displayed text (format, then the column's hook),
// EditRole the stored value, CheckStateRole the check mark of check columns.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit DataSetModel(QObject *parent = nullptr);
    ~DataSetModel() override;

    void setDataSource(db::DataSource *source);
    db::DataSource *dataSource() const { return m_source; }
    db::DataSet *dataSet() const;

    // Rereads the data set as a whole.
    void reload() { resetAll(); }

    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }
    const GridColumn &column(int column) const { return m_columns.at(column); }
    // sameText tells that only the look, flags or size change, not the
    // text any cell shows, so views need not refilter.
    void setColumn(int column, const GridColumn &descriptor, bool sameText = false);
    // Texts assistive technology reads for ticked and unticked check marks.
    void setCheckTexts(const QString &checked, const QString &unchecked);

    // Editing as a whole; a cell is editable when this and its column allow it.
    void setEditingEnabled(bool enabled);
    bool editingEnabled() const { return m_editingEnabled; }

    // Field index of a column in the current data set, -1 when unbound.
    int fieldIndex(int column) const;
    // Data-set row and descriptor index throughout.
    QVariant value(int row, int column) const;
    QString displayText(int row, int column) const;
    QString displayText(int row, int column, const QLocale &locale) const;
    // Whether the text the cell shows holds foldedNeedle (already folded by
    // fmt::foldForSearch), as the find text compares. Texts that fold to
    // themselves, as formatted numbers do, are not folded again.
    bool showsFolded(int row, int column, QStringView foldedNeedle, const QLocale &locale) const;
    bool isChecked(int row, int column) const;
    bool isEditable(int column) const;

    // Converts the value as the field would store it; returns the error text,
    // empty when the value is acceptable.
    QString checkValue(int column, const QVariant &value) const;
    // Puts the data set's row into editing and sets the field. Returns false
    // and fills *error (when given) if the data set refuses.
    bool setValue(int row, int column, const QVariant &value, QString *error = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The error of the last refused setData(), for the view to report.
    QString lastError() const { return m_lastError; }

signals:
    void dataSetChanged(db::DataSet *dataSet);
    void columnChanged(int column);

private:
    void attachDataSet();
    void resolveFields();
    void resetAll();
    void onRowChanged(int row);
    void onRowInserted(int row);
    void onRowRemoved(int row);
    void onEditValueChanged(int field);
    void onStateChanged();
    void displayTextTo(int row, int column, const QLocale &locale, QString &text) const;

    QPointer<db::DataSource> m_source;
    QPointer<db::DataSet> m_dataSet;
    QList<QMetaObject::Connection> m_dataSetConnections;
    QList<GridColumn> m_columns;
    std::vector<int> m_fields; // per column
    int m_rowCount = 0;
    int m_editingRow = -1;
    bool m_editingEnabled = true;
    QString m_lastError;
    QString m_checkedText;
    QString m_uncheckedText;
    mutable QString m_searchText;
    mutable QString m_searchFolded;
};

} // namespace ui
