// "Excel'e Aktar": the workbook read back with python3-openpyxl cell by
// cell (headings, size texts, numeric prices in the lira format, empty cells
// where the grid shows none), one sheet per tab, sheet names, and a failed
// export that leaves neither a half-written file nor a changed old one.
#include "tst_zelvaran_fixture.h"

#include "support/MessageBoxRecorder.h"
#include "ui/WrapTabWidget.h"
#include "work/PriceColumns.h"
#include "work/PriceListExport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>

using velmora::test::MessageBoxRecorder;
using velmora::test::OpenForm;
using velmora::test::ZelvaranFixture;

namespace {

// Every sheet of the workbook, in order, as rows of cells
// {"v": value, "t": openpyxl's data type, "f": number format}.
const char *const readBack = R"(
import json, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
out = []
for ws in book.worksheets:
    rows = []
    for row in ws.iter_rows(min_row=1, max_row=ws.max_row, max_col=ws.max_column):
        rows.append([{"v": c.value, "t": c.data_type, "f": c.number_format} for c in row])
    out.append({"name": ws.title, "rows": rows})
json.dump(out, sys.stdout)
)";

// Runs the script in a process of its own and parses the JSON it prints. On failure it fills error
// and returns an empty array; on success it leaves error alone, so callers pass in an empty string
// and check it before they look at the sheets.
QJsonArray readWorkbook(const QString &path, QString *error)
{
    // Debian's interpreter, which python3-openpyxl serves, before any other on the path.
    QString interpreter =
        QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    // With a bare name QProcess searches the PATH itself.
    if (interpreter.isEmpty())
        interpreter = QStringLiteral("python3");
    QProcess python;
    // The path reaches the script as sys.argv[1]. No shell is involved, so the space in "Profil
    // listesi.xlsx" needs no quoting.
    python.start(interpreter, {QStringLiteral("-c"), QString::fromUtf8(readBack), path});
    // waitForFinished is false both when the process could not start and when it runs past 60
    // seconds; a missing openpyxl shows in the exit code.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        *error = QStringLiteral("python3 with openpyxl (scripts/setup.sh installs it) failed: ") +
                 QString::fromUtf8(python.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

// Answers the file dialog with a fixed path while it lives.
class Chooser
{
public:
    // The returned path is the same whatever name is proposed; the proposal is kept for the test
    // to check. The function holds this object's address, so a Chooser must not be copied or moved
    // while it is installed.
    explicit Chooser(QString path)
    {
        m_old = SetXlsxFileChooser([this, path](QWidget *, const QString &proposed) {
            ++asked;
            this->proposed = proposed;
            return path;
        });
    }
    // Puts back the chooser that was in place before, so a test's fixed path does not reach the
    // next test, even when the test returns early on a failure.
    ~Chooser() { SetXlsxFileChooser(m_old); }
    // Stays 0 when the export ends before it asks for a file, which is how the cancelled question
    // is checked.
    int asked = 0;
    QString proposed;

private:
    TXlsxFileChooser m_old;
};

} // namespace

// Qt Test pairs a slot ending in _data with the slot of the same name and runs the latter once for
// each row. The fixture's database is shared by the tests, while each one makes its own form and
// temporary folder.
class TestPriceListExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sheetName_data();
    void sheetName();
    void currentTabReadBackCellByCell();
    void everyTabOnASheetOfItsOwn();
    void cancelledQuestionAsksForNoFile();
    void failedWriteLeavesNothingHalfWritten_data();
    void failedWriteLeavesNothingHalfWritten();
    void failureToldInTurkish();

private:
    ZelvaranFixture m_fixture;
};

void TestPriceListExport::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.setUp(&error), qPrintable(error));
}

