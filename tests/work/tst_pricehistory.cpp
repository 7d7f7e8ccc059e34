// The price history: what "Fiyat Kaydet" records in its own transaction,
// nothing when the save fails, the reading back for a cell,
// a row and a list, and a database without the history table still saving.
#include "tst_zelvaran_fixture.h"

#include "app/CurrentUser.h"
#include "db/Connection.h"
#include "support/MessageBoxRecorder.h"
#include "ui/DataSetModel.h"
#include "work/PriceHistory.h"
#include "work/PriceSave.h"
#include "work/uFiyatGecmisi.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

using velmora::test::MessageBoxRecorder;
using velmora::test::OpenForm;
using velmora::test::ZelvaranFixture;

namespace {

const QString savedText = QStringLiteral("Fiyatlar başarıyla kaydedildi.");

// The value goes in through the grid's model, and a refusal by setData fails the test. QVERIFY
// returns only from this helper, so the calling test still runs on to its next step.
void typeInto(ui::GridView *view, int row, const char *field, const QVariant &value)
{
    ui::DataSetModel *model = view->dataModel();
    QVERIFY(model->setData(model->index(row, view->columnIndexOfField(QString::fromLatin1(field))),
                           value));
}

// Reads the raw value from the dataset by field name, without the grid's formatting, so prices can
// be compared as numbers and a null stays a null.
QVariant cell(db::DataSet *table, int row, const char *field)
{
    return table->value(row, table->fieldIndex(QLatin1String(field)));
}

// Cells recorded, over every save.
int historyCount()
{
    // ADET holds the number of cells of one save, hence the sum and not a count of rows. SUM over
    // no rows is NULL in SQL, which COALESCE turns into 0.
    return ZelvaranFixture::scalar(
               QStringLiteral("SELECT COALESCE(SUM(ADET), 0) FROM ZLV_FIYATGECMISI"))
        .toInt();
}

} // namespace

// Qt Test runs the slots in the order declared here, and they share one database.
// olderDatabaseSavesWithoutHistory drops the history table that init() clears before each test, so
// it has to stay last.
class TestPriceHistory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void linesRoundTrip();
    void saveRecordsEveryWrittenChange();
    void readsCellRowAndListNewestFirst();
    void historyWindowShowsAndTakesBack();
    void failedSaveRecordsNothing();
    void olderDatabaseSavesWithoutHistory();

private:
    ZelvaranFixture m_fixture;
};

void TestPriceHistory::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.setUp(&error), qPrintable(error));
    CurrentUser = TCurrentUser();
    // This name ends up in the KULLANICI column of each save; the comparisons with "Admin" below
    // rest on it.
    CurrentUser.UserName = QStringLiteral("Admin");
    CurrentUser.EKLE = CurrentUser.DUZENLE = CurrentUser.SIL = CurrentUser.OKU = 1;
}

void TestPriceHistory::cleanupTestCase()
{
    CurrentUser = TCurrentUser();
}

void TestPriceHistory::init()
{
    // Lets each test count from zero. Rows whose ADET is not above 0 stay, and the SELECT in
    // saveRecordsEveryWrittenChange leaves them out by the same condition.
    m_fixture.exec(QStringLiteral("DELETE FROM ZLV_FIYATGECMISI WHERE ADET > 0"));
}

void TestPriceHistory::linesRoundTrip()
{
    // Values come back as the very doubles; tabs or line breaks in a size
    // cannot split a line.
    const QString text =
        PriceHistoryLine(7, QStringLiteral("HR_200"), 1220.55, 0.1 + 0.2, QStringLiteral("40x40")) +
        PriceHistoryLine(8, QStringLiteral("HR_100"), QVariant(), 5.0, QStringLiteral("a\tb\nc")) +
        QStringLiteral("garbage line\n");
    const std::vector<TFiyatGecmisiHucresi> cells = ParsePriceHistoryText(text);
    // Three lines go in and two cells come out: the line that cannot be read is skipped, and the
    // good ones before it are kept.
    QCOMPARE(cells.size(), std::size_t(2));
    QCOMPARE(cells[0].RowId, 7);
    QCOMPARE(cells[0].Old.toDouble(), 1220.55);
    QCOMPARE(cells[0].New.toDouble(), 0.1 + 0.2);
    QCOMPARE(cells[0].Size, QStringLiteral("40x40"));
    // A price that was empty comes back as null and not as 0, so "no price" and "price 0" stay
    // apart.
    QVERIFY(cells[1].Old.isNull());
    QCOMPARE(cells[1].New.toDouble(), 5.0);
    QCOMPARE(cells[1].Size, QStringLiteral("a b c"));
}

