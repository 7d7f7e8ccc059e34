// db::TransactionScope and db::ControlsDisabled: what a block starts, it ends
// however the block is left.
#include "db/Connection.h"
#include "db/MemTable.h"
#include "db/Query.h"
#include "db/Scopes.h"
#include "db/ScriptRunner.h"
#include "db/Transaction.h"
#include "support/FbTestFolder.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <stdexcept>

using velmora::test::FbTestFolder;

namespace {

// How the block under test is left. Fall means reaching the closing brace without having called
// commit().
enum class Leave { Commit, Fall, Throw };

} // namespace

// Needed to use the enum as a QTest data column. The macro specialises a template, so it has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Leave)
Q_DECLARE_METATYPE(db::TransactionScope::Running)

class TestDbScopes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void transactionScope_data();
    void transactionScope();
    void failedStartThrowsAndLeavesNothing();
    void failedCommitIsReportedAndRolledBack();

    void controlsDisabled_data();
    void controlsDisabled();

private:
    void insert(int id);
    int committedRows(); // as a fresh read-only transaction sees them

    // Declared in the order of dependence: the transaction is destroyed first, then the
    // connection, then the folder with the database file.
    std::unique_ptr<FbTestFolder> m_folder;
    std::unique_ptr<db::Connection> m_connection;
    std::unique_ptr<db::Transaction> m_writer;
};

// One database serves all tests here; init() empties the table between them.
void TestDbScopes::initTestCase()
{
    m_folder = std::make_unique<FbTestFolder>();
    QVERIFY2(m_folder->create(), qPrintable(m_folder->errorString()));
    m_connection = m_folder->connect();
    db::runScript(*m_connection, u"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY);");
    m_writer = std::make_unique<db::Transaction>();
    m_writer->setConnection(m_connection.get());
}

void TestDbScopes::cleanupTestCase()
{
    m_writer.reset();
    m_connection.reset();
    m_folder.reset();
}

// Runs before each test and data row, so the fixed ids 1, 2 and 3 can be inserted again without
// hitting the primary key.
void TestDbScopes::init()
{
    // A test that failed halfway may have left the shared transaction open, and its rows are not
    // wanted.
    if (m_writer->isActive())
        m_writer->rollback();
    m_writer->start();
    db::Query query;
    query.setConnection(m_connection.get());
    query.setTransaction(m_writer.get());
    query.setSql(QStringLiteral("DELETE FROM T"));
    query.execute();
    m_writer->commit();
}

// Neither starts nor commits anything: the row belongs to whatever m_writer has running and its
// fate is decided by the caller or the scope.
void TestDbScopes::insert(int id)
{
    db::Query query;
    query.setConnection(m_connection.get());
    query.setTransaction(m_writer.get());
    query.setSql(QStringLiteral("INSERT INTO T (ID) VALUES (:ID)"));
    query.paramByName("ID").setValue(id);
    query.execute();
}

// Counts through a transaction of its own, so rows that m_writer has not committed are left out.
// It can therefore be called while m_writer is still active.
int TestDbScopes::committedRows()
{
    db::Transaction reader;
    reader.setConnection(m_connection.get());
    reader.setReadOnly(true);
    db::Query query;
    query.setConnection(m_connection.get());
    query.setTransaction(&reader);
    reader.start();
    query.setSql(QStringLiteral("SELECT COUNT(*) FROM T"));
    query.open();
    const int n = query.field(0).asInteger();
    query.close();
    reader.commit();
    return n;
}

void TestDbScopes::transactionScope_data()
{
    using Running = db::TransactionScope::Running;
    QTest::addColumn<bool>("alreadyRunning");
    QTest::addColumn<Running>("running");
    QTest::addColumn<Leave>("leave");
    QTest::addColumn<bool>("activeAfter");
    QTest::addColumn<int>("committedAfter"); // rows stored for good after the scope

    // Row 1 is stored beforehand and row 2 is inserted in the scope, so a commit gives 2 and
    // leaving in any other way gives 1.
    QTest::newRow("own, committed") << false << Running::Join << Leave::Commit << false << 2;
    QTest::newRow("own, left without commit")
        << false << Running::Join << Leave::Fall << false << 1;
    QTest::newRow("own, left by an error") << false << Running::Join << Leave::Throw << false << 1;
    QTest::newRow("own, take-over changes nothing")
        << false << Running::TakeOver << Leave::Throw << false << 1;
    // Joined: the starter's transaction stays open with both rows uncommitted.
    QTest::newRow("joined, committed") << true << Running::Join << Leave::Commit << true << 1;
    QTest::newRow("joined, left by an error") << true << Running::Join << Leave::Throw << true << 1;
    // Row 1 is stored, row 2 is pending when the scope takes over, row 3 is added inside. The
    // scope's commit stores both pending rows, giving 3; an error rolls both back, leaving 1.
    QTest::newRow("taken over, committed")
        << true << Running::TakeOver << Leave::Commit << false << 3;
    QTest::newRow("taken over, left by an error")
        << true << Running::TakeOver << Leave::Throw << false << 1;
}

