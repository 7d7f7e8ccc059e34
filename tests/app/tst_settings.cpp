/*
 * Checks the settings file from both sides: through QSettings with the program's own format, and
 * through the Settings functions built on it. Some tests write raw bytes to the file and read them
 * through the format, others write values and expect them back unchanged. The file lives in a
 * temporary directory that all tests share, so each one clears, overwrites or removes it before
 * relying on its content. Organisation, application name and scope have to be the same wherever
 * the file is opened, or a test would look at another file.
 */
#include "data/Settings.h"

#include "AppTestUtil.h"
#include "support/FileMode.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// The settings file is read as plain text: what the program wrote comes back
// as it was, and a crafted file can neither make it allocate gigabytes nor
// put anything but text into a setting.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void roundTrip_data();
    void roundTrip();
    void crafted_data();
    void crafted();
    void fileOfTheToolkitsOwnFormatReads();
    void priceChangeRounding_data();
    void priceChangeRounding();
    void priceChangeRoundingOfAnUnknownList();
    void writtenFileIsTheUsersAlone();

private:
    QString filePath() const;
    void writeFile(const QByteArray &content);
    QString readBack(const QString &key);

    QTemporaryDir m_dir;
};

void TestSettings::initTestCase()
{
    // Set before any file is made: with a strict umask the modes checked in the last test could
    // come out right without the program doing anything for them.
    velmora::test::usePermissiveUmask();
    velmora::test::sandboxSettings(m_dir);
}

QString TestSettings::filePath() const
{
    // The object is made just to ask where the file lies; nothing is read or written through it.
    return QSettings(Settings::FileFormat(), QSettings::UserScope, QStringLiteral("Kestrav"),
                     QStringLiteral("Velmora"))
        .fileName();
}

