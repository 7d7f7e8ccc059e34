// db::Column: one field's values kept by type, checked against a plain list
// of QVariants doing the same.

#include "db/Columns.h"

#include <QDate>
#include <QRandomGenerator>
#include <QTest>

namespace {

// Walks the model row by row and holds every way of reading the column against it: value, null
// flag, holds and, for text kinds, text. An invalid QVariant in the model stands for a null row,
// so an empty text, which is valid, can't pass for a null here.
void expectSame(const db::Column &column, const QVariantList &model)
{
    QCOMPARE(column.size(), std::size_t(model.size()));
    for (qsizetype r = 0; r < model.size(); ++r) {
        const QVariant got = column.value(std::size_t(r));
        const QVariant &want = model[r];
        QCOMPARE(got.isValid(), want.isValid());
        QCOMPARE(column.isNull(std::size_t(r)), !want.isValid());
        if (want.isValid()) {
            // The type is checked before the value because QVariant converts between number types
            // when comparing: QVariant(2) equals QVariant(2.0), so the value check alone would let
            // an int through for a double.
            QCOMPARE(got.typeId(), want.typeId());
            QCOMPARE(got, want);
        }
        // Runs for null rows too, where want is invalid and holds has to answer true.
        QVERIFY(column.holds(std::size_t(r), want));
        // For a null row want.toString() is an empty string, so text must read a null as empty
        // rather than fail.
        if (column.isText())
            QCOMPARE(column.text(std::size_t(r)), want.toString());
    }
}

} // namespace

class TestColumns : public QObject
{
    Q_OBJECT

private slots:
    void valuesKeepTheirKindsType_data();
    void valuesKeepTheirKindsType();
    void removingKeepsTheOtherRowsAndNulls_data();
    void removingKeepsTheOtherRowsAndNulls();
    void rewrittenTextsStayRight();
    void engineTextsAsciiAndNot_data();
    void engineTextsAsciiAndNot();
    void holdsComparesTypeAndValue_data();
    void holdsComparesTypeAndValue();
    void aCopyIsIndependent();
    void clearKeepsNothingButStorage();
};

// The kind travels as an int and is cast back to db::FieldKind in the test. Each row gives two
// different values of one kind, so that one can be written over the other.
void TestColumns::valuesKeepTheirKindsType_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("other");
    using K = db::FieldKind;
    QTest::newRow("small int") << int(K::SmallInt) << QVariant(-7) << QVariant(32000);
    // The largest 32-bit int and its negative, near both ends of the range.
    QTest::newRow("integer") << int(K::Integer) << QVariant(2147483647) << QVariant(-2147483647);
    // 2 to the power of 40 doesn't fit in 32 bits, so storage that narrowed the number would show.
    QTest::newRow("big int") << int(K::BigInt) << QVariant(qlonglong(1) << 40)
                             << QVariant(qlonglong(-5));
    QTest::newRow("double") << int(K::Double) << QVariant(1234.56) << QVariant(-0.0);
    QTest::newRow("text") << int(K::Text) << QVariant(QStringLiteral("40x40"))
                          << QVariant(QStringLiteral("Köşebent İ"));
    // An empty text must come back as a valid, empty value and not as a null.
    QTest::newRow("empty text") << int(K::Text) << QVariant(QStringLiteral(""))
                                << QVariant(QStringLiteral("x"));
    // Texts of one and two characters must come back at their own length, without padding.
    QTest::newRow("fixed text") << int(K::FixedText) << QVariant(QStringLiteral("A"))
                                << QVariant(QStringLiteral("BC"));
    // 5000 characters of two UTF-8 bytes each, so character count and byte count differ.
    QTest::newRow("text blob") << int(K::TextBlob) << QVariant(QString(5000, u'ş'))
                               << QVariant(QStringLiteral("kısa"));
    QTest::newRow("boolean") << int(K::Boolean) << QVariant(true) << QVariant(false);
    QTest::newRow("date") << int(K::Date) << QVariant(QDate(2026, 12, 24))
                          << QVariant(QDate(1999, 1, 1));
    // The length is given because the data starts with a zero byte; without it QByteArray would
    // stop there and be empty.
    QTest::newRow("blob") << int(K::Blob) << QVariant(QByteArray("\0\1\2", 3))
                          << QVariant(QByteArray("z"));
}

