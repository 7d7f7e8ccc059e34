// Pasting spreadsheet text into the work window's price grids.

#include "tst_zelvaran_fixture.h"

#include "support/MessageBoxRecorder.h"
#include "ui/NumberEdit.h"
#include "ui/WrapTabWidget.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMimeData>

using velmora::test::MessageBoxRecorder;
using velmora::test::OpenForm;
using velmora::test::sameValue;

namespace {

// Folds the enabled state of the three actions into one string, in the order barFiyatDuzenle,
// barFiyatKaydet, barFiyatlariSil. "DED" means that just barFiyatKaydet is enabled, "EDE" the
// reverse, so one comparison checks all three.
QString states(const TfrmZelvaran &form)
{
    QString s;
    for (const QAction *a : {form.barFiyatDuzenle, form.barFiyatKaydet, form.barFiyatlariSil})
        s += a->isEnabled() ? u'E' : u'D';
    return s;
}

// Every cell that differs between two copies of a table, as "row:FIELD=value".
QStringList differences(const QList<QVariantList> &before, db::DataSet *table)
{
    // The loops run over the table as it is now and index into the earlier copy, so the copy must
    // have at least as many rows and fields. A row that has disappeared since then would not be
    // reported. Results come out in row order, then field order, whatever order a grid shows.
    QStringList changed;
    for (int r = 0; r < table->recordCount(); ++r) {
        for (int f = 0; f < table->fieldCount(); ++f) {
            const QVariant now = table->value(r, f);
            // The text after "=" is QVariant::toString() of the stored value, so expectations need
            // that spelling: a point as decimal separator, and "1e-04" for a pasted 0,0001. The
            // two-argument arg() fills both places in one pass, so a "%" in a value is not taken
            // for a placeholder.
            if (!sameValue(now, before[r][f]))
                changed << QStringLiteral("%1:%2=%3")
                               .arg(r)
                               .arg(table->fieldDef(f).name, now.toString());
        }
    }
    return changed;
}

// Copies the rows in the table's own order, so an index into the result is a table row number and
// not a position on screen.
QList<QVariantList> snapshot(db::DataSet *table)
{
    QList<QVariantList> rows;
    for (int r = 0; r < table->recordCount(); ++r)
        rows << velmora::test::tableRow(table, r);
    return rows;
}

} // namespace

// Qt Test runs the private slots in declaration order and feeds paste, shownOrder and
// ctrlVInACellEditor from the slot of the same name ending in _data. The tests share the database
// fixture and the system clipboard, while the form is opened anew in each test function and for
// each data row.
class TestZelvaranYapistir : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void paste_data();
    void paste();
    void noFocusedCell();
    void nothingToPaste();
    void shownOrder_data();
    void shownOrder();
    void otherMaterialsPasteIntoTheShownGrid();
    void ctrlVInACellEditor_data();
    void ctrlVInACellEditor();
    void ctrlCCopiesPlainNumbers();

private:
    // Set up once for the whole run, while shownOrder and otherMaterialsPasteIntoTheShownGrid save
    // into its database. The tests compare with a snapshot taken on the spot, not with fixed
    // starting values.
    velmora::test::ZelvaranFixture m_fixture;
};

void TestZelvaranYapistir::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.setUp(&error), qPrintable(error));
    // The block tests start at the second row and write up to three lines, so a shorter table
    // would cut them off and fail them for the wrong reason.
    QVERIFY(velmora::test::ZelvaranFixture::scalar("SELECT COUNT(*) FROM ZLV_KPROFIL").toInt() >=
            6);
}

// Runs before each test function and each data row, so text left by one case cannot be pasted by
// the next.
void TestZelvaranYapistir::init()
{
    QGuiApplication::clipboard()->clear();
}

