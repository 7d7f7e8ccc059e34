// The chosen price of the work window: the strip holds one list cell as its
// price and follows it, each quotation line keeps that cell, and edits in a
// sorted grid land on the rows the user saw.

#include "tst_zelvaran_fixture.h"

#include "support/MessageBoxRecorder.h"
#include "support/NoticeRecorder.h"
#include "ui/DataSetModel.h"
#include "ui/GridControl.h"
#include "ui/GridNavigator.h"
#include "ui/NumberEdit.h"
#include "ui/WrapTabWidget.h"
#include "work/uTeklifKaydet.h"
#include "work/uTopluFiyat.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using velmora::test::MessageBoxRecorder;
using velmora::test::NoticeRecorder;
using velmora::test::OpenForm;
using velmora::test::ZelvaranFixture;
using namespace Qt::StringLiterals;

namespace {

// The values are used as indexes into the form's FTabList, so their order must be the order of the
// tabs there.
enum class Tab { Profil, BProfil, Borular, BBorular, IskBorular, DigerMalz };

// The message shown when a line is added while the strip holds no price; the tests compare the
// whole text.
const QString choosePrice = QStringLiteral("Önce bir fiyat hücresi seçin.");

const TTabBilgi &tabOf(TfrmZelvaran *form, Tab tab)
{
    return form->FTabList[std::size_t(tab)];
}

// The check makes sure the page really changed, since leaving a tab with unsaved edits asks a
// question first. A check that fails in a helper ends only the helper; the calling test goes on
// with the failure recorded.
void showTab(TfrmZelvaran *form, Tab tab)
{
    form->cxPageControl1->setCurrentWidget(tabOf(form, tab).TabSheet);
    QCOMPARE(form->cxPageControl1->currentWidget(), tabOf(form, tab).TabSheet);
}

// Clicks a cell as the user does; row is the data set's row.
void clickCell(ui::GridView *view, int row, const QString &field)
{
    const int column = view->columnIndexOfField(field);
    QVERIFY2(column >= 0, qPrintable(field));
    // The model counts rows as shown, while row counts them in the data set. In a sorted grid the
    // two differ, hence visualRowOf.
    const QModelIndex index = view->model()->index(view->visualRowOf(row), column);
    // A click needs a point inside the viewport, so the cell is brought into view before its
    // rectangle is asked for.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    // Reads the focus back as a data set row, which proves that the click hit the intended row and
    // not the one shown at that number.
    QCOMPARE(view->focusedRow(), row);
    QCOMPARE(view->focusedColumn(), column);
}

// A row's ID (the price views show no column for it).
QVariant idOf(ui::GridView *view, int row)
{
    return view->dataSet()->value(row, view->dataSet()->fieldIndex(u"ID"));
}

// Reads through the grid's column, so it works only for fields the grid shows; for the ID use
// idOf.
double cell(ui::GridView *view, int row, const QString &field)
{
    return view->value(row, view->columnIndexOfField(field)).toDouble();
}

// Types a value into the focused cell key by key; commit: then Enter.
void typeIntoFocusedCell(ui::GridView *view, const QString &text, bool commit)
{
    view->setFocus();
    // F2 opens the editor on the focused cell and moves the focus into it. The keys after that go
    // to the editor, not to the grid.
    QTest::keyClick(view, Qt::Key_F2);
    QVERIFY(view->isCellEditing());
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(editor && editor != view);
    // Clears the old value first, so the text typed is the whole new value.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, text);
    if (commit) {
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor closes only after the Enter key has been handled, so this waits for it
        // instead of checking at once.
        QTRY_VERIFY(!view->isCellEditing());
    }
}

QVariant lineValue(TfrmZelvaran *form, int line, QStringView field)
{
    return form->vtTeklif->value(line, form->vtTeklif->fieldIndex(field));
}

// A price written into a cell as the bulk change and ₺/kg do.
void writePrice(TfrmZelvaran *form, Tab tab, int row, const QString &field, double value)
{
    const TTabBilgi &info = tabOf(form, tab);
    TFiyatAtama a;
    a.Row = row;
    // This is the field's index in the data set, not the grid's column index, which clickCell and
    // cell use.
    a.Field = info.VT->fieldIndex(field);
    a.Value = value;
    // Goes past the cell editor, straight to the method that applies a list of price writes to a
    // tab.
    form->ApplyPriceWrites(info, {a});
}

// Triggers Action and, once the save dialog is up, presses "Kaydet". False
// when no dialog came.
bool runSaveDialog(QAction *action)
{
    bool seen = false;
    // The timer is tied to this object. If no event loop runs during the trigger, the object's end
    // cancels the timer, and the lambda cannot run later on the dead local seen.
    QObject scope;
    // The trigger below does not return while the modal dialog is open, so the press on its button
    // has to be queued beforehand. The timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, &scope, [&] {
        // Any other modal window, or none, gives null here; the function then returns false.
        auto *dialog = qobject_cast<TfrmTeklifKaydet *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = true;
        dialog->btnlar->button(QDialogButtonBox::Ok)->click();
    });
    action->trigger();
    return seen;
}

} // namespace

