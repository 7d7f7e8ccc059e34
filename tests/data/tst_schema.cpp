// The database the build delivers, checked column by column.
#include "db/Connection.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "support/FbTestFolder.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using velmora::test::FbTestFolder;

// Builds one database for the whole class and reads its column list once. Qt Test runs the slots
// in the order declared here, and that order matters: deliveredContent() expects an empty user
// table, and seedInsertGetsDefaults() then adds a user to it.
class TestSchema : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void columns_data();
    void columns();
    void noOtherColumns();
    void deliveredContent();
    void seedInsertGetsDefaults();
    void builderRefusesToOverwrite();

private:
    QVariantList row(const QString &sql);
    // Declared before the connection, so the connection is destroyed first and the database file
    // is not removed while it is open.
    FbTestFolder m_folder;
    std::unique_ptr<db::Connection> m_connection;
    QMap<QString, QVariantList> m_columns; // "TABLE.COLUMN" → type, length, not null, default
};

void TestSchema::initTestCase()
{
    QVERIFY2(m_folder.create(), qPrintable(m_folder.errorString()));
    // Made by the very tool the build runs, so the check does not depend on
    // what a user has since stored in build/AppFolder.
    QFile::remove(m_folder.databasePath());
    QProcess dbinit;
    dbinit.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../velmora-dbinit"),
                 {QStringLiteral("--bundle"), m_folder.bundlePath(), m_folder.databasePath()});
    // Also fails when the tool could not be started at all, so the exit code below belongs to a
    // finished run.
    QVERIFY(dbinit.waitForFinished(60000));
    QVERIFY2(dbinit.exitCode() == 0, dbinit.readAllStandardError().constData());
    m_connection = m_folder.connect();

    db::Query q;
    q.setConnection(m_connection.get());
    // Type and length come from RDB$FIELDS, where Firebird keeps the definition behind each
    // column; the NOT NULL flag and the default are read from the column itself. The catalogue
    // pads names with blanks, hence TRIM. The flag is NULL for a column that may be empty, hence
    // COALESCE. The default is stored as a text blob and is cast to be read as a string. The last
    // condition leaves out the system tables.
    q.setSql(QStringLiteral(
        "SELECT TRIM(rf.RDB$RELATION_NAME) || '.' || TRIM(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, "
        "f.RDB$CHARACTER_LENGTH, COALESCE(rf.RDB$NULL_FLAG, 0), "
        "CAST(rf.RDB$DEFAULT_SOURCE AS VARCHAR(200)), rf.RDB$IDENTITY_TYPE "
        "FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
        "JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME "
        "WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0"));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        // SIS_USERS.EKLE, for example, is stored as 8, NULL, 1, "DEFAULT 1", NULL. The fifth value
        // is the identity type, which is NULL for a column the database does not number itself.
        m_columns.insert(q.field(0).asString(),
                         {q.field(1).value(), q.field(2).value(), q.field(3).value(),
                          q.field(4).asString().trimmed(), q.field(5).value()});
    }
}

void TestSchema::cleanupTestCase()
{
    // Closed here, while the folder with the database still exists.
    m_connection.reset();
}

