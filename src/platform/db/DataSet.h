#pragma once

#include <QAnyStringView>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <memory>
#include <vector>

namespace db {

// Kinds of field values; the QVariant type each one is stored as is noted.
enum class FieldKind {
    Unknown,
    SmallInt,  // int
    Integer,   // int
    BigInt,    // qlonglong
    Double,    // double
    Text,      // QString (VARCHAR)
    FixedText, // QString (CHAR), trailing blanks trimmed on fetch
    Boolean,   // bool
    Date,      // QDate
    Time,      // QTime
    Timestamp, // QDateTime
    Blob,      // QByteArray
    TextBlob,  // QString
};

bool isNumericKind(FieldKind kind);
bool isTextKind(FieldKind kind);
QString fieldKindName(FieldKind kind);

struct FieldDef
{
    QString name;
    FieldKind kind = FieldKind::Unknown;
    int size = 0; // characters for text kinds, 0 otherwise
    bool required = false;
    bool readOnly = false;
};

class Column;
class DataSet;

// The posted rows of a data set at one moment; see DataSet::snapshot().
class Snapshot
{
public:
    Snapshot() = default;
    int rowCount() const { return int(m_rows); }
    int fieldCount() const { return int(m_columns.size()); }
    // A null value outside the rows and fields.
    QVariant value(int row, int field) const;
    // Whether the cell holds value: both null, or the same type and value.
    bool holds(int row, int field, const QVariant &value) const;

private:
    friend class DataSet;
    std::vector<std::shared_ptr<const Column>> m_columns;
    std::size_t m_rows = 0;
};

// A light handle on one field of a data set, reading and writing the current
// row (or the row being edited). Copyable; invalid when default-constructed.
class Field
{
public:
    Field() = default;
    Field(DataSet *dataSet, int index)
        : m_dataSet(dataSet)
        , m_index(index)
    {}

    bool isValid() const;
    DataSet *dataSet() const { return m_dataSet; }
    int index() const { return m_index; }
    const FieldDef &def() const;
    QString name() const { return def().name; }
    FieldKind kind() const { return def().kind; }
    int size() const { return def().size; }
    bool required() const { return def().required; }

    QVariant value() const;
    bool isNull() const;
    QString asString() const;
    int asInteger() const;
    qlonglong asLargeInt() const;
    double asFloat() const;

    // Requires the data set to be in the edit or insert state.
    void setValue(const QVariant &value);
    void clear() { setValue(QVariant()); }

private:
    DataSet *m_dataSet = nullptr;
    int m_index = -1;
};

// Named, typed, nullable fields over rows kept in order, with a current row.
// Query and MemTable are data sets; views reach them through a DataSource.
//
// Change notifications are suspended between disableControls() and the
// matching enableControls(); the last enableControls() then emits one reset().
class DataSet : public QObject
{
    Q_OBJECT

public:
    enum class State { Inactive, Browse, Edit, Insert };
    using Bookmark = quint64; // 0 is never a valid bookmark
    // One row's values in field order (the edit buffer, a row copied out).
    using Row = QList<QVariant>;

    explicit DataSet(QObject *parent = nullptr);
    ~DataSet() override;

    // --- structure
    int fieldCount() const { return int(m_fields.size()); }
    const FieldDef &fieldDef(int index) const { return m_fields.at(std::size_t(index)); }
    QList<FieldDef> fieldDefs() const;
    // Case-insensitive lookup; -1 when there is no such field.
    int fieldIndex(QAnyStringView name) const;
    Field field(int index) { return Field(this, index); }
    Field findField(QAnyStringView name);
    // Throws db::Error when there is no such field.
    Field fieldByName(QAnyStringView name);

    // --- lifecycle
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    virtual void open();
    virtual void close();

    // --- navigation (rows counted from 0 by currentRow, from 1 by recNo)
    int recordCount() const { return int(m_rowIds.size()); }
    bool isEmpty() const { return m_rowIds.empty(); }
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    int recNo() const { return m_current + 1; }
    void setRecNo(int recNo) { setCurrentRow(recNo - 1); }
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    void first();
    void last();
    void next();
    void prior();
    void moveBy(int distance);

    // Exact comparison of one field; moves to the first matching row.
    bool locate(QAnyStringView fieldName, const QVariant &value);

    Bookmark bookmark() const;
    bool bookmarkValid(Bookmark bookmark) const;
    void gotoBookmark(Bookmark bookmark); // throws db::Error when invalid

