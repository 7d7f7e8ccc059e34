// db::MemTable: copying another data set's rows in bulk.

#include "db/Error.h"
#include "db/MemTable.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The table must be open. Values are matched to fields by position, and an invalid QVariant leaves
// its field null.
void addRow(db::MemTable &table, const QVariantList &values)
{
    table.append();
    for (int f = 0; f < values.size(); ++f)
        table.field(f).setValue(values[f]);
    table.post();
}

// Reads through value(), so a row being edited comes back with its unposted values. Nulls come
// back as invalid QVariants, which lets a whole row be compared in one QCOMPARE.
QVariantList row(const db::DataSet &table, int r)
{
    QVariantList values;
    for (int f = 0; f < table.fieldCount(); ++f)
        values << table.value(r, f);
    return values;
}

} // namespace

// Each test builds its own tables, so no state passes from one to the next. A slot ending in _data
// supplies the rows for the test of the same name, which Qt Test runs once per row.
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
    void cellReadersAgree_data();
    void cellReadersAgree();
    void snapshotKeepsTheRowsAsTaken();
    void insertedRowHoldsOnlyWhatWasWritten();
    void requiredFieldsAreCheckedOnPost_data();
    void requiredFieldsAreCheckedOnPost();
    void fieldsAddedToFilledTableAreNull();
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
    // Four old rows, IDs 10 to 13, against two in the source: a copy that overwrote or appended
    // without clearing would show in the count.
    for (int i = 0; i < 4; ++i)
        addRow(table, {10 + i, QStringLiteral("old"), 9.0});
    const db::DataSet::Bookmark oldMark = table.bookmark();
    // Attached after the table is filled, so it counts only what the copy emits: one reset for the
    // whole copy, however many rows it brings.
    QSignalSpy resets(&table, &db::DataSet::reset);

    table.copyRowsFrom(source);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(table.recordCount(), 2);
    QCOMPARE(row(table, 0), QVariantList({1, QStringLiteral("a"), 1.5}));
    QCOMPARE(row(table, 1), QVariantList({2, QVariant(), QVariant()}));
    // Row 1 is the last of the two copied rows; an index kept from the larger old table could
    // point past the end.
    QCOMPARE(table.currentRow(), 1);
    // The bookmarked row was replaced, so the mark must not be taken for one of the new rows.
    QVERIFY(!table.bookmarkValid(oldMark));
    // Rows of its own: changing one leaves the source as it was.
    table.first();
    table.edit();
    table.field(2).setValue(7.0);
    table.post();
    QCOMPARE(source.value(0, 2), QVariant(1.5));

    // Same fields but no rows: the copy still empties the table, and the cursor must report that
    // there is no current row.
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

// With true the source has a third field, EK. With false it has the same two field names, but
// FIYAT is text where the table expects a double, so matching names are not enough.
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
    // Only the first two fields are given values; where EK exists it stays null.
    addRow(source, {1, moreFields ? QVariant(2.0) : QVariant(QStringLiteral("x"))});

    db::MemTable table;
    table.addField(QStringLiteral("ID"), db::FieldKind::Integer);
    table.addField(QStringLiteral("FIYAT"), db::FieldKind::Double);
    table.open();
    addRow(table, {7, 7.5});
    QVERIFY_THROWS_EXCEPTION(db::Error, table.copyRowsFrom(source));
    // The fields are checked before the old rows are dropped, so a refused copy leaves row 7 in
    // place.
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
    // This text is exactly 20 characters long, so it fits the source field in full and only the
    // narrower table has to cut it.
    addRow(source, {1, QStringLiteral("uzun bir malzeme adı")});
    addRow(source, {QVariant(), QStringLiteral("kısa")});

    // A narrower text field keeps to its size.
    db::MemTable narrow;
    narrow.addField(QStringLiteral("ID"), db::FieldKind::Integer);
    narrow.addField(QStringLiteral("AD"), db::FieldKind::Text, 4);
    narrow.open();
    narrow.copyRowsFrom(source);
    QCOMPARE(narrow.value(0, 1), QVariant(QStringLiteral("uzun")));
    // Four characters, kept whole although one of them is not ASCII: the field size counts
    // characters, not UTF-8 bytes.
    QCOMPARE(narrow.value(1, 1), QVariant(QStringLiteral("kısa")));

    // A required field refuses the row without a value; nothing changes.
    db::MemTable strict;
    // The third argument is the size, the fourth marks the field as required.
    strict.addField(QStringLiteral("ID"), db::FieldKind::Integer, 0, true);
    strict.addField(QStringLiteral("AD"), db::FieldKind::Text, 20);
    strict.open();
    addRow(strict, {9, QStringLiteral("eski")});
    // The first source row would be accepted and the second has no ID. The copy is all or nothing,
    // so the good row must not slip in before the bad one is found.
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
    // Copying only reads the source: it neither posts nor cancels the edit in progress.
    QVERIFY(source.isEditing());
}

