/*
 * Runs the data module against a real Firebird database in a program folder that is made anew for
 * every test and every data row. A test first prepares rows or damage in the folder, then creates
 * or connects the module and reads back through its connection and queries. The checks cover the
 * options set at connect, automatic commit, the user list with its filter and computed column, the
 * field definitions and order of the price lists, and the errors of a connection that cannot be
 * made.
 */
#include "data/AppFolder.h"
#include "data/uDM.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "support/AppTestFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using velmora::test::AppTestFolder;

class TestDataModule : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void connectsFromAnyWorkingDirectory();
    void autoCommitStoresTheSeedRow();
    void usersFilter_data();
    void usersFilter();
    void userTypeText();
    void listQueriesHaveTypedFields_data();
    void listQueriesHaveTypedFields();
    void listsAreOrderedById();
    void connectionErrors_data();
    void connectionErrors();

private:
    // Hands out the data module and also destroys it, so the TDM pointers in the tests are not
    // owned by them and end with the folder.
    std::unique_ptr<AppTestFolder> m_folder;
};

// Qt Test calls this before each data row too, so no inserted row or removed file reaches the next
// one. If it fails, the test function is skipped.
void TestDataModule::init()
{
    m_folder = std::make_unique<AppTestFolder>();
    QVERIFY2(m_folder->create(), qPrintable(m_folder->errorString()));
}

// Runs after a failed test as well, so the module and its connection do not linger until the next
// init().
void TestDataModule::cleanup()
{
    m_folder.reset();
}

void TestDataModule::connectsFromAnyWorkingDirectory()
{
    QTemporaryDir elsewhere;
    const QString previous = QDir::currentPath();
    // Changed before the module exists. A path taken relative to the working directory would then
    // point into an empty folder and the connect would fail.
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    TDM *dm = m_folder->createDataModule();
    QCOMPARE(DM, dm);
    // Whatever the stored options said, the hook sets them on every connect.
    dm->ConFbVelmora->setDatabase(QStringLiteral("nowhere.fdb"));
    // Wrong on purpose, like the database name above: the checks after connect() pass only if the
    // hook replaced both.
    dm->ConFbVelmora->setAutoCommit(false);
    dm->ConFbVelmora->connect();
    // Put back before the checks, because a failed one leaves the test at once.
    QDir::setCurrent(previous);

    QVERIFY(dm->ConFbVelmora->isConnected());
    QCOMPARE(dm->ConFbVelmora->database(), AppFolder() + QStringLiteral("datalar/VELMORA.FDB"));
    QCOMPARE(dm->ConFbVelmora->option(QStringLiteral("ClientLibrary")),
             AppFolder() + QStringLiteral("FbDb503/libfbclient.so.2"));
    QCOMPARE(dm->ConFbVelmora->userName(), QStringLiteral("SYSDBA"));
    QCOMPARE(dm->ConFbVelmora->option(QStringLiteral("Charset")), QStringLiteral("UTF8"));
    QCOMPARE(dm->ConFbVelmora->option(QStringLiteral("Protocol")), QStringLiteral("Local"));
    QVERIFY(dm->ConFbVelmora->autoCommit());
    QCOMPARE(dm->ConFbVelmora->defaultTransaction(), dm->TransFbDefault);
    // Queries read in the read-only default transaction, and writing needs the separate
    // TransFbUpdate.
    QVERIFY(dm->TransFbDefault->isReadOnly());
    QVERIFY(!dm->TransFbUpdate->isReadOnly());
}

void TestDataModule::autoCommitStoresTheSeedRow()
{
    TDM *dm = m_folder->connectDataModule();
    dm->QryDataislem->setSql(
        QStringLiteral("INSERT INTO SIS_USERS (KULLANICIADI) VALUES (:KULLANICIADI)"));
    dm->QryDataislem->prepare();
    dm->QryDataislem->paramByName(QStringLiteral("KULLANICIADI")).setValue(QStringLiteral("Admin"));
    dm->QryDataislem->execute();
    // An inactive transaction straight after execute() shows that the insert was ended without an
    // explicit commit.
    QVERIFY(!dm->TransFbUpdate->isActive());
    // The program may end right after the login: nothing else commits.
    m_folder->destroyDataModule();

    // A new module reads the database again, so the row is found only if it was really committed.
    dm = m_folder->connectDataModule();
    dm->QryUsers->open();
    QCOMPARE(dm->QryUsers->recordCount(), 1);
    QCOMPARE(dm->QryUsers->fieldByName(u"KULLANICIADI").asString(), QStringLiteral("Admin"));
    QCOMPARE(dm->QryUsers->fieldByName(u"ID").asInteger(), 1);
}

