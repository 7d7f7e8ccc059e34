#pragma once

#include "db/DataSet.h"
#include "db/Param.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace Firebird {
class IMessageMetadata;
class IStatement;
} // namespace Firebird

namespace db {

class Connection;
class Transaction;

namespace fb {
class Status;
struct Slot;
struct Cell;
} // namespace fb

// A statement with named parameters (:NAME) over a connection. A statement
// returning rows is fetched completely by open() into the data set's rows,
// one field per result column: named by its alias, typed from the engine's
// description (text sizes in characters, CHAR values trimmed on the right),
// required when not nullable, read-only when computed. Other statements run
// with execute(); values of a RETURNING clause land in the output parameters
// RET_<column>. The preparation is kept until the text changes or unprepare()
// is called, so a statement run again is not prepared again; a closed query
// also keeps the storage of its last rows for the next open.
//
// Transactions: the statement runs in transaction() (its own, else the
// connection's default). If that transaction is not active, it is started for
// the statement and, with the connection's auto-commit on, committed as soon
// as the statement has run (a select: once its rows are fetched, so no cursor
// is ever left open across a commit).
class Query : public DataSet
{
    Q_OBJECT

public:
    enum class StatementType {
        Unknown,
        Select,
        Insert,
        Update,
        Delete,
        Ddl,
        ExecProcedure,
        SelectForUpdate,
        SetGenerator,
        Savepoint,
        TransactionControl,
        Other,
    };

    explicit Query(QObject *parent = nullptr);
    ~Query() override;

    void setConnection(Connection *connection);
    Connection *connection() const;
    void setTransaction(Transaction *transaction);
    // The transaction statements run in: the query's own, else the
    // connection's default one.
    Transaction *transaction() const;
    // Kept and reported; statements always run in transaction().
    void setUpdateTransaction(Transaction *transaction);
    Transaction *updateTransaction() const;

    // Changing the text closes the query and drops its preparation.
    // Parameters whose names remain keep their values.
    void setSql(const QString &sql);
    QString sql() const { return m_sql; }
    QStringList sqlLines() const;
    void setSqlLines(const QStringList &lines);
    void addSqlLine(const QString &line);
    void clearSql() { setSql(QString()); }

    // Off: the text goes to the engine as it is, without named parameters
    // (scripts, PSQL).
    void setParamCheck(bool on);
    bool paramCheck() const { return m_paramCheck; }

    // Input parameters in order of first occurrence, then, once prepared,
    // the output parameters RET_<column> of a RETURNING clause.
    int paramCount() const { return int(m_params.size()); }
    Param &param(int index) { return *m_params.at(std::size_t(index)); }
    Param *findParam(QAnyStringView name) const;
    bool hasParam(QAnyStringView name) const { return findParam(name) != nullptr; }
    // Throws db::Error when there is no such parameter.
    Param &paramByName(QAnyStringView name) const;

    void prepare();
    void unprepare();
    bool isPrepared() const { return m_statement != nullptr; }
    StatementType statementType() const { return m_statementType; }

    void open() override;
    void recycleColumns(std::vector<std::shared_ptr<Column>> &&columns) override;
    void close() override;
    // For statements without a result set (a select is opened instead).
    void execute();
    // Runs the statement again, keeping the current row and the bookmarks of
    // rows whose ID is still there.
    void refresh();
    // Rows changed by the last execute(), -1 when unknown. The engine is
    // asked on the first call after a run, so a loop that never asks does
    // not pay for it.
    qint64 rowsAffected() const;

private:
    friend class Connection;

    Connection &requireConnection() const;
    Transaction &requireTransaction(Connection &connection) const;
    fb::Status &status();
    QString label() const;
    void parse();
    void prepareIn(Connection &connection, Transaction *transaction);
    void freeStatement();
    void releaseStatement(); // the connection is closing
    void buildFields();
    void bindOutputParams();
    void convertInputs();
    void writeInputs(Transaction &transaction);
    // A result's fields, one column per field, and its number of rows.
    struct Result
    {
        std::vector<std::shared_ptr<Column>> columns;
        std::size_t rows = 0;
    };
    void startResult(Result &result);
    void fetchAll(Transaction &transaction, Result &result);
    void executeStatement(Transaction &transaction, Result *singletonRow);
    QVariant readColumn(std::size_t column, Transaction &transaction);
    template<typename Work>
    void runInTransaction(Connection &connection, Transaction &transaction, Work &&work);
    void fetchRows(Result &result, bool requireRows);
    void showRows(Result result);

    QString m_sql;
    QString m_engineSql;
    QStringList m_positions;
    bool m_paramCheck = true;
    std::vector<std::unique_ptr<Param>> m_params;
    std::vector<int> m_positionParam;

    QPointer<Connection> m_connection;
    QPointer<Transaction> m_transaction;
    QPointer<Transaction> m_updateTransaction;
    QPointer<Connection> m_preparedOn;
    Firebird::IStatement *m_statement = nullptr;
    StatementType m_statementType = StatementType::Unknown;
    bool m_hasCursor = false;
    Firebird::IMessageMetadata *m_inMeta = nullptr;
    Firebird::IMessageMetadata *m_outMeta = nullptr;
    Firebird::IMessageMetadata *m_wideInMeta = nullptr; // this run's, when values outgrow m_inMeta
    std::vector<fb::Slot> m_slots;
    std::vector<fb::Slot> m_wideSlots;
    std::vector<fb::Cell> m_cells;
    std::vector<unsigned char> m_inBuffer;
    std::vector<unsigned char> m_wideBuffer;
    std::vector<fb::Slot> m_columns;
    std::vector<unsigned char> m_outBuffer;
    std::vector<int> m_outputParam;
    // The fields' storage of the last result, kept after close() so that
    // opening again fills storage that is already there instead of fresh
    // memory; a column another data set still shares is left to it.
    std::vector<std::shared_ptr<Column>> m_spareColumns;
    QList<FieldDef> m_resultFields;
    mutable qint64 m_rowsAffected = -1;
    mutable bool m_rowsAffectedPending = false; // the engine still holds the count
    std::unique_ptr<fb::Status> m_status;
};

} // namespace db
