// The bulk price change and the prices from ₺/kg on the work window: the
// plan shown first, applied into the tab in the edit mode with the marks,
// saved (and recorded) as typed prices, cancelled without a trace, refused
// without the edit right.
#include "tst_zelvaran_fixture.h"

#include "app/CurrentUser.h"
#include "data/Settings.h"
#include "support/MessageBoxRecorder.h"
#include "ui/NumberEdit.h"
#include "ui/WrapTabWidget.h"
#include "work/PriceChange.h"
#include "work/PriceColumns.h"
#include "work/SteelWeight.h"
#include "work/WeightTable.h"
#include "work/uTopluFiyat.h"
#include "work/uZelvaranDegisenHucreler.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>

#include <functional>

using velmora::test::MessageBoxRecorder;
using velmora::test::OpenForm;
using velmora::test::ZelvaranFixture;

namespace {

// Triggers Action and, once its dialog is up, lets Fill set it and press a button.
template<typename Dialog>
bool runDialog(QAction *action, const std::function<void(Dialog *)> &fill, bool accept)
{
    // Stays false when no dialog of the expected type appeared, so a caller can check for a
    // refusal as well as for an opening.
    bool seen = false;
    // Owned here: when no dialog came up, it must not fire into a later one.
    QTimer timer;
    timer.setSingleShot(true);
    // Runs inside the event loop of the modal dialog while trigger() is still waiting below, which
    // is the one moment when the dialog can be filled and closed.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // Gives null both when nothing modal is up and when the modal widget is of another type.
        // Neither counts as seen.
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = true;
        fill(dialog);
        QPushButton *b =
            dialog->btnlar->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
        // Clicking a disabled button does nothing and would leave the modal dialog open, with the
        // test hanging in trigger(). Rejecting closes it; the result is still true then, so
        // callers prove the effect from the table.
        if (b->isEnabled())
            b->click();
        else
            dialog->reject();
    });
    // Has to be started before trigger(), which does not return while the dialog is open. With an
    // interval of 0 it fires as soon as an event loop runs.
    timer.start(0);
    action->trigger();
    return seen;
}

// Selects by the item's data, so tests do not depend on captions or order. For data that is not in
// the list findData() gives -1, which leaves the combo with no current item.
void choose(QComboBox *combo, int data)
{
    combo->setCurrentIndex(combo->findData(data));
}

// Takes a snapshot of the values in table order: the outer index is the record and the inner one
// the field, the same pair that value(r, f) takes. Sorting or filtering in a grid view plays no
// part in it.
QList<QVariantList> tableRows(db::DataSet *t)
{
    QList<QVariantList> rows;
    for (int r = 0; r < t->recordCount(); ++r)
        rows << velmora::test::tableRow(t, r);
    return rows;
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data fills the rows
// for the slot of the same name, which then runs once for each row, with init() before every run.
class TestTopluFiyat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void bulkRaiseAppliesReviewThenSave();
    void bulkOnOneColumn();
    void cancelledDialogLeavesTheTab();
    void kgPriceForPipes();
    void withoutEditRightNoDialog();
    void toolsOnTheSelection_data();
    void toolsOnTheSelection();
    void columnScopeNeedsAPriceColumn();
    void priceCellTooltip_data();
    void priceCellTooltip();
    void priceCellTooltipOnTheGrid();
    void raiseNeverLowersAPrice_data();
    void raiseNeverLowersAPrice();
    void roundingRememberedPerList();
    void kgPriceMatchesTheCatalogue_data();
    void kgPriceMatchesTheCatalogue();
    void kgSummaryNamesUnreadSizes();

private:
    // Set up once and shared by all tests, so prices saved by one may be what a later one loads.
    // That is why expectations are worked out from the rows read at the start of a test, not from
    // fixed prices.
    ZelvaranFixture m_fixture;
};

// A failure here makes Qt Test skip all the test slots, so none of them has to check the fixture
// again.
void TestTopluFiyat::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.setUp(&error), qPrintable(error));
}

void TestTopluFiyat::init()
{
    // Every test starts from the rounding a new desk offers.
    for (const TPriceTab &tab : PriceTabs()) {
        // Steps are counted in kuruş, so 1 means rounding to 0,01. The settings outlive a form,
        // and an applied dialog changes them; without this reset a test would depend on those run
        // before it.
        Settings::SetPriceChangeStep(tab.tableName, 1);
        Settings::SetPriceChangeRounding(tab.tableName, true, QStringLiteral("up"));
        Settings::SetPriceChangeRounding(tab.tableName, false, QStringLiteral("down"));
    }
    // Starts from a blank user and grants all four rights again, because
    // withoutEditRightNoDialog() takes the edit right away and a test that fails half way restores
    // nothing.
    CurrentUser = TCurrentUser();
    CurrentUser.UserName = QStringLiteral("Admin");
    CurrentUser.EKLE = CurrentUser.DUZENLE = CurrentUser.SIL = CurrentUser.OKU = 1;
}

