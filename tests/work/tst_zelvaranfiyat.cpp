// Price editing in the work window: the edit mode and the command states,
// clearing, saving (statement, every row, NULLs, all or nothing), cancelling,
// the question before unsaved prices are lost and the changed-cell marks.

#include "tst_zelvaran_fixture.h"

#include "app/CurrentUser.h"
#include "app/uMain.h"
#include "common/uHata.h"
#include "data/AppFolder.h"
#include "support/MessageBoxRecorder.h"
#include "ui/DataSetModel.h"
#include "ui/GridControl.h"
#include "ui/GridNavigator.h"
#include "ui/NumberEdit.h"
#include "ui/WrapTabWidget.h"
#include "work/uZelvaranDegisenHucreler.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>

using velmora::test::MessageBoxRecorder;
using velmora::test::OpenForm;
using velmora::test::sameValue;
using velmora::test::ZelvaranFixture;

namespace {

// The whole text is compared wherever leaving would lose typed prices: tab change, closing the
// window, closing the program and the navigator's refresh. A new wording in the window has to be
// repeated here.
const QString unsavedQuestion =
    QStringLiteral("Kaydedilmemiş fiyat değişiklikleri var. Değişiklikler silinsin mi?");
// A save that goes through is expected to show this text. Most tests compare the full list of
// boxes with it, so an extra message during a save fails them too.
const QString savedText = QStringLiteral("Fiyatlar başarıyla kaydedildi.");

// "E" enabled, "D" disabled: "Fiyat Düzenle", "Fiyat Kaydet", "Fiyatları Sil".
QString states(const TfrmZelvaran &form)
{
    QString s;
    // The letters follow the order of the list. "EDE" is the state outside editing, where edit and
    // clear are offered and save is not; "DED" is the reverse, with only the save enabled.
    for (const QAction *a : {form.barFiyatDuzenle, form.barFiyatKaydet, form.barFiyatlariSil})
        s += a->isEnabled() ? u'E' : u'D';
    return s;
}

// How the view's columns take input: "editable" (every non-size column,
// in the edit style), "read-only" (none, no style), or what is wrong.
QString editMode(const ui::GridView *view)
{
    int editable = 0;
    int styled = 0;
    int others = 0;
    for (const ui::GridColumn &c : view->columns()) {
        // Size columns are kept out of the counts. One that takes input or carries a style ends
        // the check at once with its field name, so the failed comparison names the column.
        if (c.fieldName.startsWith(u"EBAT")) {
            if (c.editable || !c.contentStyle.isEmpty())
                return QStringLiteral("size column %1 editable or styled").arg(c.fieldName);
            continue;
        }
        ++others;
        editable += c.editable ? 1 : 0;
        styled += c.contentStyle.isEmpty() ? 0 : 1;
    }
    // Both counts must reach the number of non-size columns. This test comes first, so a view with
    // size columns alone (0 of 0) would also be called editable.
    if (editable == others && styled == others)
        return QStringLiteral("editable");
    if (editable == 0 && styled == 0)
        return QStringLiteral("read-only");
    // The counts go into the text so that a failure explains itself: 17 price columns, all styled
    // but one locked, would give "mixed: 16 editable, 17 styled of 17".
    return QStringLiteral("mixed: %1 editable, %2 styled of %3")
        .arg(editable)
        .arg(styled)
        .arg(others);
}

// Types a value into a cell as the grid's editor would.
void typeInto(ui::GridView *view, int row, const char *field, const QVariant &value)
{
    // The value goes through the model's setData, so a refused cell fails the check below. That
    // check only leaves this helper: the calling test is marked as failed but runs on. The row's
    // edit is not posted here, which is why changedCellsAreMarked can still take it back with
    // vt->cancel().
    ui::DataSetModel *model = view->dataModel();
    QVERIFY(model->setData(model->index(row, view->columnIndexOfField(QString::fromLatin1(field))),
                           value));
}

// Reads the data set and not the grid's text, because NULL and 0 must be told apart here while the
// grid shows both as an empty cell.
QVariant cellValue(db::DataSet *table, int row, const char *field)
{
    return table->value(row, table->fieldIndex(QLatin1String(field)));
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and they share one database.
// Prices saved by one test are still there for the next, so tests read the values they compare
// with at their start instead of counting on delivered prices. A function ending in _data supplies
// the rows for the test of the same name.
class TestZelvaranFiyat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void commandStates_data();
    void commandStates();
    void saveStatementPerTab_data();
    void saveStatementPerTab();
    void saveWritesEveryRowKeepingNulls();
    void otherMaterialsTypedInTheGridAreStored();
    void failedSaveKeepsTheWork();
    void saveInsideARunningTransaction();
    void clearThenSaveOrCancel();
    void namesMustBeIdentifiers();
    void unsavedQuestionOnTabChange_data();
    void unsavedQuestionOnTabChange();
    void unsavedQuestionOnClose_data();
    void unsavedQuestionOnClose();
    void programEndAsksToo();
    void navigatorRefreshAsksToo();
    void changedCellsAreMarked();
    void editRights_data();
    void editRights();
    void otherMaterialsGridSaveChecks_data();
    void otherMaterialsGridSaveChecks();
    // End the data module's attachment (the first connects it again): keep them last.
    void failedRefreshKeepsTheGrid();
    void lostConnectionIsReportedInTurkish();

private:
    // Belongs to the test object and is set up once, so the program folder and its database last
    // for the whole run.
    ZelvaranFixture m_fixture;
};

void TestZelvaranFiyat::initTestCase()
{
    // When this check fails, Qt Test runs none of the test functions, so they need not test for a
    // missing database themselves.
    QString error;
    QVERIFY2(m_fixture.setUp(&error), qPrintable(error));
}

void TestZelvaranFiyat::init()
{
    // Runs before each test function and each of its data rows. The clipboard outlives a window,
    // so text left by one paste test could otherwise be pasted by the next.
    QGuiApplication::clipboard()->clear();
}

void TestZelvaranFiyat::commandStates_data()
{
    // The steps are words that commandStates replays in order; after "clear:" stands the answer to
    // the question. The command states and the grid's edit mode are separate columns because they
    // do not go together in each case.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("editable");

    QTest::newRow("created, not shown") << QStringList{"create"} << "EDE" << false;
    QTest::newRow("shown") << QStringList{} << "EDE" << false;
    QTest::newRow("Fiyat Düzenle") << QStringList{"edit"} << "DED" << true;
    QTest::newRow("İptal") << QStringList{"edit", "cancel"} << "EDE" << false;
    // A clear makes "Fiyat Kaydet" available but leaves the cells closed to typing, hence "DED"
    // together with false. "Fiyat Düzenle" and a paste give the same states with an editable grid.
    QTest::newRow("Fiyatları Sil, Yes") << QStringList{"clear:yes"} << "DED" << false;
    QTest::newRow("Fiyatları Sil, No") << QStringList{"clear:no"} << "EDE" << false;
    QTest::newRow("Fiyat Kaydet") << QStringList{"edit", "save"} << "EDE" << false;
    QTest::newRow("clear, then save") << QStringList{"clear:yes", "save"} << "EDE" << false;
    QTest::newRow("paste") << QStringList{"paste"} << "DED" << true;
    QTest::newRow("tab entry in the edit mode") << QStringList{"edit", "tab"} << "EDE" << false;
    QTest::newRow("tab entry after a clear") << QStringList{"clear:yes", "tab"} << "EDE" << false;
}

void TestZelvaranFiyat::commandStates()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, expected);
    QFETCH(bool, editable);
    MessageBoxRecorder boxes;
    // This case needs a window that was not shown, so it is handled before OpenForm, whose
    // constructor calls show(). It also checks that the working table is still closed at that
    // point.
    if (steps == QStringList{"create"}) {
        TfrmZelvaran form;
        QCOMPARE(states(form), expected);
        QVERIFY(!form.vtProfil->isActive());
        return;
    }
    OpenForm form;
    for (const QString &step : std::as_const(steps)) {
        if (step == u"edit") {
            form->barFiyatDuzenle->trigger();
        } else if (step == u"cancel") {
            form->barIslemIptal->trigger();
        } else if (step.startsWith(u"clear:")) {
            // The answer must be set before the trigger, since the question comes up and is
            // answered while the command is still running.
            boxes.answer(step.endsWith(u"yes") ? QMessageBox::Yes : QMessageBox::No);
            form->barFiyatlariSil->trigger();
        } else if (step == u"save") {
            form->barFiyatKaydet->trigger();
        } else if (step == u"paste") {
            // The paste needs a focused cell to start from. "1,5" is a number with a decimal
            // comma, as the fixture's Turkish settings write it. No edit step comes first: the
            // paste is expected to open the edit mode itself.
            form->grProfilDBTableView1->setFocusedRow(0);
            form->grProfilDBTableView1->setFocusedColumn(4);
            QGuiApplication::clipboard()->setText(QStringLiteral("1,5"));
            form->barExceldenYapistir->trigger();
        } else if (step == u"tab") {
            // After a clear the zeroed prices are unsaved, so entering another tab asks whether
            // they may go. Without this Yes the tab change would be refused and the check below
            // would fail.
            boxes.answer(QMessageBox::Yes);
            QVERIFY(form->cxPageControl1->setCurrentWidget(form->tsBorular));
        }
    }
    // Steps such as a clear or a save show boxes of their own, which is fine. Only an error box
    // fails the case, and its text is printed.
    for (const ui::MessageBoxRequest &box : boxes.calls())
        QVERIFY2(box.icon != QMessageBox::Critical, qPrintable(box.text));
    QCOMPARE(states(*form.get()), expected);
    // The active tab is asked for its view instead of naming the one of "Profil", because the
    // "tab" step ends on "Borular".
    TTabBilgi info;
    QVERIFY(form->GetActiveTabInfo(info));
    QCOMPARE(editMode(info.View),
             editable ? QStringLiteral("editable") : QStringLiteral("read-only"));
    if (editable) {
        // editMode only tells that some style is set. Here the last column's font and text colour
        // are compared with the main window's shared edit style.
        const ui::GridColumn &price = info.View->columns().last();
        QCOMPARE(price.contentStyle.font,
                 std::optional<QFont>(TfrmMain::stylRepos().cxStyleFiyatDuzenle.Font));
        QCOMPARE(price.contentStyle.textColor, TfrmMain::stylRepos().cxStyleFiyatDuzenle.TextColor);
    }
}

