/*
 * Exercises backup and restore of the database through the menu functions, with real database
 * files and the real backup service. For each test init() builds a new application folder, main
 * window and data module, then replaces the file chooser and the repeated login with hooks that
 * count their calls. Most restore tests follow one pattern: take a backup, change the live
 * database, try the restore, then compare a text dump of the tables with the one taken before.
 * That dump is what shows whether data was replaced. Message boxes are recorded and answered, and
 * their number and order are part of what is checked.
 */
#include "app/CurrentUser.h"
#include "app/uMain.h"
#include "app/uYedek.h"
#include "app/uYedekAyar.h"
#include "data/Settings.h"
#include "data/uDM.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/Service.h"
#include "db/Transaction.h"

#include "AppTestUtil.h"
#include "support/AppTestFolder.h"
#include "support/FileMode.h"
#include "support/MessageBoxRecorder.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using velmora::test::AppTestFolder;
using velmora::test::MessageBoxRecorder;

namespace {

// The tables a comparison sees; a change in any other table goes unnoticed by the tests that
// compare dumps.
const QStringList kTables = {"ZLV_KPROFIL",    "ZLV_BKPROFIL",  "ZLV_KBORU", "ZLV_BKBORU",
                             "ZLV_ISKELEBORU", "ZLV_DIGERMALZ", "SIS_USERS", "SIS_ORANLAR"};

// Every row of the price lists, the users and the rates, as text.
QStringList contents(db::Connection &connection, db::Transaction *reader)
{
    QStringList out;
    for (const QString &table : kTables) {
        db::Query q;
        q.setConnection(&connection);
        q.setTransaction(reader);
        // The fixed order makes two dumps comparable as lists; without it the same rows could come
        // back in another order after a restore.
        q.setSql(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(table));
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            // The table name leads each row, so equal rows of two price lists stay distinct and a
            // failed comparison names the table.
            QStringList cells{table};
            for (int f = 0; f < q.fieldCount(); ++f)
                cells << q.field(f).asString();
            out << cells.join(u'|');
        }
    }
    return out;
}

} // namespace

class TestYedek : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void backupRestoresIntoNewFileWithSamePricesAndUsers();
    void restoreBringsBackOldPriceAndAsksLoginAgain();
    void damagedBackupIsRefusedAndNothingReplaced_data();
    void damagedBackupIsRefusedAndNothingReplaced();
    void declinedRestoreChangesNothing();
    void foreignOrIncompleteBackupIsRefused_data();
    void foreignOrIncompleteBackupIsRefused();
    void backupWithoutChecksumRestoresAfterWarning_data();
    void backupWithoutChecksumRestoresAfterWarning();
    void interruptedRestoreLeftoverIsRemoved();
    void commandsNeedAdministrator_data();
    void commandsNeedAdministrator();
    void serverDatabaseIsLeftToTheServer();
    void automaticBackupIsDue_data();
    void automaticBackupIsDue();
    void automaticBackupKeepsTheNewest();
    void progressFollowsTables();
    void settingsWindowStoresChoice();

private:
    // A backup (no checksum beside it) of a copy of the live database
    // changed by Statements; "foreign" makes a database of another program.
    QString variantBackup(const QString &Name, const QStringList &Statements);

    // Reads through the program's own connection, so it also shows that this connection works
    // again after a restore.
    QStringList current() { return contents(*DM->ConFbVelmora, DM->TransFbDefault); }
    QStringList filesIn(const QString &folder) const
    {
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }

    QTemporaryDir m_settings;
    std::unique_ptr<AppTestFolder> m_folder;
    std::unique_ptr<TfrmMain> m_main;
    // The path the replaced file chooser returns; empty stands for a chooser that was cancelled.
    QString m_chosen;
    int m_chooserCalls = 0;
    // Counts the logins asked for after a restore; stays 0 wherever the database was not replaced.
    int m_logins = 0;
};

void TestYedek::initTestCase()
{
    // Has to precede every file the tests make, so that the modes of 0600 checked later are the
    // program's doing and not the umask's.
    velmora::test::usePermissiveUmask();
    velmora::test::sandboxSettings(m_settings);
}

