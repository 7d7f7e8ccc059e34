/*
 * Checks how failures from the database layer reach a caller: the exception's class name, its two
 * numeric codes and its message text. Before a test function or data row runs, a fresh folder,
 * database and connection are built with one seeded row, and all are torn down afterwards. Cases
 * that need a second process start this same executable again with an environment variable set.
 * The test object's constructor sees that variable, makes one connection attempt, prints the
 * outcome as tab-separated text and exits, and the parent parses that text back into a struct.
 */
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/ScriptRunner.h"
#include "db/Transaction.h"
#include "support/FbTestFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <grp.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using velmora::test::FbTestFolder;

namespace {

constexpr char childMode[] = "VELMORA_DB_ERRORS_CHILD";

// The child: connects to a database from another process (as "nobody" when
// started by root, so file permissions count) and prints the outcome.
[[noreturn]] void runChild()
{
    // Root ignores file permission bits, so the read-only test would prove nothing as root. When
    // the caller is not root the switch is skipped and the child keeps the user it was started
    // with.
    if (qEnvironmentVariableIsSet("VELMORA_DB_CHILD_UNPRIVILEGED") && ::geteuid() == 0) {
        // The user id has to go last: once setuid() has given up root, setgroups() and setgid()
        // would be refused. The failure text holds no tab, so the parent takes it whole as the
        // class name and its comparison fails with a readable reason.
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
            std::printf("SETUP failed to drop privileges\n");
            std::fflush(stdout);
            std::_Exit(0);
        }
    }
    // Stays "OK" unless connecting or disconnecting throws. "OK" has no tabs either, which is how
    // the parent tells success from a five-part error line.
    QString out = QStringLiteral("OK");
    try {
        db::Connection connection;
        connection.setUserName(QStringLiteral("SYSDBA"));
        connection.setOption(QStringLiteral("ClientLibrary"),
                             qEnvironmentVariable("VELMORA_DB_CHILD_LIBRARY"));
        connection.setDatabase(qEnvironmentVariable("VELMORA_DB_CHILD_DATABASE"));
        connection.connect();
        connection.disconnect();
    } catch (const db::Error &e) {
        // The message goes in last on purpose. Chained arg() calls replace the lowest marker still
        // present, so a percent sign followed by a digit inside the message can no longer be taken
        // for a marker.
        out = QStringLiteral("ERROR\t%1\t%2\t%3\t%4")
                  .arg(e.className())
                  .arg(e.gdsCode())
                  .arg(e.sqlCode())
                  .arg(e.message());
    }
    std::fputs(out.toUtf8().constData(), stdout);
    // _Exit() does not flush stdio buffers, so without this call the parent could read an empty
    // outcome. It also skips static destructors and exit handlers, and the child never goes on to
    // run the tests.
    std::fflush(stdout);
    std::_Exit(0);
}

// What the parent learned from the child. On anything but a full error line, className carries the
// raw output or "TIMEOUT" and the other fields stay zero or empty.
struct Outcome
{
    QString className;
    long gdsCode = 0;
    int sqlCode = 0;
    QString message;
};

// Blocks until the child has ended, for at most 60 seconds. The database and library paths travel
// in the environment, so they need no quoting and do not mix with the test runner's own arguments.
Outcome connectFromChild(const FbTestFolder &folder, bool unprivileged)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(childMode), QStringLiteral("1"));
    env.insert(QStringLiteral("VELMORA_DB_CHILD_LIBRARY"), folder.clientLibraryPath());
    env.insert(QStringLiteral("VELMORA_DB_CHILD_DATABASE"), folder.databasePath());
    if (unprivileged)
        env.insert(QStringLiteral("VELMORA_DB_CHILD_UNPRIVILEGED"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    // False also comes back when the child could not be started, so "TIMEOUT" covers that case
    // too. A child still running is killed when the QProcess goes out of scope.
    if (!child.waitForFinished(60000))
        return {QStringLiteral("TIMEOUT"), 0, 0, QString()};
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const QStringList parts = out.split(u'\t');
    // An error line splits into at least five parts: "ERROR", class, gdsCode, sqlCode, message.
    // Shorter output such as "OK" is returned as it came, in className.
    if (parts.size() < 5)
        return {out, 0, 0, QString()};
    // The message may itself contain tabs, so everything from the fifth part on is joined again.
    // For "ERROR, EIBCError, 335544344, -902, text" split at the tabs, className is parts[1] and
    // the codes are 335544344 and -902.
    return {parts[1], parts[2].toLong(), parts[3].toInt(), parts.mid(4).join(u'\t')};
}

} // namespace