// The tests drive the real window: click a cell, change its price in some way, add a line with
// barTeklifeEkle, then compare the grid, the strip (FHesap and its editors) and the line in
// vtTeklif. The database lives through all of them, so init sets the profile and pipe prices back
// before each test, and a test that changes other tables tidies up itself.
class TestSeciliFiyat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void sizeOrNameAfterPrice_data();
    void sizeOrNameAfterPrice();
    void stripFollowsItsCell_data();
    void stripFollowsItsCell();
    void otherCellsLeaveTheStrip();
    void materialFollowsItsRow_data();
    void materialFollowsItsRow();
    void addCommitsTheOpenEditor();
    void manualPriceBelongsToItsCell();

    void typingDownASortedColumn();
    void selectionLaidBackByRow();

    void unsavedLinesOnCancel_data();
    void unsavedLinesOnCancel();
    void unsavedLinesWarnBeforeKeeping_data();
    void unsavedLinesWarnBeforeKeeping();
    void linesKeepTheirSourceWhenKept();
    void copyTakesTodaysPrices_data();
    void copyTakesTodaysPrices();
    void reopenedRevisionKeepsItsPrices();

private:
    ZelvaranFixture m_fixture;
};

void TestSeciliFiyat::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.setUp(&error), qPrintable(error));
}

// Runs before each test and each data row. Since the ID is part of the price, no two rows share
// one: the profile with ID 3 gets 103 and 203, the pipe with ID 3 gets 303. A price taken from the
// wrong row therefore shows up in the comparisons.
void TestSeciliFiyat::init()
{
    // Known prices, each row its own, as every test starts.
    m_fixture.exec(QStringLiteral("UPDATE ZLV_KPROFIL SET HR_150 = 100 + ID, HR_200 = 200 + ID"));
    m_fixture.exec(QStringLiteral("UPDATE ZLV_KBORU SET HR_200 = 300 + ID"));
    // The chosen size and its source are held outside the form, so they would otherwise carry over
    // from one test into the next.
    SeciliEbat().clear();
    SeciliEbatKaynagi() = {};
}

// A size or name cell after a price: the same row keeps the price, another
// row's size clears it, and a material's name is that material's price.
void TestSeciliFiyat::sizeOrNameAfterPrice_data()
{
    QTest::addColumn<int>("priceTab");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("priceRow");
    QTest::addColumn<QString>("priceField");
    QTest::addColumn<int>("sizeRow");
    QTest::addColumn<QString>("sizeField");
    // kept: the price clicked first stays. cleared: the strip falls to 0 and no line can be added.
    // own: the price of the clicked material replaces it.
    QTest::addColumn<QString>("expected"); // kept, cleared, own

    const int profil = int(Tab::Profil);
    const int pipes = int(Tab::Borular);
    const int materials = int(Tab::DigerMalz);
    QTest::newRow("profile, size of another row")
        << profil << profil << 1 << "HR_150" << 3 << "EBAT1"
        << "cleared";
    QTest::newRow("profile, second size of another row")
        << profil << profil << 1 << "HR_150" << 2 << "EBAT2"
        << "cleared";
    // The size belongs to the row the price came from, so the two still describe one article.
    QTest::newRow("profile, size of the same row")
        << profil << profil << 1 << "HR_150" << 1 << "EBAT2"
        << "kept";
    QTest::newRow("pipe, size of another row") << pipes << pipes << 0 << "HR_200" << 2 << "EBAT"
                                               << "cleared";
    // A material has a single price, so its name is enough to choose it: the click on row 2
    // replaces the price of row 0.
    QTest::newRow("material, name of another row")
        << materials << materials << 0 << "FIYATI" << 2 << "MALZEMEADI"
        << "own";
    QTest::newRow("material, name of the same row")
        << materials << materials << 1 << "FIYATI" << 1 << "MALZEMEADI"
        << "own";
    QTest::newRow("material name after a profile price")
        << profil << materials << 1 << "HR_150" << 2 << "MALZEMEADI"
        << "own";
}

// Clicks a price, then a size or name, and adds a line. The add is triggered before the outcomes
// part, so the cleared case proves the refusal and the other two prove the line.
void TestSeciliFiyat::sizeOrNameAfterPrice()
{
    QFETCH(int, priceTab);
    QFETCH(int, tab);
    QFETCH(int, priceRow);
    QFETCH(QString, priceField);
    QFETCH(int, sizeRow);
    QFETCH(QString, sizeField);
    QFETCH(QString, expected);

    MessageBoxRecorder boxes;
    OpenForm form;
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    showTab(form.get(), Tab(priceTab));
    ui::GridView *priced = tabOf(form.get(), Tab(priceTab)).View;
    clickCell(priced, priceRow, priceField);
    const double price = cell(priced, priceRow, priceField);
    // With a price of 0, kept and cleared could not be told apart.
    QVERIFY(price != 0);
    QCOMPARE(form->txtBirimFiyat->value().toDouble(), price);
    showTab(form.get(), Tab(tab));
    ui::GridView *view = tabOf(form.get(), Tab(tab)).View;

    clickCell(view, sizeRow, sizeField);
    const QString size = view->value(sizeRow, view->columnIndexOfField(sizeField)).toString();
    QCOMPARE(form->txtEbat->text(), size);
    form->barTeklifeEkle->trigger();
    if (expected == u"cleared") {
        QCOMPARE(form->txtBirimFiyat->value().toDouble(), 0.0);
        QCOMPARE(form->txtNetTutar->value().toDouble(), 0.0);
        // The add was refused with the one message, and no line came of it.
        QCOMPARE(boxes.texts(), QStringList{choosePrice});
        QCOMPARE(form->vtTeklif->recordCount(), 0);
        // A price cell of that row makes it a line again.
        clickCell(view, sizeRow, priceField);
        form->barTeklifeEkle->trigger();
        // Still the one message from before: the second add went through without a question.
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(lineValue(form.get(), 0, u"BirimFiyat").toDouble(),
                 cell(view, sizeRow, priceField));
        return;
    }
    // The price either stays that of the first click or is the clicked material's own FIYATI.
    const double shown = expected == u"kept" ? price : cell(view, sizeRow, u"FIYATI"_s);
    QCOMPARE(form->txtBirimFiyat->value().toDouble(), shown);
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(form->vtTeklif->recordCount(), 1);
    QCOMPARE(lineValue(form.get(), 0, u"Ebat").toString(), size);
    QCOMPARE(lineValue(form.get(), 0, u"BirimFiyat").toDouble(), shown);
    // The line must carry the sales price the user saw in the strip, not one worked out
    // differently.
    QCOMPARE(lineValue(form.get(), 0, u"SatisFiyat").toDouble(),
             form->txtSatisFiyati->value().toDouble());
}