void TestTopluFiyat::cleanupTestCase()
{
    CurrentUser = TCurrentUser();
}

// Follows one raise through its whole path: dialog, table, cell marks, save and history. The same
// count of changed cells must come out of the summary, the marks and the history.
void TestTopluFiyat::bulkRaiseAppliesReviewThenSave()
{
    // Emptied first so that the sum of ADET at the end covers just the save made by this test.
    m_fixture.exec(QStringLiteral("DELETE FROM ZLV_FIYATGECMISI WHERE ADET > 0"));
    MessageBoxRecorder boxes;
    OpenForm form;
    db::MemTable *vt = form->vtProfil;
    const QList<QVariantList> before = tableRows(vt);
    QString summary;
    QVERIFY(runDialog<TfrmTopluFiyat>(
        form->barTopluFiyat,
        [&](TfrmTopluFiyat *d) {
            choose(d->cmbKapsam, TfrmTopluFiyat::TumSekme);
            choose(d->cmbIslem, int(TPriceChangeKind::RaisePercent));
            // Together with the step of 50 kuruş and rounding up, a price of 101,00 goes to
            // 108,575 and then to 109,00.
            d->edtMiktar->setValue(7.5);
            choose(d->cmbYuvarlama, 50);
            // Read last, after all four inputs are set, so it describes the very plan that OK
            // applies.
            summary = d->lblOzet->text();
        },
        true));
    QVERIFY2(summary.contains(QStringLiteral("hücre değişecek")), qPrintable(summary));
    QVERIFY(boxes.texts().isEmpty());

    // Every price cell as the arithmetic says; empty and 0 cells as they were.
    int changed = 0;
    // The marks of the first tab, addressed by the same record and field numbers as the table, so
    // the loop can ask for each cell directly.
    TDegisenHucreler *cells = form->ChangedCells(0);
    QVERIFY(cells);
    for (int r = 0; r < vt->recordCount(); ++r) {
        for (int f = 0; f < vt->fieldCount(); ++f) {
            const QVariant old = before[r][f];
            const QVariant now = vt->value(r, f);
            // Sizes and other fields that hold no price must come through exactly equal, even with
            // the whole tab in scope.
            if (!IsPriceField(vt->fieldDef(f).name)) {
                QCOMPARE(now, old);
                continue;
            }
            // The direction is not chosen in the dialog above. Up is what init() stored for raises
            // on this list, so this also checks that the dialog starts from that setting.
            const TPriceChangeResult expected = ApplyPriceChange(
                old, {TPriceChangeKind::RaisePercent, 7.5, 50, TRoundingDirection::Up});
            if (expected.outcome != TPriceChangeOutcome::Changed) {
                QVERIFY(velmora::test::sameValue(now, old));
                continue;
            }
            QCOMPARE(now.toDouble(), expected.value);
            // A mark is asked for, and the cell counted, only where the value really differs from
            // the old one. The summary has to count in the same way.
            if (expected.value != old.toDouble()) {
                QVERIFY(cells->IsChanged(r, f));
                ++changed;
            }
        }
    }
    // Guards against passing on a table with hardly any prices, where the loop would have compared
    // almost nothing.
    QVERIFY(changed > 10);
    // Compared from the start of the text, so a summary of 112 cells cannot pass for 12.
    QVERIFY2(summary.startsWith(QString::number(changed) + QStringLiteral(" hücre")),
             qPrintable(summary));
    // Reviewed in the edit mode, then saved with its history.
    QVERIFY(form->barFiyatKaydet->isEnabled());
    // Applying the dialog only fills the tab; nothing is stored until the save action runs.
    QVERIFY(form->HasUnsavedPrices());
    form->barFiyatKaydet->trigger();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Fiyatlar başarıyla kaydedildi.")});
    // The history adds up the cells it recorded in ADET, so the sum over its rows must equal the
    // number of cells that changed.
    QCOMPARE(ZelvaranFixture::scalar(
                 QStringLiteral("SELECT SUM(ADET) FROM ZLV_FIYATGECMISI WHERE ADET > 0"))
                 .toInt(),
             changed);
}