void TestZelvaranYapistir::paste_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row"); // from the end when negative
    QTest::addColumn<QString>("field");
    // List the changes by row and then by table field, because paste() compares them with
    // differences() without sorting. A row number here is an offset: with a start row of 1,
    // "2:HR_100=3" means table row 3.
    QTest::addColumn<QStringList>("changes"); // rows counted from the start row
    // Leaving this blank selects the success checks in paste(); a text selects the checks for a
    // stopped paste.
    QTest::addColumn<QString>("box");

    const QString none;
    QTest::newRow("CR LF, final line break")
        << "1,5\t2,5\r\n3\t4\r\n"
        << 1 << "HR_100" << QStringList{"0:HR_100=1.5", "0:HR_120=2.5", "1:HR_100=3", "1:HR_120=4"}
        << none;
    QTest::newRow("LF only") << "1,5\t2,5\n3\t4\n"
                             << 1 << "HR_100"
                             << QStringList{"0:HR_100=1.5", "0:HR_120=2.5", "1:HR_100=3",
                                            "1:HR_120=4"}
                             << none;
    QTest::newRow("no final line break")
        << "1,5\t2,5\r\n3\t4" << 1 << "HR_100"
        << QStringList{"0:HR_100=1.5", "0:HR_120=2.5", "1:HR_100=3", "1:HR_120=4"} << none;
    // The empty line uses up a row without changing it, so the 3 lands two rows below the 1 and
    // not directly under it.
    QTest::newRow("empty line keeps its row")
        << "1\r\n\r\n3\r\n"
        << 1 << "HR_100" << QStringList{"0:HR_100=1", "2:HR_100=3"} << none;
    QTest::newRow("line of tabs and blanks")
        << "1\r\n\t \t\r\n3" << 1 << "HR_100" << QStringList{"0:HR_100=1", "2:HR_100=3"} << none;
    // HR_1000 is the last column that can take a value here. The cells 3 and 4 have nowhere to go
    // and are dropped without a message.
    QTest::newRow("wider than the grid")
        << "1\t2\t3\t4" << 1 << "HR_900" << QStringList{"0:HR_900=1", "0:HR_1000=2"} << none;
    // Starting at the second row from the end, four lines meet two rows. The surplus lines are
    // dropped silently and add no records.
    QTest::newRow("taller than the grid")
        << "1\n2\n3\n4\n"
        << -2 << "HR_500" << QStringList{"0:HR_500=1", "1:HR_500=2"} << none;
    // EBAT1 and the two columns after it each use up a cell without being written, so the fourth
    // cell, 10, reaches HR_100. "40x40" is no number, yet it does not stop the paste because it
    // falls on such a column.
    QTest::newRow("size columns stepped over")
        << "40x40\t40\t2\t10\t11\r\n"
        << 1 << "EBAT1" << QStringList{"0:HR_100=10", "0:HR_120=11"} << none;
    // An empty cell means "leave as is", not zero or null: HR_120 is passed over and 3 goes to
    // HR_140.
    QTest::newRow("empty cell keeps the value")
        << "1\t\t3" << 1 << "HR_100" << QStringList{"0:HR_100=1", "0:HR_140=3"} << none;
    QTest::newRow("regional decimal comma")
        << "12,5" << 1 << "HR_200" << QStringList{"0:HR_200=12.5"} << none;
    // The trailing tab adds an empty second cell, which must leave the column to the right alone.
    QTest::newRow("blanks around a number")
        << "  4,5 \t" << 1 << "HR_200" << QStringList{"0:HR_200=4.5"} << none;
    QTest::newRow("negative") << "-7,25" << 1 << "HR_200" << QStringList{"0:HR_200=-7.25"} << none;
    QTest::newRow("exponent") << "1e3" << 1 << "HR_200" << QStringList{"0:HR_200=1000"} << none;
    // Lines are applied one after another until one fails: the 9 stays, the second line is refused
    // and the 5 is not reached. The message counts lines of the pasted text from 1, not grid rows,
    // and names the column by its caption.
    QTest::newRow("money text stops the paste")
        << "9\r\n1.500,00 ₺\r\n5" << 1 << "HR_100" << QStringList{"0:HR_100=9"}
        << "Yapıştırma durdu: 2. satır, \"1,00 HR\" sütunu: \"1.500,00 ₺\" sayı değil.";
    QTest::newRow("a decimal point is not ours")
        << "12.5" << 1 << "HR_120" << QStringList{}
        << "Yapıştırma durdu: 1. satır, \"1,20 HR\" sütunu: \"12.5\" sayı değil.";
    QTest::newRow("inf") << "inf" << 1 << "HR_100" << QStringList{}
                         << "Yapıştırma durdu: 1. satır, \"1,00 HR\" sütunu: \"inf\" sayı değil.";
    // The 1 before the bad cell is valid but is not written either, since a line is taken whole or
    // not at all.
    QTest::newRow("nan") << "1\tnan" << 1 << "HR_100" << QStringList{}
                         << "Yapıştırma durdu: 1. satır, \"1,20 HR\" sütunu: \"nan\" sayı değil.";
    // A value that overflows a double is reported as not a number, whereas 1e308 below is a number
    // and gets the range message.
    QTest::newRow("beyond double range")
        << "1e400" << 1 << "HR_100" << QStringList{}
        << "Yapıştırma durdu: 1. satır, \"1,00 HR\" sütunu: \"1e400\" sayı değil.";
    // What the number editors would not hold is refused like a non-number.
    QTest::newRow("too large for the editors")
        << "5\r\n1e308" << 1 << "HR_100" << QStringList{"0:HR_100=5"}
        << "Yapıştırma durdu: 2. satır, \"1,00 HR\" sütunu: \"1e308\" kabul edilen aralıkta "
           "değil.";
    QTest::newRow("sixteen integer digits")
        << "1000000000000000" << 1 << "HR_100" << QStringList{}
        << "Yapıştırma durdu: 1. satır, \"1,00 HR\" sütunu: \"1000000000000000\" kabul edilen "
           "aralıkta değil.";
    // Together with the row above this pins the upper limit: 999999999999999 is accepted, and one
    // more, 1000000000000000, is refused.
    QTest::newRow("fifteen integer digits")
        << "999999999999999" << 1 << "HR_100" << QStringList{"0:HR_100=999999999999999"} << none;
    // A tiny nonzero value is refused with the range message instead of being rounded to zero. The
    // next row shows that 0,0001 is still accepted.
    QTest::newRow("too small to be a price")
        << "1e-300" << 1 << "HR_120" << QStringList{}
        << "Yapıştırma durdu: 1. satır, \"1,20 HR\" sütunu: \"1e-300\" kabul edilen aralıkta "
           "değil.";
    QTest::newRow("money precision")
        << "0,0001" << 1 << "HR_120" << QStringList{"0:HR_120=1e-04"} << none;
    // The 9 could have been stored, but "abc" in the same line holds it back, while the finished
    // first line keeps its 7 and 8.
    QTest::newRow("the stopped row stays as it was")
        << "7\t8\r\n9\tabc\r\n"
        << 1 << "HR_100" << QStringList{"0:HR_100=7", "0:HR_120=8"}
        << "Yapıştırma durdu: 2. satır, \"1,20 HR\" sütunu: \"abc\" sayı değil.";
}