void TestYedek::init()
{
    // A fresh folder with its own database for each test, because several tests replace or alter
    // the database. The window needs the folder's path, so the folder comes first.
    m_folder = std::make_unique<AppTestFolder>();
    QVERIFY2(m_folder->create(), qPrintable(m_folder->errorString()));
    m_main = std::make_unique<TfrmMain>(nullptr, m_folder->folder());
    m_main->LoginOnFirstShow = false;
    m_main->SetLoggedIn(true);
    m_folder->connectDataModule();
    // The one who logged in: a restore needs an administrator in the backup.
    m_folder->exec(QStringLiteral("INSERT INTO SIS_USERS (KULLANICIADI) VALUES ('Admin')"));
    // Type 1 is the administrator the backup commands ask for; a test that needs another type
    // changes it afterwards.
    CurrentUser = TCurrentUser();
    CurrentUser.UserName = QStringLiteral("Admin");
    CurrentUser.UserType = 1;
    CurrentUser.OKU = 1;
    m_chosen.clear();
    m_chooserCalls = 0;
    m_logins = 0;
    // Takes the place of the file dialog, which would block an unattended run.
    Yedek::SetDosyaSecici([this](QWidget *, const QString &) {
        ++m_chooserCalls;
        return m_chosen;
    });
    // Stands in for the login window. It has to reconnect, because the restore closes the
    // connection to swap the file and the tests read the database right afterwards.
    Yedek::SetYenidenGiris([this](TfrmMain *) {
        ++m_logins;
        DM->ConFbVelmora->connect();
    });
    // The settings directory outlives the single test, so the backup settings are put back to
    // known values each time.
    Settings::SetAutomaticBackup(QStringLiteral("daily"));
    Settings::SetBackupKeepCount(7);
    Settings::SetLastAutomaticBackup(QString());
}

void TestYedek::cleanup()
{
    // The hooks refer to this object, so they are taken out first. The window goes next, and the
    // folder with the database last.
    Yedek::SetDosyaSecici({});
    Yedek::SetYenidenGiris({});
    m_main.reset();
    m_folder.reset();
}

// Takes a backup by hand, then restores it into a new file, so the contents are compared without
// touching the live database.
void TestYedek::backupRestoresIntoNewFileWithSamePricesAndUsers()
{
    MessageBoxRecorder boxes;
    const QStringList before = current();
    // Guards the comparison at the end: two empty dumps would be equal as well.
    QVERIFY(before.size() > 50); // the delivered price lists
    // What a backup cut short by a killed program left.
    QVERIFY(QDir().mkpath(Yedek::YedekKlasoru()));
    // The .part suffix marks a backup still being written. This one is old and unfinished, and the
    // next backup has to clear it away.
    const QString stale =
        Yedek::YedekKlasoru() + QStringLiteral("VELMORA_2020-01-01_10-00-00.fbk.part");
    QFile part(stale);
    QVERIFY(part.open(QIODevice::WriteOnly));
    part.write("yarım");
    part.close();
    const QString file = Yedek::niVeritabaniYedekleClick(m_main.get());
    QVERIFY(!file.isEmpty());
    QCOMPARE(boxes.count(), 1);
    QVERIFY(boxes.last().text.startsWith(QStringLiteral("Veritabanı yedeği alındı.")));
    QVERIFY(boxes.last().text.contains(QFileInfo(file).fileName()));
    // YedekKlasoru() ends in a slash, while absolutePath() does not.
    QCOMPARE(QFileInfo(file).absolutePath() + u'/', Yedek::YedekKlasoru());
    QVERIFY(QFileInfo(file).fileName().startsWith(
        QStringLiteral("VELMORA_%1_").arg(QDate::currentDate().toString(Qt::ISODate))));
    QVERIFY(QFileInfo::exists(file + QStringLiteral(".sha256")));
    // Under its final name the backup is complete: neither its own .part file nor the stale one
    // may be left.
    QVERIFY(!QFileInfo::exists(file + QStringLiteral(".part")));
    QVERIFY(!QFileInfo::exists(stale));
    // Prices and password hashes: readable by the user alone.
    QCOMPARE(velmora::test::fileMode(file), 0600);
    QCOMPARE(velmora::test::fileMode(file + QStringLiteral(".sha256")), 0600);

    // The path does not exist yet, so the service has to create the database from the backup
    // alone.
    const QString restored = m_folder->folder() + QStringLiteral("yeni.fdb");
    db::Service service;
    service.setClientLibrary(m_folder->base().clientLibraryPath());
    service.setPassword(Settings::DatabasePassword());
    service.restore(file, restored, false);
    db::Connection other;
    m_folder->base().configure(other);
    other.setDatabase(restored);
    db::Transaction reader;
    reader.setReadOnly(true);
    other.setDefaultTransaction(&reader);
    other.connect();
    QCOMPARE(contents(other, &reader), before);
}

