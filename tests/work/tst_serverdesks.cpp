// Several desks on one Firebird server: two connections save the same prices
// and neither update is lost; a save's event reaches the other desk's work
// window, whose bar reloads the tab; a row held by another desk's open save
// keeps this desk's edits. Runs against the private test server
// (scripts/fbserver.sh run sets VELMORA_TEST_SERVER); skipped without one.
#include "app/AppTestUtil.h"
#include "app/CurrentUser.h"
#include "data/uDM.h"
#include "db/Connection.h"
#include "db/Events.h"
#include "db/MemTable.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "support/AppTestFolder.h"
#include "support/MessageBoxRecorder.h"
#include "ui/DataSetModel.h"
#include "ui/GridView.h"
#include "work/PriceChangeBar.h"
#include "work/PriceSave.h"
#include "work/uZelvaran.h"
#include "work/uZelvaranDegisenHucreler.h"

#include <QAction>
#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using velmora::test::AppTestFolder;
using velmora::test::FbTestFolder;
using velmora::test::MessageBoxRecorder;

namespace {

// The price table that the tests change and whose event they wait for.
const QString table = QStringLiteral("ZLV_KPROFIL");
// The full text of the message after a successful save. It is compared exactly, so a change of
// wording in the program has to be made here too.
const QString savedText = QStringLiteral("Fiyatlar başarıyla kaydedildi.");

// Another desk: its own connection (attachment) to the same database.
struct TDesk
{
    // Declared before write, which the constructor creates from it.
    std::unique_ptr<db::Connection> connection;
    db::Transaction *write = nullptr;

    // As a separate attachment, this desk sees just what the program has committed, and its open
    // updates lock rows against the program.
    explicit TDesk(const FbTestFolder &folder)
        : connection(folder.connect())
    {
        write = new db::Transaction(connection.get());
        write->setConnection(connection.get());
    }

    // The values are copied out, so the result outlives the query. The query is not bound to
    // write, so callers need not start or end a transaction to read.
    QList<QVariantList> rows(const QString &sql) const
    {
        db::Query q;
        q.setConnection(connection.get());
        q.setSql(sql);
        q.open();
        QList<QVariantList> result;
        for (int r = 0; r < q.recordCount(); ++r) {
            QVariantList row;
            for (int f = 0; f < q.fieldCount(); ++f)
                row << q.value(r, f);
            result << row;
        }
        return result;
    }

    // Runs inside write, which the caller must have started, and leaves the commit or rollback to
    // the caller. That lets a test keep a row locked or withdraw a posted event.
    void run(const QString &sql) const
    {
        db::Query q;
        q.setConnection(connection.get());
        q.setTransaction(write);
        q.setSql(sql);
        q.execute();
    }

    // One price changed and saved as the program saves: the update, its
    // history record by the other desk's user "Kasa", and the event, in one
    // transaction.
    void savePrice(int id, const QString &field, double value) const
    {
        // Firebird delivers an event only when its transaction commits. With the three steps in
        // one transaction, a desk woken by the event finds both the new price and the record of
        // who changed it.
        write->start();
        // The first arg() fills the table and the field in one pass, the next ones the value and
        // the ID. A plain %3 formats a double with a decimal point whatever the default locale is,
        // so 222.25 does not become 222,25 in the SQL even though init() sets Turkish.
        run(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE ID = %4")
                .arg(table, field)
                .arg(value)
                .arg(id));
        db::Query history;
        history.setConnection(connection.get());
        history.setTransaction(write);
        history.setSql(PriceHistoryInsertText());
        history.paramByName(u"LISTE").setValue(table);
        history.paramByName(u"KULLANICI").setValue(QStringLiteral("Kasa"));
        history.paramByName(u"ZAMAN").setValue(QDateTime::currentDateTime());
        history.paramByName(u"ADET").setValue(1);
        // The old price is passed as an empty QVariant, since this desk never read it.
        history.paramByName(u"DEGISIKLIKLER")
            .setValue(PriceHistoryLine(id, field, QVariant(), value, QString()));
        history.execute();
        run(PostPriceEventText(table));
        write->commit();
    }
};

// Values are compared with the program's own rule instead of QVariant's operator, so a test does
// not fail over a difference the program itself regards as none.
bool same(const QVariant &a, const QVariant &b)
{
    return AyniDeger(a, b);
}

} // namespace