void TestZelvaranYapistir::paste()
{
    QFETCH(QString, text);
    QFETCH(int, row);
    QFETCH(QString, field);
    QFETCH(QStringList, changes);
    QFETCH(QString, box);
    // Declared before the form, so it is already there when the form opens and is destroyed after
    // it.
    MessageBoxRecorder boxes;
    OpenForm form;
    db::MemTable *vt = form->vtProfil;
    ui::GridView *view = form->grProfilDBTableView1;
    // A negative row counts from the end: with 6 records, -2 gives row 4. The grid is unsorted
    // here, so table rows and shown rows agree.
    const int start = row >= 0 ? row : vt->recordCount() + row;
    const QList<QVariantList> before = snapshot(vt);

    view->setFocusedRow(start);
    view->setFocusedColumn(view->columnIndexOfField(field));
    QGuiApplication::clipboard()->setText(text);
    form->barExceldenYapistir->trigger();

    QStringList expected;
    for (const QString &change : std::as_const(changes)) {
        const qsizetype colon = change.indexOf(u':');
        // Shifts the offset to a table row and keeps the rest from the colon on: with start 1,
        // "1:HR_120=4" becomes "2:HR_120=4".
        expected << QString::number(start + change.left(colon).toInt()) + change.mid(colon);
    }
    QCOMPARE(differences(before, vt), expected);
    if (box.isEmpty()) {
        QCOMPARE(boxes.count(), 0);
        // A successful paste puts the form in edit mode, with the pasted prices still waiting to
        // be saved.
        QCOMPARE(states(*form.get()), QStringLiteral("DED"));
        // The table stands on the last row that received a line.
        const int lines = int(text.count(u'\n') + (text.endsWith(u'\n') ? 0 : 1));
        QCOMPARE(vt->currentRow(), std::min(start + lines - 1, vt->recordCount() - 1));
    } else {
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, box);
        QCOMPARE(boxes.last().icon, QMessageBox::Critical);
        // No switch to the edit mode after a stopped paste.
        QCOMPARE(states(*form.get()), QStringLiteral("EDE"));
    }
    // Checked for both outcomes, because a stopped paste must also leave no record open for
    // editing and must enable the table's controls again.
    QVERIFY(!vt->isEditing());
    QVERIFY(!vt->controlsDisabled());
}