// Limits the change to one thickness column, then checks that cancelling the edit brings back
// every value of the tab.
void TestTopluFiyat::bulkOnOneColumn()
{
    MessageBoxRecorder boxes;
    OpenForm form;
    db::MemTable *vt = form->vtProfil;
    ui::GridView *view = form->grProfilDBTableView1;
    const QList<QVariantList> before = tableRows(vt);
    // The position in the table, used to read values. The view has its own column numbers, which
    // is why the focus below is set through columnIndexOfField().
    const int field = vt->fieldIndex(u"HR_200");
    view->setFocusedRow(1);
    // No block of cells is selected here, so the focused column is what the column scope has to go
    // by.
    view->setFocusedColumn(view->columnIndexOfField(u"HR_200"));
    QVERIFY(runDialog<TfrmTopluFiyat>(
        form->barTopluFiyat,
        [&](TfrmTopluFiyat *d) {
            choose(d->cmbKapsam, TfrmTopluFiyat::SeciliSutun);
            choose(d->cmbIslem, int(TPriceChangeKind::AddAmount));
            // A fixed amount on a step of one kuruş: 12,34 becomes 13,34, with nothing left to
            // round.
            d->edtMiktar->setValue(1.0);
            choose(d->cmbYuvarlama, 1);
        },
        true));
    for (int r = 0; r < vt->recordCount(); ++r) {
        for (int f = 0; f < vt->fieldCount(); ++f) {
            const QVariant old = before[r][f];
            // Empty and 0 cells mean that there is no price, so they stay as they are even inside
            // the chosen column; adding 1,00 must not turn them into a price.
            if (f == field && !old.isNull() && old.toDouble() != 0)
                QCOMPARE(vt->value(r, f).toDouble(),
                         ApplyPriceChange(
                             old, {TPriceChangeKind::AddAmount, 1.0, 1, TRoundingDirection::Up})
                             .value);
            else
                QVERIFY(velmora::test::sameValue(vt->value(r, f), old));
        }
    }
    // "İptal" takes it all back.
    form->barIslemIptal->trigger();
    QCOMPARE(tableRows(vt), before);
}

void TestTopluFiyat::cancelledDialogLeavesTheTab()
{
    MessageBoxRecorder boxes;
    OpenForm form;
    db::MemTable *vt = form->vtProfil;
    const QList<QVariantList> before = tableRows(vt);
    // An amount is entered before Cancel is pressed, so there is a plan that could have been
    // applied by mistake.
    QVERIFY(runDialog<TfrmTopluFiyat>(
        form->barTopluFiyat, [&](TfrmTopluFiyat *d) { d->edtMiktar->setValue(10.0); }, false));
    QCOMPARE(tableRows(vt), before);
    QVERIFY(!form->HasUnsavedPrices());
    QVERIFY(!form->barFiyatKaydet->isEnabled());
}

// Recomputes each pipe price from the size, the wall thickness in the column name and the price
// per kg, and compares it with what the dialog wrote.
void TestTopluFiyat::kgPriceForPipes()
{
    MessageBoxRecorder boxes;
    OpenForm form;
    // Both tools work on the tab that is showing, so it has to be switched before the action is
    // triggered.
    form->cxPageControl1->setCurrentWidget(form->tsBorular);
    db::MemTable *vt = form->vtBorular;
    const QList<QVariantList> before = tableRows(vt);
    QString summary;
    QVERIFY(runDialog<TfrmKgFiyat>(
        form->barKgFiyat,
        [&](TfrmKgFiyat *d) {
            d->edtKgFiyat->setValue(42.0);
            choose(d->cmbYuvarlama, 1);
            summary = d->lblOzet->text();
        },
        true));
    QVERIFY2(summary.contains(QStringLiteral("hücre değişecek")), qPrintable(summary));
    const int size = vt->fieldIndex(u"EBAT");
    int computed = 0;
    for (int r = 0; r < vt->recordCount(); ++r) {
        for (int f = 0; f < vt->fieldCount(); ++f) {
            const QVariant old = before[r][f];
            // The tool replaces existing prices only. An empty or 0 cell gets none, even where its
            // weight could be worked out.
            if (!IsPriceField(vt->fieldDef(f).name) || old.isNull() || old.toDouble() == 0) {
                QVERIFY(velmora::test::sameValue(vt->value(r, f), old));
                continue;
            }
            // The flag is true for this list because a pipe's size is a single number, such as
            // 48,3, and not a pair of sides.
            const std::optional<TSectionSize> d =
                ParseSectionSize(vt->value(r, size).toString(), true);
            const std::optional<double> t = ColumnThickness(vt->fieldDef(f).name);
            // Every priced cell of this tab must have a readable size and thickness; otherwise the
            // value checked below could not be derived.
            QVERIFY(d && t);
            const std::optional<double> kg = SectionKgPerMetre(*d, *t);
            // A size and wall that do not go together, such as a wall of 3 on a pipe of 5, have no
            // weight and so no price to compare.
            if (!kg)
                continue;
            // For a 48,3 x 3 pipe this is 3,3515 kg/m times 42, about 140,76 ₺ per metre. The last
            // argument is the step in kuruş, as chosen in the dialog.
            QCOMPARE(vt->value(r, f).toDouble(), *PriceFromKgPrice(*kg, 42.0, 0, 1));
            ++computed;
        }
    }
    QVERIFY(computed > 5);
    QVERIFY(form->barFiyatKaydet->isEnabled());
}

