// "Ağırlık Tablosu": the catalogue weights of a list typed and pasted like
// prices, saved into the database with the edit right, and winning over the
// formula in the price from ₺/kg and in the cell's tooltip; an older file
// without the table leaves the command disabled with the way to get it.
#include "tst_zelvaran_fixture.h"

#include "data/SchemaAdditions.h"
#include "support/MessageBoxRecorder.h"
#include "ui/GridControl.h"
#include "ui/NumberEdit.h"
#include "work/PriceColumns.h"
#include "work/WeightTable.h"
#include "work/uAgirlikTablosu.h"
#include "work/uTopluFiyat.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <functional>

using velmora::test::MessageBoxRecorder;
using velmora::test::OpenForm;
using velmora::test::ZelvaranFixture;

namespace {

// Triggers Action and hands its modal dialog to Use, which must close it.
template<typename Dialog> bool withDialog(QAction *action, const std::function<void(Dialog *)> &use)
{
    bool seen = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = true;
        use(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    timer.start(0);
    action->trigger();
    return seen;
}

int rowOfSize(db::DataSet *t, const QString &size)
{
    for (int r = 0; r < t->recordCount(); ++r) {
        if (WeightRowSize(t, r) == size)
            return r;
    }
    return -1;
}

QList<QVariantList> storedWeights()
{
    return ZelvaranFixture::rows(
        QStringLiteral("SELECT LISTE, EBAT, KOLON, CAST(KGM AS DOUBLE PRECISION) FROM ZLV_AGIRLIK "
                       "ORDER BY LISTE, EBAT, KOLON"));
}

} // namespace

class TestAgirlikTablosu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void pasteSaveAndUse();
    void saveNeedsTheEditRight();
    void notAWeight_data();
    void notAWeight();
    void unsavedWeightsAskBeforeClosing();
    void olderDatabaseDisablesTheCommand();

private:
    ZelvaranFixture m_fixture;
};

void TestAgirlikTablosu::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.setUp(&error), qPrintable(error));
}

void TestAgirlikTablosu::init()
{
    m_fixture.exec(QStringLiteral("DELETE FROM ZLV_AGIRLIK"));
    CurrentUser.DUZENLE = 1;
}

void TestAgirlikTablosu::pasteSaveAndUse()
{
    MessageBoxRecorder boxes;
    OpenForm form;
    db::MemTable *vt = form->vtProfil;
    const int row40 = rowOfSize(vt, QStringLiteral("40x40"));
    QVERIFY(row40 >= 0);
    QVERIFY(form->barAgirlikTablosu->isEnabled());
    QVERIFY(withDialog<TfrmAgirlikTablosu>(form->barAgirlikTablosu, [&](TfrmAgirlikTablosu *d) {
        // One row per size row of the list, one column per thickness.
        QCOMPARE(d->vtAgirlik->recordCount(), vt->recordCount());
        QCOMPARE(d->vtAgirlik->value(row40, 0).toString(), QStringLiteral("40x40 / 50x30 / 60x20"));
        ui::GridView *view = d->grAgirlikDBTableView1;
        QCOMPARE(view->columnCount(), 1 + int(PriceTabs().at(0).priceFields.size()));
        // Every control the keyboard reaches says what it is.
        for (QWidget *w :
             {static_cast<QWidget *>(view), static_cast<QWidget *>(d->btnYapistir),
              static_cast<QWidget *>(d->btnKaydet), static_cast<QWidget *>(d->btnKapat)})
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        QCOMPARE(d->btnKaydet->accessibleName(), QStringLiteral("Kaydet"));
        // Pasted as a spreadsheet gives it, from the focused 2,00 cell on.
        view->setFocusedRow(row40);
        view->setFocusedColumn(view->columnIndexOfField(u"HR_200"));
        QGuiApplication::clipboard()->setText(QStringLiteral("2,36\t2,41\r\n\r\n"));
        d->PasteFromClipboard();
        QVERIFY(d->IsModified());
        QVERIFY(d->Save());
        QVERIFY(!d->IsModified());
    }));
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Ağırlıklar kaydedildi.")});
    // HR_240 follows HR_200 in the list.
    QCOMPARE(storedWeights(),
             (QList<QVariantList>{{QStringLiteral("ZLV_KPROFIL"), QStringLiteral("40x40"),
                                   QStringLiteral("HR_200"), 2.36},
                                  {QStringLiteral("ZLV_KPROFIL"), QStringLiteral("40x40"),
                                   QStringLiteral("HR_240"), 2.41}}));

    // The catalogue wins over the formula, in the tooltip and in the prices.
    const int hr200 = vt->fieldIndex(u"HR_200");
    const int hr300 = vt->fieldIndex(u"HR_300");
    const double price = vt->value(row40, hr200).toDouble();
    const TAgirliklar *weights = form->Agirliklar(QStringLiteral("ZLV_KPROFIL"));
    QVERIFY(weights);
    QVERIFY2(FiyatHucresiIpucu(vt, row40, hr200, weights)
                 .startsWith(QStringLiteral("2,36 kg/m (Ağırlık Tablosu)\n")),
             qPrintable(FiyatHucresiIpucu(vt, row40, hr200, weights)));
    QVERIFY(FiyatHucresiIpucu(vt, row40, hr300, weights).contains(QStringLiteral("(formül)")));
    QVERIFY(price > 0);
    QVERIFY(withDialog<TfrmKgFiyat>(form->barKgFiyat, [&](TfrmKgFiyat *d) {
        d->edtKgFiyat->setValue(38.5);
        d->btnlar->button(QDialogButtonBox::Ok)->click();
    }));
    // 2,36 × 38,50 = 90,86; 3 mm from the formula: 3,3035 kg/m × 38,50 = 127,18.
    QCOMPARE(vt->value(row40, hr200).toDouble(), 90.86);
    QCOMPARE(vt->value(row40, hr300).toDouble(), 127.18);

    // A second opening shows what was saved.
    QVERIFY(withDialog<TfrmAgirlikTablosu>(form->barAgirlikTablosu, [&](TfrmAgirlikTablosu *d) {
        QCOMPARE(d->vtAgirlik->value(row40, d->vtAgirlik->fieldIndex(u"HR_240")).toDouble(), 2.41);
    }));
}

