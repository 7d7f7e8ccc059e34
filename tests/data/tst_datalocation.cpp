/*
 * Checks where ResolveDataLocation() places the program's data and which files it copies there.
 * The table-driven test lays out a program folder and a user folder in temporary directories, runs
 * the rule once or twice, and compares the returned folder, lists and error with the files on
 * disk. File contents name their origin, which is how a copy, a kept file and an untouched
 * original are told apart. The other tests cover a read-only original, a leftover partial copy, a
 * user folder that cannot be made, the writability check and a change of program folder.
 */
#include "data/AppFolder.h"
#include "data/DataLocation.h"
#include "db/Error.h"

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
    void resolve_data();
    void resolve();
    void copyIsTheUsersToChange();
    void unusableUserFolderIsReported();
    void writableFolderCheck();
    void programFolderFollowsAppFolder();

private:
    static void write(const QString &path, const QByteArray &content);
    static QByteArray read(const QString &path);
};

// Makes the parent folders first, so callers can name a nested path in an empty directory. A
// failed QVERIFY leaves only this helper; the test is marked as failed, but its caller runs on.
void TestDataLocation::write(const QString &path, const QByteArray &content)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    f.write(content);
}

// A file that cannot be opened yields a marker instead of empty bytes, so a missing file never
// compares equal to an expected content.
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
    // Handed to the rule as an argument, so the rows need no folder with real write protection.
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QStringList>("originals");
    QTest::addColumn<QStringList>("userFiles");
    QTest::addColumn<int>("starts");
    QTest::addColumn<bool>("perUser");
    // This is what the last start copied, while fromOriginal is what lies on disk at the end.
    // After two starts the first is empty and the second still names both files.
    QTest::addColumn<QStringList>("copied");
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<QStringList>("fromOriginal");
    QTest::addColumn<QStringList>("keptUsers");
    QTest::addColumn<bool>("databaseMissing");

    const QString db = DatabaseRelativePath();
    const QString rp = TemplateRelativePath();
    // The result lists are compared in order, so the database has to come before the template in
    // them.
    const QStringList both{db, rp};

    QTest::newRow("writable folder: beside the program, nothing copied")
        << true << both << QStringList() << 1 << false << QStringList() << QStringList()
        << QStringList() << QStringList() << false;
    // Copies left in the user's folder must not draw the program there once its own folder is
    // writable.
    QTest::newRow("writable folder ignores the user's old copies")
        << true << both << both << 1 << false << QStringList() << QStringList() << QStringList()
        << QStringList() << false;
    QTest::newRow("read-only folder, first start: both copied")
        << false << both << QStringList() << 1 << true << both << QStringList() << both
        << QStringList() << false;
    // The first start copies both files and the second finds them in place, so the last result
    // reports no copy.
    QTest::newRow("read-only folder, second start: copies kept, nothing copied")
        << false << both << QStringList() << 2 << true << QStringList() << QStringList() << both
        << QStringList() << false;
    QTest::newRow("user's changed database is never overwritten")
        << false << both << QStringList{db} << 1 << true << QStringList{rp} << QStringList()
        << QStringList{rp} << QStringList{db} << false;
    // The missing database sets the error, yet the rule must carry on and copy the template.
    QTest::newRow("missing original database: template still copied")
        << false << QStringList{rp} << QStringList() << 1 << true << QStringList{rp}
        << QStringList{db} << QStringList{rp} << QStringList() << true;
    // An original that is gone is not reported as missing while the user has a copy of his own.
    QTest::newRow("missing original database, the user's copy still there")
        << false << QStringList{rp} << QStringList{db} << 1 << true << QStringList{rp}
        << QStringList() << QStringList{rp} << QStringList{db} << false;
    QTest::newRow("missing original template, user has his own")
        << false << QStringList{db} << QStringList{rp} << 1 << true << QStringList{db}
        << QStringList() << QStringList{db} << QStringList{rp} << false;
    QTest::newRow("nothing delivered")
        << false << QStringList() << QStringList() << 1 << true << QStringList() << both
        << QStringList() << QStringList() << true;
}

