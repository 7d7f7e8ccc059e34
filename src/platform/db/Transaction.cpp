/*
 * Runs one engine transaction at a time through the handle that start() obtains; a null handle
 * means none is active. commit() and rollback() end it and emit ended(), while the retaining forms
 * keep the handle for further work. endSilently() is the cleanup path for destruction and failed
 * commits: it emits nothing and logs a db::Error instead of passing it on.
 */
#include "db/Transaction.h"

#include "db/Client.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/FbCommon.h"

namespace db {

Transaction::Transaction(QObject *parent)
    : QObject(parent)
{}

Transaction::~Transaction()
{
    // The rollback comes first, while this transaction is still registered with its connection.
    // The QPointer is null if the connection was destroyed earlier.
    endSilently();
    if (m_connection)
        m_connection->unregisterTransaction(this);
}

Connection *Transaction::connection() const
{
    return m_connection;
}

void Transaction::setConnection(Connection *connection)
{
    if (connection == m_connection)
        return;
    // The handle belongs to the attachment it was started on, so it cannot follow a change of
    // connection.
    if (isActive())
        throw Error(QStringLiteral("Cannot change the connection of an active transaction"));
    if (m_connection)
        m_connection->unregisterTransaction(this);
    m_connection = connection;
    if (connection)
        connection->registerTransaction(this);
}

void Transaction::checkActive(const char *operation) const
{
    if (!m_handle) {
        throw Error(QStringLiteral("Cannot %1: the transaction is not active")
                        .arg(QLatin1String(operation)));
    }
}

void Transaction::start()
{
    if (!m_connection)
        throw Error(QStringLiteral("The transaction has no connection"));
    m_connection->checkConnected();
    if (m_handle)
        throw Error(QStringLiteral("The transaction is already active"));
    // The version tag must come first. m_readOnly is read only here, which is why a change waits
    // for the next start.
    const unsigned char tpb[] = {
        isc_tpb_version3,
        static_cast<unsigned char>(m_readOnly ? isc_tpb_read : isc_tpb_write),
        isc_tpb_read_committed,
        isc_tpb_rec_version,
        isc_tpb_nowait,
    };
    fb::Status status;
    // When this throws, m_handle stays null and started() is not emitted.
    m_handle = m_connection->attachment()->startTransaction(&status, sizeof tpb, tpb);
    emit started();
}

void Transaction::commit()
{
    checkActive("commit");
    fb::Status status;
    try {
        m_handle->commit(&status);
        // A successful commit releases the engine's interface, so the pointer is just cleared.
        m_handle = nullptr;
    } catch (const Error &) {
        // Work that fails at commit (deferred DDL, constraints) leaves the
        // transaction running: end it so nothing half-done stays open.
        endSilently();
        // endSilently() emits nothing, so listeners are told here before the error goes on to the
        // caller.
        emit ended();
        throw;
    }
    emit ended();
}

void Transaction::rollback()
{
    checkActive("roll back");
    fb::endInterface(m_handle, [](Firebird::ITransaction *t) {
        fb::Status status;
        t->rollback(&status);
    });
    emit ended();
}

void Transaction::commitRetaining()
{
    checkActive("commit");
    fb::Status status;
    m_handle->commitRetaining(&status);
}

void Transaction::rollbackRetaining()
{
    checkActive("roll back");
    fb::Status status;
    m_handle->rollbackRetaining(&status);
}

void Transaction::endSilently()
{
    if (!m_handle)
        return;
    // Once the client is shut down the handle is dropped without calling the engine.
    if (Client::instance().isShutDown()) {
        m_handle = nullptr;
        return;
    }
    try {
        fb::endInterface(m_handle, [](Firebird::ITransaction *t) {
            fb::Status status;
            t->rollback(&status);
        });
    } catch (const Error &e) {
        qWarning("db: rollback failed: %s", e.what());
    }
}

} // namespace db
