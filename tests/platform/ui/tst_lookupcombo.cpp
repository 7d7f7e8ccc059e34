/*
 * Drives a lookup combo box in a shown window, next to a plain line edit, with a small in-memory
 * table as its list. Input goes in as key presses, wheel events and focus changes, and the outcome
 * is read from the combo's value, its line text and its popup list. The value is a key and the
 * text is what the matching row shows, so many checks compare the two separately. The combo, its
 * window and the table are built anew before each test function or data row and destroyed after
 * it. The last two tests follow who destroys the data source between combo and table.
 */
#include "db/DataSource.h"
#include "db/MemTable.h"
#include "ui/LookupCombo.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Four fixed rows whose order the tests rely on: key n stands at row n - 1, so Ahmet, key 4, is
// row 3. Two names begin with Ş or contain ş, which lets the typing tests check matching by plain
// Latin letters.
class Users
{
public:
    Users()
    {
        // Both fields are declared before the table is opened, and rows are added only once it is
        // open.
        table.addField(QStringLiteral("ID"), db::FieldKind::Integer);
        table.addField(QStringLiteral("KULLANICIADI"), db::FieldKind::Text, 50);
        table.open();
        add(1, QStringLiteral("Admin"));
        add(2, QStringLiteral("Ayşe"));
        add(3, QStringLiteral("Şükrü"));
        add(4, QStringLiteral("Ahmet"));
    }

    // Also called in the middle of a test, to make a row appear while the combo is already
    // attached to the table.
    void add(int id, const QString &name)
    {
        table.append();
        table.fieldByName(u"ID").setValue(id);
        table.fieldByName(u"KULLANICIADI").setValue(name);
        table.post();
    }

    // Public because the tests pass its address to the combo and to data sources, and close and
    // reopen it directly.
    db::MemTable table;
};

} // namespace

class TestLookupCombo : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void value_data();
    void value();
    void unknownKeyAppearsWithItsRow();
    void deleteKey();
    void typingFilters();
    void fixedList();
    void immediatePost();
    void wheel();
    void arrowKeys();
    void ownership();
    void clearListSource();

private:
    // Owned by the fixture and deleted after the window, since the combo's source refers to the
    // table inside.
    Users *m_users = nullptr;
    // Parent of the combo and the line edit, so deleting it deletes both.
    QWidget *m_window = nullptr;
    ui::LookupCombo *m_combo = nullptr;
    // Somewhere to move the focus: leaving the combo is what makes it settle typed text or a
    // postponed choice.
    QLineEdit *m_other = nullptr;
};

// Attaches the combo to the list but sets no value, so tests start without a choice.
void TestLookupCombo::init()
{
    m_users = new Users;
    m_window = new QWidget;
    auto *layout = new QVBoxLayout(m_window);
    m_combo = new ui::LookupCombo(m_window);
    m_combo->setObjectName(QStringLiteral("lcbKullanici"));
    m_combo->setAccessibleName(QStringLiteral("Kullanıcı"));
    m_other = new QLineEdit(m_window);
    layout->addWidget(m_combo);
    layout->addWidget(m_other);
    m_combo->setListDataSet(&m_users->table, QStringLiteral("ID"), QStringLiteral("KULLANICIADI"));
    m_window->show();
    // Key and focus tests need an active window. If it does not become active in time, the check
    // fails here and Qt Test does not run the test function.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void TestLookupCombo::cleanup()
{
    // The window goes first, so that the combo is destroyed while the table it is attached to
    // still exists.
    delete m_window;
    delete m_users;
}

// The row column is zero-based, and -1 means that no row carries the value.
void TestLookupCombo::value_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row");

    QTest::newRow("key") << QVariant(2) << QStringLiteral("Ayşe") << 1;
    // The table's key is an integer, yet text "3" and double 4.0 have to find their rows, so the
    // lookup may not depend on the variant's type.
    QTest::newRow("key as text") << QVariant(QStringLiteral("3")) << QStringLiteral("Şükrü") << 2;
    QTest::newRow("key as double") << QVariant(4.0) << QStringLiteral("Ahmet") << 3;
    QTest::newRow("NULL") << QVariant() << QString() << -1;
    // A key without a row is still a value: 99 is read back as 99, with empty text and row -1.
    QTest::newRow("unknown key") << QVariant(99) << QString() << -1;
}

