/*
 * Checks that a price save or backup on a full or read-only folder is refused with its message and
 * leaves the prices as they were, and that a save works once room returns. The price tab is filled
 * once and copied aside; init() puts that copy back before each run. run() starts a shell script
 * in its own mount namespace, where the probe does the work and the logs and database are copied
 * to an out folder. The tests judge those copies, because the mounts are gone when run() returns.
 */
#include "db/Connection.h"
#include "db/Query.h"
#include "db/Service.h"
#include "db/Transaction.h"
#include "support/AppTestFolder.h"

#include "PriceTabFixture.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <memory>

using velmora::test::AppTestFolder;
using velmora::test::TPriceTabState;

namespace {

// Row n holds 17 prices of n + 0.25 with n from 1 to 5000, so a save has 85,000 values to clear.
// None of them starts as 0, so a row can never count as both saved and untouched.
constexpr int kRows = 5000;

// Hashes the file's content as a stream; a file that cannot be opened gives an empty array instead
// of the 32 bytes of a digest.
QByteArray digest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result();
}

// Runs in a private mount namespace: mounts what the scenario needs over a
// folder of the program folder, runs the probe, then copies the database and
// lists the folder before the mounts go away with the namespace.
//   $1 program folder  $2 probe  $3 scenario  $4 mode  $5 mount point  $6 out folder
const char *const kScript = R"(
set -u
folder="$1"; probe="$2"; scenario="$3"; mode="$4"; target="$5"; out="$6"
db="$folder/datalar/VELMORA.FDB"
mkdir -p "$target"
case "$scenario" in
  full|room)
    # Room for what is there now and a little more, then a filler takes the rest.
    kb=$(( $(du -sk "$target" | cut -f1) + 4096 ))
    saved="$out/saved-content"; mkdir -p "$saved"; cp -a "$target/." "$saved/"
    mount -t tmpfs -o size=${kb}k tmpfs "$target" || exit 97
    cp -a "$saved/." "$target/"
    dd if=/dev/zero of="$target/filler" bs=64k >/dev/null 2>&1
    sync ;;
  readonly)
    mount --bind "$target" "$target" && mount -o remount,bind,ro "$target" || exit 97 ;;
esac
"$probe" "$folder" "$mode" > "$out/first.log" 2>&1
echo "exit:$?" >> "$out/first.log"
if [ "$scenario" = room ]; then
  rm -f "$target/filler"
  "$probe" "$folder" "$mode" > "$out/second.log" 2>&1
  echo "exit:$?" >> "$out/second.log"
fi
ls -A "$target" > "$out/files"
cp "$db" "$out/VELMORA.FDB"
exit 0
)";

} // namespace

// A full disk and a read-only folder under the program: a price save or a
// backup that cannot be written is refused with a clear message, and the
// database keeps every price it had and stays sound.
class TestDiskFull : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void refusedWriteLosesNothing_data();
    void refusedWriteLosesNothing();
    void saveWorksOnceThereIsRoomAgain();

private:
    // False with a reason when this machine cannot mount in a namespace.
    bool run(const QString &scenario, const QString &mode, const QString &target, QString *why);
    QString log(const QString &name) const;
    TPriceTabState state(const QString &database);

    AppTestFolder m_folder;
    QString m_pristine;
    QString m_out;
};

// Runs once for the whole class. With no data module in this process, fillPriceTab() works through
// connections of its own that are closed again when it returns, so the file can be copied
// afterwards.
void TestDiskFull::initTestCase()
{
    QVERIFY2(m_folder.create(), qPrintable(m_folder.errorString()));
    // Pages filled to the brim: the save's older record versions need new ones.
    velmora::test::fillPriceTab(m_folder, kRows, true);
    m_pristine = m_folder.folder() + QStringLiteral("pristine.fdb");
    QVERIFY(QFile::copy(m_folder.databasePath(), m_pristine));
}

// Qt Test calls this before each data row too, so no row sees the database another one left.
void TestDiskFull::init()
{
    // QFile::copy() never overwrites, so the old file has to go first.
    QFile::remove(m_folder.databasePath());
    QVERIFY(QFile::copy(m_pristine, m_folder.databasePath()));
    // A backup left by an earlier row would otherwise be listed as if this run had written it.
    QDir(m_folder.folder() + QStringLiteral("datalar/yedekler")).removeRecursively();
    m_out = m_folder.folder() + QStringLiteral("out/");
    QDir(m_out).removeRecursively();
    QVERIFY(QDir().mkpath(m_out));
}

// True means the script reached its end, whatever the probe did: the probe's own exit code is only
// written to its log as "exit:N". A failed mount ends the script with 97, which gives false and a
// reason. For "full" and "room" the tmpfs gets the size of the folder's content plus 4096 KB, so
// 20000 KB of content gets 24096 KB, and the filler then takes what is left.
bool TestDiskFull::run(const QString &scenario, const QString &mode, const QString &target,
                       QString *why)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The "sh" after the script text becomes $0, so the program folder arrives as $1 and the out
    // folder as $6.
    p.start(QStringLiteral("unshare"),
            {QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"),
             QStringLiteral("sh"), QStringLiteral("-c"), QString::fromLatin1(kScript),
             QStringLiteral("sh"), m_folder.folder(),
             QCoreApplication::applicationDirPath() + QStringLiteral("/probe_pricesave"), scenario,
             mode, m_folder.folder() + target, m_out});
    if (!p.waitForStarted(30000)) {
        *why = QStringLiteral("unshare cannot be started");
        return false;
    }
    if (!p.waitForFinished(240000)) {
        p.kill();
        // Waits for the killed process to end, since a QProcess should not be destroyed while its
        // process runs.
        p.waitForFinished();
        *why = QStringLiteral("the scenario did not end");
        return false;
    }
    const QString output = QString::fromLocal8Bit(p.readAll()).trimmed();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *why = QStringLiteral("a private mount namespace with tmpfs and read-only bind mounts "
                              "needs root and unshare -m (exit %1: %2)")
                   .arg(p.exitCode())
                   .arg(output);
        return false;
    }
    return true;
}

