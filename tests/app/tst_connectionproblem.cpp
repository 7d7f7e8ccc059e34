/*
 * Feeds ConnectionProblemText() a set of connection facts and checks the Turkish sentence it
 * returns. One pair of slots covers a local database file: a short keyword in the row spoils one
 * fact, and the text must begin with the expected sentence. The other pair covers a server: the
 * row's location goes through VeriTabaniKonumuCoz() first, and its parts are added to the engine's
 * text and error code. No database is opened here; the engine's messages are typed into the rows.
 */
#include "app/ConnectionProblem.h"
#include "data/DatabaseServer.h"

#include <QtTest>

// Each way the database can be unavailable gets its own explanation; the
// engine's texts are those measured on this engine.
class TestConnectionProblem : public QObject
{
    Q_OBJECT

private slots:
    // QtTest pairs slots by name: a slot ending in _data fills the table, and the slot without
    // that ending runs once for each row.
    void explanation_data();
    void explanation();
    void serverExplanation_data();
    void serverExplanation();
};

void TestConnectionProblem::explanation_data()
{
    QTest::addColumn<QString>("engine");
    // A keyword that explanation() turns into one changed fact. An empty string leaves the file
    // present, readable and writable, so the engine's text alone must decide.
    QTest::addColumn<QString>("facts");
    QTest::addColumn<QString>("starts");
    // Shared beginning of the engine's message. It ends in a line break, so a row adds only the
    // last line, the one that tells the cases apart.
    const QString open =
        QStringLiteral("I/O error during \"open\" operation for file \"/p/datalar/VELMORA.FDB\"\n"
                       "-Error while trying to open file\n");
    QTest::newRow("missing file") << open + "-No such file or directory"
                                  << "missing"
                                  << "Veri tabanı dosyası bulunamadı.";
    QTest::newRow("held by another program")
        << "I/O error during \"lock\" operation for file \"/p/datalar/VELMORA.FDB\"\n"
           "-Database already opened with engine instance, incompatible with current"
        << ""
        << "Veri tabanı dosyası başka bir program tarafından kullanılıyor.";
    QTest::newRow("read-only file")
        << "no permission for read-write access to database /p/datalar/VELMORA.FDB"
        << "file read-only"
        << "Veri tabanı dosyası salt okunur";
    QTest::newRow("read-only file system") << open + "-Read-only file system"
                                           << ""
                                           << "Veri tabanı dosyası salt okunur";
    // The engine's text is the same as in "unreadable file" below; only the facts separate a
    // folder that can't be written from a file that can't be read.
    QTest::newRow("read-only folder") << open + "-Permission denied"
                                      << "folder read-only"
                                      << "Veri tabanının klasörü salt okunur";
    QTest::newRow("unreadable file") << open + "-Permission denied"
                                     << "unreadable"
                                     << "Veri tabanı dosyasını okuma izniniz yok.";
    QTest::newRow("disk full") << "I/O error during \"write\" operation\n-No space left on device"
                               << ""
                               << "Diskte yer kalmadı.";
    // The last line says nothing about space, so the expected sentence can come only from
    // DiskFull.
    QTest::newRow("disk full by the file system") << open + "-Something else"
                                                  << "full"
                                                  << "Diskte yer kalmadı.";
    QTest::newRow("engine files missing")
        << "Cannot load the Firebird client library /p/FbDb503/libfbclient.so.2: not found"
        << "library"
        << "Veri tabanı motoru yüklenemedi";
    // The fallback: no fact is spoiled, and for a local file even a login error gets the general
    // sentence. With a server, the "wrong user or password" row expects a more exact one.
    QTest::newRow("anything else") << "Your user name and password are not defined"
                                   << ""
                                   << "Veri tabanına bağlanılamadı.";
}

void TestConnectionProblem::explanation()
{
    QFETCH(QString, engine);
    QFETCH(QString, facts);
    QFETCH(QString, starts);
    TConnectionFacts f;
    f.EngineText = engine;
    // Each fact compares against one keyword, so a row spoils at most one. For "folder read-only",
    // FolderWritable becomes false while FileExists, FileWritable and FileReadable stay true.
    f.FileExists = facts != QLatin1String("missing");
    f.FileWritable = facts != QLatin1String("file read-only");
    f.FolderWritable = facts != QLatin1String("folder read-only");
    f.FileReadable = facts != QLatin1String("unreadable");
    f.DiskFull = facts == QLatin1String("full");
    f.ClientLibraryFailed = facts == QLatin1String("library");
    const QString text = ConnectionProblemText(f);
    // Only the beginning is compared, so the text may go on after it. On failure the whole text is
    // printed.
    QVERIFY2(text.startsWith(starts), qPrintable(text));
}