void TestZelvaranFiyat::saveStatementPerTab_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("statement");
    // The embedded file has no other desk: every row is written with the
    // plain statement. On a server only changed cells are written, so a
    // save without a change runs no statement at all.
    const bool server = !velmora::test::FbTestFolder::testServer().isEmpty();
    // Builds the expected text from the thicknesses: 100 and 120 for a table T give "UPDATE T SET
    // HR_100 = :HR_100, HR_120 = :HR_120 WHERE ID = :ID". On a server it returns an empty text,
    // which the test reads as "no statement was run".
    auto statement = [server](const char *table, std::initializer_list<int> thicknesses) {
        if (server)
            return QString();
        QStringList items;
        for (int t : thicknesses)
            items << QStringLiteral("HR_%1 = :HR_%1").arg(t);
        return QStringLiteral("UPDATE %1 SET %2 WHERE ID = :ID")
            .arg(QLatin1String(table), items.join(QStringLiteral(", ")));
    };
    // The order counts, because the statement is compared as text. The two lists are not
    // interchangeable: pipes have no 140, 190 and 900 but have 1200, which profiles lack.
    const auto profile = {100, 120, 140, 150, 190, 200, 240, 250, 290,
                          300, 400, 500, 600, 700, 800, 900, 1000};
    const auto pipe = {100, 120, 150, 200, 240, 250, 290, 300, 400, 500, 600, 700, 800, 1000, 1200};
    // The number after the row's name is the tab's index in the page control, so moving or
    // inserting a tab means renumbering these rows.
    QTest::newRow("Profil") << 0 << statement("ZLV_KPROFIL", profile);
    QTest::newRow("Boyalı Profil") << 1 << statement("ZLV_BKPROFIL", profile);
    QTest::newRow("Borular") << 2 << statement("ZLV_KBORU", pipe);
    QTest::newRow("Boyalı Borular") << 3 << statement("ZLV_BKBORU", pipe);
    QTest::newRow("İskele Boruları")
        << 4
        << (server ? QString()
                   : QStringLiteral("UPDATE ZLV_ISKELEBORU SET HR_250 = :HR_250, HR_300 = :HR_300, "
                                    "HR_320 = :HR_320, HR_360 = :HR_360, HR_400 = :HR_400, "
                                    "HR_500 = :HR_500 WHERE ID = :ID"));
    // The list the grid shows itself: names and prices as typed.
    QTest::newRow("Diğer Malzeme")
        << 5
        << QStringLiteral("UPDATE ZLV_DIGERMALZ SET MALZEMEADI = :MALZEMEADI, FIYATI = :FIYATI "
                          "WHERE ID = :WHERE_VAL");
}