// After a copy, a write on either side must stay on that side. The test changes the copy, then the
// source, then clears the source and copies again, each time checking the side that was not
// touched.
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

// The state names are matched by hand in the tests that use them, and an unknown name would
// silently run as browse. cellReadersAgree_data() uses these rows as well, so a new state needs a
// branch in both tests.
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
    // Goes one step past each edge: the posted rows are 0 to 2 and the fields 0 and 1. valueRef()
    // has to match value() for indexes outside the table too, as well as for the row being
    // inserted.
    for (int r = -1; r <= 3; ++r) {
        for (int f = -1; f <= 2; ++f)
            QCOMPARE(table.valueRef(r, f), table.value(r, f));
    }
    // Agreement alone would also hold if both readers ignored the edit buffer. This cell was
    // posted as null, so 9.75 can only come from the buffer.
    if (state == u"edit")
        QCOMPARE(table.valueRef(1, 1), QVariant(9.75));
}

void TestMemTable::cellReadersAgree_data()
{
    valueRefReadsWhatValueReads_data();
}

void TestMemTable::cellReadersAgree()
{
    // value, textRef, postedValue and postedRow read the same cells; only
    // the row being edited differs between what is shown and what is posted.
    QFETCH(QString, state);
    db::MemTable table;
    table.addField(QStringLiteral("ID"), db::FieldKind::Integer);
    table.addField(QStringLiteral("EBAT1"), db::FieldKind::Text, 10);
    table.addField(QStringLiteral("HR_100"), db::FieldKind::Double);
    table.open();
    addRow(table, {1, QStringLiteral("20x20"), 2.5});
    addRow(table, {2, QVariant(), QVariant()});
    addRow(table, {3, QStringLiteral("Köşe"), 7.25});
    // Stays -1 unless a row is being edited, so the comparison below then leaves out no row.
    int edited = -1;
    if (state == u"edit") {
        edited = 1;
        table.setCurrentRow(1);
        table.edit();
        // Row 1 was posted with nulls in these two fields, so anything found in them comes from
        // the edit buffer.
        table.field(1).setValue(QStringLiteral("40x40"));
        table.field(2).setValue(9.75);
    } else if (state == u"insert") {
        // The new row lies after the three posted ones, outside the loop below, and is read
        // through field() at the end.
        table.append();
        table.field(1).setValue(QStringLiteral("yeni"));
    } else if (state == u"closed") {
        table.close();
    }
    // The same expectation serves all states: edits, inserts and closing change what is shown, not
    // what has been posted.
    const QList<QVariantList> posted = {{1, QStringLiteral("20x20"), 2.5},
                                        {2, QVariant(), QVariant()},
                                        {3, QStringLiteral("Köşe"), 7.25}};
    for (int r = 0; r < 3; ++r) {
        QCOMPARE(QVariantList(table.postedRow(r)), posted[r]);
        for (int f = 0; f < 3; ++f) {
            QCOMPARE(table.postedValue(r, f), posted[r][f]);
            const QVariant shown = table.value(r, f);
            // Once the table is closed value() gives nothing, while postedRow() and postedValue()
            // still read the rows.
            if (state == u"closed")
                QVERIFY(!shown.isValid());
            else if (r != edited || f == 0)
                QCOMPARE(shown, posted[r][f]);
            if (f == 1)
                QCOMPARE(table.textRef(r, f), shown.toString());
        }
    }
    if (state == u"edit") {
        QCOMPARE(table.value(1, 1), QVariant(QStringLiteral("40x40")));
        QCOMPARE(table.value(1, 2), QVariant(9.75));
        QCOMPARE(table.textRef(1, 1), u"40x40");
    }
    if (state == u"insert")
        QCOMPARE(table.field(1).value(), QVariant(QStringLiteral("yeni")));
    QVERIFY(table.textRef(0, 0).isEmpty()); // not a text field
    // Row 3 is past the posted rows. That holds during an insert too, since the new row has not
    // been posted.
    QVERIFY(!table.postedValue(3, 0).isValid());
}

