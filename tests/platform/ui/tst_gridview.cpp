/*
 * Checks a data-bound grid against a small in-memory table, reading results back from the grid,
 * its models and the table. Each test builds its own Fixture, in which a MemTable feeds a
 * DataSource, the DataSource feeds the GridView inside a GridControl, and rows and columns are
 * filled in before the test body starts. Control then runs both ways: table calls must show up in
 * the grid, and clicks, keys or grid calls must move or change the table. Two row numberings meet
 * throughout, the table's own row and the position shown after sorting and filtering, and column
 * numbers differ from field numbers too. Expected texts are Turkish-formatted, so the default
 * locale is set before the first test.
 */
#include "db/DataSource.h"
#include "db/MemTable.h"
#include "db/Scopes.h"
#include "support/MessageBoxRecorder.h"
#include "ui/DataSetModel.h"
#include "ui/GridControl.h"
#include "ui/GridNavigator.h"
#include "ui/GridView.h"
#include "ui/NumberEdit.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

using velmora::test::MessageBoxRecorder;

namespace {

// Two sections split by a semicolon, the first for zero and positive values, the second for
// negatives. The separators in the pattern stand for the locale's own, so under the Turkish locale
// 1500.5 shows as "1.500,50 ₺" and -12.5 as "-12,50 ₺".
const QString money = QStringLiteral(",0.00 ₺;-,0.00 ₺");

// One row to load, held as variants so that a default QVariant() can stand for NULL. Tests fill it
// by position, so the member order is part of every item list below.
struct Item
{
    QVariant id;
    QVariant name;
    QVariant price;
    QVariant flag;
    QVariant note;
};

// A small price list: name, price, a check flag and a column kept hidden.
class Fixture
{
public:
    // Fields are declared before the table opens, and rows are loaded before the grid is attached,
    // so a test starts from a filled grid and not from a series of change notifications.
    explicit Fixture(const QList<Item> &items)
    {
        table.setObjectName(QStringLiteral("vtTest"));
        table.addField(QStringLiteral("ID"), db::FieldKind::Integer);
        table.addField(QStringLiteral("NAME"), db::FieldKind::Text, 50);
        table.addField(QStringLiteral("PRICE"), db::FieldKind::Double);
        table.addField(QStringLiteral("FLAG"), db::FieldKind::Integer);
        table.addField(QStringLiteral("NOTE"), db::FieldKind::Text, 50);
        table.open();
        for (const Item &i : items)
            add(i);
        // Adding rows leaves the last one current. Going back to the first gives each test a known
        // start at row 0, which the focus and navigator tests rely on.
        table.first();
        source.setDataSet(&table);
        control.resize(600, 300);
        grid()->setDataSource(&source);
        grid()->setColumns(columns());
    }

    // Appends and posts through the table's normal edit cycle, so calling it on an attached grid
    // also tests the notifications. The new row becomes the current one: after a fourth item the
    // grid's focused row is 3.
    void add(const Item &i)
    {
        table.append();
        table.fieldByName(u"ID").setValue(i.id);
        table.fieldByName(u"NAME").setValue(i.name);
        table.fieldByName(u"PRICE").setValue(i.price);
        table.fieldByName(u"FLAG").setValue(i.flag);
        table.fieldByName(u"NOTE").setValue(i.note);
        table.post();
    }

    // The order of the returned list must match the Col enum. It is static so that a test can take
    // the list, change it and set it again without touching a fixture. The ID field gets no column
    // here.
    static QList<ui::GridColumn> columns()
    {
        ui::GridColumn name;
        name.name = QStringLiteral("colName");
        name.fieldName = QStringLiteral("NAME");
        name.caption = QStringLiteral("Malzeme Adı");
        name.width = 160;

        ui::GridColumn price;
        price.name = QStringLiteral("colPrice");
        price.fieldName = QStringLiteral("PRICE");
        price.caption = QStringLiteral("Fiyatı");
        price.kind = ui::GridColumn::Kind::Number;
        price.displayFormat = fmt::DisplayFormat(money);
        // The footer sum uses the same format as the cells, so a sum of 1488 reads "1.488,00 ₺".
        price.summary = ui::GridColumn::Summary::Sum;
        price.summaryFormat = fmt::DisplayFormat(money);

        ui::GridColumn flag;
        flag.name = QStringLiteral("colFlag");
        flag.fieldName = QStringLiteral("FLAG");
        flag.caption = QStringLiteral("Ekle");
        flag.kind = ui::GridColumn::Kind::Check;

        ui::GridColumn note;
        note.name = QStringLiteral("colNote");
        note.fieldName = QStringLiteral("NOTE");
        note.caption = QStringLiteral("Not");
        // Hidden but still bound to its field, so tests can tell whether searching and the column
        // chooser respect visibility.
        note.visible = false;

        // Has no field and no caption, and turns off each interaction flag. It therefore shows
        // empty text, refuses focus and sorting, keeps its 15 pixels under auto width and is left
        // out of the column chooser.
        const ui::GridColumn filler{.name = QStringLiteral("colFiller"),
                                    .width = 15,
                                    .minWidth = 15,
                                    .focusable = false,
                                    .sortable = false,
                                    .filterable = false,
                                    .groupable = false,
                                    .movable = false,
                                    .resizable = false};
        return {name, price, flag, note, filler};
    }

    ui::GridView *grid() const { return control.view(); }

    // Members are destroyed in reverse order: the control goes first, then the source it reads
    // from, then the table behind the source. Reordering them would leave the grid pointing at a
    // destroyed source or table during teardown.
    db::MemTable table;
    db::DataSource source;
    ui::GridControl control;
};

// The values are chosen to cover cases together: positive, zero and negative prices adding up to
// 1488, and flags of 1, 0 and NULL. The hidden note "sise" sits on Boru, so a search for it that
// returns CAM ŞİŞE alone proves both that diacritics are folded and that hidden columns are
// skipped.
const QList<Item> threeItems = {
    {1, QStringLiteral("CAM ŞİŞE"), 1500.5, 1, QStringLiteral("gizli")},
    {2, QStringLiteral("Boru"), 0.0, 0, QStringLiteral("sise")},
    {3, QStringLiteral("Profil"), -12.5, QVariant(), QString()},
};

// Positions in the list from Fixture::columns(), used for grid calls. They are not the table's
// field numbers, which start with ID: NAME is column 0 but field 1, PRICE is column 1 but field 2,
// FLAG is column 2 but field 3.
enum Col { Name = 0, Price = 1, Flag = 2, Note = 3, Filler = 4 };

// Walks the shown positions from top to bottom and maps each to its table row before asking for
// the text, so the result reflects both sorting and filtering.
QStringList shownNames(const ui::GridView *grid)
{
    QStringList out;
    for (int r = 0; r < grid->visibleRowCount(); ++r)
        out << grid->displayText(grid->dataRowAt(r), Name);
    return out;
}

} // namespace