// However the chosen cell's value changes, the strip shows the new value, says
// so, and the line F6 adds carries it.
void TestSeciliFiyat::stripFollowsItsCell_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("saved"); // the value the strip ends on is the stored one
    QTest::newRow("typed in the cell") << "typed" << false;
    QTest::newRow("typed and saved") << "saved" << true;
    QTest::newRow("written by a tool") << "tool" << false;
    QTest::newRow("written, then İptal") << "cancel" << true;
    QTest::newRow("written, then let go on leaving the tab") << "leave" << true;
    QTest::newRow("saved by another desk, tab entered again") << "elsewhere" << true;
}

// Every way of changing the value ends in the same checks: the cell, the strip, the note and the
// added line agree. For "cancel" and "leave" the value must return to the one before; for the
// others it is 321.5.
void TestSeciliFiyat::stripFollowsItsCell()
{
    QFETCH(QString, how);
    QFETCH(bool, saved);

    MessageBoxRecorder boxes;
    NoticeRecorder notices;
    OpenForm form;
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    ui::GridView *view = form->grProfilDBTableView1;
    const int row = 2;
    clickCell(view, row, QStringLiteral("EBAT1"));
    clickCell(view, row, QStringLiteral("HR_150"));
    // Starting prices are 100 plus the ID and so whole numbers; 321.5 can never be one of them by
    // chance.
    const double before = cell(view, row, QStringLiteral("HR_150"));
    const QVariant id = idOf(view, row);
    QVERIFY(id.toInt() > 0);
    // Hidden at first, so the note seen at the end comes from the change of the cell.
    QVERIFY(!form->lblHesapNotu->isVisible());

    if (how == u"typed" || how == u"saved") {
        form->barFiyatDuzenle->trigger();
        // Typed with a decimal comma, as the user does; it is the 321.5 the other ways write.
        typeIntoFocusedCell(view, QStringLiteral("321,5"), true);
        if (how == u"saved")
            form->barFiyatKaydet->trigger();
    } else if (how == u"tool" || how == u"cancel" || how == u"leave") {
        writePrice(form.get(), Tab::Profil, row, QStringLiteral("HR_150"), 321.5);
        // The strip follows at once, before anything is saved or cancelled.
        QCOMPARE(form->txtBirimFiyat->value().toDouble(), 321.5);
        if (how == u"cancel") {
            form->barIslemIptal->trigger();
        } else if (how == u"leave") {
            // Queued before the tab changes, because the question comes up during the change and
            // is answered from here.
            boxes.answer(QMessageBox::Yes); // "Değişiklikler silinsin mi?"
            showTab(form.get(), Tab::Borular);
            QCOMPARE(boxes.count(), 1);
            // Already on the other tab, not only once this one is entered again.
            QCOMPARE(form->txtBirimFiyat->value().toDouble(), before);
            // Back on the stored price, the source counts as saved again.
            QVERIFY(form->FHesap->source().saved);
            showTab(form.get(), Tab::Profil);
        }
    } else {
        m_fixture.execElsewhere(
            QStringLiteral("UPDATE ZLV_KPROFIL SET HR_150 = 321.5 WHERE ID = %1").arg(id.toInt()));
        // The open list does not know of the other desk's change; leaving the tab and entering it
        // again brings the new value in.
        showTab(form.get(), Tab::Borular);
        showTab(form.get(), Tab::Profil);
    }
    // The row must still be the same record, or the comparisons below would read another one's
    // price.
    QCOMPARE(idOf(view, row), id);
    const double expected = how == u"cancel" || how == u"leave" ? before : 321.5;
    QCOMPARE(cell(view, row, QStringLiteral("HR_150")), expected);
    QCOMPARE(form->txtBirimFiyat->value().toDouble(), expected);
    QCOMPARE(form->FHesap->source().saved, saved);
    QVERIFY(form->lblHesapNotu->isVisible());
    // The size text still names the same cell.
    QVERIFY(form->txtEbat->text().endsWith(QStringLiteral(" 1,50 HR Profil")));

    form->barTeklifeEkle->trigger();
    QCOMPARE(form->vtTeklif->recordCount(), 1);
    QCOMPARE(lineValue(form.get(), 0, u"BirimFiyat").toDouble(), expected);
    // The line records whether its price was a stored one; IsUnsavedPriceLine must say the exact
    // opposite.
    QCOMPARE(lineValue(form.get(), 0, u"KaynakKayitli").toBool(), saved);
    QCOMPARE(form->IsUnsavedPriceLine(0), !saved);
    boxes.answer(QMessageBox::Yes); // let unsaved edits and lines go on closing
    boxes.answer(QMessageBox::Yes);
}

