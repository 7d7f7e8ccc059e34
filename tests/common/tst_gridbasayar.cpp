/*
 * Checks that binding a grid to a data set leaves it in a known state, and that the search helper
 * narrows the shown rows without disturbing column filters. Each test builds its own Fixture, lets
 * the helpers act on its view, source and table, and reads the result back through the view. The
 * binding helpers treat trouble differently: SetupGrid ignores null arguments and leaves an empty
 * grid when opening fails, while SetupGridStrict throws in both cases. A search needs a bound
 * grid, so the search tests call SetupGrid first.
 */
#include "common/uHata.h"
#include "common/uUtilGridBasAyar.h"
#include "common/uUtilKayitBul.h"
#include "db/Connection.h"
#include "db/DataSource.h"
#include "db/Error.h"
#include "db/MemTable.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "ui/GridView.h"

#include <QtTest>

namespace {

// An open in-memory table with four rows, plus a source and a view that are not yet tied to it or
// to each other. Members are destroyed in reverse order, so the view goes before the source and
// the table it may point to; keep the declarations in this order.
struct Fixture
{
    db::MemTable table;
    db::DataSource source;
    ui::GridView view;

    Fixture()
    {
        table.addField(QStringLiteral("ID"), db::FieldKind::Integer);
        table.addField(QStringLiteral("ADI"), db::FieldKind::Text, 30);
        table.addField(QStringLiteral("GIZLI"), db::FieldKind::Text, 30);
        table.open();
        // The names mix dotted and dotless i with marked letters, so that the search cases can
        // tell the folding rules apart.
        const QList<std::pair<int, const char *>> rows = {
            {1, "ŞİŞE"}, {2, "KAPAK"}, {3, "ışık"}, {4, "İğne"}};
        for (const auto &[id, name] : rows) {
            table.append();
            table.fieldByName(u"ID").setValue(id);
            table.fieldByName(u"ADI").setValue(QString::fromUtf8(name));
            // Every row holds the same text in a column that is not shown. If a search looked into
            // hidden columns, "sise" would find all four rows instead of one.
            table.fieldByName(u"GIZLI").setValue(QStringLiteral("sise"));
            table.post();
        }
        ui::GridColumn id;
        id.name = QStringLiteral("colID");
        id.fieldName = QStringLiteral("ID");
        id.caption = QStringLiteral("No");
        id.kind = ui::GridColumn::Kind::Number;
        ui::GridColumn name;
        name.name = QStringLiteral("colADI");
        name.fieldName = QStringLiteral("ADI");
        name.caption = QStringLiteral("Adı");
        ui::GridColumn hidden;
        hidden.name = QStringLiteral("colGIZLI");
        hidden.fieldName = QStringLiteral("GIZLI");
        hidden.visible = false;
        // The order fixes the column indexes: the tests use 1 for ADI when they sort, filter and
        // read text.
        view.setColumns({id, name, hidden});
        view.resize(400, 300);
    }

    // Goes through the rows in display order and maps each to its data row before reading column
    // 1, so the list reflects both filtering and sorting.
    QStringList shownNames() const
    {
        QStringList out;
        for (int r = 0; r < view.visibleRowCount(); ++r)
            out << view.displayText(view.dataRowAt(r), 1);
        return out;
    }
};

} // namespace

class TestGridBasAyar : public QObject
{
    Q_OBJECT

private slots:
    void setupGridOnAnOpenDataSet_data();
    void setupGridOnAnOpenDataSet();
    void setupGridOpensAClosedDataSet();
    void setupGridOnAFailingDataSet_data();
    void setupGridOnAFailingDataSet();
    void setupGridIgnoresNullArguments();
    void setupGridStrictNamesTheMissingArgument_data();
    void setupGridStrictNamesTheMissingArgument();
    void setupGridStrictLeavesNothingFocused();
    void setupGridStrictLetsOpeningErrorsThrough();
    void applySearch_data();
    void applySearch();
    void clearSearchKeepsColumnFilters();
};

void TestGridBasAyar::setupGridOnAnOpenDataSet_data()
{
    QTest::addColumn<bool>("threeArguments");
    QTest::newRow("SetupGrid(view, source)") << false;
    QTest::newRow("SetupGrid(view, source, data set)") << true;
}

