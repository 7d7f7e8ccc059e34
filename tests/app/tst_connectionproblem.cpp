/*
 * Checks which explanation ConnectionProblemText gives for a failed connection, going by the
 * engine's text and by facts about the file, folder, disk and client library. A row names at most
 * one adverse fact as a single word, and explanation() turns that word into a TConnectionFacts
 * with the rest in order, so a cause is tested by itself. The answer is compared by its opening
 * words, which leaves the remainder of the text free to change.
 */
#include "app/ConnectionProblem.h"

#include <QtTest>

// Each way the database can be unavailable gets its own explanation; the
// engine's texts are those measured on this engine.
class TestConnectionProblem : public QObject
{
    Q_OBJECT

private slots:
    void explanation_data();
    void explanation();
};

void TestConnectionProblem::explanation_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("facts");
    QTest::addColumn<QString>("starts");
    // Several rows share this opening and differ in the line appended to it or in the facts, so
    // the opening alone cannot decide the answer.
    const QString open =
        QStringLiteral("I/O error during \"open\" operation for file \"/p/datalar/VELMORA.FDB\"\n"
                       "-Error while trying to open file\n");
    QTest::newRow("missing file") << open + "-No such file or directory"
                                  << "missing"
                                  << "Veri tabanı dosyası bulunamadı.";
    // No adverse fact is set here, so the lock text by itself has to lead to the explanation.
    QTest::newRow("held by another program")
        << "I/O error during \"lock\" operation for file \"/p/datalar/VELMORA.FDB\"\n"
           "-Database already opened with engine instance, incompatible with current"
        << ""
        << "Veri tabanı dosyası başka bir program tarafından kullanılıyor.";
    QTest::newRow("read-only file")
        << "no permission for read-write access to database /p/datalar/VELMORA.FDB"
        << "file read-only"
        << "Veri tabanı dosyası salt okunur";
    // The facts describe a writable file and folder in this row; the engine's last line is the
    // sole sign of the read-only state.
    QTest::newRow("read-only file system") << open + "-Read-only file system"
                                           << ""
                                           << "Veri tabanı dosyası salt okunur";
    // This row and the next have the same engine text. The facts alone separate a read-only folder
    // from a file that may not be read.
    QTest::newRow("read-only folder") << open + "-Permission denied"
                                      << "folder read-only"
                                      << "Veri tabanının klasörü salt okunur";
    QTest::newRow("unreadable file") << open + "-Permission denied"
                                     << "unreadable"
                                     << "Veri tabanı dosyasını okuma izniniz yok.";
    QTest::newRow("disk full") << "I/O error during \"write\" operation\n-No space left on device"
                               << ""
                               << "Diskte yer kalmadı.";
    // The engine's last line names no known cause, so the full disk has to be recognised from
    // DiskFull.
    QTest::newRow("disk full by the file system") << open + "-Something else"
                                                  << "full"
                                                  << "Diskte yer kalmadı.";
    QTest::newRow("engine files missing")
        << "Cannot load the Firebird client library /p/FbDb503/libfbclient.so.2: not found"
        << "library"
        << "Veri tabanı motoru yüklenemedi";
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
    // The facts that are good when true become false just for their own word, and the two failure
    // flags become true just for theirs. With "unreadable", FileReadable is false and the other
    // facts are in order. A misspelt word would act like the empty one, so a new row needs its
    // word matched here.
    f.FileExists = facts != QLatin1String("missing");
    f.FileWritable = facts != QLatin1String("file read-only");
    f.FolderWritable = facts != QLatin1String("folder read-only");
    f.FileReadable = facts != QLatin1String("unreadable");
    f.DiskFull = facts == QLatin1String("full");
    f.ClientLibraryFailed = facts == QLatin1String("library");
    const QString text = ConnectionProblemText(f);
    QVERIFY2(text.startsWith(starts), qPrintable(text));
}

QTEST_GUILESS_MAIN(TestConnectionProblem)
#include "tst_connectionproblem.moc"