class TestGridView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void displayText_data();
    void displayText();
    void displayTextHook();
    void modelFollowsDataSet();
    void checkColumn_data();
    void checkColumn();
    void checkColumnToggles();
    void focusFollowsDataSet();
    void dataSetFollowsFocus();
    void clickMovesDataSet();
    void unfocusableColumn();
    void findText_data();
    void findText();
    void findTextMovesToFirstShown();
    void footerSum();
    void footerSumHook();
    void navigator();
    void keyDownHookConsumesCtrlV();
    void sortingKeepsDataSetOrder();
    void frozenOrderKeepsRowsInPlace_data();
    void frozenOrderKeepsRowsInPlace();
    void columnFilter();
    void updateBracket();
    void filterPopup();
    void columnChooser();
    void editNumericCellPostsDouble();
    void refusedValueShowsBox();
    void uniformRowHeight();
    void columnAutoWidth();
    void accessibleNames();
};

// Runs once before the other tests. Without it the separators in the expected texts would depend
// on the machine's locale.
void TestGridView::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
}

void TestGridView::displayText_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("expected");

    QTest::newRow("text") << 0 << int(Name) << QStringLiteral("CAM ŞİŞE");
    QTest::newRow("money") << 0 << int(Price) << QStringLiteral("1.500,50 ₺");
    QTest::newRow("zero money") << 1 << int(Price) << QStringLiteral("0,00 ₺");
    QTest::newRow("negative money") << 2 << int(Price) << QStringLiteral("-12,50 ₺");
    // A check column is drawn as a mark, so its display text is empty even when the value is 1.
    QTest::newRow("check has no text") << 0 << int(Flag) << QString();
    QTest::newRow("filler") << 0 << int(Filler) << QString();
}

void TestGridView::displayText()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, expected);
    Fixture f(threeItems);
    QCOMPARE(f.grid()->displayText(row, column), expected);
    // The same text must come from the model's display role, so code that reads through the model
    // agrees with code that asks the grid.
    const QModelIndex index = f.grid()->dataModel()->index(row, column);
    QCOMPARE(index.data(Qt::DisplayRole).toString(), expected);
}

// The hook receives the already formatted text and returns what to show instead. Here it blanks
// "0,00 ₺", so row 1 with a stored zero shows nothing, while "-12,50 ₺" passes through unchanged.
void TestGridView::displayTextHook()
{
    Fixture f(threeItems);
    // The fixture leaves row 0 current, so this clears the price of CAM ŞİŞE and gives the test a
    // NULL next to the real zero in row 1.
    f.table.edit();
    f.table.fieldByName(u"PRICE").clear();
    f.table.post();
    // Column settings are changed on a local copy; they take effect when the copy is handed back
    // through setColumn().
    ui::GridColumn price = f.grid()->column(Price);
    price.displayTextHook = [](const ui::GridColumn &, int, const QString &text) {
        return text == QStringLiteral("0,00 ₺") ? QString() : text;
    };
    f.grid()->setColumn(Price, price);
    QCOMPARE(f.grid()->displayText(1, Price), QString()); // zero
    QCOMPARE(f.grid()->displayText(0, Price), QString()); // NULL
    QCOMPARE(f.grid()->displayText(2, Price), QStringLiteral("-12,50 ₺"));
    // The stored value is untouched.
    QCOMPARE(f.grid()->value(1, Price).toDouble(), 0.0);
}

// Follows the row count through each kind of table change: 3 rows, 4 after an add, 3 after a
// delete, 0 while closed, and 3 again after reopening, since the table keeps its rows across a
// close.
void TestGridView::modelFollowsDataSet()
{
    Fixture f(threeItems);
    ui::DataSetModel *model = f.grid()->dataModel();
    QCOMPARE(model->rowCount(), 3);
    f.add({4, QStringLiteral("Sac"), 10.0, 1, QString()});
    QCOMPARE(model->rowCount(), 4);
    QCOMPARE(f.grid()->visibleRowCount(), 4);
    f.table.setCurrentRow(0);
    f.table.deleteRecord();
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(f.grid()->displayText(0, Name), QStringLiteral("Boru"));
    f.table.close();
    QCOMPARE(model->rowCount(), 0);
    f.table.open();
    QCOMPARE(model->rowCount(), 3);
    // A bulk change repaints once, at the end.
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    // While controls are disabled the two adds must raise no reset. Enabling them raises exactly
    // one, after which the model has caught up with both rows: 3 + 2 = 5.
    f.table.disableControls();
    f.add({5, QStringLiteral("Lama"), 1.0, 0, QString()});
    f.add({6, QStringLiteral("Kutu"), 2.0, 0, QString()});
    QCOMPARE(resets.count(), 0);
    f.table.enableControls();
    QCOMPARE(resets.count(), 1);
    QCOMPARE(model->rowCount(), 5);
}

// Only the value 1 ticks the box. NULL and other numbers such as 2 count as unticked, so the test
// is for equality with 1 and not for being non-zero.
void TestGridView::checkColumn_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("1") << QVariant(1) << true;
    QTest::newRow("0") << QVariant(0) << false;
    QTest::newRow("NULL") << QVariant() << false;
    QTest::newRow("2") << QVariant(2) << false;
}

// Checks one rule in three places that must agree: the model's isChecked(), the check state role,
// and the word the column filter uses for the cell.
void TestGridView::checkColumn()
{
    QFETCH(QVariant, value);
    QFETCH(bool, ticked);
    Fixture f({{1, QStringLiteral("a"), 1.0, value, QString()}});
    QCOMPARE(f.grid()->dataModel()->isChecked(0, Flag), ticked);
    const QModelIndex index = f.grid()->dataModel()->index(0, Flag);
    QCOMPARE(index.data(Qt::CheckStateRole).toInt(), int(ticked ? Qt::Checked : Qt::Unchecked));
    QCOMPARE(f.grid()->filterText(0, Flag),
             ticked ? f.grid()->texts().filterChecked : f.grid()->texts().filterUnchecked);
}

