// The grid's selection as rows and columns of its data (what "the selected
// rows" and "the selected columns" of a command take), in the order shown
// through sorting, moved and hidden columns; and the cell tooltip handler.
#include "db/DataSource.h"
#include "db/MemTable.h"
#include "ui/GridControl.h"
#include "ui/GridView.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>
#include <QtTest>

namespace {

// A shown grid over six rows and five number columns, set up for selecting blocks of cells. The
// members are destroyed in reverse order, so the control goes before the source and the source
// before the table.
class Fixture
{
public:
    Fixture()
    {
        table.addField(QStringLiteral("ID"), db::FieldKind::Integer);
        for (const char *f : {"A", "B", "C", "D"})
            table.addField(QLatin1String(f), db::FieldKind::Double);
        table.open();
        for (int r = 0; r < 6; ++r) {
            table.append();
            table.field(0).setValue(r);
            // Each value tells its place: row 3, field 2 (B) holds 32.
            for (int f = 1; f <= 4; ++f)
                table.field(f).setValue(r * 10.0 + f);
            table.post();
        }
        table.first();
        source.setDataSet(&table);
        control.resize(500, 300);
        QList<ui::GridColumn> columns;
        for (const char *f : {"ID", "A", "B", "C", "D"}) {
            ui::GridColumn c;
            c.name = QStringLiteral("col") + QLatin1String(f);
            c.fieldName = QLatin1String(f);
            c.caption = QLatin1String(f);
            c.kind = ui::GridColumn::Kind::Number;
            columns << c;
        }
        view()->setColumns(columns);
        view()->setDataSource(&source);
        // The cases expect rectangles with their own columns, which selecting whole rows could not
        // give.
        view()->setRowSelect(false);
        view()->setBlockSelection(true);
        control.show();
    }
    ui::GridView *view() { return control.view(); }

    db::MemTable table;
    db::DataSource source;
    ui::GridControl control;
};

// Positions in the list given to setColumns, which has the same order as the table's fields. They
// stay the same when a column is moved or hidden on screen.
enum Column { ID, A, B, C, D };

} // namespace

class TestGridSelection : public QObject
{
    Q_OBJECT

private slots:
    void selection_data();
    void selection();
    void tooltipFromTheHandler();
};

void TestGridSelection::selection_data()
{
    QTest::addColumn<int>(
        "setup"); // 0 plain, 1 sorted by ID descending, 2 C moved first, 3 B hidden
    QTest::addColumn<QList<int>>(
        "cells"); // fromRow, fromColumn, toRow, toColumn; empty: focus only
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QList<int>>("columns");

    QTest::newRow("no selection: the focused cell")
        << 0 << QList<int>() << QList<int>{0} << QList<int>{ID};
    QTest::newRow("a block") << 0 << QList<int>{1, B, 3, C} << QList<int>{1, 2, 3}
                             << QList<int>{B, C};
    // The block runs from row 4 up to row 2, yet the rows are expected top to bottom and the
    // columns left to right: the order shown counts, not the direction drawn.
    QTest::newRow("a block drawn upwards")
        << 0 << QList<int>{4, D, 2, B} << QList<int>{2, 3, 4} << QList<int>{B, C, D};
    QTest::newRow("one cell") << 0 << QList<int>{5, A, 5, A} << QList<int>{5} << QList<int>{A};
    // Descending by ID puts data row 5 on top, so rows 5 to 3 are the first three shown and are
    // listed in that order.
    QTest::newRow("sorted: data rows in the order shown")
        << 1 << QList<int>{5, A, 3, A} << QList<int>{5, 4, 3} << QList<int>{A};
    // With C in front the screen reads C, ID, A, B, D, so a block from C to A also takes in ID.
    QTest::newRow("moved column: shown order")
        << 2 << QList<int>{0, C, 1, A} << QList<int>{0, 1} << QList<int>{C, ID, A};
    QTest::newRow("hidden column left out")
        << 3 << QList<int>{0, A, 0, C} << QList<int>{0} << QList<int>{A, C};
}

void TestGridSelection::selection()
{
    QFETCH(int, setup);
    QFETCH(QList<int>, cells);
    QFETCH(QList<int>, rows);
    QFETCH(QList<int>, columns);
    Fixture f;
    ui::GridView *v = f.view();
    if (setup == 1)
        v->sortByColumn(ID, Qt::DescendingOrder);
    // moveSection takes positions on screen, so the column index is translated first.
    if (setup == 2)
        v->horizontalHeader()->moveSection(v->horizontalHeader()->visualIndex(C), 0);
    if (setup == 3)
        v->setColumnVisible(B, false);
    if (cells.isEmpty()) {
        v->setFocusedRow(0);
        v->setFocusedColumn(ID);
        // Clearing the selection keeps the current cell, which leaves just the focus for
        // selectedRows and selectedColumns to fall back on.
        v->selectionModel()->clearSelection();
    } else {
        v->selectCells(cells[0], cells[1], cells[2], cells[3]);
        // The focus ends at the corner the block was drawn to, even when that is its top left.
        QCOMPARE(v->focusedRow(), cells[2]);
        QCOMPARE(v->focusedColumn(), cells[3]);
    }
    QCOMPARE(v->selectedRows(), rows);
    QCOMPARE(v->selectedColumns(), columns);
}

void TestGridSelection::tooltipFromTheHandler()
{
    Fixture f;
    ui::GridView *v = f.view();
    QList<QPair<int, int>> asked;
    v->setCellToolTipHandler([&asked](int row, int column) {
        asked << qMakePair(row, column);
        return column == C ? QStringLiteral("satır %1").arg(row) : QString();
    });
    v->sortByColumn(ID, Qt::DescendingOrder);
    const QRect cell = v->visualRect(v->model()->index(1, C)); // data row 4 is shown second
    // The event is built by hand with both local and global positions, so the test needs no real
    // hovering or delay.
    QHelpEvent help(QEvent::ToolTip, cell.center(), v->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(v->viewport(), &help);
    // The handler is asked once and gets the data row, 4, not the shown row, 1.
    QCOMPARE(asked, (QList<QPair<int, int>>{{4, C}}));
    QCOMPARE(QToolTip::text(), QStringLiteral("satır 4"));
    // An empty text leaves the grid's own tooltip: nothing for a cell that fits.
    QToolTip::hideText();
    const QRect other = v->visualRect(v->model()->index(0, A));
    QHelpEvent plain(QEvent::ToolTip, other.center(), v->viewport()->mapToGlobal(other.center()));
    QApplication::sendEvent(v->viewport(), &plain);
    QCOMPARE(asked.size(), 2);
    // The first row shown is data row 5. The handler was asked here too; only its answer was
    // empty.
    QCOMPARE(asked.last(), qMakePair(5, int(A)));
    // A hidden tooltip can linger for a moment, so its text is polled.
    QTRY_VERIFY_WITH_TIMEOUT(QToolTip::text().isEmpty(), 2000);
}

QTEST_MAIN(TestGridSelection)
#include "tst_gridselection.moc"
