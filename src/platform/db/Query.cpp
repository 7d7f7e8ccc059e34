/*
 * Runs one SQL statement against Firebird and keeps its rows as a data set. The text is parsed
 * into positional markers and Param objects and prepared once into Slot layouts; on each run
 * convertInputs() turns parameters into Cells and writeInputs() puts those into the input message.
 * fetchAll() reads cursor rows into a Result, while executeStatement() runs everything else and
 * fills the output parameters. Both work inside runInTransaction(), and showRows() installs a
 * Result only after that has returned, so rows whose commit failed are not shown. Statement,
 * metadata and layouts last from prepareIn() to freeStatement().
 */
#include "db/Query.h"

#include "db/Client.h"
#include "db/Columns.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/FbCommon.h"
#include "db/ParamParser.h"
#include "db/Transaction.h"
#include "fmt/Numbers.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace db {

// Where one value sits in an engine message, and what it is.
struct fb::Slot
{
    unsigned type = 0; // without the nullable bit
    int subType = 0;
    int scale = 0;
    // Counted in bytes, not characters; for SQL_VARYING it leaves out the two-byte count stored
    // before the text.
    unsigned length = 0;
    unsigned charset = 0;
    // Both offsets are valid only for a buffer laid out by the metadata they were read from, so a
    // widened message needs slots of its own.
    unsigned offset = 0;
    unsigned nullOffset = 0;
    // A scale of -2 gives 100: 12.34 is sent as 1234, and a stored 1234 is read back as 12.34.
    double factor = 1.0; // 10^-scale for scaled integers
    bool nullable = true;
    bool computed = false;
    QString name;
};

// One input value converted for its slot, before it is written.
struct fb::Cell
{
    bool null = true;
    // Carries integers, booleans, dates and times alike; the slot's type decides how writeInputs()
    // narrows it.
    qint64 i = 0;
    // The time half of a timestamp, whose date half is in i.
    qint64 i2 = 0;
    double d = 0;
    QByteArray bytes;
    // 0 means the value fits the slot as prepared; any other value makes writeInputs() build a
    // second, wider message for this run.
    unsigned wideType = 0; // the value needs a wider slot than the statement's
    unsigned wideLength = 0;
};

namespace {

constexpr unsigned charsetOctets = 1;
constexpr unsigned maxVarchar = 32765;
// Converts between QDate's Julian days and ISC_DATE: 1970-01-01 is Julian day 2440588 and so
// ISC_DATE 40587.
constexpr qint64 julianDayOfIscEpoch = 2400001; // ISC_DATE counts from 1858-11-17

// Copies bytes instead of casting the pointer, because a message offset gives no alignment the C++
// type system knows of. get() does the same for reading.
template<typename T> void put(unsigned char *p, T value)
{
    std::memcpy(p, &value, sizeof value);
}

template<typename T> T get(const unsigned char *p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// Does not return, so converters can call it in a failed branch and go on as if the value were
// good.
[[noreturn]] void conversionError(const Param &param, const QVariant &value, const char *kind)
{
    throw Error(QStringLiteral("Parameter '%1': '%2' is not a valid %3 value")
                    .arg(param.name(), value.toString(), QLatin1String(kind)),
                QStringLiteral("EConvertError"));
}

// Text goes through the fmt parser, other types through QVariant's own conversion. NaN and
// infinities are refused along with values that do not convert, so callers can scale or round the
// result.
double toDouble(const Param &param, const QVariant &v)
{
    bool ok = false;
    double d = 0;
    switch (v.typeId()) {
    case QMetaType::Double:
        d = v.toDouble();
        ok = true;
        break;
    case QMetaType::QString:
        d = fmt::textToDouble(v.toString(), &ok);
        break;
    case QMetaType::Bool:
        d = v.toBool() ? 1 : 0;
        ok = true;
        break;
    default:
        d = v.toDouble(&ok);
        break;
    }
    if (!ok || !std::isfinite(d))
        conversionError(param, v, "floating point");
    return d;
}

qint64 toInteger(const Param &param, const QVariant &v)
{
    bool ok = false;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return v.toLongLong();
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        // Values above the signed maximum would turn negative in the conversion below.
        if (v.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            conversionError(param, v, "integer");
        return v.toLongLong();
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::QString: {
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (ok)
            return n;
        break;
    }
    default:
        break;
    }
    // Whole numbers from fractions round half away from zero, as the engine does.
    const double d = toDouble(param, v);
    // The bound lies just inside the 64-bit range (about 9.223e18), so rounding cannot overflow.
    // Written as a negated test, it would refuse NaN too.
    if (!(d > -9.2e18 && d < 9.2e18))
        conversionError(param, v, "integer");
    return qRound64(d);
}

// Dates and times are written in a fixed ISO-like form, independent of the locale, since the
// engine has to read them back when the slot is a text.
QString toText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
        return v.toTime().toString(Qt::ISODateWithMs);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

// ISO forms are tried before the locale's short format, so an ISO text means the same day under
// every locale. A timestamp, given as text or as a QDateTime, yields its date part.
QDate toDate(const Param &param, const QVariant &v)
{
    QDate d;
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        d = QDate::fromString(t, Qt::ISODate);
        if (!d.isValid())
            d = QDateTime::fromString(t, Qt::ISODate).date();
        if (!d.isValid())
            d = QLocale().toDate(t, QLocale::ShortFormat);
    } else {
        d = v.toDate();
    }
    if (!d.isValid())
        conversionError(param, v, "date");
    return d;
}

// A QDateTime contributes its time part. A plain QDate has no time and ends in the conversion
// error.
QTime toTime(const Param &param, const QVariant &v)
{
    QTime t;
    if (v.typeId() == QMetaType::QString)
        t = QTime::fromString(v.toString().trimmed(), Qt::ISODateWithMs);
    else if (v.typeId() == QMetaType::QDateTime)
        t = v.toDateTime().time();
    else
        t = v.toTime();
    if (!t.isValid())
        conversionError(param, v, "time");
    return t;
}

// Text may separate date and time with "T" or a blank, with or without milliseconds; the locale is
// not consulted here.
QDateTime toDateTime(const Param &param, const QVariant &v)
{
    QDateTime t;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        t = QDateTime::fromString(s, Qt::ISODateWithMs);
        if (!t.isValid())
            t = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        if (!t.isValid())
            t = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    } else if (v.typeId() == QMetaType::QDate) {
        // The first moment of that day in local time, which is midnight unless a clock change
        // skips it.
        t = v.toDate().startOfDay();
    } else {
        t = v.toDateTime();
    }
    if (!t.isValid())
        conversionError(param, v, "date and time");
    return t;
}