// Appends value, null, other, then overwrites all three rows so that they read other, value, null.
// Each row thus changes its content, and the null moves from the middle to the end.
void TestColumns::valuesKeepTheirKindsType()
{
    QFETCH(int, kind);
    QFETCH(QVariant, value);
    QFETCH(QVariant, other);
    db::Column column{db::FieldKind(kind)};
    QVariantList model;
    column.append(value);
    model << value;
    column.appendNull();
    model << QVariant();
    column.append(other);
    model << other;
    expectSame(column, model);

    // Writing over a value, a null and back.
    column.set(0, other);
    model[0] = other;
    // Writing a value over the null must also clear the row's null bit, or the row would still
    // read as null.
    column.set(1, value);
    model[1] = value;
    // Setting an invalid QVariant is how a filled row becomes null.
    column.set(2, QVariant());
    model[2] = QVariant();
    expectSame(column, model);
}

void TestColumns::removingKeepsTheOtherRowsAndNulls_data()
{
    QTest::addColumn<QList<int>>("removals");
    // Positions at and around the 64-row words of the null bits.
    QTest::newRow("first") << QList<int>{0};
    QTest::newRow("end of the first word") << QList<int>{63};
    QTest::newRow("start of the second word") << QList<int>{64};
    QTest::newRow("last") << QList<int>{199};
    // Each position counts in the column as already shortened. Eight removals take 200 rows to
    // 192, exactly three words of 64, so the null appended afterwards is the first bit of a fourth
    // word.
    QTest::newRow("many, the size crossing a word") << QList<int>{130, 5, 64, 63, 0, 120, 7, 190};
}

// Removes the same rows from column and model and compares after every step, so a failure points
// at the removal that caused it.
void TestColumns::removingKeepsTheOtherRowsAndNulls()
{
    QFETCH(QList<int>, removals);
    db::Column column{db::FieldKind::Double};
    QVariantList model;
    for (int r = 0; r < 200; ++r) {
        // Nulls at multiples of 3 or 7 (0, 3, 6, 7, 9, 12, 14 and so on) form an uneven pattern,
        // in which bits shifted wrongly show. Row 63 is null and row 64 is 64.25, so the two sides
        // of the word boundary differ.
        const QVariant v = r % 3 == 0 || r % 7 == 0 ? QVariant() : QVariant(r + 0.25);
        column.append(v);
        model << v;
    }
    for (int at : removals) {
        column.remove(std::size_t(at));
        model.removeAt(at);
        expectSame(column, model);
    }
    // Rows appended after removals land behind the rest, nulls included.
    column.appendNull();
    model << QVariant();
    column.appendDouble(9.5);
    model << QVariant(9.5);
    expectSame(column, model);
}

void TestColumns::rewrittenTextsStayRight()
{
    // Shorter texts are written where the old one was, longer ones at the
    // end of the pool; many rewrites make the pool compact itself.
    db::Column column{db::FieldKind::Text};
    QVariantList model;
    for (int r = 0; r < 50; ++r) {
        const QVariant v = QStringLiteral("%1x%2").arg(r).arg(r * 3);
        column.append(v);
        model << v;
    }
    // The fixed seed makes each run do the same rewrites, so a failure can be repeated.
    QRandomGenerator rng(7);
    for (int i = 0; i < 20000; ++i) {
        const int row = int(rng.bounded(50));
        const int length = int(rng.bounded(40));
        // Length 0 leaves a null when i is even and an empty text when it is odd; other lengths,
        // up to 39, repeat one letter. With i = 27 and length 3 the text is "bbb".
        QVariant v;
        if (length > 0)
            v = QString(length, QChar(u'a' + char16_t(i % 26)));
        else if (i % 2)
            v = QStringLiteral("");
        column.set(std::size_t(row), v);
        model[row] = v;
        // Comparing all rows on every pass would be slow; every 2000th pass still narrows down
        // where things went wrong.
        if (i % 2000 == 0)
            expectSame(column, model);
    }
    expectSame(column, model);
    // After so many rewrites the pool order need no longer follow the row order, so the rows
    // behind the removed one must still find their own texts.
    column.remove(10);
    model.removeAt(10);
    expectSame(column, model);
}

void TestColumns::engineTextsAsciiAndNot_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::newRow("ASCII size") << QByteArray("40x40x2");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("Turkish") << QByteArray("Köşebent İğne");
    // Four UTF-8 bytes become two UTF-16 units: nine bytes in all, but a QString of length seven.
    QTest::newRow("four-byte character") << QByteArray("boru \xF0\x9F\x94\xA9");
}