// The full successful path: question, restore, new login, and a safety backup of the state that
// was replaced.
void TestYedek::restoreBringsBackOldPriceAndAsksLoginAgain()
{
    MessageBoxRecorder boxes;
    const QStringList before = current();
    // The backup just taken is also the file the chooser will return.
    m_chosen = Yedek::niVeritabaniYedekleClick(m_main.get());
    QVERIFY(!m_chosen.isEmpty());
    m_folder->exec(QStringLiteral("UPDATE ZLV_KPROFIL SET HR_200 = 987.65 WHERE ID = "
                                  "(SELECT MIN(ID) FROM ZLV_KPROFIL)"));
    m_folder->exec(QStringLiteral("INSERT INTO SIS_USERS (KULLANICIADI) VALUES ('Yeni')"));
    const QStringList changed = current();
    // Makes sure the two changes are visible in the dump; otherwise finding the old state later
    // would prove nothing.
    QVERIFY(changed != before);

    boxes.clear();
    boxes.answer(QMessageBox::Yes);
    QVERIFY(Yedek::niYedektenGeriYukleClick(m_main.get()));
    QCOMPARE(m_chooserCalls, 1);
    // The question and the closing message, nothing between them: the checksum file is there, so
    // no warning is due.
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(boxes.calls().at(0).icon, QMessageBox::Question);
    // No is preselected, so pressing Enter by mistake does not replace the database.
    QCOMPARE(boxes.calls().at(0).defaultButton, QMessageBox::No);
    QVERIFY(boxes.calls().at(1).text.startsWith(QStringLiteral("Yedek geri yüklendi.")));
    QCOMPARE(m_logins, 1);
    // The user is cleared because the restored database may not know the one who was logged in.
    // The hook does not fill it again, so it is still empty here.
    QVERIFY(CurrentUser.UserName.isEmpty()); // the login fills it again
    QVERIFY(m_main->StatusText(1).isEmpty());
    QCOMPARE(current(), before);
    // The restore works in a file of this name beside the database; once it is done none may
    // remain.
    QVERIFY(!QFileInfo::exists(m_folder->databasePath() + QStringLiteral(".geri-yukleniyor")));

    // The safety backup holds what was replaced.
    const QStringList safety =
        QDir(Yedek::YedekKlasoru()).entryList({QStringLiteral("*_geri-yukleme-oncesi_*.fbk")});
    QCOMPARE(safety.size(), 1);
    const QString restored = m_folder->folder() + QStringLiteral("oncesi.fdb");
    db::Service service;
    service.setClientLibrary(m_folder->base().clientLibraryPath());
    service.restore(Yedek::YedekKlasoru() + safety.first(), restored, false);
    db::Connection other;
    m_folder->base().configure(other);
    other.setDatabase(restored);
    db::Transaction reader;
    reader.setReadOnly(true);
    other.setDefaultTransaction(&reader);
    other.connect();
    // Compared with the changed state, not the first one: the price of 987.65 and the user Yeni
    // must still be recoverable.
    QCOMPARE(contents(other, &reader), changed);
}

void TestYedek::damagedBackupIsRefusedAndNothingReplaced_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");
    // The file keeps its size, so the checksum is what finds the change. The other two rows have
    // no checksum beside them, and there the attempt to restore has to fail.
    QTest::newRow("one byte changed, checksum beside it")
        << "byte"
        << "Yedek dosyası bozuk: içeriği yedek alındıktan sonra değişmiş.";
    QTest::newRow("cut short, no checksum")
        << "cut"
        << "Yedek dosyası geri yüklenemedi; veritabanı değiştirilmedi.";
    QTest::newRow("not a backup at all")
        << "text"
        << "Yedek dosyası geri yüklenemedi; veritabanı değiştirilmedi.";
}