class tst_DbErrors : public QObject
{
    Q_OBJECT

public:
    tst_DbErrors()
    {
        // Has to happen in the constructor: QTEST_MAIN builds this object before it runs the
        // tests, so in the child no test output gets onto stdout ahead of the outcome. runChild()
        // does not return.
        if (qEnvironmentVariableIsSet(childMode))
            runChild();
    }

private slots:
    void init();
    void cleanup();

    void statementError_data();
    void statementError();
    void uniqueViolation();
    void missingParameter();
    void queryWithoutOpenConnection();
    void transactionOfAnotherConnection();
    void unsupportedSettings_data();
    void unsupportedSettings();
    void missingDatabaseFile();
    void notAFirebirdFile_data();
    void notAFirebirdFile();
    void readOnlyDatabaseFile();
    void databaseOpenedByAnotherProcess();

private:
    // Declared before the connection so that it is destroyed after it; the database file lives in
    // this folder.
    std::unique_ptr<FbTestFolder> m_folder;
    std::unique_ptr<db::Connection> m_connection;
};

// Runs before each test function and each data row, so a test may disconnect, change permissions
// or alter rows without affecting the next. The seeded row (1, 'bir') is what later tests collide
// with or count.
void tst_DbErrors::init()
{
    m_folder = std::make_unique<FbTestFolder>();
    QVERIFY2(m_folder->create(), qPrintable(m_folder->errorString()));
    m_connection = m_folder->connect();
    db::runScript(*m_connection, u"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, "
                                 u"NAME VARCHAR(20) NOT NULL UNIQUE);"
                                 u"INSERT INTO T VALUES (1, 'bir');");
}

void tst_DbErrors::cleanup()
{
    // The connection must be gone before the folder holding its open database file is released.
    m_connection.reset();
    m_folder.reset();
}

void tst_DbErrors::statementError_data()
{
    // The text column is a fragment the message must contain, not the whole message. In "Table
    // unknown\n-NOPE" the line break and dash are part of the expectation, so the layout of
    // multi-line engine messages is tested as well.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("sqlCode");
    QTest::addColumn<QString>("text");
    QTest::newRow("unknown table") << "SELECT * FROM NOPE" << -204 << "Table unknown\n-NOPE";
    QTest::newRow("unknown column") << "SELECT NOPE FROM T" << -206 << "Column unknown\n-NOPE";
    QTest::newRow("syntax") << "SELEC 1 FROM T" << -104 << "Token unknown";
    QTest::newRow("not null") << "INSERT INTO T (ID) VALUES (2)" << -625 << "\"T\".\"NAME\"";
}

