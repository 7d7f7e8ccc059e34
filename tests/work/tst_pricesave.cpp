// The statement a server save sends several rows in: every name it puts into
// the text passes the identifier rule, its slots stay inside the engine's
// limits for any price list, and its parameters come in the order the save
// binds them. The save itself against a server is in tst_serverdesks.
#include "common/uHata.h"
#include "db/Query.h"
#include "work/PriceSave.h"

#include <QTest>

class TestPriceSave : public QObject
{
    Q_OBJECT

private slots:
    void batchTextRefusesForeignNames_data();
    void batchTextRefusesForeignNames();
    void batchSlotsStayInsideTheLimits_data();
    void batchSlotsStayInsideTheLimits();
};

void TestPriceSave::batchTextRefusesForeignNames_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<bool>("refused");
    QTest::newRow("a price list") << "ZLV_KPROFIL" << QStringList{"HR_100", "HR_120"} << false;
    QTest::newRow("statement in the table name")
        << "ZLV_KPROFIL; DROP TABLE SIS_USERS" << QStringList{"HR_100"} << true;
    QTest::newRow("statement in a field name")
        << "ZLV_KPROFIL" << QStringList{"HR_100", "HR_120=0 --"} << true;
    QTest::newRow("quote in a field name") << "ZLV_KBORU" << QStringList{"HR_1'00"} << true;
}

void TestPriceSave::batchTextRefusesForeignNames()
{
    QFETCH(QString, table);
    QFETCH(QStringList, fields);
    QFETCH(bool, refused);
    bool thrown = false;
    QString text;
    try {
        text = TFiyatBlogu::Text(table, fields, 2);
    } catch (const EHata &) {
        thrown = true;
    }
    QCOMPARE(thrown, refused);
    if (!refused)
        QCOMPARE(text.count(QStringLiteral("UPDATE ") + table + u' '), 2);
}

void TestPriceSave::batchSlotsStayInsideTheLimits_data()
{
    QTest::addColumn<int>("fields");
    QTest::addColumn<int>("changed");
    QTest::addColumn<int>("expected");
    // A power of two covering the changed rows, up to what the limits allow.
    QTest::newRow("one row of a profile list") << 17 << 1 << 1;
    QTest::newRow("three rows") << 17 << 3 << 4;
    QTest::newRow("a whole profile list") << 17 << 10000 << TFiyatBlogu::MaxRows;
    QTest::newRow("a whole scaffolding list") << 6 << 10000 << TFiyatBlogu::MaxRows;
    // So many prices a row that the parameters bound the slots first.
    QTest::newRow("a very wide list") << 60 << 10000 << 34;
    QTest::newRow("nothing changed") << 15 << 0 << 1;
}

void TestPriceSave::batchSlotsStayInsideTheLimits()
{
    QFETCH(int, fields);
    QFETCH(int, changed);
    QFETCH(int, expected);
    const int rows = TFiyatBlogu::RowsFor(fields, changed);
    QCOMPARE(rows, expected);
    QStringList names;
    for (int f = 0; f < fields; ++f)
        names << QStringLiteral("HR_%1").arg(100 + f * 10);
    db::Query q;
    q.setSql(TFiyatBlogu::Text(QStringLiteral("ZLV_KPROFIL"), names, rows));
    // The key, the count, then each slot's ID, mask, and new and loaded values.
    QCOMPARE(q.paramCount(), 2 + rows * (2 + 2 * fields));
    QVERIFY(q.paramCount() <= TFiyatBlogu::MaxParams);
    QCOMPARE(q.param(0).name(), QStringLiteral("K"));
    QCOMPARE(q.param(1).name(), QStringLiteral("N"));
    QCOMPARE(q.sql().count(QStringLiteral("UPDATE ZLV_KPROFIL ")), rows);
}

QTEST_MAIN(TestPriceSave)
#include "tst_pricesave.moc"
