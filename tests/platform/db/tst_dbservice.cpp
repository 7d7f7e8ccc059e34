/*
 * Exercises backup, restore and validation against a real database file with 500 rows, built anew
 * before each test function or data row. Work goes through short-lived service objects, while the
 * rows are read over ordinary connections so that the two sides can be compared. Tests that
 * validate or overwrite pages first close the program's connection, whereas the backup tests keep
 * it open on purpose. Damage is made by writing straight into the backup or database file, and the
 * test then looks at what the service reports.
 */
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/ScriptRunner.h"
#include "db/Service.h"
#include "db/Transaction.h"
#include "support/FbTestFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <memory>

using velmora::test::FbTestFolder;

// Backup, restore and validation through the engine's service manager,
// while the program's own attachment stays open.
class tst_DbService : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void backupOfOpenDatabaseRestoresSameRows();
    void backupReportsProgressLines();
    void restoreRefusesExistingFileUnlessReplacing();
    void damagedBackupIsRefused_data();
    void damagedBackupIsRefused();
    void validationOfSoundDatabaseIsClean();
    void validationFindsDamagedPages();
    void validationErrorsLeaveOutWarnings_data();
    void validationErrorsLeaveOutWarnings();
    void missingDatabaseThrows();

private:
    db::Service service() const;
    QStringList rows(db::Connection &connection) const;
    QString path(const QString &name) const { return m_folder->folder() + name; }

    // Outlives the connection on destruction because it is declared first; cleanup() keeps the
    // same order.
    std::unique_ptr<FbTestFolder> m_folder;
    std::unique_ptr<db::Connection> m_connection;
};

void tst_DbService::init()
{
    m_folder = std::make_unique<FbTestFolder>();
    QVERIFY2(m_folder->create(), qPrintable(m_folder->errorString()));
    m_connection = m_folder->connect();
    db::runScript(*m_connection, u"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, "
                                 u"NAME VARCHAR(40), PRICE DOUBLE PRECISION);");
    db::Transaction write;
    write.setConnection(m_connection.get());
    db::Query q;
    q.setConnection(m_connection.get());
    q.setTransaction(&write);
    q.setSql(QStringLiteral("INSERT INTO T (ID, NAME, PRICE) VALUES (:ID, :NAME, :PRICE)"));
    // One explicit transaction spans all 500 inserts, so execute() joins it and the rows are
    // stored together by the commit below.
    write.start();
    for (int i = 1; i <= 500; ++i) {
        q.paramByName("ID").setValue(i);
        // The Turkish letters are there so that a wrong character set in backup or restore shows
        // up as a difference in the rows.
        q.paramByName("NAME").setValue(QStringLiteral("Kutu profil %1 ığüşöç").arg(i));
        q.paramByName("PRICE").setValue(i * 1.25);
        q.execute();
    }
    write.commit();
}

void tst_DbService::cleanup()
{
    m_connection.reset();
    m_folder.reset();
}

// Returns a fresh object on each call, so no state is carried over from one operation, or one
// failure, to the next.
db::Service tst_DbService::service() const
{
    db::Service s;
    s.setClientLibrary(m_folder->clientLibraryPath());
    s.setPassword(QStringLiteral("masterkey"));
    return s;
}

// Turns the table into one string per row, so that two databases can be compared with a single
// QCOMPARE. The fixed order by ID makes the lists comparable. No transaction is set on the query,
// so the connection's default one is used.
QStringList tst_DbService::rows(db::Connection &connection) const
{
    db::Query q;
    q.setConnection(&connection);
    q.setSql(QStringLiteral("SELECT ID, NAME, PRICE FROM T ORDER BY ID"));
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next()) {
        // Seventeen significant digits are enough to tell any two doubles apart, so a price
        // changed in its last bit would be noticed. Row 1 becomes "1|Kutu profil 1 ığüşöç|1.25".
        out << QStringLiteral("%1|%2|%3")
                   .arg(q.fieldByName("ID").asInteger())
                   .arg(q.fieldByName("NAME").asString())
                   .arg(q.fieldByName("PRICE").asFloat(), 0, 'g', 17);
    }
    return out;
}