void TestTopluFiyat::withoutEditRightNoDialog()
{
    // Set before the form is opened, so the right is missing from the start.
    CurrentUser.DUZENLE = 0;
    MessageBoxRecorder boxes;
    OpenForm form;
    const QList<QVariantList> before = tableRows(form->vtProfil);
    // The empty callback is never reached when the action is refused; the false result is the
    // proof that no dialog came up.
    QVERIFY(!runDialog<TfrmTopluFiyat>(
        form->barTopluFiyat, [](TfrmTopluFiyat *) {}, true));
    QVERIFY(!runDialog<TfrmKgFiyat>(
        form->barKgFiyat, [](TfrmKgFiyat *) {}, true));
    // One message for each of the two refused actions, so neither is turned down silently.
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(tableRows(form->vtProfil), before);
}

void TestTopluFiyat::toolsOnTheSelection_data()
{
    QTest::addColumn<bool>("kg"); // the price from ₺/kg, else the bulk change
    // Both dialogs are driven with the scope numbers of TfrmTopluFiyat, so the scope combo of the
    // ₺/kg dialog must carry the same item data.
    QTest::addColumn<int>("scope");
    QTest::newRow("bulk change, selected rows") << false << int(TfrmTopluFiyat::SeciliSatir);
    QTest::newRow("bulk change, selected thickness columns")
        << false << int(TfrmTopluFiyat::SeciliSutun);
    QTest::newRow("from ₺/kg, selected rows") << true << int(TfrmTopluFiyat::SeciliSatir);
    QTest::newRow("from ₺/kg, selected thickness columns")
        << true << int(TfrmTopluFiyat::SeciliSutun);
    QTest::newRow("from ₺/kg, whole tab") << true << int(TfrmTopluFiyat::TumSekme);
}

// Runs either tool on a selected block in a sorted grid and checks every cell of the table, inside
// and outside the scope.
void TestTopluFiyat::toolsOnTheSelection()
{
    QFETCH(bool, kg);
    QFETCH(int, scope);
    MessageBoxRecorder boxes;
    OpenForm form;
    db::MemTable *vt = form->vtProfil;
    ui::GridView *view = form->grProfilDBTableView1;
    // Sorted, so the rows picked are not the first of the table.
    view->sortByColumn(view->columnIndexOfField(u"EBAT1"), Qt::DescendingOrder);
    const QList<QVariantList> before = tableRows(vt);
    // Rows 2 to 5 as shown, turned into table records by dataRowAt(). After the sort these need
    // not be neighbours in the table, so a tool that mixed up the two numberings would change the
    // wrong rows.
    view->selectCells(view->dataRowAt(2), view->columnIndexOfField(u"HR_150"), view->dataRowAt(5),
                      view->columnIndexOfField(u"HR_250"));
    const QSet<int> rows{view->dataRowAt(2), view->dataRowAt(3), view->dataRowAt(4),
                         view->dataRowAt(5)};
    // The block runs from HR_150 to HR_250 and takes in the columns between them, five in all,
    // which is the count the scope caption must show.
    const QSet<int> fields{vt->fieldIndex(u"HR_150"), vt->fieldIndex(u"HR_190"),
                           vt->fieldIndex(u"HR_200"), vt->fieldIndex(u"HR_240"),
                           vt->fieldIndex(u"HR_250")};
    QStringList offered;
    // Notes the scopes on offer before choosing one; the captions are compared after the dialog
    // has closed.
    auto fill = [&](QComboBox *combo) {
        for (int i = 0; i < combo->count(); ++i)
            offered << combo->itemText(i);
        choose(combo, scope);
    };
    if (kg) {
        QVERIFY(runDialog<TfrmKgFiyat>(
            form->barKgFiyat,
            [&](TfrmKgFiyat *d) {
                fill(d->cmbKapsam);
                d->edtKgFiyat->setValue(42.0);
                choose(d->cmbYuvarlama, 1);
            },
            true));
    } else {
        QVERIFY(runDialog<TfrmTopluFiyat>(
            form->barTopluFiyat,
            [&](TfrmTopluFiyat *d) {
                fill(d->cmbKapsam);
                choose(d->cmbIslem, int(TPriceChangeKind::RaisePercent));
                d->edtMiktar->setValue(10.0);
                choose(d->cmbYuvarlama, 1);
            },
            true));
    }
    QCOMPARE(offered,
             (QStringList{QStringLiteral("Tüm sekme"), QStringLiteral("Seçili satırlar (4)"),
                          QStringLiteral("Seçili kalınlık sütunları (5)")}));
    int changed = 0;
    for (int r = 0; r < vt->recordCount(); ++r) {
        for (int f = 0; f < vt->fieldCount(); ++f) {
            const QVariant old = before[r][f];
            // The selected block is widened by the scope: selected rows take all their price
            // columns, and selected columns take all the records, not just the four rows.
            const bool inScope = IsPriceField(vt->fieldDef(f).name) &&
                                 (scope == TfrmTopluFiyat::TumSekme ||
                                  (scope == TfrmTopluFiyat::SeciliSatir && rows.contains(r)) ||
                                  (scope == TfrmTopluFiyat::SeciliSutun && fields.contains(f)));
            const bool hasPrice = !old.isNull() && old.toDouble() != 0;
            std::optional<double> expected;
            if (inScope && hasPrice) {
                if (kg) {
                    // Without a weight the expected value stays empty, and the cell is then
                    // required to keep its old price.
                    if (const std::optional<TKgPerMetre> w = CellKgPerMetre(vt, r, f, nullptr))
                        expected = PriceFromKgPrice(w->kg, 42.0, 0, 1);
                } else {
                    expected = ApplyPriceChange(old, {TPriceChangeKind::RaisePercent, 10.0, 1,
                                                      TRoundingDirection::Up})
                                   .value;
                }
            }
            if (expected) {
                QCOMPARE(vt->value(r, f).toDouble(), *expected);
                // Adds 1 or 0. A price that happens to come out the same as before is correct but
                // does not count as a change.
                changed += *expected != old.toDouble();
            } else {
                QVERIFY2(velmora::test::sameValue(vt->value(r, f), old),
                         qPrintable(QStringLiteral("row %1, %2").arg(r).arg(vt->fieldDef(f).name)));
            }
        }
    }
    QVERIFY(changed >= 3);
    // The same cells stay selected for the next tool.
    const QList<int> selectedRows = view->selectedRows();
    // Compared as sets, since the order in which the view lists its selection does not matter.
    QCOMPARE(QSet<int>(selectedRows.cbegin(), selectedRows.cend()), rows);
    QSet<int> selectedFields;
    // View columns are turned back into table fields by name, because the two are numbered
    // differently.
    for (int c : view->selectedColumns())
        selectedFields.insert(vt->fieldIndex(view->column(c).fieldName));
    QCOMPARE(selectedFields, fields);
}