void TestYedek::damagedBackupIsRefusedAndNothingReplaced()
{
    QFETCH(QString, damage);
    QFETCH(QString, message);
    MessageBoxRecorder boxes;
    m_chosen = Yedek::niVeritabaniYedekleClick(m_main.get());
    QVERIFY(!m_chosen.isEmpty());
    QFile file(m_chosen);
    QVERIFY(file.open(QIODevice::ReadWrite));
    if (damage == u"byte") {
        QVERIFY(file.seek(file.size() / 2));
        char c = 0;
        QVERIFY(file.getChar(&c));
        // getChar() moved the position on by one, so it is set back to overwrite the same byte.
        // Flipping one bit guarantees that the byte differs.
        QVERIFY(file.seek(file.size() / 2));
        QVERIFY(file.putChar(char(c ^ 0x01)));
    } else {
        QVERIFY(QFile::remove(m_chosen + QStringLiteral(".sha256")));
        // The cut keeps two thirds, for example 600 of 900 bytes. For the text case the file is
        // emptied, and since it was just opened the write starts at its beginning.
        QVERIFY(file.resize(damage == u"cut" ? file.size() * 2 / 3 : 0));
        if (damage == u"text")
            file.write("Fiyat listesi\n");
    }
    // Closed so that the damage is on disk before the program reads the file.
    file.close();
    // Changes the live database after the backup; a restore that went through by mistake would
    // show up in the comparison.
    m_folder->exec(QStringLiteral("UPDATE ZLV_KPROFIL SET HR_200 = 987.65 WHERE ID = "
                                  "(SELECT MIN(ID) FROM ZLV_KPROFIL)"));
    const QStringList before = current();
    const QStringList backups = filesIn(Yedek::YedekKlasoru());
    const QStringList data = filesIn(m_folder->folder() + QStringLiteral("datalar"));

    boxes.clear();
    boxes.answer(QMessageBox::Yes);
    QVERIFY(!Yedek::niYedektenGeriYukleClick(m_main.get()));
    // The question and the error. The files without a checksum get no warning about it first, as
    // the failed restore is reported before that question comes up.
    QCOMPARE(boxes.count(), 2);
    QVERIFY2(boxes.last().text.startsWith(message), qPrintable(boxes.last().text));
    QVERIFY(boxes.last().text.contains(QFileInfo(m_chosen).fileName()));
    QCOMPARE(boxes.last().icon, QMessageBox::Critical);
    QCOMPARE(m_logins, 0);
    QVERIFY(DM->ConFbVelmora->isConnected());
    // The user stays logged in and the connection stays open: a refused backup must not interrupt
    // the work.
    QCOMPARE(CurrentUser.UserName, QStringLiteral("Admin"));
    QCOMPARE(current(), before);
    QCOMPARE(filesIn(Yedek::YedekKlasoru()), backups); // no safety backup was needed
    QCOMPARE(filesIn(m_folder->folder() + QStringLiteral("datalar")), data);
}

// Two ways to back out, a no to the question and a cancelled chooser, both of which must leave
// everything as it was.
void TestYedek::declinedRestoreChangesNothing()
{
    MessageBoxRecorder boxes;
    m_chosen = Yedek::niVeritabaniYedekleClick(m_main.get());
    const QStringList backups = filesIn(Yedek::YedekKlasoru());
    boxes.clear();
    boxes.answer(QMessageBox::No);
    QVERIFY(!Yedek::niYedektenGeriYukleClick(m_main.get()));
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(filesIn(Yedek::YedekKlasoru()), backups);
    QCOMPARE(m_logins, 0);
    QVERIFY(DM->ConFbVelmora->isConnected());

    // No file chosen: no question at all.
    m_chosen.clear();
    boxes.clear();
    QVERIFY(!Yedek::niYedektenGeriYukleClick(m_main.get()));
    QCOMPARE(boxes.count(), 0);
}

// The live database is copied by backup and restore into a side file. The statements run there,
// and the side file is backed up in turn. Name is used for all the files made here, so two calls
// in one test need different names.
QString TestYedek::variantBackup(const QString &Name, const QStringList &Statements)
{
    db::Service service;
    service.setClientLibrary(m_folder->base().clientLibraryPath());
    service.setPassword(Settings::DatabasePassword());
    const QString side = m_folder->folder() + Name + QStringLiteral(".fdb");
    db::Connection other;
    m_folder->base().configure(other);
    other.setDatabase(side);
    // value(0) gives an empty string for an empty list, so a call without statements takes the
    // branch that copies. The word foreign is a marker and not SQL, which is why the loop below
    // skips it.
    if (Statements.value(0) == u"foreign") {
        other.createDatabase();
    } else {
        const QString copy = m_folder->folder() + Name + QStringLiteral("-kopya.fbk");
        service.backup(m_folder->databasePath(), copy);
        service.restore(copy, side, false);
        other.connect();
    }
    for (const QString &sql : Statements.mid(Statements.value(0) == u"foreign" ? 1 : 0)) {
        // Each statement gets a committed transaction of its own, because in Firebird a change to
        // the schema takes effect at commit.
        db::Transaction writer;
        writer.setConnection(&other);
        writer.start();
        db::Query q;
        q.setConnection(&other);
        q.setTransaction(&writer);
        q.setSql(sql);
        q.execute();
        writer.commit();
    }
    // All work on the side file is finished before the service opens it for the backup.
    other.disconnect();
    const QString out = m_folder->folder() + Name + QStringLiteral(".fbk");
    service.backup(side, out);
    return out;
}

