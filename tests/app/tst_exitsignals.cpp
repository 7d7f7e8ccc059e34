#include "data/SchemaAdditions.h"
#include "db/Connection.h"
#include "db/Query.h"

#include "ProgramCopy.h"
#include "support/FbTestFolder.h"

#include <QtTest>

#include <csignal>
#include <memory>

using namespace velmora::test;

// The real program ends cleanly on SIGTERM, SIGINT and SIGHUP, at the login
// and after it: exit code 0, no abort, the database still whole. Each copy
// runs in a network namespace of its own, so its single-instance lock never
// meets another.
class TestExitSignals : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void endsCleanly_data();
    void endsCleanly();
};

void TestExitSignals::initTestCase()
{
    if (ProgramCopy::unshare().isEmpty())
        QSKIP("no network namespace can be made here (unshare -n): the program's lock would "
              "meet other runs");
}

void TestExitSignals::endsCleanly_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("loggedIn");
    QTest::newRow("SIGTERM after the login") << int(SIGTERM) << true;
    QTest::newRow("SIGINT after the login") << int(SIGINT) << true;
    QTest::newRow("SIGHUP after the login") << int(SIGHUP) << true;
    QTest::newRow("SIGTERM at the login") << int(SIGTERM) << false;
}

void TestExitSignals::endsCleanly()
{
    QFETCH(int, signal);
    QFETCH(bool, loggedIn);
    FbTestFolder folder;
    QVERIFY2(folder.create(QStringLiteral(VELMORA_SOURCE_DIR "/src/data/schema.sql")),
             qPrintable(folder.errorString()));
    // A database of this release: the start asks nothing.
    AddMissingSchemaAdditions(*folder.connect());
    ProgramCopy copy;
    QProcess &program = copy.process;
    QByteArray output =
        copy.start(folder.folder(), loggedIn ? QStringLiteral("login") : QStringLiteral("wait"));
    QVERIFY2(output.contains("ready handlers=1"), output.constData());

    ::kill(pid_t(program.processId()), signal);
    QVERIFY2(program.waitForFinished(30000), "the program did not end");
    output += program.readAll();
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == 0, output.constData());
    QVERIFY2(!output.contains("box:"), output.constData());

    // The database opens again and holds the account the login seeded.
    std::unique_ptr<db::Connection> con = folder.connect();
    db::Query q;
    q.setConnection(con.get());
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM SIS_USERS WHERE KULLANICIADI = 'Admin'"));
    q.open();
    QCOMPARE(q.field(0).asInteger(), 1);
}

QTEST_GUILESS_MAIN(TestExitSignals)
#include "tst_exitsignals.moc"