// The strip is tied to one cell, by row and by field. A write that shares only the row, or only
// the field, must change neither its price, nor its saved state, nor the note.
void TestSeciliFiyat::otherCellsLeaveTheStrip()
{
    MessageBoxRecorder boxes;
    OpenForm form;
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    ui::GridView *view = form->grProfilDBTableView1;
    clickCell(view, 1, QStringLiteral("HR_150"));
    const double unit = form->txtBirimFiyat->value().toDouble();
    // The same row's other thickness, and the chosen thickness of another row.
    writePrice(form.get(), Tab::Profil, 1, QStringLiteral("HR_200"), 999);
    writePrice(form.get(), Tab::Profil, 0, QStringLiteral("HR_150"), 998);
    QCOMPARE(form->txtBirimFiyat->value().toDouble(), unit);
    QVERIFY(form->FHesap->source().saved);
    QVERIFY(!form->lblHesapNotu->isVisible());
    // One answer is enough on closing: there are unsaved edits, but no line was added.
    boxes.answer(QMessageBox::Yes);
}

// A material changed or deleted in its list (by its record window, another
// desk) is followed by name and price when the list is read again.
void TestSeciliFiyat::materialFollowsItsRow_data()
{
    QTest::addColumn<QString>("change");
    // The %1 takes the ID of the record the test inserts, which is known only at run time.
    QTest::newRow("repriced") << "UPDATE ZLV_DIGERMALZ SET FIYATI = 55.5 WHERE ID = %1";
    QTest::newRow("renamed and repriced")
        << "UPDATE ZLV_DIGERMALZ SET MALZEMEADI = 'Elektrot 3,2 mm', FIYATI = 55.5 WHERE ID = %1";
    QTest::newRow("deleted") << "DELETE FROM ZLV_DIGERMALZ WHERE ID = %1";
}

void TestSeciliFiyat::materialFollowsItsRow()
{
    QFETCH(QString, change);
    MessageBoxRecorder boxes;
    OpenForm form;
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    showTab(form.get(), Tab::DigerMalz);
    ui::GridView *view = form->grDigerMalzDBTableView1;
    // A material of its own, so the others' tests keep theirs.
    m_fixture.exec(QStringLiteral(
        "INSERT INTO ZLV_DIGERMALZ (MALZEMEADI, FIYATI) VALUES ('Elektrot 2,5 mm', 27.36)"));
    // The list was read before the insert, so the tab is left and entered again to show the new
    // record.
    showTab(form.get(), Tab::Profil);
    showTab(form.get(), Tab::DigerMalz);
    // The new record's place in the list is not known, so it is looked up by name; -1 means it was
    // not found.
    int row = -1;
    for (int r = 0; r < view->dataSet()->recordCount(); ++r) {
        if (view->value(r, view->columnIndexOfField(u"MALZEMEADI")) == u"Elektrot 2,5 mm"_s)
            row = r;
    }
    QVERIFY(row >= 0);
    const int id = idOf(view, row).toInt();
    // Clicking the name alone chooses the material with its price of 27.36.
    clickCell(view, row, QStringLiteral("MALZEMEADI"));
    QCOMPARE(form->txtBirimFiyat->value().toDouble(), 27.36);

    m_fixture.execElsewhere(change.arg(id));
    showTab(form.get(), Tab::Profil);
    showTab(form.get(), Tab::DigerMalz);
    QVERIFY(form->lblHesapNotu->isVisible());
    form->barTeklifeEkle->trigger();
    if (change.startsWith(u"DELETE")) {
        // With its record gone the strip has no source and no price, so the add ends in the
        // message. The record needs no tidying up here, hence the early return.
        QVERIFY(!form->FHesap->source().isValid());
        QCOMPARE(form->txtBirimFiyat->value().toDouble(), 0.0);
        QCOMPARE(boxes.texts(), QStringList{choosePrice});
        return;
    }
    // Just the renaming change contains "3,2"; after it the strip must show the new name, although
    // the old one was clicked.
    const QString name = change.contains(u"3,2") ? u"Elektrot 3,2 mm"_s : u"Elektrot 2,5 mm"_s;
    QCOMPARE(form->txtEbat->text(), name);
    QCOMPARE(form->txtBirimFiyat->value().toDouble(), 55.5);
    QCOMPARE(lineValue(form.get(), 0, u"Ebat").toString(), name);
    QCOMPARE(lineValue(form.get(), 0, u"BirimFiyat").toDouble(), 55.5);
    // init does not restore this table, so the record is removed here.
    m_fixture.exec(QStringLiteral("DELETE FROM ZLV_DIGERMALZ WHERE ID = %1").arg(id));
}