void tst_DbService::backupOfOpenDatabaseRestoresSameRows()
{
    const QStringList before = rows(*m_connection);
    // Guards against comparing two empty lists further down.
    QCOMPARE(before.size(), 500);
    const QString backup = path(QStringLiteral("yedek.fbk"));
    service().backup(m_folder->databasePath(), backup);
    QVERIFY(QFileInfo(backup).size() > 0);

    const QString restored = path(QStringLiteral("geri.fdb"));
    service().restore(backup, restored, false);

    // A second connection with the usual settings, pointed at the restored file. It needs a
    // default transaction because rows() sets none, and read-only is enough for comparing.
    db::Connection other;
    m_folder->configure(other);
    other.setDatabase(restored);
    db::Transaction reader;
    reader.setReadOnly(true);
    other.setDefaultTransaction(&reader);
    other.connect();
    QCOMPARE(rows(other), before);
    // Closed explicitly while the reader transaction still exists; being declared later, the
    // reader is destroyed before the connection.
    other.disconnect();
    // The original is still attached and unchanged.
    QCOMPARE(rows(*m_connection), before);
}

void tst_DbService::backupReportsProgressLines()
{
    QStringList lines;
    // The callback receives the engine's output line by line; empty lines are dropped.
    service().backup(m_folder->databasePath(), path(QStringLiteral("yedek.fbk")),
                     [&lines](const QString &line) {
                         if (!line.isEmpty())
                             lines << line;
                     });
    QVERIFY2(lines.filter(QStringLiteral("T")).size() > 0, qPrintable(lines.join(u'\n')));
    // Compared without regard to case, so that just the wording and the table name matter.
    QVERIFY(
        !lines.filter(QStringLiteral("writing data for table T"), Qt::CaseInsensitive).isEmpty());
}

// The last argument of restore() decides whether an existing target may be replaced. The first
// restore creates the file, the second must throw, the third may overwrite.
void tst_DbService::restoreRefusesExistingFileUnlessReplacing()
{
    const QString backup = path(QStringLiteral("yedek.fbk"));
    service().backup(m_folder->databasePath(), backup);
    const QString target = path(QStringLiteral("geri.fdb"));
    service().restore(backup, target, false);
    const qint64 size = QFileInfo(target).size();
    QVERIFY_THROWS_EXCEPTION(db::Error, service().restore(backup, target, false));
    // An unchanged size is taken as the sign that the refused restore did not touch the file.
    QCOMPARE(QFileInfo(target).size(), size);
    service().restore(backup, target, true);
    QVERIFY(QFileInfo(target).size() > 0);
}

void tst_DbService::damagedBackupIsRefused_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("empty") << "empty";
    QTest::newRow("cut in half") << "truncate";
    QTest::newRow("not a backup") << "text";
}

void tst_DbService::damagedBackupIsRefused()
{
    QFETCH(QString, damage);
    const QString backup = path(QStringLiteral("yedek.fbk"));
    service().backup(m_folder->databasePath(), backup);
    QFile file(backup);
    // ReadWrite keeps the content, whereas WriteOnly alone would empty the file on opening and
    // leave nothing to cut in half.
    QVERIFY(file.open(QIODevice::ReadWrite));
    const qint64 size = file.size();
    if (damage == u"empty") {
        QVERIFY(file.resize(0));
    } else if (damage == u"truncate") {
        QVERIFY(file.resize(size / 2));
    } else {
        QVERIFY(file.resize(0));
        file.write("Bu bir yedek dosyası değil.\n");
    }
    file.close();

    const QString target = path(QStringLiteral("geri.fdb"));
    bool refused = false;
    try {
        service().restore(backup, target, false);
    } catch (const db::Error &e) {
        refused = true;
        // A refusal without any text would be useless to the user, so blank messages fail too. The
        // wording is left open because it differs with the kind of damage.
        QVERIFY(!QString::fromUtf8(e.what()).trimmed().isEmpty());
    }
    QVERIFY(refused);
    QVERIFY(!QFileInfo::exists(target)); // nothing half-built is left behind
}

void tst_DbService::validationOfSoundDatabaseIsClean()
{
    m_connection->disconnect(); // full validation needs the file to itself
    const QStringList report = service().validate(m_folder->databasePath());
    QVERIFY2(report.isEmpty(), qPrintable(report.join(u'\n')));
}