void TestDataLocation::resolve()
{
    QFETCH(bool, writable);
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
    // Not created here. In rows without user files the folder does not exist, so the rule has to
    // make it before it can copy.
    const QString user = home.path() + QStringLiteral("/.local/share/Kestrav/Velmora");
    for (const QString &f : originals)
        write(program.path() + u'/' + f, "asıl " + f.toUtf8());
    for (const QString &f : userFiles)
        write(user + u'/' + f, "kullanıcının " + f.toUtf8());

    // Overwritten on each start, so the checks below judge the last one.
    TDataLocation place;
    for (int i = 0; i < starts; ++i)
        place = ResolveDataLocation(program.path(), writable, user);

    if (databaseMissing) {
        // Named by the original's path, where the fault is.
        QVERIFY2(place.Error.contains(program.path() + u'/' + DatabaseRelativePath()),
                 qPrintable(place.Error));
    } else {
        QVERIFY2(place.Error.isEmpty(), qPrintable(place.Error));
    }
    QCOMPARE(place.PerUser, perUser);
    // Folder ends with a slash, and the relative paths below are appended to it directly.
    QCOMPARE(place.Folder, (perUser ? user : program.path()) + u'/');
    QCOMPARE(place.Copied, copied);
    QCOMPARE(place.Missing, missing);
    for (const QString &f : fromOriginal)
        QCOMPARE(read(place.Folder + f), "asıl " + f.toUtf8());
    for (const QString &f : keptUsers)
        QCOMPARE(read(place.Folder + f), "kullanıcının " + f.toUtf8());
    // The originals are never touched, and no half copy is left behind.
    for (const QString &f : originals)
        QCOMPARE(read(program.path() + u'/' + f), "asıl " + f.toUtf8());
    if (perUser) {
        const QStringList left = QDir(user + QStringLiteral("/datalar")).entryList(QDir::Files);
        for (const QString &name : left)
            QVERIFY2(!name.endsWith(QLatin1String(".kopya")), qPrintable(name));
    } else {
        // With a writable program folder no database may appear in the user's folder, except where
        // the row itself put one there.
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
    // QFile::copy carries the permissions over, so a copy of this original would be read-only too
    // unless the rule adds the right to write.
    QVERIFY(QFile::setPermissions(original, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
    // A half copy from a start that was cut short is replaced.
    write(user.path() + u'/' + DatabaseRelativePath() + QStringLiteral(".kopya"), "yarım");

    const TDataLocation place = ResolveDataLocation(program.path(), false, user.path());
    QVERIFY2(place.Error.isEmpty(), qPrintable(place.Error));
    const QString copy = place.Folder + DatabaseRelativePath();
    // The content shows that the copy was made anew from the original: taking over the leftover
    // would give "yarım".
    QCOMPARE(read(copy), QByteArray("asıl"));
    QVERIFY(QFileInfo(copy).permissions() & QFileDevice::WriteOwner);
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

    // A path below a regular file cannot be created by any user, so this does not depend on the
    // rights the test runs with.
    const TDataLocation place = ResolveDataLocation(program.path(), false, blocker + "/Velmora");
    // The result stays per user; the rule does not fall back to the program folder.
    QVERIFY(place.PerUser);
    QVERIFY(!place.Error.isEmpty());
    // The wording tells this failure apart from a missing original, which also sets Error.
    QVERIFY2(place.Error.contains(QStringLiteral("oluşturulamadı")), qPrintable(place.Error));
    QVERIFY(place.Copied.isEmpty());
}

void TestDataLocation::writableFolderCheck()
{
    QTemporaryDir dir;
    QVERIFY(IsWritableFolder(dir.path()));
    QVERIFY(!IsWritableFolder(dir.path() + QStringLiteral("/yok")));
    // The file itself can be written, so this checks that the path must also be a folder.
    write(dir.path() + QStringLiteral("/dosya"), "x");
    QVERIFY(!IsWritableFolder(dir.path() + QStringLiteral("/dosya")));
}

void TestDataLocation::programFolderFollowsAppFolder()
{
    QTemporaryDir a;
    QTemporaryDir b;
    SetAppFolder(a.path());
    QCOMPARE(DataFolder(), a.path() + u'/');
    QCOMPARE(DatabaseFile(), a.path() + u'/' + DatabaseRelativePath());
    // The second folder shows that the data folder is worked out again after a change and not kept
    // from the first call.
    SetAppFolder(b.path());
    QCOMPARE(DataFolder(), b.path() + u'/');
}

QTEST_GUILESS_MAIN(TestDataLocation)
#include "tst_datalocation.moc"