void TestZelvaranFiyat::saveStatementPerTab()
{
    QFETCH(int, tab);
    QFETCH(QString, statement);
    MessageBoxRecorder boxes;
    OpenForm form;
    form->cxPageControl1->setCurrentIndex(tab);
    // A harmless known statement is placed in the shared query first. If the save runs nothing, it
    // is still there afterwards; without it, a statement left by an earlier save could be taken
    // for this one.
    const QString marker = QStringLiteral("SELECT 1 FROM RDB$DATABASE");
    DM->QryDataislem->setSql(marker);
    form->barFiyatDuzenle->trigger();
    form->barFiyatKaydet->trigger();
    QCOMPARE(boxes.texts(), QStringList{savedText});
    QCOMPARE(DM->QryDataislem->sql(), statement.isEmpty() ? marker : statement);
    // The save has to finish the transaction it used. One left open would be met by the next test,
    // as this transaction belongs to the shared data module.
    QVERIFY(!DM->TransFbUpdate->isActive());
}

void TestZelvaranFiyat::saveWritesEveryRowKeepingNulls()
{
    MessageBoxRecorder boxes;
    OpenForm form;
    form->cxPageControl1->setCurrentWidget(form->tsBorular);
    db::MemTable *vt = form->vtBorular;
    ui::GridView *view = form->grBorularDBTableView1;
    // Rows 0 to 2 are typed into below, and the last row must be a different one that this window
    // does not touch, so at least four rows are needed.
    const int last = vt->recordCount() - 1;
    QVERIFY(last >= 3);
    const bool server = !velmora::test::FbTestFolder::testServer().isEmpty();
    // Changed behind the window's back. On the embedded file (one desk) the
    // save writes the grid's row anyway. On a server it is another desk's
    // change to a cell this tab left alone: saved without a question, and
    // that change is kept.
    const QVariant lastId = vt->value(last, 0);
    // The price as the grid loaded it, taken before the change made outside the window. On the
    // embedded file this is the value the save is expected to put back.
    const QVariant lastPrice = cellValue(vt, last, "HR_100");
    m_fixture.exec(
        QStringLiteral("UPDATE ZLV_KBORU SET HR_100 = 4321 WHERE ID = %1").arg(lastId.toInt()));

    form->barFiyatDuzenle->trigger();
    // Three kinds of input side by side: an invalid QVariant empties the cell and must be stored
    // as NULL, 0.0 must stay a zero, and 12.34 is an ordinary price. The checks below make sure
    // that the first two are not merged.
    typeInto(view, 0, "HR_100", QVariant());
    typeInto(view, 1, "HR_120", 0.0);
    typeInto(view, 2, "HR_150", 12.34);
    form->barFiyatKaydet->trigger();
    QCOMPARE(boxes.texts(), QStringList{savedText});

    // Rows and fields are compared by position. This relies on the working table holding the rows
    // by ID and the fields in the table's own column order.
    const QList<QVariantList> db = ZelvaranFixture::rows("SELECT * FROM ZLV_KBORU ORDER BY ID");
    QCOMPARE(db.size(), vt->recordCount());
    for (int r = 0; r < db.size(); ++r) {
        for (int f = 0; f < vt->fieldCount(); ++f)
            QVERIFY2(sameValue(db[r][f], vt->value(r, f)),
                     qPrintable(QStringLiteral("row %1 field %2").arg(r).arg(f)));
    }
    QVERIFY(cellValue(vt, 0, "HR_100").isNull());
    QCOMPARE(cellValue(vt, 1, "HR_120").toDouble(), 0.0);
    QCOMPARE(cellValue(vt, 2, "HR_150").toDouble(), 12.34);
    // On a server the working table must also show the other desk's 4321 after the save. On the
    // embedded file the grid's row was written over it, so the loaded price is back.
    if (server)
        QCOMPARE(cellValue(vt, last, "HR_100").toDouble(), 4321.0);
    else
        QVERIFY(sameValue(cellValue(vt, last, "HR_100"), lastPrice));
    // Zero and empty both show as empty cells.
    QCOMPARE(view->displayText(0, view->columnIndexOfField(u"HR_100")), QString());
    QCOMPARE(view->displayText(1, view->columnIndexOfField(u"HR_120")), QString());
}

void TestZelvaranFiyat::otherMaterialsTypedInTheGridAreStored()
{
    MessageBoxRecorder boxes;
    OpenForm form;
    form->cxPageControl1->setCurrentWidget(form->tsDigerMalz);
    ui::GridView *view = form->grDigerMalzDBTableView1;
    form->barFiyatDuzenle->trigger();
    typeInto(view, 1, "FIYATI", 7.25);
    form->barFiyatKaydet->trigger();
    QCOMPARE(boxes.texts(), QStringList{savedText});
    const QVariant id = view->dataSet()->value(1, view->dataSet()->fieldIndex(u"ID"));
    // value(0) returns an empty default when no row is found, so a missing record ends as 0
    // against 7.25, a failed comparison, and not as an index out of range.
    QCOMPARE(ZelvaranFixture::rows(
                 QStringLiteral("SELECT FIYATI FROM ZLV_DIGERMALZ WHERE ID = %1").arg(id.toInt()))
                 .value(0)
                 .value(0)
                 .toDouble(),
             7.25);
    QVERIFY(!DM->TransFbUpdate->isActive());
}