void TestPriceListExport::sheetName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a tab's caption")
        << QStringLiteral("İskele Boruları") << QStringList() << QStringLiteral("İskele Boruları");
    // Each refused character becomes one underscore, so the length stays the same: "[2]:" turns
    // into "_2__" and "*?\" into "___".
    QTest::newRow("characters the format refuses")
        << QStringLiteral("A/B [2]: *?\\") << QStringList() << QStringLiteral("A_B _2__ ___");
    QTest::newRow("longer than 31") << QString(40, u'x') << QStringList() << QString(31, u'x');
    // A name of blanks alone counts as empty and gets the fallback name.
    QTest::newRow("empty") << QStringLiteral("  ") << QStringList() << QStringLiteral("Liste");
    QTest::newRow("apostrophes at the ends")
        << QStringLiteral("'Boru'") << QStringList() << QStringLiteral("Boru");
    // Excel takes "Profil" and "PROFIL" for the same sheet name, so the second one needs a number.
    QTest::newRow("taken, case ignored")
        << QStringLiteral("Profil") << QStringList{QStringLiteral("PROFIL")}
        << QStringLiteral("Profil (2)");
    // The suffix " (2)" takes 4 of the 31 characters, so the name is cut to 27 before it. As that
    // name is taken too, the number goes up to 3, again with 27 + 4 = 31 characters.
    QTest::newRow("taken twice, kept to 31")
        << QString(31, u'y') << QStringList{QString(31, u'y'), QString(27, u'y') + " (2)"}
        << QString(27, u'y') + QStringLiteral(" (3)");
}

void TestPriceListExport::sheetName()
{
    QFETCH(QString, name);
    QFETCH(QStringList, taken);
    QFETCH(QString, expected);
    QCOMPARE(XlsxSheetName(name, taken), expected);
}