void TestZelvaranYapistir::noFocusedCell()
{
    MessageBoxRecorder boxes;
    OpenForm form;
    const QList<QVariantList> before = snapshot(form->vtProfil);
    // Row -1 means that no row has the focus, so there is no cell from which the block could be
    // laid out.
    form->grProfilDBTableView1->setFocusedRow(-1);
    QGuiApplication::clipboard()->setText(QStringLiteral("1\t2"));
    form->barExceldenYapistir->trigger();
    QCOMPARE(boxes.texts(), QStringList{"Lütfen önce yapıştırmak istediğiniz ilk hücreyi seçin."});
    QCOMPARE(differences(before, form->vtProfil), QStringList());
    // Unlike a paste stopped by a bad cell, this one does leave the form in edit mode, although
    // nothing was written.
    QCOMPARE(states(*form.get()), QStringLiteral("DED"));
}

void TestZelvaranYapistir::nothingToPaste()
{
    MessageBoxRecorder boxes;
    OpenForm form;
    const QList<QVariantList> before = snapshot(form->vtProfil);
    form->grProfilDBTableView1->setFocusedRow(0);

    // Not text at all, then empty text: nothing happens, no message.
    auto *image = new QMimeData;
    image->setData(QStringLiteral("image/png"), QByteArray("\x89PNG", 4));
    // The clipboard takes ownership of the QMimeData, so the test must not delete it.
    QGuiApplication::clipboard()->setMimeData(image);
    form->barExceldenYapistir->trigger();
    QGuiApplication::clipboard()->setText(QString());
    form->barExceldenYapistir->trigger();

    QCOMPARE(boxes.count(), 0);
    QCOMPARE(differences(before, form->vtProfil), QStringList());
    // The action switches to edit mode even when there is nothing to paste.
    QCOMPARE(states(*form.get()), QStringLiteral("DED"));
}