void TestPriceHistory::saveRecordsEveryWrittenChange()
{
    // Declared ahead of the form and so destroyed after it, the recorder is also there while the
    // form opens and closes.
    MessageBoxRecorder boxes;
    OpenForm form;
    db::MemTable *vt = form->vtProfil;
    ui::GridView *view = form->grProfilDBTableView1;
    QVERIFY(PriceHistoryAvailable());
    // Read before typing, which overwrites them in the table. Neither may be empty: clearing
    // HR_150 in row 1 is a change only if it held a price.
    const QVariant old0 = cell(vt, 0, "HR_200");
    const QVariant old1 = cell(vt, 1, "HR_150");
    QVERIFY(!old0.isNull() && !old1.isNull());
    const int id0 = cell(vt, 0, "ID").toInt();
    const int id1 = cell(vt, 1, "ID").toInt();
    // A second of margin on each side takes up any difference in precision between this clock and
    // the time stored in the database.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);

    form->barFiyatDuzenle->trigger();
    typeInto(view, 0, "HR_200", 123.45);
    typeInto(view, 1, "HR_150", QVariant());            // cleared
    typeInto(view, 2, "HR_100", cell(vt, 2, "HR_100")); // typed again as it was
    form->barFiyatKaydet->trigger();
    QCOMPARE(boxes.texts(), QStringList{savedText});
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    // One record for the save, with the two changed cells.
    const QList<QVariantList> saves = ZelvaranFixture::rows(
        "SELECT LISTE, KULLANICI, ADET, ZAMAN FROM ZLV_FIYATGECMISI WHERE ADET > 0");
    QCOMPARE(saves.size(), 1);
    // Three cells were typed but ADET is 2, as the one typed again with its old value does not
    // count. LISTE holds the list's table name, which is also what the filter below searches by.
    QCOMPARE(saves[0].mid(0, 3),
             (QVariantList{QStringLiteral("ZLV_KPROFIL"), QStringLiteral("Admin"), 2}));
    const QDateTime time = saves[0].value(3).toDateTime();
    QVERIFY2(time >= before && time <= after, qPrintable(time.toString(Qt::ISODateWithMs)));

    TFiyatGecmisiSuzgec filter;
    filter.List = QStringLiteral("ZLV_KPROFIL");
    const QList<TFiyatGecmisiSatiri> rows = ReadPriceHistory(filter);
    QCOMPARE(rows.size(), 2);
    // The pattern "." keeps only the sizes with at least one character, so that "40", "" and "2"
    // would be joined as "40 / 2" with no empty part between.
    const QString size0 =
        QStringList{cell(vt, 0, "EBAT1").toString(), cell(vt, 0, "EBAT2").toString(),
                    cell(vt, 0, "EBAT3").toString()}
            .filter(QRegularExpression(QStringLiteral(".")))
            .join(QStringLiteral(" / "));
    // Both cells belong to one save and share its time, so the time cannot order them; the cell of
    // row 0 is expected before that of row 1.
    QCOMPARE(rows[0].RowId, id0);
    QCOMPARE(rows[0].Size, size0);
    QCOMPARE(rows[0].Column, QStringLiteral("HR_200"));
    QCOMPARE(rows[0].Old.toDouble(), old0.toDouble());
    QCOMPARE(rows[0].New.toDouble(), 123.45);
    QCOMPARE(rows[0].User, QStringLiteral("Admin"));
    QCOMPARE(rows[0].Time, time);
    QCOMPARE(rows[1].RowId, id1);
    QCOMPARE(rows[1].Column, QStringLiteral("HR_150"));
    QCOMPARE(rows[1].Old.toDouble(), old1.toDouble());
    // A cleared price is recorded as a change to null.
    QVERIFY(rows[1].New.isNull());
}