void TestYedek::foreignOrIncompleteBackupIsRefused_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("missing");
    // The empty database lacks all tables; the message is expected to name ZLV_KPROFIL.
    QTest::newRow("another program's empty database")
        << QStringList{QStringLiteral("foreign"),
                       QStringLiteral("CREATE TABLE MUSTERI (ID INTEGER, AD VARCHAR(20))")}
        << "Tablo yok: ZLV_KPROFIL";
    QTest::newRow("a price column gone")
        << QStringList{QStringLiteral("ALTER TABLE ZLV_KBORU DROP HR_150")}
        << "Sütun yok: ZLV_KBORU.HR_150";
    // One of the later tables missing while the others exist is a broken database. The rows
    // further down drop four of them together, which is accepted as an older release.
    QTest::newRow("an addition only in part")
        << QStringList{QStringLiteral("DROP TABLE ZLV_TEKLIFYIL")} << "Tablo yok: ZLV_TEKLIFYIL";
    // The users of type 1 are all made inactive, and the added user is of type 2. A restore would
    // leave nobody able to administer the program, so it is refused.
    QTest::newRow("no active administrator")
        << QStringList{QStringLiteral("UPDATE SIS_USERS SET AKTIFPASIFID = 0 WHERE "
                                      "KULLANICITIPI = 1"),
                       QStringLiteral("INSERT INTO SIS_USERS (KULLANICIADI, KULLANICITIPI) "
                                      "VALUES ('Satis', 2)")}
        << "Giriş yapabilecek etkin bir Yönetici yok.";
}

void TestYedek::foreignOrIncompleteBackupIsRefused()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, missing);
    MessageBoxRecorder boxes;
    m_chosen = variantBackup(QStringLiteral("baska"), statements);
    m_folder->exec(QStringLiteral("UPDATE ZLV_KPROFIL SET HR_200 = 987.65 WHERE ID = "
                                  "(SELECT MIN(ID) FROM ZLV_KPROFIL)"));
    const QStringList before = current();
    boxes.answer(QMessageBox::Yes);
    QVERIFY(!Yedek::niYedektenGeriYukleClick(m_main.get()));
    // These backups have no checksum either, yet the second box is already the refusal: the
    // content is judged before the missing checksum is brought up.
    QCOMPARE(boxes.count(), 2);
    const QString text = boxes.last().text;
    QVERIFY2(text.startsWith(QStringLiteral(
                 "Bu yedek Tarvenis veritabanına ait değil; veritabanı değiştirilmedi.")),
             qPrintable(text));
    QVERIFY2(text.contains(missing), qPrintable(text));
    QCOMPARE(boxes.last().icon, QMessageBox::Critical);
    QCOMPARE(m_logins, 0);
    QVERIFY(DM->ConFbVelmora->isConnected());
    QCOMPARE(CurrentUser.UserName, QStringLiteral("Admin"));
    QCOMPARE(current(), before);
    // The content can be judged once it is restored into the working file, so that file has to be
    // cleaned up after a refusal too.
    QVERIFY(!QFileInfo::exists(m_folder->databasePath() + QStringLiteral(".geri-yukleniyor")));
    // No safety backup: nothing was about to be replaced.
    QVERIFY(QDir(Yedek::YedekKlasoru())
                .entryList({QStringLiteral("*_geri-yukleme-oncesi_*.fbk")})
                .isEmpty());
}