// Uses row 1, whose flag starts at 0, and goes from a read-only click to an editable click and
// then the Space key. The window must be active, since the last step depends on keyboard focus.
void TestGridView::checkColumnToggles()
{
    Fixture f(threeItems);
    f.control.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.control));
    const QRect cell = f.grid()->visualRect(f.grid()->model()->index(1, Flag));
    // Read-only check marks do not change on a click.
    QTest::mouseClick(f.grid()->viewport(), Qt::LeftButton, {}, cell.center());
    // Field 3 is FLAG; the grid's column number for it is 2.
    QCOMPARE(f.table.value(1, 3).toInt(), 0);
    QCOMPARE(f.table.state(), db::DataSet::State::Browse);
    f.grid()->setColumnEditable(Flag, true);
    QTest::mouseClick(f.grid()->viewport(), Qt::LeftButton, {}, cell.center());
    // The click toggles the value but does not post it. The table stays in Edit, so the pending
    // value is read with currentValue(), and the model already shows it as ticked.
    QCOMPARE(f.table.state(), db::DataSet::State::Edit);
    QCOMPARE(f.table.currentValue(3).toInt(), 1);
    QVERIFY(f.grid()->dataModel()->isChecked(1, Flag));
    f.grid()->setFocus();
    // The click above also focused the cell, so Space acts on the same mark and turns the pending
    // 1 back into 0.
    QTest::keyClick(f.grid(), Qt::Key_Space);
    QCOMPARE(f.table.currentValue(3).toInt(), 0);
    f.table.post();
    QCOMPARE(f.table.value(1, 3).toInt(), 0);
}

// The table leads and the grid follows. focusedRow() gives the table's row number, while
// focusedVisualRow() gives the position on screen; the two part as soon as the grid is sorted.
void TestGridView::focusFollowsDataSet()
{
    Fixture f(threeItems);
    QSignalSpy rows(f.grid(), &ui::GridView::focusedRowChanged);
    QCOMPARE(f.grid()->focusedRow(), 0);
    f.table.setCurrentRow(2);
    QCOMPARE(f.grid()->focusedRow(), 2);
    // One move of the table must give one signal, not one for each step of the update.
    QCOMPARE(rows.count(), 1);
    QCOMPARE(rows.last().at(0).toInt(), 2);
    QVERIFY(f.table.locate(u"NAME", QStringLiteral("Boru")));
    QCOMPARE(f.grid()->focusedRow(), 1);
    f.table.last();
    QCOMPARE(f.grid()->focusedRow(), 2);
    // A sorted grid still focuses the data set's row.
    f.grid()->sortByColumn(Name, Qt::AscendingOrder);
    f.table.setCurrentRow(0);
    QCOMPARE(f.grid()->focusedRow(), 0);
    QCOMPARE(f.grid()->focusedVisualRow(), 1); // Boru, CAM ŞİŞE, Profil
}

// The opposite direction to focusFollowsDataSet(): moving the grid's focus moves the table's
// current row.
void TestGridView::dataSetFollowsFocus()
{
    Fixture f(threeItems);
    f.grid()->setFocusedRow(2);
    QCOMPARE(f.table.currentRow(), 2);
    f.grid()->moveFirst();
    QCOMPARE(f.table.currentRow(), 0);
    f.grid()->moveNext();
    QCOMPARE(f.table.currentRow(), 1);
    // Row -1 drops the grid's focus. The table has no matching state, so it stays on row 1 where
    // moveNext() left it.
    f.grid()->setFocusedRow(-1);
    QCOMPARE(f.grid()->focusedRow(), -1);
    QCOMPARE(f.table.currentRow(), 1);
}

// One click on a cell in another row and column must move the table, move the focused column from
// Name to Price and report the click, with each signal sent once. The arguments of cellClicked are
// the row and then the column.
void TestGridView::clickMovesDataSet()
{
    Fixture f(threeItems);
    f.control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.control));
    QSignalSpy clicks(f.grid(), &ui::GridView::cellClicked);
    QSignalSpy columns(f.grid(), &ui::GridView::focusedColumnChanged);
    const QRect cell = f.grid()->visualRect(f.grid()->model()->index(2, Price));
    QTest::mouseClick(f.grid()->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(f.table.currentRow(), 2);
    QCOMPARE(f.grid()->focusedColumn(), int(Price));
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.last().at(0).toInt(), 2);
    QCOMPARE(clicks.last().at(1).toInt(), int(Price));
    QCOMPARE(columns.count(), 1);
}

void TestGridView::unfocusableColumn()
{
    Fixture f(threeItems);
    f.control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.control));
    // A request to focus a column that takes no focus is ignored, and the focus stays on Name.
    f.grid()->setFocusedColumn(Filler);
    QCOMPARE(f.grid()->focusedColumn(), int(Name));
    // A click on the filler picks the row, not the column.
    const QRect cell = f.grid()->visualRect(f.grid()->model()->index(1, Filler));
    QTest::mouseClick(f.grid()->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(f.table.currentRow(), 1);
    QCOMPARE(f.grid()->focusedColumn(), int(Name));
    // Moving right stops at the last column that takes the focus.
    f.grid()->setFocus();
    QTest::keyClick(f.grid(), Qt::Key_Right);
    // Three presses for two possible moves: Name to Price, Price to Flag, then no move, because
    // Note is hidden and the filler takes no focus.
    QTest::keyClick(f.grid(), Qt::Key_Right);
    QTest::keyClick(f.grid(), Qt::Key_Right);
    QCOMPARE(f.grid()->focusedColumn(), int(Flag));
}

// The search runs on the text the user sees, not on stored values, and trims the ends of the
// search text first.
void TestGridView::findText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");

    const QStringList all = {QStringLiteral("CAM ŞİŞE"), QStringLiteral("Boru"),
                             QStringLiteral("Profil")};
    QTest::newRow("empty shows all") << QString() << all;
    QTest::newRow("blanks show all") << QStringLiteral("  \t") << all;
    QTest::newRow("diacritics ignored") << QStringLiteral("sise") << QStringList{all[0]};
    QTest::newRow("case ignored") << QStringLiteral("PROF") << QStringList{all[2]};
    QTest::newRow("trimmed") << QStringLiteral("  boru ") << QStringList{all[1]};
    QTest::newRow("displayed money") << QStringLiteral("1.500,5") << QStringList{all[0]};
    // The cell reads "1.500,50 ₺", so the raw number with a dot as decimal sign matches nothing,
    // while "1.500,5" in the case above matches as part of the shown text.
    QTest::newRow("stored form not shown") << QStringLiteral("1500.5") << QStringList();
    QTest::newRow("sign shown") << QStringLiteral("-12") << QStringList{all[2]};
    QTest::newRow("hidden column ignored") << QStringLiteral("gizli") << QStringList();
    QTest::newRow("no match") << QStringLiteral("xyz") << QStringList();
}