void TestTopluFiyat::columnScopeNeedsAPriceColumn()
{
    MessageBoxRecorder boxes;
    OpenForm form;
    ui::GridView *view = form->grProfilDBTableView1;
    // Only size columns are selected. They hold no price, so the column scope must be missing from
    // the list while the two rows are still offered.
    view->selectCells(0, view->columnIndexOfField(u"EBAT1"), 1, view->columnIndexOfField(u"EBAT2"));
    QStringList offered;
    QVERIFY(runDialog<TfrmTopluFiyat>(
        form->barTopluFiyat,
        [&](TfrmTopluFiyat *d) {
            for (int i = 0; i < d->cmbKapsam->count(); ++i)
                offered << d->cmbKapsam->itemText(i);
        },
        false));
    QCOMPARE(offered,
             (QStringList{QStringLiteral("Tüm sekme"), QStringLiteral("Seçili satırlar (2)")}));
}

void TestTopluFiyat::priceCellTooltip_data()
{
    QTest::addColumn<QString>("sizeField");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("priceField");
    QTest::addColumn<QVariant>("price");
    QTest::addColumn<QString>("tooltip");
    // 40x40x2: (2·2·76 − (4 − π)·3·4) · 0,00785 = 2,3055 kg/m; 50 / 2,3055 = 21,69.
    QTest::newRow("profile 40x40, 2,00")
        << "EBAT1"
        << "40x40"
        << "HR_200" << QVariant(50.0) << QStringLiteral("2,31 kg/m (formül)\n21,69 ₺/kg");
    // 48,3 x 3: π · 45,3 · 3 · 0,00785 = 3,3515 kg/m; 100 / 3,3515 = 29,84.
    QTest::newRow("pipe 48,3, 3,00")
        << "EBAT"
        << "48,3"
        << "HR_300" << QVariant(100.0) << QStringLiteral("3,35 kg/m (formül)\n29,84 ₺/kg");
    QTest::newRow("no price") << "EBAT"
                              << "48,3"
                              << "HR_300" << QVariant() << QString();
    QTest::newRow("price 0") << "EBAT"
                             << "48,3"
                             << "HR_300" << QVariant(0.0) << QString();
    // The price is fine but the size cannot be read, so there is no weight and the tooltip must be
    // empty rather than partly filled.
    QTest::newRow("size not a number") << "EBAT1"
                                       << "özel"
                                       << "HR_200" << QVariant(50.0) << QString();
    // Two walls of 3 need 6, more than the diameter of 5, so no such pipe exists and no weight may
    // be shown.
    QTest::newRow("wall too thick for the size") << "EBAT"
                                                 << "5"
                                                 << "HR_300" << QVariant(10.0) << QString();
}

