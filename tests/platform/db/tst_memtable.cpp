// db::MemTable: copying another data set's rows in bulk.

#include "db/Error.h"
#include "db/MemTable.h"

#include <QSignalSpy>
#include <QTest>

namespace {

void addRow(db::MemTable &table, const QVariantList &values)
{
    table.append();
    for (int f = 0; f < values.size(); ++f)
        table.field(f).setValue(values[f]);
    table.post();
}

QVariantList row(const db::DataSet &table, int r)
{
    QVariantList values;
    for (int f = 0; f < table.fieldCount(); ++f)
        values << table.value(r, f);
    return values;
}

} // namespace

class TestMemTable : public QObject
{
    Q_OBJECT

private slots:
    void copyRowsReplacesTheRows();
    void copyRowsChecksTheFields_data();
    void copyRowsChecksTheFields();
    void copyRowsKeepsTheTablesRules();
    void copyRowsTakesTheRowBeingEdited();
    void copiedRowsChangeOnOneSideOnly();
    void valueRefReadsWhatValueReads_data();
    void valueRefReadsWhatValueReads();
};

void TestMemTable::copyRowsReplacesTheRows()
{
    db::MemTable source;
    source.addField(QStringLiteral("ID"), db::FieldKind::Integer);
    source.addField(QStringLiteral("AD"), db::FieldKind::Text, 10);
    source.addField(QStringLiteral("FIYAT"), db::FieldKind::Double);
    source.open();
    addRow(source, {1, QStringLiteral("a"), 1.5});
    addRow(source, {2, QVariant(), QVariant()});

    db::MemTable table;
    table.addField(QStringLiteral("ID"), db::FieldKind::Integer);
    table.addField(QStringLiteral("AD"), db::FieldKind::Text, 10);
    table.addField(QStringLiteral("FIYAT"), db::FieldKind::Double);
    table.open();
    for (int i = 0; i < 4; ++i)
        addRow(table, {10 + i, QStringLiteral("old"), 9.0});
    const db::DataSet::Bookmark oldMark = table.bookmark();
    QSignalSpy resets(&table, &db::DataSet::reset);

    table.copyRowsFrom(source);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(table.recordCount(), 2);
    QCOMPARE(row(table, 0), QVariantList({1, QStringLiteral("a"), 1.5}));
    QCOMPARE(row(table, 1), QVariantList({2, QVariant(), QVariant()}));
    QCOMPARE(table.currentRow(), 1);
    QVERIFY(!table.bookmarkValid(oldMark));
    // Rows of its own: changing one leaves the source as it was.
    table.first();
    table.edit();
    table.field(2).setValue(7.0);
    table.post();
    QCOMPARE(source.value(0, 2), QVariant(1.5));

    db::MemTable empty;
    empty.addField(QStringLiteral("ID"), db::FieldKind::Integer);
    empty.addField(QStringLiteral("AD"), db::FieldKind::Text, 10);
    empty.addField(QStringLiteral("FIYAT"), db::FieldKind::Double);
    empty.open();
    table.copyRowsFrom(empty);
    QCOMPARE(table.recordCount(), 0);
    QCOMPARE(table.currentRow(), -1);
    QVERIFY(table.eof());
}

void TestMemTable::copyRowsChecksTheFields_data()
{
    QTest::addColumn<bool>("moreFields");
    QTest::newRow("another number of fields") << true;
    QTest::newRow("another kind") << false;
}

void TestMemTable::copyRowsChecksTheFields()
{
    QFETCH(bool, moreFields);
    db::MemTable source;
    source.addField(QStringLiteral("ID"), db::FieldKind::Integer);
    source.addField(QStringLiteral("FIYAT"),
                    moreFields ? db::FieldKind::Double : db::FieldKind::Text);
    if (moreFields)
        source.addField(QStringLiteral("EK"), db::FieldKind::Double);
    source.open();
    addRow(source, {1, moreFields ? QVariant(2.0) : QVariant(QStringLiteral("x"))});

    db::MemTable table;
    table.addField(QStringLiteral("ID"), db::FieldKind::Integer);
    table.addField(QStringLiteral("FIYAT"), db::FieldKind::Double);
    table.open();
    addRow(table, {7, 7.5});
    QVERIFY_THROWS_EXCEPTION(db::Error, table.copyRowsFrom(source));
    QCOMPARE(table.recordCount(), 1);
    QCOMPARE(row(table, 0), QVariantList({7, 7.5}));

    table.close();
    QVERIFY_THROWS_EXCEPTION(db::Error, table.copyRowsFrom(source));
}