class TestServerDesks : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void twoConnectionsLoseNoUpdate_data();
    void twoConnectionsLoseNoUpdate();
    void batchedSaveOverManyRows();
    void eventReachesTheOtherConnectionOnCommitOnly();
    void otherDeskChangesCellInTheWindow_data();
    void otherDeskChangesCellInTheWindow();
    void reloadAfterConflictKeepsOtherEdits();
    void barReloadsTheTab();
    void barAsksBeforeDroppingEdits_data();
    void barAsksBeforeDroppingEdits();
    void ownSaveShowsNoBar();
    void heldRowKeepsTheEdits();
    void barListensAgainAfterReconnect();
    void embeddedFileListensForNothing();

private:
    // Opens the work window and keeps it in m_form for cleanup(). Call it after the data module is
    // connected.
    TfrmZelvaran *openForm();
    static int fieldIndex(const db::DataSet *set, const QString &name);
    void typeInto(ui::GridView *view, int row, const QString &field, const QVariant &value);
    QVariant stored(int id, const QString &field) const;

    // The members below are created in the order settings, folder, other desk, form, and cleanup()
    // releases them in the reverse order.
    std::unique_ptr<QTemporaryDir> m_settings;
    std::unique_ptr<AppTestFolder> m_folder;
    std::unique_ptr<TDesk> m_other;
    // A QPointer turns null when the form is deleted elsewhere, as the embedded test does, so
    // cleanup() cannot delete it twice.
    QPointer<TfrmZelvaran> m_form;
};

void TestServerDesks::init()
{
    // Saving prices needs the edit right.
    CurrentUser = TCurrentUser();
    // Starts from a fresh user each time and sets the rights before a form exists.
    CurrentUser.OKU = CurrentUser.DUZENLE = 1;
    // This test brings its own folder and runs without a server, so it leaves before the skip
    // below. currentTestFunction() returns a char pointer; the QByteArray makes this a comparison
    // of the text and not of addresses.
    if (QTest::currentTestFunction() == QByteArrayLiteral("embeddedFileListensForNothing"))
        return;
    if (FbTestFolder::testServer().isEmpty())
        QSKIP("no test server: run through scripts/fbserver.sh run");
    m_settings = std::make_unique<QTemporaryDir>();
    velmora::test::sandboxSettings(*m_settings);
    // The expected messages contain numbers such as 77,00 and 1,20, which need the decimal comma.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    m_folder = std::make_unique<AppTestFolder>();
    QVERIFY2(m_folder->create(), qPrintable(m_folder->errorString()));
    m_folder->connectDataModule();
    // Makes sure the program really is on the server. On the embedded file there would be no
    // events and no second desk to test with.
    QCOMPARE(DM->ConFbVelmora->option(QStringLiteral("Protocol")), QStringLiteral("Remote"));
    m_other = std::make_unique<TDesk>(m_folder->base());
}

void TestServerDesks::cleanup()
{
    // The form goes first, while the connection it works with still exists. The other desk's
    // connection closes before the folder with its database is given up. Deleting or resetting a
    // null pointer does nothing, so this also works after a skipped init().
    delete m_form.data();
    m_other.reset();
    m_folder.reset();
    m_settings.reset();
}

TfrmZelvaran *TestServerDesks::openForm()
{
    m_form = new TfrmZelvaran;
    m_form->show();
    // On a server the bar's wait is confirmed before another desk saves.
    if (auto *listener = m_form->findChild<db::EventListener *>()) {
        // The spy is set up before isReady() is asked, so a confirmation cannot slip through
        // between the two. If it has already come, waiting would only use up the ten seconds.
        // Without a listener, as on the embedded file, the whole step is left out.
        QSignalSpy ready(listener, &db::EventListener::ready);
        if (!listener->isReady())
            ready.wait(10000);
    }
    return m_form;
}

int TestServerDesks::fieldIndex(const db::DataSet *set, const QString &name)
{
    return set->fieldIndex(name);
}

// Writes through the grid's model, the way an edit in a cell arrives, and finds the column by
// field name, so the layout of the grid does not matter. The callers switch to the edit mode
// first.
void TestServerDesks::typeInto(ui::GridView *view, int row, const QString &field,
                               const QVariant &value)
{
    ui::DataSetModel *model = view->dataModel();
    QVERIFY(model->setData(model->index(row, view->columnIndexOfField(field)), value));
}

// Reads over the other desk's connection, so it reports what is committed and not what the window
// shows. A missing row gives an invalid QVariant.
QVariant TestServerDesks::stored(int id, const QString &field) const
{
    const QList<QVariantList> r =
        m_other->rows(QStringLiteral("SELECT %1 FROM %2 WHERE ID = %3").arg(field, table).arg(id));
    return r.isEmpty() ? QVariant() : r.first().first();
}

