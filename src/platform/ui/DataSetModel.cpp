/*
 * Presents the records of a data set as a Qt table model, reading cells on demand and keeping just
 * the row count, the edited row and a field index for each column. A data source supplies the data
 * set; attachDataSet() moves the signal connections when it changes, and the slots turn data set
 * signals into model notifications. m_fields runs parallel to m_columns, so both must change
 * together, and m_rowCount changes between the begin and end calls Qt requires. An edit goes from
 * setData() through setValue() into the data set. Searching takes a path of its own,
 * showsFolded(), which avoids building a string for each cell.
 */
#include "ui/DataSetModel.h"

#include "fmt/TextRules.h"

#include "db/DataSet.h"
#include "db/DataSource.h"
#include "db/Error.h"

#include <QBrush>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <algorithm>
#include <atomic>

namespace ui {

namespace {

// Formats values of fields that are not text when the column has no format. displayTextTo()
// handles nulls before calling it.
QString plainText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        return fmt::DisplayFormat().format(value.toDouble());
    case QMetaType::QDate:
        return QLocale().toString(value.toDate(), QLocale::ShortFormat);
    case QMetaType::QTime:
        return QLocale().toString(value.toTime(), QLocale::ShortFormat);
    case QMetaType::QDateTime:
        return QLocale().toString(value.toDateTime(), QLocale::ShortFormat);
    // Integers, booleans and the rest take QVariant's own conversion, which gives an empty text
    // for a type that has none.
    default:
        return value.toString();
    }
}

// A column without a field yields an invalid QVariant, while a typed QVariant can be valid and
// still null; both count as no value.
bool isNull(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

// Lays the hook's style over the column's, part by part: red text on white with a hook that sets
// just a yellow background gives red on yellow. data() calls this separately for font, text colour
// and background, so a hook runs several times per painted cell and should be cheap.
GridStyle cellStyle(const GridColumn &column, int row)
{
    if (!column.cellStyleHook)
        return column.contentStyle;
    GridStyle style = column.contentStyle;
    const GridStyle cell = column.cellStyleHook(column, row);
    // An unset part means "keep the column's", so a hook can replace a part but not clear it.
    if (cell.font)
        style.font = cell.font;
    if (cell.textColor.isValid())
        style.textColor = cell.textColor;
    if (cell.background.isValid())
        style.background = cell.background;
    return style;
}

} // namespace

DataSetModel::DataSetModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

DataSetModel::~DataSetModel() = default;

// Null while there is no source, while the source has no data set, and after the data set was
// destroyed.
db::DataSet *DataSetModel::dataSet() const
{
    return m_dataSet;
}

void DataSetModel::setDataSource(db::DataSource *source)
{
    if (m_source == source)
        return;
    // Drops the connections to the old source only; those to its data set are released in
    // attachDataSet().
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (m_source) {
        connect(m_source, &db::DataSource::dataSetChanged, this, [this] { attachDataSet(); });
        connect(m_source, &QObject::destroyed, this, [this] { attachDataSet(); });
    }
    // Runs for a null source too, which detaches the old data set and leaves the model without
    // rows.
    attachDataSet();
}

void DataSetModel::attachDataSet()
{
    db::DataSet *next = m_source ? m_source->dataSet() : nullptr;
    // The same data set with live connections needs no work. Without a data set the list is empty,
    // so a null one goes on to the reset and the signal.
    if (next == m_dataSet && !m_dataSetConnections.isEmpty())
        return;
    // The stored handles allow disconnecting without touching the old data set.
    for (const auto &c : std::as_const(m_dataSetConnections))
        disconnect(c);
    m_dataSetConnections.clear();
    m_dataSet = next;
    if (next) {
        m_dataSetConnections
            << connect(next, &db::DataSet::reset, this, &DataSetModel::resetAll)
            << connect(next, &db::DataSet::rowChanged, this, &DataSetModel::onRowChanged)
            << connect(next, &db::DataSet::rowInserted, this, &DataSetModel::onRowInserted)
            << connect(next, &db::DataSet::rowRemoved, this, &DataSetModel::onRowRemoved)
            << connect(next, &db::DataSet::editValueChanged, this,
                       &DataSetModel::onEditValueChanged)
            << connect(next, &db::DataSet::stateChanged, this, &DataSetModel::onStateChanged)
            << connect(next, &QObject::destroyed, this, [this] {
                   // The pointer is cleared before resetAll(), which then finds no data set and
                   // sets zero rows instead of reading from an object being destroyed.
                   m_dataSetConnections.clear();
                   m_dataSet = nullptr;
                   resetAll();
               });
    }
    // The reset comes before the signal, so receivers of dataSetChanged() already find the new
    // rows and fields.
    resetAll();
    emit dataSetChanged(next);
}

