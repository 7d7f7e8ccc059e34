/*
 * Runs the transaction rules of the db layer against a Firebird database that is built anew for
 * each test. Writes mostly go through m_writer, a transaction the tests start and end themselves
 * or leave to auto-commit. Counts go through the connection's default transaction, so a count
 * shows what has really been committed. The tests also end transactions by rollback, disconnect
 * and destruction, then look at isActive() and the row count to see what was left behind.
 */
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/ScriptRunner.h"
#include "db/Transaction.h"
#include "support/FbTestFolder.h"

#include <QElapsedTimer>
#include <QTest>

#include <memory>

using velmora::test::FbTestFolder;

// Qt Test calls init() before and cleanup() after each test slot, so every test starts with an
// empty table T and none relies on another having run.
class tst_DbTransactions : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readOnlySeesOnlyCommittedWrites();
    void autoCommitCommitsEachStatement();
    void autoCommitRollsBackAFailedStatement();
    void explicitTransactionWaitsForCommit();
    void autoCommitOffLeavesTransactionOpen();
    void destroyedTransactionRollsBack();
    void disconnectRollsBackAndDetaches();
    void destroyedConnectionEndsItsTransactions();
    void retainingFormsKeepTransactionUsable();
    void connectionLevelCallsUseDefaultTransaction();
    void startTwiceAndEndInactiveFail();
    void readOnlyTransactionRefusesWrites();
    void fetchedRowsSurviveCommit();
    void conflictingUpdateFailsAtOnce();

private:
    void insert(int id, const QString &name, db::Transaction &transaction);
    int countRows(); // through the read-only default transaction

    std::unique_ptr<FbTestFolder> m_folder;
    std::unique_ptr<db::Connection> m_connection;
    // Not owned: it belongs to m_connection and dangles once that is destroyed, so fetch it again
    // after replacing the connection.
    db::Transaction *m_reader = nullptr;
    std::unique_ptr<db::Transaction> m_writer;
};

void tst_DbTransactions::init()
{
    m_folder = std::make_unique<FbTestFolder>();
    // A failed QVERIFY2 returns from init() at once, leaving the pointers below unset; Qt Test
    // then skips the test itself.
    QVERIFY2(m_folder->create(), qPrintable(m_folder->errorString()));
    m_connection = m_folder->connect();
    m_reader = m_connection->defaultTransaction();
    db::runScript(*m_connection,
                  u"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20));");
    m_writer = std::make_unique<db::Transaction>();
    m_writer->setConnection(m_connection.get());
}

void tst_DbTransactions::cleanup()
{
    // The order matters: the transaction goes while its connection still exists, and the
    // connection goes before the folder that holds its database.
    m_writer.reset();
    m_connection.reset();
    m_folder.reset();
}

// Neither starts nor ends the transaction itself. If the caller has started it, the row waits for
// the caller's commit; if not, the connection's auto-commit setting decides whether it is still
// open afterwards.
void tst_DbTransactions::insert(int id, const QString &name, db::Transaction &transaction)
{
    db::Query query;
    query.setConnection(m_connection.get());
    query.setTransaction(&transaction);
    query.setSql(QStringLiteral("INSERT INTO T (ID, NAME) VALUES (:ID, :NAME)"));
    query.paramByName("ID").setValue(id);
    query.paramByName("NAME").setValue(name);
    query.execute();
}

// No transaction is set on the query, so it runs in the connection's default one. With one row
// inserted but not committed by m_writer this returns 0, and 1 after the commit.
int tst_DbTransactions::countRows()
{
    db::Query query;
    query.setConnection(m_connection.get());
    query.setSql(QStringLiteral("SELECT COUNT(*) FROM T"));
    query.open();
    return query.field(0).asInteger();
}

void tst_DbTransactions::readOnlySeesOnlyCommittedWrites()
{
    m_reader->start(); // stays open throughout, as the program's reader does
    m_writer->start();
    insert(1, QStringLiteral("a"), *m_writer);
    QCOMPARE(countRows(), 0);
    m_writer->commit();
    // The reader was opened before this commit and still sees the row, so it reads the latest
    // committed state and not the state at its start.
    QCOMPARE(countRows(), 1);
    QVERIFY(m_reader->isActive());
}

void tst_DbTransactions::autoCommitCommitsEachStatement()
{
    m_reader->start();
    insert(1, QStringLiteral("a"), *m_writer);
    QVERIFY(!m_writer->isActive());
    QCOMPARE(countRows(), 1);

    // A select run outside a transaction is committed once its rows are in.
    m_reader->commit();
    QCOMPARE(countRows(), 1);
    QVERIFY(!m_reader->isActive());
}