void TestServerDesks::twoConnectionsLoseNoUpdate_data()
{
    QTest::addColumn<QString>("fieldA");
    QTest::addColumn<QString>("fieldB");
    // The first case changes two cells of one row, so both prices can survive; in the second, one
    // of them has to give way.
    QTest::newRow("different cells of one row") << "HR_100"
                                                << "HR_120";
    QTest::newRow("the same cell") << "HR_200"
                                   << "HR_200";
}

// Both desks load the same rows, change one price each and save through the
// program's save. Different cells: both saves go through and both prices
// stand. The same cell: the second is refused with the first one's change,
// and writing over it keeps the first desk's price wherever the second did
// not change the cell.
void TestServerDesks::twoConnectionsLoseNoUpdate()
{
    QFETCH(QString, fieldA);
    QFETCH(QString, fieldB);
    const bool sameCell = fieldA == fieldB;
    TDesk deskA(m_folder->base());
    TDesk deskB(m_folder->base());
    const QString select = QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(table);
    const QList<QVariantList> loadedA = deskA.rows(select);
    const QList<QVariantList> loadedB = deskB.rows(select);
    QVERIFY(loadedA.size() > 3);
    db::Query columns;
    columns.setConnection(deskA.connection.get());
    columns.setSql(select);
    columns.open();
    QStringList names;
    for (int f = 0; f < columns.fieldCount(); ++f)
        names << columns.fieldDef(f).name;
    const int fa = int(names.indexOf(fieldA));
    const int fb = int(names.indexOf(fieldB));
    const int row = 2;

    QList<QVariantList> editedA = loadedA;
    editedA[row][fa] = 111.5;
    QList<QVariantList> editedB = loadedB;
    editedB[row][fb] = 222.25;

    const TFiyatKaydi save(table, names, 0);
    auto run = [&](TDesk &desk, const QList<QVariantList> &current,
                   const QList<QVariantList> &loaded,
                   const std::vector<TFiyatCakismasi> *overwrite) {
        TFiyatKaydi::TValue cur = [&current](int r, int f) { return current[r][f]; };
        TFiyatKaydi::TValue old = [&loaded](int r, int f) { return loaded[r][f]; };
        if (overwrite)
            TFiyatKaydi::Overwrite(*overwrite, cur, old);
        db::Query update;
        update.setConnection(desk.connection.get());
        update.setTransaction(desk.write);
        db::Query read;
        read.setConnection(desk.connection.get());
        desk.write->start();
        std::vector<TFiyatCakismasi> conflicts =
            save.Run(update, read, int(current.size()), cur, old);
        if (conflicts.empty())
            desk.write->commit();
        else
            desk.write->rollback();
        return conflicts;
    };

    QVERIFY(run(deskA, editedA, loadedA, nullptr).empty());
    const std::vector<TFiyatCakismasi> conflicts = run(deskB, editedB, loadedB, nullptr);
    const int id = loadedA[row][0].toInt();
    if (sameCell) {
        // Refused: B wrote nothing, A's price stands, and B is told exactly which cell.
        QCOMPARE(int(conflicts.size()), 1);
        QCOMPARE(conflicts[0].Row, row);
        QCOMPARE(conflicts[0].Field, fa);
        QVERIFY(same(conflicts[0].Loaded, loadedB[row][fa]));
        QCOMPARE(conflicts[0].Stored.toDouble(), 111.5);
        QCOMPARE(
            deskB.rows(QStringLiteral("SELECT %1 FROM %2 WHERE ID = %3").arg(fieldA, table).arg(id))
                .first()
                .first()
                .toDouble(),
            111.5);
        QVERIFY(run(deskB, editedB, loadedB, &conflicts).empty());
    } else {
        // A change elsewhere in the row is none of B's business.
        QVERIFY(conflicts.empty());
    }
    const QList<QVariantList> after = deskA.rows(select);
    for (int r = 0; r < after.size(); ++r) {
        for (int f = 1; f < names.size(); ++f) {
            QVariant expected = loadedA[r][f];
            if (r == row && f == fa)
                expected = 111.5;
            if (r == row && f == fb)
                expected = 222.25; // both changed it: the desk that chose to overwrite wins
            QVERIFY2(same(after[r][f], expected),
                     qPrintable(QStringLiteral("row %1 %2").arg(r).arg(names[f])));
        }
    }
}