// The block goes to the rows below the focused one and the columns to its
// right as the user sees them: sorted by a header, or with a column dragged.
void TestZelvaranYapistir::shownOrder_data()
{
    QTest::addColumn<QString>("sortField"); // empty: key order
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("movedField"); // dragged to just right of the start column
    QTest::addColumn<QString>("text");

    // The block overwrites the very column the grid is sorted by, so the new values could change
    // the row order while they are being written.
    QTest::newRow("sorted descending by a price") << "HR_100" << int(Qt::DescendingOrder) << ""
                                                  << "1\t2\r\n3\t4\r\n5\t6\r\n";
    QTest::newRow("sorted by a size") << "EBAT1" << int(Qt::DescendingOrder) << ""
                                      << "1\r\n2\r\n";
    // HR_500 is dragged in between HR_100 and HR_120, so the three cells of a line belong to
    // HR_100, HR_500 and HR_120 in that order. The order value is unused without a sort field.
    QTest::newRow("column moved") << "" << 0 << "HR_500"
                                  << "1\t2\t3\r\n4\t5\t6\r\n";
    QTest::newRow("sorted and moved") << "HR_120" << int(Qt::AscendingOrder) << "HR_900"
                                      << "1\t2\r\n3\t4\r\n";
}

void TestZelvaranYapistir::shownOrder()
{
    QFETCH(QString, sortField);
    QFETCH(int, order);
    QFETCH(QString, movedField);
    QFETCH(QString, text);

    MessageBoxRecorder boxes;
    OpenForm form;
    db::MemTable *vt = form->vtProfil;
    ui::GridView *view = form->grProfilDBTableView1;
    const int start = view->columnIndexOfField(u"HR_100");
    if (!sortField.isEmpty())
        view->sortByColumn(view->columnIndexOfField(sortField), Qt::SortOrder(order));
    if (!movedField.isEmpty()) {
        QHeaderView *header = view->horizontalHeader();
        // moveSection() works with visual positions, not column indexes. The moved columns lie to
        // the right of the start column; one coming from its left would shift the start column and
        // miss the intended place.
        header->moveSection(header->visualIndex(view->columnIndexOfField(movedField)),
                            header->visualIndex(start) + 1);
    }
    const QList<QVariantList> before = snapshot(vt);
    // The focus is set by table row, so the second shown row has to be translated with dataRowAt()
    // once the sorting is in place.
    view->setFocusedRow(view->dataRowAt(1));
    view->setFocusedColumn(start);

    // Where each cell must land, read off the screen's order.
    const QList<int> shownColumns = view->visualColumns();
    const qsizetype startColumn = shownColumns.indexOf(start);
    QStringList expected;
    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (qsizetype k = 0; k < lines.size(); ++k) {
        // Looked up before the paste is triggered, because writing into the sorted column may
        // reorder the rows and dataRowAt() would then answer for the new order.
        const int row = view->dataRowAt(1 + int(k));
        const QStringList cells = lines.at(k).split(u'\t');
        for (qsizetype i = 0; i < cells.size(); ++i) {
            const int descriptor = shownColumns.at(startColumn + i);
            // The cell text is used unconverted as the expected value, which works because these
            // blocks contain whole numbers: "5" is also how a stored 5 is printed.
            expected << QStringLiteral("%1:%2=%3")
                            .arg(row)
                            .arg(view->column(descriptor).fieldName, cells.at(i));
        }
    }
    QGuiApplication::clipboard()->setText(text);
    form->barExceldenYapistir->trigger();
    QCOMPARE(boxes.count(), 0);
    QStringList changed = differences(before, vt);
    // The expectations were built in screen order and the differences in table order, so both are
    // sorted before comparing. A pasted value equal to the old one would be missing from the
    // differences, so the blocks must differ from the stored prices.
    changed.sort();
    expected.sort();
    QCOMPARE(changed, expected);

    // Saved and read back, the rows hold what was shown.
    form->barFiyatKaydet->trigger();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Fiyatlar başarıyla kaydedildi.")});
    for (const QString &change : std::as_const(expected)) {
        // Takes the entry apart again: "3:HR_100=1" gives row 3, field HR_100 and value 1.
        const int row = change.section(u':', 0, 0).toInt();
        const QString field = change.section(u':', 1).section(u'=', 0, 0);
        const QString value = change.section(u'=', 1);
        // The first field is the ID. It comes from the snapshot, so the lookup does not depend on
        // how the table is ordered after saving.
        const QVariant id = before[row][0];
        QCOMPARE(velmora::test::ZelvaranFixture::scalar(
                     QStringLiteral("SELECT %1 FROM ZLV_KPROFIL WHERE ID = %2")
                         .arg(field, id.toString()))
                     .toDouble(),
                 value.toDouble());
    }
}