void TestTopluFiyat::priceCellTooltip()
{
    QFETCH(QString, sizeField);
    QFETCH(QString, size);
    QFETCH(QString, priceField);
    QFETCH(QVariant, price);
    QFETCH(QString, tooltip);
    // A table of one row in memory is enough, as the tooltip text is built from the table, row and
    // field alone. The size is field 0 and the price field 1.
    db::MemTable t;
    t.addField(sizeField, db::FieldKind::Text, 50);
    t.addField(priceField, db::FieldKind::Double);
    t.open();
    t.append();
    t.field(0).setValue(size);
    t.field(1).setValue(price);
    t.post();
    QCOMPARE(FiyatHucresiIpucu(&t, 0, 1), tooltip);
    // A size cell has none.
    QCOMPARE(FiyatHucresiIpucu(&t, 0, 0), QString());
}

// Checks the way from the mouse event on the grid to the text, which priceCellTooltip() leaves out
// by calling the function directly.
void TestTopluFiyat::priceCellTooltipOnTheGrid()
{
    MessageBoxRecorder boxes;
    OpenForm form;
    form->cxPageControl1->setCurrentWidget(form->tsBorular);
    db::MemTable *vt = form->vtBorular;
    ui::GridView *view = form->grBorularDBTableView1;
    vt->setCurrentRow(0);
    vt->edit();
    // Writes the size and price of the 48,3 x 3 pipe, so the expected text does not depend on the
    // fixture's data.
    vt->fieldByName(u"EBAT").setValue(QStringLiteral("48,3"));
    vt->fieldByName(u"HR_300").setValue(100.0);
    vt->post();
    // The record is 0 in the table but may be shown on another line, so its place is looked up
    // through the view.
    const QModelIndex index =
        view->model()->index(view->visualRowOf(0), view->columnIndexOfField(u"HR_300"));
    // A cell outside the visible part has no usable rectangle, and the event below needs a point
    // that really lies on the cell.
    view->scrollTo(index);
    const QRect shown = view->visualRect(index);
    QVERIFY(!shown.isEmpty());
    // A help event carries the position twice, local to the viewport and on the screen. The local
    // one finds the cell, the global one places the tooltip.
    QHelpEvent help(QEvent::ToolTip, shown.center(), view->viewport()->mapToGlobal(shown.center()));
    QApplication::sendEvent(view->viewport(), &help);
    QCOMPARE(QToolTip::text(), QStringLiteral("3,35 kg/m (formül)\n29,84 ₺/kg"));
}

void TestTopluFiyat::raiseNeverLowersAPrice_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("percent");
    QTest::addColumn<int>("stepCents");
    // Three cases for each of the first five price tabs. Steps are in kuruş, so 500 is 5,00 and 50
    // is 0,50.
    for (int tab = 0; tab < 5; ++tab) {
        const QString name = PriceTabs().at(tab).tabCaption;
        QTest::addRow("%s +3%% to 5", qPrintable(name))
            << tab << int(TPriceChangeKind::RaisePercent) << 3.0 << 500;
        QTest::addRow("%s +7,5%% to 0,50", qPrintable(name))
            << tab << int(TPriceChangeKind::RaisePercent) << 7.5 << 50;
        QTest::addRow("%s -3%% to 5", qPrintable(name))
            << tab << int(TPriceChangeKind::LowerPercent) << 3.0 << 500;
    }
}

// Checks the promise of the rounding directions. At +3 % to a step of 5,00 a price of 41,00
// becomes 42,23; the nearest step would be 40,00, below the old price, while rounding up gives
// 45,00.
void TestTopluFiyat::raiseNeverLowersAPrice()
{
    QFETCH(int, tab);
    QFETCH(int, kind);
    QFETCH(double, percent);
    QFETCH(int, stepCents);
    MessageBoxRecorder boxes;
    OpenForm form;
    form->cxPageControl1->setCurrentIndex(tab);
    TTabBilgi info;
    QVERIFY(form->GetActiveTabInfo(info));
    db::MemTable *vt = info.VT;
    const QList<QVariantList> before = tableRows(vt);
    const bool raise = kind == int(TPriceChangeKind::RaisePercent);
    int preselected = -1;
    QVERIFY(runDialog<TfrmTopluFiyat>(
        form->barTopluFiyat,
        [&](TfrmTopluFiyat *d) {
            choose(d->cmbIslem, kind);
            // Read right after the kind is chosen and before anything else is set, so it is the
            // direction the dialog proposes by itself.
            preselected = d->cmbYuvarlamaYonu->currentData().toInt();
            d->edtMiktar->setValue(percent);
            choose(d->cmbYuvarlama, stepCents);
        },
        true));
    QCOMPARE(preselected, int(raise ? TRoundingDirection::Up : TRoundingDirection::Down));
    int changed = 0;
    for (int r = 0; r < vt->recordCount(); ++r) {
        for (int f = 0; f < vt->fieldCount(); ++f) {
            if (!IsPriceField(vt->fieldDef(f).name) || before[r][f].isNull())
                continue;
            // The bounds below allow 1e-9 for floating-point error. After a cut, a price that
            // stayed as it was is accepted too.
            const double old = before[r][f].toDouble();
            const double now = vt->value(r, f).toDouble();
            const QString where = QStringLiteral("row %1 %2: %3 → %4")
                                      .arg(r)
                                      .arg(vt->fieldDef(f).name)
                                      .arg(old)
                                      .arg(now);
            // At least the percentage up, or at least it down, on the step.
            if (raise)
                QVERIFY2(now >= old * (1 + percent / 100) - 1e-9, qPrintable(where));
            else
                QVERIFY2(now <= old * (1 - percent / 100) + 1e-9 || now == old, qPrintable(where));
            // Checks the step in whole kuruş, because a remainder of doubles would be unreliable:
            // 45,00 gives 4500, which divides by 500. A 0 price passes as well.
            const qint64 cents = std::llround(now * 100);
            QVERIFY2(std::abs(now * 100 - double(cents)) < 1e-6 && cents % stepCents == 0,
                     qPrintable(where));
            changed += now != old;
        }
    }
    QVERIFY(changed > 0);
}