// Hundreds of rows with different changed fields go out in several blocks;
// another desk's change to a cell this desk also changed, far down the list,
// is found and nothing is written, while its change to a cell this desk left
// alone is no conflict; writing over the refused cell then stores every
// change, each only in its own cell.
void TestServerDesks::batchedSaveOverManyRows()
{
    constexpr int count = 400;
    m_other->write->start();
    m_other->run(QStringLiteral("DELETE FROM %1").arg(table));
    m_other->run(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO "
                                "BEGIN INSERT INTO %2 (EBAT1, HR_100, HR_120, HR_1000) VALUES "
                                "(:I || 'x20', :I, NULL, :I + 0.5); I = I + 1; END END")
                     .arg(count)
                     .arg(table));
    m_other->write->commit();

    TDesk desk(m_folder->base());
    const QString select = QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(table);
    const QList<QVariantList> loaded = desk.rows(select);
    QCOMPARE(loaded.size(), count);
    db::Query columns;
    columns.setConnection(desk.connection.get());
    columns.setSql(select);
    columns.open();
    QStringList names;
    for (int f = 0; f < columns.fieldCount(); ++f)
        names << columns.fieldDef(f).name;
    QList<int> prices;
    for (int f = 0; f < names.size(); ++f) {
        if (names[f].startsWith(u"HR_"))
            prices << f;
    }
    QCOMPARE(prices.size(), 17);
    // Row r changes (r % 17) + 1 prices from its (r % 5)th on, a null among
    // them now and then; every seventh row keeps its prices.
    QList<QVariantList> edited = loaded;
    for (int r = 0; r < count; ++r) {
        if (r % 7 == 3)
            continue;
        for (int k = 0; k <= r % 17; ++k) {
            const int f = prices[(r % 5 + k) % 17];
            edited[r][f] = (r + k) % 11 == 0 ? QVariant() : QVariant(1000.0 + r + k / 100.0);
        }
    }
    const int clash = 351; // changes fields from index 1 on: HR_120 among them
    const int hr120 = int(names.indexOf(QStringLiteral("HR_120")));
    const int hr1000 = int(names.indexOf(QStringLiteral("HR_1000")));
    QVERIFY(!same(edited[clash][hr120], loaded[clash][hr120]));
    QVERIFY(same(edited[clash][hr1000], loaded[clash][hr1000]));
    m_other->savePrice(loaded[clash][0].toInt(), QStringLiteral("HR_120"), 5.5);
    m_other->savePrice(loaded[clash][0].toInt(), QStringLiteral("HR_1000"), 6.5);

    const TFiyatKaydi save(table, names, 0);
    db::Query update;
    update.setConnection(desk.connection.get());
    update.setTransaction(desk.write);
    db::Query read;
    read.setConnection(desk.connection.get());
    TFiyatKaydi::TValue cur = [&edited](int r, int f) { return edited[r][f]; };
    TFiyatKaydi::TValue old = [&loaded](int r, int f) { return loaded[r][f]; };
    desk.write->start();
    const std::vector<TFiyatCakismasi> conflicts = save.Run(update, read, count, cur, old);
    desk.write->rollback();
    QCOMPARE(int(conflicts.size()), 1);
    QCOMPARE(conflicts[0].Row, clash);
    QCOMPARE(conflicts[0].Field, hr120);
    QCOMPARE(conflicts[0].Stored.toDouble(), 5.5);
    // Several rows went out per statement.
    QVERIFY2(update.sql().startsWith(QStringLiteral("EXECUTE BLOCK")), qPrintable(update.sql()));
    QCOMPARE(desk.rows(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE HR_100 >= 1000").arg(table))
                 .first()
                 .first()
                 .toInt(),
             0);

    TFiyatKaydi::Overwrite(conflicts, cur, old);
    desk.write->start();
    QVERIFY(save.Run(update, read, count, cur, old).empty());
    desk.write->commit();
    const QList<QVariantList> after = desk.rows(select);
    for (int r = 0; r < count; ++r) {
        for (int f : prices) {
            QVariant expected = edited[r][f];
            if (r == clash && f == hr1000)
                expected = 6.5; // the other desk's, left alone here
            QVERIFY2(same(after[r][f], expected),
                     qPrintable(QStringLiteral("row %1 %2: %3, expected %4")
                                    .arg(r)
                                    .arg(names[f], after[r][f].toString(), expected.toString())));
        }
    }
}

