#pragma once

#include <QAnyStringView>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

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

class DataSet;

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
    // Rows are implicitly shared: copying a data set's rows into another (a
    // working copy of a list) costs a reference each; a row is copied only
    // when one side changes it.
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
    int recordCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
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
    // The same without a copy, for loops over many cells; a null value when
    // there is no such cell. Valid until the data set changes.
    const QVariant &valueRef(int row, int field) const;
    // Current row's value, or the edit buffer while editing.
    QVariant currentValue(int field) const;
    // A row as posted (not the edit buffer), for copying rows in bulk.
    const Row &postedRow(int row) const { return m_rows.at(std::size_t(row)); }
    // Rows another data set no longer needs, offered as storage for this
    // one's next fill; the default just lets them go.
    virtual void recycleRows(std::vector<Row> &&rows) { rows.clear(); }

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
    void setEditValue(int field, const QVariant &value);

    // For subclasses that define structure and fill rows.
    void setFieldDefs(QList<FieldDef> defs);
    void clearFieldDefs();
    void reserveRows(std::size_t count);
    void appendRowDirect(Row row); // no notification, no state change
    void clearRowsDirect();        // no notification
    // Moves every row out (their storage can be reused), without notification.
    std::vector<Row> takeRowsDirect();
    // Replaces every row at once, without notification. ids are the rows'
    // bookmarks (unique, from newBookmark() or bookmarks of earlier rows);
    // empty gives fresh ones. current is clamped to the rows.
    void replaceRowsDirect(std::vector<Row> rows, std::vector<Bookmark> ids, int current);
    Bookmark rowBookmark(int row) const { return m_rowIds.at(std::size_t(row)); }
    Bookmark newBookmark() { return m_nextId++; }
    void setActiveDirect(bool active);
    void resetCursor();
    void notifyReset();
    std::vector<FieldDef> &mutableFields() { return m_fields; }

    // Hook for data sets that check rows on post; throws to refuse.
    virtual void checkRow(const Row &row) const;

private:
    void checkActive() const;
    void checkBrowse() const;
    void moveTo(int row, bool notify);
    void emitIfEnabled(void (DataSet::*signal)(int), int arg);

    std::vector<FieldDef> m_fields;
    std::vector<Row> m_rows;
    std::vector<Bookmark> m_rowIds;
    Bookmark m_nextId = 1;
    State m_state = State::Inactive;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    Row m_buffer;
    int m_disableCount = 0;
    bool m_pendingReset = false;
};

} // namespace db
