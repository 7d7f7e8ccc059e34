#pragma once

#include <QObject>
#include <QPointer>

namespace Firebird {
class ITransaction;
}

namespace db {

class Connection;

// A read committed transaction on a connection, read-only or read-write.
// Conflicting updates fail at once (no wait): the program has one thread, so
// a wait could only be for another transaction of its own, which would never
// end. A transaction still running when it is destroyed or when its
// connection closes is rolled back.
class Transaction : public QObject
{
    Q_OBJECT

public:
    explicit Transaction(QObject *parent = nullptr);
    ~Transaction() override;

    void setConnection(Connection *connection);
    Connection *connection() const;

    // Takes effect at the next start().
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

    bool isActive() const { return m_handle != nullptr; }
    void start();
    // A failed commit rolls the transaction back and reports the failure.
    void commit();
    void rollback();
    void commitRetaining();
    void rollbackRetaining();

    // For the layer and for benchmarks beside the raw interface.
    Firebird::ITransaction *handle() const { return m_handle; }

signals:
    void started();
    void ended();

private:
    friend class Connection;
    void checkActive(const char *operation) const;
    void endSilently(); // rolls back, dropping the handle even on failure

    QPointer<Connection> m_connection;
    Firebird::ITransaction *m_handle = nullptr;
    bool m_readOnly = false;
};

} // namespace db