void TestServerDesks::eventReachesTheOtherConnectionOnCommitOnly()
{
    TDesk listenerDesk(m_folder->base());
    const QString name = PriceEventName(table);
    // Listens for a second table that nobody posts for, to show that a delivery names just the
    // event that was posted.
    db::EventListener listener(listenerDesk.connection.get(), {name, PriceEventName("ZLV_KBORU")});
    // Both spies exist before start(), so no early signal is missed.
    QSignalSpy spy(&listener, &db::EventListener::posted);
    QSignalSpy ready(&listener, &db::EventListener::ready);
    listener.start();
    // Listening begins with start(), but being ready takes the server's confirmation, so the two
    // are checked apart.
    QVERIFY(listener.isListening());
    // Posts before the engine confirms the wait count as before it.
    QVERIFY(ready.wait(10000));
    QVERIFY(listener.isReady());

    // Posted and rolled back: nothing; posted twice and committed: one delivery
    // of the table's event only.
    m_other->write->start();
    m_other->run(PostPriceEventText(table));
    m_other->write->rollback();
    m_other->write->start();
    m_other->run(PostPriceEventText(table));
    m_other->run(PostPriceEventText(table));
    m_other->write->commit();
    QVERIFY(spy.wait(10000));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), name);
    // The two posts of one transaction arrive as one delivery with the count 2. The post that was
    // rolled back is not in it, or the number would be 3.
    QCOMPARE(spy.at(0).at(1).toInt(), 2);

    // It keeps listening after a delivery.
    m_other->savePrice(1, QStringLiteral("HR_100"), 5);
    QVERIFY(spy.wait(10000));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(1).toInt(), 1);

    // A disconnect ends the wait first.
    listenerDesk.connection->disconnect();
    QVERIFY(!listener.isListening());
}

void TestServerDesks::otherDeskChangesCellInTheWindow_data()
{
    QTest::addColumn<QString>("otherField");
    QTest::addColumn<int>("answer");
    QTest::addColumn<double>("expectedOther"); // stored in otherField afterwards
    QTest::addColumn<double>("expectedMine");  // stored in HR_100 afterwards
    QTest::addColumn<bool>("editing");         // the window still in the edit mode
    QTest::addColumn<bool>("asked");           // the conflict box came up
    QTest::newRow("same cell, overwrite")
        << "HR_100" << int(QMessageBox::Yes) << 33.0 << 33.0 << false << true;
    QTest::newRow("same cell, reload")
        << "HR_100" << int(QMessageBox::No) << 77.0 << 77.0 << false << true;
    QTest::newRow("same cell, cancel")
        << "HR_100" << int(QMessageBox::Cancel) << 77.0 << 77.0 << true << true;
    QTest::newRow("other cell of the row: saved without a question, both kept")
        << "HR_120" << int(QMessageBox::Cancel) << 77.0 << 33.0 << false << false;
}

void TestServerDesks::otherDeskChangesCellInTheWindow()
{
    QFETCH(QString, otherField);
    QFETCH(int, answer);
    QFETCH(double, expectedOther);
    QFETCH(double, expectedMine);
    QFETCH(bool, editing);
    QFETCH(bool, asked);
    MessageBoxRecorder boxes;
    TfrmZelvaran *form = openForm();
    db::MemTable *vt = form->vtProfil;
    const int id = vt->value(0, 0).toInt();
    form->barFiyatDuzenle->trigger();
    typeInto(form->grProfilDBTableView1, 0, QStringLiteral("HR_100"), 33.0);

    m_other->savePrice(id, otherField, 77.0);
    boxes.answer(QMessageBox::StandardButton(answer));
    form->barFiyatKaydet->trigger();
    if (!asked) {
        QCOMPARE(boxes.texts(), QStringList{savedText});
        QCOMPARE(stored(id, otherField).toDouble(), expectedOther);
        QCOMPARE(stored(id, QStringLiteral("HR_100")).toDouble(), expectedMine);
        // The reload after the save shows both desks' prices.
        QCOMPARE(vt->value(0, fieldIndex(vt, otherField)).toDouble(), expectedOther);
        QCOMPARE(form->barFiyatKaydet->isEnabled(), editing);
        return;
    }

    QVERIFY(boxes.count() >= 1);
    const ui::MessageBoxRequest &question = boxes.calls().at(0);
    QCOMPARE(question.caption, QStringLiteral("Fiyatlar Değişmiş"));
    // The other desk's change is named by size and thickness, with its values.
    const QString caption =
        otherField == u"HR_100" ? QStringLiteral("1,00 HR") : QStringLiteral("1,20 HR");
    QVERIFY2(question.text.contains(caption + QStringLiteral(": yüklenen")),
             qPrintable(question.text));
    QVERIFY2(question.text.contains(QStringLiteral("şimdi 77,00")), qPrintable(question.text));
    // And who changed it, from the price history.
    QVERIFY2(question.text.contains(QStringLiteral("(değiştiren: Kasa, ")),
             qPrintable(question.text));
    QCOMPARE(stored(id, otherField).toDouble(), expectedOther);
    QCOMPARE(stored(id, QStringLiteral("HR_100")).toDouble(), expectedMine);
    QCOMPARE(form->barFiyatKaydet->isEnabled(), editing);
    // What the tab shows: the edit kept, or the database's values after a reload.
    QCOMPARE(vt->value(0, fieldIndex(vt, QStringLiteral("HR_100"))).toDouble(),
             editing ? 33.0 : expectedMine);
    if (answer == QMessageBox::Yes)
        QCOMPARE(boxes.calls().last().text, savedText);
    else
        QCOMPARE(boxes.count(), 1);
}