void TestZelvaranYapistir::otherMaterialsPasteIntoTheShownGrid()
{
    MessageBoxRecorder boxes;
    OpenForm form;
    // The same paste action serves both grids; the page shown decides which one receives the
    // block.
    form->cxPageControl1->setCurrentWidget(form->tsDigerMalz);
    ui::GridView *view = form->grDigerMalzDBTableView1;
    QVERIFY(view->visibleRowCount() > 0);
    const QList<QVariantList> shown = snapshot(DM->Zlv_DigerMalz);
    view->setFocusedRow(0);
    view->setFocusedColumn(view->columnIndexOfField(u"MALZEMEADI"));
    // The hidden ID column takes nothing; the narrow end column neither.
    QGuiApplication::clipboard()->setText(QStringLiteral("Perçin\t12,75\tx\r\n"));
    form->barExceldenYapistir->trigger();

    QCOMPARE(boxes.count(), 0);
    // MALZEMEADI takes text as it is, while FIYATI reads the decimal comma. The third cell, "x",
    // neither lands anywhere nor stops the paste.
    QCOMPARE(differences(shown, DM->Zlv_DigerMalz),
             QStringList({"0:MALZEMEADI=Perçin", "0:FIYATI=12.75"}));
    QCOMPARE(states(*form.get()), QStringLiteral("DED"));

    // A name longer than the column stops the paste; it is never cut.
    const QList<QVariantList> pasted = snapshot(DM->Zlv_DigerMalz);
    view->setFocusedRow(1);
    view->setFocusedColumn(view->columnIndexOfField(u"MALZEMEADI"));
    // 21 characters, one more than the column accepts. The valid price 5 in the same line must not
    // be stored either.
    QGuiApplication::clipboard()->setText(QString(21, u'K') + QStringLiteral("\t5\r\n"));
    form->barExceldenYapistir->trigger();
    QCOMPARE(boxes.texts(),
             QStringList{QStringLiteral("Yapıştırma durdu: 1. satır, \"Malzeme Adı\" sütunu: \"") +
                         QString(21, u'K') + QStringLiteral("\" en çok 20 karakter olabilir.")});
    QCOMPARE(differences(pasted, DM->Zlv_DigerMalz), QStringList());
    boxes.clear();

    // "Fiyat Kaydet" writes what was pasted where the user saw it.
    const QVariant id = shown[0][0];
    form->barFiyatKaydet->trigger();
    QCOMPARE(velmora::test::ZelvaranFixture::scalar(
                 QStringLiteral("SELECT MALZEMEADI FROM ZLV_DIGERMALZ WHERE ID = %1")
                     .arg(id.toString())),
             QVariant(QStringLiteral("Perçin")));
}

// Ctrl+V in an open cell editor pastes the clipboard's single cell into it.
void TestZelvaranYapistir::ctrlVInACellEditor_data()
{
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("text"); // the editor's text afterwards
    QTest::addColumn<bool>("refused"); // the editor said why it refused

    QTest::newRow("a spreadsheet cell with its line break") << "65,33\r\n"
                                                            << "65,33" << false;
    QTest::newRow("plain number") << "7"
                                  << "7" << false;
    // The refused cases expect a blank editor because the test clears it before pasting; a refused
    // clipboard adds nothing, not even its first cell.
    QTest::newRow("a block does not fit one cell") << "1\t2\r\n"
                                                   << "" << true;
    QTest::newRow("two lines") << "1\r\n2\r\n"
                               << "" << true;
    QTest::newRow("not a number") << "12.5\r\n"
                                  << "" << true;
}