// F6 while a cell editor is open adds what the editor shows.
void TestSeciliFiyat::addCommitsTheOpenEditor()
{
    MessageBoxRecorder boxes;
    OpenForm form;
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    ui::GridView *view = form->grProfilDBTableView1;
    clickCell(view, 1, QStringLiteral("HR_150"));
    form->barFiyatDuzenle->trigger();
    // Without Enter the editor stays open and 250 is not yet in the data set.
    typeIntoFocusedCell(view, QStringLiteral("250"), false);
    QVERIFY(view->isCellEditing());
    // The key goes to the open editor, which has the focus, so this also proves that F6 works from
    // there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    QCOMPARE(form->vtTeklif->recordCount(), 1);
    QCOMPARE(lineValue(form.get(), 0, u"BirimFiyat").toDouble(), 250.0);
    // The value was written to the cell too, not merely copied to the line.
    QCOMPARE(cell(view, 1, QStringLiteral("HR_150")), 250.0);
    // Committed is not saved: the price is in the tab but not in the database, so the line is
    // marked.
    QVERIFY(form->IsUnsavedPriceLine(0));
    boxes.answer(QMessageBox::Yes);
    boxes.answer(QMessageBox::Yes);
}

// A typed sales price is for the cell it was typed for.
void TestSeciliFiyat::manualPriceBelongsToItsCell()
{
    OpenForm form;
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    ui::GridView *view = form->grProfilDBTableView1;
    clickCell(view, 1, QStringLiteral("HR_150"));
    // The sales price accepts typing only once this box is checked.
    form->chkSfKontrol->setChecked(true);
    form->txtSatisFiyati->selectAll();
    QTest::keyClicks(form->txtSatisFiyati, QStringLiteral("5000"));
    QCOMPARE(form->FHesap->salesPrice().toDouble(), 5000.0);

    clickCell(view, 1, QStringLiteral("HR_150")); // the same cell again
    QVERIFY(form->chkSfKontrol->isChecked());
    QCOMPARE(form->FHesap->salesPrice().toDouble(), 5000.0);

    // Another cell drops the typed 5000: the box is unchecked, the field is locked again and the
    // price is computed from the new cell.
    clickCell(view, 3, QStringLiteral("HR_200"));
    QVERIFY(!form->chkSfKontrol->isChecked());
    QVERIFY(form->txtSatisFiyati->isReadOnly());
    // The expected price is worked out with the values a new strip starts with and a quantity of
    // 1, as nothing else was typed in this test.
    TQuoteInput in;
    in.unitPrice = cell(view, 3, QStringLiteral("HR_200"));
    in.discount = TQuoteStrip::InitialDiscount;
    in.vat = TQuoteStrip::InitialVat;
    in.quantity = 1;
    QCOMPARE(form->txtSatisFiyati->value().toDouble(), ComputeQuote(in).sales());
    form->barTeklifeEkle->trigger();
    QCOMPARE(lineValue(form.get(), 0, u"SatisFiyat").toDouble(), ComputeQuote(in).sales());
}

// Sorted by the column being typed into, value, down, value, down: each value
// goes to the row shown below the one before, as the user saw them.
void TestSeciliFiyat::typingDownASortedColumn()
{
    MessageBoxRecorder boxes;
    NoticeRecorder notices;
    OpenForm form;
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    ui::GridView *view = form->grProfilDBTableView1;
    const int column = view->columnIndexOfField(u"HR_200");
    // Sorting by the very column that is typed into is the hard case, since each value could move
    // its own row.
    view->sortByColumn(column, Qt::AscendingOrder);
    QList<int> shownIds;
    // Notes the records in the order shown before any typing; the saved prices are later looked up
    // by these IDs.
    for (int v = 0; v < 3; ++v)
        shownIds << idOf(view, view->dataRowAt(v)).toInt();

    form->barFiyatDuzenle->trigger();
    clickCell(view, view->dataRowAt(0), QStringLiteral("HR_200"));
    // Each one larger than any price: a re-sort would move its row to the end.
    const QStringList typed{"9003", "9002", "9001"};
    for (const QString &value : typed) {
        typeIntoFocusedCell(view, value, true);
        // Enter only closes the editor. Down then moves to the next row as shown, which is the
        // right one only if the rows have stayed in place.
        QTest::keyClick(view, Qt::Key_Down);
    }
    // Three steps down from shown row 0. Had 9003 moved its row to the end, the focus would have
    // gone with it.
    QCOMPARE(view->focusedVisualRow(), 3);
    form->barFiyatKaydet->trigger();
    for (int i = 0; i < 3; ++i) {
        // Asks the database and not the grid: the first row shown must hold 9003, the second 9002,
        // the third 9001.
        QCOMPARE(
            m_fixture
                .scalar(
                    QStringLiteral("SELECT HR_200 FROM ZLV_KPROFIL WHERE ID = %1").arg(shownIds[i]))
                .toDouble(),
            typed[i].toDouble());
    }
    // Saved, the grid is sorted again: the three now come last.
    const int last = view->visibleRowCount() - 1;
    // The first row got 9003, the largest value, so ascending order puts it at the very end.
    QCOMPARE(idOf(view, view->dataRowAt(last)).toInt(), shownIds[0]);
}