void TestPriceHistory::readsCellRowAndListNewestFirst()
{
    MessageBoxRecorder boxes;
    OpenForm form;
    db::MemTable *vt = form->vtProfil;
    ui::GridView *view = form->grProfilDBTableView1;
    const int id0 = cell(vt, 0, "ID").toInt();
    const QVariant original = cell(vt, 0, "HR_200");

    form->barFiyatDuzenle->trigger();
    // The first save records three cells, two in row 0 and one in row 1. The second adds one more
    // for row 0, which makes four in all.
    typeInto(view, 0, "HR_200", 10.5);
    typeInto(view, 0, "HR_240", 20.5);
    typeInto(view, 1, "HR_200", 30.5);
    form->barFiyatKaydet->trigger();
    // The name changes while the form stays open, so the record has to take the user as it is at
    // the moment of saving.
    CurrentUser.UserName = QStringLiteral("Ayşe");
    form->barFiyatDuzenle->trigger();
    typeInto(view, 0, "HR_200", 11.5);
    form->barFiyatKaydet->trigger();
    CurrentUser.UserName = QStringLiteral("Admin");
    QCOMPARE(boxes.texts(), (QStringList{savedText, savedText}));

    TFiyatGecmisiSuzgec filter;
    filter.List = QStringLiteral("ZLV_KPROFIL");
    filter.RowId = id0;
    filter.Column = QStringLiteral("HR_200");
    QList<TFiyatGecmisiSatiri> rows = ReadPriceHistory(filter);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].User, QStringLiteral("Ayşe"));
    // The old price of the second save is the new price of the first, 10.5, so the records of a
    // cell form an unbroken chain.
    QCOMPARE(rows[0].Old.toDouble(), 10.5);
    QCOMPARE(rows[0].New.toDouble(), 11.5);
    QCOMPARE(rows[1].User, QStringLiteral("Admin"));
    QCOMPARE(rows[1].Old.toDouble(), original.toDouble());
    // Equal times are allowed, since the two saves follow each other at once.
    QVERIFY(rows[0].Time >= rows[1].Time);

    // A part of the filter left unset does not restrict. Row 0 alone has HR_200 twice and HR_240
    // once, 3 cells; without the row the HR_200 of row 1 joins them, 4; by the second user there
    // is 1.
    filter.Column.clear();
    QCOMPARE(ReadPriceHistory(filter).size(), 3);
    filter.RowId.reset();
    QCOMPARE(ReadPriceHistory(filter).size(), 4);
    filter.User = QStringLiteral("Ayşe");
    QCOMPARE(ReadPriceHistory(filter).size(), 1);
    filter.User.clear();
    filter.From = QDate::currentDate().addDays(1);
    QCOMPARE(ReadPriceHistory(filter).size(), 0);
    // The end date takes in its whole day. If it meant midnight at the day's start, a range from
    // today to today would lose the saves just made.
    filter.From = QDate::currentDate();
    filter.To = QDate::currentDate();
    QCOMPARE(ReadPriceHistory(filter).size(), 4);
    filter.To = QDate::currentDate().addDays(-1);
    QCOMPARE(ReadPriceHistory(filter).size(), 0);
    bool more = false;
    // An invalid date leaves the end open again. With a limit of 3 and four cells found, three
    // come back and the flag says that there are more.
    filter.To = QDate();
    QCOMPARE(ReadPriceHistory(filter, 3, &more).size(), 3);
    QVERIFY(more);
    QCOMPARE(PriceHistoryUsers(filter.List), (QStringList{"Admin", "Ayşe"}));
    filter.List = QStringLiteral("ZLV_KBORU");
    QCOMPARE(ReadPriceHistory(filter).size(), 0);
}

void TestPriceHistory::historyWindowShowsAndTakesBack()
{
    MessageBoxRecorder boxes;
    OpenForm form;
    db::MemTable *vt = form->vtProfil;
    ui::GridView *view = form->grProfilDBTableView1;
    const QVariant original = cell(vt, 0, "HR_200");
    form->barFiyatDuzenle->trigger();
    typeInto(view, 0, "HR_200", 88.5);
    form->barFiyatKaydet->trigger();
    QCOMPARE(boxes.texts(), QStringList{savedText});
    QCOMPARE(cell(vt, 0, "HR_200").toDouble(), 88.5);
    QVERIFY(form->barFiyatGecmisi->isEnabled());

    // The focused cell decides what the window opens on, so the focus is set before the command is
    // triggered; the scope is then expected to be the single cell.
    view->setFocusedRow(0);
    view->setFocusedColumn(view->columnIndexOfField(u"HR_200"));
    QStringList shown;
    QString info;
    bool seen = false;
    // The command opens a modal window and returns only when that is closed. The timer is
    // therefore set beforehand and fires inside the window's own event loop. The locals captured
    // by reference are still alive then, and seen tells whether the window was met at all.
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TfrmFiyatGecmisi *>(QApplication::activeModalWidget());
        if (!d)
            return;
        seen = true;
        QCOMPARE(d->cmbKapsam->currentData().toInt(), int(TfrmFiyatGecmisi::Hucre));
        QCOMPARE(d->grdGecmis->rowCount(), 1);
        // Collecting starts at grid column 1, so shown.value(0) further down is column 1 and not
        // column 0.
        for (int c = 1; c < d->grdGecmis->columnCount(); ++c)
            shown << d->grdGecmis->item(0, c)->text();
        // The label is read after the click, because only then is it expected to point to the save
        // that is still to be made.
        d->btnEskiDegeriAl->click();
        info = d->lblBilgi->text();
        d->btnKapat->click();
    });
    form->barFiyatGecmisi->trigger();
    QVERIFY(seen);
    // A fixed Turkish locale keeps the expected text independent of the machine: 88.5 has to show
    // as "88,50 ₺".
    const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    QCOMPARE(shown.value(0), QStringLiteral("Admin"));
    QCOMPARE(shown.value(2), QStringLiteral("2,00 HR"));
    QCOMPARE(shown.value(3), tr.toString(original.toDouble(), 'f', 2) + QStringLiteral(" ₺"));
    QCOMPARE(shown.value(4), QStringLiteral("88,50 ₺"));
    QVERIFY2(info.contains(QStringLiteral("Fiyat Kaydet")), qPrintable(info));
    // Taken back into the tab in the edit mode, not yet saved.
    QCOMPARE(cell(vt, 0, "HR_200").toDouble(), original.toDouble());
    QVERIFY(form->HasUnsavedPrices());
    QVERIFY(form->barFiyatKaydet->isEnabled());
    // Cancelling returns to 88.5, the last saved price, and not to the original: a price taken
    // back is an ordinary edit until it is saved.
    form->barIslemIptal->trigger();
    QCOMPARE(cell(vt, 0, "HR_200").toDouble(), 88.5);
}