void TestZelvaranYapistir::ctrlVInACellEditor()
{
    QFETCH(QString, clip);
    QFETCH(QString, text);
    QFETCH(bool, refused);

    MessageBoxRecorder boxes;
    OpenForm form;
    // Without an active window the focus and key events below would not reach the grid reliably,
    // and QApplication::focusWidget() could be null.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    ui::GridView *view = form->grProfilDBTableView1;
    const QList<QVariantList> before = snapshot(form->vtProfil);
    // Edit mode has to be on before F2 is pressed to open the cell editor.
    form->barFiyatDuzenle->trigger();
    view->setFocus();
    view->setFocusedRow(1);
    view->setFocusedColumn(view->columnIndexOfField(u"HR_200"));
    QTest::keyClick(view, Qt::Key_F2);
    QVERIFY(view->isCellEditing());
    auto *editor = qobject_cast<ui::NumberEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    // Removes the cell's old value, so any text found afterwards comes from the clipboard.
    editor->clear();
    QGuiApplication::clipboard()->setText(clip);
    // The key goes to the editor and not to the grid, as it would for a user typing in the cell.
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(editor->text(), text);
    QCOMPARE(!editor->lastRefusal().isEmpty(), refused);
    // The block paste did not run behind the editor.
    QCOMPARE(differences(before, form->vtProfil), QStringList());
    QCOMPARE(boxes.count(), 0);
}

// Ctrl+C copies what a spreadsheet and this program read back as numbers.
void TestZelvaranYapistir::ctrlCCopiesPlainNumbers()
{
    MessageBoxRecorder boxes;
    OpenForm form;
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    db::MemTable *vt = form->vtProfil;
    ui::GridView *view = form->grProfilDBTableView1;
    const int c1 = view->columnIndexOfField(u"HR_100");
    const int c2 = view->columnIndexOfField(u"HR_120");
    vt->setCurrentRow(1);
    vt->edit();
    // The four values cover a number above a thousand, a null, a fraction and a zero. The null
    // must be copied as an empty cell and the zero as "0", with no thousands separator in 1234,5.
    vt->fieldByName(u"HR_100").setValue(1234.5);
    vt->fieldByName(u"HR_120").setValue(QVariant());
    vt->post();
    vt->setCurrentRow(2);
    vt->edit();
    vt->fieldByName(u"HR_100").setValue(65.33);
    vt->fieldByName(u"HR_120").setValue(0.0);
    vt->post();

    view->setFocus();
    view->setFocusedRow(1);
    view->setFocusedColumn(c1);
    // Shift+Down and Shift+Right stretch the selection from one cell to two rows by two columns,
    // HR_100 and HR_120.
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("1234,5\t\r\n65,33\t0\r\n"));

    // A click on a header sorts; it selects no column to copy.
    QHeaderView *header = view->horizontalHeader();
    const qsizetype selected = view->selectionModel()->selectedIndexes().size();
    // A point 5 pixels inside the left edge of the HR_120 header. The viewport position allows for
    // horizontal scrolling.
    const QPoint onHeader(header->sectionViewportPosition(c2) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onHeader);
    // Polled, since the selection mode may return to its normal value only after further events
    // have been processed.
    QTRY_COMPARE(view->selectionMode(), QAbstractItemView::ContiguousSelection);
    QVERIFY(view->selectionModel()->selectedIndexes().size() <= selected);
    QVERIFY(!view->selectionModel()->isColumnSelected(c2, QModelIndex()));
    // Back to the unsorted order, so that rows 1 and 2 are neighbours again and the copied block
    // fits its old place.
    view->clearSorting();

    // It pastes back where it came from, unchanged.
    const QList<QVariantList> before = snapshot(vt);
    view->setFocusedRow(1);
    view->setFocusedColumn(c1);
    form->barExceldenYapistir->trigger();
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(differences(before, vt), QStringList());
}

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// here as well.
QTEST_MAIN(TestZelvaranYapistir)
#include "tst_zelvaranyapistir.moc"