void TestZelvaranFiyat::failedSaveKeepsTheWork()
{
    MessageBoxRecorder boxes;
    OpenForm form;
    db::MemTable *vt = form->vtProfil;
    ui::GridView *view = form->grProfilDBTableView1;
    const int last = vt->recordCount() - 1;
    const QList<QVariantList> before =
        ZelvaranFixture::rows("SELECT * FROM ZLV_KPROFIL ORDER BY ID");
    // The table itself is made to refuse a price of 100000 or more. The error thus comes from the
    // database in the middle of the save and not from a check in the window.
    m_fixture.exec("ALTER TABLE ZLV_KPROFIL ADD CONSTRAINT CHK_TEST_HR_100 "
                   "CHECK (HR_100 IS NULL OR HR_100 < 100000)");

    form->barFiyatDuzenle->trigger();
    typeInto(view, 0, "HR_200", 55.5);
    // The last row fails, after every other row has been written.
    typeInto(view, last, "HR_100", 250000.0);
    // Row 1 is neither the typed row 0 nor the failing last row. Finding the cursor here after the
    // save shows that it was put back, wherever the save had moved it.
    view->setFocusedRow(1);
    form->barFiyatKaydet->trigger();

    QCOMPARE(boxes.count(), 1);
    // In the user's words, with the row that stopped the save; the engine's
    // text only behind the details, and no row called unsaved on its own.
    const QString text = boxes.last().text;
    QVERIFY2(
        text.startsWith(QStringLiteral("Fiyatlar kaydedilemedi; hiçbir değişiklik yazılmadı.\n")),
        qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("CHK_TEST_HR_100")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("Kaydedilemeyen")), qPrintable(text));
    QVERIFY2(boxes.last().detail.contains(QStringLiteral("CHK_TEST_HR_100")),
             qPrintable(boxes.last().detail));
    const QString failed = cellValue(vt, last, "EBAT1").toString();
    // The first size must end the message or be followed by " / " and a further size. A plain
    // search for the size would accept a wrong row: 40 is also found in 400.
    QVERIFY2(text.endsWith(QStringLiteral("\nKaydı durduran satır: ") + failed) ||
                 text.contains(QStringLiteral("\nKaydı durduran satır: ") + failed +
                               QStringLiteral(" / ")),
             qPrintable(text));
    // The cursor is back where the user had it, not on the failing row.
    QCOMPARE(view->focusedRow(), 1);
    QCOMPARE(vt->currentRow(), 1);
    QCOMPARE(boxes.last().icon, QMessageBox::Critical);
    QVERIFY(!DM->TransFbUpdate->isActive());
    // Nothing of the tab was written.
    QCOMPARE(ZelvaranFixture::rows("SELECT * FROM ZLV_KPROFIL ORDER BY ID"), before);
    // The user's values, the edit mode and "Fiyat Kaydet" stay.
    QCOMPARE(cellValue(vt, 0, "HR_200").toDouble(), 55.5);
    QCOMPARE(cellValue(vt, last, "HR_100").toDouble(), 250000.0);
    QCOMPARE(states(*form.get()), QStringLiteral("DED"));
    QCOMPARE(editMode(view), QStringLiteral("editable"));
    QVERIFY(form->HasUnsavedPrices());

    // Corrected, it saves.
    boxes.clear();
    // Only the refused cell is corrected. The 55.5 typed before the first attempt is not entered
    // again, so finding it in the database below shows that the failed save had kept it as a
    // pending change.
    typeInto(view, last, "HR_100", 99.0);
    form->barFiyatKaydet->trigger();
    QCOMPARE(boxes.texts(), QStringList{savedText});
    const int id0 = vt->value(0, 0).toInt();
    QCOMPARE(ZelvaranFixture::scalar(
                 QStringLiteral("SELECT HR_200 FROM ZLV_KPROFIL WHERE ID = %1").arg(id0))
                 .toDouble(),
             55.5);
    QVERIFY(!form->HasUnsavedPrices());
    // The database is shared by the tests that follow, so the rule added for this one is taken out
    // again.
    m_fixture.exec("ALTER TABLE ZLV_KPROFIL DROP CONSTRAINT CHK_TEST_HR_100");
}

void TestZelvaranFiyat::saveInsideARunningTransaction()
{
    MessageBoxRecorder boxes;
    OpenForm form;
    form->cxPageControl1->setCurrentWidget(form->tsIskBorular);
    db::MemTable *vt = form->vtIskBorular;
    const int id = vt->value(0, 0).toInt();
    const QVariant stored = cellValue(vt, 0, "HR_250");
    form->barFiyatDuzenle->trigger();
    typeInto(form->grIskBorularDBTableView1, 0, "HR_250", 777.0);

    // The transaction is started before the command, so the save finds it running. It may write
    // inside it, but ending it is left to whoever started it, here the test.
    DM->TransFbUpdate->start();
    form->barFiyatKaydet->trigger();
    // Neither committed nor rolled back by the command.
    QVERIFY(DM->TransFbUpdate->isActive());
    // The helper reads through the data module's other transaction, which sees committed data
    // only. The old price here means that the 777 has not been committed.
    QVERIFY(
        sameValue(ZelvaranFixture::scalar(
                      QStringLiteral("SELECT HR_250 FROM ZLV_ISKELEBORU WHERE ID = %1").arg(id)),
                  stored));
    // Ends the transaction the test began. The stored price is then compared once more, and the
    // shared transaction is idle again for the next test.
    DM->TransFbUpdate->rollback();
    QVERIFY(
        sameValue(ZelvaranFixture::scalar(
                      QStringLiteral("SELECT HR_250 FROM ZLV_ISKELEBORU WHERE ID = %1").arg(id)),
                  stored));
}