void TestSettings::writeFile(const QByteArray &content)
{
    QDir().mkpath(QFileInfo(filePath()).absolutePath());
    QFile file(filePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

QString TestSettings::readBack(const QString &key)
{
    QSettings s(Settings::FileFormat(), QSettings::UserScope, QStringLiteral("Kestrav"),
                QStringLiteral("Velmora"));
    // The marker tells a missing or refused value from one that is present but empty, since an
    // empty string is a valid setting.
    return s.value(key, QStringLiteral("<default>")).toString();
}

void TestSettings::roundTrip_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("web address") << "https://www.kestravyazilim.com.tr/a?b=c;d";
    QTest::newRow("quotes and backslashes") << "C:\\Yol\\\"dosya\"";
    QTest::newRow("comma, hash, blanks around") << "  bir, iki # üç  ";
    // A leading @ introduces serialised values in the toolkit's text format. Here it belongs to an
    // ordinary string, so it has to be escaped on writing and come back as text.
    QTest::newRow("starts with @") << "@Variant(\\0\\0\\0\\x7f)";
    QTest::newRow("lines and tabs") << "satır 1\nsatır\t2\r\n";
    QTest::newRow("Turkish letters") << "ŞİŞE ığüöç";
    // Has to come back as an empty string; getting the marker instead would mean the key was lost.
    QTest::newRow("empty") << "";
}

void TestSettings::roundTrip()
{
    QFETCH(QString, value);
    {
        QSettings s(Settings::FileFormat(), QSettings::UserScope, QStringLiteral("Kestrav"),
                    QStringLiteral("Velmora"));
        s.clear();
        s.setValue(QStringLiteral("Vendor/Notice"), value);
        // A second key shows that an awkward value does not damage the entry beside it.
        s.setValue(QStringLiteral("Backup/Keep"), 7);
        // Forces the write, so that status() reports on the file and not just on values in memory.
        // The block then ends the object before the value is read through a new one.
        s.sync();
        QCOMPARE(s.status(), QSettings::NoError);
    }
    QCOMPARE(readBack(QStringLiteral("Vendor/Notice")), value);
    QCOMPARE(readBack(QStringLiteral("Backup/Keep")).toInt(), 7);
}

void TestSettings::crafted_data()
{
    QTest::addColumn<QByteArray>("content");
    // A QByteArray that claims 0x7fffffff bytes: the toolkit's reader would try to
    // allocate them.
    QTest::newRow("variant claiming 2 GB")
        << QByteArray("[Vendor]\nNotice=@Variant(\\0\\0\\0\\f\\x7f\\xff\\xff\\xff)\n");
    QTest::newRow("byte array") << QByteArray(
        "[Vendor]\nNotice=@ByteArray(\\x7f\\xff\\xff\\xff)\n");
    QTest::newRow("any other serialised value")
        << "[Vendor]\nNotice=@Variant(" + QByteArray(200, 'x') + ")\n";
    // The value is harmless plain text of 1 MiB, so the size alone is the reason to refuse it.
    QTest::newRow("file far larger than settings are")
        << "[Vendor]\nNotice=" + QByteArray(1024 * 1024, 'x') + "\n";
}

void TestSettings::crafted()
{
    QFETCH(QByteArray, content);
    writeFile(content);
    // Left to its default, like a setting that is not there.
    QCOMPARE(readBack(QStringLiteral("Vendor/Notice")), QStringLiteral("<default>"));
}

void TestSettings::fileOfTheToolkitsOwnFormatReads()
{
    // As the toolkit's text format writes plain strings, numbers and a
    // quoted value with a comma.
    writeFile("[General]\nSeed=abc\n\n[Vendor]\nWebAddress=https://ornek.com.tr\n"
              "Phone1=\"0 (212) 555, dahili 3\"\nEmail=destek@ornek.com.tr\n"
              "Notice=@String(KESTRAV)\n[Backup]\nKeep=14\nTitle=\\x15e\\x130\n");
    QCOMPARE(readBack(QStringLiteral("Vendor/WebAddress")), QStringLiteral("https://ornek.com.tr"));
    QCOMPARE(readBack(QStringLiteral("Vendor/Phone1")), QStringLiteral("0 (212) 555, dahili 3"));
    QCOMPARE(readBack(QStringLiteral("Vendor/Email")), QStringLiteral("destek@ornek.com.tr"));
    QCOMPARE(readBack(QStringLiteral("Vendor/Notice")), QStringLiteral("KESTRAV"));
    QCOMPARE(readBack(QStringLiteral("Seed")), QStringLiteral("abc"));
    QCOMPARE(readBack(QStringLiteral("Backup/Keep")).toInt(), 14);
    // The escapes are hexadecimal code points of varying length: \x15e is U+015E (Ş), ended by the
    // next backslash, and \x130 is U+0130 (İ).
    QCOMPARE(readBack(QStringLiteral("Backup/Title")), QStringLiteral("Şİ"));
    // The program's own readers see the same.
    QCOMPARE(Settings::VendorWebAddress(), QStringLiteral("https://ornek.com.tr"));
}

void TestSettings::priceChangeRounding_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("raise");
    QTest::addColumn<QString>("cut");
    QTest::addColumn<int>("expectedStep");
    QTest::addColumn<QString>("expectedRaise");
    QTest::addColumn<QString>("expectedCut");
    // An empty column means the key is not written at all, so this row shows the defaults: step 1,
    // raises rounded up, cuts rounded down.
    QTest::newRow("none yet") << ""
                              << ""
                              << "" << 1 << "up"
                              << "down";
    QTest::newRow("chosen") << "500"
                            << "nearest"
                            << "up" << 500 << "nearest"
                            << "up";
    // Each value is refused for its own reason: the step is negative, the first direction is
    // unknown and the second is in capitals. All three fall back to the defaults.
    QTest::newRow("not ours") << "-5"
                              << "sideways"
                              << "UP" << 1 << "up"
                              << "down";
    // Text after the digits makes the step invalid, so 5 TL gives 1 and not 5. Blanks around a
    // direction are ignored, so " down " is accepted.
    QTest::newRow("no number") << "5 TL"
                               << " down "
                               << "nearest" << 1 << "down"
                               << "nearest";
}

