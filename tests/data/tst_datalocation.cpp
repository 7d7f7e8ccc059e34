/*
 * Builds small folder trees in temporary directories, runs ResolveDataLocation() on them and
 * checks which folder is chosen and which files were copied, kept or missing. In the table-driven
 * test the originals hold text beginning "asıl" and the user's files text beginning
 * "kullanıcının", so reading a file back tells where it came from. The resolver takes the program
 * folder, the installed flag and the user's folder as arguments, which keeps those tests away from
 * the real home folder. The last two tests go through SetAppFolder() instead, which has to be
 * called before DataFolder() and DatabaseFile() are asked.
 */
#include "data/AppFolder.h"
#include "data/DataLocation.h"
#include "db/Error.h"

#include "support/FileMode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The rule that puts the database and the template either beside the program
// or into the user's own data folder.
class TestDataLocation : public QObject
{
    Q_OBJECT

private slots:
    // A permissive umask, as on most desktops: the modes must not depend on it.
    void initTestCase() { velmora::test::usePermissiveUmask(); }
    void resolve_data();
    void resolve();
    void copyIsTheUsersToChange();
    void unusableUserFolderIsReported();
    void installedFolderCheck();
    void installedFolderIsNeverWrittenEvenWhenWritable();
    void programFolderFollowsAppFolder();

private:
    // Creates missing parent folders and replaces a file that is already there. A failed check
    // marks the running test as failed, but returns from this helper alone and not from its
    // caller.
    static void write(const QString &path, const QByteArray &content);

    static QByteArray read(const QString &path);
};

void TestDataLocation::write(const QString &path, const QByteArray &content)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    f.write(content);
}

// A file that cannot be opened reads as "<yok>", so a missing file gives a different answer from
// an empty one and is easy to spot in a failed comparison.
QByteArray TestDataLocation::read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<yok>");
}

// Each row runs the rule `starts` times on one machine: the program folder
// holds `originals`, the user's folder already holds `userFiles` (with the
// text "kullanıcının" so a kept file can be told from a copied one).
void TestDataLocation::resolve_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QStringList>("originals");
    QTest::addColumn<QStringList>("userFiles");
    QTest::addColumn<int>("starts");
    QTest::addColumn<bool>("perUser");
    // What the last start reports, database before template. With two starts, the copies made by
    // the first no longer appear here.
    QTest::addColumn<QStringList>("copied");
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<QStringList>("fromOriginal");
    QTest::addColumn<QStringList>("keptUsers");
    QTest::addColumn<bool>("databaseMissing");

    const QString db = DatabaseRelativePath();
    const QString rp = TemplateRelativePath();
    const QStringList both{db, rp};

    QTest::newRow("own program folder: beside the program, nothing copied")
        << false << both << QStringList() << 1 << false << QStringList() << QStringList()
        << QStringList() << QStringList() << false;
    // The files in the user's folder must neither be used nor mentioned: the chosen folder stays
    // the program's own.
    QTest::newRow("own program folder ignores the user's old copies")
        << false << both << both << 1 << false << QStringList() << QStringList() << QStringList()
        << QStringList() << false;
    QTest::newRow("installed, first start: both copied")
        << true << both << QStringList() << 1 << true << both << QStringList() << both
        << QStringList() << false;
    // The first start copies both files. The second finds them in place, so its list of copies is
    // empty while both still hold the original's text.
    QTest::newRow("installed, second start: copies kept, nothing copied")
        << true << both << QStringList() << 2 << true << QStringList() << QStringList() << both
        << QStringList() << false;
    QTest::newRow("user's changed database is never overwritten")
        << true << both << QStringList{db} << 1 << true << QStringList{rp} << QStringList()
        << QStringList{rp} << QStringList{db} << false;
    QTest::newRow("missing original database: template still copied")
        << true << QStringList{rp} << QStringList() << 1 << true << QStringList{rp}
        << QStringList{db} << QStringList{rp} << QStringList() << true;
    // The absent original is neither listed as missing nor an error, because the user already has
    // a database. The template is still copied.
    QTest::newRow("missing original database, the user's copy still there")
        << true << QStringList{rp} << QStringList{db} << 1 << true << QStringList{rp}
        << QStringList() << QStringList{rp} << QStringList{db} << false;
    QTest::newRow("missing original template, user has his own")
        << true << QStringList{db} << QStringList{rp} << 1 << true << QStringList{db}
        << QStringList() << QStringList{db} << QStringList{rp} << false;
    // Both files are listed as missing, and the error has to name the database.
    QTest::newRow("nothing delivered")
        << true << QStringList() << QStringList() << 1 << true << QStringList() << both
        << QStringList() << QStringList() << true;
}