void tst_DbErrors::statementError()
{
    QFETCH(QString, sql);
    QFETCH(int, sqlCode);
    QFETCH(QString, text);
    db::Transaction writer;
    writer.setConnection(m_connection.get());
    db::Query query;
    query.setConnection(m_connection.get());
    query.setTransaction(&writer);
    query.setSql(sql);
    // QFAIL sits inside the try block: it records the failure and returns from the test function,
    // so a statement that wrongly succeeds does not reach the checks below.
    try {
        query.execute();
        QFAIL("the statement ran");
    } catch (const db::Error &e) {
        QCOMPARE(e.className(), QStringLiteral("EIBCError"));
        QCOMPARE(e.sqlCode(), sqlCode);
        // The rows differ in their engine code, so just a lower bound is checked here. The exact
        // comparison is made on sqlCode.
        QVERIFY(e.gdsCode() > 335544320L);
        QVERIFY2(e.message().contains(text), qPrintable(e.message()));
        // what() has to carry the same text in UTF-8, so that code catching a plain std::exception
        // loses nothing.
        QCOMPARE(QString::fromUtf8(e.what()), e.message());
    }
    // The test never calls start(), so whatever execute() opened for the failed statement must
    // have been ended again.
    QVERIFY(!writer.isActive());
    // The connection stays usable.
    query.setSql(QStringLiteral("SELECT COUNT(*) FROM T"));
    // Reuses the same query and transaction after the failure. The count is still 1, which also
    // shows that the "not null" row's insert left nothing behind.
    query.open();
    QCOMPARE(query.field(0).asInteger(), 1);
}

void tst_DbErrors::uniqueViolation()
{
    db::Transaction writer;
    writer.setConnection(m_connection.get());
    db::Query insert;
    insert.setConnection(m_connection.get());
    insert.setTransaction(&writer);
    insert.setSql(QStringLiteral("INSERT INTO T (ID, NAME) VALUES (:ID, :NAME)"));
    // ID 1 is already taken by the seeded row while "iki" is a new name. Of the two unique columns
    // just the primary key can be violated, which pins down the key value expected in the message.
    insert.paramByName("ID").setValue(1);
    insert.paramByName("NAME").setValue(QStringLiteral("iki"));
    try {
        insert.execute();
        QFAIL("a duplicate key was stored");
    } catch (const db::Error &e) {
        QCOMPARE(e.className(), QStringLiteral("EIBCError"));
        QCOMPARE(e.gdsCode(), 335544665L);
        QCOMPARE(e.sqlCode(), -803);
        QVERIFY2(e.message().startsWith(QLatin1String("violation of PRIMARY or UNIQUE KEY")),
                 qPrintable(e.message()));
        QVERIFY2(e.message().contains(QLatin1String("\n-Problematic key value is (\"ID\" = 1)")),
                 qPrintable(e.message()));
    }
}

// Two ways to look up a parameter: findParam() yields a false value for an unknown name,
// paramByName() throws. The error is raised by the library and not the engine, hence the other
// class name and zero for both codes.
void tst_DbErrors::missingParameter()
{
    db::Query query;
    query.setConnection(m_connection.get());
    // The object name becomes the prefix of the message, "QryUsers: ...". A query without one
    // reports itself as "Query", as the messages in queryWithoutOpenConnection() show.
    query.setObjectName(QStringLiteral("QryUsers"));
    query.setSql(QStringLiteral("SELECT * FROM T WHERE ID = :ID"));
    QVERIFY(!query.findParam("KID"));
    try {
        query.paramByName("KID");
        QFAIL("found a parameter the statement does not have");
    } catch (const db::Error &e) {
        QCOMPARE(e.className(), QStringLiteral("EDatabaseError"));
        QCOMPARE(e.message(), QStringLiteral("QryUsers: Parameter 'KID' not found"));
        QCOMPARE(e.gdsCode(), 0L);
        QCOMPARE(e.sqlCode(), 0);
    }
}

// Goes through two states that need different messages: no connection set at all, then one that is
// set but closed. The same query object is used for both, so the first failure must not spoil it.
void tst_DbErrors::queryWithoutOpenConnection()
{
    db::Query query;
    query.setSql(QStringLiteral("SELECT * FROM T"));
    try {
        query.open();
        QFAIL("opened without a connection");
    } catch (const db::Error &e) {
        QCOMPARE(e.message(), QStringLiteral("Query: no connection is set"));
    }
    query.setConnection(m_connection.get());
    m_connection->disconnect();
    try {
        query.open();
        QFAIL("opened on a closed connection");
    } catch (const db::Error &e) {
        QCOMPARE(e.message(), QStringLiteral("Query: the connection to the database is not open"));
    }
    db::Transaction transaction;
    transaction.setConnection(m_connection.get());
    // With the connection closed, both ways of starting a transaction must throw instead of
    // failing silently.
    QVERIFY_THROWS_EXCEPTION(db::Error, transaction.start());
    QVERIFY_THROWS_EXCEPTION(db::Error, m_connection->startTransaction());
}