namespace {
// The codes Firebird keeps in RDB$FIELD_TYPE, compared with the first value of each entry in
// m_columns.
constexpr int Integer = 8;
constexpr int Double = 27;
constexpr int Varchar = 37;
constexpr int Timestamp = 35;
constexpr int Blob = 261;
constexpr int SmallInt = 7;
constexpr int Date = 12;
constexpr int BigInt = 16; // NUMERIC(18,4) as well: exact, scaled

// The three lists are not subsets of one another. Profiles have HR_140, HR_190 and HR_900, which
// pipes lack; pipes have HR_1200, which profiles lack; HR_320 and HR_360 are found on scaffold
// pipes alone.
const QStringList ProfilePrices = {"HR_100", "HR_120", "HR_140", "HR_150", "HR_190", "HR_200",
                                   "HR_240", "HR_250", "HR_290", "HR_300", "HR_400", "HR_500",
                                   "HR_600", "HR_700", "HR_800", "HR_900", "HR_1000"};
const QStringList PipePrices = {"HR_100", "HR_120", "HR_150", "HR_200",  "HR_240",
                                "HR_250", "HR_290", "HR_300", "HR_400",  "HR_500",
                                "HR_600", "HR_700", "HR_800", "HR_1000", "HR_1200"};
const QStringList ScaffoldPrices = {"HR_250", "HR_300", "HR_320", "HR_360", "HR_400", "HR_500"};

// One expected column, in a form that can be compared with an entry of m_columns.
struct Column
{
    QString table;
    QString name;
    int type;
    int length; // characters, 0 when not text
    // True for a NOT NULL column.
    bool required;
    // The default as written in the table definition, with the word DEFAULT; empty when there is
    // none.
    QString defaultSource;
};

// The one list behind both directions of the check: columns() looks for each of these in the
// database, and noOtherColumns() looks for anything beyond them. A column added to the schema has
// to be added here too. The order does not matter, even within a table, as ZLV_TEKLIF.MUSTERIID at
// the end shows.
QList<Column> expectedColumns()
{
    QList<Column> c = {
        {"SIS_USERS", "ID", Integer, 0, true, ""},
        {"SIS_USERS", "KULLANICIADI", Varchar, 50, true, ""},
        {"SIS_USERS", "SIFRE", Varchar, 128, false, ""},
        {"SIS_USERS", "SIFRETEKRAR", Varchar, 128, false, ""},
        {"SIS_USERS", "EKLE", Integer, 0, true, "DEFAULT 1"},
        {"SIS_USERS", "DUZENLE", Integer, 0, true, "DEFAULT 1"},
        {"SIS_USERS", "SIL", Integer, 0, true, "DEFAULT 1"},
        {"SIS_USERS", "OKU", Integer, 0, true, "DEFAULT 1"},
        {"SIS_USERS", "KULLANICITIPI", Integer, 0, true, "DEFAULT 1"},
        {"SIS_USERS", "AKTIFPASIFID", Integer, 0, true, "DEFAULT 1"},
        {"SIS_ORANLAR", "ID", Integer, 0, true, ""},
        {"SIS_ORANLAR", "KDVORAN", Double, 0, true, ""},
        {"SIS_ORANLAR", "ISKONTOORAN", Double, 0, true, ""},
        {"ZLV_DIGERMALZ", "ID", Integer, 0, true, ""},
        {"ZLV_DIGERMALZ", "MALZEMEADI", Varchar, 20, true, ""},
        {"ZLV_DIGERMALZ", "FIYATI", Double, 0, true, ""},
    };
    // Both profile tables must have the same shape: four leading columns and 17 prices, 21 in
    // each. A row needs its first size; the other two may be empty.
    for (const QString table : {"ZLV_KPROFIL", "ZLV_BKPROFIL"}) {
        c << Column{table, "ID", Integer, 0, true, ""}
          << Column{table, "EBAT1", Varchar, 10, true, ""}
          << Column{table, "EBAT2", Varchar, 10, false, ""}
          << Column{table, "EBAT3", Varchar, 10, false, ""};
        // Prices may be NULL, because a size need not be made in every thickness.
        for (const QString &p : ProfilePrices)
            c << Column{table, p, Double, 0, false, ""};
    }
    // Two leading columns and 15 prices, 17 in each table.
    for (const QString table : {"ZLV_KBORU", "ZLV_BKBORU"}) {
        c << Column{table, "ID", Integer, 0, true, ""}
          << Column{table, "EBAT", Varchar, 10, true, ""};
        for (const QString &p : PipePrices)
            c << Column{table, p, Double, 0, false, ""};
    }
    c << Column{"ZLV_ISKELEBORU", "ID", Integer, 0, true, ""}
      << Column{"ZLV_ISKELEBORU", "EBAT", Varchar, 10, true, ""};
    for (const QString &p : ScaffoldPrices)
        c << Column{"ZLV_ISKELEBORU", p, Double, 0, false, ""};
    // The recorded price changes, added after the first delivered database.
    c << Column{"ZLV_FIYATGECMISI", "ID", Integer, 0, true, ""}
      << Column{"ZLV_FIYATGECMISI", "LISTE", Varchar, 31, true, ""}
      << Column{"ZLV_FIYATGECMISI", "KULLANICI", Varchar, 50, true, ""}
      << Column{"ZLV_FIYATGECMISI", "ZAMAN", Timestamp, 0, true, ""}
      << Column{"ZLV_FIYATGECMISI", "ADET", Integer, 0, true, ""}
      << Column{"ZLV_FIYATGECMISI", "DEGISIKLIKLER", Blob, 0, true, ""};
    // This table has no ID column, so the identity check in columns() does not touch it.
    c << Column{"ZLV_TEKLIFYIL", "YIL", SmallInt, 0, true, ""}
      << Column{"ZLV_TEKLIFYIL", "TABAN", BigInt, 0, true, ""};
    c << Column{"ZLV_TEKLIF", "ID", Integer, 0, true, ""}
      << Column{"ZLV_TEKLIF", "NUMARA", Varchar, 20, true, ""}
      << Column{"ZLV_TEKLIF", "YIL", SmallInt, 0, true, ""}
      << Column{"ZLV_TEKLIF", "SIRANO", Integer, 0, true, ""}
      << Column{"ZLV_TEKLIF", "REVIZYON", Integer, 0, true, ""}
      << Column{"ZLV_TEKLIF", "TARIH", Date, 0, true, ""}
      << Column{"ZLV_TEKLIF", "KAYITZAMANI", Timestamp, 0, true, ""}
      << Column{"ZLV_TEKLIF", "GECERLILIK", Date, 0, true, ""}
      << Column{"ZLV_TEKLIF", "UNVAN", Varchar, 250, true, ""}
      << Column{"ZLV_TEKLIF", "KULLANICI", Varchar, 50, true, ""}
      << Column{"ZLV_TEKLIF", "TOPLAM", BigInt, 0, true, ""}
      << Column{"ZLV_TEKLIF", "ACIKLAMA", Varchar, 1000, true, ""};
    c << Column{"ZLV_TEKLIFSATIR", "ID", Integer, 0, true, ""}
      << Column{"ZLV_TEKLIFSATIR", "TEKLIFID", Integer, 0, true, ""}
      << Column{"ZLV_TEKLIFSATIR", "SIRA", Integer, 0, true, ""}
      << Column{"ZLV_TEKLIFSATIR", "EBAT", Varchar, 50, true, ""};
    // All seven amounts are required. Their type code says that they are stored as 64-bit
    // integers; the scale is not part of the comparison.
    for (const char *amount :
         {"BIRIMFIYAT", "ISKONTO", "KDVORAN", "ISKONTOLUFIYAT", "SATISFIYAT", "MIKTAR", "NETTUTAR"})
        c << Column{"ZLV_TEKLIFSATIR", QLatin1String(amount), BigInt, 0, true, ""};
    // The list cell a line was priced from; empty for lines kept before.
    c << Column{"ZLV_TEKLIFSATIR", "KAYNAKTABLO", Varchar, 31, false, ""}
      << Column{"ZLV_TEKLIFSATIR", "KAYNAKID", Integer, 0, false, ""}
      << Column{"ZLV_TEKLIFSATIR", "KAYNAKALAN", Varchar, 31, false, ""}
      << Column{"ZLV_TEKLIFSATIR", "KAYNAKKAYITLI", SmallInt, 0, false, ""};
    c << Column{"ZLV_AGIRLIK", "ID", Integer, 0, true, ""}
      << Column{"ZLV_AGIRLIK", "LISTE", Varchar, 31, true, ""}
      << Column{"ZLV_AGIRLIK", "EBAT", Varchar, 50, true, ""}
      << Column{"ZLV_AGIRLIK", "KOLON", Varchar, 31, true, ""}
      << Column{"ZLV_AGIRLIK", "KGM", BigInt, 0, true, ""};
    // The customer cards, and the quotation's link to one of them.
    c << Column{"ZLV_MUSTERI", "ID", Integer, 0, true, ""}
      << Column{"ZLV_MUSTERI", "UNVAN", Varchar, 250, true, ""}
      << Column{"ZLV_MUSTERI", "KISAAD", Varchar, 50, false, ""}
      << Column{"ZLV_MUSTERI", "VERGIDAIRESI", Varchar, 100, false, ""}
      << Column{"ZLV_MUSTERI", "VERGINO", Varchar, 11, false, ""}
      << Column{"ZLV_MUSTERI", "ADRES", Varchar, 500, false, ""}
      << Column{"ZLV_MUSTERI", "ILCE", Varchar, 50, false, ""}
      << Column{"ZLV_MUSTERI", "IL", Varchar, 50, false, ""}
      << Column{"ZLV_MUSTERI", "TELEFON1", Varchar, 30, false, ""}
      << Column{"ZLV_MUSTERI", "TELEFON2", Varchar, 30, false, ""}
      << Column{"ZLV_MUSTERI", "EPOSTA", Varchar, 100, false, ""}
      << Column{"ZLV_MUSTERI", "YETKILI", Varchar, 100, false, ""}
      << Column{"ZLV_MUSTERI", "ISKONTO", BigInt, 0, true, "DEFAULT 0"}
      << Column{"ZLV_MUSTERI", "ACIKLAMA", Varchar, 1000, false, ""}
      << Column{"ZLV_MUSTERI", "AKTIFPASIFID", SmallInt, 0, true, "DEFAULT 1"}
      << Column{"ZLV_TEKLIF", "MUSTERIID", Integer, 0, false, ""};
    return c;
}
} // namespace