void TestYedek::backupWithoutChecksumRestoresAfterWarning_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<bool>("restore");
    // Without these four tables the database looks like one from before they existed. Nothing else
    // is changed, so the price lists and users in the dump stay comparable.
    const QStringList older = {
        QStringLiteral("DROP TABLE ZLV_TEKLIFSATIR"), QStringLiteral("DROP TABLE ZLV_TEKLIF"),
        QStringLiteral("DROP TABLE ZLV_TEKLIFYIL"), QStringLiteral("DROP TABLE ZLV_FIYATGECMISI")};
    QTest::newRow("this release, yes") << QStringList() << true;
    QTest::newRow("this release, no") << QStringList() << false;
    QTest::newRow("an older release without the additions, yes") << older << true;
}

void TestYedek::backupWithoutChecksumRestoresAfterWarning()
{
    QFETCH(QStringList, statements);
    QFETCH(bool, restore);
    MessageBoxRecorder boxes;
    m_chosen = variantBackup(QStringLiteral("gbak"), statements);
    QVERIFY(!QFileInfo::exists(m_chosen + QStringLiteral(".sha256")));
    // Comes after the backup was made, so the dump tells afterwards which of the two states is
    // live.
    m_folder->exec(QStringLiteral("UPDATE ZLV_KPROFIL SET HR_200 = 987.65 WHERE ID = "
                                  "(SELECT MIN(ID) FROM ZLV_KPROFIL)"));
    const QStringList changed = current();
    // Two answers in the order of the boxes: yes to the restore itself, then the row's answer to
    // the checksum warning.
    boxes.answer(QMessageBox::Yes);
    boxes.answer(restore ? QMessageBox::Yes : QMessageBox::No);
    QCOMPARE(Yedek::niYedektenGeriYukleClick(m_main.get()), restore);
    // Only a lower bound, because a restore that goes through may be followed by further messages.
    QVERIFY(boxes.count() >= 2);
    const ui::MessageBoxRequest warning = boxes.calls().at(1);
    QVERIFY2(warning.text.startsWith(QStringLiteral(
                 "Bu yedeğin sağlama toplamı dosyası yok; içeriğinin yedek alındığından beri "
                 "değişmediği doğrulanamıyor.")),
             qPrintable(warning.text));
    QCOMPARE(warning.icon, QMessageBox::Warning);
    QCOMPARE(warning.defaultButton, QMessageBox::No);
    QCOMPARE(m_logins, restore ? 1 : 0);
    // The price changed after the backup is still there exactly when the warning was declined. For
    // the older release this also shows that its data arrives without the four tables.
    QCOMPARE(current() == changed, !restore);
    QVERIFY(!QFileInfo::exists(m_folder->databasePath() + QStringLiteral(".geri-yukleniyor")));
}

// A restore stopped halfway leaves its working file beside the database. The clean-up has to
// remove that file and leave the database itself alone.
void TestYedek::interruptedRestoreLeftoverIsRemoved()
{
    const QString leftover = m_folder->databasePath() + QStringLiteral(".geri-yukleniyor");
    QFile file(leftover);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("yarım kalmış geri yükleme");
    file.close();
    Yedek::YarimKalanGeriYuklemeyiSil();
    QVERIFY(!QFileInfo::exists(leftover));
    QVERIFY(QFileInfo::exists(m_folder->databasePath()));
}

void TestYedek::commandsNeedAdministrator_data()
{
    QTest::addColumn<int>("userType");
    QTest::addColumn<QString>("command");
    // Three user types times three commands gives nine rows; 0 is the type of a user for whom none
    // was set.
    for (int type : {2, 3, 0}) {
        for (const char *command :
             {"niVeritabaniYedekle", "niYedektenGeriYukle", "niYedekAyarlari"})
            QTest::addRow("type %d, %s", type, command) << type << QString::fromLatin1(command);
    }
}

void TestYedek::commandsNeedAdministrator()
{
    QFETCH(int, userType);
    QFETCH(QString, command);
    CurrentUser.UserType = qint16(userType);
    MessageBoxRecorder boxes;
    // The action is found by its object name, the same text that names the test row, and must also
    // be in the tools menu.
    auto *action = m_main->findChild<QAction *>(command);
    QVERIFY(action);
    QVERIFY(m_main->smAraclar->actions().contains(action));
    // Names a file that does not exist. It should never be asked for, as the rights are checked
    // before the chooser opens.
    m_chosen = QStringLiteral("/yok.fbk");
    action->trigger();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text,
             QStringLiteral("Veritabanı yedekleme işlemleri için yönetici yetkisi gereklidir."));
    QCOMPARE(boxes.last().icon, QMessageBox::Warning);
    QCOMPARE(m_chooserCalls, 0);
    // Not even the backup folder is created for a user who may not make backups.
    QVERIFY(!QFileInfo::exists(Yedek::YedekKlasoru()));
}

