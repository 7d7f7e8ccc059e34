// The tables added after the first delivered database: made by
// velmora-dbinit in a new file, added to an older one by --upgrade with a
// copy taken first, the existing tables and their rows left as they were.
#include "data/DatabaseBuilder.h"
#include "data/SchemaAdditions.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/ScriptRunner.h"
#include "support/FbTestFolder.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

using velmora::test::FbTestFolder;

// Runs the separate velmora-dbinit program against Firebird files in temporary test folders and
// then inspects the results through connections of its own. One test lets the tool make a new
// file, one upgrades a file holding the first schema, and one names a file that does not exist.
// The upgrade test takes a text dump of the original tables before the run and compares it with
// the backup, with the upgraded file and with the file after a second run. Connections live in
// inner blocks so that they are gone before the tool opens the same file.
class TestSchemaUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void newDatabaseHasAdditions();
    void upgradeAddsMissingTablesOnce();
    void upgradeOfMissingFileFails();

private:
    // Looks one directory above the test's own, so the build must put the tool there. The path
    // comes from the application object, which must exist by then.
    static QString dbinit()
    {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/../velmora-dbinit");
    }
    static int runDbinit(const QStringList &args, QString *output);
};

namespace {

// Every row of every table the first delivered database had, as text.
QString dumpOriginalTables(db::Connection &connection)
{
    // SELECT * makes the dump cover the columns as well as the rows: a column added to one of
    // these tables would give each of its rows one more '|' and change the text.
    QString out;
    for (const char *table : {"SIS_USERS", "SIS_ORANLAR", "ZLV_KPROFIL", "ZLV_BKPROFIL",
                              "ZLV_KBORU", "ZLV_BKBORU", "ZLV_ISKELEBORU", "ZLV_DIGERMALZ"}) {
        db::Query q;
        q.setConnection(&connection);
        // An SQL parameter cannot stand for a table name, so the name is put into the text.
        // Ordering by ID keeps two dumps of equal data equal.
        q.setSql(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(QLatin1String(table)));
        q.open();
        out += QLatin1String(table) + QLatin1String(":\n");
        for (int r = 0; r < q.recordCount(); ++r) {
            for (int f = 0; f < q.fieldCount(); ++f)
                out += q.value(r, f).toString() + u'|';
            out += u'\n';
        }
    }
    return out;
}

// The tables of every addition, as a file made before all of them misses them.
QStringList allAdditionTables()
{
    QStringList tables;
    for (const SchemaAddition &addition : SchemaAdditions())
        tables << SchemaAdditionMarker(addition);
    // One marker per addition, in the order of SchemaAdditions(). The lists are compared with
    // their order, so MissingSchemaAdditions must report in that order too.
    return tables;
}

} // namespace