void TestSchema::columns_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("required");
    QTest::addColumn<QString>("defaultSource");
    // Each column becomes a row of its own, named like "ZLV_KBORU.EBAT", so a failure names the
    // column and the others are still checked.
    for (const Column &c : expectedColumns()) {
        const QString key = c.table + u'.' + c.name;
        QTest::newRow(qPrintable(key))
            << key << c.type << c.length << c.required << c.defaultSource;
    }
}

// Compares one expected column with what initTestCase() read. The identity check goes by the
// ending ".ID" with its dot, so ZLV_TEKLIFSATIR.ID has to be numbered by the database while
// ZLV_TEKLIFSATIR.TEKLIFID does not.
void TestSchema::columns()
{
    QFETCH(QString, column);
    QFETCH(int, type);
    QFETCH(int, length);
    QFETCH(bool, required);
    QFETCH(QString, defaultSource);
    // Has to come first: a missing key would give an empty list, and at(0) on that is out of
    // range.
    QVERIFY2(m_columns.contains(column), "missing column");
    const QVariantList actual = m_columns.value(column);
    QCOMPARE(actual.at(0).toInt(), type);
    // The catalogue has no character length for numbers and dates, so the 0 given for them in the
    // expected list is not compared.
    if (type == Varchar)
        QCOMPARE(actual.at(1).toInt(), length);
    QCOMPARE(actual.at(2).toInt() == 1, required);
    QCOMPARE(actual.at(3).toString(), defaultSource);
    // Keys are assigned by the database.
    if (column.endsWith(QLatin1String(".ID")))
        QVERIFY(!actual.at(4).isNull());
}