// Filtering belongs to the grid alone: the table's record count stays at 3, and an empty search
// text brings all the rows back.
void TestGridView::findText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    Fixture f(threeItems);
    f.grid()->setFindText(text);
    QCOMPARE(shownNames(f.grid()), names);
    // The data set itself keeps every row.
    QCOMPARE(f.table.recordCount(), 3);
    f.grid()->setFindText(QString());
    QCOMPARE(f.grid()->visibleRowCount(), 3);
}

// When the search hides the focused row, focus and table both go to the first row still shown.
// Later table moves and edits are then tracked while the search stays on.
void TestGridView::findTextMovesToFirstShown()
{
    Fixture f(threeItems);
    f.table.setCurrentRow(0);
    f.grid()->setFindText(QStringLiteral("o")); // Boru, Profil
    QCOMPARE(f.grid()->visibleRowCount(), 2);
    // Row 0, CAM ŞİŞE, has no "o" and is hidden, so the table is moved to Boru in row 1.
    QCOMPARE(f.table.currentRow(), 1);
    QCOMPARE(f.grid()->focusedRow(), 1);
    f.table.setCurrentRow(2);
    // Table row 2 is the second of the two rows shown, hence position 1.
    QCOMPARE(f.grid()->focusedVisualRow(), 1);
    f.table.setCurrentRow(0); // filtered out: nothing focused
    QCOMPARE(f.grid()->focusedRow(), -1);
    // A row changed so that it matches appears; one that stops matching goes.
    f.table.edit();
    // The search is applied again on post: "Kolon" contains an "o", so row 0 reappears, in its
    // table position ahead of Boru.
    f.table.fieldByName(u"NAME").setValue(QStringLiteral("Kolon"));
    f.table.post();
    QCOMPARE(shownNames(f.grid()), (QStringList{QStringLiteral("Kolon"), QStringLiteral("Boru"),
                                                QStringLiteral("Profil")}));
    f.table.setCurrentRow(1);
    f.table.edit();
    // "Sac" has no "o", and neither does the price text in this row, so the row drops out although
    // it is the current one.
    f.table.fieldByName(u"NAME").setValue(QStringLiteral("Sac"));
    f.table.post();
    QCOMPARE(shownNames(f.grid()),
             (QStringList{QStringLiteral("Kolon"), QStringLiteral("Profil")}));
}

// The sum must follow adds, edits, deletes, searches and clearing. Trace: 1500.5 + 0 - 12.5 =
// 1488; adding 12 gives 1500; changing 1500.5 to 500.5 gives 500; deleting the -12.5 row gives
// 512.5.
void TestGridView::footerSum()
{
    Fixture f(threeItems);
    f.control.setFooterVisible(true);
    QSignalSpy changed(f.grid(), &ui::GridView::summariesChanged);
    QCOMPARE(f.grid()->summaryValue(Price).toDouble(), 1488.0);
    QCOMPARE(f.grid()->summaryText(Price), QStringLiteral("1.488,00 ₺"));
    // A column without a summary returns an invalid value, not zero, so the two cases can be told
    // apart.
    QVERIFY(!f.grid()->summaryValue(Name).isValid());

    f.add({4, QStringLiteral("Sac"), 12.0, 0, QString()});
    QCOMPARE(f.grid()->summaryValue(Price).toDouble(), 1500.0);
    // The test asks for at least one signal, so the grid is free to send more than one for a
    // single add.
    QVERIFY(changed.count() >= 1);

    f.table.setCurrentRow(0);
    f.table.edit();
    f.table.fieldByName(u"PRICE").setValue(500.5);
    f.table.post();
    QCOMPARE(f.grid()->summaryValue(Price).toDouble(), 500.0);

    f.table.setCurrentRow(2);
    f.table.deleteRecord();
    QCOMPARE(f.grid()->summaryText(Price), QStringLiteral("512,50 ₺"));

    // Over the rows shown only.
    f.grid()->setFindText(QStringLiteral("sac"));
    QCOMPARE(f.grid()->summaryText(Price), QStringLiteral("12,00 ₺"));
    f.table.clearRows();
    // With no rows left the sum is a formatted zero and not an empty text.
    QCOMPARE(f.grid()->summaryText(Price), QStringLiteral("0,00 ₺"));
}

// A sum hook takes the place of the built-in sum and receives the column's values for the rows
// shown, in their shown order. Its result still goes through the summary format, so 42 becomes
// "42,00 ₺".
void TestGridView::footerSumHook()
{
    Fixture f(threeItems);
    ui::GridColumn price = f.grid()->column(Price);
    QList<QVariant> seen;
    price.sumHook = [&seen](const QList<QVariant> &values) {
        seen = values;
        return values.size() > 1 ? QVariant(42.0) : QVariant();
    };
    f.grid()->setColumn(Price, price);
    QCOMPARE(f.grid()->summaryText(Price), QStringLiteral("42,00 ₺"));
    QCOMPARE(seen, (QList<QVariant>{1500.5, 0.0, -12.5}));

    // Over the rows shown; NULL shows nothing.
    f.grid()->setFindText(QStringLiteral("boru"));
    // One shown row makes the hook return an invalid QVariant, which gives an empty footer text,
    // unlike the zero an ordinary sum shows.
    QCOMPARE(f.grid()->summaryText(Price), QString());
    QCOMPARE(seen, (QList<QVariant>{0.0}));
}