// Gives the exit code, or -1 when the tool does not start, crashes or runs longer than 60 seconds.
// On a failed wait output keeps its old text; otherwise it is replaced by standard output followed
// by standard error.
int TestSchemaUpgrade::runDbinit(const QStringList &args, QString *output)
{
    QProcess process;
    process.start(dbinit(), args);
    if (!process.waitForFinished(60000))
        return -1;
    *output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void TestSchemaUpgrade::newDatabaseHasAdditions()
{
    FbTestFolder folder;
    QVERIFY2(folder.create(), qPrintable(folder.errorString()));
    // The tool has to make the file itself, so whatever create() left at that path goes first.
    QFile::remove(folder.databasePath());
    QString output;
    QCOMPARE(runDbinit({QStringLiteral("--bundle"), folder.bundlePath(), folder.databasePath()},
                       &output),
             0);
    auto connection = folder.connect();
    QCOMPARE(MissingSchemaAdditions(*connection), QStringList());
    QVERIFY(TableExists(*connection, QString::fromLatin1(PriceHistoryTable)));
}

void TestSchemaUpgrade::upgradeAddsMissingTablesOnce()
{
    // An older file: the first schema only, with rows of its own.
    FbTestFolder folder;
    QVERIFY2(folder.create(), qPrintable(folder.errorString()));
    QString before;
    {
        auto connection = folder.connect();
        db::runScript(*connection, SchemaScript());
        db::runScript(*connection,
                      QStringLiteral("INSERT INTO ZLV_KPROFIL (EBAT1, EBAT2, HR_100, HR_200) "
                                     "VALUES ('40x40', '50x30', 61.25, NULL);\n"
                                     "INSERT INTO ZLV_KBORU (EBAT, HR_150) VALUES ('48,3', 90.5);\n"
                                     "INSERT INTO SIS_USERS (KULLANICIADI) VALUES ('Admin');\n"
                                     "COMMIT;\n"));
        // Proves the starting point: without it, an upgrade that had nothing to do could pass the
        // checks below.
        QCOMPARE(MissingSchemaAdditions(*connection), allAdditionTables());
        before = dumpOriginalTables(*connection);
    }
    const QStringList args = {QStringLiteral("--upgrade"), QStringLiteral("--bundle"),
                              folder.bundlePath(), folder.databasePath()};
    // The name expected for the copy is the database path, ".yedek-" and today's date, ending for
    // example in ".yedek-2027-01-03".
    const QString backup = folder.databasePath() + QStringLiteral(".yedek-") +
                           QDate::currentDate().toString(Qt::ISODate);

    QString output;
    QCOMPARE(runDbinit(args, &output), 0);
    // Every table made is named, not only the one that marks its addition.
    for (const char *table : {"ZLV_FIYATGECMISI", "ZLV_TEKLIF,", "ZLV_TEKLIFYIL", "ZLV_TEKLIFSATIR",
                              "ZLV_AGIRLIK", "ZLV_MUSTERI", "ZLV_TEKLIF.MUSTERIID"})
        QVERIFY2(output.contains(QLatin1String(table)), qPrintable(output));
    {
        // The copy is the file as it was before anything was added.
        FbTestFolder copy;
        QVERIFY2(copy.create(), qPrintable(copy.errorString()));
        // QFile::copy does not overwrite, so the folder's own database must be removed before the
        // backup can take its place.
        QVERIFY(QFile::remove(copy.databasePath()));
        QVERIFY(QFile::copy(backup, copy.databasePath()));
        auto connection = copy.connect();
        QCOMPARE(MissingSchemaAdditions(*connection), allAdditionTables());
        QCOMPARE(dumpOriginalTables(*connection), before);
    }
    {
        auto connection = folder.connect();
        QCOMPARE(MissingSchemaAdditions(*connection), QStringList());
        QCOMPARE(dumpOriginalTables(*connection), before);
        // The customer cards take their discount within 0 to 100, and a
        // quotation's link keeps its customer from being deleted.
        db::runScript(*connection,
                      QStringLiteral("INSERT INTO ZLV_MUSTERI (ID, UNVAN, VERGINO, ISKONTO) "
                                     "VALUES (5, 'DEMİR A.Ş.', '1234567890', 12.5);\n"
                                     "INSERT INTO ZLV_TEKLIF (NUMARA, YIL, SIRANO, REVIZYON, "
                                     "TARIH, KAYITZAMANI, GECERLILIK, UNVAN, KULLANICI, TOPLAM, "
                                     "ACIKLAMA, MUSTERIID) VALUES ('2027-0001', 2027, 1, 0, "
                                     "CURRENT_DATE, LOCALTIMESTAMP, CURRENT_DATE, 'DEMİR A.Ş.', "
                                     "'Admin', 0, '', 5);\n"
                                     "COMMIT;\n"));
        // The quotation just committed refers to customer 5, so the delete has to be refused.
        QVERIFY_THROWS_EXCEPTION(
            std::exception,
            db::runScript(*connection, QStringLiteral("DELETE FROM ZLV_MUSTERI;\n")));
        QVERIFY_THROWS_EXCEPTION(
            std::exception,
            db::runScript(*connection, QStringLiteral("INSERT INTO ZLV_MUSTERI (UNVAN, ISKONTO) "
                                                      "VALUES ('X', 100.5);\n")));
    }

    // Run again: nothing missing, nothing copied, nothing changed.
    QCOMPARE(runDbinit(args, &output), 0);
    // runDbinit replaced the text of the first run, so this word comes from the second one.
    QVERIFY2(output.contains(QStringLiteral("güncel")), qPrintable(output));
    // A second copy made on the same day is looked for under the first name with "-2" added.
    QVERIFY(!QFile::exists(backup + QStringLiteral("-2")));
    auto connection = folder.connect();
    // The customer and quotation added above are in tables the dump leaves out, so it must still
    // equal the one taken before the upgrade.
    QCOMPARE(dumpOriginalTables(*connection), before);
    QCOMPARE(MissingSchemaAdditions(*connection), QStringList());
}

void TestSchemaUpgrade::upgradeOfMissingFileFails()
{
    FbTestFolder folder;
    QVERIFY2(folder.create(), qPrintable(folder.errorString()));
    const QString missing = folder.folder() + QStringLiteral("datalar/YOK.FDB");
    QString output;
    QCOMPARE(runDbinit({QStringLiteral("--upgrade"), QStringLiteral("--bundle"),
                        folder.bundlePath(), missing},
                       &output),
             1);
    QVERIFY2(output.contains(QStringLiteral("bulunamadı")), qPrintable(output));
    QVERIFY(!QFile::exists(missing));
    // The pattern also catches files with a longer name, such as a backup of the missing database.
    QVERIFY(QDir(folder.folder() + QStringLiteral("datalar")).entryList({"YOK*"}).isEmpty());
}

QTEST_GUILESS_MAIN(TestSchemaUpgrade)
#include "tst_schemaupgrade.moc"