// Looks up field names once, so reading a cell needs no search by name. Unbound columns, and all
// columns without a data set, get -1. It has to run again whenever the columns or the data set's
// fields change.
void DataSetModel::resolveFields()
{
    m_fields.assign(std::size_t(m_columns.size()), -1);
    if (!m_dataSet)
        return;
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].isBound())
            m_fields[std::size_t(i)] = m_dataSet->fieldIndex(m_columns[i].fieldName);
    }
}

void DataSetModel::resetAll()
{
    beginResetModel();
    resolveFields();
    // An inactive data set counts as empty and is not asked for its record count.
    m_rowCount = m_dataSet && m_dataSet->isActive() ? m_dataSet->recordCount() : 0;
    m_editingRow =
        m_dataSet && m_dataSet->state() == db::DataSet::State::Edit ? m_dataSet->currentRow() : -1;
    endResetModel();
}

// Announces the whole row, since hooks may draw on other fields than their column's own. Without
// columns there would be no valid index to announce.
void DataSetModel::onRowChanged(int row)
{
    if (row < 0 || row >= m_rowCount || m_columns.isEmpty())
        return;
    emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}

void DataSetModel::onRowInserted(int row)
{
    // The signal arrives after the data set has grown, so its count must be exactly one above
    // ours. With 5 rows known, a count of 6 and row 5 is an append; a count of 7 means more has
    // changed than this signal tells, and only a reset brings both together.
    if (!m_dataSet || m_dataSet->recordCount() != m_rowCount + 1 || row < 0 || row > m_rowCount) {
        resetAll();
        return;
    }
    beginInsertRows(QModelIndex(), row, row);
    ++m_rowCount;
    endInsertRows();
}

void DataSetModel::onRowRemoved(int row)
{
    // Mirrors the insert check, except that the row must have existed, so row == m_rowCount is
    // refused.
    if (!m_dataSet || m_dataSet->recordCount() != m_rowCount - 1 || row < 0 || row >= m_rowCount) {
        resetAll();
        return;
    }
    beginRemoveRows(QModelIndex(), row, row);
    --m_rowCount;
    // Otherwise the edit mark would pass to the row that moves up into this place.
    if (m_editingRow == row)
        m_editingRow = -1;
    endRemoveRows();
}

void DataSetModel::onEditValueChanged(int field)
{
    if (!m_dataSet || m_dataSet->state() != db::DataSet::State::Edit)
        return;
    const int row = m_dataSet->currentRow();
    if (row < 0 || row >= m_rowCount)
        return;
    // Several columns may show one field, and hooks may depend on any field. With fields {2, 0,
    // 2}, a change of field 2 announces columns 0 and 2, and column 1 as well if it has a text or
    // style hook.
    for (std::size_t c = 0; c < m_fields.size(); ++c) {
        if (m_fields[c] == field || m_columns[int(c)].displayTextHook ||
            m_columns[int(c)].cellStyleHook) {
            const QModelIndex i = index(row, int(c));
            emit dataChanged(i, i);
        }
    }
}

