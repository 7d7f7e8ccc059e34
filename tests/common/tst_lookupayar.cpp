/*
 * Checks the helpers that tie a lookup combo to its list data, and the test for whether anything
 * is chosen in it. BaglaDataSet gives the combo a source of its own, BaglaDataSource uses the
 * caller's, and Temizle undoes the binding; much of the file is about who frees which source when
 * these follow one another. SecimYok then judges the combo's value, and SecimVar is its opposite.
 */
#include "common/uUtilLookupAyar.h"
#include "db/Connection.h"
#include "db/DataSource.h"
#include "db/MemTable.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "ui/LookupCombo.h"
#include "ui/Skin.h"

#include <QPointer>
#include <QRegularExpression>
#include <QtTest>

namespace {

// An open table with two users. Tests declare it before the combo, so it is destroyed after the
// combo that refers to it.
struct Users
{
    db::MemTable table;

    Users()
    {
        table.addField(QStringLiteral("ID"), db::FieldKind::Integer);
        table.addField(QStringLiteral("KULLANICIADI"), db::FieldKind::Text, 30);
        table.open();
        const QList<std::pair<int, const char *>> rows = {{1, "Admin"}, {2, "Ayşe"}};
        for (const auto &[id, name] : rows) {
            table.append();
            table.fieldByName(u"ID").setValue(id);
            table.fieldByName(u"KULLANICIADI").setValue(QString::fromUtf8(name));
            table.post();
        }
    }
};

} // namespace

class TestLookupAyar : public QObject
{
    Q_OBJECT

private slots:
    void baglaDataSetBindsAndStyles();
    void baglaDataSourceKeepsTheCallersSource();
    void ownedSourcesAreFreed();
    void openIfClosed_data();
    void openIfClosed();
    void openingErrorIsLogged();
    void temizleUnbinds();
    void nullArgumentsDoNothing();
    void secimYok_data();
    void secimYok();
    void deleteKeyClearsTheChoice();
};

// The caller passes only a data set, so the helper has to create the source in between and let the
// combo own it. The same call also sets the behaviour and the skin.
void TestLookupAyar::baglaDataSetBindsAndStyles()
{
    Users users;
    ui::LookupCombo lookup;
    TLookupAyar::BaglaDataSet(&lookup, &users.table, QStringLiteral("ID"),
                              QStringLiteral("KULLANICIADI"), true);
    QVERIFY(lookup.listSource());
    QVERIFY(lookup.ownsListSource());
    QCOMPARE(lookup.listSource()->dataSet(), &users.table);
    QCOMPARE(lookup.keyField(), QStringLiteral("ID"));
    QCOMPARE(lookup.listField(), QStringLiteral("KULLANICIADI"));
    QVERIFY(lookup.dropDownResizable());
    QVERIFY(lookup.dropDownSortable());
    QVERIFY(lookup.immediatePost());
    QVERIFY(!lookup.wheelChangesValue());
    QVERIFY(lookup.deleteClears());
    QVERIFY(lookup.incrementalFiltering());
    QCOMPARE(ui::skinOf(&lookup), QStringLiteral("Lilian"));
    // The value is a key: 2 is looked up in ID and shown as that row's KULLANICIADI.
    lookup.setValue(2);
    QCOMPARE(lookup.displayText(), QStringLiteral("Ayşe"));
}

void TestLookupAyar::baglaDataSourceKeepsTheCallersSource()
{
    Users users;
    // Has no parent and lives on the stack, so the combo must not take ownership of it; deleting
    // it would be an error.
    db::DataSource source(nullptr, &users.table);
    ui::LookupCombo lookup;
    TLookupAyar::BaglaDataSource(&lookup, &source, QStringLiteral("ID"),
                                 QStringLiteral("KULLANICIADI"));
    QCOMPARE(lookup.listSource(), &source);
    QVERIFY(!lookup.ownsListSource());
    QVERIFY(lookup.deleteClears());
    QVERIFY(!lookup.wheelChangesValue());
    lookup.setValue(1);
    QCOMPARE(lookup.displayText(), QStringLiteral("Admin"));
}