void TestSettings::priceChangeRounding()
{
    QFETCH(QString, step);
    QFETCH(QString, raise);
    QFETCH(QString, cut);
    QFETCH(int, expectedStep);
    QFETCH(QString, expectedRaise);
    QFETCH(QString, expectedCut);
    {
        QSettings s(Settings::FileFormat(), QSettings::UserScope, QStringLiteral("Kestrav"),
                    QStringLiteral("Velmora"));
        // Rows share the file, so what the row before stored has to go first.
        s.clear();
        const QString key = QStringLiteral("PriceChange/ZLV_KPROFIL/");
        if (!step.isEmpty())
            s.setValue(key + QStringLiteral("Step"), step);
        if (!raise.isEmpty())
            s.setValue(key + QStringLiteral("RaiseRounding"), raise);
        if (!cut.isEmpty())
            s.setValue(key + QStringLiteral("CutRounding"), cut);
        // Another list's choice is its own.
        s.setValue(QStringLiteral("PriceChange/ZLV_KBORU/Step"), QStringLiteral("1000"));
        s.sync();
    }
    const QString list = QStringLiteral("ZLV_KPROFIL");
    QCOMPARE(Settings::PriceChangeStep(list), expectedStep);
    QCOMPARE(Settings::PriceChangeRounding(list, true), expectedRaise);
    QCOMPARE(Settings::PriceChangeRounding(list, false), expectedCut);
    QCOMPARE(Settings::PriceChangeStep(QStringLiteral("ZLV_KBORU")), 1000);
    // What is set comes back, and a direction that is none is not stored.
    Settings::SetPriceChangeStep(list, 25);
    Settings::SetPriceChangeRounding(list, false, QStringLiteral("nearest"));
    Settings::SetPriceChangeRounding(list, true, QStringLiteral("sideways"));
    QCOMPARE(Settings::PriceChangeStep(list), 25);
    QCOMPARE(Settings::PriceChangeRounding(list, false), QStringLiteral("nearest"));
    // The refused direction leaves the earlier state alone: in the row "chosen" this is still
    // nearest, and with nothing stored it is still up.
    QCOMPARE(Settings::PriceChangeRounding(list, true), expectedRaise);
}

void TestSettings::priceChangeRoundingOfAnUnknownList()
{
    // A name that is not a table's would address another key: it gets none.
    const QString odd = QStringLiteral("../Database");
    Settings::SetPriceChangeStep(odd, 500);
    Settings::SetPriceChangeRounding(odd, true, QStringLiteral("down"));
    // Reading gives the defaults although 500 and down were just set, so the setters ignored the
    // name and the getters did not fail on it.
    QCOMPARE(Settings::PriceChangeStep(odd), 1);
    QCOMPARE(Settings::PriceChangeRounding(odd, true), QStringLiteral("up"));
    // Neither the key as spelled nor the one it would lead to after resolving the dots may have
    // been written.
    QCOMPARE(readBack(QStringLiteral("PriceChange/../Database/Step")), QStringLiteral("<default>"));
    QCOMPARE(readBack(QStringLiteral("Database/Step")), QStringLiteral("<default>"));
}

// It may hold the server's password: made readable by the user alone, and a
// folder made for it is his alone too.
void TestSettings::writtenFileIsTheUsersAlone()
{
    // File and folder are both removed, so the setter below has to create them and their modes are
    // those given at creation.
    QFile::remove(filePath());
    QDir(QFileInfo(filePath()).absolutePath()).removeRecursively();
    Settings::SetBackupKeepCount(5);
    // Proves first that the setting reached the file whose mode is checked next.
    QCOMPARE(readBack(QStringLiteral("Backup/Keep")).toInt(), 5);
    QCOMPARE(velmora::test::fileMode(filePath()), 0600);
    // A folder needs the execute bit to be entered, hence 0700 where the file has 0600.
    QCOMPARE(velmora::test::fileMode(QFileInfo(filePath()).absolutePath()), 0700);
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