// "Hayır" in the conflict box: the refused cell shows the other desk's
// price, this desk's edits elsewhere stay unsaved in the edit mode, and the
// next save writes them without another question.
void TestServerDesks::reloadAfterConflictKeepsOtherEdits()
{
    MessageBoxRecorder boxes;
    TfrmZelvaran *form = openForm();
    db::MemTable *vt = form->vtProfil;
    ui::GridView *view = form->grProfilDBTableView1;
    QVERIFY(vt->recordCount() > 3);
    const int id0 = vt->value(0, 0).toInt();
    const int id2 = vt->value(2, 0).toInt();
    const int hr100 = fieldIndex(vt, QStringLiteral("HR_100"));
    const int hr120 = fieldIndex(vt, QStringLiteral("HR_120"));
    form->barFiyatDuzenle->trigger();
    typeInto(view, 0, QStringLiteral("HR_100"), 33.0);
    typeInto(view, 0, QStringLiteral("HR_120"), 34.0);
    typeInto(view, 2, QStringLiteral("HR_100"), 35.0);

    m_other->savePrice(id0, QStringLiteral("HR_100"), 77.0);
    boxes.answer(QMessageBox::No);
    form->barFiyatKaydet->trigger();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().caption, QStringLiteral("Fiyatlar Değişmiş"));
    QVERIFY(!same(stored(id0, QStringLiteral("HR_120")), 34.0));

    QCOMPARE(vt->value(0, hr100).toDouble(), 77.0);
    QCOMPARE(vt->value(0, hr120).toDouble(), 34.0);
    QCOMPARE(vt->value(2, hr100).toDouble(), 35.0);
    QVERIFY(form->HasUnsavedPrices());
    QVERIFY(form->barFiyatKaydet->isEnabled());

    boxes.clear();
    form->barFiyatKaydet->trigger();
    QCOMPARE(boxes.texts(), QStringList{savedText});
    QCOMPARE(stored(id0, QStringLiteral("HR_100")).toDouble(), 77.0);
    QCOMPARE(stored(id0, QStringLiteral("HR_120")).toDouble(), 34.0);
    QCOMPARE(stored(id2, QStringLiteral("HR_100")).toDouble(), 35.0);
}

void TestServerDesks::barReloadsTheTab()
{
    MessageBoxRecorder boxes;
    TfrmZelvaran *form = openForm();
    auto *bar = form->findChild<TFiyatDegistiBar *>(QStringLiteral("pnlFiyatDegisti"));
    QVERIFY(bar);
    QVERIFY(bar->Dinliyor());
    QVERIFY(bar->isHidden());
    QCOMPARE(bar->lblFiyatDegisti->text(),
             QStringLiteral("Fiyatlar başka bir bilgisayarda değiştirildi."));
    QCOMPARE(bar->btnFiyatYenile->text(), QStringLiteral("Yenile"));

    db::MemTable *vt = form->vtProfil;
    const int id = vt->value(1, 0).toInt();
    m_other->savePrice(id, QStringLiteral("HR_150"), 4444.0);
    // The event comes in through the event loop at a time nobody controls, so the check is
    // repeated for up to ten seconds.
    QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), 10000);
    // Not yet reloaded: the tab still shows what it loaded.
    QVERIFY(!same(vt->value(1, fieldIndex(vt, QStringLiteral("HR_150"))), 4444.0));
    bar->btnFiyatYenile->click();
    QVERIFY(bar->isHidden());
    QCOMPARE(vt->value(1, fieldIndex(vt, QStringLiteral("HR_150"))).toDouble(), 4444.0);
    QCOMPARE(boxes.count(), 0); // nothing unsaved: no question
}