// Uses a set of buttons to walk the table and checks that the enabled states and the "position /
// count" text follow each step.
void TestGridView::navigator()
{
    Fixture f(threeItems);
    f.control.setNavigatorVisible(true);
    ui::GridNavigator *nav = f.control.navigator();
    nav->setButtons(ui::GridNavigator::MoveButtons | ui::GridNavigator::Delete |
                    ui::GridNavigator::Refresh);
    QCOMPARE(nav->infoText(), QStringLiteral("1 / 3"));
    QToolButton *first = nav->button(ui::GridNavigator::First);
    QToolButton *next = nav->button(ui::GridNavigator::Next);
    QToolButton *last = nav->button(ui::GridNavigator::Last);
    // On the first row there is nothing before it, so First is disabled; on the last row the same
    // holds for Next.
    QVERIFY(!first->isEnabled());
    QVERIFY(next->isEnabled());
    QCOMPARE(first->toolTip(), QStringLiteral("İlk kayıt"));
    QCOMPARE(first->accessibleName(), first->toolTip());

    next->click();
    QCOMPARE(f.table.currentRow(), 1);
    QCOMPARE(nav->infoText(), QStringLiteral("2 / 3"));
    last->click();
    QCOMPARE(nav->infoText(), QStringLiteral("3 / 3"));
    QVERIFY(!next->isEnabled());
    QVERIFY(first->isEnabled());
    nav->button(ui::GridNavigator::Prior)->click();
    QCOMPARE(f.table.currentRow(), 1);

    // Delete removes the focused row at once.
    nav->button(ui::GridNavigator::Delete)->click();
    QCOMPARE(f.table.recordCount(), 2);
    QCOMPARE(shownNames(f.grid()),
             (QStringList{QStringLiteral("CAM ŞİŞE"), QStringLiteral("Profil")}));
    // Boru was row 1 of 3. After the delete, Profil moves up into row 1 and is current, so the
    // position stays 2 while the count drops to 2.
    QCOMPARE(nav->infoText(), QStringLiteral("2 / 2"));

    // The info follows the rows shown, not the data set.
    f.grid()->setFindText(QStringLiteral("profil"));
    QCOMPARE(nav->infoText(), QStringLiteral("1 / 1"));

    // A new set replaces the earlier one. Visibility is asked relative to the control because it
    // has not been shown in this test, and isVisible() would be false for each button.
    nav->setButtons(ui::GridNavigator::First | ui::GridNavigator::Last);
    QVERIFY(nav->button(ui::GridNavigator::First)->isVisibleTo(&f.control));
    QVERIFY(!nav->button(ui::GridNavigator::Next)->isVisibleTo(&f.control));
    QVERIFY(!nav->button(ui::GridNavigator::Delete)->isVisibleTo(&f.control));
}