// Walks through three rebinds: own source to own source, own to the caller's, and the caller's
// back to own. The combo must delete each source it made when that is replaced, and must leave the
// caller's alone.
void TestLookupAyar::ownedSourcesAreFreed()
{
    Users users;
    ui::LookupCombo lookup;
    TLookupAyar::BaglaDataSet(&lookup, &users.table, QStringLiteral("ID"),
                              QStringLiteral("KULLANICIADI"));
    // A QPointer turns null when its object is deleted, so it can be tested afterwards where a
    // plain pointer would dangle.
    QPointer<db::DataSource> first = lookup.listSource();
    TLookupAyar::BaglaDataSet(&lookup, &users.table, QStringLiteral("ID"),
                              QStringLiteral("KULLANICIADI"));
    QVERIFY(first.isNull());
    QPointer<db::DataSource> second = lookup.listSource();
    QVERIFY(second);

    // The test object is its parent, so it is still freed if a failed check leaves the function
    // early.
    auto *callers = new db::DataSource(this, &users.table);
    QPointer<db::DataSource> callersGuard = callers;
    TLookupAyar::BaglaDataSource(&lookup, callers, QStringLiteral("ID"),
                                 QStringLiteral("KULLANICIADI"));
    QVERIFY(second.isNull());
    QCOMPARE(lookup.listSource(), callers);

    TLookupAyar::BaglaDataSet(&lookup, &users.table, QStringLiteral("ID"),
                              QStringLiteral("KULLANICIADI"));
    // Still set, so replacing the caller's source did not delete it.
    QVERIFY(callersGuard);
    QVERIFY(lookup.listSource() != callers);
    // Deleted only now, when the combo already points to a source of its own.
    delete callers;
}

void TestLookupAyar::openIfClosed_data()
{
    QTest::addColumn<bool>("open");
    QTest::newRow("opens a closed data set") << true;
    QTest::newRow("leaves it closed") << false;
}

// The flag decides only whether the table is opened. The binding is made in both cases, so a
// caller can open the data set later.
void TestLookupAyar::openIfClosed()
{
    QFETCH(bool, open);
    Users users;
    users.table.close();
    ui::LookupCombo lookup;
    TLookupAyar::BaglaDataSet(&lookup, &users.table, QStringLiteral("ID"),
                              QStringLiteral("KULLANICIADI"), open);
    QCOMPARE(users.table.isActive(), open);
    QCOMPARE(lookup.listSource()->dataSet(), &users.table);
}

// With a failing query the error goes to the debug log instead of the caller, and the combo stays
// bound with nothing chosen.
void TestLookupAyar::openingErrorIsLogged()
{
    db::Query failing; // no connection: opening fails
    failing.setSql(QStringLiteral("SELECT ID, KULLANICIADI FROM SIS_USERS"));
    ui::LookupCombo lookup;
    // Has to be set up before the call. Qt Test fails the case if no matching message arrives, and
    // the pattern asks for some error text after the colon.
    QTest::ignoreMessage(QtDebugMsg,
                         QRegularExpression(QStringLiteral("^\\[LookupAyar\\] DataSet açma "
                                                           "hatası: .+")));
    TLookupAyar::BaglaDataSet(&lookup, &failing, QStringLiteral("ID"),
                              QStringLiteral("KULLANICIADI"), true);
    QVERIFY(!failing.isActive());
    QVERIFY(lookup.listSource());
    QVERIFY(SecimYok(&lookup));
}

void TestLookupAyar::temizleUnbinds()
{
    Users users;
    ui::LookupCombo lookup;
    TLookupAyar::BaglaDataSet(&lookup, &users.table, QStringLiteral("ID"),
                              QStringLiteral("KULLANICIADI"));
    QPointer<db::DataSource> own = lookup.listSource();
    TLookupAyar::Temizle(&lookup);
    // Unbinding frees a source that the combo owns; it is not just let go.
    QVERIFY(own.isNull());
    QCOMPARE(lookup.listSource(), nullptr);
    QCOMPARE(lookup.keyField(), QString());
    QCOMPARE(lookup.listField(), QString());
}