void TestPriceListExport::currentTabReadBackCellByCell()
{
    QTemporaryDir dir;
    // Without the extension: it is added.
    Chooser chooser(dir.filePath(QStringLiteral("Profil listesi")));
    const QString file = dir.filePath(QStringLiteral("Profil listesi.xlsx"));
    MessageBoxRecorder boxes;
    // The answers are given in the order of the questions. The third box counted below is the
    // closing message.
    boxes.answer(QMessageBox::Yes); // the price not saved goes with them
    boxes.answer(QMessageBox::Yes); // only this tab
    OpenForm form;
    ui::GridView *view = form->grProfilDBTableView1;
    // One column hidden and the rows sorted by another, so that an export in the table's own order
    // would not match the grid.
    view->setColumnVisible(view->columnIndexOfField(u"HR_150"), false);
    view->sortByColumn(view->columnIndexOfField(u"HR_200"), Qt::DescendingOrder);
    // A price 0 shows empty, and so it is exported.
    form->vtProfil->setCurrentRow(0);
    // Posting to the table is enough for the price to count as not saved, which brings up the
    // first question.
    form->vtProfil->edit();
    form->vtProfil->fieldByName(u"HR_300").setValue(0.0);
    form->vtProfil->post();

    form->barExcelAktar->trigger();
    QCOMPARE(chooser.asked, 1);
    QVERIFY2(chooser.proposed.endsWith(QStringLiteral(".xlsx")), qPrintable(chooser.proposed));
    QVERIFY2(
        QFileInfo(chooser.proposed).fileName().startsWith(QStringLiteral("Profil Fiyat Listesi ")),
        qPrintable(chooser.proposed));
    QCOMPARE(boxes.count(), 3);
    QCOMPARE(boxes.calls().first().text,
             QStringLiteral("Bu sekmede kaydedilmemiş fiyatlar var. Kaydedilmemiş fiyatlar "
                            "aktarılsın mı?"));
    // The default button is No, so pressing Enter by habit does not export prices that were never
    // saved.
    QCOMPARE(boxes.calls().first().defaultButton, QMessageBox::No);
    QCOMPARE(boxes.last().icon, QMessageBox::Information);
    // The message has to name the file as written, with the extension added, and not the path as
    // it was chosen.
    QVERIFY2(boxes.last().text.contains(file), qPrintable(boxes.last().text));

    QString error;
    const QJsonArray book = readWorkbook(file, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(book.size(), 1);
    QCOMPARE(book.at(0)[QStringLiteral("name")].toString(), QStringLiteral("Profil"));
    const QJsonArray rows = book.at(0)[QStringLiteral("rows")].toArray();
    // The columns in the order seen on screen, hidden ones left out. The sheet must have the same
    // number of columns, and one row more than the grid for the headings.
    const QList<int> shown = view->visualColumns();
    QCOMPARE(rows.size(), view->visibleRowCount() + 1);
    const QJsonArray heading = rows.at(0).toArray();
    QCOMPARE(heading.size(), shown.size());
    for (qsizetype c = 0; c < shown.size(); ++c)
        QCOMPARE(heading.at(c)[QStringLiteral("v")].toString(),
                 view->column(shown.at(c)).caption.trimmed());
    int prices = 0;
    int empty = 0;
    for (int v = 0; v < view->visibleRowCount(); ++v) {
        const QJsonArray cells = rows.at(v + 1).toArray();
        // v counts rows as shown; after sorting it differs from the dataset's row number, which
        // displayText and value take.
        const int dataRow = view->dataRowAt(v);
        for (qsizetype c = 0; c < shown.size(); ++c) {
            const QJsonObject cell = cells.at(c).toObject();
            const ui::GridColumn &column = view->column(shown.at(c));
            const QString text = view->displayText(dataRow, shown.at(c));
            const QString where = QStringLiteral("row %1, %2").arg(v).arg(column.fieldName);
            // Emptiness is tested before the price. HR_300 in row 0 holds 0.0 but shows nothing,
            // and the price branch would wrongly expect a number there.
            if (text.isEmpty()) {
                QVERIFY2(cell[QStringLiteral("v")].isNull(), qPrintable(where));
                ++empty;
            } else if (IsPriceField(column.fieldName)) {
                // "n" is openpyxl's type for a number and "s" for a text. The value is compared
                // with the dataset's and not with the shown text; the comma, the dot and the lira
                // sign belong to the cell's format.
                QCOMPARE(cell[QStringLiteral("t")].toString(), QStringLiteral("n"));
                QCOMPARE(cell[QStringLiteral("v")].toDouble(),
                         view->value(dataRow, shown.at(c)).toDouble());
                QCOMPARE(cell[QStringLiteral("f")].toString(), QStringLiteral("#,##0.00 \"₺\""));
                ++prices;
            } else {
                QCOMPARE(cell[QStringLiteral("t")].toString(), QStringLiteral("s"));
                QCOMPARE(cell[QStringLiteral("v")].toString(), text);
            }
        }
    }
    // Makes sure that the loop above really compared prices and empty cells, and did not pass on a
    // nearly blank sheet.
    QVERIFY(prices > 20);
    QVERIFY(empty > 0);
    // Nothing else was left in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("Profil listesi.xlsx")});
}

void TestPriceListExport::everyTabOnASheetOfItsOwn()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("hepsi.xlsx"));
    Chooser chooser(file);
    MessageBoxRecorder boxes;
    // One answer chooses all the tabs; the second box is the closing message.
    boxes.answer(QMessageBox::YesToAll);
    OpenForm form;
    form->cxPageControl1->setCurrentWidget(form->tsBorular);
    form->barExcelAktar->trigger();
    QCOMPARE(boxes.count(), 2);
    QVERIFY(QFileInfo(chooser.proposed).fileName().startsWith(QStringLiteral("Fiyat Listeleri ")));
    QString error;
    const QJsonArray book = readWorkbook(file, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The sheets follow the order of FTabList, so the index of a sheet is the index of its tab.
    QCOMPARE(book.size(), qsizetype(form->FTabList.size()));
    for (qsizetype s = 0; s < book.size(); ++s) {
        const TTabBilgi &tab = form->FTabList[std::size_t(s)];
        QCOMPARE(book.at(s)[QStringLiteral("name")].toString(), tab.Tanim->tabCaption);
        const QJsonArray rows = book.at(s)[QStringLiteral("rows")].toArray();
        // One row is the heading. The rest is compared with the dataset's record count, as no tab
        // is filtered here.
        QCOMPARE(rows.size() - 1, tab.View->dataSet()->recordCount());
        QVERIFY(tab.View->dataSet()->recordCount() > 0);
    }
    // A tab not in front is written as the database has it.
    const QJsonArray scaffold = book.at(4)[QStringLiteral("rows")].toArray();
    // Sheet 4 is the fifth tab, so moving the tabs means changing this index. The expected size
    // comes straight from the database, not from the form.
    const QVariant first = ZelvaranFixture::scalar(
        QStringLiteral("SELECT FIRST 1 EBAT FROM ZLV_ISKELEBORU ORDER BY ID"));
    bool found = false;
    // The row with the lowest ID need not come first in the grid, so all rows below the heading
    // are searched in their first cell.
    for (qsizetype r = 1; r < scaffold.size(); ++r)
        found = found || scaffold.at(r).toArray().at(0)[QStringLiteral("v")].toString() ==
                             first.toString().trimmed();
    QVERIFY2(found, qPrintable(first.toString()));
}