void TestDataLocation::resolve()
{
    QFETCH(bool, installed);
    QFETCH(QStringList, originals);
    QFETCH(QStringList, userFiles);
    QFETCH(int, starts);
    QFETCH(bool, perUser);
    QFETCH(QStringList, copied);
    QFETCH(QStringList, missing);
    QFETCH(QStringList, fromOriginal);
    QFETCH(QStringList, keptUsers);
    QFETCH(bool, databaseMissing);

    QTemporaryDir program;
    QTemporaryDir home;
    // Nothing creates this folder unless the row has user files, so on a first start the resolver
    // has to make the whole chain of folders itself.
    const QString user = home.path() + QStringLiteral("/.local/share/Kestrav/Velmora");
    for (const QString &f : originals)
        write(program.path() + u'/' + f, "asıl " + f.toUtf8());
    for (const QString &f : userFiles)
        write(user + u'/' + f, "kullanıcının " + f.toUtf8());

    // Overwritten by each start, so the checks below see the result of the last one.
    TDataLocation place;
    for (int i = 0; i < starts; ++i)
        place = ResolveDataLocation(program.path(), installed, user);

    if (databaseMissing) {
        // Named by the original's path, where the fault is.
        QVERIFY2(place.Error.contains(program.path() + u'/' + DatabaseRelativePath()),
                 qPrintable(place.Error));
    } else {
        QVERIFY2(place.Error.isEmpty(), qPrintable(place.Error));
    }
    QCOMPARE(place.PerUser, perUser);
    QCOMPARE(place.Folder, (perUser ? user : program.path()) + u'/');
    QCOMPARE(place.Copied, copied);
    QCOMPARE(place.Missing, missing);
    // Folder ends in a slash, as compared above, so the relative path can be appended directly.
    for (const QString &f : fromOriginal)
        QCOMPARE(read(place.Folder + f), "asıl " + f.toUtf8());
    for (const QString &f : keptUsers)
        QCOMPARE(read(place.Folder + f), "kullanıcının " + f.toUtf8());
    // The originals are never touched, and no half copy is left behind.
    for (const QString &f : originals)
        QCOMPARE(read(program.path() + u'/' + f), "asıl " + f.toUtf8());
    // The listing of a folder that does not exist is empty, so the row with nothing delivered
    // passes here too.
    if (perUser) {
        const QStringList left = QDir(user + QStringLiteral("/datalar")).entryList(QDir::Files);
        for (const QString &name : left)
            QVERIFY2(!name.endsWith(QLatin1String(".kopya")), qPrintable(name));
    } else {
        // When the program's own folder is used, a database may be in the user's folder only if
        // the row put it there.
        QVERIFY(!QFileInfo::exists(user + u'/' + DatabaseRelativePath()) ||
                userFiles.contains(DatabaseRelativePath()));
    }
}