void DataSetModel::onStateChanged()
{
    // Both the row that loses the edit mark and the one that gains it need a redraw. Starting an
    // edit on row 3 goes from -1 to 3 and announces row 3 once; ending it goes from 3 to -1 and
    // announces it again.
    const int before = m_editingRow;
    m_editingRow =
        m_dataSet && m_dataSet->state() == db::DataSet::State::Edit ? m_dataSet->currentRow() : -1;
    if (before >= 0 && before < m_rowCount)
        emit headerDataChanged(Qt::Vertical, before, before);
    if (m_editingRow >= 0 && m_editingRow != before && m_editingRow < m_rowCount)
        emit headerDataChanged(Qt::Vertical, m_editingRow, m_editingRow);
}

// Replaces all columns through a model reset, which costs views their selection; setColumn()
// changes one descriptor without that.
void DataSetModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    resolveFields();
    endResetModel();
}

// Spoken in place of a tick: data() returns these for the accessible text of check columns, whose
// display text stays empty.
void DataSetModel::setCheckTexts(const QString &checked, const QString &unchecked)
{
    m_checkedText = checked;
    m_uncheckedText = unchecked;
}

// sameText is the caller's promise that the new descriptor changes looks only. Then just the style
// roles are announced, and a listener that keeps or measures texts can ignore the change; a wrong
// promise would leave it with old texts.
void DataSetModel::setColumn(int column, const GridColumn &descriptor, bool sameText)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column] = descriptor;
    // The field is resolved before any signal, because receivers may read cells at once.
    m_fields[std::size_t(column)] =
        m_dataSet && descriptor.isBound() ? m_dataSet->fieldIndex(descriptor.fieldName) : -1;
    emit headerDataChanged(Qt::Horizontal, column, column);
    if (m_rowCount > 0) {
        if (sameText)
            emit dataChanged(
                index(0, column), index(m_rowCount - 1, column),
                {Qt::FontRole, Qt::ForegroundRole, Qt::BackgroundRole, Qt::TextAlignmentRole});
        else
            emit dataChanged(index(0, column), index(m_rowCount - 1, column));
    }
    emit columnChanged(column);
}

void DataSetModel::setEditingEnabled(bool enabled)
{
    if (m_editingEnabled == enabled)
        return;
    m_editingEnabled = enabled;
    // Qt has no signal for changed item flags, so a change of the edit role stands in for it.
    if (m_rowCount > 0 && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(m_rowCount - 1, int(m_columns.size()) - 1),
                         {Qt::EditRole});
}

int DataSetModel::fieldIndex(int column) const
{
    if (column < 0 || std::size_t(column) >= m_fields.size())
        return -1;
    return m_fields[std::size_t(column)];
}

// Checks the column but hands the row on as it is, so callers must keep it in range.
QVariant DataSetModel::value(int row, int column) const
{
    const int field = fieldIndex(column);
    if (field < 0 || !m_dataSet)
        return QVariant();
    return m_dataSet->value(row, field);
}

QString DataSetModel::displayText(int row, int column) const
{
    return displayText(row, column, QLocale());
}

QString DataSetModel::displayText(int row, int column, const QLocale &locale) const
{
    QString text;
    displayTextTo(row, column, locale, text);
    return text;
}