qint64 iscDate(const QDate &d)
{
    return d.toJulianDay() - julianDayOfIscEpoch;
}

// ISC_TIME counts ten-thousandths of a second: 01:00:00 is 3,600,000 ms and becomes 36,000,000.
qint64 iscTime(const QTime &t)
{
    return qint64(t.msecsSinceStartOfDay()) * 10;
}

// Only the low byte names the character set; the bits above it hold the collation and must be
// masked off before comparing.
unsigned bytesPerChar(unsigned charset)
{
    switch (charset & 0xFF) {
    case 3: // UNICODE_FSS
        return 3;
    case 4: // UTF8
        return 4;
    default:
        return 1;
    }
}

// Reads every slot of a message once, so later runs need no metadata calls. Index i is the
// statement's parameter position or result column i. Names are requested for output columns only.
std::vector<fb::Slot> layout(Firebird::IMessageMetadata *meta, fb::Status &st, bool withNames)
{
    std::vector<fb::Slot> fields;
    if (!meta)
        return fields;
    const unsigned count = meta->getCount(&st);
    fields.resize(count);
    for (unsigned i = 0; i < count; ++i) {
        fb::Slot &s = fields[i];
        // The engine marks nullability in the lowest bit of the type. Clearing it lets the
        // switches compare against the plain SQL_ constants; writeInputs() sets it again when it
        // widens a slot.
        s.type = meta->getType(&st, i) & ~1u;
        s.subType = meta->getSubType(&st, i);
        s.scale = meta->getScale(&st, i);
        s.length = meta->getLength(&st, i);
        s.charset = meta->getCharSet(&st, i);
        s.offset = meta->getOffset(&st, i);
        s.nullOffset = meta->getNullOffset(&st, i);
        s.factor = std::pow(10.0, double(-s.scale));
        s.nullable = meta->isNullable(&st, i);
        if (withNames) {
            s.name = QString::fromUtf8(meta->getAlias(&st, i));
            // A column that comes from no table is an expression; fieldDefOf() makes such a field
            // read-only.
            const char *relation = meta->getRelation(&st, i);
            s.computed = !relation || !*relation;
        }
    }
    return fields;
}

// The kinds chosen here must agree with the QVariant types readColumn() returns and with the
// direct paths in fetchAll(), since the Column storage is created from this kind.
FieldDef fieldDefOf(const fb::Slot &s)
{
    FieldDef def;
    def.name = s.name;
    def.required = !s.nullable;
    def.readOnly = s.computed;
    switch (s.type) {
    case SQL_VARYING:
    case SQL_TEXT:
        // Character set OCTETS holds raw bytes, so the field is binary and no text decoding may
        // touch it.
        if ((s.charset & 0xFF) == charsetOctets) {
            def.kind = FieldKind::Blob;
        } else {
            def.kind = s.type == SQL_TEXT ? FieldKind::FixedText : FieldKind::Text;
            // The engine reports bytes and the field wants characters: VARCHAR(20) in UTF8 has
            // length 80, and 80 / 4 gives 20.
            def.size = int(s.length / bytesPerChar(s.charset));
        }
        break;
    case SQL_SHORT:
        // A scaled integer is a NUMERIC or DECIMAL; it becomes a double, and readColumn() divides
        // by the slot's factor to match.
        def.kind = s.scale == 0 ? FieldKind::SmallInt : FieldKind::Double;
        break;
    case SQL_LONG:
        def.kind = s.scale == 0 ? FieldKind::Integer : FieldKind::Double;
        break;
    case SQL_INT64:
        def.kind = s.scale == 0 ? FieldKind::BigInt : FieldKind::Double;
        break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        def.kind = FieldKind::Double;
        break;
    case SQL_BOOLEAN:
        def.kind = FieldKind::Boolean;
        break;
    case SQL_TYPE_DATE:
        def.kind = FieldKind::Date;
        break;
    case SQL_TYPE_TIME:
        def.kind = FieldKind::Time;
        break;
    case SQL_TIMESTAMP:
        def.kind = FieldKind::Timestamp;
        break;
    case SQL_BLOB:
        // Subtype 1 is text; every other subtype stays binary.
        def.kind = s.subType == 1 ? FieldKind::TextBlob : FieldKind::Blob;
        break;
    default:
        def.kind = FieldKind::Unknown;
        break;
    }
    return def;
}

// Start, commit and rollback fall together into TransactionControl, which execute() refuses to
// run; codes not listed become Other.
Query::StatementType statementTypeOf(unsigned type)
{
    using T = Query::StatementType;
    switch (type) {
    case isc_info_sql_stmt_select:
        return T::Select;
    case isc_info_sql_stmt_insert:
        return T::Insert;
    case isc_info_sql_stmt_update:
        return T::Update;
    case isc_info_sql_stmt_delete:
        return T::Delete;
    case isc_info_sql_stmt_ddl:
        return T::Ddl;
    case isc_info_sql_stmt_exec_procedure:
        return T::ExecProcedure;
    case isc_info_sql_stmt_select_for_upd:
        return T::SelectForUpdate;
    case isc_info_sql_stmt_set_generator:
        return T::SetGenerator;
    case isc_info_sql_stmt_savepoint:
        return T::Savepoint;
    case isc_info_sql_stmt_start_trans:
    case isc_info_sql_stmt_commit:
    case isc_info_sql_stmt_rollback:
        return T::TransactionControl;
    default:
        return T::Other;
    }
}

// Closes a cursor however the fetch ends.
struct CursorGuard
{
    Firebird::IResultSet *cursor;
    // Runs while an exception may be unwinding, so a failed close is logged and not thrown; a
    // second exception here would end the program.
    ~CursorGuard()
    {
        if (!cursor)
            return;
        try {
            fb::endInterface(cursor, [](Firebird::IResultSet *c) {
                fb::Status st;
                c->close(&st);
            });
        } catch (const Error &e) {
            qWarning("db: closing a cursor failed: %s", e.what());
        }
    }
    // The normal path, where a failed close does reach the caller. endInterface() nulls the
    // pointer first, so the destructor has nothing left to close even if this throws.
    void close()
    {
        fb::endInterface(cursor, [](Firebird::IResultSet *c) {
            fb::Status st;
            c->close(&st);
        });
    }
};

} // namespace

Query::Query(QObject *parent)
    : DataSet(parent)
{}

// Frees only the engine side; the base class owns the rows and takes care of them.
Query::~Query()
{
    freeStatement();
}

QString Query::label() const
{
    return objectName().isEmpty() ? QStringLiteral("Query") : objectName();
}