// With a server database both menu commands explain themselves and stop, while the automatic
// backup skips without a word.
void TestYedek::serverDatabaseIsLeftToTheServer()
{
    MessageBoxRecorder boxes;
    // What the connection says of a database opened through a server.
    DM->ConFbVelmora->setOption(QStringLiteral("Protocol"), QStringLiteral("Remote"));
    m_chosen = QStringLiteral("/yok.fbk");
    QVERIFY(Yedek::niVeritabaniYedekleClick(m_main.get()).isEmpty());
    QVERIFY(!Yedek::niYedektenGeriYukleClick(m_main.get()));
    QCOMPARE(boxes.count(), 2);
    for (const ui::MessageBoxRequest &box : boxes.calls())
        QVERIFY(box.text.startsWith(QStringLiteral("Veritabanı bir sunucuda.")));
    QCOMPARE(m_chooserCalls, 0);
    QVERIFY(Yedek::OtomatikYedek(m_main.get(), QDate::currentDate()).isEmpty());
    // Still the two boxes of the menu commands, so the automatic backup added none.
    QCOMPARE(boxes.count(), 2);
    QVERIFY(!QFileInfo::exists(Yedek::YedekKlasoru()));
    // Put back before cleanup() takes down the window and the data module, which still use this
    // connection.
    DM->ConFbVelmora->setOption(QStringLiteral("Protocol"), QStringLiteral("Local"));
}

void TestYedek::automaticBackupIsDue_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("daysAgo"); // -1000: never
    QTest::addColumn<bool>("due");
    QTest::newRow("off, never") << "off" << -1000 << false;
    QTest::newRow("daily, never") << "daily" << -1000 << true;
    QTest::newRow("daily, today") << "daily" << 0 << false;
    QTest::newRow("daily, yesterday") << "daily" << 1 << true;
    QTest::newRow("weekly, 6 days") << "weekly" << 6 << false;
    QTest::newRow("weekly, 7 days") << "weekly" << 7 << true;
    // A negative value puts the last backup in the future: -2 gives 26 December for a today of 24
    // December. It counts as due, or no backup would be made until the clock caught up.
    QTest::newRow("daily, clock went back") << "daily" << -2 << true;
    QTest::newRow("unknown value means daily") << "hourly" << 1 << true;
}

void TestYedek::automaticBackupIsDue()
{
    QFETCH(QString, mode);
    QFETCH(int, daysAgo);
    QFETCH(bool, due);
    // A fixed day keeps the result independent of the day the test runs. With 7 days ago the
    // stored date is 2026-12-17.
    const QDate today(2026, 12, 24);
    Settings::SetAutomaticBackup(mode);
    Settings::SetLastAutomaticBackup(
        daysAgo == -1000 ? QString() : today.addDays(-daysAgo).toString(Qt::ISODate));
    QCOMPARE(Yedek::OtomatikYedekZamani(today), due);
}