// The step is kept per list, the direction per list and separately for raises and cuts, and both
// only when the dialog is accepted.
void TestTopluFiyat::roundingRememberedPerList()
{
    MessageBoxRecorder boxes;
    OpenForm form;
    // Opens the dialog, hands back the step and direction it proposes, and then optionally picks
    // others. A new step of 0 or a new direction of -1 leaves the proposal alone.
    auto offered = [&](int kind, int *step, int *direction, bool accept, int newStep = 0,
                       int newDirection = -1) {
        return runDialog<TfrmTopluFiyat>(
            form->barTopluFiyat,
            [&](TfrmTopluFiyat *d) {
                // The kind comes first because the proposed direction depends on it.
                choose(d->cmbIslem, kind);
                *step = d->cmbYuvarlama->currentData().toInt();
                *direction = d->cmbYuvarlamaYonu->currentData().toInt();
                // On a mismatch this returns from the inner callback only; runDialog() then still
                // closes the dialog, and the test is marked as failed.
                QCOMPARE(d->cmbYuvarlamaYonu->accessibleName(), QStringLiteral("Yuvarlama yönü"));
                d->edtMiktar->setValue(2.0);
                if (newStep)
                    choose(d->cmbYuvarlama, newStep);
                if (newDirection >= 0)
                    choose(d->cmbYuvarlamaYonu, newDirection);
            },
            accept);
    };
    const int raise = int(TPriceChangeKind::RaisePercent);
    const int cut = int(TPriceChangeKind::LowerPercent);
    const int up = int(TRoundingDirection::Up);
    const int nearest = int(TRoundingDirection::Nearest);
    const int down = int(TRoundingDirection::Down);
    int step = 0;
    int direction = -1;
    // A new desk: whole kuruş, up for a raise.
    QVERIFY(offered(raise, &step, &direction, true, 100, nearest));
    QCOMPARE(step, 1);
    QCOMPARE(direction, up);
    // Takes back the prices but not the remembered rounding, as the next opening shows.
    form->barIslemIptal->trigger();
    // The list keeps what was applied; a cut still comes down.
    QVERIFY(offered(raise, &step, &direction, false, 1000, down));
    // These are the values found on opening, before 1000 and down were picked in that same call.
    // That pick is cancelled, and the later opening proves that it left nothing behind.
    QCOMPARE(step, 100);
    QCOMPARE(direction, nearest);
    QVERIFY(offered(cut, &step, &direction, false));
    // The step is shared by raises and cuts, while the direction set for raises does not carry
    // over to cuts.
    QCOMPARE(step, 100);
    QCOMPARE(direction, down);
    // Cancelled choices are not kept, and another list has its own.
    QVERIFY(offered(raise, &step, &direction, false));
    QCOMPARE(step, 100);
    QCOMPARE(direction, nearest);
    form->cxPageControl1->setCurrentWidget(form->tsBorular);
    QVERIFY(offered(raise, &step, &direction, false));
    QCOMPARE(step, 1);
    QCOMPARE(direction, up);
    // The settings are stored under the table name; true asks for the direction of raises, the
    // same flag init() uses.
    QCOMPARE(Settings::PriceChangeStep(QStringLiteral("ZLV_KPROFIL")), 100);
    QCOMPARE(Settings::PriceChangeRounding(QStringLiteral("ZLV_KPROFIL"), true),
             QStringLiteral("nearest"));
}

