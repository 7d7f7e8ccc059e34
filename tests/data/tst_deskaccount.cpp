// The desks' least-privilege server account made by velmora-dbinit
// --desk-user: logged in as it, the program saves prices (history record and
// event included), default rates, materials and quotations; through Debian's
// isql-fb the same account can neither change the user table (nobody makes
// himself "Yönetici") nor drop or alter a table. Runs against the private
// test server (scripts/fbserver.sh run); skipped without one.
#include "app/AppTestUtil.h"
#include "app/CurrentUser.h"
#include "data/DeskAccount.h"
#include "data/QuoteStore.h"
#include "data/Settings.h"
#include "data/uDM.h"
#include "db/Connection.h"
#include "db/MemTable.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "support/AppTestFolder.h"
#include "support/MessageBoxRecorder.h"
#include "ui/DataSetModel.h"
#include "ui/GridView.h"
#include "work/uZelvaran.h"

#include <QAction>
#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using velmora::test::AppTestFolder;
using velmora::test::FbTestFolder;
using velmora::test::MessageBoxRecorder;

namespace {

// The apostrophe would end an SQL string literal if it were not doubled, and the dotless ı lies
// outside ASCII. Setup, program login and isql login therefore all have to pass the password on
// exactly.
const QString deskPassword = QStringLiteral("kasa'nın parolası");

} // namespace

// init() and cleanup() run around every test function and, for the isql test, around every data
// row. Each statement therefore meets a new database and a newly made account, and nothing carries
// over from one row to the next.
class TestDeskAccount : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void grantsOnlyWhatTheProgramNeeds();
    void programWorksAsTheDeskAccount();
    void isqlAsTheDeskAccountIsRefused_data();
    void isqlAsTheDeskAccountIsRefused();

private:
    // First value of the first row, read as the administrator; an invalid QVariant when there is
    // no row.
    QVariant adminScalar(const QString &sql) const;

    std::unique_ptr<QTemporaryDir> m_settings;
    std::unique_ptr<AppTestFolder> m_folder;
    // Empty as long as no account name has been chosen, which tells cleanup() that there is
    // nothing to drop.
    QString m_account;
};

void TestDeskAccount::init()
{
    // That test compares generated text and needs neither a server nor a database, so it runs even
    // where the others are skipped.
    if (QTest::currentTestFunction() == QByteArrayLiteral("grantsOnlyWhatTheProgramNeeds"))
        return;
    if (FbTestFolder::testServer().isEmpty())
        QSKIP("no test server: run through scripts/fbserver.sh run");
    // The settings are redirected before anything else is made, because the program test stores
    // the desk account's name and password in them.
    m_settings = std::make_unique<QTemporaryDir>();
    velmora::test::sandboxSettings(*m_settings);
    m_folder = std::make_unique<AppTestFolder>();
    QVERIFY2(m_folder->create(), qPrintable(m_folder->errorString()));
    // One account per run: accounts live in the server, not in the database.
    m_account = QStringLiteral("KASA_%1").arg(QCoreApplication::applicationPid());
    DeskAccountOptions options;
    options.database = m_folder->base().location();
    options.clientLibrary = m_folder->base().clientLibraryPath();
    options.adminPassword = FbTestFolder::testServerPassword();
    options.deskUser = m_account;
    options.deskPassword = deskPassword;
    SetUpDeskAccount(options);
    // A second run over the same account changes nothing of its rights.
    SetUpDeskAccount(options);
}

// Runs after failed and skipped tests too, so it cannot count on init() having got to its end. The
// process id gives the same account name for every test in a run, so the account has to be gone
// before the next init().
void TestDeskAccount::cleanup()
{
    // The account lives in the server beyond this database: dropped again.
    if (m_folder && !m_account.isEmpty()) {
        // A failed drop, for example when setup never got as far as making the account, gives a
        // warning and leaves the test's own result as it is.
        try {
            std::unique_ptr<db::Connection> admin = m_folder->base().connect();
            db::Transaction write;
            write.setConnection(admin.get());
            write.start();
            db::Query q;
            q.setConnection(admin.get());
            q.setTransaction(&write);
            q.setParamCheck(false);
            // Firebird keeps accounts separately for each user manager plugin, so the statement
            // names the one to look in.
            q.setSql(QStringLiteral("DROP USER %1 USING PLUGIN Srp").arg(m_account));
            q.execute();
            // The account is dropped at the commit; without it the statement would have no lasting
            // effect.
            write.commit();
        } catch (const std::exception &e) {
            qWarning("cannot drop the test account: %s", e.what());
        }
    }
    m_account.clear();
    // The administrator's connection was local to the try block and is closed by now, so it does
    // not outlive the folder.
    m_folder.reset();
    m_settings.reset();
}

QVariant TestDeskAccount::adminScalar(const QString &sql) const
{
    // A new connection for each call sees what others have committed up to now and does not depend
    // on the desk account's rights. It is declared before the query, so the query is destroyed
    // first.
    std::unique_ptr<db::Connection> admin = m_folder->base().connect();
    db::Query q;
    q.setConnection(admin.get());
    q.setSql(sql);
    q.open();
    return q.recordCount() ? q.value(0, 0) : QVariant();
}