// Puts the text between two neighbours, so a wrong start or length would spoil one of them as
// well.
void TestColumns::engineTextsAsciiAndNot()
{
    QFETCH(QByteArray, utf8);
    db::Column column{db::FieldKind::Text};
    // The length is in bytes, not characters: "önce" has four characters but five bytes in UTF-8.
    column.appendUtf8("önce", qstrlen("önce"));
    column.appendUtf8(utf8.constData(), std::size_t(utf8.size()));
    column.appendUtf8("sonra", 5);
    expectSame(column, {QStringLiteral("önce"), QString::fromUtf8(utf8), QStringLiteral("sonra")});
    // A length of zero must not be taken for a null.
    QVERIFY(!column.isNull(1));
}

void TestColumns::holdsComparesTypeAndValue_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("asked");
    QTest::addColumn<bool>("holds");
    using K = db::FieldKind;
    QTest::newRow("same double") << int(K::Double) << QVariant(2.5) << QVariant(2.5) << true;
    QTest::newRow("other double") << int(K::Double) << QVariant(2.5) << QVariant(2.25) << false;
    // QVariant's own comparison would call these equal; holds must not, since the types differ.
    QTest::newRow("whole number for a double")
        << int(K::Double) << QVariant(2.0) << QVariant(2) << false;
    // A null differs from zero, in this direction and in the next row's.
    QTest::newRow("null and a value") << int(K::Double) << QVariant() << QVariant(0.0) << false;
    QTest::newRow("value and null") << int(K::Double) << QVariant(0.0) << QVariant() << false;
    QTest::newRow("null and null") << int(K::Double) << QVariant() << QVariant() << true;
    QTest::newRow("empty text and null")
        << int(K::Text) << QVariant(QStringLiteral("")) << QVariant() << false;
    QTest::newRow("same text") << int(K::Text) << QVariant(QStringLiteral("Lama"))
                               << QVariant(QStringLiteral("Lama")) << true;
    // Texts are compared case-sensitively.
    QTest::newRow("text in another case") << int(K::Text) << QVariant(QStringLiteral("Lama"))
                                          << QVariant(QStringLiteral("lama")) << false;
    QTest::newRow("integer") << int(K::Integer) << QVariant(4) << QVariant(4) << true;
    QTest::newRow("boolean") << int(K::Boolean) << QVariant(true) << QVariant(false) << false;
    QTest::newRow("date") << int(K::Date) << QVariant(QDate(2026, 1, 2))
                          << QVariant(QDate(2026, 1, 2)) << true;
}

void TestColumns::holdsComparesTypeAndValue()
{
    QFETCH(int, kind);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, asked);
    QFETCH(bool, holds);
    db::Column column{db::FieldKind(kind)};
    column.append(stored);
    QCOMPARE(column.holds(0, asked), holds);
}

void TestColumns::aCopyIsIndependent()
{
    db::Column column{db::FieldKind::Text};
    column.append(QStringLiteral("ilk"));
    column.append(QStringLiteral("ikinci"));
    db::Column copy = column;
    // Longer than "ilk", so it can't fit where the old text was and must go into the copy's own
    // pool.
    copy.set(0, QStringLiteral("değişti ve uzadı"));
    copy.remove(1);
    copy.appendNull();
    // The original keeps both rows, although the copy has rewritten one and removed the other.
    expectSame(column, {QStringLiteral("ilk"), QStringLiteral("ikinci")});
    expectSame(copy, {QStringLiteral("değişti ve uzadı"), QVariant()});
}

void TestColumns::clearKeepsNothingButStorage()
{
    db::Column column{db::FieldKind::Integer};
    // Odd rows become null and even rows hold their number, which sets 50 null bits before the
    // clear.
    for (int r = 0; r < 100; ++r)
        r % 2 ? column.appendNull() : column.appendInt(r);
    column.clear();
    QCOMPARE(column.size(), std::size_t(0));
    // No null bit is left behind for the next fill.
    for (int r = 0; r < 100; ++r)
        column.appendInt(r);
    QVariantList model;
    for (int r = 0; r < 100; ++r)
        model << r;
    expectSame(column, model);
    // Shrinking drops rows 3 and 4; growing back must give nulls there, not the old 3 and 4.
    column.resize(3);
    column.resize(5);
    expectSame(column, {0, 1, 2, QVariant(), QVariant()});
}

QTEST_MAIN(TestColumns)
#include "tst_columns.moc"