// Writes into the caller's string so that its storage can serve one cell after another; resize(0)
// empties it without giving that storage up. The column must be valid. The first matching source
// wins: no field, number, formatted value, stored text, then plainText(), and the hook has the
// last word.
void DataSetModel::displayTextTo(int row, int column, const QLocale &locale, QString &text) const
{
    const GridColumn &c = m_columns.at(column);
    // Check columns get -1 and so start with an empty text. Without a data set the result is -1
    // too, which keeps the next test from reaching a null pointer.
    const int field = c.kind != GridColumn::Kind::Check && m_dataSet ? fieldIndex(column) : -1;
    if (field < 0 || field >= m_dataSet->fieldCount()) {
        text.resize(0);
    } else if ((c.kind == GridColumn::Kind::Number || !c.displayFormat.isEmpty()) &&
               db::isNumericKind(m_dataSet->fieldDef(field).kind)) {
        // Numbers straight from their storage, without a QVariant each.
        double number = 0;
        // A cell that yields no number shows as empty, not as 0.
        if (m_dataSet->numberAt(row, field, number))
            c.displayFormat.formatTo(number, locale, text);
        else
            text.resize(0);
    } else if (c.kind == GridColumn::Kind::Number || !c.displayFormat.isEmpty()) {
        // Reached by fields that are not numeric, such as dates with a format, which need the
        // QVariant.
        const QVariant v = m_dataSet->value(row, field);
        if (isNull(v))
            text.resize(0);
        else
            c.displayFormat.formatTo(v, locale, text);
    } else if (db::isTextKind(m_dataSet->fieldDef(field).kind)) {
        // Straight from the data set's text storage into text's own.
        const QStringView stored = m_dataSet->textRef(row, field);
        text.resize(stored.size());
        if (!stored.isEmpty())
            std::copy(stored.begin(), stored.end(), text.begin());
    } else {
        const QVariant v = m_dataSet->value(row, field);
        if (isNull(v))
            text.resize(0);
        else
            text = plainText(v);
    }
    // Runs for cells without a field as well, with an empty text, so a hook can fill an unbound
    // column.
    if (c.displayTextHook) {
        QString hooked = c.displayTextHook(c, row, text);
        // A hook that keeps or empties the text leaves text's storage for
        // the next cell.
        if (hooked.isEmpty())
            text.resize(0);
        else if (hooked.constData() != text.constData() || hooked.size() != text.size())
            text = std::move(hooked);
    }
}

namespace {

// Each character's fold as fmt::foldForSearch folds it alone: one
// character (often itself), nothing (a combining mark), or more than one,
// when the whole text is folded the long way. Asked once per character.
constexpr int foldLong = -1;
// Real folds are 0 or more, so negative marks cannot be mistaken for a character. The table holds
// each value plus one: a fold to 'e' (101) is stored as 102, a dropped character as -1.
constexpr int foldDropped = -2;

// Relaxed access is enough: each entry stands alone, and threads that ask for the same character
// at once store the same value.
std::atomic<int> knownFolds[0x10000]; // 0 not asked, else the fold + 1

int askFold(char16_t u)
{
    int k = foldLong + 1;
    // Half of a surrogate pair means nothing alone, so such text is folded as a whole.
    if (!QChar::isSurrogate(u)) {
        const QString folded = fmt::foldForSearch(QString(QChar(u)));
        if (folded.isEmpty())
            k = foldDropped + 1;
        else if (folded.size() == 1 && QChar::combiningClass(folded.at(0).unicode()) == 0 &&
                 !folded.at(0).isSurrogate())
            k = folded.at(0).unicode() + 1;
    }
    knownFolds[u].store(k, std::memory_order_relaxed);
    return k - 1;
}

inline int foldOf(char16_t u)
{
    // The cast makes anything below 'A' wrap to a large number, so one comparison covers both
    // ends: 'C' gives 2 and becomes 'c', '@' gives 65535 and stays.
    if (u < 0x80)
        return char16_t(u - u'A') < 26 ? u + 32 : u;
    const int k = knownFolds[u].load(std::memory_order_relaxed);
    return k ? k - 1 : askFold(u);
}

// Plain substring test; cell texts are short, where Qt's general search
// spends more on setting up than on searching.
bool containsShort(QStringView haystack, QStringView needle)
{
    const qsizetype n = needle.size();
    if (n == 0)
        return true;
    if (haystack.size() > 64)
        return fmt::containsFolded(haystack, needle);
    const char16_t *h = haystack.utf16();
    const char16_t *w = needle.utf16();
    // Five characters and a needle of three give last = 2, so starts 0 to 2 are tried. A needle
    // longer than the text makes last negative and the loop does not run.
    for (qsizetype i = 0, last = haystack.size() - n; i <= last; ++i) {
        if (h[i] == w[0] && std::equal(w + 1, w + n, h + i + 1))
            return true;
    }
    return false;
}

} // namespace

