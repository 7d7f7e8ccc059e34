// "Tedarikçi Listesi İçe Aktar" on the work window: a supplier file of the
// tab's own sizes previewed, applied as unsaved marked edits, saved or
// cancelled; a bad file changes nothing; the mapping comes back next time.
#include "supplierfile_fixture.h"
#include "tst_zelvaran_fixture.h"

#include "data/Settings.h"
#include "support/MessageBoxRecorder.h"
#include "work/PriceColumns.h"
#include "work/uTedarikciListesi.h"
#include "work/uZelvaranDegisenHucreler.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <functional>

using namespace velmora::test;

namespace {

// Triggers the command and, once its dialog is up, lets Fill look at it
// and press "Uygula" (when Apply) or "Vazgeç".
bool runImport(TfrmZelvaran *form, const std::function<void(TfrmTedarikciListesi *)> &fill,
               bool apply)
{
    // Stays false when no import dialog turned up, which is how a file refused by a message box is
    // told from one that got a preview.
    bool seen = false;
    // trigger() blocks while the modal dialog runs, so the timer is armed beforehand and fires
    // inside the dialog's own event loop. If no event loop runs, the timer dies unfired with this
    // function.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<TfrmTedarikciListesi *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = true;
        fill(dialog);
        // click() on a disabled button does nothing, and the dialog would then stay open and block
        // trigger() for good. Falling back to btnVazgec closes it in that case too.
        if (apply && dialog->btnUygula->isEnabled())
            dialog->btnUygula->click();
        else
            dialog->btnVazgec->click();
    });
    timer.start(0);
    form->barTedarikciIceAktar->trigger();
    return seen;
}

// A price cell by record and field index in the MemTable, with the price it held before the test
// touched it.
struct Cell
{
    int row;
    int field;
    double old;
};

// The first priced cells of HR_100 and HR_200 on "Profil", as loaded.
QList<Cell> PricedCells(db::MemTable *vt, int count)
{
    // A row counts when both fields hold a price above 0: HR_100 is the one to change, HR_200 the
    // neighbour that has to stay put. The result may be shorter than count, so callers compare its
    // size first.
    QList<Cell> cells;
    const int f100 = vt->fieldIndex(u"HR_100");
    const int f200 = vt->fieldIndex(u"HR_200");
    for (int r = 0; r < vt->recordCount() && cells.size() < count; ++r) {
        const QVariant a = vt->value(r, f100);
        const QVariant b = vt->value(r, f200);
        if (!a.isNull() && a.toDouble() > 0 && !b.isNull() && b.toDouble() > 0)
            cells << Cell{r, f100, a.toDouble()};
    }
    return cells;
}

// The row's last size as a supplier writes it ("40 X 20"): a profile row
// holds up to three sizes of one price, and the file names one of them.
QString SizeOf(db::MemTable *vt, int row)
{
    // A later non-blank field overwrites an earlier one, so EBAT3 wins over EBAT1. Upper case
    // comes before the replacement so that a small x is found as well: "40x20" turns into "40X20"
    // and then "40 X 20".
    QString last;
    for (const char *name : {"EBAT1", "EBAT2", "EBAT3"}) {
        const QVariant v = vt->value(row, vt->fieldIndex(QLatin1String(name)));
        if (!v.isNull() && !v.toString().trimmed().isEmpty())
            last = v.toString().trimmed();
    }
    return last.toUpper().replace(u'X', QStringLiteral(" X "));
}

} // namespace

// The tests share one fixture database and one temporary folder. Each test opens its own form,
// hands the command a file through offer() and drives the modal dialog through runImport(), then
// looks at what reached the MemTable.
class TestTedarikciListesi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void appliedAsMarkedEdits_data();
    void appliedAsMarkedEdits();
    void badFileChangesNothing_data();
    void badFileChangesNothing();
    void mappingRemembered();