// A server location: each failure names its cause, never a missing file; the
// engine's texts and codes are those this engine gives through its Remote
// provider (measured against the private test server).
void TestConnectionProblem::serverExplanation_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("engine");
    // The column type must match the values streamed in and the type in QFETCH, hence the L suffix
    // on each code.
    QTest::addColumn<long>("gds");
    QTest::addColumn<QString>("starts");
    QTest::addColumn<QString>("names"); // also in the text
    const QString network =
        QStringLiteral("Unable to complete network request to host \"dukkan\".\n");
    // This row and the next carry the same code, 335544721, yet expect different sentences, so the
    // engine's text has to be looked at too.
    QTest::newRow("nobody listens, or no route")
        << "dukkan/3051:/srv/VELMORA.FDB" << network + "-Failed to establish a connection."
        << 335544721L << "Sunucuya ulaşılamadı ya da sunucu bağlantıyı reddetti"
        << "\"dukkan\"";
    QTest::newRow("unknown host name")
        << "dukkan:/srv/VELMORA.FDB"
        << network + "-Failed to locate host machine.\n-The specified name was not found in "
                     "the hosts file or Domain Name Services."
        << 335544721L << "Sunucu bulunamadı"
        << "sunucu/3050:takma-ad";
    QTest::newRow("wrong user or password")
        << "dukkan:VELMORA"
        << "Your user name and password are not defined. Ask your database administrator to set "
           "up a Firebird login."
        << 335544472L << "Sunucu \"dukkan\" kullanıcı adını ya da parolayı kabul etmedi"
        << "Database/ServerPassword";
    // The code and the last line equal those of a missing local file. The answer must speak of the
    // server instead and quote the name as the location gave it.
    QTest::newRow("no such alias")
        << "dukkan:VELMORAA"
        << "I/O error during \"open\" operation for file \"VELMORAA\"\n-Error while trying to "
           "open file\n-No such file or directory"
        << 335544344L << "Sunucuda böyle bir veri tabanı ya da takma ad yok: \"VELMORAA\""
        << "sunucu:/yol/VELMORA.FDB";
    QTest::newRow("no such file on the server")
        << "dukkan/3050:/srv/yok/VELMORA.FDB"
        << "I/O error during \"open\" operation for file \"/srv/yok/VELMORA.FDB\"\n-Error "
           "while trying to open file\n-No such file or directory"
        << 335544344L << "Sunucuda böyle bir veri tabanı ya da takma ad yok: \"/srv/yok/"
        << "Database/Location";
    // Nothing follows the colon, so no database is named. The code is 0 because the location is
    // refused before any engine error exists.
    QTest::newRow("a location that is no server's")
        << "dukkan:"
        << "Veri tabanı konumu geçersiz" << 0L
        << "Veri tabanı konumu (Database/Location) bir sunucu adresi değil: \"dukkan:\""
        << "sunucu/3050:takma-ad";
    // TCP ports end at 65535, so 70000 makes the whole location invalid although host and path are
    // well formed.
    QTest::newRow("a port out of range")
        << "dukkan/70000:/srv/VELMORA.FDB"
        << "Veri tabanı konumu geçersiz" << 0L
        << "Veri tabanı konumu (Database/Location) bir sunucu adresi değil"
        << "sunucu:/yol/VELMORA.FDB";
}

void TestConnectionProblem::serverExplanation()
{
    QFETCH(QString, location);
    QFETCH(QString, engine);
    QFETCH(long, gds);
    QFETCH(QString, starts);
    QFETCH(QString, names);
    // The location is split by the program's own parser, so a change in how it reads addresses
    // shows up here as well.
    const TVeriTabaniKonumu konum = VeriTabaniKonumuCoz(location);
    TConnectionFacts f;
    f.EngineText = engine;
    f.GdsCode = gds;
    f.Server = konum.Sunucu;
    f.LocationValid = konum.Gecerli;
    f.Location = location;
    f.Host = konum.Host;
    f.Database = konum.Dosya;
    // What the file system says of a path that is no file here plays no part.
    f.FileExists = false;
    const QString text = ConnectionProblemText(f);
    QVERIFY2(text.startsWith(starts), qPrintable(text));
    // The second fragment may stand anywhere in the text: the quoted host, a sample address or the
    // name of the setting to correct.
    QVERIFY2(text.contains(names), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("dosyası bulunamadı")), qPrintable(text));
    // The engine's English stays behind the details.
    QVERIFY2(!text.contains(QStringLiteral("Unable to complete")), qPrintable(text));
}

// Only text is handled, so a QCoreApplication without any display is enough.
QTEST_GUILESS_MAIN(TestConnectionProblem)
#include "tst_connectionproblem.moc"
