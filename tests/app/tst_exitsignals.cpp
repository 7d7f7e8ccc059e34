#include "data/SchemaAdditions.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include "ProgramCopy.h"
#include "support/FbTestFolder.h"

#include "work/RecoveryFile.h"

#include <QElapsedTimer>
#include <QFile>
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
    void unsavedWorkIsKeptAndComesBack_data();
    void unsavedWorkIsKeptAndComesBack();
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

void TestExitSignals::unsavedWorkIsKeptAndComesBack_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("changedMeanwhile");
    QTest::newRow("SIGTERM") << int(SIGTERM) << false;
    QTest::newRow("SIGINT") << int(SIGINT) << false;
    QTest::newRow("SIGHUP") << int(SIGHUP) << false;
    QTest::newRow("SIGTERM, the price changed before the next start") << int(SIGTERM) << true;
}

// Quotation lines and a typed price left unsaved: a signal ends the program
// without a question, the work is in the recovery file, and the next start
// brings it back after the login.
void TestExitSignals::unsavedWorkIsKeptAndComesBack()
{
    QFETCH(int, signal);
    QFETCH(bool, changedMeanwhile);
    FbTestFolder folder;
    QVERIFY2(folder.create(QStringLiteral(VELMORA_SOURCE_DIR "/src/data/schema.sql")),
             qPrintable(folder.errorString()));
    // A database of this release: the start asks nothing.
    AddMissingSchemaAdditions(*folder.connect());
    auto exec = [&folder](const QString &sql) {
        std::unique_ptr<db::Connection> con = folder.connect();
        db::Transaction write;
        write.setConnection(con.get());
        write.start();
        db::Query q;
        q.setConnection(con.get());
        q.setTransaction(&write);
        q.setSql(sql);
        q.execute();
        write.commit();
    };
    exec(QStringLiteral("INSERT INTO ZLV_KPROFIL (ID, EBAT1, HR_200) VALUES (7, '40x40', 100)"));

    ProgramCopy copy;
    QProcess &program = copy.process;
    QByteArray output = copy.start(folder.folder(), QStringLiteral("work"));
    QVERIFY2(output.contains("lines=2 unsaved=1\nready handlers=1"), output.constData());

    QElapsedTimer clock;
    clock.start();
    ::kill(pid_t(program.processId()), signal);
    QVERIFY2(program.waitForFinished(30000), "the program did not end");
    const qint64 ms = clock.elapsed();
    output += program.readAll();
    qInfo("ended %lld ms after the signal", ms);
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == 0, output.constData());
    QVERIFY2(!output.contains("box:"), output.constData());
    // Ended by its own way out, not by the deadline that stops a hang.
    QVERIFY2(!output.contains("took too long"), output.constData());

    const QString path =
        copy.dataHome() + QStringLiteral("/Kestrav/Velmora/kaydedilmemis-calisma.txt");
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    QCOMPARE(int(file.permissions() & 0x0fff & ~(QFile::ReadUser | QFile::WriteUser)) &
                 int(QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther |
                     QFile::ExeGroup | QFile::ExeOther),
             0);
    const std::optional<TRecoveryWork> work = ReadRecoveryText(file.readAll());
    file.close();
    QVERIFY(work);
    QCOMPARE(work->Lines.size(), 2);
    // The title box writes in capitals as it is typed.
    QCOMPARE(work->HeaderValue(QStringLiteral("Unvan")), QStringLiteral("DENEME İNŞAAT"));
    QCOMPARE(work->PriceEdits.size(), 1);
    const TRecoveryPriceEdit edit = work->PriceEdits.first();
    QCOMPARE(edit.List, QStringLiteral("ZLV_KPROFIL"));
    QCOMPARE(edit.RowId, 7);
    QCOMPARE(edit.Field, QStringLiteral("HR_200"));
    QCOMPARE(edit.Old.toDouble(), 100.0);
    QCOMPARE(edit.New.toDouble(), 123.45);
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".yaziliyor")));

    if (changedMeanwhile)
        exec(QStringLiteral("UPDATE ZLV_KPROFIL SET HR_200 = 111 WHERE ID = 7"));
    output = copy.start(folder.folder(), QStringLiteral("login"));
    QVERIFY2(output.contains("ready handlers=1"), output.constData());
    QVERIFY2(output.contains("box:Kaydedilmemiş Çalışma|Kaydedilmemiş çalışma bulundu ("),
             output.constData());
    // The lines are back, and the price as unsaved unless the database
    // changed it since: that cell is named and left alone.
    QVERIFY2(output.contains(changedMeanwhile ? "lines=2 unsaved=0" : "lines=2 unsaved=1"),
             output.constData());
    QCOMPARE(output.contains("40x40, HR_200: veritabanında şimdi 111,00 (bırakıldığında 100,00)"),
             changedMeanwhile);
    QVERIFY(!QFileInfo::exists(path));
    ::kill(pid_t(program.processId()), SIGTERM);
    QVERIFY(program.waitForFinished(30000));
}

QTEST_GUILESS_MAIN(TestExitSignals)
#include "tst_exitsignals.moc"
