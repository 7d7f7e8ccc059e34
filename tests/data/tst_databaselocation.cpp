// The Database/Location setting: what counts as a server, what the client
// library is given and what the status bar shows.
#include "data/DatabaseServer.h"
#include "data/Settings.h"
#include "data/uDM.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "support/AppTestFolder.h"

#include <QTest>

// Each slot that depends on VELMORA_DATABASE_LOCATION sets or clears it itself, because an
// environment variable belongs to the whole process and outlives the slot that set it.
class TestDatabaseLocation : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void dataModuleUsesTheLocation_data();
    void dataModuleUsesTheLocation();
    void invalidLocationIsRefusedInTurkish();
    void embeddedStaysTheDefault();
};

// Invalid text still counts as a server: it gives server true, valid false and an empty connection
// text, and the status bar then shows the same text as for the embedded database.
void TestDatabaseLocation::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("server");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("status");

    // Empty or blank text means the embedded database, so it is valid without being a server.
    QTest::newRow("empty") << "" << false << true << ""
                           << "Veri Tabanı : VELMORA.FDB";
    QTest::newRow("blanks") << "   " << false << true << ""
                            << "Veri Tabanı : VELMORA.FDB";
    // The status keeps the host and only the last part of the path, while the client library gets
    // the full text.
    QTest::newRow("host and path")
        << "dukkan:/srv/firebird/VELMORA.FDB" << true << true << "dukkan:/srv/firebird/VELMORA.FDB"
        << "Veri Tabanı : dukkan:VELMORA.FDB";
    // Outer blanks are cut off. The port stays in the connection text but is left out of the
    // status.
    QTest::newRow("host, port and path") << " 192.168.1.10/3051:/data/VELMORA.FDB " << true << true
                                         << "192.168.1.10/3051:/data/VELMORA.FDB"
                                         << "Veri Tabanı : 192.168.1.10:VELMORA.FDB";
    QTest::newRow("alias") << "ofis.local:VELMORA" << true << true << "ofis.local:VELMORA"
                           << "Veri Tabanı : ofis.local:VELMORA";
    // The first colon ends the host and the second belongs to the drive. The backslash must count
    // as a path separator, or the status would show the whole path.
    QTest::newRow("windows path on the server")
        << "kasa:C:\\Veri\\VELMORA.FDB" << true << true << "kasa:C:\\Veri\\VELMORA.FDB"
        << "Veri Tabanı : kasa:VELMORA.FDB";
    QTest::newRow("plain path is no server") << "/srv/VELMORA.FDB" << true << false << ""
                                             << "Veri Tabanı : VELMORA.FDB";
    QTest::newRow("drive letter is no host") << "C:\\Veri\\VELMORA.FDB" << true << false << ""
                                             << "Veri Tabanı : VELMORA.FDB";
    // 70000 lies above 65535, the highest TCP port.
    QTest::newRow("port out of range") << "dukkan/70000:/x.fdb" << true << false << ""
                                       << "Veri Tabanı : VELMORA.FDB";
    QTest::newRow("nothing after the colon") << "dukkan:" << true << false << ""
                                             << "Veri Tabanı : VELMORA.FDB";
    // Only blanks around the text are forgiven, not one inside the host.
    QTest::newRow("blank in the host") << "dük kan:/x.fdb" << true << false << ""
                                       << "Veri Tabanı : VELMORA.FDB";
}

void TestDatabaseLocation::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, server);
    QFETCH(bool, valid);
    QFETCH(QString, connection);
    QFETCH(QString, status);
    const TVeriTabaniKonumu k = VeriTabaniKonumuCoz(text);
    QCOMPARE(k.Sunucu, server);
    QCOMPARE(k.Gecerli, valid);
    QCOMPARE(k.BaglantiMetni, connection);
    QCOMPARE(VeriTabaniDurumMetni(k), status);
}

void TestDatabaseLocation::dataModuleUsesTheLocation_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("user");
    QTest::newRow("embedded") << ""
                              << "Local"
                              << "SYSDBA";
    // KASA is expected only here. The embedded row runs with the same user setting and must still
    // give SYSDBA.
    QTest::newRow("server") << "dukkan/3051:/srv/VELMORA.FDB"
                            << "Remote"
                            << "KASA";
}

// Calls the connect hook directly and reads back what it set, so no server named dukkan has to
// exist.
void TestDatabaseLocation::dataModuleUsesTheLocation()
{
    QFETCH(QString, location);
    QFETCH(QString, protocol);
    QFETCH(QString, user);
    velmora::test::AppTestFolder folder;
    QVERIFY2(folder.create(velmora::test::AppTestFolder::Content::SchemaOnly),
             qPrintable(folder.errorString()));
    const QString oldUser = Settings::DatabaseUser();
    Settings::SetDatabaseUser(QStringLiteral("KASA"));
    TDM *dm = folder.createDataModule();
    qputenv("VELMORA_DATABASE_LOCATION", location.toUtf8());
    dm->ConFbVelmoraBeforeConnect();
    // Restored before the comparisons, because a failed QCOMPARE leaves the slot at once and would
    // keep KASA in the settings.
    Settings::SetDatabaseUser(oldUser);
    QCOMPARE(dm->ConFbVelmora->option(QStringLiteral("Protocol")), protocol);
    QCOMPARE(dm->ConFbVelmora->userName(), user);
    QCOMPARE(dm->ConFbVelmora->database(), location.isEmpty() ? folder.databasePath() : location);
}

void TestDatabaseLocation::invalidLocationIsRefusedInTurkish()
{
    velmora::test::AppTestFolder folder;
    QVERIFY2(folder.create(velmora::test::AppTestFolder::Content::SchemaOnly),
             qPrintable(folder.errorString()));
    TDM *dm = folder.createDataModule();
    qputenv("VELMORA_DATABASE_LOCATION", "C:\\VELMORA.FDB");
    // Only the start of the message is compared, so the text after it may vary. QFAIL catches the
    // case where connect() returns without an error.
    try {
        dm->ConFbVelmora->connect();
        QFAIL("an invalid location connected");
    } catch (const db::Error &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Veri tabanı konumu geçersiz")),
                 qPrintable(e.message()));
    }
    QVERIFY(!dm->ConFbVelmora->isConnected());
}

void TestDatabaseLocation::embeddedStaysTheDefault()
{
    // Cleared first, so that a location left in the environment by the slots above cannot stand in
    // for the stored setting tested here.
    qunsetenv("VELMORA_DATABASE_LOCATION");
    // Read after the variable is gone, so the value put back at the end is the stored one.
    const QString saved = Settings::DatabaseLocation();
    Settings::SetDatabaseLocation(QString());
    QCOMPARE(Settings::DatabaseLocation(), QString());
    QCOMPARE(VeriTabaniDurumMetni(), QStringLiteral("Veri Tabanı : VELMORA.FDB"));
    QCOMPARE(Settings::DatabaseUser(), QStringLiteral("SYSDBA"));
    Settings::SetDatabaseLocation(saved);
}

QTEST_GUILESS_MAIN(TestDatabaseLocation)
#include "tst_databaselocation.moc"