// Leaves a sort and a filter on the view first, then expects SetupGrid to drop both, while the
// table stays open and keeps its current row.
void TestGridBasAyar::setupGridOnAnOpenDataSet()
{
    QFETCH(bool, threeArguments);
    Fixture f;
    f.source.setDataSet(&f.table);
    f.view.setDataSource(&f.source);
    f.view.sortByColumn(1, Qt::AscendingOrder);
    f.view.setColumnFilter(1, {QStringLiteral("KAPAK")});
    // Proves that the filter took effect; otherwise the later check that it is gone would show
    // nothing.
    QCOMPARE(f.view.visibleRowCount(), 1);
    // Detached here, so the dataSource check below can hold only if SetupGrid binds the source
    // itself.
    f.view.setDataSource(nullptr);
    f.table.setCurrentRow(2);

    if (threeArguments)
        TGridInitHelper::SetupGrid(&f.view, &f.source, &f.table);
    else
        TGridInitHelper::SetupGrid(&f.view, &f.source);

    QCOMPARE(f.view.dataSource(), &f.source);
    QVERIFY(f.table.isActive());
    QCOMPARE(f.table.recordCount(), 4);
    QCOMPARE(f.table.currentRow(), 2);
    QVERIFY(!f.view.hasColumnFilter());
    // -1 means no sort column, so the names below are expected in the order they were appended.
    QCOMPARE(f.view.sortColumn(), -1);
    QCOMPARE(f.shownNames(), (QStringList{QStringLiteral("ŞİŞE"), QStringLiteral("KAPAK"),
                                          QStringLiteral("ışık"), QStringLiteral("İğne")}));
}

// The source starts without a data set, so the form with three arguments has to assign the table
// as well as open it. The four rows show that the table's content outlives close.
void TestGridBasAyar::setupGridOpensAClosedDataSet()
{
    Fixture f;
    f.table.close();
    TGridInitHelper::SetupGrid(&f.view, &f.source, &f.table);
    QCOMPARE(f.source.dataSet(), &f.table);
    QVERIFY(f.table.isActive());
    QCOMPARE(f.view.visibleRowCount(), 4);
}

void TestGridBasAyar::setupGridOnAFailingDataSet_data()
{
    QTest::addColumn<bool>("threeArguments");
    QTest::newRow("SetupGrid(view, source)") << false;
    QTest::newRow("SetupGrid(view, source, data set)") << true;
}

// SetupGrid must not let the opening error out: the bindings stay in place and the grid is merely
// empty.
void TestGridBasAyar::setupGridOnAFailingDataSet()
{
    QFETCH(bool, threeArguments);
    Fixture f;
    db::Query failing; // no connection: opening it fails
    failing.setSql(QStringLiteral("SELECT ID, ADI FROM T"));
    // Confirms that this query really throws when opened directly, which gives the quiet calls
    // below their meaning.
    QVERIFY_THROWS_EXCEPTION(db::Error, failing.open());
    if (threeArguments) {
        TGridInitHelper::SetupGrid(&f.view, &f.source, &failing);
    } else {
        // The form with two arguments takes its data set from the source, so it has to be set
        // beforehand.
        f.source.setDataSet(&failing);
        TGridInitHelper::SetupGrid(&f.view, &f.source);
    }
    QVERIFY(!failing.isActive());
    QCOMPARE(f.view.dataSource(), &f.source);
    QCOMPARE(f.source.dataSet(), &failing);
    QCOMPARE(f.view.visibleRowCount(), 0);
}

// The table is closed first, so that a call which opened it in spite of a missing argument would
// show up in isActive.
void TestGridBasAyar::setupGridIgnoresNullArguments()
{
    Fixture f;
    f.table.close();
    TGridInitHelper::SetupGrid(nullptr, &f.source, &f.table);
    TGridInitHelper::SetupGrid(&f.view, nullptr, &f.table);
    TGridInitHelper::SetupGrid(nullptr, &f.source);
    TGridInitHelper::SetupGrid(&f.view, nullptr);
    TGridInitHelper::SafeOpenDataSet(nullptr);
    QVERIFY(!f.table.isActive());
    QCOMPARE(f.source.dataSet(), nullptr);
    QCOMPARE(f.view.dataSource(), nullptr);
}

// The rows fix the order of the checks: view, then source, then data set. With everything null the
// message names GridView; with a view but neither of the others it names DataSource.
void TestGridBasAyar::setupGridStrictNamesTheMissingArgument_data()
{
    QTest::addColumn<bool>("view");
    QTest::addColumn<bool>("source");
    QTest::addColumn<bool>("dataSet");
    QTest::addColumn<QString>("message");
    QTest::newRow("all null") << false << false << false << "SetupGridStrict: GridView is NIL";
    QTest::newRow("no view") << false << true << true << "SetupGridStrict: GridView is NIL";
    QTest::newRow("no source, no data set")
        << true << false << false << "SetupGridStrict: DataSource is NIL";
    QTest::newRow("no data set") << true << true << false << "SetupGridStrict: DataSet is NIL";
}

void TestGridBasAyar::setupGridStrictNamesTheMissingArgument()
{
    QFETCH(bool, view);
    QFETCH(bool, source);
    QFETCH(bool, dataSet);
    QFETCH(QString, message);
    Fixture f;
    try {
        TGridInitHelper::SetupGridStrict(view ? &f.view : nullptr, source ? &f.source : nullptr,
                                         dataSet ? &f.table : nullptr);
        // Reached only when the call returns without throwing.
        QFAIL("no error");
    } catch (const EHata &e) {
        QCOMPARE(e.message(), message);
    }
    // Matters most in the row "no view", where source and table are both real: the arguments must
    // be checked before the source is given its data set.
    QCOMPARE(f.source.dataSet(), nullptr);
}