// Created on first use and then shared by this query's engine calls. Clean-up calls use a local
// Status instead.
fb::Status &Query::status()
{
    if (!m_status)
        m_status = std::make_unique<fb::Status>();
    return *m_status;
}

using fb::Cell;
using fb::Slot;

// --- connection and transactions ---------------------------------------------

void Query::setConnection(Connection *connection)
{
    if (connection == m_connection)
        return;
    // A prepared statement belongs to the attachment it was prepared on, so it has to go before
    // the connection changes.
    unprepare();
    m_connection = connection;
}

Connection *Query::connection() const
{
    if (m_connection)
        return m_connection;
    // Without a connection of its own, the query uses the one its transaction is bound to.
    return m_transaction ? m_transaction->connection() : nullptr;
}

void Query::setTransaction(Transaction *transaction)
{
    m_transaction = transaction;
}

void Query::setUpdateTransaction(Transaction *transaction)
{
    m_updateTransaction = transaction;
}

Transaction *Query::updateTransaction() const
{
    return m_updateTransaction;
}

Transaction *Query::transaction() const
{
    // An explicitly set transaction wins over the connection's default. This getter may return
    // null, while requireTransaction() throws instead.
    if (m_transaction)
        return m_transaction;
    Connection *c = connection();
    return c ? c->defaultTransaction() : nullptr;
}

Connection &Query::requireConnection() const
{
    Connection *c = connection();
    if (!c)
        throw Error(QStringLiteral("%1: no connection is set").arg(label()));
    if (!c->isConnected())
        throw Error(QStringLiteral("%1: the connection to the database is not open").arg(label()));
    return *c;
}

Transaction &Query::requireTransaction(Connection &connection) const
{
    Transaction *t = m_transaction ? m_transaction.data() : connection.defaultTransaction();
    if (!t)
        throw Error(QStringLiteral("%1: no transaction is set").arg(label()));
    // A transaction not yet bound to a connection is bound to this query's connection as a side
    // effect. One bound elsewhere is refused, because its handle means nothing to this attachment.
    if (!t->connection())
        t->setConnection(&connection);
    else if (t->connection() != &connection)
        throw Error(
            QStringLiteral("%1: the transaction belongs to another connection").arg(label()));
    return *t;
}

template<typename Work>
void Query::runInTransaction(Connection &connection, Transaction &transaction, Work &&work)
{
    // Only a transaction started by this call may be ended by it; one the caller had already
    // started stays open on success and on failure.
    const bool startedHere = !transaction.isActive();
    if (startedHere)
        transaction.start();
    // With auto-commit off, a transaction started here stays active afterwards, and ending it is
    // up to the caller.
    const bool autoEnd = startedHere && connection.autoCommit();
    try {
        work();
    } catch (...) {
        if (autoEnd && transaction.isActive()) {
            // A failing rollback is only logged, so that the caller sees the error that caused it.
            try {
                transaction.rollback();
            } catch (const Error &e) {
                qWarning("db: %s", e.what());
            }
        }
        throw;
    }
    // A commit error reaches the caller before it has shown any fetched rows.
    if (autoEnd)
        transaction.commit();
}

// --- statement text and parameters -------------------------------------------

void Query::setSql(const QString &sql)
{
    // Closes the data set even when the text turns out to be the same; in that case the prepared
    // statement and the parameter values are kept.
    close();
    if (sql == m_sql)
        return;
    // Dropped first so that freeStatement() does not ask the engine for a count that is reset to
    // -1 below.
    m_rowsAffectedPending = false;
    freeStatement();
    m_sql = sql;
    parse();
    m_rowsAffected = -1;
}

QStringList Query::sqlLines() const
{
    if (m_sql.isEmpty())
        return QStringList();
    QStringList lines = m_sql.split(u'\n');
    // Text with CR LF line ends splits into lines that keep the CR; "a\r\nb" must give "a" and
    // "b".
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return lines;
}

void Query::setSqlLines(const QStringList &lines)
{
    setSql(lines.join(u'\n'));
}

void Query::addSqlLine(const QString &line)
{
    // Each call closes the query, frees the statement and parses the whole text again;
    // setSqlLines() does that once for many lines. An empty line added to empty text leaves it
    // empty.
    setSql(m_sql.isEmpty() ? line : m_sql + u'\n' + line);
}

void Query::setParamCheck(bool on)
{
    if (on == m_paramCheck)
        return;
    // The flag changes the text sent to the engine, so a statement prepared from the old text
    // cannot stay.
    unprepare();
    m_paramCheck = on;
    parse();
}

void Query::parse()
{
    // Rebuilds the engine text, the parameter list and the map from marker to parameter. For "A =
    // :X or B = :Y or C = :x" there are two parameters, and m_positionParam is 0, 1, 0.
    ParsedSql parsed;
    if (m_paramCheck)
        parsed = parseParams(m_sql);
    else
        parsed.sql = m_sql;
    m_engineSql = parsed.sql;
    m_positions = parsed.positions;

    std::vector<std::unique_ptr<Param>> params;
    for (const QString &name : distinctParamNames(m_positions)) {
        std::unique_ptr<Param> kept;
        for (auto &p : m_params) {
            // An input parameter whose name survives the change is moved over as the same object,
            // so its value and pointers to it stay good. Others are destroyed, output parameters
            // included; bindOutputParams() makes those again. Entries already moved are null,
            // hence the test of p.
            if (p && !p->isOutput() && p->name().compare(name, Qt::CaseInsensitive) == 0) {
                kept = std::move(p);
                break;
            }
        }
        params.push_back(kept ? std::move(kept) : std::make_unique<Param>(name));
    }
    m_params = std::move(params);

    // One entry per marker, in marker order. Every name is found, because m_params was just built
    // from the same positions.
    m_positionParam.clear();
    m_positionParam.reserve(std::size_t(m_positions.size()));
    for (const QString &name : std::as_const(m_positions)) {
        for (std::size_t i = 0; i < m_params.size(); ++i) {
            if (m_params[i]->name().compare(name, Qt::CaseInsensitive) == 0) {
                m_positionParam.push_back(int(i));
                break;
            }
        }
    }
}

Param *Query::findParam(QAnyStringView name) const
{
    // Output parameters are found only once the statement has been prepared, since
    // bindOutputParams() creates them.
    for (const auto &p : m_params) {
        if (QAnyStringView::compare(p->name(), name, Qt::CaseInsensitive) == 0)
            return p.get();
    }
    return nullptr;
}