private:
    // Writes the file the chooser hands the command.
    QString offer(const QByteArray &data, const QString &name)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        // A short or failed write gives an empty path, which the callers turn into a test failure.
        if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
            return QString();
        // Closing flushes the buffered bytes, so the command reads the whole file.
        f.close();
        // The path is captured by value because the chooser outlives this call; it stays set until
        // the next offer() or cleanup().
        SetTedarikciDosyaSecici([path](QWidget *) { return path; });
        return path;
    }

    ZelvaranFixture m_fixture;
    QTemporaryDir m_dir;
};

void TestTedarikciListesi::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.setUp(&error), qPrintable(error));
    QVERIFY(m_dir.isValid());
}

void TestTedarikciListesi::cleanup()
{
    // Runs after each test row, so an import in a later one cannot pick up a file left from this
    // one.
    SetTedarikciDosyaSecici([](QWidget *) { return QString(); });
}

void TestTedarikciListesi::appliedAsMarkedEdits_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("saved with Fiyat Kaydet") << true;
    QTest::newRow("dropped with İptal") << false;
}

void TestTedarikciListesi::appliedAsMarkedEdits()
{
    QFETCH(bool, save);
    MessageBoxRecorder boxes;
    OpenForm form;
    db::MemTable *vt = form->vtProfil;
    const QList<Cell> cells = PricedCells(vt, 3);
    QCOMPARE(cells.size(), 3);
    const int f200 = vt->fieldIndex(u"HR_200");
    // Up 10 %, doubled (flagged), and one cell the file gives as it is.
    const QList<double> prices = {cells[0].old * 1.1, cells[1].old * 2, cells[2].old};
    // Title in row 1, header in row 2, the three sizes in rows 3 to 5. The header "1,00 mm" is
    // what ties the price column to HR_100.
    QList<MadeRow> rows = {{T("Tedarikçi fiyat listesi")},
                           {T("Ölçü"), T("1,00 mm"), T("Açıklama")}};
    for (int i = 0; i < cells.size(); ++i)
        rows << MadeRow{T(SizeOf(vt, cells[i].row) + QStringLiteral(" mm")), N(prices[i]),
                        T(QStringLiteral("not"))};
    // A size the list does not have; it lands in row 6, hence the "A6" expected below.
    rows << MadeRow{T("999x999"), N(5), E()};
    QVERIFY(!offer(MakeXlsx(rows), QStringLiteral("tedarikci.xlsx")).isEmpty());
    const double untouched = vt->value(cells[0].row, f200).toDouble();

    int shown = 0;
    int flaggedShown = 0;
    QStringList unmatched;
    QVERIFY(runImport(
        form.get(),
        [&](TfrmTedarikciListesi *d) {
            shown = d->grDegisiklikler->rowCount();
            // The comparison adds 1 for a row whose column 5 opens with the warning sign; just the
            // doubled price should.
            for (int r = 0; r < shown; ++r)
                flaggedShown += d->grDegisiklikler->item(r, 5)->text().startsWith(u'⚠');
            for (int i = 0; i < d->lstEslesmeyenSatirlar->count(); ++i)
                unmatched << d->lstEslesmeyenSatirlar->item(i)->text();
            // A failing QVERIFY leaves only this lambda, so runImport() still presses a button and
            // the dialog does not hang.
            QVERIFY(d->lstBahsedilmeyenler->count() > 0);
        },
        true));
    // Three sizes matched, but the third price equals the one in the list, so two changes remain.
    QCOMPARE(shown, 2);
    QCOMPARE(flaggedShown, 1);
    QCOMPARE(unmatched, QStringList{QStringLiteral("A6: 999x999")});
    QCOMPARE(boxes.texts(),
             QStringList{QStringLiteral("2 fiyat sekmeye alındı. Değişiklikleri kalıcı yapmak "
                                        "için \"Fiyat Kaydet\"e basın; \"İptal\" hepsini geri "
                                        "alır.")});

    // In the tab, unsaved and marked; nothing else moved.
    TDegisenHucreler *marks = form->ChangedCells(0);
    QVERIFY(marks);
    // QCOMPARE on doubles is fuzzy, so the binary residue of old * 1.1 does no harm.
    QCOMPARE(vt->value(cells[0].row, cells[0].field).toDouble(), prices[0]);
    QCOMPARE(vt->value(cells[1].row, cells[1].field).toDouble(), prices[1]);
    QVERIFY(marks->IsChanged(cells[0].row, cells[0].field));
    QVERIFY(marks->IsChanged(cells[1].row, cells[1].field));
    QVERIFY(!marks->IsChanged(cells[2].row, cells[2].field));
    QCOMPARE(vt->value(cells[0].row, f200).toDouble(), untouched);
    QVERIFY(form->barFiyatKaydet->isEnabled());
    const QString id = vt->value(cells[0].row, vt->fieldIndex(u"ID")).toString();
    // Reads the database, not the tab. The row is found by its ID, since a record index means
    // nothing there.
    const auto stored = [&] {
        return ZelvaranFixture::scalar(
                   QStringLiteral("SELECT HR_100 FROM ZLV_KPROFIL WHERE ID = %1").arg(id))
            .toDouble();
    };
    QCOMPARE(stored(), cells[0].old);

    // Drops the import's message, so that the comparison after saving sees the save's text alone.
    boxes.clear();
    if (save) {
        form->barFiyatKaydet->trigger();
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Fiyatlar başarıyla kaydedildi.")});
        QCOMPARE(stored(), prices[0]);
    } else {
        form->barIslemIptal->trigger();
        QCOMPARE(stored(), cells[0].old);
        QCOMPARE(vt->value(cells[0].row, cells[0].field).toDouble(), cells[0].old);
        QVERIFY(!form->HasUnsavedPrices());
    }
}