void TestZelvaranFiyat::clearThenSaveOrCancel()
{
    MessageBoxRecorder boxes;
    OpenForm form;
    form->cxPageControl1->setCurrentWidget(form->tsBBorular);
    db::MemTable *vt = form->vtBBorular;
    ui::GridView *view = form->grBBorularDBTableView1;
    const QList<QVariantList> before =
        ZelvaranFixture::rows("SELECT * FROM ZLV_BKBORU ORDER BY ID");

    boxes.answer(QMessageBox::Yes);
    form->barFiyatlariSil->trigger();
    // One clear brings two boxes: the question, answered with Yes, and then the reminder that
    // nothing is stored before "Fiyat Kaydet".
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(boxes.calls().at(0).text,
             QStringLiteral("Bu sekmedeki TÜM fiyatlar sıfırlanacak. Emin misiniz?"));
    QCOMPARE(boxes.calls().at(0).buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(boxes.calls().at(1).text,
             QStringLiteral("Fiyatlar temizlendi. Değişiklikleri kalıcı yapmak için \"Fiyat "
                            "Kaydet\"e basmayı unutmayın."));
    for (int r = 0; r < vt->recordCount(); ++r) {
        for (int f = 0; f < vt->fieldCount(); ++f) {
            if (vt->fieldDef(f).name.startsWith(u"HR_")) {
                // A clear sets each price to 0, including those that were NULL, while the grid
                // shows an empty cell for it. Fields without the HR_ prefix, such as the ID and
                // the sizes, must keep their values.
                QCOMPARE(vt->value(r, f), QVariant(0.0));
                QCOMPARE(view->displayText(r, view->columnIndexOfField(vt->fieldDef(f).name)),
                         QString());
            } else {
                QVERIFY(sameValue(vt->value(r, f), before[r][f]));
            }
        }
    }
    // Nothing is written until "Fiyat Kaydet"; "İptal" brings the prices back.
    QCOMPARE(ZelvaranFixture::rows("SELECT * FROM ZLV_BKBORU ORDER BY ID"), before);
    form->barIslemIptal->trigger();
    // The count is still 2, so the cancel brought the prices back without a question of its own.
    QCOMPARE(boxes.count(), 2);
    for (int r = 0; r < vt->recordCount(); ++r)
        QCOMPARE(velmora::test::tableRow(vt, r), before[r]);

    boxes.answer(QMessageBox::Yes);
    form->barFiyatlariSil->trigger();
    form->barFiyatKaydet->trigger();
    QCOMPARE(boxes.texts().last(), savedText);
    // Counts the rows where one of three price columns is not 0; none may be left. NULL is asked
    // for separately because NULL <> 0 is not true in SQL, and such a row would slip through the
    // comparison.
    QCOMPARE(ZelvaranFixture::scalar("SELECT COUNT(*) FROM ZLV_BKBORU WHERE HR_100 IS NULL OR "
                                     "HR_100 <> 0 OR HR_700 IS NULL OR HR_700 <> 0 OR "
                                     "HR_1200 IS NULL OR HR_1200 <> 0")
                 .toInt(),
             0);
}

void TestZelvaranFiyat::namesMustBeIdentifiers()
{
    OpenForm form;
    TTabBilgi info;
    QVERIFY(form->GetActiveTabInfo(info));
    const QString marker = QStringLiteral("SELECT 2 FROM RDB$DATABASE");
    DM->QryDataislem->setSql(marker);
    // A table name cannot be a parameter and has to stand in the statement as text. With this one
    // the statement would set a price to 0 and turn the rest, with its WHERE, into a comment, so
    // the save must throw instead.
    info.TableName = QStringLiteral("ZLV_KPROFIL SET HR_100 = 0 --");
    QVERIFY_THROWS_EXCEPTION(EHata, form->SaveTabPrices(info));
    // The marker is still in the query, so the exception came before a statement was put there.
    QCOMPARE(DM->QryDataislem->sql(), marker);

    // A price field whose name is no identifier never reaches the statement.
    db::MemTable bad;
    bad.addField(QStringLiteral("ID"), db::FieldKind::Integer);
    // The name begins with HR_ like a real price field but holds a piece of SQL. The table has no
    // rows, so the names must be checked even when there is nothing to write.
    bad.addField(QStringLiteral("HR_100 = 1, HR_120"), db::FieldKind::Double);
    bad.open();
    info.TableName = QStringLiteral("ZLV_KPROFIL");
    info.VT = &bad;
    QVERIFY_THROWS_EXCEPTION(EHata, form->SaveTabPrices(info));
    QCOMPARE(DM->QryDataislem->sql(), marker);
}

void TestZelvaranFiyat::unsavedQuestionOnTabChange_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("changes");
    QTest::newRow("Yes: lost") << QMessageBox::Yes << true;
    QTest::newRow("No: kept") << QMessageBox::No << false;
}

void TestZelvaranFiyat::unsavedQuestionOnTabChange()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, changes);
    MessageBoxRecorder boxes;
    OpenForm form;
    // Without changes, no question.
    QVERIFY(form->cxPageControl1->setCurrentWidget(form->tsBorular));
    QVERIFY(form->cxPageControl1->setCurrentWidget(form->tsProfil));
    QCOMPARE(boxes.count(), 0);

    form->barFiyatDuzenle->trigger();
    typeInto(form->grProfilDBTableView1, 1, "HR_300", 31.5);
    boxes.answer(answer);
    // setCurrentWidget returns whether the tab was really entered, so the same column states the
    // expected result for Yes (true) and for No (false).
    QCOMPARE(form->cxPageControl1->setCurrentWidget(form->tsBorular), changes);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, unsavedQuestion);
    QCOMPARE(boxes.last().buttons, QMessageBox::Yes | QMessageBox::No);
    // "No" is the default button, so pressing Enter without reading keeps the typed prices.
    QCOMPARE(boxes.last().defaultButton, QMessageBox::No);
    if (changes) {
        QCOMPARE(form->cxPageControl1->currentWidget(), form->tsBorular);
        return;
    }
    QCOMPARE(form->cxPageControl1->currentWidget(), form->tsProfil);
    QCOMPARE(cellValue(form->vtProfil, 1, "HR_300").toDouble(), 31.5);
    QCOMPARE(states(*form.get()), QStringLiteral("DED"));
    // "İptal" discards without asking.
    form->barIslemIptal->trigger();
    QCOMPARE(boxes.count(), 1);
    QVERIFY(!form->HasUnsavedPrices());
}

void TestZelvaranFiyat::unsavedQuestionOnClose_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("Yes: closes") << QMessageBox::Yes;
    QTest::newRow("No: stays open") << QMessageBox::No;
}