void TestDataModule::usersFilter_data()
{
    QTest::addColumn<QVariant>("apid");
    QTest::addColumn<QStringList>("users");
    // The expected names stand in insertion order, and that order is compared as well.
    QTest::newRow("NULL lists everyone") << QVariant() << QStringList{"Aktif", "Pasif", "Bos"};
    QTest::newRow("1 lists the active") << QVariant(1) << QStringList{"Aktif"};
    QTest::newRow("0 lists the passive, NULL counts as passive")
        << QVariant(0) << QStringList{"Pasif", "Bos"};
}

void TestDataModule::usersFilter()
{
    QFETCH(QVariant, apid);
    QFETCH(QStringList, users);
    // A database written before may hold NULL there.
    m_folder->exec(QStringLiteral("ALTER TABLE SIS_USERS ALTER AKTIFPASIFID DROP NOT NULL"));
    m_folder->exec(
        QStringLiteral("INSERT INTO SIS_USERS (KULLANICIADI, AKTIFPASIFID) VALUES ('Aktif', 1)"));
    m_folder->exec(
        QStringLiteral("INSERT INTO SIS_USERS (KULLANICIADI, AKTIFPASIFID) VALUES ('Pasif', 0)"));
    m_folder->exec(
        QStringLiteral("INSERT INTO SIS_USERS (KULLANICIADI, AKTIFPASIFID) VALUES ('Bos', NULL)"));

    TDM *dm = m_folder->connectDataModule();
    // An invalid QVariant stands for SQL NULL and goes through clear(). The parameter has to be
    // set before open(), which runs the query with it.
    if (apid.isValid())
        dm->QryUsers->paramByName(u"APID").setValue(apid);
    else
        dm->QryUsers->paramByName(u"APID").clear();
    dm->QryUsers->open();
    QStringList names;
    for (dm->QryUsers->first(); !dm->QryUsers->eof(); dm->QryUsers->next())
        names << dm->QryUsers->fieldByName(u"KULLANICIADI").asString();
    QCOMPARE(names, users);
}

void TestDataModule::userTypeText()
{
    m_folder->exec(
        QStringLiteral("INSERT INTO SIS_USERS (KULLANICIADI, KULLANICITIPI) VALUES ('a', 1)"));
    m_folder->exec(
        QStringLiteral("INSERT INTO SIS_USERS (KULLANICIADI, KULLANICITIPI) VALUES ('b', 2)"));
    m_folder->exec(
        QStringLiteral("INSERT INTO SIS_USERS (KULLANICIADI, KULLANICITIPI) VALUES ('c', 3)"));
    // 7 has no text of its own; the query must return NULL for it and still list the user.
    m_folder->exec(
        QStringLiteral("INSERT INTO SIS_USERS (KULLANICIADI, KULLANICITIPI) VALUES ('d', 7)"));
    TDM *dm = m_folder->connectDataModule();
    dm->QryUsers->open();
    QVariantList types;
    for (dm->QryUsers->first(); !dm->QryUsers->eof(); dm->QryUsers->next())
        types << dm->QryUsers->fieldByName(u"KULLTIPI").value();
    QCOMPARE(types, (QVariantList{QStringLiteral("Yonetici"), QStringLiteral("Kullanici"),
                                  QStringLiteral("Misafir"), QVariant()}));
    const db::Field kullTipi = dm->QryUsers->fieldByName(u"KULLTIPI");
    // Nine is the length of the longest text, "Kullanici"; "Yonetici" has eight characters and
    // "Misafir" seven.
    QCOMPARE(kullTipi.size(), 9);
    // The column is computed in the query, so there is nothing in the table to write it back to.
    QVERIFY(kullTipi.def().readOnly);
    // The column order of the list, with the computed column before the flag.
    QCOMPARE(dm->QryUsers->fieldDef(9).name.toUpper(), QStringLiteral("KULLTIPI"));
    QCOMPARE(dm->QryUsers->fieldDef(10).name, QStringLiteral("AKTIFPASIFID"));
}

void TestDataModule::listQueriesHaveTypedFields_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("sizes");
    QTest::addColumn<int>("prices");
    // prices counts the HR_ columns. Together with ID and the sizes this makes 1 + 3 + 17 = 21
    // fields.
    QTest::newRow("Zlv_Profil") << "Zlv_Profil" << QStringList{"EBAT1", "EBAT2", "EBAT3"} << 17;
    QTest::newRow("Zlv_BProfil") << "Zlv_BProfil" << QStringList{"EBAT1", "EBAT2", "EBAT3"} << 17;
    QTest::newRow("Zlv_Borular") << "Zlv_Borular" << QStringList{"EBAT"} << 15;
    QTest::newRow("Zlv_BBorular") << "Zlv_BBorular" << QStringList{"EBAT"} << 15;
    QTest::newRow("Zlv_IskBorular") << "Zlv_IskBorular" << QStringList{"EBAT"} << 6;
}