void TestDeskAccount::grantsOnlyWhatTheProgramNeeds()
{
    // The name goes in as "kasa" and has to come out as KASA, the form in which Firebird stores an
    // unquoted name. The order of the statements is compared as well.
    const QStringList grants = DeskAccountGrants(
        QStringLiteral("kasa"),
        {QStringLiteral("SIS_USERS"), QStringLiteral("ZLV_KPROFIL"), QStringLiteral("ZLV_TEKLIF")});
    // Reading the users only; a table the database lacks gets nothing.
    QCOMPARE(grants,
             QStringList({QStringLiteral("GRANT SELECT ON SIS_USERS TO USER KASA"),
                          QStringLiteral("GRANT SELECT, UPDATE ON ZLV_KPROFIL TO USER KASA"),
                          QStringLiteral("GRANT SELECT, INSERT, DELETE ON ZLV_TEKLIF TO "
                                         "USER KASA"),
                          QStringLiteral("GRANT USAGE ON SEQUENCE ZLV_TEKLIFNO_GEN TO "
                                         "USER KASA")}));
    // A name that could carry a statement is refused before any text is made.
    for (const char *name : {"KASA; DROP TABLE SIS_USERS", "KASA TO PUBLIC", "", "1KASA"}) {
        bool refused = false;
        try {
            // The table is a valid one, so the refusal has to come from the name: two carry extra
            // SQL, one is empty and "1KASA" starts with a digit.
            DeskAccountGrants(QString::fromLatin1(name), {QStringLiteral("SIS_USERS")});
        } catch (const std::exception &) {
            refused = true;
        }
        QVERIFY2(refused, name);
    }
}

void TestDeskAccount::programWorksAsTheDeskAccount()
{
    // Name and password have to be in the settings before the data module connects, since that is
    // the login being tested.
    Settings::SetDatabaseUser(m_account);
    Settings::SetDatabaseServerPassword(deskPassword);
    m_folder->connectDataModule();
    // Without this check the rest could pass under the administrator's login and prove nothing
    // about the grants.
    QCOMPARE(DM->ConFbVelmora->userName(), m_account);
    CurrentUser = TCurrentUser();
    // The program's own rights are all switched on, so that a refusal further down points to the
    // server's grants.
    CurrentUser.OKU = CurrentUser.DUZENLE = CurrentUser.EKLE = CurrentUser.SIL = 1;
    CurrentUser.UserName = QStringLiteral("Kasa");

    // The login's list, a price save with its history record and event.
    const int records =
        adminScalar(QStringLiteral("SELECT COUNT(*) FROM ZLV_FIYATGECMISI")).toInt();
    // Closed first so that the list is read again, this time with the desk account's right to
    // SIS_USERS.
    DM->QryUsers->close();
    DM->QryUsers->open();
    MessageBoxRecorder boxes;
    {
        // The form has its own block and is gone before the records are counted and the data
        // module is destroyed.
        TfrmZelvaran form;
        form.show();
        db::MemTable *vt = form.vtProfil;
        QVERIFY(vt->recordCount() > 0);
        form.barFiyatDuzenle->trigger();
        ui::DataSetModel *model = form.grProfilDBTableView1->dataModel();
        QVERIFY(model->setData(
            model->index(0, form.grProfilDBTableView1->columnIndexOfField(u"HR_100")), 42.5));
        form.barFiyatKaydet->trigger();
        // Exactly one message is allowed, so an error box shown before or after the success text
        // fails the test too.
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Fiyatlar başarıyla kaydedildi.")});
    }
    // One changed cell saved once makes one history record.
    QCOMPARE(adminScalar(QStringLiteral("SELECT COUNT(*) FROM ZLV_FIYATGECMISI")).toInt(),
             records + 1);

    // A material added, changed and deleted; the default rates written.
    db::Transaction write;
    write.setConnection(DM->ConFbVelmora);
    db::Query q;
    q.setConnection(DM->ConFbVelmora);
    q.setTransaction(&write);
    write.start();
    // The material is inserted, changed and deleted under one name, so none is left over. The last
    // statement sets the rate to itself: the value stays the same, but the server still demands
    // the right to update.
    for (const char *sql :
         {"INSERT INTO ZLV_DIGERMALZ (MALZEMEADI, FIYATI) VALUES ('Kasa malzemesi', 1)",
          "UPDATE ZLV_DIGERMALZ SET FIYATI = 2 WHERE MALZEMEADI = 'Kasa malzemesi'",
          "DELETE FROM ZLV_DIGERMALZ WHERE MALZEMEADI = 'Kasa malzemesi'",
          "UPDATE SIS_ORANLAR SET KDVORAN = KDVORAN"}) {
        q.setSql(QString::fromLatin1(sql));
        q.execute();
    }
    write.commit();

    // A quotation: a number from the generator, its lines, and deleting it.
    if (QuotationsAvailable(*DM->ConFbVelmora)) {
        TStoredQuote quote;
        quote.Date = QDate(2026, 4, 1);
        quote.SavedAt = QDateTime(quote.Date, QTime(10, 0));
        quote.ValidUntil = quote.Date.addDays(7);
        quote.Customer = QStringLiteral("Kasa müşterisi");
        quote.User = QStringLiteral("Kasa");
        TStoredQuoteLine line;
        line.Size = QStringLiteral("20x20");
        line.Quantity = 10000;
        quote.Lines << line;
        // The returned quotation carries the number given to it, and that number is what the
        // deletion needs.
        const TStoredQuote stored = StoreNewQuote(*DM->ConFbVelmora, quote);
        QVERIFY(stored.Number.isValid());
        QCOMPARE(DeleteQuote(*DM->ConFbVelmora, stored.Number), 1);
    }
    // Destroyed here, before cleanup() logs in to drop the account and removes the folder.
    m_folder->destroyDataModule();
}