void TestPriceListExport::cancelledQuestionAsksForNoFile()
{
    QTemporaryDir dir;
    Chooser chooser(dir.filePath(QStringLiteral("x.xlsx")));
    MessageBoxRecorder boxes;
    boxes.answer(QMessageBox::Cancel);
    OpenForm form;
    form->barExcelAktar->trigger();
    // The single box is the question itself: cancelling ends the export without a message and
    // before a file name is asked for.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(chooser.asked, 0);
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TestPriceListExport::failedWriteLeavesNothingHalfWritten_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    // The control case: the same sheet with a short text is written, so the failure in the other
    // row comes from the text's length alone.
    QTest::newRow("a text the format takes") << QStringLiteral("40x40") << true;
    // The format keeps a cell's text to 32,767 characters.
    QTest::newRow("a text too long for a cell") << QString(40000, u'x') << false;
}

void TestPriceListExport::failedWriteLeavesNothingHalfWritten()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("liste.xlsx"));
    {
        // An older list already stands at the target path. The braces end the life of this QFile,
        // which writes out and closes the file before the export uses the same path.
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("eski liste");
    }
    TPriceListSheet sheet;
    sheet.name = QStringLiteral("Profil");
    // The captions, numeric flags, widths and the values of each row run in step, one for each
    // column.
    sheet.captions = {QStringLiteral("Ebat"), QStringLiteral("1,00 HR")};
    sheet.numeric = {false, true};
    sheet.widths = {55, 70};
    // The first row is valid and the text under test comes second, so the export fails with part
    // of the sheet already given. The null price stands for an empty cell.
    sheet.rows = {{QStringLiteral("20x20"), 12.5}, {text, QVariant()}};
    QString detail;
    const QString error = WritePriceListXlsx(file, {sheet}, &detail);
    QCOMPARE(error.isEmpty(), ok);
    QFile now(file);
    QVERIFY(now.open(QIODevice::ReadOnly));
    if (ok) {
        // An xlsx file is a ZIP archive, and those begin with "PK"; the old text is therefore
        // gone.
        QVERIFY(now.readAll().startsWith("PK"));
    } else {
        QVERIFY2(error.startsWith(QStringLiteral("Excel dosyası yazılamadı")), qPrintable(error));
        QVERIFY(!detail.isEmpty());
        QCOMPARE(now.readAll(), QByteArray("eski liste"));
    }
    // Hidden files are listed too, so a temporary file left beside the target would be found.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("liste.xlsx")});
}

void TestPriceListExport::failureToldInTurkish()
{
    QTemporaryDir dir;
    // The folder "yok" does not exist, so the export cannot create the file.
    Chooser chooser(dir.filePath(QStringLiteral("yok/liste.xlsx")));
    MessageBoxRecorder boxes;
    boxes.answer(QMessageBox::Yes);
    OpenForm form;
    form->barExcelAktar->trigger();
    // The first box asks which tabs to export and the second reports the failure, so no message of
    // success follows.
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(boxes.last().icon, QMessageBox::Critical);
    QVERIFY2(boxes.last().text.contains(QStringLiteral("klasörü yok")),
             qPrintable(boxes.last().text));
    // The missing folder was not created along the way either.
    QVERIFY(QDir(dir.path()).isEmpty());
}

QTEST_MAIN(TestPriceListExport)
#include "tst_pricelistexport.moc"
