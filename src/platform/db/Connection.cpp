/*
 * Opens, creates, closes and drops one database attachment and tracks the transactions and queries
 * that depend on it. Opening runs the before-connect callback, which may still change the
 * settings, and then attach() checks them, loads the client library and builds the parameter
 * block. Closing goes the other way: listeners are told, transactions end, statements are
 * released, and only then is the attachment given up. The transaction methods forward to the
 * default transaction.
 */
#include "db/Connection.h"

#include "db/Client.h"
#include "db/Error.h"
#include "db/FbCommon.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace db {

namespace {

// Disposes an XPB builder however the block is left.
struct XpbGuard
{
    Firebird::IXpbBuilder *builder;
    ~XpbGuard() { builder->dispose(); }
};

bool isTrue(const QString &value)
{
    // Any other text, "on" included, counts as false, and attach() then refuses it as a UseUnicode
    // value.
    return value.compare(u"True", Qt::CaseInsensitive) == 0 || value == u"1" ||
           value.compare(u"Yes", Qt::CaseInsensitive) == 0;
}

} // namespace

Connection::Connection(QObject *parent)
    : QObject(parent)
{}

Connection::~Connection()
{
    // An exception must not leave a destructor, so a failed disconnect is only logged.
    try {
        disconnect();
    } catch (const Error &e) {
        qWarning("db: %s", e.what());
    }
}

void Connection::setOption(const QString &name, const QString &value)
{
    for (auto &option : m_options) {
        // Names match without regard to case, so "charset" replaces the value of "Charset" and the
        // first spelling stays.
        if (option.first.compare(name, Qt::CaseInsensitive) == 0) {
            option.second = value;
            return;
        }
    }
    m_options.emplace_back(name, value);
}

QString Connection::option(const QString &name) const
{
    for (const auto &option : m_options) {
        if (option.first.compare(name, Qt::CaseInsensitive) == 0)
            return option.second;
    }
    // An option never set reads as an empty string, which attach() takes as the default for
    // Charset, Protocol and UseUnicode.
    return QString();
}

void Connection::setDefaultTransaction(Transaction *transaction)
{
    m_defaultTransaction = transaction;
    // A transaction that already belongs to a connection keeps it; only an unattached one is bound
    // to this connection.
    if (transaction && !transaction->connection())
        transaction->setConnection(this);
}

Transaction *Connection::defaultTransaction() const
{
    return m_defaultTransaction;
}

void Connection::connect()
{
    if (isConnected())
        return;
    if (m_beforeConnect)
        m_beforeConnect();
    // Asked again because the callback may itself have connected; a second attach would overwrite
    // m_attachment.
    if (!isConnected())
        attach(false);
}

void Connection::createDatabase()
{
    if (isConnected())
        throw Error(QStringLiteral("Cannot create a database while connected"));
    if (m_beforeConnect)
        m_beforeConnect();
    // Here a connection made by the callback is an error, because the requested database would not
    // be created.
    if (isConnected())
        throw Error(QStringLiteral("Cannot create a database while connected"));
    attach(true);
}

void Connection::attach(bool create)
{
    // The settings are checked before the library is loaded, so an unsupported one fails without
    // touching the engine or a database.
    if (m_providerName.compare(u"InterBase", Qt::CaseInsensitive) != 0) {
        throw Error(QStringLiteral("The provider '%1' is not supported; use InterBase")
                        .arg(m_providerName));
    }
    const QString charset = option(QStringLiteral("Charset"));
    if (!charset.isEmpty() && charset.compare(u"UTF8", Qt::CaseInsensitive) != 0) {
        throw Error(
            QStringLiteral("The character set '%1' is not supported; use UTF8").arg(charset));
    }
    const QString protocol = option(QStringLiteral("Protocol"));
    // An empty Protocol passes the check below and counts as Local, because only "Remote" sets
    // this flag.
    const bool remote = protocol.compare(u"Remote", Qt::CaseInsensitive) == 0;
    if (!protocol.isEmpty() && !remote && protocol.compare(u"Local", Qt::CaseInsensitive) != 0) {
        throw Error(QStringLiteral("The protocol '%1' is not supported; use Local or Remote")
                        .arg(protocol));
    }
    const QString useUnicode = option(QStringLiteral("UseUnicode"));
    if (!useUnicode.isEmpty() && !isTrue(useUnicode)) {
        throw Error(QStringLiteral("UseUnicode=%1 is not supported: text is always Unicode")
                        .arg(useUnicode));
    }
    if (m_database.trimmed().isEmpty())
        throw Error(QStringLiteral("No database file is set"));

    Client &client = Client::instance();
    // Must precede util() and provider(), which throw while no library is loaded. On a reconnect
    // with the same library it does nothing.
    client.load(option(QStringLiteral("ClientLibrary")));

    fb::Status status;
    XpbGuard dpb{client.util()->getXpbBuilder(&status, Firebird::IXpbBuilder::DPB, nullptr, 0)};
    // User name and password go into the block only when set; no empty entries are sent.
    if (!m_userName.isEmpty())
        dpb.builder->insertString(&status, isc_dpb_user_name, m_userName.toUtf8().constData());
    if (!m_password.isEmpty())
        dpb.builder->insertString(&status, isc_dpb_password, m_password.toUtf8().constData());
    dpb.builder->insertString(&status, isc_dpb_lc_ctype, "UTF8");
    // One provider for this attachment, whatever the bundle's firebird.conf
    // lists: a plain path never goes to the network, a server's never to the
    // embedded engine.
    dpb.builder->insertString(&status, isc_dpb_config,
                              remote ? "Providers = Remote" : "Providers = Engine12");
    // Declares the file name to be UTF-8, matching the toUtf8() conversion of the path below.
    dpb.builder->insertTag(&status, isc_dpb_utf8_filename);
    if (create) {
        // Fixed properties of a new database; an existing one keeps its own, so they are not sent
        // when attaching.
        dpb.builder->insertInt(&status, isc_dpb_page_size, 8192);
        dpb.builder->insertInt(&status, isc_dpb_sql_dialect, 3);
        dpb.builder->insertString(&status, isc_dpb_set_db_charset, "UTF8");
    }
    const QByteArray path = m_database.toUtf8();
    // Taken after the last insert so that the block is complete. The builder owns the buffer, and
    // the guard disposes it only after the attach call has used it.
    const unsigned length = dpb.builder->getBufferLength(&status);
    const unsigned char *buffer = dpb.builder->getBuffer(&status);
    Firebird::IProvider *provider = client.provider();
    m_attachment = create ? provider->createDatabase(&status, path.constData(), length, buffer)
                          : provider->attachDatabase(&status, path.constData(), length, buffer);
    // Sent for a created database too; m_attachment is already set, so receivers can use the
    // connection.
    emit connected();
}