void tst_DbTransactions::autoCommitRollsBackAFailedStatement()
{
    insert(1, QStringLiteral("a"), *m_writer);
    // The duplicate key makes the statement fail. The transaction opened for it has to be closed
    // too, or the next insert would run inside the leftover one.
    QVERIFY_THROWS_EXCEPTION(db::Error, insert(1, QStringLiteral("again"), *m_writer));
    QVERIFY(!m_writer->isActive());
    insert(2, QStringLiteral("b"), *m_writer);
    QCOMPARE(countRows(), 2);
}

void tst_DbTransactions::explicitTransactionWaitsForCommit()
{
    m_writer->start();
    insert(1, QStringLiteral("a"), *m_writer);
    insert(2, QStringLiteral("b"), *m_writer);
    QVERIFY(m_writer->isActive());
    QCOMPARE(countRows(), 0);
    m_writer->rollback();
    QVERIFY(!m_writer->isActive());
    QCOMPARE(countRows(), 0);

    m_writer->start();
    insert(3, QStringLiteral("c"), *m_writer);
    m_writer->commit();
    QCOMPARE(countRows(), 1);
}

void tst_DbTransactions::autoCommitOffLeavesTransactionOpen()
{
    m_connection->setAutoCommit(false);
    insert(1, QStringLiteral("a"), *m_writer);
    QVERIFY(m_writer->isActive());
    // Turning auto-commit back on does not commit what is already open: the count stays 0 until
    // the explicit commit.
    m_connection->setAutoCommit(true);
    QCOMPARE(countRows(), 0);
    m_writer->commit();
    QCOMPARE(countRows(), 1);
}

void tst_DbTransactions::destroyedTransactionRollsBack()
{
    auto transaction = std::make_unique<db::Transaction>();
    transaction->setConnection(m_connection.get());
    transaction->start();
    insert(1, QStringLiteral("a"), *transaction);
    // Destroying an active transaction counts as a rollback, so the inserted row is gone.
    transaction.reset();
    QCOMPARE(countRows(), 0);
    // The connection lets go of it: disconnecting does not touch the dead object.
    m_connection->disconnect();
    QVERIFY(!m_connection->isConnected());
}

void tst_DbTransactions::disconnectRollsBackAndDetaches()
{
    m_writer->start();
    insert(1, QStringLiteral("a"), *m_writer);
    m_reader->start();
    m_connection->disconnect();
    QVERIFY(!m_connection->isConnected());
    QVERIFY(!m_writer->isActive());
    QVERIFY(!m_reader->isActive());

    m_connection->connect();
    QCOMPARE(countRows(), 0);
    // The writer kept its connection through the disconnect, so no second setConnection() is
    // needed. Row 1 was rolled back, which leaves only row 2 to count.
    insert(2, QStringLiteral("b"), *m_writer); // the transaction is usable again
    QCOMPARE(countRows(), 1);
}

void tst_DbTransactions::destroyedConnectionEndsItsTransactions()
{
    m_writer->start();
    insert(1, QStringLiteral("a"), *m_writer);
    // The reverse of the order in cleanup(): the connection dies first. It must clear the
    // transaction's pointer to it, so that a later start() throws instead of reaching a dead
    // object.
    m_connection.reset();
    QVERIFY(!m_writer->isActive());
    QVERIFY(!m_writer->connection());
    QVERIFY_THROWS_EXCEPTION(db::Error, m_writer->start());

    // m_reader still points into the old connection here; countRows() works because it goes
    // through m_connection.
    m_connection = m_folder->connect();
    QCOMPARE(countRows(), 0);
}

void tst_DbTransactions::retainingFormsKeepTransactionUsable()
{
    m_writer->start();
    insert(1, QStringLiteral("kept"), *m_writer);
    m_writer->commitRetaining();
    QVERIFY(m_writer->isActive());
    QCOMPARE(countRows(), 1);

    insert(2, QStringLiteral("dropped"), *m_writer);
    // Undoes only the work since the last retaining commit: row 2 goes, row 1 stays, and the
    // transaction remains open for row 3.
    m_writer->rollbackRetaining();
    QVERIFY(m_writer->isActive());
    QCOMPARE(countRows(), 1);

    insert(3, QStringLiteral("after"), *m_writer);
    m_writer->commit();
    QCOMPARE(countRows(), 2);
}

