/*
 * Keeps typed rows in column storage with one current row, an edit buffer and change signals.
 * Navigation ends in moveTo(), which posts a pending edit before leaving the row. An edit starts
 * with edit() or append(), takes values through Field::setValue(), which converts them with
 * coerce(), and reaches the columns only in post(); cancel() drops it. Columns are held by shared
 * pointers, so a snapshot shares them until writableColumn() copies one ahead of a write. Each
 * column must stay as long as the list of row bookmarks. The Direct methods fill or replace rows
 * without row signals, leaving it to the caller to call notifyReset().
 */
#include "db/DataSet.h"

#include "db/Columns.h"
#include "db/Error.h"
#include "fmt/Numbers.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <limits>

namespace db {

// Boolean, date and time kinds do not count as numbers, so numberAt() answers false for them.
bool isNumericKind(FieldKind kind)
{
    switch (kind) {
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::BigInt:
    case FieldKind::Double:
        return true;
    default:
        return false;
    }
}

bool isTextKind(FieldKind kind)
{
    return kind == FieldKind::Text || kind == FieldKind::FixedText || kind == FieldKind::TextBlob;
}

// The switch has no default case, which lets a compiler warn when a new kind is added without a
// name; a value outside the enum gives an empty string.
QString fieldKindName(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Unknown:
        return QStringLiteral("Unknown");
    case FieldKind::SmallInt:
        return QStringLiteral("SmallInt");
    case FieldKind::Integer:
        return QStringLiteral("Integer");
    case FieldKind::BigInt:
        return QStringLiteral("BigInt");
    case FieldKind::Double:
        return QStringLiteral("Double");
    case FieldKind::Text:
        return QStringLiteral("Text");
    case FieldKind::FixedText:
        return QStringLiteral("FixedText");
    case FieldKind::Boolean:
        return QStringLiteral("Boolean");
    case FieldKind::Date:
        return QStringLiteral("Date");
    case FieldKind::Time:
        return QStringLiteral("Time");
    case FieldKind::Timestamp:
        return QStringLiteral("Timestamp");
    case FieldKind::Blob:
        return QStringLiteral("Blob");
    case FieldKind::TextBlob:
        return QStringLiteral("TextBlob");
    }
    return QString();
}

// --- Field -------------------------------------------------------------------

bool Field::isValid() const
{
    return m_dataSet && m_index >= 0 && m_index < m_dataSet->fieldCount();
}

const FieldDef &Field::def() const
{
    if (!isValid())
        throw Error(QStringLiteral("Invalid field reference"));
    return m_dataSet->fieldDef(m_index);
}

// Reading through an invalid handle gives a null value, while def() and setValue() throw for the
// same handle.
QVariant Field::value() const
{
    if (!isValid())
        return QVariant();
    return m_dataSet->currentValue(m_index);
}

bool Field::isNull() const
{
    const QVariant v = value();
    return !v.isValid() || v.isNull();
}

// A double is written in the default locale with up to 15 significant digits, which hides binary
// rounding: 0.1 + 0.2 reads as 0.3, or 0,3 where the locale uses a comma. The text is therefore
// meant for display, not for a locale-independent format.
QString Field::asString() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return QString();
    if (v.typeId() == QMetaType::Double)
        return QLocale().toString(v.toDouble(), 'g', 15);
    return v.toString();
}

// A null value gives 0 here, as in asLargeInt() and asFloat(); isNull() tells it apart from a
// stored zero.
int Field::asInteger() const
{
    return value().toInt();
}

qlonglong Field::asLargeInt() const
{
    return value().toLongLong();
}

double Field::asFloat() const
{
    return value().toDouble();
}

void Field::setValue(const QVariant &value)
{
    // This check is what guards the index: setEditValue() uses it to address the buffer without
    // testing it again.
    if (!isValid())
        throw Error(QStringLiteral("Invalid field reference"));
    m_dataSet->setEditValue(m_index, value);
}

// --- DataSet -----------------------------------------------------------------

DataSet::DataSet(QObject *parent)
    : QObject(parent)
{}

DataSet::~DataSet() = default;

QList<FieldDef> DataSet::fieldDefs() const
{
    return QList<FieldDef>(m_fields.begin(), m_fields.end());
}