void tst_DbErrors::transactionOfAnotherConnection()
{
    // This connection is never opened. The query's own connection is open, so the mismatch between
    // the two is the reason left for open() to fail.
    db::Connection other;
    db::Transaction foreign;
    foreign.setConnection(&other);
    db::Query query;
    query.setConnection(m_connection.get());
    query.setTransaction(&foreign);
    query.setSql(QStringLiteral("SELECT * FROM T"));
    try {
        query.open();
        QFAIL("ran in a transaction of another connection");
    } catch (const db::Error &e) {
        QVERIFY2(e.message().contains(QLatin1String("another connection")),
                 qPrintable(e.message()));
    }
}

void tst_DbErrors::unsupportedSettings_data()
{
    // The names "provider" and "database" select their own setters in the test; the other names
    // are passed to setOption() as they are. The text column is what the message must mention, so
    // that the user can tell which setting was refused.
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("charset") << "Charset"
                             << "WIN1254"
                             << "WIN1254";
    QTest::newRow("protocol") << "Protocol"
                              << "TCP"
                              << "TCP";
    QTest::newRow("ansi text") << "UseUnicode"
                               << "False"
                               << "UseUnicode";
    QTest::newRow("no client library") << "ClientLibrary"
                                       << ""
                                       << "client library";
    QTest::newRow("provider") << "provider"
                              << "Oracle"
                              << "Oracle";
    QTest::newRow("no database") << "database"
                                 << ""
                                 << "No database";
}

void tst_DbErrors::unsupportedSettings()
{
    QFETCH(QString, option);
    QFETCH(QString, value);
    QFETCH(QString, text);
    db::Connection connection;
    // Starts from settings that work and then spoils exactly one of them, so the error can be
    // blamed on that setting alone.
    m_folder->configure(connection);
    // Set in the handler, as the data module sets everything there.
    connection.setBeforeConnect([&] {
        if (option == u"provider")
            connection.setProviderName(value);
        else if (option == u"database")
            connection.setDatabase(value);
        else
            connection.setOption(option, value);
    });
    try {
        connection.connect();
        QFAIL("connected with an unsupported setting");
    } catch (const db::Error &e) {
        QCOMPARE(e.className(), QStringLiteral("EDatabaseError"));
        QVERIFY2(e.message().contains(text), qPrintable(e.message()));
    }
    // A refused connect() must leave the object closed, not half connected.
    QVERIFY(!connection.isConnected());
}

void tst_DbErrors::missingDatabaseFile()
{
    db::Connection connection;
    m_folder->configure(connection);
    // The path is kept in a variable because it is needed three times: to connect, to look for in
    // the message, and to check afterwards that the attempt did not create the file.
    const QString path = m_folder->folder() + QStringLiteral("datalar/YOK.FDB");
    connection.setDatabase(path);
    try {
        connection.connect();
        QFAIL("connected to a missing file");
    } catch (const db::Error &e) {
        QCOMPARE(e.className(), QStringLiteral("EIBCError"));
        QCOMPARE(e.gdsCode(), 335544344L); // I/O error
        QCOMPARE(e.sqlCode(), -902);
        QVERIFY2(e.message().contains(path), qPrintable(e.message()));
        QVERIFY2(e.message().contains(QLatin1String("No such file or directory")),
                 qPrintable(e.message()));
    }
    QVERIFY(!connection.isConnected());
    QVERIFY(!QFile::exists(path));
}