void TestTopluFiyat::kgPriceMatchesTheCatalogue_data()
{
    // Nominal masses of cold-formed hollow sections (EN 10219), kg/m.
    QTest::addColumn<QString>("size");
    // The column name carries the wall thickness in hundredths of a millimetre: HR_200 is 2,00 mm.
    QTest::addColumn<QString>("column");
    QTest::addColumn<double>("catalogue");
    // By the formula with rounded corners: (2·2·36 − (4 − π)·3·4) · 0,00785 = 1,0495 kg/m, which
    // rounds to the listed 1,05.
    QTest::newRow("20x20x2") << "20x20"
                             << "HR_200" << 1.05;
    QTest::newRow("30x30x2") << "30x30"
                             << "HR_200" << 1.68;
    QTest::newRow("50x30x2") << "50x30"
                             << "HR_200" << 2.31;
    QTest::newRow("40x40x3") << "40x40"
                             << "HR_300" << 3.30;
    QTest::newRow("60x40x3") << "60x40"
                             << "HR_300" << 4.25;
    QTest::newRow("70x70x3") << "70x70"
                             << "HR_300" << 6.13;
    QTest::newRow("80x80x4") << "80x80"
                             << "HR_400" << 9.22;
    QTest::newRow("100x100x5") << "100x100"
                               << "HR_500" << 14.4;
    QTest::newRow("120x120x6") << "120x120"
                               << "HR_600" << 20.7;
    QTest::newRow("150x150x8") << "150x150"
                               << "HR_800" << 33.9;
}

// Works back from the price: at 38,5 ₺/kg the price in the cell must match the catalogue mass
// times 38,5, which tests the size parsing, the weight formula and the dialog together.
void TestTopluFiyat::kgPriceMatchesTheCatalogue()
{
    QFETCH(QString, size);
    QFETCH(QString, column);
    QFETCH(double, catalogue);
    MessageBoxRecorder boxes;
    OpenForm form;
    db::MemTable *vt = form->vtProfil;
    QVERIFY(runDialog<TfrmKgFiyat>(
        form->barKgFiyat,
        [&](TfrmKgFiyat *d) {
            d->edtKgFiyat->setValue(38.5);
            choose(d->cmbYuvarlama, 1);
        },
        true));
    // Stays -1 when no row lists the size, which is reported below. The outer loop stops at the
    // first row that does.
    int row = -1;
    for (int r = 0; r < vt->recordCount() && row < 0; ++r) {
        // A profile row can name its size in any of three fields, so all of them are searched.
        for (const char *f : {"EBAT1", "EBAT2", "EBAT3"}) {
            if (vt->value(r, vt->fieldIndex(QLatin1String(f))).toString() == size)
                row = r;
        }
    }
    QVERIFY2(row >= 0, qPrintable(size));
    // An empty cell reads as 0 here and fails the tolerance. For 20x20x2 the target is 40,425 ₺
    // and about 0,41 ₺ of difference is allowed.
    const double price = vt->value(row, vt->fieldIndex(column)).toDouble();
    // Within 1 % of the catalogue's rounded mass, plus the kuruş.
    QVERIFY2(std::abs(price - 38.5 * catalogue) <= 0.01 * 38.5 * catalogue + 0.005,
             qPrintable(QStringLiteral("%1 ₺ against %2 ₺").arg(price).arg(38.5 * catalogue)));
}

void TestTopluFiyat::kgSummaryNamesUnreadSizes()
{
    MessageBoxRecorder boxes;
    OpenForm form;
    db::MemTable *vt = form->vtProfil;
    // Rewrites the three sizes of one record through edit and post, so the dialog finds them in
    // the table when it opens.
    auto sizes = [vt](int row, const QVariant &a, const QVariant &b, const QVariant &c) {
        vt->setCurrentRow(row);
        vt->edit();
        vt->fieldByName(u"EBAT1").setValue(a);
        vt->fieldByName(u"EBAT2").setValue(b);
        vt->fieldByName(u"EBAT3").setValue(c);
        vt->post();
    };
    // A bare number on a profile list is no pipe; a row is read by any size.
    sizes(0, QStringLiteral("Kutu"), QVariant(), QVariant());
    // Neither size can be read as a profile, and the summary names the row by its first one, "40",
    // so the second must not appear.
    sizes(1, QStringLiteral("40"), QStringLiteral("özel"), QVariant());
    // The second size can be read, so the row has a weight and its unreadable first size must not
    // be reported.
    sizes(2, QStringLiteral("özel"), QStringLiteral("45*45"), QVariant());
    QString summary;
    QVERIFY(runDialog<TfrmKgFiyat>(
        form->barKgFiyat,
        [&](TfrmKgFiyat *d) {
            d->edtKgFiyat->setValue(38.5);
            summary = d->lblOzet->text();
        },
        false));
    // The full stop after "40" is part of the check: the list has to end there, with no further
    // size from the other rows.
    QVERIFY2(summary.contains(QStringLiteral("\"Kutu\", \"40\".")), qPrintable(summary));
    QVERIFY2(!summary.contains(QStringLiteral("özel")), qPrintable(summary));
}

// Supplies main() with the application object that the widgets need. The moc output is included
// below because the class with Q_OBJECT is declared in this source file, not in a header.
QTEST_MAIN(TestTopluFiyat)
#include "tst_toplufiyat.moc"