void Connection::closeDependents()
{
    // Running transactions end first: detaching refuses while any is open.
    const auto transactions = m_transactions;
    // The loops walk copies, so registering or unregistering meanwhile does not disturb them.
    // Entries whose object has been destroyed read as null and are skipped.
    for (const QPointer<Transaction> &t : transactions) {
        if (t)
            t->endSilently();
    }
    const auto queries = m_queries;
    for (const QPointer<Query> &q : queries) {
        if (q)
            q->releaseStatement();
    }
    // Queries must register again after a reconnect, whereas transactions stay listed.
    m_queries.clear();
}

void Connection::disconnect()
{
    // Calling this without an open attachment does nothing and sends no signals, so the destructor
    // can call it in either state.
    if (!m_attachment)
        return;
    // Sent while the attachment is still there, so receivers can finish work that needs it.
    emit aboutToDisconnect();
    closeDependents();
    if (Client::instance().isShutDown()) {
        m_attachment = nullptr; // the engine is gone and took the attachment with it
    } else {
        fb::endInterface(m_attachment, [](Firebird::IAttachment *a) {
            fb::Status status;
            a->detach(&status);
        });
    }
    emit disconnected();
}

void Connection::dropDatabase()
{
    // Unlike disconnect(), this throws when nothing is open. Dependents are closed in the same
    // order, because dropping the database ends the attachment as well.
    checkConnected();
    emit aboutToDisconnect();
    closeDependents();
    fb::endInterface(m_attachment, [](Firebird::IAttachment *a) {
        fb::Status status;
        a->dropDatabase(&status);
    });
    emit disconnected();
}

void Connection::checkConnected() const
{
    if (!m_attachment)
        throw Error(QStringLiteral("The connection to the database is not open"));
}

Transaction &Connection::requireDefaultTransaction() const
{
    if (!m_defaultTransaction)
        throw Error(QStringLiteral("The connection has no default transaction"));
    return *m_defaultTransaction;
}

bool Connection::inTransaction() const
{
    // Without a default transaction the answer is false, while the forwarding methods below throw.
    return m_defaultTransaction && m_defaultTransaction->isActive();
}

void Connection::startTransaction()
{
    // Comes first, so a closed connection is reported as such even if the default transaction is
    // missing too.
    checkConnected();
    requireDefaultTransaction().start();
}

void Connection::commit()
{
    requireDefaultTransaction().commit();
}

void Connection::rollback()
{
    requireDefaultTransaction().rollback();
}

void Connection::commitRetaining()
{
    requireDefaultTransaction().commitRetaining();
}

void Connection::rollbackRetaining()
{
    requireDefaultTransaction().rollbackRetaining();
}

void Connection::registerTransaction(Transaction *transaction)
{
    // A repeated registration keeps a single entry, so closeDependents() handles each transaction
    // once.
    if (!m_transactions.contains(transaction))
        m_transactions.append(transaction);
}

void Connection::unregisterTransaction(Transaction *transaction)
{
    m_transactions.removeAll(transaction);
    // Also clears out entries whose transactions were destroyed and now read as null.
    m_transactions.removeAll(nullptr);
}

void Connection::registerQuery(Query *query)
{
    if (!m_queries.contains(query))
        m_queries.append(query);
}

void Connection::unregisterQuery(Query *query)
{
    m_queries.removeAll(query);
    m_queries.removeAll(nullptr);
}

} // namespace db