void TestLookupCombo::value()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QFETCH(int, row);
    // Without this, the NULL row would pass even if setting an invalid value did nothing to a
    // preset one.
    QVERIFY(!m_combo->value().isValid());
    m_combo->setValue(value);
    QCOMPARE(m_combo->value(), value);
    QCOMPARE(m_combo->displayText(), text);
    QCOMPARE(m_combo->lineEdit()->text(), text);
    QCOMPARE(m_combo->valueRow(), row);
}

// Sets a key before its row exists. The text must follow when the row is posted, with no further
// call on the combo, and the value must not change on the way.
void TestLookupCombo::unknownKeyAppearsWithItsRow()
{
    QSignalSpy spy(m_combo, &ui::LookupCombo::valueChanged);
    m_combo->setValue(7);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(m_combo->lineEdit()->text(), QString());
    m_users->add(7, QStringLiteral("Yeni"));
    QCOMPARE(m_combo->lineEdit()->text(), QStringLiteral("Yeni"));
    QCOMPARE(m_combo->value(), QVariant(7));
    m_combo->setValue(7); // unchanged: no signal
    QCOMPARE(spy.count(), 1);
    // A closed and reopened data set is read again.
    m_users->table.close();
    QCOMPARE(m_combo->lineEdit()->text(), QString());
    // The rows outlast closing, including the added key 7, and the combo has kept its value, so a
    // refresh without a new setValue brings the name back.
    m_users->table.open();
    m_combo->refresh();
    QCOMPARE(m_combo->lineEdit()->text(), QStringLiteral("Yeni"));
}