namespace {

// The needle must already be folded; only the text is folded here. folded is scratch space that
// grows and never shrinks, so its size says nothing about its content.
bool holdsFolded(QStringView text, QStringView foldedNeedle, QString &folded)
{
    const qsizetype n = text.size();
    if (n == 0)
        return false;
    // Texts that fold to themselves, as formatted numbers and most sizes
    // do, are searched as they are.
    const char16_t *in = text.utf16();
    qsizetype i = 0;
    while (i < n && foldOf(in[i]) == int(in[i]))
        ++i;
    if (i == n)
        return containsShort(text, foldedNeedle);
    // n places are enough, because each character written here folds to at most one.
    if (folded.size() < n)
        folded.resize(n);
    char16_t *const first = reinterpret_cast<char16_t *>(folded.data());
    // The first i characters were found to be their own folds and are copied without asking again.
    char16_t *out = std::copy(in, in + i, first);
    for (; i < n; ++i) {
        const int f = foldOf(in[i]);
        // One such character makes the partial result useless, so the whole text is folded anew.
        if (f == foldLong)
            return containsShort(fmt::foldForSearch(text.toString()), foldedNeedle);
        if (f != foldDropped)
            *out++ = char16_t(f);
    }
    return containsShort(QStringView(first, out - first), foldedNeedle);
}

} // namespace

bool DataSetModel::showsFolded(int row, int column, QStringView foldedNeedle,
                               const QLocale &locale) const
{
    // Both paths must give the same answer, so the direct one is limited to cells whose shown text
    // is exactly the stored one: no number or check column, no format, no hook. The scratch
    // members are written even though the method is const, so two threads must not search one
    // model at the same time.
    const GridColumn &c = m_columns.at(column);
    const int field = fieldIndex(column);
    // A plain text is searched where the data set keeps it.
    if (c.kind != GridColumn::Kind::Number && c.kind != GridColumn::Kind::Check &&
        c.displayFormat.isEmpty() && !c.displayTextHook && field >= 0 && m_dataSet &&
        field < m_dataSet->fieldCount() && db::isTextKind(m_dataSet->fieldDef(field).kind))
        return holdsFolded(m_dataSet->textRef(row, field), foldedNeedle, m_searchFolded);
    // The others share one buffer over a search instead of a text each.
    displayTextTo(row, column, locale, m_searchText);
    return holdsFolded(m_searchText, foldedNeedle, m_searchFolded);
}

// Only exactly 1 is a tick. Null, 0, 2 and text that is no number count as unchecked, while true
// and "1" convert to 1.0 and count as checked.
bool DataSetModel::isChecked(int row, int column) const
{
    const QVariant v = value(row, column);
    if (isNull(v))
        return false;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && d == 1.0;
}

// Decides for a whole column, never for single rows. setData() and flags() rely on it; setValue()
// does not ask it.
bool DataSetModel::isEditable(int column) const
{
    if (!m_editingEnabled || column < 0 || column >= m_columns.size())
        return false;
    const int field = fieldIndex(column);
    return m_columns[column].editable && field >= 0 && m_dataSet &&
           !m_dataSet->fieldDef(field).readOnly;
}

QString DataSetModel::checkValue(int column, const QVariant &value) const
{
    const int field = fieldIndex(column);
    if (field < 0 || !m_dataSet)
        return QString();
    try {
        // Only the exception matters: the converted value is dropped and the record is not
        // touched. An empty result means no objection, also for a column without a field.
        db::DataSet::coerce(m_dataSet->fieldDef(field), value);
    } catch (const db::Error &e) {
        return e.message();
    }
    return QString();
}