void TestServerDesks::barAsksBeforeDroppingEdits_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("reloaded");
    QTest::newRow("yes") << int(QMessageBox::Yes) << true;
    QTest::newRow("no") << int(QMessageBox::No) << false;
}

void TestServerDesks::barAsksBeforeDroppingEdits()
{
    QFETCH(int, answer);
    QFETCH(bool, reloaded);
    MessageBoxRecorder boxes;
    TfrmZelvaran *form = openForm();
    auto *bar = form->findChild<TFiyatDegistiBar *>(QStringLiteral("pnlFiyatDegisti"));
    QVERIFY(bar);
    db::MemTable *vt = form->vtProfil;
    const int hr = fieldIndex(vt, QStringLiteral("HR_100"));
    form->barFiyatDuzenle->trigger();
    typeInto(form->grProfilDBTableView1, 0, QStringLiteral("HR_100"), 12.5);
    // The other desk changes row 3 while the edit is in row 0, so the checks below can tell a
    // reloaded price from a kept edit.
    m_other->savePrice(vt->value(3, 0).toInt(), QStringLiteral("HR_100"), 99.0);
    QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), 10000);

    boxes.answer(QMessageBox::StandardButton(answer));
    bar->btnFiyatYenile->click();
    QCOMPARE(boxes.count(), 1);
    QVERIFY(boxes.last().text.startsWith(
        QStringLiteral("Bu sekmede kaydedilmemiş fiyat değişiklikleri var.")));
    // With yes, the bar goes, row 3 shows 99, the 12.5 is gone and the edit mode ends. With no,
    // all four are the other way round: the bar stays, so the reload can still be asked for later.
    QCOMPARE(bar->isHidden(), reloaded);
    QCOMPARE(vt->value(3, hr).toDouble() == 99.0, reloaded);
    QCOMPARE(vt->value(0, hr).toDouble() == 12.5, !reloaded);
    QCOMPARE(form->barFiyatKaydet->isEnabled(), !reloaded);
}

void TestServerDesks::ownSaveShowsNoBar()
{
    MessageBoxRecorder boxes;
    TfrmZelvaran *form = openForm();
    auto *bar = form->findChild<TFiyatDegistiBar *>(QStringLiteral("pnlFiyatDegisti"));
    QVERIFY(bar);
    // The bar's own listener tells when the own event has come back.
    auto *listener = bar->findChild<db::EventListener *>();
    QVERIFY(listener);
    // Set up before the save, because the event may come back soon after the commit.
    QSignalSpy spy(listener, &db::EventListener::posted);
    form->barFiyatDuzenle->trigger();
    typeInto(form->grProfilDBTableView1, 0, QStringLiteral("HR_100"), 55.0);
    form->barFiyatKaydet->trigger();
    QCOMPARE(boxes.texts(), QStringList{savedText});
    // Without this wait the next check would prove nothing: the bar would be hidden simply because
    // the event had not arrived yet.
    QVERIFY(spy.wait(10000));
    QCOMPARE(spy.at(0).at(0).toString(), PriceEventName(table));
    QVERIFY(bar->isHidden());
    // The next one from another desk shows it.
    m_other->savePrice(form->vtProfil->value(1, 0).toInt(), QStringLiteral("HR_100"), 1.0);
    QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), 10000);
}

void TestServerDesks::heldRowKeepsTheEdits()
{
    MessageBoxRecorder boxes;
    TfrmZelvaran *form = openForm();
    db::MemTable *vt = form->vtProfil;
    const int hr = fieldIndex(vt, QStringLiteral("HR_100"));
    const int id = vt->value(0, 0).toInt();
    const QVariant before = stored(id, QStringLiteral("HR_100"));
    form->barFiyatDuzenle->trigger();
    typeInto(form->grProfilDBTableView1, 0, QStringLiteral("HR_100"), 8.75);

    // Another desk's save is still open on the row this desk changed (its
    // other rows would not be in the way: only changed rows are written).
    m_other->write->start();
    m_other->run(QStringLiteral("UPDATE %1 SET HR_200 = 1 WHERE ID = %2").arg(table).arg(id));
    form->barFiyatKaydet->trigger();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().caption, QStringLiteral("Uyarı"));
    QVERIFY2(boxes.last().text.startsWith(
                 QStringLiteral("Bu fiyatlar şu anda başka bir bilgisayarda kaydediliyor.")),
             qPrintable(boxes.last().text));
    QVERIFY(!DM->TransFbUpdate->isActive());
    QCOMPARE(vt->value(0, hr).toDouble(), 8.75);
    QVERIFY(form->barFiyatKaydet->isEnabled());
    m_other->write->rollback();
    QVERIFY(same(stored(id, QStringLiteral("HR_100")), before));

    // Once it is over, the same save goes through.
    form->barFiyatKaydet->trigger();
    QCOMPARE(boxes.last().text, savedText);
    QCOMPARE(stored(vt->value(0, 0).toInt(), QStringLiteral("HR_100")).toDouble(), 8.75);
}