void TestZelvaranFiyat::unsavedQuestionOnClose()
{
    QFETCH(QMessageBox::StandardButton, answer);
    MessageBoxRecorder boxes;
    OpenForm form;
    form->barFiyatDuzenle->trigger();
    typeInto(form->grProfilDBTableView1, 0, "HR_100", 12.0);
    boxes.answer(answer);
    form->barKapat->trigger();
    QCOMPARE(boxes.texts(), QStringList{unsavedQuestion});
    if (answer == QMessageBox::Yes) {
        // The closed window is freed later, from the event loop. The macro keeps processing events
        // until the pointer is empty, where a single check right after the click could come too
        // early.
        QTRY_VERIFY(!form.isAlive());
        return;
    }
    QVERIFY(form.isAlive());
    QVERIFY(form->isVisible());
    QCOMPARE(cellValue(form->vtProfil, 0, "HR_100").toDouble(), 12.0);
}

void TestZelvaranFiyat::programEndAsksToo()
{
    MessageBoxRecorder boxes;
    // This test logs in a user with only the right to read and to edit and does not put the
    // fixture's user back. A test declared after it cannot count on EKLE and SIL.
    CurrentUser = TCurrentUser();
    CurrentUser.OKU = CurrentUser.DUZENLE = 1;
    TfrmMain main(nullptr, AppFolder());
    main.SetLoggedIn(true);
    main.LoginOnFirstShow = false;
    main.show();
    main.barZelvaranClick();
    // The QPointer empties itself when the main window frees the work window, which makes both
    // outcomes visible: still set after No, empty after Yes.
    QPointer<TfrmZelvaran> form = qobject_cast<TfrmZelvaran *>(main.ZelvaranForm.data());
    QVERIFY(form);
    form->barFiyatDuzenle->trigger();
    typeInto(form->grProfilDBTableView1, 0, "HR_100", 13.0);

    boxes.answer(QMessageBox::No);
    // The No given for the work window has to stop the main window from closing. The single
    // recorded box shows that the main window adds no question of its own.
    QVERIFY(!main.close());
    QVERIFY(main.isVisible());
    QVERIFY(form);
    QCOMPARE(boxes.texts(), QStringList{unsavedQuestion});

    boxes.answer(QMessageBox::Yes);
    QVERIFY(main.close());
    QTRY_VERIFY(form.isNull());
}

void TestZelvaranFiyat::navigatorRefreshAsksToo()
{
    MessageBoxRecorder boxes;
    OpenForm form;
    ui::GridNavigator *nav = form->grProfil->navigator();
    form->barFiyatDuzenle->trigger();
    // Read before typing, so the reload after Yes can be compared with what the database holds and
    // no fixed price is needed.
    const QVariant stored = cellValue(form->vtProfil, 2, "HR_150");
    typeInto(form->grProfilDBTableView1, 2, "HR_150", 444.0);

    boxes.answer(QMessageBox::No);
    nav->trigger(ui::GridNavigator::Refresh);
    QCOMPARE(boxes.texts(), QStringList{unsavedQuestion});
    QCOMPARE(cellValue(form->vtProfil, 2, "HR_150").toDouble(), 444.0);

    boxes.answer(QMessageBox::Yes);
    nav->trigger(ui::GridNavigator::Refresh);
    QVERIFY(sameValue(cellValue(form->vtProfil, 2, "HR_150"), stored));
    // A refresh that goes ahead also leaves the edit mode, just as "İptal" does.
    QCOMPARE(states(*form.get()), QStringLiteral("EDE"));
}

void TestZelvaranFiyat::changedCellsAreMarked()
{
    MessageBoxRecorder boxes;
    OpenForm form;
    ui::GridView *view = form->grProfilDBTableView1;
    ui::DataSetModel *model = view->dataModel();
    db::MemTable *vt = form->vtProfil;
    const int hr120 = view->columnIndexOfField(u"HR_120");
    const int hr140 = view->columnIndexOfField(u"HR_140");
    // A cell counts as marked when the model returns a background for it. Asking the model makes
    // the check independent of painting.
    auto marked = [&](int row, int column) {
        return model->index(row, column).data(Qt::BackgroundRole).isValid();
    };
    QVERIFY(!marked(0, hr120));

    form->barFiyatDuzenle->trigger();
    const QVariant original = cellValue(vt, 0, "HR_120");
    typeInto(view, 0, "HR_120", 1234.5);
    QVERIFY(marked(0, hr120));
    QVERIFY(!marked(0, hr140));
    QVERIFY(!marked(1, hr120));
    QVERIFY(form->HasUnsavedPrices());
    // Cancelling the row's edit, or typing the old value back, is no change.
    vt->cancel();
    QVERIFY(!marked(0, hr120));
    QVERIFY(!form->HasUnsavedPrices());
    // Both values are posted, so the old one arrives as a second finished change and not as a
    // cancelled one. The mark must go by the loaded price: 1234.5 differs from it, the value typed
    // back does not.
    typeInto(view, 0, "HR_120", 1234.5);
    vt->post();
    typeInto(view, 0, "HR_120", original);
    vt->post();
    QVERIFY(!marked(0, hr120));

    // Pasted cells are marked, and stay marked until the save.
    view->setFocusedRow(3);
    view->setFocusedColumn(hr140);
    // A block of two by two, with a tab between cells and a line break after each row. From row 3,
    // HR_140 it puts 5 and 6 into row 3 and 7 and 8 into row 4. The last line break must not count
    // as a third row, so row 5 stays unmarked.
    QGuiApplication::clipboard()->setText(QStringLiteral("5\t6\r\n7\t8\r\n"));
    form->barExceldenYapistir->trigger();
    QVERIFY(marked(3, hr140) && marked(4, hr140) && marked(3, hr140 + 1));
    QVERIFY(!marked(5, hr140));
    form->barFiyatKaydet->trigger();
    QVERIFY(!marked(3, hr140));
    QVERIFY(!form->HasUnsavedPrices());

    // Cleared cells are marked where the price was not 0 already.
    boxes.answer(QMessageBox::Yes);
    form->barFiyatlariSil->trigger();
    QVERIFY(form->HasUnsavedPrices());
    // The paste saved above left 5 in this cell, so the clear really changes it. A price that was
    // 0 before would carry no mark and could not serve here.
    QVERIFY(marked(3, hr140));
    form->barIslemIptal->trigger();
    QVERIFY(!marked(3, hr140));
}