// After a tool in a sorted grid, the cells selected are the same cells,
// wherever their rows are now shown, so a second tool acts on them again.
void TestSeciliFiyat::selectionLaidBackByRow()
{
    MessageBoxRecorder boxes;
    OpenForm form;
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    const TTabBilgi &info = tabOf(form.get(), Tab::Profil);
    ui::GridView *view = info.View;
    view->sortByColumn(view->columnIndexOfField(u"HR_150"), Qt::AscendingOrder);
    // Data set rows, taken before the writes; they keep naming the same records when the order
    // shown changes.
    const int top = view->dataRowAt(0);
    const int second = view->dataRowAt(1);
    // Selects a block of two rows, from HR_150 to HR_200, with the columns shown between them.
    view->selectCells(top, view->columnIndexOfField(u"HR_150"), second,
                      view->columnIndexOfField(u"HR_200"));
    QCOMPARE(view->selectedRows(), (QList<int>{top, second}));

    // The two cheapest become the dearest: their rows move to the end.
    QList<TFiyatAtama> writes;
    for (int row : {top, second}) {
        TFiyatAtama a;
        a.Row = row;
        a.Field = info.VT->fieldIndex(u"HR_150");
        // Far above the 100 plus ID of the other rows, and different for the two.
        a.Value = 50000 + row;
        writes << a;
    }
    form->ApplyPriceWrites(info, writes);
    // Proves that the row has really moved; otherwise an untouched selection would pass the next
    // checks as well.
    QVERIFY(view->visualRowOf(top) > 1);
    QCOMPARE(view->selectedRows(), (QList<int>{top, second}));
    QList<QString> fields;
    for (int c : view->selectedColumns())
        fields << view->column(c).fieldName;
    // HR_190 was never named in the selection; it belongs to it because it stands between the two
    // corner columns.
    QCOMPARE(fields, (QList<QString>{"HR_150", "HR_190", "HR_200"}));
    boxes.answer(QMessageBox::Yes);
}

// "İptal" of the edits a line was priced from asks about the line.
void TestSeciliFiyat::unsavedLinesOnCancel_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("byRefresh"); // the navigator's refresh, the edits let go
    QTest::newRow("Evet removes the lines") << int(QMessageBox::Yes) << false;
    QTest::newRow("Hayır keeps them marked") << int(QMessageBox::No) << false;
    QTest::newRow("refresh, Evet removes the lines") << int(QMessageBox::Yes) << true;
}

void TestSeciliFiyat::unsavedLinesOnCancel()
{
    QFETCH(int, answer);
    QFETCH(bool, byRefresh);
    MessageBoxRecorder boxes;
    OpenForm form;
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    ui::GridView *view = form->grProfilDBTableView1;
    clickCell(view, 0, QStringLiteral("HR_150"));
    form->barTeklifeEkle->trigger(); // a stored price
    clickCell(view, 1, QStringLiteral("HR_150"));
    writePrice(form.get(), Tab::Profil, 1, QStringLiteral("HR_150"), 777);
    form->barTeklifeEkle->trigger();
    // Added twice, so the question has to count lines and not changed cells: one cell, two lines.
    form->barTeklifeEkle->trigger();
    QCOMPARE(form->vtTeklif->recordCount(), 3);
    QCOMPARE(form->UnsavedPriceLines(), (QList<int>{1, 2}));

    // Marked in the list: an icon before the size and a tooltip.
    ui::GridView *lines = form->grTeklifDBTableView1;
    const QModelIndex stored = lines->model()->index(0, 0);
    const QModelIndex unsaved = lines->model()->index(1, 0);
    // Column 0 of the list carries the icon; a line with a stored price has none.
    QVERIFY(stored.data(Qt::DecorationRole).isNull());
    QVERIFY(!unsaved.data(Qt::DecorationRole).value<QIcon>().isNull());

    const QString question = QStringLiteral("Teklifte kaydedilmemiş fiyatlarla eklenmiş 2 satır "
                                            "var. Satırlar silinsin mi?");
    if (byRefresh) {
        // The answers are used up in order: first the question about the edits, then the one about
        // the lines.
        boxes.answer(QMessageBox::Yes); // "Değişiklikler silinsin mi?"
        boxes.answer(QMessageBox::StandardButton(answer));
        // The navigator belongs to the grid control around the view, so it is reached through the
        // view's parent.
        qobject_cast<ui::GridControl *>(view->parentWidget())
            ->navigator()
            ->trigger(ui::GridNavigator::Refresh);
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxes.last().text, question);
    } else {
        boxes.answer(QMessageBox::StandardButton(answer));
        form->barIslemIptal->trigger();
        // Unlike the refresh, İptal does not ask about the edits themselves; the lines are its
        // only question.
        QCOMPARE(boxes.texts(), QStringList{question});
    }
    if (answer == QMessageBox::Yes) {
        QCOMPARE(form->vtTeklif->recordCount(), 1);
        // The line left over is the one from row 0, not simply any one of the three.
        QCOMPARE(lineValue(form.get(), 0, u"BirimFiyat").toDouble(), cell(view, 0, u"HR_150"_s));
    } else {
        QCOMPARE(form->vtTeklif->recordCount(), 3);
        QCOMPARE(form->UnsavedPriceLines(), (QList<int>{1, 2}));
        // The line keeps 777 although the list no longer has that price, which is why it stays
        // marked.
        QCOMPARE(lineValue(form.get(), 1, u"BirimFiyat").toDouble(), 777.0);
    }
    // The strip is back on the stored price.
    QCOMPARE(form->txtBirimFiyat->value().toDouble(), cell(view, 1, u"HR_150"_s));
    boxes.answer(QMessageBox::Yes);
}

// Keeping a quotation or writing its PDF with marked lines asks first; No
// does nothing.
void TestSeciliFiyat::unsavedLinesWarnBeforeKeeping_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("Teklifi Kaydet") << "keep";
    QTest::newRow("PDF Kaydet") << "pdf";
}

