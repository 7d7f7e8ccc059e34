/*
 * Checks that ReloadDataSetToVT turns a table that already holds rows into a copy of a source data
 * set. Both tables come from one builder with different base prices, so a priced row left over
 * from the old content shows up in the cell comparison. The test data vary the two row counts:
 * equal, grown, shrunk, emptied and first load.
 */
#include "db/MemTable.h"
#include "work/uCopyDataSetToVTUtils.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

std::unique_ptr<db::MemTable> List(int rows, double base)
{
    auto table = std::make_unique<db::MemTable>();
    table->addField(QStringLiteral("ID"), db::FieldKind::Integer);
    table->addField(QStringLiteral("EBAT1"), db::FieldKind::Text, 10);
    table->addField(QStringLiteral("HR_100"), db::FieldKind::Double);
    table->open();
    for (int r = 0; r < rows; ++r) {
        table->append();
        table->field(0).setValue(r + 1);
        table->field(1).setValue(QStringLiteral("%1x20").arg(r));
        // Rows 0, 3 and 6 leave the third field unset, so the copy has to carry empty cells too.
        // With base 10.0, row 1 holds 11.0 and row 2 holds 12.0.
        if (r % 3)
            table->field(2).setValue(base + r);
        table->post();
    }
    return table;
}

} // namespace

class TestCopyDataSet : public QObject
{
    Q_OBJECT

private slots:
    void reloadMakesTheTableACopy_data();
    void reloadMakesTheTableACopy();
};

void TestCopyDataSet::reloadMakesTheTableACopy_data()
{
    QTest::addColumn<int>("sourceRows");
    QTest::addColumn<int>("tableRows");
    QTest::newRow("same size") << 5 << 5;
    QTest::newRow("list grew") << 7 << 2;
    QTest::newRow("list shrank") << 2 << 7;
    QTest::newRow("list emptied") << 0 << 4;
    QTest::newRow("first load") << 4 << 0;
}

void TestCopyDataSet::reloadMakesTheTableACopy()
{
    QFETCH(int, sourceRows);
    QFETCH(int, tableRows);
    auto source = List(sourceRows, 10.0);
    auto table = List(tableRows, 500.0);
    // A row changed in the working copy is dropped by the reload as well.
    if (tableRows > 0) {
        table->setCurrentRow(0);
        table->edit();
        table->field(2).setValue(1.0);
        table->post();
    }
    // Created after the edit above, so that the count covers the reload alone.
    QSignalSpy resets(table.get(), &db::DataSet::reset);
    ReloadDataSetToVT(*source, *table);

    QCOMPARE(resets.count(), 1);
    QVERIFY(table->isActive());
    QVERIFY(!table->controlsDisabled());
    QCOMPARE(table->recordCount(), sourceRows);
    for (int r = 0; r < sourceRows; ++r) {
        for (int f = 0; f < source->fieldCount(); ++f)
            QCOMPARE(table->value(r, f), source->value(r, f));
    }
    // The table ends on its last row; with no source rows the expected position is -1.
    QCOMPARE(table->currentRow(), sourceRows - 1);
    QVERIFY(source->isActive());
    QVERIFY(source->eof());
}

QTEST_MAIN(TestCopyDataSet)
#include "tst_copydataset.moc"