void TestPriceHistory::failedSaveRecordsNothing()
{
    MessageBoxRecorder boxes;
    OpenForm form;
    db::MemTable *vt = form->vtProfil;
    ui::GridView *view = form->grProfilDBTableView1;
    const int last = vt->recordCount() - 1;
    // The limit sits in the database, so 250000 is refused while the save is writing, and 99 in
    // the second attempt passes.
    m_fixture.exec("ALTER TABLE ZLV_KPROFIL ADD CONSTRAINT CHK_TEST_HISTORY "
                   "CHECK (HR_100 IS NULL OR HR_100 < 100000)");
    form->barFiyatDuzenle->trigger();
    typeInto(view, 0, "HR_200", 55.5);
    // The last row fails after the others were written and their changes noted.
    typeInto(view, last, "HR_100", 250000.0);
    form->barFiyatKaydet->trigger();
    QCOMPARE(boxes.count(), 1);
    QVERIFY(boxes.last().text.startsWith(
        QStringLiteral("Fiyatlar kaydedilemedi; hiçbir değişiklik yazılmadı.")));
    // The 55.5 in row 0 is valid and would count as one cell by itself; 0 shows that its record
    // went back together with the price.
    QCOMPARE(historyCount(), 0);

    // Corrected, the save records both cells.
    boxes.clear();
    // Only the refused cell is typed again. The count of 2 shows that the form kept the 55.5
    // through the failed save.
    typeInto(view, last, "HR_100", 99.0);
    form->barFiyatKaydet->trigger();
    QCOMPARE(boxes.texts(), QStringList{savedText});
    QCOMPARE(historyCount(), 2);
    m_fixture.exec("ALTER TABLE ZLV_KPROFIL DROP CONSTRAINT CHK_TEST_HISTORY");
}

void TestPriceHistory::olderDatabaseSavesWithoutHistory()
{
    // A file from before the history: the save goes on as it always did.
    DM->ConFbVelmora->disconnect();
    // Firebird can refuse to drop a table that another connection has in use, so the program's
    // connection is closed around this. After connecting again, the check for the table has to
    // give a new answer.
    m_fixture.exec(QStringLiteral("DROP TABLE ZLV_FIYATGECMISI"));
    DM->ConFbVelmora->connect();
    QVERIFY(!PriceHistoryAvailable());
    MessageBoxRecorder boxes;
    OpenForm form;
    // The history's command says how to get it.
    QVERIFY(!form->barFiyatGecmisi->isEnabled());
    QVERIFY(form->barFiyatGecmisi->toolTip().contains(QStringLiteral("velmora-dbinit --upgrade")));
    db::MemTable *vt = form->vtProfil;
    ui::GridView *view = form->grProfilDBTableView1;
    const int id0 = cell(vt, 0, "ID").toInt();
    form->barFiyatDuzenle->trigger();
    typeInto(view, 0, "HR_200", 77.25);
    form->barFiyatKaydet->trigger();
    QCOMPARE(boxes.texts(), QStringList{savedText});
    // Read from the database and not from the grid, where the typed price would stand even without
    // a save.
    QCOMPARE(ZelvaranFixture::scalar(
                 QStringLiteral("SELECT HR_200 FROM ZLV_KPROFIL WHERE ID = %1").arg(id0))
                 .toDouble(),
             77.25);
}

QTEST_MAIN(TestPriceHistory)
#include "tst_pricehistory.moc"