void TestSeciliFiyat::unsavedLinesWarnBeforeKeeping()
{
    QFETCH(QString, command);
    MessageBoxRecorder boxes;
    NoticeRecorder notices;
    OpenForm form;
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    clickCell(form->grProfilDBTableView1, 1, QStringLiteral("HR_150"));
    writePrice(form.get(), Tab::Profil, 1, QStringLiteral("HR_150"), 777);
    form->barTeklifeEkle->trigger();
    // Counted beforehand, since other tests may have left quotations in the table.
    const int kept = m_fixture.scalar(QStringLiteral("SELECT COUNT(*) FROM ZLV_TEKLIF")).toInt();
    bool asked = false;
    // Takes the place of the file dialog and notes whether it was asked for. It must not be: the
    // warning comes before the choice of a file.
    SetPdfDosyaSecici([&asked](QWidget *, const QString &) {
        asked = true;
        return QString();
    });
    boxes.answer(QMessageBox::No);
    // With No as the answer the save dialog never opens, so the helper returns false; the PDF
    // command reports false by itself.
    if (command == u"keep")
        QVERIFY(!runSaveDialog(form->barTeklifiKaydet));
    else
        QVERIFY(!form->barPdfKaydetClick());
    // Removed again, because the chooser refers to the local asked.
    SetPdfDosyaSecici({});
    QCOMPARE(boxes.count(), 1);
    QVERIFY2(boxes.last().text.contains(QStringLiteral("kaydedilmemiş fiyatlarla eklenmiş 1")),
             qPrintable(boxes.last().text));
    QVERIFY(!asked);
    // Nothing was written, and the quotation on screen still counts as not kept.
    QCOMPARE(m_fixture.scalar(QStringLiteral("SELECT COUNT(*) FROM ZLV_TEKLIF")).toInt(), kept);
    QVERIFY(!form->QuoteHeader().IsStored());
    boxes.answer(QMessageBox::Yes);
    boxes.answer(QMessageBox::Yes);
}

// A kept quotation's lines name their cells, and reopened they are marked
// as they were.
void TestSeciliFiyat::linesKeepTheirSourceWhenKept()
{
    MessageBoxRecorder boxes;
    NoticeRecorder notices;
    OpenForm form;
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    ui::GridView *view = form->grProfilDBTableView1;
    clickCell(view, 0, QStringLiteral("HR_200"));
    form->barTeklifeEkle->trigger();
    clickCell(view, 1, QStringLiteral("HR_150"));
    writePrice(form.get(), Tab::Profil, 1, QStringLiteral("HR_150"), 777);
    form->barTeklifeEkle->trigger();
    // Read while the row is at hand; the ID is compared both with the stored line and with the
    // reopened one.
    const QVariant id0 = idOf(view, 0);
    boxes.answer(QMessageBox::Yes); // keep it despite the marked line
    QVERIFY(runSaveDialog(form->barTeklifiKaydet));
    QVERIFY(form->QuoteHeader().IsStored());
    // Reads the lines of the newest quotation in their order, so stored[0] is the line from the
    // stored price and stored[1] the one from 777.
    const QList<QVariantList> stored = ZelvaranFixture::rows(QStringLiteral(
        "SELECT KAYNAKTABLO, KAYNAKID, KAYNAKALAN, KAYNAKKAYITLI FROM ZLV_TEKLIFSATIR "
        "WHERE TEKLIFID = (SELECT MAX(ID) FROM ZLV_TEKLIF) ORDER BY SIRA"));
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored[0].at(0).toString(), QStringLiteral("ZLV_KPROFIL"));
    QCOMPARE(stored[0].at(1).toInt(), id0.toInt());
    QCOMPARE(stored[0].at(2).toString(), QStringLiteral("HR_200"));
    QCOMPARE(stored[0].at(3).toInt(), 1);
    QCOMPARE(stored[1].at(3).toInt(), 0);

    const qint64 quote =
        ZelvaranFixture::scalar(QStringLiteral("SELECT MAX(ID) FROM ZLV_TEKLIF")).toLongLong();
    // Starts an empty quotation first, so the lines checked afterwards come from the database and
    // are not those still on screen.
    form->barYeniTeklif->trigger();
    QVERIFY(form->OpenStoredQuote(quote));
    // The mark is restored from the stored line: just the second one had an unsaved price.
    QCOMPARE(form->UnsavedPriceLines(), QList<int>{1});
    QCOMPARE(lineValue(form.get(), 0, u"KaynakID").toInt(), id0.toInt());
    boxes.answer(QMessageBox::Yes);
    boxes.answer(QMessageBox::Yes);
}

namespace {

// A kept quotation of two lines, row 0's and row 1's HR_150; returns its record.
qint64 keepTwoLines(TfrmZelvaran *form)
{
    ui::GridView *view = form->grProfilDBTableView1;
    for (int row : {0, 1}) {
        const int column = view->columnIndexOfField(u"HR_150");
        // The row is a data set row and has to be turned into the row shown before the model is
        // asked for its cell.
        const QModelIndex index = view->model()->index(view->visualRowOf(row), column);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        form->barTeklifeEkle->trigger();
    }
    // Returns 0 when no save dialog came, so callers check for a record above 0 before using it.
    if (!runSaveDialog(form->barTeklifiKaydet))
        return 0;
    return ZelvaranFixture::scalar(QStringLiteral("SELECT MAX(ID) FROM ZLV_TEKLIF")).toLongLong();
}

} // namespace