void TestDataModule::listQueriesHaveTypedFields()
{
    QFETCH(QString, query);
    QFETCH(QStringList, sizes);
    QFETCH(int, prices);
    TDM *dm = m_folder->connectDataModule();
    // Looked up by object name, so each query must be a child of the module and carry the name
    // used in the table above.
    auto *q = dm->findChild<db::Query *>(query);
    QVERIFY(q);
    q->open();
    QCOMPARE(q->fieldCount(), 1 + int(sizes.size()) + prices);
    QCOMPARE(q->fieldDef(0).name, QStringLiteral("ID"));
    QCOMPARE(q->fieldDef(0).kind, db::FieldKind::Integer);
    QVERIFY(q->fieldDef(0).required);
    for (int i = 0; i < sizes.size(); ++i) {
        const db::FieldDef &f = q->fieldDef(1 + i);
        QCOMPARE(f.name, sizes.at(i));
        QCOMPARE(f.kind, db::FieldKind::Text);
        QCOMPARE(f.size, 10);
        // Only the first size is mandatory: EBAT1 is required while EBAT2 and EBAT3 may be NULL. A
        // single EBAT is required too.
        QCOMPARE(f.required, i == 0);
    }
    // Prices follow the sizes without a gap: fields 4 to 20 for Zlv_Profil, 2 to 16 for
    // Zlv_Borular.
    for (int i = 1 + int(sizes.size()); i < q->fieldCount(); ++i) {
        QVERIFY(q->fieldDef(i).name.startsWith(QLatin1String("HR_")));
        QCOMPARE(q->fieldDef(i).kind, db::FieldKind::Double);
        QVERIFY(!q->fieldDef(i).required);
    }
}

void TestDataModule::listsAreOrderedById()
{
    TDM *dm = m_folder->connectDataModule();
    for (db::Query *q : {dm->Zlv_Profil, dm->Zlv_DigerMalz, dm->QryOranlar}) {
        q->open();
        // Without a record the loop below would pass with nothing compared.
        QVERIFY(q->recordCount() > 0);
        // Starting at 0 with a strict comparison demands positive IDs and refuses duplicates as
        // well as a wrong order.
        int last = 0;
        for (q->first(); !q->eof(); q->next()) {
            QVERIFY(q->fieldByName(u"ID").asInteger() > last);
            last = q->fieldByName(u"ID").asInteger();
        }
    }
    // Without a transaction of its own it reads in the connection's default one.
    QCOMPARE(dm->QryOranlar->transaction(), dm->TransFbDefault);
    dm->Zlv_DigerMalzBul->paramByName(u"MID").setValue(2);
    dm->Zlv_DigerMalzBul->open();
    QCOMPARE(dm->Zlv_DigerMalzBul->recordCount(), 1);
    QCOMPARE(dm->Zlv_DigerMalzBul->fieldByName(u"ID").asInteger(), 2);
}

// Each value is a path below the program folder that is to be missing, except "garbage", which
// replaces the database with other content.
void TestDataModule::connectionErrors_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("missing database file") << "datalar/VELMORA.FDB";
    QTest::newRow("missing client library") << "FbDb503/libfbclient.so.2";
    QTest::newRow("not a Firebird file") << "garbage";
}

void TestDataModule::connectionErrors()
{
    QFETCH(QString, damage);
    if (damage == QLatin1String("garbage")) {
        QFile::remove(m_folder->databasePath());
        QFile f(m_folder->databasePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file exists and holds 65536 bytes, so it is refused for what it contains and not for
        // being absent or empty.
        f.write(QByteArray(64 * 1024, 'x'));
    } else if (damage.startsWith(QLatin1String("FbDb503"))) {
        // The client of a process stays loaded once loaded; point at a folder
        // whose library is missing instead.
        QTemporaryDir other;
        SetAppFolder(other.path());
        TDM *dm = m_folder->createDataModule();
        // Set once more, so that connect() looks in the empty folder whatever createDataModule()
        // did to the setting.
        SetAppFolder(other.path());
        try {
            dm->ConFbVelmora->connect();
            QFAIL("connected without a client library");
        } catch (const db::Error &e) {
            // No gdsCode is asked for, unlike below: Firebird's codes come through the client
            // library, which cannot be loaded here.
            QVERIFY(!e.message().isEmpty());
            QVERIFY(!e.className().isEmpty());
        }
        QVERIFY(!dm->ConFbVelmora->isConnected());
        return;
    } else {
        QVERIFY(QFile::remove(m_folder->folder() + damage));
    }
    TDM *dm = m_folder->createDataModule();
    try {
        dm->ConFbVelmora->connect();
        QFAIL("connected to a broken program folder");
    } catch (const db::Error &e) {
        // A code other than 0 shows that the error was raised by Firebird itself and passed on.
        QVERIFY2(e.gdsCode() != 0, qPrintable(e.message()));
        QVERIFY(!e.className().isEmpty());
    }
    QVERIFY(!dm->ConFbVelmora->isConnected());
}

QTEST_GUILESS_MAIN(TestDataModule)
#include "tst_dm.moc"
