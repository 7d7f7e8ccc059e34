#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace Firebird {
class IAttachment;
}

namespace db {

class Query;
class Transaction;

// One attachment to a Firebird database through the program folder's client
// library. Options: "ClientLibrary" (path of libfbclient), "Charset" (UTF8
// only), "Protocol" ("Local", the default: the embedded engine opens the
// file itself, the database is a plain path; "Remote": a Firebird server
// through the Remote provider, the database is "host:/path", "host/port:/path"
// or "host:alias") and "UseUnicode" (text is always Unicode).
//
// Disconnecting rolls back the transactions still running, frees the
// statements of the queries that use the connection (closing them), then
// detaches.
class Connection : public QObject
{
    Q_OBJECT

public:
    explicit Connection(QObject *parent = nullptr);
    ~Connection() override;

    void setProviderName(const QString &name) { m_providerName = name; }
    QString providerName() const { return m_providerName; }
    void setUserName(const QString &name) { m_userName = name; }
    QString userName() const { return m_userName; }
    void setPassword(const QString &password) { m_password = password; }
    void setDatabase(const QString &path) { m_database = path; }
    QString database() const { return m_database; }

    // Option names compare case-insensitively; an unset option is empty.
    void setOption(const QString &name, const QString &value);
    QString option(const QString &name) const;

    void setLoginPrompt(bool on) { m_loginPrompt = on; }
    bool loginPrompt() const { return m_loginPrompt; }
    void setAutoCommit(bool on) { m_autoCommit = on; }
    bool autoCommit() const { return m_autoCommit; }

    void setDefaultTransaction(Transaction *transaction);
    Transaction *defaultTransaction() const;

    // Runs at the start of every connect() and createDatabase(), before the
    // settings are read.
    void setBeforeConnect(std::function<void()> handler) { m_beforeConnect = std::move(handler); }

    void connect();
    void disconnect();
    bool isConnected() const { return m_attachment != nullptr; }

    // Creates the database file named by the settings (UTF8 default
    // character set, 8 KiB pages, dialect 3) and stays connected to it. The
    // before-connect handler runs first, as for connect().
    void createDatabase();
    // Drops the connected database: rolls back, frees statements, deletes the file.
    void dropDatabase();

    // The default transaction.
    bool inTransaction() const;
    void startTransaction();
    void commit();
    void rollback();
    void commitRetaining();
    void rollbackRetaining();

    // For the layer and for benchmarks beside the raw interface.
    Firebird::IAttachment *attachment() const { return m_attachment; }

signals:
    void connected();
    // Before the attachment goes, while it still works.
    void aboutToDisconnect();
    void disconnected();

private:
    friend class Transaction;
    friend class Query;

    void attach(bool create);
    void closeDependents();
    Transaction &requireDefaultTransaction() const;
    void checkConnected() const;
    void registerTransaction(Transaction *transaction);
    void unregisterTransaction(Transaction *transaction);
    void registerQuery(Query *query);
    void unregisterQuery(Query *query);

    QString m_providerName = QStringLiteral("InterBase");
    QString m_userName;
    QString m_password;
    QString m_database;
    std::vector<std::pair<QString, QString>> m_options;
    bool m_loginPrompt = false;
    bool m_autoCommit = true;
    QPointer<Transaction> m_defaultTransaction;
    std::function<void()> m_beforeConnect;
    Firebird::IAttachment *m_attachment = nullptr;
    QList<QPointer<Transaction>> m_transactions;
    QList<QPointer<Query>> m_queries;
};

} // namespace db