// "Kopyasıyla Yeni" is a new offer: it lists the lines whose list price
// moved since and takes today's price, or keeps the old ones when asked.
void TestSeciliFiyat::copyTakesTodaysPrices_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("today's prices") << int(QMessageBox::Yes);
    QTest::newRow("old prices kept") << int(QMessageBox::No);
}

void TestSeciliFiyat::copyTakesTodaysPrices()
{
    QFETCH(int, answer);
    MessageBoxRecorder boxes;
    NoticeRecorder notices;
    OpenForm form;
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    const qint64 quote = keepTwoLines(form.get());
    QVERIFY(quote > 0);
    const QVariant moved = idOf(form->grProfilDBTableView1, 1);
    // Read before the copy is opened, as that replaces the lines of the form.
    const double oldUnit = lineValue(form.get(), 1, u"BirimFiyat").toDouble();
    const double oldSales = lineValue(form.get(), 1, u"SatisFiyat").toDouble();
    const double unchanged = lineValue(form.get(), 0, u"SatisFiyat").toDouble();
    m_fixture.execElsewhere(
        QStringLiteral("UPDATE ZLV_KPROFIL SET HR_150 = 150 WHERE ID = %1").arg(moved.toInt()));

    // Forgets the messages from keeping the quotation, so the count below covers the opening
    // alone.
    boxes.clear();
    boxes.answer(QMessageBox::StandardButton(answer));
    QVERIFY(form->OpenStoredQuote(quote, true));
    QCOMPARE(boxes.count(), 1);
    const QString text = boxes.last().text;
    QVERIFY2(text.startsWith(QStringLiteral("Kopyadaki 1 satırın fiyatı bugünkü listede farklı")),
             qPrintable(text));
    // Today's price is computed from the line's own discount, VAT and quantity; only the unit
    // price becomes 150. It is needed under both answers, because the question names it.
    TQuoteInput in;
    in.unitPrice = 150;
    in.discount = lineValue(form.get(), 1, u"Iskonto").toDouble();
    in.vat = lineValue(form.get(), 1, u"KdvOrani").toDouble();
    in.quantity = lineValue(form.get(), 1, u"Miktar").toDouble();
    const TQuoteResult today = ComputeQuote(in);
    // The amount stands in the message as the user's locale writes it, with two decimals.
    QVERIFY2(text.contains(QLocale().toString(today.sales(), 'f', 2) + QStringLiteral(" ₺")),
             qPrintable(text));
    // The copy is a new quotation and does not take over the record it came from.
    QVERIFY(!form->QuoteHeader().IsStored());
    QCOMPARE(lineValue(form.get(), 0, u"SatisFiyat").toDouble(), unchanged);
    if (answer == QMessageBox::Yes) {
        QCOMPARE(lineValue(form.get(), 1, u"BirimFiyat").toDouble(), 150.0);
        QCOMPARE(lineValue(form.get(), 1, u"SatisFiyat").toDouble(), today.sales());
        // The amounts that depend on the unit price must change along with it, or the line would
        // contradict itself.
        QCOMPARE(lineValue(form.get(), 1, u"NetTutar").toDouble(), today.net());
    } else {
        QCOMPARE(lineValue(form.get(), 1, u"BirimFiyat").toDouble(), oldUnit);
        QCOMPARE(lineValue(form.get(), 1, u"SatisFiyat").toDouble(), oldSales);
    }
    boxes.answer(QMessageBox::Yes);
}

// "Teklifi Aç" of a stored revision shows it as it was kept and says in the
// title area that today's prices differ.
void TestSeciliFiyat::reopenedRevisionKeepsItsPrices()
{
    MessageBoxRecorder boxes;
    NoticeRecorder notices;
    OpenForm form;
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    const qint64 quote = keepTwoLines(form.get());
    QVERIFY(quote > 0);
    const double oldUnit = lineValue(form.get(), 0, u"BirimFiyat").toDouble();
    QVERIFY(!form->lblTeklifBilgi->text().contains(QStringLiteral("farklı")));

    // Opened once before any price moves, so the notice found later is due to the change and not
    // to the reopening.
    QVERIFY(form->OpenStoredQuote(quote));
    QVERIFY(!form->lblTeklifBilgi->text().contains(QStringLiteral("farklı")));
    // Raises every profile price, so both lines of the quotation now differ from the list.
    m_fixture.execElsewhere(QStringLiteral("UPDATE ZLV_KPROFIL SET HR_150 = HR_150 + 5"));
    boxes.clear();
    QVERIFY(form->OpenStoredQuote(quote));
    // A stored revision is not up for change, so nothing is asked, unlike with the copy; the
    // difference is only shown.
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(lineValue(form.get(), 0, u"BirimFiyat").toDouble(), oldUnit);
    QVERIFY2(form->lblTeklifBilgi->text().contains(QStringLiteral("bugünkü fiyatlar farklı")),
             qPrintable(form->lblTeklifBilgi->text()));
    // The tooltip gives the details, with an arrow in its text.
    QVERIFY(form->lblTeklifBilgi->toolTip().contains(QStringLiteral("→")));
}

QTEST_MAIN(TestSeciliFiyat)
#include "tst_secilifiyat.moc"