void tst_DbTransactions::connectionLevelCallsUseDefaultTransaction()
{
    QVERIFY(!m_connection->inTransaction());
    m_connection->startTransaction();
    QVERIFY(m_connection->inTransaction());
    QVERIFY(m_reader->isActive());
    // Statements of a query on the update transaction still auto-commit.
    insert(1, QStringLiteral("a"), *m_writer);
    QVERIFY(!m_writer->isActive());
    // Acts on the default transaction alone; row 1 was already committed by the writer's own
    // auto-commit.
    m_connection->commitRetaining();
    QVERIFY(m_connection->inTransaction());
    QCOMPARE(countRows(), 1);
    m_connection->rollbackRetaining();
    QVERIFY(m_connection->inTransaction());
    m_connection->commit();
    QVERIFY(!m_connection->inTransaction());
    m_connection->startTransaction();
    m_connection->rollback();
    QVERIFY(!m_connection->inTransaction());
}

void tst_DbTransactions::startTwiceAndEndInactiveFail()
{
    m_writer->start();
    // The refused second start leaves the first transaction active, which is why the commit that
    // follows succeeds.
    QVERIFY_THROWS_EXCEPTION(db::Error, m_writer->start());
    m_writer->commit();
    QVERIFY_THROWS_EXCEPTION(db::Error, m_writer->commit());
    QVERIFY_THROWS_EXCEPTION(db::Error, m_writer->rollback());
    QVERIFY_THROWS_EXCEPTION(db::Error, m_writer->commitRetaining());
    QVERIFY_THROWS_EXCEPTION(db::Error, m_connection->commit());
}

void tst_DbTransactions::readOnlyTransactionRefusesWrites()
{
    try {
        insert(1, QStringLiteral("a"), *m_reader);
        QFAIL("a read-only transaction wrote");
    } catch (const db::Error &e) {
        QCOMPARE(e.className(), QStringLiteral("EIBCError"));
        QVERIFY2(e.message().contains(QLatin1String("read-only")), qPrintable(e.message()));
    }
    // The transaction was not started by hand, so the one opened for the failed insert must have
    // been closed again.
    QVERIFY(!m_reader->isActive());
    QCOMPARE(countRows(), 0);
}

void tst_DbTransactions::fetchedRowsSurviveCommit()
{
    insert(1, QStringLiteral("a"), *m_writer);
    insert(2, QStringLiteral("b"), *m_writer);
    m_reader->start();
    db::Query query;
    query.setConnection(m_connection.get());
    query.setSql(QStringLiteral("SELECT ID, NAME FROM T ORDER BY ID"));
    query.open();
    // The rows were fetched by open(), so ending the transaction under an open query loses none of
    // them, and moving to the last one still works.
    m_reader->commit();
    QCOMPARE(query.recordCount(), 2);
    query.last();
    QCOMPARE(query.fieldByName("NAME").asString(), QStringLiteral("b"));
    insert(3, QStringLiteral("c"), *m_writer);
    // Runs the select again with no transaction started by hand, and picks up row 3, committed
    // after the first read.
    query.refresh();
    QCOMPARE(query.recordCount(), 3);
}

void tst_DbTransactions::conflictingUpdateFailsAtOnce()
{
    insert(1, QStringLiteral("a"), *m_writer);
    db::Transaction other;
    other.setConnection(m_connection.get());
    // Both transactions are open before either updates, so the second meets an uncommitted change
    // to the same row.
    m_writer->start();
    other.start();

    db::Query first;
    first.setConnection(m_connection.get());
    first.setTransaction(m_writer.get());
    first.setSql(QStringLiteral("UPDATE T SET NAME = 'first' WHERE ID = 1"));
    first.execute();

    db::Query second;
    second.setConnection(m_connection.get());
    second.setTransaction(&other);
    second.setSql(QStringLiteral("UPDATE T SET NAME = 'second' WHERE ID = 1"));
    QElapsedTimer timer;
    timer.start();
    try {
        second.execute();
        QFAIL("a conflicting update went through");
    } catch (const db::Error &e) {
        QVERIFY2(e.message().contains(QLatin1String("update conflicts")), qPrintable(e.message()));
    }
    // m_writer is committed only further down on this same thread, so an update that waited for it
    // could not be released by it. The limit is in milliseconds.
    QVERIFY(timer.elapsed() < 5000); // no waiting for the other transaction
    other.rollback();
    m_writer->commit();
}

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(tst_DbTransactions)
#include "tst_dbtransactions.moc"