// After a strict setup the rows are there, but none is focused or selected, even though the view
// is already shown.
void TestGridBasAyar::setupGridStrictLeavesNothingFocused()
{
    Fixture f;
    f.table.close();
    f.view.show();
    TGridInitHelper::SetupGridStrict(&f.view, &f.source, &f.table);
    QVERIFY(f.table.isActive());
    QCOMPARE(f.view.visibleRowCount(), 4);
    QCOMPARE(f.view.focusedRow(), -1);
    // The view may have no selection model at all, which counts as nothing selected.
    QVERIFY(!f.view.selectionModel() || !f.view.selectionModel()->hasSelection());
}

// The counterpart of setupGridOnAFailingDataSet: the same kind of failure reaches the caller as
// the db::Error it was, not hidden.
void TestGridBasAyar::setupGridStrictLetsOpeningErrorsThrough()
{
    Fixture f;
    db::Query failing;
    failing.setSql(QStringLiteral("SELECT ID FROM T"));
    QVERIFY_THROWS_EXCEPTION(db::Error,
                             TGridInitHelper::SetupGridStrict(&f.view, &f.source, &failing));
}

// The text is trimmed before its length is compared with the minimum of 2. "  k \t" becomes "k",
// one letter, so all rows stay; " ap " becomes "ap", which is long enough and is found inside
// KAPAK.
void TestGridBasAyar::applySearch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");
    const QStringList all = {QStringLiteral("ŞİŞE"), QStringLiteral("KAPAK"),
                             QStringLiteral("ışık"), QStringLiteral("İğne")};
    QTest::newRow("one letter shows all") << "k" << all;
    QTest::newRow("one letter in blanks shows all") << "  k \t" << all;
    QTest::newRow("blanks only show all") << "   " << all;
    QTest::newRow("empty shows all") << "" << all;
    QTest::newRow("two letters narrow") << "ka" << QStringList{QStringLiteral("KAPAK")};
    QTest::newRow("trimmed before matching") << " ap " << QStringList{QStringLiteral("KAPAK")};
    // Marks and case are folded, so ŞİŞE is compared as "sise". Only dotless ı keeps its own
    // identity: "is" finds ŞİŞE but not ışık, and "ış" does the reverse.
    QTest::newRow("without marks finds marks") << "sise" << QStringList{QStringLiteral("ŞİŞE")};
    QTest::newRow("marks find marks") << "ŞİŞE" << QStringList{QStringLiteral("ŞİŞE")};
    QTest::newRow("dotless ı is not i") << "ış" << QStringList{QStringLiteral("ışık")};
    QTest::newRow("i is not dotless ı") << "is" << QStringList{QStringLiteral("ŞİŞE")};
    QTest::newRow("dotted İ folds to i") << "igne" << QStringList{QStringLiteral("İğne")};
    QTest::newRow("nothing found") << "xyz" << QStringList{};
}

void TestGridBasAyar::applySearch()
{
    QFETCH(QString, text);
    QFETCH(QStringList, shown);
    Fixture f;
    TGridInitHelper::SetupGrid(&f.view, &f.source, &f.table);
    // Narrows the grid to one row first. A text that is too short must therefore lift the earlier
    // search, not just skip the new one.
    TGridSearchUtils::ApplySearch(&f.view, QStringLiteral("KAPAK"), 2);
    TGridSearchUtils::ApplySearch(&f.view, text, 2);
    QCOMPARE(f.shownNames(), shown);
    TGridSearchUtils::ClearSearch(&f.view);
    QCOMPARE(f.view.visibleRowCount(), 4);
    QCOMPARE(f.view.findText(), QString());
}

// Filter and search apply together. The filter lets KAPAK and ışık through, "ka" leaves KAPAK, and
// clearing the search brings back the two filtered rows, not all four.
void TestGridBasAyar::clearSearchKeepsColumnFilters()
{
    Fixture f;
    TGridInitHelper::SetupGrid(&f.view, &f.source, &f.table);
    f.view.setColumnFilter(1, {QStringLiteral("KAPAK"), QStringLiteral("ışık")});
    TGridSearchUtils::ApplySearch(&f.view, QStringLiteral("ka"), 2);
    QCOMPARE(f.shownNames(), QStringList{QStringLiteral("KAPAK")});
    TGridSearchUtils::ClearSearch(&f.view);
    QCOMPARE(f.shownNames(), (QStringList{QStringLiteral("KAPAK"), QStringLiteral("ışık")}));
    // Null views are ignored; the test passes here if neither call crashes or throws.
    TGridSearchUtils::ApplySearch(nullptr, QStringLiteral("ka"), 2);
    TGridSearchUtils::ClearSearch(nullptr);
}

QTEST_MAIN(TestGridBasAyar)
#include "tst_gridbasayar.moc"