// Every command that changes prices or rates, for a user with and without
// the edit right.
void TestZelvaranFiyat::editRights_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("duzenle");
    const char *commands[] = {"Fiyat Düzenle",      "Fiyatları Sil", "Excel Yapıştır",
                              "Ctrl+V in the grid", "Fiyat Kaydet",  "Diğer Malzeme kaydet",
                              "İskonto varsayılan", "Kdv varsayılan"};
    // Each command gives two rows, one per value of the right, so the eight commands make sixteen
    // cases. The names are UTF-8 and go through fromUtf8 to keep their Turkish letters for the
    // comparisons in the test.
    for (const char *c : commands) {
        QTest::addRow("%s, without DUZENLE", c) << QString::fromUtf8(c) << false;
        QTest::addRow("%s, with DUZENLE", c) << QString::fromUtf8(c) << true;
    }
}

void TestZelvaranFiyat::editRights()
{
    QFETCH(QString, command);
    QFETCH(bool, duzenle);
    const TCurrentUser saved = CurrentUser;
    // A failed check leaves the test function early. The guard puts the user back in that case
    // too, so the next case does not start without the edit right.
    const auto restore = qScopeGuard([saved] { CurrentUser = saved; });
    MessageBoxRecorder boxes;
    OpenForm form;
    // The "Ctrl+V in the grid" case sends a real key press, which needs keyboard focus and so an
    // active window.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // The two save commands need something to save, and typing it takes the edit right. The edits
    // are therefore made here, before the right is taken away further down.
    if (command == u"Diğer Malzeme kaydet") {
        form->cxPageControl1->setCurrentWidget(form->tsDigerMalz);
        form->barFiyatDuzenle->trigger();
        typeInto(form->grDigerMalzDBTableView1, 0, "MALZEMEADI", QStringLiteral("Yeni Ad"));
    } else if (command == u"Fiyat Kaydet") {
        form->barFiyatDuzenle->trigger();
        typeInto(form->grProfilDBTableView1, 0, "HR_100", 41.0);
    }
    const QList<QVariantList> profiles =
        ZelvaranFixture::rows("SELECT * FROM ZLV_KPROFIL ORDER BY ID");
    const QList<QVariantList> materials =
        ZelvaranFixture::rows("SELECT * FROM ZLV_DIGERMALZ ORDER BY ID");
    const QList<QVariantList> rates =
        ZelvaranFixture::rows("SELECT * FROM SIS_ORANLAR ORDER BY ID");
    const QString before = states(*form.get());
    // Copied after the typing above, so the kept edit belongs to the expected state: a refused
    // save must not drop it.
    const QList<QVariantList> copy = [&] {
        QList<QVariantList> r;
        for (int i = 0; i < form->vtProfil->recordCount(); ++i)
            r << velmora::test::tableRow(form->vtProfil, i);
        return r;
    }();

    CurrentUser = TCurrentUser();
    CurrentUser.OKU = CurrentUser.EKLE = CurrentUser.SIL = 1;
    CurrentUser.DUZENLE = duzenle ? 1 : 0;
    QGuiApplication::clipboard()->setText(QStringLiteral("7\t8\r\n"));
    form->grProfilDBTableView1->setFocusedRow(1);
    form->grProfilDBTableView1->setFocusedColumn(
        form->grProfilDBTableView1->columnIndexOfField(u"HR_100"));
    // These are entered so that a rate save that was not refused would have a value to write,
    // which the comparison of SIS_ORANLAR further down would show if it differs from the stored
    // one.
    form->txtIskonto->setValue(33);
    form->txtKdvOrani->setValue(9);
    boxes.answer(QMessageBox::Yes); // "Fiyatları Sil" asks first when allowed
    // The click methods are called directly because a disabled QAction ignores trigger(). This way
    // the check of the right inside the command is tested, whatever state its button has.
    if (command == u"Fiyat Düzenle")
        form->barFiyatDuzenleClick();
    else if (command == u"Fiyatları Sil")
        form->barFiyatlariSilClick();
    else if (command == u"Excel Yapıştır")
        form->barExceldenYapistirClick();
    else if (command == u"Ctrl+V in the grid") {
        form->grProfilDBTableView1->setFocus();
        QTest::keyClick(form->grProfilDBTableView1, Qt::Key_V, Qt::ControlModifier);
    } else if (command == u"Fiyat Kaydet" || command == u"Diğer Malzeme kaydet")
        form->barFiyatKaydetClick();
    else if (command == u"İskonto varsayılan")
        form->btnIskKaydetClick();
    else
        form->btnKdvKaydetClick();

    const QString refusal = QStringLiteral("Kayıt DÜZENLEME yetkisine sahip değilsiniz.");
    if (duzenle) {
        // With the right, only the absence of the refusal is checked. The commands may show other
        // boxes, such as the one after a save, and their results are covered by the other tests.
        QVERIFY(!boxes.texts().contains(refusal));
        return;
    }
    // Exactly one box is expected, so for "Fiyatları Sil" the refusal comes before the question
    // and the prepared Yes is not used.
    QCOMPARE(boxes.texts(), QStringList{refusal});
    QCOMPARE(boxes.last().caption, QStringLiteral("Kayıt Düzenleme"));
    // Nothing changed: not the database, the working copy or the commands.
    QCOMPARE(ZelvaranFixture::rows("SELECT * FROM ZLV_KPROFIL ORDER BY ID"), profiles);
    QCOMPARE(ZelvaranFixture::rows("SELECT * FROM ZLV_DIGERMALZ ORDER BY ID"), materials);
    QCOMPARE(ZelvaranFixture::rows("SELECT * FROM SIS_ORANLAR ORDER BY ID"), rates);
    // The states are compared with those before the command and not with a fixed text: the two
    // save cases stand in the edit mode, the others do not.
    QCOMPARE(states(*form.get()), before);
    for (int i = 0; i < copy.size(); ++i)
        QCOMPARE(velmora::test::tableRow(form->vtProfil, i), copy.at(i));
    boxes.answer(QMessageBox::Yes); // let the kept edits go with the window
}

