// Pasting spreadsheet text into the work window's price grids.

#include "tst_zelvaran_fixture.h"

#include "support/MessageBoxRecorder.h"
#include "ui/WrapTabWidget.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

using velmora::test::MessageBoxRecorder;
using velmora::test::OpenForm;
using velmora::test::sameValue;

namespace {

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
    QStringList changed;
    for (int r = 0; r < table->recordCount(); ++r) {
        for (int f = 0; f < table->fieldCount(); ++f) {
            const QVariant now = table->value(r, f);
            if (!sameValue(now, before[r][f]))
                changed << QStringLiteral("%1:%2=%3")
                               .arg(r)
                               .arg(table->fieldDef(f).name, now.toString());
        }
    }
    return changed;
}

QList<QVariantList> snapshot(db::DataSet *table)
{
    QList<QVariantList> rows;
    for (int r = 0; r < table->recordCount(); ++r)
        rows << velmora::test::tableRow(table, r);
    return rows;
}

} // namespace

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
    void startRowIsTheTableOrder();
    void otherMaterialsPasteIntoTheCopy();

private:
    velmora::test::ZelvaranFixture m_fixture;
};

void TestZelvaranYapistir::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.setUp(&error), qPrintable(error));
    QVERIFY(velmora::test::ZelvaranFixture::scalar("SELECT COUNT(*) FROM ZLV_KPROFIL").toInt() >=
            6);
}

void TestZelvaranYapistir::init()
{
    QGuiApplication::clipboard()->clear();
}

void TestZelvaranYapistir::paste_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row"); // from the end when negative
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("changes"); // rows counted from the start row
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
    QTest::newRow("empty line keeps its row")
        << "1\r\n\r\n3\r\n"
        << 1 << "HR_100" << QStringList{"0:HR_100=1", "2:HR_100=3"} << none;
    QTest::newRow("line of tabs and blanks")
        << "1\r\n\t \t\r\n3" << 1 << "HR_100" << QStringList{"0:HR_100=1", "2:HR_100=3"} << none;
    QTest::newRow("wider than the grid")
        << "1\t2\t3\t4" << 1 << "HR_900" << QStringList{"0:HR_900=1", "0:HR_1000=2"} << none;
    QTest::newRow("taller than the grid")
        << "1\n2\n3\n4\n"
        << -2 << "HR_500" << QStringList{"0:HR_500=1", "1:HR_500=2"} << none;
    QTest::newRow("size columns stepped over")
        << "40x40\t40\t2\t10\t11\r\n"
        << 1 << "EBAT1" << QStringList{"0:HR_100=10", "0:HR_120=11"} << none;
    QTest::newRow("empty cell keeps the value")
        << "1\t\t3" << 1 << "HR_100" << QStringList{"0:HR_100=1", "0:HR_140=3"} << none;
    QTest::newRow("regional decimal comma")
        << "12,5" << 1 << "HR_200" << QStringList{"0:HR_200=12.5"} << none;
    QTest::newRow("blanks around a number")
        << "  4,5 \t" << 1 << "HR_200" << QStringList{"0:HR_200=4.5"} << none;
    QTest::newRow("negative") << "-7,25" << 1 << "HR_200" << QStringList{"0:HR_200=-7.25"} << none;
    QTest::newRow("exponent") << "1e3" << 1 << "HR_200" << QStringList{"0:HR_200=1000"} << none;
    QTest::newRow("money text stops the paste")
        << "9\r\n1.500,00 ₺\r\n5" << 1 << "HR_100" << QStringList{"0:HR_100=9"}
        << "Yapıştırma durdu: 2. satır, \"1,00 HR\" sütunu: \"1.500,00 ₺\" sayı değil.";
    QTest::newRow("a decimal point is not ours")
        << "12.5" << 1 << "HR_120" << QStringList{}
        << "Yapıştırma durdu: 1. satır, \"1,20 HR\" sütunu: \"12.5\" sayı değil.";
    QTest::newRow("inf") << "inf" << 1 << "HR_100" << QStringList{}
                         << "Yapıştırma durdu: 1. satır, \"1,00 HR\" sütunu: \"inf\" sayı değil.";
    QTest::newRow("nan") << "1\tnan" << 1 << "HR_100" << QStringList{}
                         << "Yapıştırma durdu: 1. satır, \"1,20 HR\" sütunu: \"nan\" sayı değil.";
    QTest::newRow("beyond double range")
        << "1e400" << 1 << "HR_100" << QStringList{}
        << "Yapıştırma durdu: 1. satır, \"1,00 HR\" sütunu: \"1e400\" sayı değil.";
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
    MessageBoxRecorder boxes;
    OpenForm form;
    db::MemTable *vt = form->vtProfil;
    ui::GridView *view = form->grProfilDBTableView1;
    const int start = row >= 0 ? row : vt->recordCount() + row;
    const QList<QVariantList> before = snapshot(vt);

    view->setFocusedRow(start);
    view->setFocusedColumn(view->columnIndexOfField(field));
    QGuiApplication::clipboard()->setText(text);
    form->barExceldenYapistir->trigger();

    QStringList expected;
    for (const QString &change : std::as_const(changes)) {
        const qsizetype colon = change.indexOf(u':');
        expected << QString::number(start + change.left(colon).toInt()) + change.mid(colon);
    }
    QCOMPARE(differences(before, vt), expected);
    if (box.isEmpty()) {
        QCOMPARE(boxes.count(), 0);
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
    QVERIFY(!vt->isEditing());
    QVERIFY(!vt->controlsDisabled());
}