// A log that does not exist reads as empty, so a check for expected text in it fails.
QString TestDiskFull::log(const QString &name) const
{
    QFile f(m_out + name);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TPriceTabState TestDiskFull::state(const QString &database)
{
    return velmora::test::priceTabState(m_folder.base(), database);
}

void TestDiskFull::refusedWriteLosesNothing_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("target"); // in the program folder
    QTest::addColumn<QString>("message");
    QTest::newRow("price save, database disk full")
        << "full"
        << "save"
        << "datalar"
        << "error:Fiyatlar kaydedilemedi; hiçbir değişiklik yazılmadı.";
    // Only the prefix is given, so any error that ends the command matches; the digest comparison
    // adds the stricter check for this row.
    QTest::newRow("price save, database folder read-only") << "readonly"
                                                           << "save"
                                                           << "datalar"
                                                           << "error:";
    // Only the backup folder is mounted over in the backup rows; the database itself stays on its
    // usual, writable disk.
    QTest::newRow("backup, backup disk full")
        << "full"
        << "backup"
        << "datalar/yedekler"
        << "box:Veritabanı yedeği alınamadı. Diskte yer kalmadı.";
    QTest::newRow("backup, backup folder read-only")
        << "readonly"
        << "backup"
        << "datalar/yedekler"
        << "box:Veritabanı yedeği alınamadı. Dosyaya yazma izni yok veya klasör salt okunur.";
}

void TestDiskFull::refusedWriteLosesNothing()
{
    QFETCH(QString, scenario);
    QFETCH(QString, mode);
    QFETCH(QString, target);
    QFETCH(QString, message);
    const QByteArray before = digest(m_folder.databasePath());
    QString why;
    if (!run(scenario, mode, target, &why))
        QSKIP(qPrintable(why));

    const QString first = log(QStringLiteral("first.log"));
    // The message has to begin a line of the log, either the first or a later one.
    QVERIFY2(first.contains(u'\n' + message) || first.startsWith(message), qPrintable(first));
    // The leading newline keeps the probe's "not-saved" from matching.
    QVERIFY2(!first.contains(QStringLiteral("\nsaved\n")), qPrintable(first));
    QVERIFY2(first.contains(QStringLiteral("exit:0")) || first.contains(QStringLiteral("exit:1")),
             qPrintable(first)); // refused, not crashed

    const QString database = m_out + QStringLiteral("VELMORA.FDB");
    // Compared before state() connects, because opening a Firebird database can itself change the
    // file.
    if (scenario == u"readonly" && target == u"datalar")
        QCOMPARE(digest(database), before); // not a byte written
    const TPriceTabState s = state(database);
    // Both counts are needed: a row with only some prices cleared would be in neither.
    QCOMPARE(s.untouched, kRows);
    QCOMPARE(s.saved, 0);
    QStringList report;
    QVERIFY2(velmora::test::validationErrors(m_folder.base(), database, &report).isEmpty(),
             qPrintable(report.join(u'\n')));
    if (mode == u"backup") {
        // No half-written backup is left behind to be restored later.
        const QStringList files = log(QStringLiteral("files")).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(files.filter(QStringLiteral(".fbk")).isEmpty(), qPrintable(files.join(u' ')));
    }
}

// Both probe runs happen inside one mount, with the filler deleted in between, so the second save
// works on the very database the refused one left behind.
void TestDiskFull::saveWorksOnceThereIsRoomAgain()
{
    QString why;
    if (!run(QStringLiteral("room"), QStringLiteral("save"), QStringLiteral("datalar"), &why))
        QSKIP(qPrintable(why));
    const QString first = log(QStringLiteral("first.log"));
    // Shows that the disk really was full the first time; without it the second save would prove
    // nothing.
    QVERIFY2(first.contains(
                 QStringLiteral("error:Fiyatlar kaydedilemedi; hiçbir değişiklik yazılmadı.")),
             qPrintable(first));
    const QString second = log(QStringLiteral("second.log"));
    QVERIFY2(second.contains(QStringLiteral("\nsaved\n")), qPrintable(second));
    const QString database = m_out + QStringLiteral("VELMORA.FDB");
    const TPriceTabState s = state(database);
    QCOMPARE(s.saved, kRows);
    QStringList report;
    QVERIFY2(velmora::test::validationErrors(m_folder.base(), database, &report).isEmpty(),
             qPrintable(report.join(u'\n')));
}

// No GUI application is needed here, as the window opens in the probe's own process.
QTEST_GUILESS_MAIN(TestDiskFull)
#include "tst_diskfull.moc"