void TestDbScopes::transactionScope()
{
    QFETCH(bool, alreadyRunning);
    QFETCH(db::TransactionScope::Running, running);
    QFETCH(Leave, leave);
    QFETCH(bool, activeAfter);
    QFETCH(int, committedAfter);

    m_writer->start();
    insert(1);
    m_writer->commit(); // one row stored before every case
    if (alreadyRunning) {
        m_writer->start();
        insert(2);
    }
    try {
        db::TransactionScope scope(*m_writer, running);
        // A scope counts as the starter only if nothing was running before, whichever mode was
        // asked for.
        QCOMPARE(scope.started(), !alreadyRunning);
        QVERIFY(m_writer->isActive());
        // Id 2 is already used by the pending row when a transaction was running.
        insert(alreadyRunning ? 3 : 2);
        // Leaves the block by stack unwinding, so the scope's destructor has to end the
        // transaction, or leave it alone when it was merely joined.
        if (leave == Leave::Throw)
            throw std::runtime_error("write failed");
        if (leave == Leave::Commit)
            scope.commit();
    } catch (const std::runtime_error &) {
        // A runtime_error in a Commit or Fall row was not thrown by the test itself and must not
        // pass unnoticed.
        QCOMPARE(leave, Leave::Throw);
    }
    QCOMPARE(m_writer->isActive(), activeAfter);
    QCOMPARE(committedRows(), committedAfter);
    if (activeAfter) {
        // What was joined is still the starter's to end.
        m_writer->commit();
        // All three rows arrive even when the joined scope was left by an error, because a joined
        // scope undoes nothing.
        QCOMPARE(committedRows(), 3);
    }
}

// The scope's constructor starts the transaction. When that throws, no scope object exists and its
// destructor will not run, so the transaction must already be inactive.
void TestDbScopes::failedStartThrowsAndLeavesNothing()
{
    db::Transaction detached; // no connection: start() fails
    bool thrown = false;
    try {
        db::TransactionScope scope(detached);
    } catch (const std::exception &) {
        thrown = true;
    }
    QVERIFY(thrown);
    QVERIFY(!detached.isActive());
}

void TestDbScopes::failedCommitIsReportedAndRolledBack()
{
    // A scope whose commit meets a transaction ended behind its back reports
    // it and leaves nothing open.
    bool thrown = false;
    try {
        db::TransactionScope scope(*m_writer);
        insert(7);
        // Takes row 7 with it. The later commit has nothing left to store, and it must say so by
        // throwing instead of pretending success.
        m_writer->rollback(); // ended behind the scope's back
        scope.commit();
    } catch (const std::exception &) {
        thrown = true;
    }
    QVERIFY(thrown);
    QVERIFY(!m_writer->isActive());
    QCOMPARE(committedRows(), 0);
}

void TestDbScopes::controlsDisabled_data()
{
    QTest::addColumn<int>("depth");   // guards nested around the changes
    QTest::addColumn<bool>("throws"); // the block is left by an error
    QTest::newRow("one guard") << 1 << false;
    QTest::newRow("nested guards") << 3 << false;
    QTest::newRow("left by an error") << 2 << true;
}

void TestDbScopes::controlsDisabled()
{
    QFETCH(int, depth);
    QFETCH(bool, throws);

    db::MemTable table;
    table.addField(QStringLiteral("ID"), db::FieldKind::Integer);
    table.open();
    // The spies are created after open(), so signals sent while opening are not counted.
    QSignalSpy resets(&table, &db::DataSet::reset);
    QSignalSpy inserted(&table, &db::DataSet::rowInserted);

    // Each level holds its guard until the deeper call returns. With depth 3, three guards are
    // alive while the innermost level appends the rows. It is a std::function because a plain
    // lambda cannot call itself by name.
    std::function<void(int)> nest = [&](int level) {
        const db::ControlsDisabled guard(table);
        QVERIFY(table.controlsDisabled());
        if (level > 1)
            return nest(level - 1);
        for (int i = 0; i < 5; ++i) {
            table.append();
            table.field(0).setValue(i);
            table.post();
        }
        if (throws)
            throw std::runtime_error("load failed");
    };
    try {
        nest(depth);
    } catch (const std::runtime_error &) {
        QVERIFY(throws);
    }
    QVERIFY(!table.controlsDisabled());
    // Five posted rows send no rowInserted signal at all. The single reset comes when the last
    // guard is released, also at depth 3 and also when an exception releases the guards.
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(resets.count(), 1); // one repaint for the whole load
    QCOMPARE(table.recordCount(), 5);

    // No data set: nothing to suspend, nothing breaks.
    const db::ControlsDisabled none(static_cast<db::DataSet *>(nullptr));
}

QTEST_GUILESS_MAIN(TestDbScopes)
#include "tst_dbscopes.moc"
