#include "db/MemTable.h"
#include "work/uZelvaranDegisenHucreler.h"

#include <QtTest>

namespace {

// A price table of `fields` DOUBLE fields (F0, F1, ...) and `rows` rows,
// row r field f holding r * 100 + f.
std::unique_ptr<db::MemTable> PriceTable(int rows, int fields)
{
    auto table = std::make_unique<db::MemTable>();
    for (int f = 0; f < fields; ++f)
        table->addField(QStringLiteral("F%1").arg(f), db::FieldKind::Double);
    table->open();
    for (int r = 0; r < rows; ++r) {
        table->append();
        for (int f = 0; f < fields; ++f)
            table->field(f).setValue(double(r * 100 + f));
        table->post();
    }
    return table;
}

// Writes one cell as a paste or a clear does: the note, then the write.
void Write(db::MemTable &table, TDegisenHucreler &cells, int row, int field, const QVariant &value)
{
    table.setCurrentRow(row);
    table.edit();
    cells.Note(row, field, table.value(row, field));
    table.field(field).setValue(value);
    table.post();
}

} // namespace

class TestDegisenHucreler : public QObject
{
    Q_OBJECT

private slots:
    void writesAreTracked_data();
    void writesAreTracked();
    void firstNoteKeepsTheLoadedValue();
    void noteTakenAfterAnEarlierWriteOfTheRow();
    void gridEditIsNoted();
    void reloadForgetsUnlessKept();
};

void TestDegisenHucreler::writesAreTracked_data()
{
    QTest::addColumn<int>("fields");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("changed");

    QTest::newRow("new price") << 20 << 3 << 5 << QVariant(1.5) << true;
    QTest::newRow("same price written again") << 20 << 3 << 5 << QVariant(305.0) << false;
    QTest::newRow("same price as an integer") << 20 << 3 << 5 << QVariant(305) << false;
    QTest::newRow("emptied") << 20 << 0 << 0 << QVariant() << true;
    QTest::newRow("last row") << 20 << 9 << 19 << QVariant(0.0) << true;
    QTest::newRow("field past 64") << 70 << 4 << 66 << QVariant(7.0) << true;
    QTest::newRow("field past 64, same") << 70 << 4 << 66 << QVariant(466.0) << false;
}

void TestDegisenHucreler::writesAreTracked()
{
    QFETCH(int, fields);
    QFETCH(int, row);
    QFETCH(int, field);
    QFETCH(QVariant, value);
    QFETCH(bool, changed);

    auto table = PriceTable(10, fields);
    TDegisenHucreler cells(table.get());
    QVERIFY(cells.IsEmpty());
    Write(*table, cells, row, field, value);
    QVERIFY(!cells.IsEmpty());
    QCOMPARE(cells.IsChanged(row, field), changed);
    QCOMPARE(cells.HasChanges(), changed);
    // Neighbours of the written cell are not marked.
    QVERIFY(!cells.IsChanged(row, field == 0 ? 1 : field - 1));
    QVERIFY(!cells.IsChanged(row == 0 ? 1 : row - 1, field));

    // Writing the loaded value back undoes the change.
    Write(*table, cells, row, field, double(row * 100 + field));
    QVERIFY(!cells.IsChanged(row, field));
    QVERIFY(!cells.HasChanges());
}

void TestDegisenHucreler::firstNoteKeepsTheLoadedValue()
{
    auto table = PriceTable(5, 4);
    TDegisenHucreler cells(table.get());
    Write(*table, cells, 2, 1, 9.0);
    Write(*table, cells, 2, 1, 8.0);
    Write(*table, cells, 2, 2, 7.0);
    QVERIFY(cells.IsChanged(2, 1));
    QVERIFY(cells.IsChanged(2, 2));
    // Back to what was loaded, not to the value of the first write.
    Write(*table, cells, 2, 1, 201.0);
    QVERIFY(!cells.IsChanged(2, 1));
    QVERIFY(cells.HasChanges());
    Write(*table, cells, 2, 2, 202.0);
    QVERIFY(!cells.HasChanges());
}

void TestDegisenHucreler::noteTakenAfterAnEarlierWriteOfTheRow()
{
    // A cell written before its note (the note names its own original)
    // compares with that original, not with the row as posted.
    auto table = PriceTable(3, 3);
    TDegisenHucreler cells(table.get());
    table->setCurrentRow(1);
    table->edit();
    table->field(0).setValue(50.0);
    cells.Note(1, 0, 100.0);
    cells.Note(1, 2, table->value(1, 2));
    table->field(2).setValue(60.0);
    table->post();
    QVERIFY(cells.IsChanged(1, 0));
    QVERIFY(cells.IsChanged(1, 2));
    QVERIFY(!cells.IsChanged(1, 1));
    Write(*table, cells, 1, 0, 100.0);
    QVERIFY(!cells.IsChanged(1, 0));
}

void TestDegisenHucreler::gridEditIsNoted()
{
    // Typing into the grid: controls on, the edit state announces the row.
    auto table = PriceTable(4, 3);
    TDegisenHucreler cells(table.get());
    table->setCurrentRow(3);
    table->edit();
    table->field(1).setValue(1.25);
    table->post();
    QVERIFY(cells.IsChanged(3, 1));
    QVERIFY(!cells.IsChanged(3, 0));
    table->setCurrentRow(3);
    table->edit();
    table->field(1).setValue(301.0);
    table->post();
    QVERIFY(!cells.IsChanged(3, 1));
    QVERIFY(!cells.HasChanges());
}

void TestDegisenHucreler::reloadForgetsUnlessKept()
{
    auto table = PriceTable(4, 3);
    TDegisenHucreler cells(table.get());
    {
        const TDegisenHucreler::TKeep keep(&cells);
        table->disableControls();
        Write(*table, cells, 0, 0, 5.0);
        Write(*table, cells, 3, 2, 5.0);
        table->enableControls(); // the bulk write's one refresh
    }
    QVERIFY(cells.IsChanged(0, 0));
    QVERIFY(cells.IsChanged(3, 2));
    table->clearRows(); // a reload
    QVERIFY(cells.IsEmpty());
    QVERIFY(!cells.HasChanges());
    QVERIFY(!cells.IsChanged(0, 0));
}

QTEST_MAIN(TestDegisenHucreler)
#include "tst_degisenhucreler.moc"