void tst_DbErrors::notAFirebirdFile_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<long>("gdsCode");
    QTest::addColumn<QString>("text");
    // Twenty bytes are too few to be read as a database and give the I/O error; 200000 bytes are
    // enough to read, so the content is rejected instead. The codes need the L suffix because the
    // column is declared as long and QTest checks the type of the data put in.
    QTest::newRow("short") << 20 << 335544344L << "File size is less than expected";
    QTest::newRow("long") << 200000 << 335544323L << "is not a valid database";
}

void tst_DbErrors::notAFirebirdFile()
{
    QFETCH(int, size);
    QFETCH(long, gdsCode);
    QFETCH(QString, text);
    const QString path = m_folder->folder() + QStringLiteral("datalar/NOTES.FDB");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
    // Closed before connecting, so that all bytes are on disk and the engine sees the full size.
    file.close();

    db::Connection connection;
    m_folder->configure(connection);
    connection.setDatabase(path);
    try {
        connection.connect();
        QFAIL("connected to a text file");
    } catch (const db::Error &e) {
        QCOMPARE(e.className(), QStringLiteral("EIBCError"));
        QCOMPARE(e.gdsCode(), gdsCode);
        QVERIFY2(e.message().contains(text), qPrintable(e.message()));
    }
    QCOMPARE(QFileInfo(path).size(), qint64(size)); // left as it was
}

void tst_DbErrors::readOnlyDatabaseFile()
{
    // Our own attachment has to go first. Otherwise the child would be turned away because the
    // database is in use, as in databaseOpenedByAnotherProcess(), and not because of the file's
    // permissions.
    m_connection.reset();
    // The child runs unprivileged when we are root, so the folder must be open to it.
    QVERIFY(QFile::setPermissions(m_folder->folder(), QFile::ReadOwner | QFile::WriteOwner |
                                                          QFile::ExeOwner | QFile::ReadOther |
                                                          QFile::ExeOther | QFile::ReadGroup |
                                                          QFile::ExeGroup));
    // Read permission for everyone and write permission for no one: the child can open and read
    // the file, so the refusal concerns write access.
    QVERIFY(::chmod(QFile::encodeName(m_folder->databasePath()).constData(), 0444) == 0);
    const Outcome outcome = connectFromChild(*m_folder, true);
    QCOMPARE(outcome.className, QStringLiteral("EIBCError"));
    QCOMPARE(outcome.gdsCode, 335544352L); // no permission
    QCOMPARE(outcome.sqlCode, -551);
    QVERIFY2(outcome.message.contains(QLatin1String("no permission for read-write access")),
             qPrintable(outcome.message));
    QVERIFY2(outcome.message.contains(m_folder->databasePath()), qPrintable(outcome.message));
}

void tst_DbErrors::databaseOpenedByAnotherProcess()
{
    QVERIFY(m_connection->isConnected());
    // Runs as the same user as the parent, so permissions cannot be the cause of the refusal. The
    // code equals the one for a missing file, which is why the message text has to be checked too.
    const Outcome outcome = connectFromChild(*m_folder, false);
    QCOMPARE(outcome.className, QStringLiteral("EIBCError"));
    QCOMPARE(outcome.gdsCode, 335544344L);
    QVERIFY2(
        outcome.message.contains(QLatin1String("Database already opened with engine instance")),
        qPrintable(outcome.message));
    // Ours is untouched.
    db::Query query;
    query.setConnection(m_connection.get());
    query.setSql(QStringLiteral("SELECT NAME FROM T"));
    query.open();
    QCOMPARE(query.field(0).asString(), QStringLiteral("bir"));

    // Once we let go, the other process gets in.
    m_connection->disconnect();
    QCOMPARE(connectFromChild(*m_folder, false).className, QStringLiteral("OK"));
}

QTEST_MAIN(tst_DbErrors)
#include "tst_dberrors.moc"
