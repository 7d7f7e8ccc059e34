/*
 * Measures one uninterrupted price save run by a separate probe process, then repeats it from the
 * same starting database and kills it after a set share of that time. The probe's output drives
 * both: "saving" starts the clock, and "saved" marks an end. After each kill the row counts and
 * the engine's validation are checked on the file left behind. The cases need initTestCase to have
 * set the pristine copy and the duration, and the last test needs the kills counted by the rows
 * before it.
 */
#include "db/Connection.h"
#include "db/Query.h"
#include "db/Service.h"
#include "db/Transaction.h"
#include "support/AppTestFolder.h"

#include "PriceTabFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <csignal>
#include <memory>

using velmora::test::AppTestFolder;
using velmora::test::TPriceTabState;

constexpr int kRows = 20000;

// A save of a large price tab killed with SIGKILL at varied moments: the
// table holds all of the save or none of it, and the engine's validation
// finds the database sound every time.
class TestCrashSave : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void killedSaveLeavesAllOrNothing_data();
    void killedSaveLeavesAllOrNothing();
    void someKillsFellInsideTheSave();

private:
    QString probe() const
    {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/probe_pricesave");
    }
    void freshDatabase();
    bool startProbe(QProcess &process, QString *output);
    TPriceTabState state();
    QStringList validate();

    // Owns the temporary program folder; the probe gets its path as its only argument.
    AppTestFolder m_folder;
    // Filled database with no save run on it; freshDatabase() copies it back before every probe.
    QString m_pristine;
    // Milliseconds from seeing "saving" to the probe's end; the kill delays are percentages of it.
    qint64 m_saveMs = 0;
    // Adds up over the data rows, so it must not be reset between them.
    int m_killedMidway = 0;
};

void TestCrashSave::initTestCase()
{
    QVERIFY2(m_folder.create(), qPrintable(m_folder.errorString()));
    velmora::test::fillPriceTab(m_folder, kRows);
    m_pristine = m_folder.folder() + QStringLiteral("pristine.fdb");
    QVERIFY(QFile::copy(m_folder.databasePath(), m_pristine));
    QCOMPARE(state().untouched, kRows);

    // One save to its end: what "all" looks like and how long it takes.
    QProcess process;
    QString output;
    QVERIFY2(startProbe(process, &output), qPrintable(output));
    QElapsedTimer timer;
    timer.start();
    QVERIFY(process.waitForFinished(120000));
    m_saveMs = timer.elapsed();
    output += QString::fromLocal8Bit(process.readAllStandardOutput());
    QVERIFY2(output.contains(QStringLiteral("\nsaved")), qPrintable(output));
    QCOMPARE(process.exitCode(), 0);
    const TPriceTabState done = state();
    QCOMPARE(done.saved, kRows);
    QCOMPARE(done.untouched, 0);
    const QStringList report = validate();
    QVERIFY2(report.isEmpty(), qPrintable(report.join(u'\n')));
    qInfo("an uninterrupted save of %d rows took about %lld ms", kRows, m_saveMs);
}

void TestCrashSave::freshDatabase()
{
    QFile::remove(m_folder.databasePath());
    QVERIFY(QFile::copy(m_pristine, m_folder.databasePath()));
}

// Restores the database, then blocks until the probe announces its save. Text already read stays
// in output, since "saved" may arrive in the same chunk as "saving". On a failed wait the probe's
// stderr is added, so the caller's message shows the cause.
bool TestCrashSave::startProbe(QProcess &process, QString *output)
{
    freshDatabase();
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(probe(), {m_folder.folder()});
    if (!process.waitForStarted(30000))
        return false;
    // Until the save begins.
    while (!output->contains(QStringLiteral("saving\n"))) {
        if (!process.waitForReadyRead(120000)) {
            *output += QString::fromLocal8Bit(process.readAllStandardOutput() +
                                              process.readAllStandardError());
            return false;
        }
        *output += QString::fromLocal8Bit(process.readAllStandardOutput());
    }
    return true;
}

TPriceTabState TestCrashSave::state()
{
    return velmora::test::priceTabState(m_folder.base(), m_folder.databasePath());
}

QStringList TestCrashSave::validate()
{
    QStringList report;
    velmora::test::validationErrors(m_folder.base(), m_folder.databasePath(), &report);
    return report;
}

void TestCrashSave::killedSaveLeavesAllOrNothing_data()
{
    QTest::addColumn<int>("percent"); // of an uninterrupted save's time
    for (int percent : {0, 2, 5, 10, 20, 30, 45, 60, 75, 90, 100, 120})
        QTest::addRow("kill at %d%%", percent) << percent;
}

void TestCrashSave::killedSaveLeavesAllOrNothing()
{
    QFETCH(int, percent);
    QProcess process;
    QString output;
    QVERIFY2(startProbe(process, &output), qPrintable(output));
    // Milliseconds times 1000 gives microseconds: with a save of 800 ms, 5 percent sleeps 40000 us
    // and 120 percent 960000 us, past the measured end.
    QThread::usleep(std::max<qint64>(0, m_saveMs * 1000 * percent / 100));
    ::kill(pid_t(process.processId()), SIGKILL);
    QVERIFY(process.waitForFinished(30000));
    output += QString::fromLocal8Bit(process.readAllStandardOutput());
    const bool finished = output.contains(QStringLiteral("\nsaved"));
    // Counts only kills that came before "saved" was printed; a probe killed between that line and
    // its exit had already finished saving.
    if (!finished && process.exitStatus() == QProcess::CrashExit)
        ++m_killedMidway;

    const TPriceTabState s = state();
    QVERIFY2((s.saved == kRows && s.untouched == 0) || (s.saved == 0 && s.untouched == kRows),
             qPrintable(QStringLiteral("saved %1, untouched %2 of %3 rows")
                            .arg(s.saved)
                            .arg(s.untouched)
                            .arg(kRows)));
    // Once "saved" was printed, the "none" outcome is no longer acceptable: a reported save must
    // survive the kill.
    if (finished)
        QCOMPARE(s.saved, kRows);
    const QStringList report = validate();
    // Only the lines picked out as errors fail the test; the rest of the report is logged below.
    const QStringList errors = db::Service::validationErrors(report);
    QVERIFY2(errors.isEmpty(), qPrintable(report.join(u'\n')));
    if (!report.isEmpty())
        qInfo("validation: %s", qPrintable(report.join(QStringLiteral("; "))));
}

void TestCrashSave::someKillsFellInsideTheSave()
{
    // Otherwise the table above only showed saves that had ended.
    QVERIFY(m_killedMidway > 0);
}

QTEST_GUILESS_MAIN(TestCrashSave)
#include "tst_crashsave.moc"