void TestLookupCombo::deleteKey()
{
    m_combo->setValue(2);
    m_combo->setFocus();
    // Created after setValue(2), so the single signal expected at the end can only come from
    // clearing.
    QSignalSpy spy(m_combo, &ui::LookupCombo::valueChanged);
    m_combo->setDeleteClears(false);
    QTest::keyClick(m_combo, Qt::Key_Delete);
    QCOMPARE(m_combo->value(), QVariant(2));
    m_combo->setDeleteClears(true);
    // Shift+Delete is a cut shortcut on some platforms and must not count as the clearing key,
    // even when clearing is allowed.
    QTest::keyClick(m_combo, Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(m_combo->value(), QVariant(2));
    QTest::keyClick(m_combo, Qt::Key_Delete);
    QVERIFY(!m_combo->value().isValid());
    QCOMPARE(m_combo->lineEdit()->text(), QString());
    QCOMPARE(spy.count(), 1);
}

// The first key goes to the combo and opens the popup; later keys go to the popup list, which has
// to pass them on to the line edit, so "a" grows to "ays".
void TestLookupCombo::typingFilters()
{
    m_combo->setFocus();
    QTest::keyClicks(m_combo, QStringLiteral("a"));
    QVERIFY(m_combo->isPopupVisible());
    QTableView *list = m_combo->popupList();
    QCOMPARE(list->model()->rowCount(), 3); // Admin, Ayşe, Ahmet
    QTest::keyClicks(list, QStringLiteral("ys"));
    QCOMPARE(m_combo->lineEdit()->text(), QStringLiteral("ays"));
    QCOMPARE(list->model()->rowCount(), 1);
    // Matching ignores case and the Turkish marks: "ays" finds Ayşe. The remaining row becomes
    // current, so Return can choose it, and the value is its key 2, not its position in the
    // filtered list.
    QCOMPARE(list->currentIndex().data().toString(), QStringLiteral("Ayşe"));
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(!m_combo->isPopupVisible());
    QCOMPARE(m_combo->value(), QVariant(2));
    QCOMPARE(m_combo->lineEdit()->text(), QStringLiteral("Ayşe"));
    // Without filtering the list keeps every row and only moves.
    m_combo->setIncrementalFiltering(false);
    // Emptied first so that the next letter stands alone instead of following "Ayşe".
    m_combo->lineEdit()->clear();
    QTest::keyClicks(m_combo, QStringLiteral("s"));
    QCOMPARE(list->model()->rowCount(), 4);
    // Ayşe comes earlier and contains ş too, so landing on Şükrü shows that the match is made at
    // the start of the name.
    QCOMPARE(list->currentIndex().data().toString(), QStringLiteral("Şükrü"));
    QTest::keyClick(list, Qt::Key_Escape);
    QVERIFY(!m_combo->isPopupVisible());
}

// Three ways of ending an edit: text that matches no row, text that matches one, and no text at
// all.
void TestLookupCombo::fixedList()
{
    m_combo->setValue(1);
    m_combo->setFocus();
    m_combo->lineEdit()->selectAll();
    QTest::keyClicks(m_combo, QStringLiteral("zzz"));
    // Closes the popup that typing opened, so that the text itself is judged and no row is picked
    // from the list.
    m_combo->hidePopup();
    m_other->setFocus();
    // Free text is not a value: the choice stays and shows again.
    QCOMPARE(m_combo->value(), QVariant(1));
    QCOMPARE(m_combo->lineEdit()->text(), QStringLiteral("Admin"));
    // The exact text of a row is.
    m_combo->setFocus();
    m_combo->lineEdit()->selectAll();
    QTest::keyClicks(m_combo, QStringLiteral("SUKRU"));
    m_combo->hidePopup();
    // Return settles the text without a focus change. "SUKRU" finds key 3, and the line then takes
    // the row's own spelling.
    QTest::keyClick(m_combo, Qt::Key_Return);
    QCOMPARE(m_combo->value(), QVariant(3));
    QCOMPARE(m_combo->lineEdit()->text(), QStringLiteral("Şükrü"));
    // Emptied text leaves no choice.
    m_combo->lineEdit()->selectAll();
    QTest::keyClick(m_combo, Qt::Key_Backspace);
    m_other->setFocus();
    QVERIFY(!m_combo->value().isValid());
}

// With immediate posting off, a choice in the list changes the text at once but the value only
// when the focus leaves.
void TestLookupCombo::immediatePost()
{
    m_combo->setImmediatePost(false);
    m_combo->setFocus();
    m_combo->showPopup();
    QTableView *list = m_combo->popupList();
    list->setCurrentIndex(list->model()->index(3, 0));
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(m_combo->lineEdit()->text(), QStringLiteral("Ahmet"));
    QVERIFY(!m_combo->value().isValid());
    m_other->setFocus();
    QCOMPARE(m_combo->value(), QVariant(4));
}

void TestLookupCombo::wheel()
{
    m_combo->setValue(2);
    // One wheel notch towards the user, sent directly to the combo. The result tells whether the
    // combo took the event; when the wheel is switched off it must stay unaccepted, so that a
    // parent could use it.
    auto roll = [this] {
        QWheelEvent e(QPointF(5, 5), m_combo->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_combo, &e);
        return e.isAccepted();
    };
    m_combo->setWheelChangesValue(false);
    QVERIFY(!roll());
    QCOMPARE(m_combo->value(), QVariant(2));
    m_combo->setWheelChangesValue(true);
    QVERIFY(roll());
    // A notch down moves one row on, from key 2 to key 3.
    QCOMPARE(m_combo->value(), QVariant(3));
}

void TestLookupCombo::arrowKeys()
{
    m_combo->setFocus();
    // With no value yet, Down takes the first row; from there each press moves by one row.
    QTest::keyClick(m_combo, Qt::Key_Down);
    QCOMPARE(m_combo->value(), QVariant(1));
    QTest::keyClick(m_combo, Qt::Key_Down);
    QCOMPARE(m_combo->value(), QVariant(2));
    QTest::keyClick(m_combo, Qt::Key_Up);
    QCOMPARE(m_combo->value(), QVariant(1));
    QTest::keyClick(m_combo, Qt::Key_Down, Qt::AltModifier);
    QVERIFY(m_combo->isPopupVisible());
    QCOMPARE(m_combo->popupList()->currentIndex().data().toString(), QStringLiteral("Admin"));
    QCOMPARE(m_combo->popupList()->accessibleName(), QStringLiteral("Kullanıcı"));
    // The drop-down's column sorts when allowed.
    m_combo->setDropDownSortable(true);
    // Allowing it does not sort yet: the list keeps the data set's order.
    QCOMPARE(m_combo->popupList()->model()->index(0, 0).data().toString(), QStringLiteral("Admin"));
    QCOMPARE(m_combo->popupList()->model()->index(3, 0).data().toString(), QStringLiteral("Ahmet"));
    // By name Ahmet leaves the last place and Şükrü takes it; Admin stays first.
    m_combo->popupList()->sortByColumn(0, Qt::AscendingOrder);
    QCOMPARE(m_combo->popupList()->model()->index(0, 0).data().toString(), QStringLiteral("Admin"));
    QCOMPARE(m_combo->popupList()->model()->index(3, 0).data().toString(), QStringLiteral("Şükrü"));
    m_combo->hidePopup();
}

// A source the combo made itself is destroyed when replaced, while one passed in by the caller
// survives. QPointer turns null when its object is destroyed, which is how the test sees the
// difference.
void TestLookupCombo::ownership()
{
    db::MemTable other;
    other.addField(QStringLiteral("ID"), db::FieldKind::Integer);
    other.addField(QStringLiteral("AD"), db::FieldKind::Text, 20);
    other.open();

    QPointer<db::DataSource> first = m_combo->listSource();
    QVERIFY(first);
    QVERIFY(m_combo->ownsListSource());
    m_combo->setListDataSet(&other, QStringLiteral("ID"), QStringLiteral("AD"));
    QVERIFY(first.isNull()); // its own source goes when replaced
    QPointer<db::DataSource> second = m_combo->listSource();

    auto *mine = new db::DataSource(this, &m_users->table);
    QPointer<db::DataSource> caller = mine;
    m_combo->setListSource(mine, QStringLiteral("ID"), QStringLiteral("KULLANICIADI"));
    QVERIFY(second.isNull());
    QVERIFY(!m_combo->ownsListSource());
    m_combo->setValue(3);
    QCOMPARE(m_combo->lineEdit()->text(), QStringLiteral("Şükrü"));

    m_combo->setListDataSet(&other, QStringLiteral("ID"), QStringLiteral("AD"));
    QVERIFY(!caller.isNull()); // the caller's source is only let go
    QCOMPARE(caller->dataSet(), &m_users->table);
    // The other table has no rows, so key 3 shows nothing, but the value outlives the change of
    // list.
    QCOMPARE(m_combo->lineEdit()->text(), QString());
    QCOMPARE(m_combo->value(), QVariant(3));
    // Null arguments change nothing.
    m_combo->setListSource(nullptr, QString(), QString());
    m_combo->setListDataSet(nullptr, QString(), QString());
    QVERIFY(m_combo->ownsListSource());
    // Deleted only after the combo has moved to another source.
    delete mine;
}

// Clearing drops the source and both field names but keeps the value: once a list is attached
// again, key 2 shows Ayşe without a new setValue.
void TestLookupCombo::clearListSource()
{
    QPointer<db::DataSource> own = m_combo->listSource();
    m_combo->setValue(2);
    m_combo->clearListSource();
    QVERIFY(own.isNull());
    QVERIFY(!m_combo->listSource());
    QCOMPARE(m_combo->keyField(), QString());
    QCOMPARE(m_combo->listField(), QString());
    QCOMPARE(m_combo->lineEdit()->text(), QString());

    // Lives on the stack, so the combo must let go of it without deleting it.
    db::DataSource mine(nullptr, &m_users->table);
    m_combo->setListSource(&mine, QStringLiteral("ID"), QStringLiteral("KULLANICIADI"));
    QCOMPARE(m_combo->lineEdit()->text(), QStringLiteral("Ayşe"));
    m_combo->clearListSource();
    QCOMPARE(mine.dataSet(), &m_users->table);
}

// The test class is declared in a .cpp file, so its moc output has to be included here as well.
QTEST_MAIN(TestLookupCombo)
#include "tst_lookupcombo.moc"