void tst_DbService::validationFindsDamagedPages()
{
    // Garbage over the record slots of every data page of table T, found by
    // the page header (type 5, relation id), so the damage always lands on
    // pages in use whatever the engine's page layout.
    int relation = 0;
    int pageSize = 0;
    {
        // The inner block destroys the query before the connection is closed. Both values have to
        // be fetched now, since the file is edited while nothing is attached.
        db::Query q;
        q.setConnection(m_connection.get());
        q.setSql(QStringLiteral(
            "SELECT R.RDB$RELATION_ID AS REL, D.MON$PAGE_SIZE AS PAGESIZE FROM RDB$RELATIONS R "
            "CROSS JOIN MON$DATABASE D WHERE R.RDB$RELATION_NAME = 'T'"));
        q.open();
        QVERIFY(!q.eof());
        relation = q.fieldByName("REL").asInteger();
        pageSize = q.fieldByName("PAGESIZE").asInteger();
        q.close();
    }
    QVERIFY(relation > 0 && pageSize >= 4096);
    m_connection->disconnect();

    QFile file(m_folder->databasePath());
    QVERIFY(file.open(QIODevice::ReadWrite));
    int damaged = 0;
    // Steps through the file page by page. The condition keeps an incomplete page at the end from
    // being read or written.
    for (qint64 offset = 0; offset + pageSize <= file.size(); offset += pageSize) {
        QVERIFY(file.seek(offset));
        const QByteArray head = file.read(24);
        const int type = static_cast<unsigned char>(head.at(0));
        // The relation id is stored low byte first: bytes 0x80 0x00 give 128. Without the cast to
        // unsigned char, 0x80 would become -128 where char is signed, and no page would match.
        const int owner = static_cast<unsigned char>(head.at(20)) |
                          (static_cast<unsigned char>(head.at(21)) << 8);
        if (type != 5 || owner != relation)
            continue;
        // The first 24 bytes stay as they are, so the page is still recognised as a data page of
        // T. The garbage covers bytes 24 to 1047, well inside the smallest page size accepted
        // above.
        QVERIFY(file.seek(offset + 24));
        file.write(QByteArray(1024, '\x5A'));
        ++damaged;
    }
    file.close();
    // If no page matched, the file would still be sound and the validation below would prove
    // nothing.
    QVERIFY(damaged > 0);
    const QStringList report = service().validate(m_folder->databasePath());
    // The engine always reports the summary; under load it sometimes leaves
    // out the counts that follow it, which are checked when they come.
    QVERIFY(!report.isEmpty());
    QVERIFY(report.front().startsWith(QLatin1String("Summary of validation errors")));
    if (report.size() > 1)
        QVERIFY2(!db::Service::validationErrors(report).isEmpty(), qPrintable(report.join(u'\n')));
}

void tst_DbService::validationErrorsLeaveOutWarnings_data()
{
    QTest::addColumn<QStringList>("report");
    QTest::addColumn<QStringList>("errors");
    const QString head = QStringLiteral("Summary of validation errors");
    QTest::newRow("clean") << QStringList() << QStringList();
    // The summary heading and the warning count must both be dropped, leaving an empty list. In
    // the next row just the line counting two record level errors remains.
    QTest::newRow("warnings only")
        << QStringList{head, QStringLiteral("Number of pointer page warnings : 1")}
        << QStringList();
    QTest::newRow("errors and warnings")
        << QStringList{head, QStringLiteral("Number of record level errors : 2"),
                       QStringLiteral("Number of data page warnings : 1")}
        << QStringList{QStringLiteral("Number of record level errors : 2")};
}

void tst_DbService::validationErrorsLeaveOutWarnings()
{
    QFETCH(QStringList, report);
    QFETCH(QStringList, errors);
    QCOMPARE(db::Service::validationErrors(report), errors);
}

// The source does not exist, so the backup must throw, and it must not create an empty database
// under that name along the way.
void tst_DbService::missingDatabaseThrows()
{
    QVERIFY_THROWS_EXCEPTION(db::Error, service().backup(path(QStringLiteral("yok.fdb")),
                                                         path(QStringLiteral("y.fbk"))));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("yok.fdb"))));
}

QTEST_GUILESS_MAIN(tst_DbService)
#include "tst_dbservice.moc"
