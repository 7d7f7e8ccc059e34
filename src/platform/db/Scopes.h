#pragma once

// Scope guards of the db layer: what a block starts, it ends however the
// block is left.

namespace db {

class DataSet;
class Transaction;

// Suspends a data set's change notifications for the guard's life, so a bulk
// change repaints the views once; null is allowed and does nothing.
class ControlsDisabled
{
public:
    explicit ControlsDisabled(DataSet *dataSet);
    explicit ControlsDisabled(DataSet &dataSet)
        : ControlsDisabled(&dataSet)
    {}
    ~ControlsDisabled();
    ControlsDisabled(const ControlsDisabled &) = delete;
    ControlsDisabled &operator=(const ControlsDisabled &) = delete;

private:
    DataSet *m_dataSet;
};

// A unit of work on a transaction: starts it unless it is running, and rolls
// it back on leaving the scope unless commit() was called. A transaction that
// was already running belongs to whoever started it: Join leaves it alone
// (commit() and the rollback do nothing), TakeOver commits or rolls it back
// as if the scope had started it.
class TransactionScope
{
public:
    enum class Running { Join, TakeOver };

    // Throws db::Error when the transaction cannot start.
    explicit TransactionScope(Transaction &transaction, Running running = Running::Join);
    // Rolls back what is still open and owned; a failure there is swallowed,
    // because the error that ended the block is the one to report.
    ~TransactionScope();
    TransactionScope(const TransactionScope &) = delete;
    TransactionScope &operator=(const TransactionScope &) = delete;

    // Commits when owned; a failed commit has rolled back and throws.
    void commit();
    // True when this scope started the transaction.
    bool started() const { return m_started; }

private:
    Transaction &m_transaction;
    bool m_started = false;
    bool m_owned = false;
};

} // namespace db