void TestTedarikciListesi::badFileChangesNothing_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("dialog");     // the file is read; its preview refuses it
    QTest::addColumn<QString>("message"); // the box's or the preview's text, in part

    // Content decides, not the name: the file is called .xlsx but holds no workbook, and no
    // preview opens.
    QTest::newRow("not a spreadsheet") << QByteArray::fromHex("89504e470d0a1a0a0000000d49484452")
                                       << "resim.xlsx" << false << "hesap tablosu değil";
    QTest::newRow("old xls") << (QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(600, '\0'))
                             << "eski.xls" << false << ".xls";
    // A size the list has, so that the file's row is matched and its price read.
    const QString e1 =
        ZelvaranFixture::scalar(QStringLiteral("SELECT FIRST 1 EBAT1 FROM ZLV_KPROFIL ORDER BY ID"))
            .toString()
            .trimmed();
    // initTestCase() has run by now, so the database can be asked. With an empty size the rows
    // below would fail for another reason than the one they test.
    QVERIFY(!e1.isEmpty());
    QTest::newRow("text in a price cell")
        << QStringLiteral("Ebat;1,00\n%1;sorunuz\n").arg(e1).toUtf8() << "liste.csv" << true
        << "B2 hücresi sayı değil: \"sorunuz\"";
    QTest::newRow("formula in a price cell")
        << MakeXlsx({{T("Ebat"), T("1,00")}, {T(e1), F(QStringLiteral("1+1"), 2)}}) << "liste.xlsx"
        << true << "B2 hücresinde formül var";
}

void TestTedarikciListesi::badFileChangesNothing()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, name);
    QFETCH(bool, dialog);
    QFETCH(QString, message);
    MessageBoxRecorder boxes;
    OpenForm form;
    db::MemTable *vt = form->vtProfil;
    QList<QVariantList> before;
    for (int r = 0; r < vt->recordCount(); ++r)
        before << tableRow(vt, r);
    QVERIFY(!offer(data, name).isEmpty());
    QString summary;
    // Starts as true so that the check below passes only when the preview itself reported a
    // disabled button.
    bool applyEnabled = true;
    // Asks for btnUygula; as the preview has it disabled, runImport() ends with btnVazgec.
    const bool seen = runImport(
        form.get(),
        [&](TfrmTedarikciListesi *d) {
            summary = d->lblOzet->text();
            applyEnabled = d->btnUygula->isEnabled();
        },
        true);
    QCOMPARE(seen, dialog);
    if (dialog) {
        QVERIFY2(summary.contains(message), qPrintable(summary));
        QVERIFY(!applyEnabled);
        QVERIFY(boxes.texts().isEmpty());
    } else {
        QCOMPARE(boxes.count(), 1);
        QVERIFY2(boxes.last().text.contains(message), qPrintable(boxes.last().text));
    }
    // Compares each record with its snapshot, so a half-applied file would show up in whichever
    // row it reached.
    for (int r = 0; r < vt->recordCount(); ++r)
        QCOMPARE(tableRow(vt, r), before[r]);
    QVERIFY(!form->HasUnsavedPrices());
    QVERIFY(!form->barFiyatKaydet->isEnabled());
}