void TestMemTable::copyRowsKeepsTheTablesRules()
{
    db::MemTable source;
    source.addField(QStringLiteral("ID"), db::FieldKind::Integer);
    source.addField(QStringLiteral("AD"), db::FieldKind::Text, 20);
    source.open();
    addRow(source, {1, QStringLiteral("uzun bir malzeme adı")});
    addRow(source, {QVariant(), QStringLiteral("kısa")});

    // A narrower text field keeps to its size.
    db::MemTable narrow;
    narrow.addField(QStringLiteral("ID"), db::FieldKind::Integer);
    narrow.addField(QStringLiteral("AD"), db::FieldKind::Text, 4);
    narrow.open();
    narrow.copyRowsFrom(source);
    QCOMPARE(narrow.value(0, 1), QVariant(QStringLiteral("uzun")));
    QCOMPARE(narrow.value(1, 1), QVariant(QStringLiteral("kısa")));

    // A required field refuses the row without a value; nothing changes.
    db::MemTable strict;
    strict.addField(QStringLiteral("ID"), db::FieldKind::Integer, 0, true);
    strict.addField(QStringLiteral("AD"), db::FieldKind::Text, 20);
    strict.open();
    addRow(strict, {9, QStringLiteral("eski")});
    QVERIFY_THROWS_EXCEPTION(db::Error, strict.copyRowsFrom(source));
    QCOMPARE(strict.recordCount(), 1);
    QCOMPARE(row(strict, 0), QVariantList({9, QStringLiteral("eski")}));
}

void TestMemTable::copyRowsTakesTheRowBeingEdited()
{
    db::MemTable source;
    source.addField(QStringLiteral("FIYAT"), db::FieldKind::Double);
    source.open();
    addRow(source, {1.0});
    addRow(source, {2.0});
    source.first();
    source.edit();
    source.field(0).setValue(3.0);

    db::MemTable table;
    table.addField(QStringLiteral("FIYAT"), db::FieldKind::Double);
    table.open();
    table.copyRowsFrom(source);
    // What the source shows for that row, as reading it field by field would.
    QCOMPARE(table.value(0, 0), QVariant(3.0));
    QCOMPARE(table.value(1, 0), QVariant(2.0));
    QVERIFY(source.isEditing());
}

void TestMemTable::copiedRowsChangeOnOneSideOnly()
{
    db::MemTable source;
    source.addField(QStringLiteral("ID"), db::FieldKind::Integer);
    source.addField(QStringLiteral("FIYAT"), db::FieldKind::Double);
    source.open();
    addRow(source, {1, 1.5});
    addRow(source, {2, 2.5});
    db::MemTable copy;
    copy.addField(QStringLiteral("ID"), db::FieldKind::Integer);
    copy.addField(QStringLiteral("FIYAT"), db::FieldKind::Double);
    copy.open();
    copy.copyRowsFrom(source);

    copy.setCurrentRow(0);
    copy.edit();
    copy.field(1).setValue(9.0);
    copy.post();
    QCOMPARE(row(source, 0), (QVariantList{1, 1.5}));
    QCOMPARE(row(copy, 0), (QVariantList{1, 9.0}));

    source.setCurrentRow(1);
    source.edit();
    source.field(1).setValue(7.0);
    source.post();
    QCOMPARE(row(copy, 1), (QVariantList{2, 2.5}));

    // Dropping the source's rows leaves the copy's.
    source.clearRows();
    QCOMPARE(copy.recordCount(), 2);
    QCOMPARE(row(copy, 1), (QVariantList{2, 2.5}));

    // Copying again hands the old rows back to the source without touching
    // the new ones.
    addRow(source, {3, 3.5});
    copy.copyRowsFrom(source);
    QCOMPARE(copy.recordCount(), 1);
    QCOMPARE(row(copy, 0), (QVariantList{3, 3.5}));
}

void TestMemTable::valueRefReadsWhatValueReads_data()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("browse") << QStringLiteral("browse");
    QTest::newRow("editing row 1") << QStringLiteral("edit");
    QTest::newRow("inserting") << QStringLiteral("insert");
    QTest::newRow("closed") << QStringLiteral("closed");
}

void TestMemTable::valueRefReadsWhatValueReads()
{
    QFETCH(QString, state);
    db::MemTable table;
    table.addField(QStringLiteral("ID"), db::FieldKind::Integer);
    table.addField(QStringLiteral("HR_100"), db::FieldKind::Double);
    table.open();
    addRow(table, {1, 2.5});
    addRow(table, {2, QVariant()});
    addRow(table, {3, 7.25});
    if (state == u"edit") {
        table.setCurrentRow(1);
        table.edit();
        table.field(1).setValue(9.75); // the edit buffer, not yet posted
    } else if (state == u"insert") {
        table.append();
        table.field(0).setValue(4);
    } else if (state == u"closed") {
        table.close();
    }
    for (int r = -1; r <= 3; ++r) {
        for (int f = -1; f <= 2; ++f)
            QCOMPARE(table.valueRef(r, f), table.value(r, f));
    }
    if (state == u"edit")
        QCOMPARE(table.valueRef(1, 1), QVariant(9.75));
}

QTEST_MAIN(TestMemTable)
#include "tst_memtable.moc"