void TestServerDesks::barListensAgainAfterReconnect()
{
    MessageBoxRecorder boxes;
    TfrmZelvaran *form = openForm();
    auto *bar = form->findChild<TFiyatDegistiBar *>(QStringLiteral("pnlFiyatDegisti"));
    QVERIFY(bar);
    auto *listener = bar->findChild<db::EventListener *>();
    QVERIFY(listener);
    QVERIFY(bar->Dinliyor());
    DM->ConFbVelmora->disconnect();
    QVERIFY(!bar->Dinliyor());
    // Created between the disconnect and the connect, so it counts the confirmation of the new
    // wait alone.
    QSignalSpy ready(listener, &db::EventListener::ready);
    DM->ConFbVelmora->connect();
    QVERIFY(bar->Dinliyor());
    // The confirmation may already have come during connect(). Waiting for another one would then
    // time out.
    if (ready.isEmpty())
        QVERIFY(ready.wait(10000));
    m_other->savePrice(form->vtProfil->value(0, 0).toInt(), QStringLiteral("HR_100"), 3.0);
    QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), 10000);
}

// With the embedded file (open to this program alone) nothing of the above
// is there: no listening, no event posted, the plain save.
void TestServerDesks::embeddedFileListensForNothing()
{
    // A local folder for the settings, as init() returned before making one for this test.
    QTemporaryDir settings;
    velmora::test::sandboxSettings(settings);
    // This test's process works as a single desk would, also in a server run.
    struct TNoServer
    {
        // The member is initialised before the constructor's body runs, so the old value is saved
        // before the variable is removed. The destructor puts it back for the tests that follow,
        // but not if it was empty or unset.
        QByteArray server = qgetenv("VELMORA_TEST_SERVER");
        TNoServer() { qunsetenv("VELMORA_TEST_SERVER"); }
        ~TNoServer()
        {
            if (!server.isEmpty())
                qputenv("VELMORA_TEST_SERVER", server);
        }
    } noServer;
    // Created after the variable is gone, so that it sets up an embedded database. The protocol
    // check below confirms this.
    AppTestFolder folder;
    QVERIFY2(folder.create(), qPrintable(folder.errorString()));
    folder.connectDataModule();
    QCOMPARE(DM->ConFbVelmora->option(QStringLiteral("Protocol")), QStringLiteral("Local"));

    MessageBoxRecorder boxes;
    TfrmZelvaran *form = openForm();
    auto *bar = form->findChild<TFiyatDegistiBar *>(QStringLiteral("pnlFiyatDegisti"));
    QVERIFY(bar);
    QVERIFY(!bar->Dinliyor());
    QVERIFY(!bar->findChild<db::EventListener *>());
    form->barFiyatDuzenle->trigger();
    typeInto(form->grProfilDBTableView1, 0, QStringLiteral("HR_100"), 21.0);
    form->barFiyatKaydet->trigger();
    // One message and no other box: with a single desk there is nobody to ask about.
    QCOMPARE(boxes.texts(), QStringList{savedText});
    // The last statement of the save is its plain update: no check, no event.
    QVERIFY2(DM->QryDataislem->sql().startsWith(QStringLiteral("UPDATE ZLV_KPROFIL SET")) &&
                 DM->QryDataislem->sql().endsWith(QStringLiteral(" WHERE ID = :ID")),
             qPrintable(DM->QryDataislem->sql()));
    QVERIFY(bar->isHidden());
    // The form is deleted here and not left to cleanup(), because the local folder with its
    // database ends with this function, before cleanup() runs.
    delete m_form.data();
}

// As the class is declared in this .cpp file, its moc code has to be included after it.
QTEST_MAIN(TestServerDesks)
#include "tst_serverdesks.moc"