void TestDeskAccount::isqlAsTheDeskAccountIsRefused_data()
{
    // Each statement ends with a semicolon, because isql runs nothing until it reads the
    // terminator.
    QTest::addColumn<QString>("statement");
    QTest::newRow("make oneself Yönetici") << "UPDATE SIS_USERS SET KULLANICITIPI = '1';";
    QTest::newRow("add a user") << "INSERT INTO SIS_USERS (KULLANICIADI) VALUES ('yeni');";
    QTest::newRow("remove the users") << "DELETE FROM SIS_USERS;";
    QTest::newRow("drop a table") << "DROP TABLE ZLV_KPROFIL;";
    // A change that got through would raise the number of columns, which the test counts before
    // and after.
    QTest::newRow("change a price list's structure")
        << "ALTER TABLE ZLV_KPROFIL ADD HR_9999 DOUBLE PRECISION;";
    QTest::newRow("a table of one's own") << "CREATE TABLE KASA_TABLOSU (A INTEGER);";
    QTest::newRow("give oneself the right") << "GRANT UPDATE ON SIS_USERS TO PUBLIC;";
}

void TestDeskAccount::isqlAsTheDeskAccountIsRefused()
{
    QFETCH(QString, statement);
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty())
        QSKIP("isql-fb is not installed (scripts/setup.sh)");
    // Puts all users and their types into one text, such as "1:1,2:-". An added, removed or
    // changed user alters it. COALESCE is needed because joining a NULL type would make that
    // user's whole entry NULL, and LIST would leave it out.
    const QString usersBefore =
        adminScalar(QStringLiteral("SELECT LIST(ID || ':' || COALESCE(KULLANICITIPI, '-')) FROM "
                                   "SIS_USERS"))
            .toString();
    const int columnsBefore =
        adminScalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE "
                                   "RDB$RELATION_NAME = 'ZLV_KPROFIL'"))
            .toInt();
    QProcess p;
    // Errors and ordinary output arrive as one text, so the search for the refusal does not depend
    // on which stream isql uses.
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The system's own client, as anyone at a desk could run it.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // These variables point a Firebird client at a certain installation, message file and lock
    // folder. Without them isql-fb uses its own defaults.
    for (const char *name : {"FIREBIRD", "FIREBIRD_MSG", "FIREBIRD_LOCK"})
        env.remove(QString::fromLatin1(name));
    p.setProcessEnvironment(env);
    // The arguments go to the program without a shell, so the space and the apostrophe in the
    // password need no quoting.
    p.start(isql, {QStringLiteral("-q"), QStringLiteral("-user"), m_account,
                   QStringLiteral("-password"), deskPassword, m_folder->base().location()});
    QVERIFY(p.waitForStarted());
    // The COMMIT makes a statement that was wrongly accepted permanent, so the administrator's
    // checks below would see its effect.
    p.write((statement + QStringLiteral("\nCOMMIT;\nQUIT;\n")).toUtf8());
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(30000));
    const QString out = QString::fromUtf8(p.readAll());
    // The wording differs with the kind of statement, so any of these texts counts as a refusal. A
    // failed login or a syntax error contains none of them and fails here.
    QVERIFY2(out.contains(QStringLiteral("no permission")) ||
                 out.contains(QStringLiteral("no privilege")) ||
                 out.contains(QStringLiteral("no UPDATE privilege")),
             qPrintable(out));
    // The message alone is not enough: the data must be unchanged as well, seen over a separate
    // connection.
    QCOMPARE(adminScalar(QStringLiteral("SELECT LIST(ID || ':' || COALESCE(KULLANICITIPI, '-')) "
                                        "FROM SIS_USERS"))
                 .toString(),
             usersBefore);
    QCOMPARE(adminScalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE "
                                        "RDB$RELATION_NAME = 'ZLV_KPROFIL'"))
                 .toInt(),
             columnsBefore);
    // No such table means no row, which adminScalar() returns as an invalid value.
    QVERIFY(!adminScalar(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = "
                                        "'KASA_TABLOSU'"))
                 .isValid());
}

// The price form is a real window, so this test needs the full application object and not the
// GUI-less one.
QTEST_MAIN(TestDeskAccount)
#include "tst_deskaccount.moc"