    // --- direct access for views (no state change)
    QVariant value(int row, int field) const;
    // The same as a reference: into the edit buffer, else to a copy kept
    // until the next call or a change of the data set; a null value when
    // there is no such cell. Loops over many cells read textRef() and
    // numberAt() instead, which build no QVariant.
    const QVariant &valueRef(int row, int field) const;
    // A text field's cell without a copy (an empty view for a null cell or
    // another kind), what value() holds as a string. Valid until the data
    // set changes.
    QStringView textRef(int row, int field) const;
    // A number field's cell as a double without a QVariant; false for a
    // null cell and for fields that hold no numbers.
    bool numberAt(int row, int field, double &out) const;
    // Current row's value, or the edit buffer while editing.
    QVariant currentValue(int field) const;
    // A cell as posted (not the edit buffer).
    QVariant postedValue(int row, int field) const;
    // A row as posted, copied out cell by cell.
    Row postedRow(int row) const;
    // The posted rows as they are now, unchanged by later changes of the
    // data set (which copy the fields they write); taking one costs a
    // reference per field.
    Snapshot snapshot() const;
    // Field storage another data set no longer needs, offered for this
    // one's next fill; the default just lets it go.
    virtual void recycleColumns(std::vector<std::shared_ptr<Column>> &&columns) { columns.clear(); }

    // --- editing
    void append();
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    void clearRows();

    // --- notifications
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // Converts a value to the stored type of a field kind; throws db::Error
    // naming the field when it cannot.
    static QVariant coerce(const FieldDef &def, const QVariant &value);

signals:
    void reset();              // fields, rows or activity changed wholesale
    void rowChanged(int row);  // a posted row's values changed
    void rowInserted(int row); // a row was posted by append
    void rowRemoved(int row);  // a row was deleted
    void currentRowChanged(int row);
    void stateChanged();
    void editValueChanged(int field); // the edit buffer changed

protected:
    friend class Field;
    friend class MemTable;
    void setEditValue(int field, const QVariant &value);

    // For subclasses that define structure and fill rows.
    void setFieldDefs(QList<FieldDef> defs);
    void clearFieldDefs();
    void reserveRows(std::size_t count);
    void appendRowDirect(const Row &row); // no notification, no state change
    void clearRowsDirect();               // no notification
    // The fields' storage, one column per field, each recordCount() long.
    const std::shared_ptr<Column> &column(int field) const { return m_columns[std::size_t(field)]; }
    // Moves every field's storage out (it can be reused), without notification.
    std::vector<std::shared_ptr<Column>> takeColumnsDirect();
    // Replaces every row at once, without notification: one column per
    // field, each rowCount long. ids are the rows' bookmarks (unique, from
    // newBookmark() or bookmarks of earlier rows); empty gives fresh ones.
    // current is clamped to the rows.
    void replaceColumnsDirect(std::vector<std::shared_ptr<Column>> columns, std::size_t rowCount,
                              std::vector<Bookmark> ids, int current);
    Bookmark rowBookmark(int row) const { return m_rowIds.at(std::size_t(row)); }
    Bookmark newBookmark() { return m_nextId++; }
    void setActiveDirect(bool active);
    void resetCursor();
    void notifyReset();
    std::vector<FieldDef> &mutableFields() { return m_fields; }

private:
    void checkActive() const;
    void checkBrowse() const;
    void moveTo(int row, bool notify);
    void emitIfEnabled(void (DataSet::*signal)(int), int arg);
    // A column of its own before a write: one still shared is copied.
    Column &writableColumn(int field);
    bool written(int field) const
    {
        return std::size_t(field) < m_written.size() && m_written[std::size_t(field)];
    }
    void clearBuffer();
    void checkRequired() const;

    std::vector<FieldDef> m_fields;
    std::vector<std::shared_ptr<Column>> m_columns; // one per field
    std::vector<Bookmark> m_rowIds;                 // one per row
    Bookmark m_nextId = 1;
    State m_state = State::Inactive;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    // While editing: the fields written since edit() or append(); the
    // others read through to the posted row (or are null when inserting).
    std::vector<QVariant> m_buffer;
    std::vector<unsigned char> m_written;
    mutable QVariant m_refValue;
    int m_disableCount = 0;
    bool m_pendingReset = false;
};

} // namespace db