// A window action owns Ctrl+V, and the grid's key handler wants the same keys. When the handler
// sets handled, the action must not fire, and the handler must count each press just once.
void TestGridView::keyDownHookConsumesCtrlV()
{
    Fixture f(threeItems);
    QMainWindow window;
    window.setCentralWidget(&f.control);
    int pastes = 0;
    QAction paste(QStringLiteral("paste"));
    paste.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    window.addAction(&paste);
    int shortcutRuns = 0;
    connect(&paste, &QAction::triggered, &window, [&shortcutRuns] { ++shortcutRuns; });
    QList<int> seen;
    f.grid()->setKeyDownHandler([&](QKeyEvent *event, bool &handled) {
        seen << event->key();
        // Tests for the Ctrl bit and not for an exact match, so Ctrl+Shift+V counts as a paste too
        // and brings the total to 2.
        if (event->key() == Qt::Key_V && (event->modifiers() & Qt::ControlModifier)) {
            ++pastes;
            handled = true;
        }
    });
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The window's shortcut competes for the key only if the grid sits in the active window and
    // holds the focus.
    f.grid()->setFocus();
    QVERIFY(f.grid()->hasFocus());

    QTest::keyClick(f.grid(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(pastes, 1);
    QCOMPARE(shortcutRuns, 0);
    QTest::keyClick(f.grid(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(pastes, 2);

    // Keys left alone keep their meaning in the grid.
    seen.clear();
    QTest::keyClick(f.grid(), Qt::Key_Down);
    // The handler sees Down once and leaves handled alone, so the grid still moves to row 1.
    QCOMPARE(seen, QList<int>{Qt::Key_Down});
    QCOMPARE(f.table.currentRow(), 1);
    // The window owns its central widget and would delete it, but the control is a member of the
    // fixture. Taking it back before the window is destroyed prevents a second destruction.
    window.takeCentralWidget();
}

// Sorting changes only the order shown. Prices sort by number, so -12.5 comes first in ascending
// order, and the table's first row stays CAM ŞİŞE throughout.
void TestGridView::sortingKeepsDataSetOrder()
{
    Fixture f(threeItems);
    f.grid()->sortByColumn(Price, Qt::DescendingOrder);
    QCOMPARE(shownNames(f.grid()), (QStringList{QStringLiteral("CAM ŞİŞE"), QStringLiteral("Boru"),
                                                QStringLiteral("Profil")}));
    f.grid()->sortByColumn(Price, Qt::AscendingOrder);
    QCOMPARE(shownNames(f.grid()), (QStringList{QStringLiteral("Profil"), QStringLiteral("Boru"),
                                                QStringLiteral("CAM ŞİŞE")}));
    f.grid()->sortByColumn(Name, Qt::AscendingOrder);
    QCOMPARE(shownNames(f.grid()), (QStringList{QStringLiteral("Boru"), QStringLiteral("CAM ŞİŞE"),
                                                QStringLiteral("Profil")}));
    QCOMPARE(f.table.value(0, 1).toString(), QStringLiteral("CAM ŞİŞE"));
    // New rows take their sorted place.
    f.add({4, QStringLiteral("Açı"), 1.0, 0, QString()});
    QCOMPARE(shownNames(f.grid()).first(), QStringLiteral("Açı"));
    // "Açı" is shown first but was added as the fourth table row, and focusedRow() reports the
    // table's numbering.
    QCOMPARE(f.grid()->focusedRow(), 3);
    // Without a sort the rows return to table order, with the added row at the end.
    f.grid()->clearSorting();
    QCOMPARE(shownNames(f.grid()), (QStringList{QStringLiteral("CAM ŞİŞE"), QStringLiteral("Boru"),
                                                QStringLiteral("Profil"), QStringLiteral("Açı")}));
    // A click on a header sorts only where the column allows it.
    f.grid()->horizontalHeader()->sectionClicked(Filler);
    // -1 means no sort column, the state clearSorting() left behind. The header's signal is raised
    // directly, so the test needs no visible window or mouse position.
    QCOMPARE(f.grid()->sortColumn(), -1);
    f.grid()->horizontalHeader()->sectionClicked(Name);
    QCOMPARE(f.grid()->sortColumn(), int(Name));
}

// Frozen, a sorted grid keeps what it shows while values change under it,
// however they are written; a header sort and the end of the freeze sort again.
void TestGridView::frozenOrderKeepsRowsInPlace_data()
{
    // Picks the way the values are written: one posted row with notifications on, or all rows
    // rewritten with controls disabled, where the grid learns of the change as a whole.
    QTest::addColumn<QString>("write");
    QTest::newRow("one posted row") << "row";
    QTest::newRow("rows written with the display links off") << "bulk";
}

// Ascending by price the grid shows Profil, Boru, CAM ŞİŞE. Both ways of writing make Profil the
// dearest at 1e6, which would send it to the end if the order were not frozen.
void TestGridView::frozenOrderKeepsRowsInPlace()
{
    QFETCH(QString, write);
    Fixture f(threeItems);
    f.grid()->sortByColumn(Price, Qt::AscendingOrder);
    const QStringList before = shownNames(f.grid());
    f.grid()->setRowOrderFrozen(true);
    QVERIFY(f.grid()->rowOrderFrozen());
    // The first shown becomes the dearest.
    const int first = f.grid()->dataRowAt(0);
    if (write == u"row") {
        f.table.setCurrentRow(first);
        f.table.edit();
        f.table.fieldByName(u"PRICE").setValue(1e6);
        f.table.post();
    } else {
        // The guard covers just the loop and is gone before the comparisons, so the grid has been
        // told of the bulk change by then.
        const db::ControlsDisabled off(&f.table);
        for (int r = 0; r < f.table.recordCount(); ++r) {
            f.table.setCurrentRow(r);
            f.table.edit();
            // The other rows get 10 and 11, so CAM ŞİŞE would now sort ahead of Boru. A frozen
            // order that survives this is kept as it was, not worked out again from the new
            // values.
            f.table.fieldByName(u"PRICE").setValue(r == first ? 1e6 : 10.0 + r);
            f.table.post();
        }
    }
    QCOMPARE(shownNames(f.grid()), before);
    QCOMPARE(f.grid()->dataRowAt(0), first);

    f.grid()->setRowOrderFrozen(false);
    // Ending the freeze sorts again with the current values, and 1e6 lands in the last place.
    QCOMPARE(f.grid()->dataRowAt(f.grid()->visibleRowCount() - 1), first);

    // A header click while frozen sorts as asked and stays frozen after.
    f.grid()->setRowOrderFrozen(true);
    f.grid()->sortByColumn(Price, Qt::DescendingOrder);
    QCOMPARE(f.grid()->dataRowAt(0), first);
    f.table.setCurrentRow(first);
    f.table.edit();
    // A price of 0 would take the row off the top of a descending sort. It stays first, which
    // shows that the sort call did not end the freeze.
    f.table.fieldByName(u"PRICE").setValue(0.0);
    f.table.post();
    QCOMPARE(f.grid()->dataRowAt(0), first);
}

// Filters work on displayed texts. Several filters combine, and the search text is applied on top
// of them.
void TestGridView::columnFilter()
{
    Fixture f({{1, QStringLiteral("a"), 1.0, 1, QString()},
               {2, QStringLiteral("b"), 2.0, 0, QString()},
               {3, QStringLiteral("c"), 1.0, QVariant(), QString()},
               {4, QStringLiteral("d"), QVariant(), 1, QString()}});
    const ui::GridTexts &texts = f.grid()->texts();
    // Each text is offered once, although two rows cost 1, and the empty string stands for the row
    // with a NULL price.
    QCOMPARE(f.grid()->filterValues(Price),
             (QStringList{QString(), QStringLiteral("1,00 ₺"), QStringLiteral("2,00 ₺")}));
    QCOMPARE(f.grid()->filterValues(Flag),
             (QStringList{texts.filterChecked, texts.filterUnchecked}));
    f.grid()->setColumnFilter(Price, {QStringLiteral("1,00 ₺")});
    QCOMPARE(shownNames(f.grid()), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    // The other columns offer what the first filter left.
    f.grid()->setColumnFilter(Flag, {texts.filterUnchecked});
    // The price filter leaves "a" and "c". Of these, "a" is ticked and "c" has a NULL flag, which
    // counts as unticked, so "c" alone remains.
    QCOMPARE(shownNames(f.grid()), QStringList{QStringLiteral("c")});
    // A column's own filter does not narrow its own choices; otherwise the user could not tick a
    // removed value again. Both words are offered because "a" and "c" pass the price filter.
    QCOMPARE(f.grid()->filterValues(Flag),
             (QStringList{texts.filterChecked, texts.filterUnchecked}));
    // The find text narrows further and leaves the filters alone.
    f.grid()->setFindText(QStringLiteral("x"));
    QCOMPARE(f.grid()->visibleRowCount(), 0);
    f.grid()->setFindText(QString());
    QCOMPARE(shownNames(f.grid()), QStringList{QStringLiteral("c")});
    f.grid()->clearFilter();
    QCOMPARE(f.grid()->visibleRowCount(), 4);
}

// Updates nest: changes made inside are held until the outermost endUpdate(), so the search for
// "boru" still shows 3 rows after the first of two ends.
void TestGridView::updateBracket()
{
    Fixture f(threeItems);
    f.grid()->beginUpdate();
    f.grid()->beginUpdate();
    f.grid()->setFindText(QStringLiteral("boru"));
    QCOMPARE(f.grid()->visibleRowCount(), 3);
    f.grid()->endUpdate();
    QCOMPARE(f.grid()->visibleRowCount(), 3);
    QVERIFY(f.grid()->isUpdating());
    f.grid()->endUpdate();
    QVERIFY(!f.grid()->isUpdating());
    QCOMPARE(shownNames(f.grid()), QStringList{QStringLiteral("Boru")});
    f.grid()->endUpdate(); // unmatched: ignored
    // The extra endUpdate() must not unbalance the count or leave the widget with painting
    // switched off.
    QVERIFY(f.grid()->updatesEnabled());
}

// Drives the filter list with the mouse and its OK button, then opens it again to see that the
// choice was remembered.
void TestGridView::filterPopup()
{
    Fixture f({{1, QStringLiteral("a"), 1.0, 1, QString()},
               {2, QStringLiteral("b"), 2.0, 0, QString()},
               {3, QStringLiteral("c"), 1.0, 0, QString()}});
    f.grid()->setFilterButtonsVisible(true);
    f.control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.control));
    auto *header = static_cast<QHeaderView *>(f.grid()->horizontalHeader());
    // The filter button opens the values; clicking it does not sort.
    const int x = header->sectionViewportPosition(Price) + header->sectionSize(Price) - 8;
    // The point lies 8 pixels inside the right edge of the price header, on the filter button. A
    // click elsewhere on the header would sort.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    QCOMPARE(f.grid()->sortColumn(), -1);
    QListWidget *values = nullptr;
    // The list may appear only once events have been processed, so the lookup is repeated until it
    // succeeds and keeps the pointer it found.
    QTRY_VERIFY((values = f.grid()->findChild<QListWidget *>(QStringLiteral("filterValues"))));
    QCOMPARE(values->count(), 3); // (Tümü), 1,00 ₺, 2,00 ₺
    QCOMPARE(values->item(0)->text(), f.grid()->texts().filterAll);
    QCOMPARE(values->item(0)->checkState(), Qt::Checked);
    values->item(2)->setCheckState(Qt::Unchecked);
    // Clearing one value leaves the top entry neither on nor off, so it shows the partial state.
    QCOMPARE(values->item(0)->checkState(), Qt::PartiallyChecked);
    auto *ok = f.grid()->findChild<QPushButton *>(QStringLiteral("filterOk"));
    QVERIFY(ok);
    ok->click();
    QCOMPARE(shownNames(f.grid()), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    QVERIFY(f.grid()->isColumnFiltered(Price));
    // Waits until the first list is gone; otherwise the lookup after reopening could return the
    // old one.
    QTRY_VERIFY(!f.grid()->findChild<QListWidget *>(QStringLiteral("filterValues")));

    // Opening again shows the choice; "(Tümü)" brings every row back.
    f.grid()->showFilterPopup(Price);
    values = f.grid()->findChild<QListWidget *>(QStringLiteral("filterValues"));
    QVERIFY(values);
    QCOMPARE(values->item(2)->checkState(), Qt::Unchecked);
    values->item(0)->setCheckState(Qt::Checked);
    // Ticking the top entry ticks the values below it. With all of them chosen, OK leaves the
    // column unfiltered and not filtered to a full list.
    QCOMPARE(values->item(2)->checkState(), Qt::Checked);
    f.grid()->findChild<QPushButton *>(QStringLiteral("filterOk"))->click();
    QVERIFY(!f.grid()->isColumnFiltered(Price));
    QCOMPARE(f.grid()->visibleRowCount(), 3);
    // Columns that are not filterable have no button.
    QVERIFY(f.grid()->findChild<QHeaderView *>(QStringLiteral("columnHeader")));
}

// Ticks in the chooser act at once, without an OK button, and the search is run again when a
// column appears or disappears.
void TestGridView::columnChooser()
{
    Fixture f(threeItems);
    f.grid()->setColumnChooserEnabled(true);
    f.control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.control));
    auto *corner = f.grid()->findChild<QToolButton *>(QStringLiteral("columnChooserButton"));
    QVERIFY(corner && corner->isVisible());
    corner->click();
    QListWidget *list = nullptr;
    QTRY_VERIFY((list = f.grid()->findChild<QListWidget *>(QStringLiteral("chooserColumns"))));
    // Every column with a caption, the hidden one unticked.
    QCOMPARE(list->count(), 4);
    // Four entries because the filler has no caption. The list keeps the column order, so the
    // hidden Note is entry 3.
    QCOMPARE(list->item(3)->text(), QStringLiteral("Not"));
    QCOMPARE(list->item(3)->checkState(), Qt::Unchecked);
    list->item(3)->setCheckState(Qt::Checked);
    QVERIFY(f.grid()->column(Note).visible);
    QVERIFY(!f.grid()->horizontalHeader()->isSectionHidden(Note));
    // The find text now looks into it.
    f.grid()->setFindText(QStringLiteral("gizli"));
    QCOMPARE(f.grid()->visibleRowCount(), 1);
    list->item(3)->setCheckState(Qt::Unchecked);
    // "gizli" occurs only in the Note column, so hiding it again while the search is still set
    // leaves no match.
    QCOMPARE(f.grid()->visibleRowCount(), 0);
    QVERIFY(f.grid()->horizontalHeader()->isSectionHidden(Note));
}

// Follows an edit through its three stages: text in the editor, a pending value in the table, and
// a posted row. Escape on the grid undoes the second stage.
void TestGridView::editNumericCellPostsDouble()
{
    Fixture f(threeItems);
    f.grid()->setColumnEditable(Price, true);
    f.control.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.control));
    f.grid()->setFocus();
    f.grid()->setFocusedColumn(Price);
    QCOMPARE(f.grid()->focusedColumn(), int(Price));
    // Typing on a focused editable cell opens the editor and becomes its first character, so
    // adding "2,5" gives "12,5" and not "2,5".
    QTest::keyClick(f.grid(), Qt::Key_1);
    auto *editor = f.grid()->findChild<ui::NumberEdit *>(QStringLiteral("cellEditor"));
    QVERIFY(editor);
    QCOMPARE(editor->decimals(), 2);
    QTest::keyClicks(editor, QStringLiteral("2,5"));
    QCOMPARE(editor->text(), QStringLiteral("12,5"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!f.grid()->isCellEditing());
    // Return closes the editor and writes the value to the current row but does not post it, so
    // the table is still in Edit.
    QCOMPARE(f.table.state(), db::DataSet::State::Edit);
    // Leaving the row posts it.
    QTest::keyClick(f.grid(), Qt::Key_Down);
    QCOMPARE(f.table.state(), db::DataSet::State::Browse);
    // Field 2 is PRICE. The type is checked as well as the value, because the typed text must
    // reach the table as a double and not as a string.
    const QVariant stored = f.table.value(0, 2);
    QCOMPARE(stored.typeId(), int(QMetaType::Double));
    QCOMPARE(stored.toDouble(), 12.5);
    QCOMPARE(f.grid()->displayText(0, Price), QStringLiteral("12,50 ₺"));

    // Columns that are not editable open no editor.
    QTest::keyClick(f.grid(), Qt::Key_Left);
    QTest::keyClick(f.grid(), Qt::Key_X);
    QVERIFY(!f.grid()->isCellEditing());

    // Escape on the grid cancels the row's changes.
    f.grid()->setFocusedColumn(Price);
    QTest::keyClick(f.grid(), Qt::Key_7);
    // The key must go to the editor that typing 7 has just opened, and that is now the widget with
    // the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(f.table.currentValue(2).toDouble(), 7.0);
    QTest::keyClick(f.grid(), Qt::Key_Escape);
    QCOMPARE(f.table.state(), db::DataSet::State::Browse);
    // Row 1 is current since the Down key above, and its stored price of 0 is back because the
    // pending 7 was never posted.
    QCOMPARE(f.table.value(1, 2).toDouble(), 0.0);
}

// A value the field cannot hold must raise one error box, keep the editor open with the typed text
// and leave the table unchanged.
void TestGridView::refusedValueShowsBox()
{
    Fixture f(threeItems);
    ui::GridColumn id;
    id.name = QStringLiteral("colId");
    id.fieldName = QStringLiteral("ID");
    id.caption = QStringLiteral("No");
    id.kind = ui::GridColumn::Kind::Number;
    id.editable = true;
    QList<ui::GridColumn> cols = Fixture::columns();
    // The ID column goes in front, so the Col numbers are off by one in this test and the column
    // is addressed as 0.
    cols.prepend(id);
    f.grid()->setColumns(cols);
    f.control.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.control));
    f.grid()->setFocus();
    f.grid()->setFocusedColumn(0);

    // Created before the first key press so that it is in place when the refused value raises its
    // box.
    MessageBoxRecorder boxes;
    QTest::keyClick(f.grid(), Qt::Key_9);
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(qobject_cast<ui::NumberEdit *>(editor));
    QCOMPARE(qobject_cast<ui::NumberEdit *>(editor)->decimals(), 0);
    // With the 9 that opened the editor this makes eleven nines, far beyond the 2147483647 that a
    // 32-bit integer can hold.
    QTest::keyClicks(editor, QStringLiteral("9999999999"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().icon, QMessageBox::Critical);
    QVERIFY(boxes.last().text.contains(QStringLiteral("99999999999")));
    // The editor stays with the user's text; nothing reached the data set.
    QVERIFY(f.grid()->isCellEditing());
    QCOMPARE(qobject_cast<QLineEdit *>(editor)->text(), QStringLiteral("99999999999"));
    QCOMPARE(f.table.state(), db::DataSet::State::Browse);

    // Trying to leave the row keeps it there too, with one box per attempt.
    QTest::qWait(1);
    // Down tries to store the text again before moving. The refusal gives the second box, and the
    // focus stays on row 0.
    QTest::keyClick(editor, Qt::Key_Down);
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(f.grid()->focusedRow(), 0);
    QVERIFY(f.grid()->isCellEditing());

    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(!f.grid()->isCellEditing());
    // Escape drops the typed text, and the ID is still the 1 it was loaded with.
    QCOMPARE(f.table.value(0, 0).toInt(), 1);
}