bool DataSetModel::setValue(int row, int column, const QVariant &value, QString *error)
{
    const int field = fieldIndex(column);
    QString message;
    if (!m_dataSet || field < 0 || row < 0 || row >= m_rowCount) {
        message = QStringLiteral("No field to set");
    } else {
        try {
            // edit() and field() work on the current record, so the row has to be current first.
            // Nothing here posts the edit.
            if (m_dataSet->currentRow() != row)
                m_dataSet->setCurrentRow(row);
            m_dataSet->edit();
            m_dataSet->field(field).setValue(value);
        } catch (const db::Error &e) {
            message = e.message();
        } catch (const std::exception &e) {
            message = QString::fromUtf8(e.what());
        }
    }
    // Also stored on success, when it is empty, so an older error does not linger.
    m_lastError = message;
    if (error)
        *error = message;
    return message.isEmpty();
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    // A table has no children, and Qt expects zero below any valid index.
    return parent.isValid() ? 0 : m_rowCount;
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rowCount || index.column() >= m_columns.size())
        return QVariant();
    const GridColumn &c = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        // A check column shows its tick alone, without a 1 or 0 beside it.
        if (c.kind == GridColumn::Kind::Check)
            return QVariant();
        return displayText(index.row(), index.column());
    case Qt::EditRole:
        // Editors get the raw value rather than the formatted text.
        return value(index.row(), index.column());
    case Qt::CheckStateRole:
        if (c.kind != GridColumn::Kind::Check)
            return QVariant();
        return isChecked(index.row(), index.column()) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        return int(c.effectiveAlignment());
    case Qt::AccessibleTextRole:
        if (c.kind == GridColumn::Kind::Check)
            return isChecked(index.row(), index.column()) ? m_checkedText : m_uncheckedText;
        return displayText(index.row(), index.column());
    case Qt::FontRole: {
        const GridStyle s = cellStyle(c, index.row());
        if (s.font)
            return *s.font;
        return QVariant();
    }
    case Qt::ForegroundRole: {
        const GridStyle s = cellStyle(c, index.row());
        if (s.textColor.isValid())
            return QBrush(s.textColor);
        return QVariant();
    }
    case Qt::BackgroundRole: {
        const GridStyle s = cellStyle(c, index.row());
        if (s.background.isValid())
            return QBrush(s.background);
        return QVariant();
    }
    case Qt::DecorationRole:
        if (c.decorationHook) {
            const QIcon icon = c.decorationHook(c, index.row());
            // A null icon is reported as no value, so a view need not reserve space for it.
            if (!icon.isNull())
                return icon;
        }
        return QVariant();
    default:
        return QVariant();
    }
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !isEditable(index.column()))
        return false;
    if (role == Qt::CheckStateRole) {
        // A partially checked state counts as off. What is written is 1 or 0, the 1 being the
        // value isChecked() accepts.
        const bool on = value.toInt() == Qt::Checked;
        return setValue(index.row(), index.column(), QVariant(on ? 1 : 0));
    }
    if (role != Qt::EditRole)
        return false;
    return setValue(index.row(), index.column(), value);
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical || section < 0 || section >= m_columns.size())
        return QVariant();
    const GridColumn &c = m_columns.at(section);
    switch (role) {
    case Qt::DisplayRole:
        return c.caption;
    case Qt::TextAlignmentRole: {
        const Qt::Alignment a = c.headerAlignment;
        // A header alignment without a vertical part is centred vertically: AlignRight becomes
        // AlignRight | AlignVCenter, while AlignRight | AlignTop stays.
        return int((a & Qt::AlignVertical_Mask) ? a : a | Qt::AlignVCenter);
    }
    case Qt::AccessibleTextRole:
        // Never the column's name: a screen reader would read it out.
        return c.caption;
    default:
        return QVariant();
    }
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (isEditable(index.column())) {
        // A check column is toggled in place, so it gets the checkable flag instead of the
        // editable one, which would let a view open an editor.
        if (m_columns.at(index.column()).kind == GridColumn::Kind::Check)
            f |= Qt::ItemIsUserCheckable;
        else
            f |= Qt::ItemIsEditable;
    }
    return f;
}

} // namespace ui
