/*
 * Takes the process-wide db::Client through its whole life: refused libraries, the bundled
 * Firebird client, repeated loads and shutdown. Qt Test runs the slots in the order they are
 * declared, and each builds on the state the earlier ones left. The first two need a client with
 * nothing loaded, the middle ones share the library loaded by the third, and the last ends it for
 * the process. FbTestFolder supplies the library path and the connections that show the engine at
 * work.
 */
#include "db/Client.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "support/FbTestFolder.h"

#include <QFileInfo>
#include <QTest>

#include <clocale>
#include <langinfo.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using velmora::test::FbTestFolder;

// Loading is once per process, so the order of these functions matters:
// failures first, then the bundle, shutting down last.
class tst_DbClient : public QObject
{
    Q_OBJECT

private slots:
    void missingLibraryNamesPathAndReason();
    void libraryWithoutMasterInterfaceIsRefused();
    void loadsBundleAndPreparesEnvironment();
    void sameLibraryAgainIsNoOp();
    void differentLibraryIsRefused();
    void shutdownEndsTheEngine();
};

// Goes through Connection::connect, which loads the library named by the ClientLibrary option. The
// database path doesn't exist either, so finding the library's path in the message shows that
// loading comes first.
void tst_DbClient::missingLibraryNamesPathAndReason()
{
    const QString path = QStringLiteral("/nonexistent/FbDb503/libfbclient.so.2");
    db::Connection connection;
    connection.setDatabase(QStringLiteral("/nonexistent/datalar/VELMORA.FDB"));
    connection.setOption(QStringLiteral("ClientLibrary"), path);
    try {
        connection.connect();
        QFAIL("connected without a client library");
    } catch (const db::Error &e) {
        QVERIFY2(e.message().contains(path), qPrintable(e.message()));
        QVERIFY2(e.message().contains(QLatin1String("No such file")), qPrintable(e.message()));
        QCOMPARE(e.className(), QStringLiteral("EDatabaseError"));
    }
    QVERIFY(!connection.isConnected());
    QVERIFY(!db::Client::instance().isLoaded());
}

// libtommath is a real shared library but not a Firebird client, so it stands for a file that
// exists and still can't serve. The refusal must leave the client unloaded, or the next test could
// not load the bundle.
void tst_DbClient::libraryWithoutMasterInterfaceIsRefused()
{
    FbTestFolder folder;
    const QString tommath = QStringLiteral(VELMORA_BUILD_APPFOLDER "/FbDb503/libtommath.so.1");
    QVERIFY_THROWS_EXCEPTION(db::Error, db::Client::instance().load(tommath));
    QVERIFY(!db::Client::instance().isLoaded());
}

// Starts from the plain "C" locale, so the UTF-8 codeset found after the load can only have come
// from load itself.
void tst_DbClient::loadsBundleAndPreparesEnvironment()
{
    // The engine needs a UTF-8 LC_CTYPE for non-ASCII file names.
    std::setlocale(LC_CTYPE, "C");
    FbTestFolder folder;
    QVERIFY2(folder.create(), qPrintable(folder.errorString()));

    db::Client &client = db::Client::instance();
    client.load(folder.clientLibraryPath());
    QVERIFY(client.isLoaded());
    QVERIFY(client.master());
    QVERIFY(client.util());
    QVERIFY(client.provider());
    QCOMPARE(QString::fromLatin1(nl_langinfo(CODESET)), QStringLiteral("UTF-8"));

    // Both variables must name the folder the library lies in.
    const QString bundle = QFileInfo(folder.clientLibraryPath()).absolutePath();
    QCOMPARE(qEnvironmentVariable("FIREBIRD"), bundle);
    QCOMPARE(qEnvironmentVariable("FIREBIRD_MSG"), bundle);
    const QString lock = qEnvironmentVariable("FIREBIRD_LOCK");
    QCOMPARE(lock, client.lockFolder());
    struct stat st = {};
    // lstat doesn't follow a symbolic link, so a link to a folder would fail the directory check
    // below.
    QCOMPARE(::lstat(QFile::encodeName(lock).constData(), &st), 0);
    QVERIFY(S_ISDIR(st.st_mode));
    // The mask leaves just the permission bits; 0700 gives access to the owner alone, who must be
    // the effective user of this process.
    QCOMPARE(st.st_mode & 0777, mode_t(0700));
    QCOMPARE(st.st_uid, ::geteuid());

    auto connection = folder.connect();
    db::Query query;
    query.setConnection(connection.get());
    // MON$DATABASE is Firebird's monitoring table with a single row for the attached database, so
    // reading it proves that the engine answers queries.
    query.setSql(QStringLiteral("SELECT MON$SQL_DIALECT, MON$PAGE_SIZE FROM MON$DATABASE"));
    query.open();
    QCOMPARE(query.field(0).asInteger(), 3);
    QCOMPARE(query.field(1).asInteger(), 8192);
}

void tst_DbClient::sameLibraryAgainIsNoOp()
{
    db::Client &client = db::Client::instance();
    const QString loaded = client.libraryPath();
    client.load(loaded);
    // Another program folder with the same library, as every test fixture has.
    FbTestFolder other;
    QVERIFY2(other.create(), qPrintable(other.errorString()));
    client.load(other.clientLibraryPath());
    // The path stays that of the first load, although the second call named another folder.
    QCOMPARE(client.libraryPath(), loaded);
    auto connection = other.connect();
    QVERIFY(connection->isConnected());
}

// The same file was refused earlier for what it lacks; here the message must say that a library is
// already loaded, and that one must stay in use.
void tst_DbClient::differentLibraryIsRefused()
{
    const QString tommath = QStringLiteral(VELMORA_BUILD_APPFOLDER "/FbDb503/libtommath.so.1");
    try {
        db::Client::instance().load(tommath);
        QFAIL("a second, different library was accepted");
    } catch (const db::Error &e) {
        QVERIFY2(e.message().contains(QLatin1String("already loaded")), qPrintable(e.message()));
    }
    QVERIFY(db::Client::instance().isLoaded());
}

void tst_DbClient::shutdownEndsTheEngine()
{
    FbTestFolder folder;
    QVERIFY2(folder.create(), qPrintable(folder.errorString()));
    auto connection = folder.connect();
    db::Transaction writer;
    writer.setConnection(connection.get());
    // Left open on purpose: disconnecting must end the transaction, so that none is active when
    // the engine shuts down.
    writer.start();
    connection->disconnect();
    QVERIFY(!writer.isActive());

    db::Client::shutdown();
    QVERIFY(!db::Client::instance().isLoaded());
    // Shutdown is final: connecting again throws instead of loading the library anew.
    QVERIFY_THROWS_EXCEPTION(db::Error, connection->connect());
    db::Client::shutdown(); // a second call, as at exit, is harmless
}

QTEST_MAIN(tst_DbClient)
#include "tst_dbclient.moc"