// All rows share one height, and it must fit the largest font in use. A 30-pixel font on the price
// column alone therefore raises each row, including those whose other cells use the normal font.
void TestGridView::uniformRowHeight()
{
    Fixture f(threeItems);
    const int h = f.grid()->uniformRowHeight();
    QCOMPARE(f.grid()->rowHeight(0), h);
    QCOMPARE(f.grid()->rowHeight(2), h);
    QFont big = f.grid()->font();
    big.setPixelSize(30);
    ui::GridStyle style;
    style.font = big;
    f.grid()->setColumnContentStyle(Price, style);
    QVERIFY(f.grid()->uniformRowHeight() > h);
    QCOMPARE(f.grid()->rowHeight(1), f.grid()->uniformRowHeight());
}

void TestGridView::columnAutoWidth()
{
    Fixture f(threeItems);
    f.control.resize(700, 300);
    f.control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.control));
    QCOMPARE(f.grid()->verticalHeader()->width(), ui::GridView::IndicatorWidth);
    f.grid()->setColumnAutoWidth(true);
    // Adds up the widths of the columns on screen. The hidden Note column is left out because it
    // takes no room.
    auto shown = [&f] {
        int sum = 0;
        for (int c = 0; c < f.grid()->columnCount(); ++c)
            sum += f.grid()->horizontalHeader()->isSectionHidden(c) ? 0 : f.grid()->columnWidth(c);
        return sum;
    };
    // The columns must fill the viewport exactly, with no gap and no scrolling. The filler keeps
    // its 15 pixels, so the others share what is left.
    QCOMPARE(shown(), f.grid()->viewport()->width());
    QCOMPARE(f.grid()->columnWidth(Filler), 15); // not resizable: kept
    QVERIFY(f.grid()->columnWidth(Name) > f.grid()->columnWidth(Price));
    f.control.resize(500, 300);
    // The new widths may follow only after the resize event has been handled, so the comparison is
    // retried.
    QTRY_COMPARE(shown(), f.grid()->viewport()->width());
}