// The reverse of columns(), which cannot notice a table or column that nobody expected.
void TestSchema::noOtherColumns()
{
    QStringList expected;
    for (const Column &c : expectedColumns())
        expected << c.table + u'.' + c.name;
    QStringList actual = m_columns.keys();
    // The expected names follow the order of the list above, while the map returns its keys
    // sorted, so both are brought into the same order. A column listed twice would also make the
    // lists differ.
    expected.sort();
    actual.sort();
    QCOMPARE(actual, expected);
}

// Returns the first row as a list with one value for each selected column, or an empty list when
// nothing was found. Callers that use value(0) then get an invalid QVariant instead of reading
// past the end.
QVariantList TestSchema::row(const QString &sql)
{
    db::Query q;
    q.setConnection(m_connection.get());
    q.setSql(sql);
    q.open();
    QVariantList out;
    if (!q.isEmpty()) {
        for (int i = 0; i < q.fieldCount(); ++i)
            out << q.field(i).value();
    }
    return out;
}

void TestSchema::deliveredContent()
{
    // The database is delivered without users. This holds only until seedInsertGetsDefaults() has
    // run.
    QCOMPARE(row(QStringLiteral("SELECT COUNT(*) FROM SIS_USERS")).value(0).toInt(), 0);
    // The catalogue weights are the trader's to enter.
    QCOMPARE(row(QStringLiteral("SELECT COUNT(*) FROM ZLV_AGIRLIK")).value(0).toInt(), 0);
    // There is one row of rates. MIN is used so that count and rates fit into one result; over a
    // single row it returns the value itself.
    QCOMPARE(
        row(QStringLiteral("SELECT COUNT(*), MIN(KDVORAN), MIN(ISKONTOORAN) FROM SIS_ORANLAR")),
        (QVariantList{1, 20.0, 20.0}));
    for (const QString table : {"ZLV_KPROFIL", "ZLV_BKPROFIL", "ZLV_KBORU", "ZLV_BKBORU",
                                "ZLV_ISKELEBORU", "ZLV_DIGERMALZ"}) {
        const QVariantList r =
            row(QStringLiteral("SELECT COUNT(*), MIN(ID), MAX(ID) FROM ") + table);
        // The minimum keeps an empty or barely filled list from passing.
        QVERIFY2(r.value(0).toInt() >= 4, qPrintable(table));
        // IDs from 1 in insertion order, so the lists keep the supplier's order.
        QCOMPARE(r.value(1).toInt(), 1);
        // Starting at 1 and ending at the row count means there are no gaps, given that IDs are
        // unique: seven rows have to be numbered 1 to 7.
        QCOMPARE(r.value(2).toInt(), r.value(0).toInt());
    }
    // A size that is not made in a thickness has no price; painted costs more.
    QCOMPARE(row(QStringLiteral("SELECT HR_1000 FROM ZLV_KPROFIL WHERE EBAT1 = '20x20'")).value(0),
             QVariant());
    // The same size and thickness is read from both profile tables, so the two prices can be
    // compared directly.
    const QVariantList black =
        row(QStringLiteral("SELECT HR_200 FROM ZLV_KPROFIL WHERE EBAT1 = '40x40'"));
    const QVariantList painted =
        row(QStringLiteral("SELECT HR_200 FROM ZLV_BKPROFIL WHERE EBAT1 = '40x40'"));
    // A rough range instead of an exact price, so new list prices need not break the test. A
    // shifted decimal point still does: 95 passes, while 9.5 and 950 fail.
    QVERIFY(black.value(0).toDouble() > 50 && black.value(0).toDouble() < 200);
    QVERIFY(painted.value(0).toDouble() > black.value(0).toDouble());
    // One price row serves up to three sizes, so the alternative sizes have to stand in the row of
    // the first one.
    QCOMPARE(row(QStringLiteral("SELECT EBAT2, EBAT3 FROM ZLV_KPROFIL WHERE EBAT1 = '40x40'")),
             (QVariantList{QStringLiteral("50x30"), QStringLiteral("60x20")}));
}