void TestYedek::automaticBackupKeepsTheNewest()
{
    MessageBoxRecorder boxes;
    Settings::SetBackupKeepCount(3);
    const QString folder = Yedek::YedekKlasoru();
    QVERIFY(QDir().mkpath(folder));
    QStringList old;
    // Five automatic backups with their checksum files, all empty. The dates are in the names, and
    // those names are older than anything made today.
    for (int day = 1; day <= 5; ++day) {
        const QString name = QStringLiteral("VELMORA_otomatik_2020-01-0%1_10-00-00.fbk").arg(day);
        QFile f(folder + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QFile s(folder + name + QStringLiteral(".sha256"));
        QVERIFY(s.open(QIODevice::WriteOnly));
        old << name;
    }
    // Made by hand, so its name lacks the word otomatik and it must not count towards the three to
    // keep.
    const QString manual = Yedek::niVeritabaniYedekleClick(m_main.get());
    QVERIFY(!manual.isEmpty());
    boxes.clear();

    const QDate today = QDate::currentDate();
    const QString file = Yedek::OtomatikYedek(m_main.get(), today);
    QVERIFY(!file.isEmpty());
    QCOMPARE(boxes.count(), 0); // quiet at program end
    QCOMPARE(Settings::LastAutomaticBackup(), today.toString(Qt::ISODate));
    const QStringList kept =
        QDir(folder).entryList({QStringLiteral("VELMORA_otomatik_*.fbk")}, QDir::Files, QDir::Name);
    // Five old files and the new one make six; with three to keep, days 1 to 3 go and days 4 and 5
    // stay beside the new one.
    QCOMPARE(kept, QStringList({old.at(3), old.at(4), QFileInfo(file).fileName()}));
    // A checksum file is deleted together with its backup, so none is left without one.
    QVERIFY(!QFileInfo::exists(folder + old.at(0) + QStringLiteral(".sha256")));
    QVERIFY(QFileInfo::exists(manual)); // backups made by hand are never deleted
    QVERIFY(QFileInfo(file).size() > 0);

    // Once a day at most.
    QVERIFY(Yedek::OtomatikYedek(m_main.get(), today).isEmpty());
    // Nobody logged in (a login that was cancelled): nothing to back up.
    CurrentUser = TCurrentUser();
    // The next day is passed so that a backup would be due; the missing user is then the one
    // reason for the empty result.
    QVERIFY(Yedek::OtomatikYedek(m_main.get(), today.addDays(1)).isEmpty());
}

void TestYedek::progressFollowsTables()
{
    // Three tables give a maximum of 4: one step for each table and one for the end of the work.
    TfrmYedek window(nullptr, QStringLiteral("Veritabanı Yedekle"), 3);
    QCOMPARE(window.pbYedek->maximum(), 4);
    QCOMPARE(window.pbYedek->value(), 0);
    // Only lines about a table's data move the bar; other messages of the service leave it where
    // it is.
    window.Satir(QStringLiteral("gbak:writing domains"));
    QCOMPARE(window.pbYedek->value(), 0);
    // The blank at the end of the line has to be gone from the table name shown in the label.
    window.Satir(QStringLiteral("gbak:writing data for table ZLV_KPROFIL "));
    QCOMPARE(window.pbYedek->value(), 1);
    QCOMPARE(window.lblDurum->text(), QStringLiteral("Tablo: ZLV_KPROFIL"));
    // An empty line is ignored. Writing and restoring lines both count, so the same window serves
    // both directions.
    window.Satir(QString());
    window.Satir(QStringLiteral("gbak:restoring data for table ZLV_KBORU"));
    QCOMPARE(window.pbYedek->value(), 2);
    // Five more tables than announced would bring the count to 7, but the bar stops at 3 until
    // Bitti() is called.
    for (int i = 0; i < 5; ++i)
        window.Satir(QStringLiteral("gbak:writing data for table T%1").arg(i));
    QCOMPARE(window.pbYedek->value(), 3); // the last step waits for the end
    window.Bitti();
    QCOMPARE(window.pbYedek->value(), 4);
    QVERIFY(!window.pbYedek->accessibleName().isEmpty());
}

// Opens the settings window twice: the first is saved, and the second shows the saved choice and
// is cancelled.
void TestYedek::settingsWindowStoresChoice()
{
    TfrmYedekAyar dialog(nullptr);
    // The values set in init(), daily and 7, shown as the window's starting state.
    QCOMPARE(dialog.cbOtomatikYedek->currentText(), QStringLiteral("Günlük"));
    QCOMPARE(dialog.txtYedekSayisi->value(), 7);
    QCOMPARE(dialog.cbOtomatikYedek->accessibleName(), QStringLiteral("Otomatik Yedek"));
    // Index 2 is the weekly choice, as the stored value below shows; the setting is kept as a
    // fixed word and not as the translated text.
    dialog.cbOtomatikYedek->setCurrentIndex(2);
    dialog.txtYedekSayisi->setValue(12);
    dialog.btnKaydet->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(Settings::AutomaticBackup(), QStringLiteral("weekly"));
    QCOMPARE(Settings::BackupKeepCount(), 12);
    TfrmYedekAyar again(nullptr);
    QCOMPARE(again.cbOtomatikYedek->currentText(), QStringLiteral("Haftalık"));
    again.cbOtomatikYedek->setCurrentIndex(0);
    // The changed selection is dropped on cancel, so the stored value is still the one saved by
    // the first window.
    again.btnIptal->click();
    QCOMPARE(Settings::AutomaticBackup(), QStringLiteral("weekly"));
}

QTEST_MAIN(TestYedek)
#include "tst_yedek.moc"