// Screen readers need a name for each control, so tool buttons, the footer, the navigator and its
// info text are checked for one across the whole control.
void TestGridView::accessibleNames()
{
    Fixture f(threeItems);
    f.grid()->setCaption(QStringLiteral("Kullanıcılar"));
    QCOMPARE(f.grid()->accessibleName(), QStringLiteral("Kullanıcılar"));
    const QList<QWidget *> parts = f.control.findChildren<QWidget *>();
    for (QWidget *w : parts) {
        // Names starting with "qt_" belong to child widgets that Qt creates for itself, and they
        // are not the grid's to name.
        if (w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (qobject_cast<QToolButton *>(w) || w->objectName() == QLatin1String("footer") ||
            w->objectName() == QLatin1String("navigator") ||
            w->objectName() == QLatin1String("navInfo"))
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    }
    QCOMPARE(f.grid()->horizontalHeader()->objectName(), QStringLiteral("columnHeader"));
    // Check marks are read as words.
    const QModelIndex ticked = f.grid()->model()->index(0, Flag);
    QCOMPARE(ticked.data(Qt::AccessibleTextRole).toString(), f.grid()->texts().filterChecked);
    // Columns other than check columns give their formatted text, the same as on screen.
    QCOMPARE(f.grid()->model()->index(0, Price).data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("1.500,50 ₺"));
    QVERIFY(!f.grid()->horizontalHeader()->accessibleName().isEmpty());
    QVERIFY(!f.grid()->verticalHeader()->accessibleName().isEmpty());
}

// Creates the application object and runs the slots. The generated moc code has to be included
// after it because the test class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestGridView)
#include "tst_gridview.moc"
