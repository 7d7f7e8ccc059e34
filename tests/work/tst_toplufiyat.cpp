// The bulk price change and the prices from ₺/kg on the work window: the
// plan shown first, applied into the tab in the edit mode with the marks,
// saved (and recorded) as typed prices, cancelled without a trace, refused
// without the edit right.
#include "tst_zelvaran_fixture.h"

#include "app/CurrentUser.h"
#include "support/MessageBoxRecorder.h"
#include "ui/NumberEdit.h"
#include "ui/WrapTabWidget.h"
#include "work/PriceChange.h"
#include "work/PriceColumns.h"
#include "work/SteelWeight.h"
#include "work/uTopluFiyat.h"
#include "work/uZelvaranDegisenHucreler.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <functional>

using velmora::test::MessageBoxRecorder;
using velmora::test::OpenForm;
using velmora::test::ZelvaranFixture;

namespace {

// Triggers Action and, once its dialog is up, lets Fill set it and press a button.
template<typename Dialog>
bool runDialog(QAction *action, const std::function<void(Dialog *)> &fill, bool accept)
{
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = true;
        fill(dialog);
        QPushButton *b =
            dialog->btnlar->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
        if (b->isEnabled())
            b->click();
        else
            dialog->reject();
    });
    action->trigger();
    return seen;
}

void choose(QComboBox *combo, int data)
{
    combo->setCurrentIndex(combo->findData(data));
}

QList<QVariantList> tableRows(db::DataSet *t)
{
    QList<QVariantList> rows;
    for (int r = 0; r < t->recordCount(); ++r)
        rows << velmora::test::tableRow(t, r);
    return rows;
}

} // namespace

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

private:
    ZelvaranFixture m_fixture;
};

void TestTopluFiyat::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.setUp(&error), qPrintable(error));
}

void TestTopluFiyat::init()
{
    CurrentUser = TCurrentUser();
    CurrentUser.UserName = QStringLiteral("Admin");
    CurrentUser.EKLE = CurrentUser.DUZENLE = CurrentUser.SIL = CurrentUser.OKU = 1;
}

void TestTopluFiyat::cleanupTestCase()
{
    CurrentUser = TCurrentUser();
}

void TestTopluFiyat::bulkRaiseAppliesReviewThenSave()
{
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
            d->edtMiktar->setValue(7.5);
            choose(d->cmbYuvarlama, 50);
            summary = d->lblOzet->text();
        },
        true));
    QVERIFY2(summary.contains(QStringLiteral("hücre değişecek")), qPrintable(summary));
    QVERIFY(boxes.texts().isEmpty());

    // Every price cell as the arithmetic says; empty and 0 cells as they were.
    int changed = 0;
    TDegisenHucreler *cells = form->ChangedCells(0);
    QVERIFY(cells);
    for (int r = 0; r < vt->recordCount(); ++r) {
        for (int f = 0; f < vt->fieldCount(); ++f) {
            const QVariant old = before[r][f];
            const QVariant now = vt->value(r, f);
            if (!IsPriceField(vt->fieldDef(f).name)) {
                QCOMPARE(now, old);
                continue;
            }
            const TPriceChangeResult expected =
                ApplyPriceChange(old, {TPriceChangeKind::RaisePercent, 7.5, 50});
            if (expected.outcome != TPriceChangeOutcome::Changed) {
                QVERIFY(velmora::test::sameValue(now, old));
                continue;
            }
            QCOMPARE(now.toDouble(), expected.value);
            if (expected.value != old.toDouble()) {
                QVERIFY(cells->IsChanged(r, f));
                ++changed;
            }
        }
    }
    QVERIFY(changed > 10);
    QVERIFY2(summary.startsWith(QString::number(changed) + QStringLiteral(" hücre")),
             qPrintable(summary));
    // Reviewed in the edit mode, then saved with its history.
    QVERIFY(form->barFiyatKaydet->isEnabled());
    QVERIFY(form->HasUnsavedPrices());
    form->barFiyatKaydet->trigger();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Fiyatlar başarıyla kaydedildi.")});
    QCOMPARE(ZelvaranFixture::scalar(
                 QStringLiteral("SELECT SUM(ADET) FROM ZLV_FIYATGECMISI WHERE ADET > 0"))
                 .toInt(),
             changed);
}

void TestTopluFiyat::bulkOnOneColumn()
{
    MessageBoxRecorder boxes;
    OpenForm form;
    db::MemTable *vt = form->vtProfil;
    ui::GridView *view = form->grProfilDBTableView1;
    const QList<QVariantList> before = tableRows(vt);
    const int field = vt->fieldIndex(u"HR_200");
    view->setFocusedRow(1);
    view->setFocusedColumn(view->columnIndexOfField(u"HR_200"));
    QVERIFY(runDialog<TfrmTopluFiyat>(
        form->barTopluFiyat,
        [&](TfrmTopluFiyat *d) {
            choose(d->cmbKapsam, TfrmTopluFiyat::SeciliSutun);
            choose(d->cmbIslem, int(TPriceChangeKind::AddAmount));
            d->edtMiktar->setValue(1.0);
            choose(d->cmbYuvarlama, 0);
        },
        true));
    for (int r = 0; r < vt->recordCount(); ++r) {
        for (int f = 0; f < vt->fieldCount(); ++f) {
            const QVariant old = before[r][f];
            if (f == field && !old.isNull() && old.toDouble() != 0)
                QCOMPARE(vt->value(r, f).toDouble(),
                         ApplyPriceChange(old, {TPriceChangeKind::AddAmount, 1.0, 0}).value);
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
    QVERIFY(runDialog<TfrmTopluFiyat>(
        form->barTopluFiyat, [&](TfrmTopluFiyat *d) { d->edtMiktar->setValue(10.0); }, false));
    QCOMPARE(tableRows(vt), before);
    QVERIFY(!form->HasUnsavedPrices());
    QVERIFY(!form->barFiyatKaydet->isEnabled());
}

void TestTopluFiyat::kgPriceForPipes()
{
    MessageBoxRecorder boxes;
    OpenForm form;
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
            if (!IsPriceField(vt->fieldDef(f).name) || old.isNull() || old.toDouble() == 0) {
                QVERIFY(velmora::test::sameValue(vt->value(r, f), old));
                continue;
            }
            const std::optional<double> d = ParsePipeSize(vt->value(r, size).toString());
            const std::optional<double> t = ColumnThickness(vt->fieldDef(f).name);
            QVERIFY(d && t);
            const std::optional<double> kg = PipeKgPerMetre(*d, *t);
            if (!kg)
                continue;
            QCOMPARE(vt->value(r, f).toDouble(), *PriceFromKgPrice(*kg, 42.0, 0, 1));
            ++computed;
        }
    }
    QVERIFY(computed > 5);
    QVERIFY(form->barFiyatKaydet->isEnabled());
}

void TestTopluFiyat::withoutEditRightNoDialog()
{
    CurrentUser.DUZENLE = 0;
    MessageBoxRecorder boxes;
    OpenForm form;
    const QList<QVariantList> before = tableRows(form->vtProfil);
    QVERIFY(!runDialog<TfrmTopluFiyat>(
        form->barTopluFiyat, [](TfrmTopluFiyat *) {}, true));
    QVERIFY(!runDialog<TfrmKgFiyat>(
        form->barKgFiyat, [](TfrmKgFiyat *) {}, true));
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(tableRows(form->vtProfil), before);
}

QTEST_MAIN(TestTopluFiyat)
#include "tst_toplufiyat.moc"