void TestTedarikciListesi::mappingRemembered()
{
    MessageBoxRecorder boxes;
    OpenForm form;
    db::MemTable *vt = form->vtProfil;
    const QList<Cell> cells = PricedCells(vt, 1);
    QCOMPARE(cells.size(), 1);
    // A layout no guess reads: sizes in the second column, thicknesses as "T1", "T2".
    const QByteArray file = (QStringLiteral("Kod;Profil;T1;T2\nP1;") + SizeOf(vt, cells[0].row) +
                             QStringLiteral(";") + QStringLiteral("123,45;\n"))
                                .toUtf8();
    // Both imports below read this one file, as the chooser stays set.
    QVERIFY(!offer(file, QStringLiteral("ozel.csv")).isEmpty());
    QString firstError;
    QVERIFY(runImport(
        form.get(),
        [&](TfrmTedarikciListesi *d) {
            firstError = d->lblOzet->text();
            // A row of grSutunlar stands for a file column and holds its combo box in column 2;
            // rows 0 to 2 are Kod, Profil and T1.
            auto *a = qobject_cast<QComboBox *>(d->grSutunlar->cellWidget(0, 2));
            auto *b = qobject_cast<QComboBox *>(d->grSutunlar->cellWidget(1, 2));
            auto *c = qobject_cast<QComboBox *>(d->grSutunlar->cellWidget(2, 2));
            QVERIFY(a && b && c);
            // Index 0 leaves Kod without a use, as the mapping checked further down shows.
            a->setCurrentIndex(0);
            b->setCurrentIndex(1); // Ebat
            c->setCurrentIndex(c->findData(QStringLiteral("HR_100")));
        },
        true));
    QVERIFY2(!firstError.isEmpty(), "the unmapped file explains itself");
    QCOMPARE(vt->value(cells[0].row, cells[0].field).toDouble(), 123.45);
    // Takes back the price but not the mapping, so the second import finds the same difference
    // again.
    form->barIslemIptal->trigger();

    // Next week's file of the same layout opens mapped as before.
    TImportMapping seen;
    // A value rowCount() cannot give, so a lambda that did not run is noticed.
    int changes = -1;
    QVERIFY(runImport(
        form.get(),
        [&](TfrmTedarikciListesi *d) {
            // Read before a combo box is touched, so this is what the dialog set up by itself.
            seen = d->Mapping();
            changes = d->grDegisiklikler->rowCount();
        },
        false));
    // File columns count from 0: 1 is Profil, 2 is T1. Kod and T2 are absent.
    QCOMPARE(seen.sizeColumns, QList<int>{1});
    QCOMPARE(seen.priceColumns.size(), 1);
    QCOMPARE(seen.priceColumns.first().first, 2);
    QCOMPARE(seen.priceColumns.first().second, QStringLiteral("HR_100"));
    QCOMPARE(changes, 1);
    // Remembered per list: another list's tab starts from the guess.
    QVERIFY(!Settings::SupplierImportMapping(
        QStringLiteral("ZLV_KBORU"),
        LayoutKey(ReadSupplierData(file, "ozel").file->sheets.first(), 0)));
}

QTEST_MAIN(TestTedarikciListesi)
#include "tst_tedarikcilistesi.moc"