// Starts from a working binding, so a null data set or source that still changed something would
// show as field names X and Y or as a lost source.
void TestLookupAyar::nullArgumentsDoNothing()
{
    Users users;
    db::DataSource source(nullptr, &users.table);
    ui::LookupCombo lookup;
    TLookupAyar::BaglaDataSource(&lookup, &source, QStringLiteral("ID"),
                                 QStringLiteral("KULLANICIADI"));
    TLookupAyar::BaglaDataSet(&lookup, nullptr, QStringLiteral("X"), QStringLiteral("Y"));
    TLookupAyar::BaglaDataSource(&lookup, nullptr, QStringLiteral("X"), QStringLiteral("Y"));
    QCOMPARE(lookup.listSource(), &source);
    QCOMPARE(lookup.keyField(), QStringLiteral("ID"));
    TLookupAyar::BaglaDataSet(nullptr, &users.table, QStringLiteral("ID"), QStringLiteral("X"));
    TLookupAyar::BaglaDataSource(nullptr, &source, QStringLiteral("ID"), QStringLiteral("X"));
    TLookupAyar::Temizle(nullptr);
    TLookupAyar::StilUygula(nullptr, QStringLiteral("Lilian"));
    TLookupAyar::ControllerYenile(nullptr);
    // A missing combo counts as nothing chosen.
    QVERIFY(SecimYok(nullptr));
}

// Zero counts as no choice in each form, as a number or as text, and so does blank text. Negative
// keys are real choices.
void TestLookupAyar::secimYok_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("none");
    QTest::newRow("unassigned") << QVariant() << true;
    QTest::newRow("null") << QVariant::fromValue(nullptr) << true;
    QTest::newRow("0") << QVariant(0) << true;
    QTest::newRow("0.0") << QVariant(0.0) << true;
    QTest::newRow("\"0\"") << QVariant(QStringLiteral("0")) << true;
    QTest::newRow("empty text") << QVariant(QString()) << true;
    QTest::newRow("blank text") << QVariant(QStringLiteral(" \t ")) << true;
    QTest::newRow("1") << QVariant(1) << false;
    QTest::newRow("-3") << QVariant(-3) << false;
    // This is 2 to the power of 40, whose low 32 bits are all zero. Cut down to a 32-bit int it
    // would read as 0 and wrongly count as no choice.
    QTest::newRow("big") << QVariant(qlonglong(1) << 40) << false;
    // Text that is no number converts to 0, so the conversion result alone must not decide.
    QTest::newRow("text key") << QVariant(QStringLiteral("TR")) << false;
}

void TestLookupAyar::secimYok()
{
    QFETCH(QVariant, value);
    QFETCH(bool, none);
    ui::LookupCombo lookup;
    // No list is bound here, so the verdict rests on the value itself and not on a matching row.
    lookup.setValue(value);
    QCOMPARE(SecimYok(&lookup), none);
    QCOMPARE(SecimVar(&lookup), !none);
}

// Only the plain Delete key clears the value; with Shift held the choice has to stay.
void TestLookupAyar::deleteKeyClearsTheChoice()
{
    Users users;
    ui::LookupCombo lookup;
    lookup.setObjectName(QStringLiteral("lcbKullanici"));
    TLookupAyar::BaglaDataSet(&lookup, &users.table, QStringLiteral("ID"),
                              QStringLiteral("KULLANICIADI"));
    lookup.show();
    lookup.setFocus();
    lookup.setValue(1);
    QVERIFY(!SecimYok(&lookup));
    QTest::keyClick(&lookup, Qt::Key_Delete, Qt::ShiftModifier);
    QVERIFY(!SecimYok(&lookup));
    QTest::keyClick(&lookup, Qt::Key_Delete);
    // A cleared value may be either an invalid or a null variant; both are accepted.
    QVERIFY(!lookup.value().isValid() || lookup.value().isNull());
    QVERIFY(SecimYok(&lookup));
}

QTEST_MAIN(TestLookupAyar)
#include "tst_lookupayar.moc"