void TestMemTable::snapshotKeepsTheRowsAsTaken()
{
    db::MemTable table;
    table.addField(QStringLiteral("EBAT1"), db::FieldKind::Text, 20);
    table.addField(QStringLiteral("HR_100"), db::FieldKind::Double);
    table.open();
    addRow(table, {QStringLiteral("a"), 1.0});
    addRow(table, {QStringLiteral("b"), 2.0});
    // Taken before an edit, an append and a delete, each of which would show if the snapshot read
    // the live rows.
    const db::Snapshot before = table.snapshot();

    table.first();
    table.edit();
    table.field(0).setValue(QStringLiteral("uzun bir metin"));
    table.field(1).setValue(5.0);
    table.post();
    addRow(table, {QStringLiteral("c"), 3.0});
    // The rows are now the edited one, "b" and "c". Deleting index 1 removes "b" and moves "c" up
    // into its place.
    table.setCurrentRow(1);
    table.deleteRecord();

    QCOMPARE(before.rowCount(), 2);
    QCOMPARE(before.fieldCount(), 2);
    QCOMPARE(before.value(0, 0), QVariant(QStringLiteral("a")));
    QCOMPARE(before.value(0, 1), QVariant(1.0));
    QCOMPARE(before.value(1, 0), QVariant(QStringLiteral("b")));
    // holds() compares one cell with a value: row 1, field 1 still has 2.0, while row 0 must not
    // have taken on the later 5.0.
    QVERIFY(before.holds(1, 1, 2.0));
    QVERIFY(!before.holds(0, 1, 5.0));
    QVERIFY(!before.value(2, 0).isValid());
    QCOMPARE(row(table, 0), (QVariantList{QStringLiteral("uzun bir metin"), 5.0}));
    QCOMPARE(row(table, 1), (QVariantList{QStringLiteral("c"), 3.0}));
}

void TestMemTable::insertedRowHoldsOnlyWhatWasWritten()
{
    db::MemTable table;
    table.addField(QStringLiteral("ID"), db::FieldKind::Integer);
    table.addField(QStringLiteral("AD"), db::FieldKind::Text, 10);
    table.addField(QStringLiteral("FIYAT"), db::FieldKind::Double);
    table.open();
    addRow(table, {1, QStringLiteral("dolu"), 4.5});
    // An edit leaves its values behind in the buffer; the next insert must
    // not show them.
    table.first();
    table.edit();
    table.field(1).setValue(QStringLiteral("geçici"));
    table.field(2).setValue(8.0);
    // Cancelling drops the edit, so row 0 keeps "dolu" and 4.5, as the last checks confirm.
    table.cancel();
    table.append();
    QVERIFY(!table.field(1).value().isValid());
    table.field(0).setValue(2);
    // Only ID was written; the fields left alone are posted as nulls, which is allowed because
    // neither is required.
    table.post();
    QCOMPARE(row(table, 0), (QVariantList{1, QStringLiteral("dolu"), 4.5}));
    QCOMPARE(row(table, 1), (QVariantList{2, QVariant(), QVariant()}));
}

// The check concerns the row as it would be stored, not just the fields written: editing another
// field passes because the ID already in the row still counts.
void TestMemTable::requiredFieldsAreCheckedOnPost_data()
{
    QTest::addColumn<bool>("inserting");
    QTest::addColumn<bool>("clearRequired");
    QTest::addColumn<bool>("refused");
    QTest::newRow("insert without the required field") << true << false << true;
    QTest::newRow("edit of another field") << false << false << false;
    QTest::newRow("edit clearing the required field") << false << true << true;
}

void TestMemTable::requiredFieldsAreCheckedOnPost()
{
    QFETCH(bool, inserting);
    QFETCH(bool, clearRequired);
    QFETCH(bool, refused);
    db::MemTable table;
    table.addField(QStringLiteral("ID"), db::FieldKind::Integer, 0, true);
    table.addField(QStringLiteral("FIYAT"), db::FieldKind::Double);
    table.open();
    addRow(table, {1, 1.5});
    if (inserting) {
        table.append();
    } else {
        table.first();
        table.edit();
        if (clearRequired)
            table.field(0).clear();
    }
    table.field(1).setValue(2.5);
    if (refused) {
        QVERIFY_THROWS_EXCEPTION(db::Error, table.post());
        // A refused post leaves the insert or edit open, so it has to be cancelled before the
        // table can be compared with its old state.
        table.cancel();
        QCOMPARE(table.recordCount(), 1);
        QCOMPARE(row(table, 0), (QVariantList{1, 1.5}));
    } else {
        table.post();
        QCOMPARE(row(table, 0), (QVariantList{1, 2.5}));
    }
}

void TestMemTable::fieldsAddedToFilledTableAreNull()
{
    db::MemTable table;
    table.addField(QStringLiteral("ID"), db::FieldKind::Integer);
    table.open();
    addRow(table, {1});
    addRow(table, {2});
    // Closing keeps the rows, which is what makes it possible to add a field to a table that
    // already has data.
    table.close();
    table.addField(QStringLiteral("AD"), db::FieldKind::Text, 10);
    table.open();
    QCOMPARE(table.recordCount(), 2);
    QCOMPARE(row(table, 1), (QVariantList{2, QVariant()}));
    table.setCurrentRow(1);
    // Rows stored before the field existed must also accept a value in it, not just read as null.
    table.edit();
    table.field(1).setValue(QStringLiteral("iki"));
    table.post();
    QCOMPARE(row(table, 1), (QVariantList{2, QStringLiteral("iki")}));
}

QTEST_MAIN(TestMemTable)
#include "tst_memtable.moc"