// The other materials' grid save checks what their record window checks.
void TestZelvaranFiyat::otherMaterialsGridSaveChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message"); // empty: saved

    QTest::newRow("blanks only") << "   "
                                 << "Malzeme Adı bilgisi yazılmalıdır...";
    QTest::newRow("empty") << ""
                           << "Malzeme Adı bilgisi yazılmalıdır...";
    // A name of twenty characters has to be stored whole; the test reads it back and would notice
    // a shortened one.
    QTest::newRow("twenty characters") << QString(20, u'K') << "";
}

void TestZelvaranFiyat::otherMaterialsGridSaveChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    MessageBoxRecorder boxes;
    OpenForm form;
    form->cxPageControl1->setCurrentWidget(form->tsDigerMalz);
    ui::GridView *view = form->grDigerMalzDBTableView1;
    // Row 2 receives the name and row 0 the cursor, so at least three rows must be shown.
    QVERIFY(view->visibleRowCount() >= 3);
    const QList<QVariantList> before =
        ZelvaranFixture::rows("SELECT * FROM ZLV_DIGERMALZ ORDER BY ID");
    form->barFiyatDuzenle->trigger();
    db::DataSet *shown = view->dataSet();
    // The name is written through the data set and not through the cell as typeInto does. The
    // check after the post makes sure that even a blank name arrived there unchanged, so a refusal
    // can only come from the save.
    shown->setCurrentRow(2);
    shown->edit();
    shown->fieldByName(u"MALZEMEADI").setValue(name);
    shown->post();
    QCOMPARE(shown->fieldByName(u"MALZEMEADI").asString(), name);
    // The cursor is moved away from the edited row. If it stands on row 2 after the refusal, the
    // save has put it there.
    view->setFocusedRow(0);
    form->barFiyatKaydet->trigger();
    if (message.isEmpty()) {
        QCOMPARE(boxes.texts(), QStringList{savedText});
        QCOMPARE(ZelvaranFixture::scalar(QStringLiteral("SELECT MALZEMEADI FROM ZLV_DIGERMALZ "
                                                        "WHERE ID = %1")
                                             .arg(before[2][0].toString())),
                 QVariant(name));
        return;
    }
    QCOMPARE(boxes.texts(), QStringList{message});
    QCOMPARE(boxes.last().caption, QStringLiteral("Uyarı"));
    QCOMPARE(ZelvaranFixture::rows("SELECT * FROM ZLV_DIGERMALZ ORDER BY ID"), before);
    // The user is put on the row to correct, still in the edit mode.
    QCOMPARE(view->focusedRow(), 2);
    QCOMPARE(view->focusedColumn(), view->columnIndexOfField(u"MALZEMEADI"));
    QCOMPARE(states(*form.get()), QStringLiteral("DED"));
    boxes.answer(QMessageBox::Yes);
}

void TestZelvaranFiyat::lostConnectionIsReportedInTurkish()
{
    MessageBoxRecorder boxes;
    OpenForm form;
    db::MemTable *vt = form->vtProfil;
    ui::GridView *view = form->grProfilDBTableView1;
    form->barFiyatDuzenle->trigger();
    typeInto(view, 0, "HR_200", 77.25);
    // Another attachment ends the program's own, as a server shutting down would.
    m_fixture.execElsewhere(
        "DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION");
    form->barFiyatKaydet->trigger();

    // The lost connection must lead to one box only, with the Turkish sentence in the text and
    // further details kept in the detail part.
    QCOMPARE(boxes.count(), 1);
    QVERIFY2(boxes.last().text.startsWith(
                 QStringLiteral("Fiyatlar kaydedilemedi; hiçbir değişiklik yazılmadı.\n"
                                "Veri tabanı bağlantısı kesildi.")),
             qPrintable(boxes.last().text));
    QVERIFY(!boxes.last().detail.isEmpty());
    // The typed value and the edit mode stay for a save after reconnecting.
    QCOMPARE(cellValue(vt, 0, "HR_200").toDouble(), 77.25);
    QCOMPARE(editMode(view), QStringLiteral("editable"));
    QVERIFY(form->HasUnsavedPrices());
}

// "Yenile" whose read fails (the connection gone): the grid keeps its rows,
// the typed price and its mark, and the edit mode, for a save once the
// database is back.
void TestZelvaranFiyat::failedRefreshKeepsTheGrid()
{
    MessageBoxRecorder boxes;
    OpenForm form;
    db::MemTable *vt = form->vtProfil;
    ui::GridView *view = form->grProfilDBTableView1;
    const int rows = vt->recordCount();
    QVERIFY(rows > 2);
    // A size from a row that is not edited. Compared again after the failed read, it shows that
    // the old rows are still there and not just the same number of empty ones.
    const QVariant size = cellValue(vt, 1, "EBAT1");
    form->barFiyatDuzenle->trigger();
    typeInto(view, 2, "HR_200", 66.5);
    m_fixture.execElsewhere(
        "DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION");
    // Runs when the test ends, also after a failed check, and before the window is destroyed, as
    // it is declared after it. The next test opens a window and needs the connection. The
    // disconnect may throw because the server side has gone, so its error is dropped and connect()
    // still runs.
    const auto reconnect = qScopeGuard([] {
        try {
            DM->ConFbVelmora->disconnect();
        } catch (const std::exception &) {
            // The attachment is gone already.
        }
        DM->ConFbVelmora->connect();
    });
    boxes.answer(QMessageBox::Yes); // drop the edits: the read is what fails
    view->refresh();

    // The question about unsaved prices may come first, so the number of boxes is left open. The
    // last one must be the error of the failed read.
    QVERIFY(boxes.count() >= 1);
    QCOMPARE(boxes.last().icon, QMessageBox::Critical);
    QCOMPARE(vt->recordCount(), rows);
    QCOMPARE(cellValue(vt, 1, "EBAT1"), size);
    QCOMPARE(cellValue(vt, 2, "HR_200").toDouble(), 66.5);
    QVERIFY(form->HasUnsavedPrices());
    QCOMPARE(editMode(view), QStringLiteral("editable"));
}

// Creates the application object and runs the slots of the class. The .moc file is included below
// because a class with Q_OBJECT that is declared in a .cpp file needs its generated code in the
// same file.
QTEST_MAIN(TestZelvaranFiyat)
#include "tst_zelvaranfiyat.moc"
