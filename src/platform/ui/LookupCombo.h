#pragma once

#include "db/DataSet.h"
#include "db/DataSource.h"
#include "ui/GridColumn.h"

#include <QComboBox>
#include <QPointer>
#include <QVariant>

class QTableView;

namespace ui {

class DataSetModel;
class LookupPopup;

// A drop-down list over the rows of a data source: it shows one list field
// and its value is the key field of the chosen row. Only the list's rows can
// be chosen. The value is NULL while nothing is chosen; a value that no row
// has is kept but shows no text.
//
// A data source handed to setListSource() stays the caller's; one created by
// setListDataSet() belongs to the combo and is deleted when it is replaced
// or cleared.
//
// valueChanged() fires whenever the value changes, by the user or by the
// program; setting the value it already has fires nothing.
class LookupCombo : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged USER true)

public:
    explicit LookupCombo(QWidget *parent = nullptr);
    ~LookupCombo() override;

    // --- list source
    void setListSource(db::DataSource *source, const QString &keyField, const QString &listField);
    void setListDataSet(db::DataSet *dataSet, const QString &keyField, const QString &listField);
    // Releases the list source (deleting it when the combo owns it).
    void clearListSource();
    db::DataSource *listSource() const { return m_source; }
    bool ownsListSource() const { return m_source && m_source == m_ownSource; }
    void setKeyField(const QString &name);
    QString keyField() const { return m_keyField; }
    void setListField(const QString &name);
    // Replaces the text shown for a row (list, edit text and typed search).
    void setDisplayTextHook(DisplayTextHook hook);
    QString listField() const { return m_listField; }
    // Rereads the data set's rows.
    void refresh();

    // --- value
    QVariant value() const { return m_value; }
    void setValue(const QVariant &value);
    void clearValue() { setValue(QVariant()); }
    // The data-set row holding the value, -1 when none does.
    int valueRow() const;
    QString displayText() const;

    // --- behaviour
    // A row chosen in the drop-down becomes the value at once; otherwise
    // when the combo is left or Enter is pressed.
    void setImmediatePost(bool on) { m_immediatePost = on; }
    bool immediatePost() const { return m_immediatePost; }
    void setWheelChangesValue(bool on) { m_wheelChanges = on; }
    bool wheelChangesValue() const { return m_wheelChanges; }
    // Delete (no modifiers) empties the value.
    void setDeleteClears(bool on) { m_deleteClears = on; }
    bool deleteClears() const { return m_deleteClears; }
    // Typing narrows the drop-down to the rows whose text contains what was
    // typed (folded as the grids' find text); otherwise it only moves there.
    void setIncrementalFiltering(bool on) { m_filtering = on; }
    bool incrementalFiltering() const { return m_filtering; }
    void setDropDownResizable(bool on);
    bool dropDownResizable() const { return m_resizable; }
    // Clicking the drop-down's column header sorts it (the header shows
    // only with setDropDownHeaderVisible).
    void setDropDownSortable(bool on);
    bool dropDownSortable() const { return m_sortable; }
    void setDropDownHeaderVisible(bool visible);

    // --- drop-down
    void showPopup() override;
    void hidePopup() override;
    bool isPopupVisible() const;
    QTableView *popupList() const;

signals:
    void valueChanged(const QVariant &value);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    friend class LookupPopup;
    void attach(db::DataSource *source, bool owned);
    void releaseSource();
    void updateText();
    void onTextEdited(const QString &text);
    void acceptRow(int dataRow);
    void commitTyped();
    void step(int delta);
    void commit(const QVariant &value);
    QVariant keyOfRow(int dataRow) const;
    bool sameKey(const QVariant &a, const QVariant &b) const;

    QPointer<db::DataSource> m_source;
    QPointer<db::DataSource> m_ownSource;
    DataSetModel *m_model;
    LookupPopup *m_popup;
    QString m_keyField;
    QString m_listField;
    DisplayTextHook m_displayTextHook;
    QVariant m_value;
    int m_pendingRow = -1;
    bool m_typed = false;
    bool m_immediatePost = true;
    bool m_wheelChanges = true;
    bool m_deleteClears = false;
    bool m_filtering = true;
    bool m_resizable = true;
    bool m_sortable = false;
};

} // namespace ui