// Gives nothing but the name, so every other required column has to be filled by its default or by
// the database's own numbering.
void TestSchema::seedInsertGetsDefaults()
{
    db::Transaction write;
    write.setConnection(m_connection.get());
    db::Query q;
    q.setConnection(m_connection.get());
    q.setTransaction(&write);
    q.setSql(
        QStringLiteral("INSERT INTO SIS_USERS (KULLANICIADI) VALUES (:KULLANICIADI) RETURNING ID"));
    q.paramByName(QStringLiteral("KULLANICIADI")).setValue(QStringLiteral("Admin"));
    q.execute();
    // The ID from the RETURNING clause comes back as the parameter RET_ID. It is 1 because the
    // table was delivered empty and its numbering had not been used.
    QCOMPARE(q.paramByName(QStringLiteral("RET_ID")).asInteger(), 1);
    // The six flags get their default of 1, while the password has no default and stays NULL.
    QCOMPARE(
        row(QStringLiteral("SELECT EKLE, DUZENLE, SIL, OKU, KULLANICITIPI, AKTIFPASIFID, SIFRE "
                           "FROM SIS_USERS")),
        (QVariantList{1, 1, 1, 1, 1, 1, QVariant()}));
}

void TestSchema::builderRefusesToOverwrite()
{
    QTemporaryDir dir;
    // The file is not a database at all, so the refusal has to rest on its being there and not on
    // what it contains.
    const QString target = dir.filePath(QStringLiteral("existing.fdb"));
    QFile existing(target);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("precious");
    // Closing writes the buffered text to disk before the tool looks at the file.
    existing.close();
    QProcess dbinit;
    dbinit.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../velmora-dbinit"),
                 {QStringLiteral("--bundle"), m_folder.bundlePath(), target});
    QVERIFY(dbinit.waitForFinished(60000));
    // The tool has to end with its own error code, not merely fail to make a database.
    QCOMPARE(dbinit.exitCode(), 1);
    QVERIFY(existing.open(QIODevice::ReadOnly));
    // Opening the file again starts at its beginning, so this compares the whole content and shows
    // that the refused run neither emptied nor extended it.
    QCOMPARE(existing.readAll(), QByteArray("precious"));
}

// Database and child processes need no window, so the test also runs without a display.
QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