void TestZelvaranYapistir::noFocusedCell()
{
    MessageBoxRecorder boxes;
    OpenForm form;
    const QList<QVariantList> before = snapshot(form->vtProfil);
    form->grProfilDBTableView1->setFocusedRow(-1);
    QGuiApplication::clipboard()->setText(QStringLiteral("1\t2"));
    form->barExceldenYapistir->trigger();
    QCOMPARE(boxes.texts(), QStringList{"Lütfen önce yapıştırmak istediğiniz ilk hücreyi seçin."});
    QCOMPARE(differences(before, form->vtProfil), QStringList());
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
    QGuiApplication::clipboard()->setMimeData(image);
    form->barExceldenYapistir->trigger();
    QGuiApplication::clipboard()->setText(QString());
    form->barExceldenYapistir->trigger();

    QCOMPARE(boxes.count(), 0);
    QCOMPARE(differences(before, form->vtProfil), QStringList());
    QCOMPARE(states(*form.get()), QStringLiteral("DED"));
}

void TestZelvaranYapistir::startRowIsTheTableOrder()
{
    MessageBoxRecorder boxes;
    OpenForm form;
    db::MemTable *vt = form->vtProfil;
    ui::GridView *view = form->grProfilDBTableView1;
    const int column = view->columnIndexOfField(u"EBAT1");
    view->sortByColumn(column, Qt::DescendingOrder);
    const QList<QVariantList> before = snapshot(vt);
    view->setFocusedRow(view->dataRowAt(0));
    view->setFocusedColumn(view->columnIndexOfField(u"HR_100"));
    const int first = view->focusedRow();
    QVERIFY(first != 0);
    QVERIFY(first + 1 < vt->recordCount());

    QGuiApplication::clipboard()->setText(QStringLiteral("1\r\n2\r\n"));
    form->barExceldenYapistir->trigger();
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(differences(before, vt), QStringList({QStringLiteral("%1:HR_100=1").arg(first),
                                                   QStringLiteral("%1:HR_100=2").arg(first + 1)}));
}

void TestZelvaranYapistir::otherMaterialsPasteIntoTheCopy()
{
    MessageBoxRecorder boxes;
    OpenForm form;
    form->cxPageControl1->setCurrentWidget(form->tsDigerMalz);
    ui::GridView *view = form->grDigerMalzDBTableView1;
    QVERIFY(view->visibleRowCount() > 0);
    const QList<QVariantList> shown = snapshot(DM->Zlv_DigerMalz);
    const QList<QVariantList> copy = snapshot(form->vtDigerMalz);
    view->setFocusedRow(0);
    view->setFocusedColumn(view->columnIndexOfField(u"MALZEMEADI"));
    QGuiApplication::clipboard()->setText(QStringLiteral("Perçin\t12,75\tx\r\n"));
    form->barExceldenYapistir->trigger();

    QCOMPARE(boxes.count(), 0);
    QCOMPARE(differences(shown, DM->Zlv_DigerMalz), QStringList());
    QCOMPARE(differences(copy, form->vtDigerMalz),
             QStringList({"0:MALZEMEADI=Perçin", "0:FIYATI=12.75"}));
    QCOMPARE(states(*form.get()), QStringLiteral("DED"));
}

QTEST_MAIN(TestZelvaranYapistir)
#include "tst_zelvaranyapistir.moc"