int DataSet::fieldIndex(QAnyStringView name) const
{
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (QAnyStringView::compare(m_fields[i].name, name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

Field DataSet::findField(QAnyStringView name)
{
    const int i = fieldIndex(name);
    return i < 0 ? Field() : Field(this, i);
}

// Use this where the field has to exist, and findField() where it may be absent, since that one
// returns an invalid handle instead of throwing.
Field DataSet::fieldByName(QAnyStringView name)
{
    const int i = fieldIndex(name);
    if (i < 0) {
        throw Error(QStringLiteral("%1: Field '%2' not found")
                        .arg(objectName().isEmpty() ? QStringLiteral("DataSet") : objectName(),
                             name.toString()));
    }
    return Field(this, i);
}

void DataSet::open()
{
    if (isActive())
        return;
    // The rows already in the columns become visible here; nothing is fetched. The reset comes
    // last so that its listeners see the cursor on its starting row.
    setActiveDirect(true);
    resetCursor();
    notifyReset();
}

// A pending edit is discarded, not posted. The rows themselves stay in the columns, and a later
// open() puts the cursor back on the first of them.
void DataSet::close()
{
    if (!isActive())
        return;
    m_buffer.clear(); // values left from the last edit
    m_written.clear();
    setActiveDirect(false);
    m_current = -1;
    m_eof = m_bof = true;
    notifyReset();
}

void DataSet::checkActive() const
{
    if (!isActive()) {
        throw Error(QStringLiteral("%1: Cannot perform this operation on a closed dataset")
                        .arg(objectName().isEmpty() ? QStringLiteral("DataSet") : objectName()));
    }
}

// Only a closed data set is refused. An edit in progress is allowed, because moveTo() posts it
// before the row changes.
void DataSet::checkBrowse() const
{
    checkActive();
}

void DataSet::moveTo(int row, bool notify)
{
    // Posting comes before the old row is remembered, since posting an insert moves the current
    // row itself. If post() throws, for example for a missing required value, the cursor stays
    // where it is and the edit goes on.
    if (isEditing())
        post();
    const int old = m_current;
    m_current = row;
    if (notify && old != m_current)
        emitIfEnabled(&DataSet::currentRowChanged, m_current);
}

void DataSet::setCurrentRow(int row)
{
    checkBrowse();
    if (m_rowIds.empty()) {
        m_eof = m_bof = true;
        moveTo(-1, true);
        return;
    }
    // Out-of-range rows are pulled to the nearest one: with 5 rows, 9 becomes 4 and -3 becomes 0.
    row = std::clamp(row, 0, int(m_rowIds.size()) - 1);
    m_eof = m_bof = false;
    moveTo(row, true);
}

void DataSet::first()
{
    checkBrowse();
    if (m_rowIds.empty()) {
        m_eof = m_bof = true;
        moveTo(-1, true);
        return;
    }
    moveTo(0, true);
    // The flags are set after the move because posting a pending insert inside moveTo() clears
    // both.
    m_bof = true;
    m_eof = false;
}

void DataSet::last()
{
    checkBrowse();
    if (m_rowIds.empty()) {
        m_eof = m_bof = true;
        moveTo(-1, true);
        return;
    }
    moveTo(int(m_rowIds.size()) - 1, true);
    m_eof = true;
    m_bof = false;
}

// Reaching the last row does not set eof; only a further call does. With 3 rows, two calls go from
// row 0 to row 2 with eof false, and the third stays on row 2 and sets it. A loop that runs until
// eof() therefore handles the last row too.
void DataSet::next()
{
    checkBrowse();
    if (m_current + 1 < int(m_rowIds.size())) {
        moveTo(m_current + 1, true);
        m_bof = false;
        m_eof = false;
    } else {
        // No move happens here, so moveTo() is not there to post the edit. It has to be posted
        // before eof is set, since posting an insert clears the flag.
        if (isEditing())
            post();
        m_eof = true;
    }
}

void DataSet::prior()
{
    checkBrowse();
    if (m_current > 0) {
        moveTo(m_current - 1, true);
        m_bof = false;
        m_eof = false;
    } else {
        if (isEditing())
            post();
        m_bof = true;
    }
}

// Overshooting goes through first() or last() so that bof or eof is set. With 10 rows and row 7
// current, a distance of 5 gives 12 and ends in last() with eof true, while a distance of 2 lands
// on row 9 with eof false.
void DataSet::moveBy(int distance)
{
    checkBrowse();
    if (m_rowIds.empty())
        return;
    const long target = long(m_current) + distance;
    if (target < 0) {
        first();
    } else if (target >= long(m_rowIds.size())) {
        last();
    } else {
        setCurrentRow(int(target));
    }
}

// Scans the posted column from the first row, so cost grows with the row count. A null never
// matches, and when nothing is found the cursor and any pending edit are left alone; a match posts
// the edit through setCurrentRow().
bool DataSet::locate(QAnyStringView fieldName, const QVariant &value)
{
    checkBrowse();
    const int f = fieldIndex(fieldName);
    if (f < 0)
        fieldByName(fieldName); // throws with the standard message
    if (!value.isValid() || value.isNull())
        return false;
    // The value is converted to the field's stored type first, so the text "42" finds 42 in an
    // Integer field. A value that cannot be converted throws instead of returning false.
    const QVariant wanted = coerce(m_fields[std::size_t(f)], value);
    const Column &c = *m_columns[std::size_t(f)];
    for (std::size_t r = 0; r < c.size(); ++r) {
        if (c.holds(r, wanted)) {
            setCurrentRow(int(r));
            return true;
        }
    }
    return false;
}

// Bookmarks follow the row, not its position: with rows marked 1, 2 and 3, deleting the first
// leaves bookmark 3 valid at row 1. Numbers come from a counter that only rises, so a deleted
// row's bookmark is not given to a new row.
DataSet::Bookmark DataSet::bookmark() const
{
    if (!isActive() || m_current < 0 || m_current >= int(m_rowIds.size()))
        return 0;
    return m_rowIds[std::size_t(m_current)];
}

bool DataSet::bookmarkValid(Bookmark bookmark) const
{
    if (bookmark == 0 || !isActive())
        return false;
    return std::find(m_rowIds.begin(), m_rowIds.end(), bookmark) != m_rowIds.end();
}

void DataSet::gotoBookmark(Bookmark bookmark)
{
    checkBrowse();
    const auto it = std::find(m_rowIds.begin(), m_rowIds.end(), bookmark);
    if (bookmark == 0 || it == m_rowIds.end())
        throw Error(QStringLiteral("Record not found"));
    setCurrentRow(int(it - m_rowIds.begin()));
}

QVariant DataSet::value(int row, int field) const
{
    if (!isActive() || row < 0 || row >= int(m_rowIds.size()) || field < 0 ||
        field >= int(m_fields.size()))
        return QVariant();
    // Only the fields written during an edit come from the buffer; the others fall through to the
    // column. A row being inserted has no row number yet, so it is reached through currentValue()
    // instead.
    if (m_state == State::Edit && row == m_current && written(field))
        return m_buffer[std::size_t(field)];
    return m_columns[std::size_t(field)]->value(std::size_t(row));
}

const QVariant &DataSet::valueRef(int row, int field) const
{
    if (isActive() && m_state == State::Edit && row == m_current && field >= 0 &&
        field < int(m_fields.size()) && written(field))
        return m_buffer[std::size_t(field)];
    // All cells outside the buffer share this one holder, so two references kept from separate
    // calls may both show the later cell.
    m_refValue = value(row, field);
    return m_refValue;
}

QStringView DataSet::textRef(int row, int field) const
{
    if (!isActive() || row < 0 || row >= int(m_rowIds.size()) || field < 0 ||
        field >= int(m_fields.size()))
        return QStringView();
    if (m_state == State::Edit && row == m_current && written(field)) {
        const QVariant &v = m_buffer[std::size_t(field)];
        // The view points at the string inside the buffer's QVariant. Calling toString() would
        // make a temporary, and the view would outlive it.
        if (v.typeId() == QMetaType::QString)
            return *static_cast<const QString *>(v.constData());
        return QStringView();
    }
    return m_columns[std::size_t(field)]->text(std::size_t(row));
}

// The result is a double even for BigInt fields, so whole numbers beyond 2^53 may lose their last
// digits; use value() where they must be exact.
bool DataSet::numberAt(int row, int field, double &out) const
{
    if (!isActive() || row < 0 || row >= int(m_rowIds.size()) || field < 0 ||
        field >= int(m_fields.size()) || !isNumericKind(m_fields[std::size_t(field)].kind))
        return false;
    if (m_state == State::Edit && row == m_current && written(field)) {
        const QVariant &v = m_buffer[std::size_t(field)];
        if (!v.isValid() || v.isNull())
            return false;
        out = v.toDouble();
        return true;
    }
    return m_columns[std::size_t(field)]->number(std::size_t(row), out);
}

// Activity is not checked, so rows still held by a closed data set can be read.
QVariant DataSet::postedValue(int row, int field) const
{
    if (row < 0 || row >= int(m_rowIds.size()) || field < 0 || field >= int(m_fields.size()))
        return QVariant();
    return m_columns[std::size_t(field)]->value(std::size_t(row));
}

DataSet::Row DataSet::postedRow(int row) const
{
    Row values;
    values.reserve(qsizetype(m_fields.size()));
    for (int f = 0; f < int(m_fields.size()); ++f)
        values.append(postedValue(row, f));
    return values;
}

Snapshot DataSet::snapshot() const
{
    Snapshot s;
    // Copying the pointers raises each column's use count, which is what makes writableColumn()
    // copy before the next write. Writes that bypass writableColumn() would show through in the
    // snapshot.
    s.m_columns.assign(m_columns.begin(), m_columns.end());
    s.m_rows = m_rowIds.size();
    return s;
}

QVariant Snapshot::value(int row, int field) const
{
    if (row < 0 || std::size_t(row) >= m_rows || field < 0 || field >= int(m_columns.size()))
        return QVariant();
    return m_columns[std::size_t(field)]->value(std::size_t(row));
}

bool Snapshot::holds(int row, int field, const QVariant &value) const
{
    if (row < 0 || std::size_t(row) >= m_rows || field < 0 || field >= int(m_columns.size()))
        return false;
    return m_columns[std::size_t(field)]->holds(std::size_t(row), value);
}

QVariant DataSet::currentValue(int field) const
{
    if (field < 0 || field >= int(m_fields.size()))
        return QVariant();
    // While inserting, the current row number still names the row that was current before
    // append(). Reading through value() would show that row's data in place of nulls.
    if (m_state == State::Insert)
        return written(field) ? m_buffer[std::size_t(field)] : QVariant();
    return value(m_current, field);
}

void DataSet::clearBuffer()
{
    // Only the marks go: a value left behind is never read without its
    // mark, and the buffer keeps its storage from row to row, so a bulk
    // edit of many rows allocates it once.
    const std::size_t n = m_fields.size();
    if (m_buffer.size() != n || m_written.size() != n) {
        m_buffer.assign(n, QVariant());
        m_written.assign(n, 0);
        return;
    }
    std::fill(m_written.begin(), m_written.end(), 0);
}

// Every change to a posted cell must go through here. The copy replaces only this data set's
// pointer, and other holders keep the old column; once the column is unshared, later writes go
// straight into it.
Column &DataSet::writableColumn(int field)
{
    std::shared_ptr<Column> &c = m_columns[std::size_t(field)];
    if (c.use_count() > 1)
        c = std::make_shared<Column>(*c);
    return *c;
}

void DataSet::append()
{
    checkActive();
    if (isEditing())
        post();
    // The cursor is left where it was, so cancel() has nothing to move back; post() moves it to
    // the new row.
    clearBuffer();
    m_state = State::Insert;
    if (!controlsDisabled())
        emit stateChanged();
}

void DataSet::edit()
{
    checkActive();
    if (isEditing())
        return;
    // With no current row there is nothing to edit, so the call starts an insert instead.
    if (m_rowIds.empty() || m_current < 0) {
        append();
        return;
    }
    clearBuffer();
    m_state = State::Edit;
    if (!controlsDisabled())
        emit stateChanged();
}

void DataSet::post()
{
    if (!isEditing())
        return;
    // This runs before anything is written, so a missing value throws with the row, the buffer and
    // the editing state unchanged.
    checkRequired();
    if (m_state == State::Edit) {
        for (std::size_t f = 0; f < m_fields.size(); ++f) {
            if (!m_written[f])
                continue;
            // A field shared with another data set is copied only for a
            // value it does not hold yet.
            const QVariant &v = m_buffer[f];
            if (m_columns[f].use_count() > 1 && m_columns[f]->holds(std::size_t(m_current), v))
                continue;
            writableColumn(int(f)).set(std::size_t(m_current), v);
        }
        clearBuffer();
        m_state = State::Browse;
        emitIfEnabled(&DataSet::rowChanged, m_current);
    } else {
        // Every column gets one cell, written or not; skipping one would leave it shorter than the
        // others and shift its later values to the wrong rows.
        for (std::size_t f = 0; f < m_fields.size(); ++f) {
            if (m_written[f])
                writableColumn(int(f)).append(m_buffer[f]);
            else
                writableColumn(int(f)).appendNull();
        }
        m_rowIds.push_back(m_nextId++);
        clearBuffer();
        m_state = State::Browse;
        m_current = int(m_rowIds.size()) - 1;
        m_eof = m_bof = false;
        emitIfEnabled(&DataSet::rowInserted, m_current);
        emitIfEnabled(&DataSet::currentRowChanged, m_current);
    }
    if (!controlsDisabled())
        emit stateChanged();
}

void DataSet::cancel()
{
    if (!isEditing())
        return;
    const bool wasEdit = m_state == State::Edit;
    clearBuffer();
    m_state = State::Browse;
    // Views may have shown values from the buffer, so they are told to read the posted row again.
    if (wasEdit)
        emitIfEnabled(&DataSet::rowChanged, m_current);
    if (!controlsDisabled())
        emit stateChanged();
}

// During an insert only the unposted row is dropped and no posted row is touched. During an edit
// the changes are cancelled first, then the posted row is deleted.
void DataSet::deleteRecord()
{
    checkActive();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    cancel();
    if (m_current < 0 || m_current >= int(m_rowIds.size()))
        throw Error(QStringLiteral("Cannot perform this operation on an empty dataset"));
    const int removed = m_current;
    for (std::size_t f = 0; f < m_columns.size(); ++f)
        writableColumn(int(f)).remove(std::size_t(removed));
    m_rowIds.erase(m_rowIds.begin() + removed);
    if (m_rowIds.empty()) {
        m_current = -1;
        m_eof = m_bof = true;
    } else {
        // The following row takes the removed one's place: of 5 rows, removing row 2 leaves 2
        // current, while removing row 4 gives min(4, 3) = 3.
        m_current = std::min(removed, int(m_rowIds.size()) - 1);
    }
    emitIfEnabled(&DataSet::rowRemoved, removed);
    // Sent even when the number is unchanged, because it now stands for a different row.
    emitIfEnabled(&DataSet::currentRowChanged, m_current);
}

void DataSet::clearRows()
{
    clearRowsDirect();
    notifyReset();
}

// Calls nest: each one needs its own enableControls(), and signals resume only when the count is
// back at 0.
void DataSet::disableControls()
{
    ++m_disableCount;
}

void DataSet::enableControls()
{
    if (m_disableCount == 0)
        return;
    // The reset is sent only if some change was held back. The mark is cleared before the signal,
    // so a listener that disables controls again starts with a clean one.
    if (--m_disableCount == 0 && m_pendingReset) {
        m_pendingReset = false;
        emit reset();
    }
}

void DataSet::emitIfEnabled(void (DataSet::*signal)(int), int arg)
{
    if (controlsDisabled()) {
        // The particular signal and its row number are not kept; one reset stands for all of them,
        // however many rows changed.
        m_pendingReset = true;
        return;
    }
    (this->*signal)(arg);
}

void DataSet::notifyReset()
{
    if (controlsDisabled()) {
        m_pendingReset = true;
        return;
    }
    emit reset();
}

void DataSet::setEditValue(int field, const QVariant &value)
{
    if (!isEditing()) {
        throw Error(QStringLiteral("%1: Dataset not in edit or insert mode")
                        .arg(objectName().isEmpty() ? QStringLiteral("DataSet") : objectName()));
    }
    const FieldDef &def = m_fields[std::size_t(field)];
    // Conversion comes before the mark, so a value that throws leaves the field as it was.
    // Required fields are not checked until post(), which lets a field be null for a while during
    // the edit.
    m_buffer[std::size_t(field)] = coerce(def, value);
    m_written[std::size_t(field)] = 1;
    if (controlsDisabled())
        m_pendingReset = true;
    else
        emit editValueChanged(field);
}

void DataSet::setFieldDefs(QList<FieldDef> defs)
{
    m_fields.assign(defs.begin(), defs.end());
    // A field keeps its values where its kind stays; a new one is null.
    const std::size_t rows = m_rowIds.size();
    m_columns.resize(m_fields.size());
    for (std::size_t f = 0; f < m_fields.size(); ++f) {
        std::shared_ptr<Column> &c = m_columns[f];
        // Columns are matched by position and kind, not by name: swapping two Integer fields
        // leaves the values in their old positions.
        if (!c || c->kind() != m_fields[f].kind) {
            c = std::make_shared<Column>(m_fields[f].kind);
            c->resize(rows);
        }
    }
    if (m_buffer.size() != m_fields.size())
        clearBuffer();
    notifyReset();
}

void DataSet::clearFieldDefs()
{
    m_fields.clear();
    m_columns.clear();
    m_rowIds.clear();
    m_buffer.clear();
    m_written.clear();
    m_current = -1;
    notifyReset();
}

void DataSet::reserveRows(std::size_t count)
{
    for (std::size_t f = 0; f < m_columns.size(); ++f)
        writableColumn(int(f)).reserve(count);
    m_rowIds.reserve(count);
}

// Values go to the columns without coerce(), so the caller supplies them in the stored types. A
// short row is filled up with nulls and extra values are ignored. The cursor does not move;
// resetCursor() places it after a fill.
void DataSet::appendRowDirect(const Row &row)
{
    for (std::size_t f = 0; f < m_columns.size(); ++f) {
        Column &c = writableColumn(int(f));
        if (qsizetype(f) < row.size())
            c.append(row[qsizetype(f)]);
        else
            c.appendNull();
    }
    m_rowIds.push_back(m_nextId++);
}

void DataSet::clearRowsDirect()
{
    m_buffer.clear();
    m_written.clear();
    if (isEditing())
        m_state = State::Browse;
    // Storage another data set shares stays with it; fresh columns hold
    // nothing until rows come.
    for (std::size_t f = 0; f < m_columns.size(); ++f)
        m_columns[f] = std::make_shared<Column>(m_fields[f].kind);
    m_rowIds.clear();
    m_current = -1;
    m_eof = m_bof = true;
}

std::vector<std::shared_ptr<Column>> DataSet::takeColumnsDirect()
{
    // The pointers are copied out before clearRowsDirect() puts new empty columns in place, so the
    // returned vector keeps the old storage alive.
    std::vector<std::shared_ptr<Column>> columns = m_columns;
    clearRowsDirect();
    return columns;
}

void DataSet::replaceColumnsDirect(std::vector<std::shared_ptr<Column>> columns,
                                   std::size_t rowCount, std::vector<Bookmark> ids, int current)
{
    clearBuffer();
    if (isEditing())
        m_state = State::Browse;
    // Any count that differs from the row count is answered with new bookmarks, and earlier ones
    // stop being valid. With the counter at 8 and 3 rows, they become 8, 9 and 10.
    if (ids.size() != rowCount) {
        // Fresh bookmarks in the storage of the old ones.
        ids.swap(m_rowIds);
        ids.resize(rowCount);
        for (Bookmark &id : ids)
            id = m_nextId++;
    }
    columns.resize(m_fields.size());
    for (std::size_t f = 0; f < m_fields.size(); ++f) {
        std::shared_ptr<Column> &c = columns[f];
        if (!c || c->kind() != m_fields[f].kind) {
            c = std::make_shared<Column>(m_fields[f].kind);
            c->resize(rowCount);
        } else if (c->size() != rowCount) {
            // A column someone else also holds is copied before its length changes, so that the
            // other holder's rows stay intact.
            if (c.use_count() > 1)
                c = std::make_shared<Column>(*c);
            c->resize(rowCount);
        }
    }
    m_columns = std::move(columns);
    m_rowIds = std::move(ids);
    if (m_rowIds.empty()) {
        m_current = -1;
        m_eof = m_bof = true;
    } else {
        m_current = std::clamp(current, 0, int(m_rowIds.size()) - 1);
        m_bof = m_current == 0;
        m_eof = false;
    }
}

void DataSet::setActiveDirect(bool active)
{
    const State old = m_state;
    m_state = active ? State::Browse : State::Inactive;
    if (old != m_state && !controlsDisabled())
        emit stateChanged();
}

// Leaves bof true even on the first row, as first() does, and eof true only when there are no
// rows.
void DataSet::resetCursor()
{
    m_current = m_rowIds.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rowIds.empty();
}

void DataSet::checkRequired() const
{
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (!m_fields[i].required)
            continue;
        bool null = true;
        if (m_written[i]) {
            const QVariant &v = m_buffer[i];
            null = !v.isValid() || v.isNull();
        } else if (m_state == State::Edit) {
            null = m_columns[i]->isNull(std::size_t(m_current));
        }
        if (null)
            throw Error(QStringLiteral("Field '%1' must have a value").arg(m_fields[i].name));
    }
}

namespace {

[[noreturn]] void conversionError(const FieldDef &def, const QVariant &value, const char *kind)
{
    throw Error(QStringLiteral("'%1' is not a valid %2 value for field '%3'")
                    .arg(value.toString(), QLatin1String(kind), def.name),
                QStringLiteral("EConvertError"));
}

} // namespace

QVariant DataSet::coerce(const FieldDef &def, const QVariant &value)
{
    // Null is accepted for every kind and becomes an invalid QVariant, whatever type it came with.
    if (!value.isValid() || value.isNull())
        return QVariant();
    const int type = value.typeId();
    const bool isString = type == QMetaType::QString;
    switch (def.kind) {
    case FieldKind::SmallInt:
    case FieldKind::Integer: {
        bool ok = false;
        qlonglong n = 0;
        if (isString) {
            n = value.toString().trimmed().toLongLong(&ok);
        } else if (type == QMetaType::Double || type == QMetaType::Float) {
            const double d = value.toDouble();
            // The range is tested on the double before rounding is relied on; NaN fails both
            // comparisons and is refused. Fractions are rounded, so 2.5 is stored as 3, whereas
            // the text "2.5" is refused because toLongLong() takes whole numbers only.
            ok = d >= -2147483648.0 && d <= 2147483647.0;
            n = qRound64(d);
        } else {
            n = value.toLongLong(&ok);
        }
        if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            conversionError(def, value, "integer");
        return QVariant(int(n));
    }
    case FieldKind::BigInt: {
        bool ok = false;
        const qlonglong n =
            isString ? value.toString().trimmed().toLongLong(&ok) : value.toLongLong(&ok);
        if (!ok)
            conversionError(def, value, "integer");
        return QVariant(n);
    }
    case FieldKind::Double: {
        bool ok = false;
        const double d = isString ? fmt::textToDouble(value.toString(), &ok) : value.toDouble(&ok);
        // Infinity and NaN are refused even when the conversion itself succeeds.
        if (!ok || !std::isfinite(d))
            conversionError(def, value, "floating point");
        return QVariant(d);
    }
    case FieldKind::Text:
    case FieldKind::FixedText:
    case FieldKind::TextBlob: {
        QString s = value.toString();
        // Text that is too long is cut without an error: with size 4, "abcdef" is stored as
        // "abcd". A size of 0 means no limit.
        if (def.size > 0 && s.size() > def.size)
            s.truncate(def.size);
        return QVariant(s);
    }
    case FieldKind::Boolean:
        // This conversion does not fail: the texts "false" and "0" and an empty string give false,
        // and other texts give true.
        return QVariant(value.toBool());
    case FieldKind::Date: {
        const QDate d = value.toDate();
        if (!d.isValid())
            conversionError(def, value, "date");
        return QVariant(d);
    }
    case FieldKind::Time: {
        const QTime t = value.toTime();
        if (!t.isValid())
            conversionError(def, value, "time");
        return QVariant(t);
    }
    case FieldKind::Timestamp: {
        const QDateTime t = value.toDateTime();
        if (!t.isValid())
            conversionError(def, value, "date and time");
        return QVariant(t);
    }
    case FieldKind::Blob:
        return QVariant(value.toByteArray());
    case FieldKind::Unknown:
        break;
    }
    return value;
}

} // namespace db