void TestAgirlikTablosu::saveNeedsTheEditRight()
{
    MessageBoxRecorder boxes;
    OpenForm form;
    CurrentUser.DUZENLE = 0;
    QVERIFY(withDialog<TfrmAgirlikTablosu>(form->barAgirlikTablosu, [&](TfrmAgirlikTablosu *d) {
        d->vtAgirlik->setCurrentRow(0);
        d->vtAgirlik->edit();
        d->vtAgirlik->fieldByName(u"HR_200").setValue(1.05);
        d->vtAgirlik->post();
        QVERIFY(!d->Save());
        boxes.answer(QMessageBox::Yes);
        d->reject();
    }));
    QCOMPARE(boxes.count(), 2); // the missing right, then the unsaved weights
    QCOMPARE(storedWeights(), QList<QVariantList>());
}

void TestAgirlikTablosu::notAWeight_data()
{
    QTest::addColumn<double>("kg");
    QTest::newRow("0") << 0.0;
    QTest::newRow("negative") << -1.5;
    QTest::newRow("too heavy") << 20000.0;
}

void TestAgirlikTablosu::notAWeight()
{
    QFETCH(double, kg);
    MessageBoxRecorder boxes;
    OpenForm form;
    QString warning;
    QVERIFY(withDialog<TfrmAgirlikTablosu>(form->barAgirlikTablosu, [&](TfrmAgirlikTablosu *d) {
        d->vtAgirlik->setCurrentRow(1);
        d->vtAgirlik->edit();
        d->vtAgirlik->fieldByName(u"HR_100").setValue(0.8);
        d->vtAgirlik->fieldByName(u"HR_150").setValue(kg);
        d->vtAgirlik->post();
        QVERIFY(!d->Save());
        warning = boxes.texts().value(0);
        // The cell is the one to correct.
        QCOMPARE(d->grAgirlikDBTableView1->focusedRow(), 1);
        QCOMPARE(
            d->grAgirlikDBTableView1->column(d->grAgirlikDBTableView1->focusedColumn()).fieldName,
            QStringLiteral("HR_150"));
        boxes.answer(QMessageBox::Yes);
        d->reject();
    }));
    // Named by its row and column; nothing is stored, not even the good cell.
    QVERIFY2(warning.startsWith(QStringLiteral("25x25 / 30x20 / 40x10, 1,50 HR:")),
             qPrintable(warning));
    QCOMPARE(storedWeights(), QList<QVariantList>());
}

void TestAgirlikTablosu::unsavedWeightsAskBeforeClosing()
{
    MessageBoxRecorder boxes;
    OpenForm form;
    QVERIFY(withDialog<TfrmAgirlikTablosu>(form->barAgirlikTablosu, [&](TfrmAgirlikTablosu *d) {
        // Closing without a change asks nothing.
        QVERIFY(!d->IsModified());
        d->grAgirlikDBTableView1->setFocusedRow(0);
        d->grAgirlikDBTableView1->setFocusedColumn(
            d->grAgirlikDBTableView1->columnIndexOfField(u"HR_100"));
        QGuiApplication::clipboard()->setText(QStringLiteral("0,61"));
        d->PasteFromClipboard();
        boxes.answer(QMessageBox::No);
        d->btnKapat->click();
        QVERIFY(d->isVisible());
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral(
                                    "Kaydedilmemiş ağırlıklar var. Kaydetmeden kapatılsın mı?")});
        boxes.answer(QMessageBox::Yes);
        d->btnKapat->click();
        QVERIFY(!d->isVisible());
    }));
    QCOMPARE(storedWeights(), QList<QVariantList>());
}

void TestAgirlikTablosu::olderDatabaseDisablesTheCommand()
{
    DM->ConFbVelmora->disconnect();
    m_fixture.exec(QStringLiteral("DROP TABLE ZLV_AGIRLIK"));
    DM->ConFbVelmora->connect();
    QVERIFY(!WeightTableAvailable());
    MessageBoxRecorder boxes;
    OpenForm form;
    QVERIFY(!form->barAgirlikTablosu->isEnabled());
    QVERIFY(form->barAgirlikTablosu->toolTip().contains(QStringLiteral("ağırlık tablosu")));
    QVERIFY(
        form->barAgirlikTablosu->toolTip().contains(QStringLiteral("velmora-dbinit --upgrade")));
    // The price from ₺/kg works on the formulas alone.
    db::MemTable *vt = form->vtProfil;
    const int row40 = rowOfSize(vt, QStringLiteral("40x40"));
    QVERIFY(form->Agirliklar(QStringLiteral("ZLV_KPROFIL")) == nullptr);
    QVERIFY(withDialog<TfrmKgFiyat>(form->barKgFiyat, [&](TfrmKgFiyat *d) {
        d->edtKgFiyat->setValue(10.0);
        d->btnlar->button(QDialogButtonBox::Ok)->click();
    }));
    // 40x40x2: 2,3055 kg/m at 10 ₺/kg.
    QCOMPARE(vt->value(row40, vt->fieldIndex(u"HR_200")).toDouble(), 23.06);
    QVERIFY(boxes.texts().isEmpty());
}

QTEST_MAIN(TestAgirlikTablosu)
#include "tst_agirliktablosu.moc"