void TestDataLocation::copyIsTheUsersToChange()
{
    QTemporaryDir program;
    QTemporaryDir user;
    const QString original = program.path() + u'/' + DatabaseRelativePath();
    write(original, "asıl");
    write(program.path() + u'/' + TemplateRelativePath(), "şablon");
    // The original becomes read-only, mode 0444. A copy that took over these permissions, as
    // QFile::copy() does, could not be changed by the user and would fail the 0600 check below.
    QVERIFY(QFile::setPermissions(original, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
    // A half copy from a start that was cut short is replaced.
    write(user.path() + u'/' + DatabaseRelativePath() + QStringLiteral(".kopya"), "yarım");

    const TDataLocation place = ResolveDataLocation(program.path(), true, user.path());
    QVERIFY2(place.Error.isEmpty(), qPrintable(place.Error));
    const QString copy = place.Folder + DatabaseRelativePath();
    QCOMPARE(read(copy), QByteArray("asıl"));
    // His to change and nobody else's to read, whatever the umask says.
    QCOMPARE(velmora::test::fileMode(copy), 0600);
    // This original kept the mode it was created with under the permissive umask, so 0600 shows
    // that the copy's mode is set and not inherited.
    QCOMPARE(velmora::test::fileMode(place.Folder + TemplateRelativePath()), 0600);
    QVERIFY(!QFileInfo::exists(copy + QStringLiteral(".kopya")));
}

void TestDataLocation::unusableUserFolderIsReported()
{
    QTemporaryDir program;
    QTemporaryDir base;
    write(program.path() + u'/' + DatabaseRelativePath(), "asıl");
    // A file where the user's folder should be: no folder can be made under it.
    const QString blocker = base.path() + QStringLiteral("/dosya");
    write(blocker, "engel");

    // PerUser stays true although the folder cannot be made: an installed program reports the
    // failure and does not fall back to its own folder.
    const TDataLocation place = ResolveDataLocation(program.path(), true, blocker + "/Velmora");
    QVERIFY(place.PerUser);
    QVERIFY(!place.Error.isEmpty());
    QVERIFY2(place.Error.contains(QStringLiteral("oluşturulamadı")), qPrintable(place.Error));
    QVERIFY(place.Copied.isEmpty());
}

void TestDataLocation::installedFolderCheck()
{
    QTemporaryDir dir;
    QVERIFY(!IsInstalledFolder(dir.path()));
    // A folder of that name is not the marker.
    QVERIFY(QDir(dir.path()).mkdir(InstallMarkerName()));
    QVERIFY(!IsInstalledFolder(dir.path()));
    QTemporaryDir installed;
    // An empty file is enough, since the marker counts by being there and not by its content.
    write(installed.path() + u'/' + InstallMarkerName(), "");
    QVERIFY(IsInstalledFolder(installed.path()));
    QVERIFY(IsInstalledFolder(installed.path() + u'/'));
}

// Root may write to the package's folder: the marker still sends him to his
// own copy, and the package's database is left as delivered.
void TestDataLocation::installedFolderIsNeverWrittenEvenWhenWritable()
{
    // In test mode QStandardPaths answers with separate test locations, so it has to be on before
    // the path is asked for. Otherwise the removal below would reach the real user's data.
    QStandardPaths::setTestModeEnabled(true);
    const QString user = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QVERIFY(!user.isEmpty());
    // A copy left by an earlier run would be kept, and the test could pass without anything having
    // been copied.
    QDir(user).removeRecursively();
    QTemporaryDir program;
    const QString original = program.path() + u'/' + DatabaseRelativePath();
    write(original, "asıl");
    write(program.path() + u'/' + InstallMarkerName(), "");
    // The folder has to be writable for the test to mean anything: the user's folder must be
    // chosen because of the marker, not because writing failed.
    QVERIFY(QFileInfo(program.path()).isWritable());

    SetAppFolder(program.path());
    QCOMPARE(DataFolder(), user + u'/');
    QCOMPARE(DatabaseFile(), user + u'/' + DatabaseRelativePath());
    QCOMPARE(read(DatabaseFile()), QByteArray("asıl"));
    // Comparing the whole listing also catches a half copy or any other file made beside the
    // original.
    QCOMPARE(QDir(program.path() + QStringLiteral("/datalar")).entryList(QDir::Files),
             QStringList{QStringLiteral("VELMORA.FDB")});
    QDir(user).removeRecursively();
    QStandardPaths::setTestModeEnabled(false);
}

void TestDataLocation::programFolderFollowsAppFolder()
{
    // Neither folder has a marker or any data, so each is expected to be its own data folder.
    QTemporaryDir a;
    QTemporaryDir b;
    SetAppFolder(a.path());
    QCOMPARE(DataFolder(), a.path() + u'/');
    QCOMPARE(DatabaseFile(), a.path() + u'/' + DatabaseRelativePath());
    // A location remembered from the first folder would be returned here if setting a new one did
    // not replace it.
    SetAppFolder(b.path());
    QCOMPARE(DataFolder(), b.path() + u'/');
}

QTEST_GUILESS_MAIN(TestDataLocation)
#include "tst_datalocation.moc"