Param &Query::paramByName(QAnyStringView name) const
{
    if (Param *p = findParam(name))
        return *p;
    throw Error(QStringLiteral("%1: Parameter '%2' not found").arg(label(), name.toString()));
}

// --- preparation -------------------------------------------------------------

void Query::prepare()
{
    // Already prepared means nothing to do; changes of text, connection or parameter checking free
    // the statement, so it cannot be stale in those respects.
    if (m_statement)
        return;
    Connection &c = requireConnection();
    Transaction &t = requireTransaction(c);
    // An active transaction belongs to the caller, so preparing inside it must not end it.
    if (t.isActive()) {
        prepareIn(c, &t);
        return;
    }
    // The engine prepares inside a transaction; one started just for that
    // has nothing to keep.
    t.start();
    try {
        prepareIn(c, &t);
    } catch (...) {
        // prepareIn() has already freed the statement; this ends the transaction that was started
        // for it.
        if (t.isActive())
            t.rollback();
        throw;
    }
    t.commit();
}

// Leaves the query either fully prepared or, on an exception, with no statement at all.
// runInTransaction() callers use it on every run, as it returns at once when a statement exists.
void Query::prepareIn(Connection &connection, Transaction *transaction)
{
    if (m_statement)
        return;
    const QByteArray text = m_engineSql.toUtf8();
    if (text.trimmed().isEmpty())
        throw Error(QStringLiteral("%1: no SQL statement is set").arg(label()));
    fb::Status &st = status();
    m_statement = connection.attachment()->prepare(
        &st, transaction ? transaction->handle() : nullptr, unsigned(text.size()), text.constData(),
        SQL_DIALECT_V6, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    // Set before the steps that can throw, because freeStatement() unregisters through this
    // pointer and blobs are opened on its attachment.
    m_preparedOn = &connection;
    connection.registerQuery(this);
    try {
        m_statementType = statementTypeOf(m_statement->getType(&st));
        // This flag, not the statement type, decides between fetchAll() and executeStatement().
        m_hasCursor = (m_statement->getFlags(&st) & Firebird::IStatement::FLAG_HAS_CURSOR) != 0;
        m_inMeta = m_statement->getInputMetadata(&st);
        m_slots = layout(m_inMeta, st, false);
        m_inBuffer.assign(m_inMeta->getMessageLength(&st), 0);
        // The cells are reused from run to run and stay parallel to m_slots.
        m_cells.resize(m_slots.size());
        // convertInputs() indexes m_positionParam by slot, so the two counts must agree. With
        // parameter checking off there are no positions, and a statement containing any marker
        // fails here.
        if (m_slots.size() != m_positionParam.size()) {
            throw Error(QStringLiteral("%1: the statement has %2 parameter positions but %3 "
                                       "named parameters")
                            .arg(label())
                            .arg(m_slots.size())
                            .arg(m_positionParam.size()));
        }
        m_outMeta = m_statement->getOutputMetadata(&st);
        m_columns = layout(m_outMeta, st, true);
        m_outBuffer.assign(m_outMeta->getMessageLength(&st), 0);
        buildFields();
        // Without a cursor at most one output row comes back with the execution, and its columns
        // are delivered as RET_ parameters as well.
        if (!m_hasCursor)
            bindOutputParams();
    } catch (...) {
        freeStatement();
        throw;
    }
}

void Query::buildFields()
{
    m_resultFields.clear();
    // Counts names without regard to case: three columns called ID become ID, ID_1 and ID_2.
    QHash<QString, int> seen;
    for (const Slot &s : m_columns) {
        FieldDef def = fieldDefOf(s);
        // A repeated column name gets a suffix, so every field can be found.
        const QString key = def.name.toUpper();
        int &n = seen[key];
        if (n > 0)
            def.name += QStringLiteral("_%1").arg(n);
        ++n;
        m_resultFields.append(def);
    }
}

void Query::bindOutputParams()
{
    m_outputParam.clear();
    for (qsizetype k = 0; k < m_resultFields.size(); ++k) {
        // The field name already has its suffix, so a second ID column is delivered as RET_ID_1.
        const QString name = QStringLiteral("RET_") + m_resultFields[k].name;
        int index = -1;
        for (std::size_t i = 0; i < m_params.size(); ++i) {
            if (m_params[i]->name().compare(name, Qt::CaseInsensitive) == 0) {
                index = int(i);
                break;
            }
        }
        // Parameters left from an earlier preparation of the same text are reused. New ones go to
        // the end, which leaves the indexes in m_positionParam valid.
        if (index < 0) {
            m_params.push_back(std::make_unique<Param>(name, true));
            index = int(m_params.size()) - 1;
        }
        m_params[std::size_t(index)]->setDataType(m_resultFields[k].kind);
        m_outputParam.push_back(index);
    }
}

qint64 Query::rowsAffected() const
{
    // The count is requested from the engine only when somebody asks, and then remembered; a run
    // whose count nobody reads costs no extra call.
    if (m_rowsAffectedPending) {
        // Cleared before the request, so a failing one is not repeated; m_rowsAffected then still
        // holds the -1 set by executeStatement().
        m_rowsAffectedPending = false;
        if (m_statement && !Client::instance().isShutDown()) {
            fb::Status st;
            m_rowsAffected = qint64(m_statement->getAffectedRecords(&st));
        }
    }
    return m_rowsAffected;
}

void Query::freeStatement()
{
    // The count of the last run stays readable after the statement is gone.
    if (m_rowsAffectedPending) {
        // Must come before the statement is freed, as the count is read from it. An error is
        // dropped because this also runs from the destructor.
        try {
            rowsAffected();
        } catch (const Error &) {
            m_rowsAffected = -1;
        }
    }
    for (Firebird::IMessageMetadata **meta : {&m_inMeta, &m_outMeta, &m_wideInMeta}) {
        if (*meta) {
            (*meta)->release();
            *meta = nullptr;
        }
    }
    if (m_statement) {
        // After the client library has shut down the statement may no longer be called, so the
        // pointer is just forgotten.
        if (Client::instance().isShutDown()) {
            m_statement = nullptr;
        } else {
            // The error is logged and goes no further, so the rest of the state below is still
            // reset.
            try {
                fb::endInterface(m_statement, [](Firebird::IStatement *s) {
                    fb::Status st;
                    s->free(&st);
                });
            } catch (const Error &e) {
                qWarning("db: freeing a statement failed: %s", e.what());
            }
        }
    }
    if (m_preparedOn)
        m_preparedOn->unregisterQuery(this);
    m_preparedOn = nullptr;
    m_slots.clear();
    m_wideSlots.clear();
    m_columns.clear();
    m_spareColumns.clear();
    m_outputParam.clear();
    // Back to Unknown, so execute() cannot judge a new text by the type of the old one before it
    // is prepared.
    m_statementType = StatementType::Unknown;
    m_hasCursor = false;
}

void Query::unprepare()
{
    // Before freeStatement(), because close() parks the column storage in m_spareColumns and
    // freeStatement() then drops it.
    close();
    freeStatement();
}

void Query::releaseStatement()
{
    close();
    freeStatement();
}

// --- input values ------------------------------------------------------------

void Query::convertInputs()
{
    // Converts all values before any is written, so a bad parameter throws before a blob is
    // created or the statement runs.
    for (std::size_t k = 0; k < m_slots.size(); ++k) {
        const Slot &s = m_slots[k];
        Cell &c = m_cells[k];
        const Param &p = *m_params[std::size_t(m_positionParam[k])];
        // Cells carry over from the previous run; a width left from an earlier, larger value would
        // force the wider message again.
        c.wideType = 0;
        c.null = p.isNull();
        if (c.null)
            continue;
        const QVariant &v = p.value();
        switch (s.type) {
        case SQL_NULL: // only the null indicator counts
            break;
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: {
            qint64 n = 0;
            if (s.scale == 0) {
                n = toInteger(p, v);
            } else {
                // For a scale of -2, 12.345 becomes 1234.5 or a neighbouring double before
                // rounding; digits beyond the scale are rounded away here and not by the engine.
                const double scaled = toDouble(p, v) * s.factor;
                // A finite value can still leave the 64-bit range, or become infinite, once it is
                // scaled.
                if (!(scaled > -9.2e18 && scaled < 9.2e18))
                    conversionError(p, v, "numeric");
                n = qRound64(scaled);
            }
            c.i = n;
            const bool fits = s.type == SQL_INT64 ||
                              (s.type == SQL_LONG && n >= std::numeric_limits<qint32>::min() &&
                               n <= std::numeric_limits<qint32>::max()) ||
                              (s.type == SQL_SHORT && n >= std::numeric_limits<qint16>::min() &&
                               n <= std::numeric_limits<qint16>::max());
            if (!fits) { // the engine reports the overflow in its own words
                // For example, 40000 for a SMALLINT is sent as a 64-bit integer, and the engine
                // does the narrowing. The slot's scale is left alone, so c.i keeps its meaning.
                c.wideType = SQL_INT64;
                c.wideLength = sizeof(qint64);
            }
            break;
        }
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            c.d = toDouble(p, v);
            break;
        case SQL_TEXT:
        case SQL_VARYING:
            if ((s.charset & 0xFF) == charsetOctets && v.typeId() == QMetaType::QByteArray)
                c.bytes = v.toByteArray();
            else
                c.bytes = toText(v).toUtf8();
            // Compared in bytes: a VARCHAR(10) in UTF8 has 40, so a text of 45 bytes gets a
            // VARYING slot of 45 for this run, and the engine decides whether the value is
            // acceptable.
            if (unsigned(c.bytes.size()) > s.length) {
                // A VARYING slot cannot be made longer than this, so the value is refused here.
                if (c.bytes.size() > qsizetype(maxVarchar)) {
                    throw Error(QStringLiteral("Parameter '%1': the text is too long (%2 bytes)")
                                    .arg(p.name())
                                    .arg(c.bytes.size()),
                                QStringLiteral("EConvertError"));
                }
                c.wideType = SQL_VARYING;
                c.wideLength = unsigned(c.bytes.size());
            }
            break;
        case SQL_BOOLEAN:
            // Text needs its own rule: only true, false, 1 and 0 are accepted, and any other word
            // is an error instead of counting as true.
            if (v.typeId() == QMetaType::QString) {
                const QString t = v.toString().trimmed();
                if (t.compare(u"true", Qt::CaseInsensitive) == 0 || t == u"1")
                    c.i = 1;
                else if (t.compare(u"false", Qt::CaseInsensitive) == 0 || t == u"0")
                    c.i = 0;
                else
                    conversionError(p, v, "boolean");
            } else {
                c.i = v.toBool() ? 1 : 0;
            }
            break;
        case SQL_TYPE_DATE:
            c.i = iscDate(toDate(p, v));
            break;
        case SQL_TYPE_TIME:
            c.i = iscTime(toTime(p, v));
            break;
        case SQL_TIMESTAMP: {
            const QDateTime t = toDateTime(p, v);
            c.i = iscDate(t.date());
            c.i2 = iscTime(t.time());
            break;
        }
        case SQL_BLOB:
            // Bytes go unchanged into a binary blob; for a text blob they pass through toText()
            // and are encoded as UTF-8 again.
            if (s.subType != 1 && v.typeId() == QMetaType::QByteArray)
                c.bytes = v.toByteArray();
            else
                c.bytes = toText(v).toUtf8();
            break;
        default:
            throw Error(QStringLiteral("Parameter '%1': the engine type %2 is not supported")
                            .arg(p.name())
                            .arg(s.type));
        }
    }
}

void Query::writeInputs(Transaction &transaction)
{
    // Fills the input message from the cells. The caller must pick m_wideInMeta with m_wideBuffer
    // when that metadata exists after this call, and m_inMeta with m_inBuffer otherwise.
    fb::Status &st = status();
    // The wider message fits only the values of the run it was built for.
    if (m_wideInMeta) {
        m_wideInMeta->release();
        m_wideInMeta = nullptr;
    }
    bool wide = false;
    for (const Cell &c : m_cells)
        wide = wide || (!c.null && c.wideType);
    const std::vector<Slot> *fields = &m_slots;
    unsigned char *buffer = m_inBuffer.data();
    if (wide) {
        // Starts from the prepared metadata, so positions that are not widened keep their type and
        // length.
        Firebird::IMetadataBuilder *builder = m_inMeta->getBuilder(&st);
        try {
            for (std::size_t k = 0; k < m_cells.size(); ++k) {
                const Cell &c = m_cells[k];
                if (c.null || !c.wideType)
                    continue;
                // The lowest bit marks the slot as nullable.
                builder->setType(&st, unsigned(k), c.wideType | 1u);
                builder->setLength(&st, unsigned(k), c.wideLength);
            }
            m_wideInMeta = builder->getMetadata(&st);
        } catch (...) {
            builder->release();
            throw;
        }
        builder->release();
        // One wider slot moves the offsets of those after it, so the whole layout is read again.
        m_wideSlots = layout(m_wideInMeta, st, false);
        m_wideBuffer.assign(m_wideInMeta->getMessageLength(&st), 0);
        fields = &m_wideSlots;
        buffer = m_wideBuffer.data();
    }

    for (std::size_t k = 0; k < m_cells.size(); ++k) {
        const Slot &s = (*fields)[k];
        const Cell &c = m_cells[k];
        // The null indicator is written for every slot, because the buffer still holds the one
        // from the last run; -1 means null, and the value bytes are then left as they are.
        put<short>(buffer + s.nullOffset, c.null ? -1 : 0);
        if (c.null)
            continue;
        unsigned char *p = buffer + s.offset;
        switch (s.type) {
        case SQL_SHORT:
            put<qint16>(p, qint16(c.i));
            break;
        case SQL_LONG:
            put<qint32>(p, qint32(c.i));
            break;
        case SQL_INT64:
            put<qint64>(p, c.i);
            break;
        case SQL_FLOAT:
            put<float>(p, float(c.d));
            break;
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            put<double>(p, c.d);
            break;
        case SQL_BOOLEAN:
            put<FB_BOOLEAN>(p, FB_BOOLEAN(c.i));
            break;
        case SQL_TYPE_DATE:
            put<ISC_DATE>(p, ISC_DATE(c.i));
            break;
        case SQL_TYPE_TIME:
            put<ISC_TIME>(p, ISC_TIME(c.i));
            break;
        case SQL_TIMESTAMP:
            put<ISC_DATE>(p, ISC_DATE(c.i));
            put<ISC_TIME>(p + sizeof(ISC_DATE), ISC_TIME(c.i2));
            break;
        case SQL_VARYING:
            // SQL_VARYING is a two-byte length followed by the bytes. The cast cannot cut the
            // length, since convertInputs() stops at maxVarchar.
            put<quint16>(p, quint16(c.bytes.size()));
            std::memcpy(p + 2, c.bytes.constData(), std::size_t(c.bytes.size()));
            break;
        case SQL_TEXT:
            std::memcpy(p, c.bytes.constData(), std::size_t(c.bytes.size()));
            // A fixed text is filled up with blanks to its full width. The subtraction cannot
            // wrap, because a longer value was moved to a SQL_VARYING slot.
            std::memset(p + c.bytes.size(), ' ', s.length - std::size_t(c.bytes.size()));
            break;
        case SQL_BLOB: {
            // Blob contents do not travel in the message. They are written to a new blob in the
            // same transaction, and the slot receives only its id.
            ISC_QUAD id{};
            Firebird::IBlob *blob =
                m_preparedOn->attachment()->createBlob(&st, transaction.handle(), &id, 0, nullptr);
            try {
                // The largest segment the wire protocol carries: on a server
                // each one is a round trip.
                constexpr qsizetype segment = 65535;
                // 150000 bytes go out as segments of 65535, 65535 and 18930; empty bytes write no
                // segment and give an empty blob, which is not null.
                for (qsizetype at = 0; at < c.bytes.size(); at += segment) {
                    const qsizetype n = std::min<qsizetype>(segment, c.bytes.size() - at);
                    blob->putSegment(&st, unsigned(n), c.bytes.constData() + at);
                }
            } catch (...) {
                // Discards the half-written blob. A failure to do so is dropped so that the
                // original error is the one passed on.
                try {
                    fb::endInterface(blob, [](Firebird::IBlob *b) {
                        fb::Status s2;
                        b->cancel(&s2);
                    });
                } catch (const Error &) {
                }
                throw;
            }
            fb::endInterface(blob, [](Firebird::IBlob *b) {
                fb::Status s2;
                b->close(&s2);
            });
            // Stored only after the close has succeeded, so the statement does not refer to an
            // unfinished blob.
            put<ISC_QUAD>(p, id);
            break;
        }
        default:
            break;
        }
    }
}

// --- results -----------------------------------------------------------------

QVariant Query::readColumn(std::size_t column, Transaction &transaction)
{
    // Reads the row now in m_outBuffer, so it must be called before the next fetch or execution
    // overwrites the buffer. The transaction is needed only to open blobs.
    const Slot &s = m_columns[column];
    const unsigned char *b = m_outBuffer.data();
    if (get<short>(b + s.nullOffset))
        return QVariant();
    const unsigned char *p = b + s.offset;
    switch (s.type) {
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return QVariant(get<double>(p));
    case SQL_VARYING: {
        const quint16 n = get<quint16>(p);
        const char *text = reinterpret_cast<const char *>(p + 2);
        if ((s.charset & 0xFF) == charsetOctets)
            return QVariant(QByteArray(text, n));
        return QVariant(QString::fromUtf8(text, n));
    }
    case SQL_TEXT: {
        const char *text = reinterpret_cast<const char *>(p);
        qsizetype n = qsizetype(s.length);
        if ((s.charset & 0xFF) == charsetOctets)
            return QVariant(QByteArray(text, n));
        // The engine pads CHAR values with blanks to the slot's full byte length; a value of
        // blanks only becomes an empty string, not null.
        while (n > 0 && text[n - 1] == ' ')
            --n;
        return QVariant(QString::fromUtf8(text, n));
    }
    case SQL_SHORT:
        if (s.scale == 0)
            return QVariant(int(get<qint16>(p)));
        return QVariant(double(get<qint16>(p)) / s.factor);
    case SQL_LONG:
        if (s.scale == 0)
            return QVariant(int(get<qint32>(p)));
        return QVariant(double(get<qint32>(p)) / s.factor);
    case SQL_INT64:
        if (s.scale == 0)
            return QVariant(qlonglong(get<qint64>(p)));
        return QVariant(double(get<qint64>(p)) / s.factor);
    case SQL_FLOAT:
        return QVariant(double(get<float>(p)));
    case SQL_BOOLEAN:
        return QVariant(get<FB_BOOLEAN>(p) != 0);
    case SQL_TYPE_DATE:
        return QVariant(QDate::fromJulianDay(qint64(get<ISC_DATE>(p)) + julianDayOfIscEpoch));
    case SQL_TYPE_TIME:
        // Ten-thousandths back to milliseconds; a finer fraction is cut off.
        return QVariant(QTime::fromMSecsSinceStartOfDay(int(get<ISC_TIME>(p) / 10)));
    case SQL_TIMESTAMP: {
        const QDate d = QDate::fromJulianDay(qint64(get<ISC_DATE>(p)) + julianDayOfIscEpoch);
        const QTime t =
            QTime::fromMSecsSinceStartOfDay(int(get<ISC_TIME>(p + sizeof(ISC_DATE)) / 10));
        return QVariant(QDateTime(d, t));
    }
    case SQL_BLOB: {
        // The message holds only the blob's id, so every non-null blob cell costs further engine
        // calls while its transaction is still active.
        ISC_QUAD id = get<ISC_QUAD>(p);
        fb::Status &st = status();
        Firebird::IBlob *blob =
            m_preparedOn->attachment()->openBlob(&st, transaction.handle(), &id, 0, nullptr);
        QByteArray data;
        try {
            char chunk[32768];
            // Segments longer than the chunk arrive in pieces, and the loop joins them until the
            // engine reports the end.
            for (;;) {
                unsigned got = 0;
                const int r = blob->getSegment(&st, sizeof chunk, chunk, &got);
                if (r == Firebird::IStatus::RESULT_NO_DATA)
                    break;
                data.append(chunk, qsizetype(got));
            }
        } catch (...) {
            try {
                fb::endInterface(blob, [](Firebird::IBlob *bl) {
                    fb::Status s2;
                    bl->close(&s2);
                });
            } catch (const Error &) {
            }
            throw;
        }
        fb::endInterface(blob, [](Firebird::IBlob *bl) {
            fb::Status s2;
            bl->close(&s2);
        });
        // Decoded only when complete, as a multi-byte character may be split between two chunks.
        if (s.subType == 1)
            return QVariant(QString::fromUtf8(data));
        return QVariant(data);
    }
    default:
        return QVariant();
    }
}

void Query::startResult(Result &result)
{
    // Columns of the last result that nobody else holds are filled again.
    result.columns.assign(m_resultFields.size(), nullptr);
    // From here on each column must receive exactly one value or null per row, so that all of them
    // end up result.rows long.
    result.rows = 0;
    for (std::size_t k = 0; k < result.columns.size(); ++k) {
        const FieldKind kind = m_resultFields[qsizetype(k)].kind;
        std::shared_ptr<Column> &c = result.columns[k];
        // A use count of 1 means that no snapshot or other data set shares the column, so clearing
        // it changes nothing for others. The kind is compared because the spare may come from a
        // different field layout.
        if (k < m_spareColumns.size() && m_spareColumns[k] && m_spareColumns[k].use_count() == 1 &&
            m_spareColumns[k]->kind() == kind) {
            c = std::move(m_spareColumns[k]);
            c->clear();
        } else {
            c = std::make_shared<Column>(kind);
        }
    }
    m_spareColumns.clear();
}

void Query::fetchAll(Transaction &transaction, Result &result)
{
    // Reads the complete result into memory, so the data set needs neither cursor nor transaction
    // afterwards.
    convertInputs();
    writeInputs(transaction);
    fb::Status &st = status();
    // Decided after writeInputs(), which creates or drops the wider message.
    Firebird::IMessageMetadata *in = m_wideInMeta ? m_wideInMeta : m_inMeta;
    unsigned char *inBuffer = m_wideInMeta ? m_wideBuffer.data() : m_inBuffer.data();
    CursorGuard cursor{
        m_statement->openCursor(&st, transaction.handle(), in, inBuffer, m_outMeta, 0)};
    const std::size_t columns = m_columns.size();
    // Stays valid for the whole loop, as fetching overwrites the buffer without resizing it.
    const unsigned char *out = m_outBuffer.data();
    startResult(result);
    // Where each value lands, and how: the common kinds straight into their
    // storage, the rest through readColumn().
    enum class Way : unsigned char { Double, Int32, Utf8, Other };
    struct Sink
    {
        Column *column;
        unsigned offset;
        unsigned nullOffset;
        Way way;
    };
    std::vector<Sink> sinks(columns);
    for (std::size_t k = 0; k < columns; ++k) {
        const Slot &s = m_columns[k];
        Way way = Way::Other;
        // The first three ways build no QVariant per cell. Scaled integers, OCTETS, CHAR and the
        // other types need the extra work readColumn() does.
        if (s.type == SQL_DOUBLE)
            way = Way::Double;
        else if (s.type == SQL_LONG && s.scale == 0)
            way = Way::Int32;
        else if (s.type == SQL_VARYING && (s.charset & 0xFF) != charsetOctets)
            way = Way::Utf8;
        // Raw pointers are enough here: result owns the columns and outlives the loop.
        sinks[k] = {result.columns[k].get(), s.offset, s.nullOffset, way};
    }
    std::size_t count = 0;
    while (cursor.cursor->fetchNext(&st, m_outBuffer.data()) == Firebird::IStatus::RESULT_OK) {
        ++count;
        for (std::size_t k = 0; k < columns; ++k) {
            const Sink &sink = sinks[k];
            Column &cell = *sink.column;
            const unsigned char *p = out + sink.offset;
            if (get<short>(out + sink.nullOffset)) {
                cell.appendNull();
                continue;
            }
            switch (sink.way) {
            case Way::Double:
                cell.appendDouble(get<double>(p));
                break;
            case Way::Int32:
                cell.appendInt(get<qint32>(p));
                break;
            case Way::Utf8:
                // Skips the two-byte length that comes before the text and passes it as the byte
                // count.
                cell.appendUtf8(reinterpret_cast<const char *>(p + 2), get<quint16>(p));
                break;
            case Way::Other:
                cell.append(readColumn(k, transaction));
                break;
            }
        }
    }
    result.rows = count;
    // Closed before the transaction may commit: a commit invalidates cursors.
    cursor.close();
}

void Query::executeStatement(Transaction &transaction, Result *singletonRow)
{
    // Reset before anything can fail, so a failed run does not report the previous run's count.
    m_rowsAffected = -1;
    m_rowsAffectedPending = false;
    convertInputs();
    writeInputs(transaction);
    fb::Status &st = status();
    Firebird::IMessageMetadata *in = m_wideInMeta ? m_wideInMeta : m_inMeta;
    unsigned char *inBuffer = m_wideInMeta ? m_wideBuffer.data() : m_inBuffer.data();
    const bool outputs = !m_columns.empty();
    // Without output columns the engine gets no output buffer. Otherwise the single row lands in
    // m_outBuffer, where readColumn() finds it.
    m_statement->execute(&st, transaction.handle(), in, inBuffer, outputs ? m_outMeta : nullptr,
                         outputs ? m_outBuffer.data() : nullptr);
    switch (m_statementType) {
    case StatementType::Insert:
    case StatementType::Update:
    case StatementType::Delete:
    case StatementType::ExecProcedure:
        // Only notes that a count exists; rowsAffected() fetches it when asked.
        m_rowsAffectedPending = true;
        break;
    default:
        break;
    }
    if (!outputs)
        return;
    // Given by fetchRows(), so that a statement returning one row without a cursor can be opened
    // like a query; execute() passes null and leaves the data set alone.
    if (singletonRow) {
        startResult(*singletonRow);
        for (std::size_t k = 0; k < m_columns.size(); ++k)
            singletonRow->columns[k]->append(readColumn(k, transaction));
        singletonRow->rows = 1;
    }
    for (std::size_t k = 0; k < m_outputParam.size(); ++k) {
        m_params[std::size_t(m_outputParam[k])]->setOutputValue(readColumn(k, transaction),
                                                                m_resultFields[qsizetype(k)].kind);
    }
}

void Query::fetchRows(Result &rows, bool requireRows)
{
    Connection &c = requireConnection();
    Transaction &t = requireTransaction(c);
    // For a statement already known to return nothing, fails before a transaction is started. An
    // unprepared one is caught by the same test inside the transaction.
    if (m_statement && !m_hasCursor && m_columns.empty() && requireRows)
        throw Error(QStringLiteral("%1: the statement returns no result set").arg(label()));
    runInTransaction(c, t, [&] {
        prepareIn(c, &t);
        if (m_hasCursor) {
            fetchAll(t, rows);
        } else if (!m_columns.empty()) {
            // Here the statement itself is executed, so opening or refreshing an INSERT with
            // RETURNING that has no cursor inserts again each time.
            executeStatement(t, &rows);
        } else {
            throw Error(QStringLiteral("%1: the statement returns no result set").arg(label()));
        }
    });
}

void Query::showRows(Result result)
{
    // Fields, then rows, then the active state, and the notification last, so that views reacting
    // to reset() find everything in place.
    setFieldDefs(m_resultFields);
    replaceColumnsDirect(std::move(result.columns), result.rows, {}, 0);
    setActiveDirect(true);
    resetCursor();
    notifyReset();
}

void Query::open()
{
    if (isActive())
        return;
    // Rows are gathered apart from the data set, so an error leaves the query closed as it was.
    Result rows;
    fetchRows(rows, true);
    showRows(std::move(rows));
}

void Query::close()
{
    if (!isActive())
        return;
    // The storage waits for the next open, which refills the columns nobody
    // else holds by then.
    m_spareColumns = takeColumnsDirect();
    DataSet::close();
}

void Query::recycleColumns(std::vector<std::shared_ptr<Column>> &&columns)
{
    // Kept when this query holds no storage of its own for its next read.
    if (m_spareColumns.empty() && columns.size() == std::size_t(m_resultFields.size()))
        m_spareColumns = std::move(columns);
    columns.clear();
}

void Query::execute()
{
    Connection &c = requireConnection();
    Transaction &t = requireTransaction(c);
    // The type is known here only if the statement was prepared earlier; the same test follows
    // prepareIn() for a first run.
    if (m_statementType == StatementType::TransactionControl) {
        throw Error(
            QStringLiteral("%1: start, commit and roll back through the transaction").arg(label()));
    }
    // A prepared query with a cursor is simply reopened. The path below serves statements whose
    // kind is still unknown.
    if (m_statement && m_hasCursor) {
        close();
        open();
        return;
    }
    Result rows;
    bool selected = false;
    runInTransaction(c, t, [&] {
        prepareIn(c, &t);
        if (m_statementType == StatementType::TransactionControl) {
            throw Error(QStringLiteral("%1: start, commit and roll back through the transaction")
                            .arg(label()));
        }
        if (m_hasCursor) {
            // Hands the old columns to m_spareColumns before startResult() looks for storage to
            // reuse.
            close();
            fetchAll(t, rows);
            selected = true;
        } else {
            executeStatement(t, nullptr);
        }
    });
    // Outside the transaction block, so the rows appear only after a commit made there has
    // succeeded.
    if (selected)
        showRows(std::move(rows));
}

void Query::refresh()
{
    if (!isActive()) {
        throw Error(
            QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(label()));
    }
    // Before the new read, so that the rows fetched next can replace the current ones without an
    // edit in progress.
    post();
    Result rows;
    // If this throws, the rows and fields on show are still the old ones.
    fetchRows(rows, true);

    // Rows keep their bookmarks by ID where the statement has one, else by position.
    const int oldCount = recordCount();
    const int oldRow = currentRow();
    // Old positions and bookmarks must be collected before replaceColumnsDirect() overwrites them.
    const Bookmark oldCurrent = bookmark();
    const int keyOld = fieldIndex(u"ID");
    int keyNew = -1;
    for (qsizetype i = 0; i < m_resultFields.size(); ++i) {
        if (m_resultFields[i].name.compare(u"ID", Qt::CaseInsensitive) == 0) {
            keyNew = int(i);
            break;
        }
    }
    std::vector<Bookmark> ids(rows.rows);
    if (keyOld >= 0 && keyNew >= 0) {
        // Keys are compared as text, so an ID still matches if its integer type has changed. Rows
        // with a null ID are left out; of several rows with the same ID the last one counts.
        QHash<QString, Bookmark> byKey;
        for (int r = 0; r < oldCount; ++r) {
            const QVariant key = value(r, keyOld);
            if (!key.isNull())
                byKey.insert(key.toString(), rowBookmark(r));
        }
        const Column &keys = *rows.columns[std::size_t(keyNew)];
        for (std::size_t r = 0; r < rows.rows; ++r) {
            const QVariant key = keys.value(r);
            // take() removes the entry, so a repeated ID in the new rows cannot receive the same
            // bookmark twice; bookmarks have to be unique. A missing key yields 0, which is no
            // valid bookmark.
            const Bookmark kept = key.isNull() ? 0 : byKey.take(key.toString());
            // With old IDs 1, 2, 3 under bookmarks 11, 12, 13 and new IDs 3, 4, 1, the rows get
            // 13, a fresh one and 11; if ID 3 was current, the cursor moves to row 0.
            ids[r] = kept ? kept : newBookmark();
        }
    } else {
        for (std::size_t r = 0; r < rows.rows; ++r)
            ids[r] = int(r) < oldCount ? rowBookmark(int(r)) : newBookmark();
    }
    // Falls back to the old row number when the current row is gone; replaceColumnsDirect() clamps
    // it if there are now fewer rows.
    int current = oldRow;
    for (std::size_t r = 0; r < ids.size(); ++r) {
        if (oldCurrent && ids[r] == oldCurrent) {
            current = int(r);
            break;
        }
    }
    setFieldDefs(m_resultFields);
    replaceColumnsDirect(std::move(rows.columns), rows.rows, std::move(ids), current);
    notifyReset();
}

} // namespace db
