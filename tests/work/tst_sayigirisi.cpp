// Numbers typed as a Turkish user types them, through the work window's
// real editors: the strip, a price cell of the grid, the bulk and ₺/kg
// dialogs. A point from the main keyboard is the decimal comma; a second
// separator is refused and never lets the digits after it into the whole
// part.
#include "tst_zelvaran_fixture.h"

#include "support/MessageBoxRecorder.h"
#include "ui/NumberEdit.h"
#include "work/uTopluFiyat.h"

#include <QAction>
#include <QCheckBox>
#include <QSignalSpy>

#include <memory>

using velmora::test::MessageBoxRecorder;
using velmora::test::OpenForm;
using velmora::test::ZelvaranFixture;

namespace {

// Key by key into whatever has the focus: the first key in a grid opens
// the cell editor, which takes the rest.
void typeKeys(QWidget *w, const QString &keys)
{
    w->setFocus();
    for (QChar c : keys) {
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
    }
}

} // namespace

// Each test opens a form of its own, types into one editor and compares the number the program
// then holds. The database fixture is shared by them all, so a test that changes prices has to let
// them go again.
class TestSayiGirisi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void stripEditors_data();
    void stripEditors();
    void priceCell_data();
    void priceCell();
    void dialogEditors_data();
    void dialogEditors();
    void discountAboveHundredNeverReachesALine();

private:
    ZelvaranFixture m_fixture;
};

// Runs once before the tests; when it fails, Qt Test runs none of them, and the message says why.
void TestSayiGirisi::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.setUp(&error), qPrintable(error));
}

void TestSayiGirisi::stripEditors_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<double>("value"); // what the strip computes with
    // True where a point became the decimal comma. In "7,5.5" the comma already holds that place,
    // so the point is refused and no signal is expected.
    QTest::addColumn<bool>("pointTaken");

    QTest::newRow("discount 12.5") << "txtIskonto"
                                   << "12.5" << 12.5 << true;
    QTest::newRow("discount 12,5") << "txtIskonto"
                                   << "12,5" << 12.5 << false;
    // The second point is refused together with the 5 after it. Were just the point dropped, the
    // field would read 12,55.
    QTest::newRow("discount second point") << "txtIskonto"
                                           << "12.5.5" << 12.5 << true;
    QTest::newRow("discount 7.5.5 keeps its place") << "txtIskonto"
                                                    << "7,5.5" << 7.5 << false;
    // The limit is checked key by key: 1 and 12 are accepted, the 0 would make 120 and is refused,
    // so 12 remains.
    QTest::newRow("discount above 100") << "txtIskonto"
                                        << "120" << 12.0 << false;
    // The limit itself is still a valid discount.
    QTest::newRow("discount 100") << "txtIskonto"
                                  << "100" << 100.0 << false;
    QTest::newRow("VAT 7.5") << "txtKdvOrani"
                             << "7.5" << 7.5 << true;
    QTest::newRow("VAT 18") << "txtKdvOrani"
                            << "18" << 18.0 << false;
    QTest::newRow("quantity 2.5") << "txtMiktar"
                                  << "2.5" << 2.5 << true;
    // A typed point is never a thousands separator, so this is one and a half, not fifteen
    // hundred.
    QTest::newRow("quantity 1.500") << "txtMiktar"
                                    << "1.500" << 1.5 << true;
    QTest::newRow("manual sales price 24.5") << "txtSatisFiyati"
                                             << "24.5" << 24.5 << true;
}

void TestSayiGirisi::stripEditors()
{
    QFETCH(QString, editor);
    QFETCH(QString, keys);
    QFETCH(double, value);
    QFETCH(bool, pointTaken);

    OpenForm form;
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    auto *edit = form->findChild<ui::NumberEdit *>(editor);
    QVERIFY(edit);
    // The sales price can be typed only while this box is checked.
    if (edit == form->txtSatisFiyati)
        form->chkSfKontrol->setChecked(true);
    // The spy has to exist before the first key, or the signal would be missed.
    QSignalSpy taken(edit, &ui::NumberEdit::pointTakenAsDecimal);
    edit->setFocus();
    // A new form already shows values in the strip; selected, they are replaced by the first key
    // instead of being added to.
    edit->selectAll();
    QTest::keyClicks(edit, keys);
    QCOMPARE(taken.isEmpty(), !pointTaken);
    const TQuoteStrip &m = *form->FHesap;
    // Picks the strip's own value that belongs to the editor. Any name not listed falls through to
    // the sales price, so a row for a further editor needs its branch here.
    const QVariant used = editor == u"txtIskonto"    ? m.discount()
                          : editor == u"txtKdvOrani" ? m.vat()
                          : editor == u"txtMiktar"   ? m.quantity()
                                                     : m.salesPrice();
    // The strip and the field are compared separately, because a field showing the right number
    // does not prove that the strip computes with it.
    QCOMPARE(used.toDouble(), value);
    QCOMPARE(edit->value().toDouble(), value);
}

void TestSayiGirisi::priceCell_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<double>("stored");

    QTest::newRow("24.5") << "24.5" << 24.5;
    QTest::newRow("24,5") << "24,5" << 24.5;
    // The point is the very key that opens the cell editor, so it must be passed on as a decimal
    // comma and not be lost in the opening.
    QTest::newRow("point first") << ".75" << 0.75;
    QTest::newRow("second point refused with its digits") << "24.5.1" << 24.5;
    QTest::newRow("comma after point refused") << "24.5,9" << 24.5;
    // Refusing just the letter would leave 245, ten times the intended price; the 5 must go with
    // it.
    QTest::newRow("letter refused with what follows") << "24x5" << 24.0;
    QTest::newRow("whole") << "1500" << 1500.0;
}

// A price typed into a cell of the grid in the edit mode, committed by
// Enter, is the value the tab holds and saves.
void TestSayiGirisi::priceCell()
{
    QFETCH(QString, keys);
    QFETCH(double, stored);

    MessageBoxRecorder boxes;
    OpenForm form;
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    ui::GridView *view = form->grProfilDBTableView1;
    db::DataSet *vt = form->vtProfil;
    // Prices are typed in the edit mode, so it is switched on before the cell gets the focus.
    form->barFiyatDuzenle->trigger();
    const int column = view->columnIndexOfField(u"HR_200");
    QVERIFY(column >= 0);
    view->setFocusedRow(2);
    view->setFocusedColumn(column);
    // Read before typing, so the check below still looks at the edited row should Enter move the
    // focus.
    const int row = view->focusedRow();
    typeKeys(view, keys);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits on Enter once the key is done
    QCOMPARE(vt->value(row, vt->fieldIndex(u"HR_200")).toDouble(), stored);
    QVERIFY(boxes.texts().isEmpty());
    // Drops the typed price, so the form closes without unsaved edits and the next row starts from
    // the stored prices.
    form->barIslemIptal->trigger();
}

void TestSayiGirisi::dialogEditors_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<double>("value");

    QTest::newRow("bulk percent 7.5") << "edtMiktar"
                                      << "7.5" << 7.5;
    QTest::newRow("bulk percent 7.5.5") << "edtMiktar"
                                        << "7.5.5" << 7.5;
    QTest::newRow("kg price 42.75") << "edtKgFiyat"
                                    << "42.75" << 42.75;
    // Here the comma comes first and the point is the refused separator: 42,7 stays.
    QTest::newRow("kg price second separator") << "edtKgFiyat"
                                               << "42,7.5" << 42.7;
    QTest::newRow("kg extra rate 2.5") << "edtEkOran"
                                       << "2.5" << 2.5;
}

void TestSayiGirisi::dialogEditors()
{
    QFETCH(QString, editor);
    QFETCH(QString, keys);
    QFETCH(double, value);

    OpenForm form;
    // Declared after the form and therefore destroyed before it, since the dialog is given the
    // form and its data set.
    std::unique_ptr<QDialog> dialog;
    if (editor == u"edtMiktar")
        dialog = std::make_unique<TfrmTopluFiyat>(form->vtProfil, QStringLiteral("ZLV_KPROFIL"),
                                                  TFiyatSecimi(), form.get());
    else
        dialog = std::make_unique<TfrmKgFiyat>(form->vtProfil, nullptr, TFiyatSecimi(), form.get());
    dialog->show();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    auto *edit = dialog->findChild<ui::NumberEdit *>(editor);
    QVERIFY(edit);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, keys);
    QCOMPARE(edit->value().toDouble(), value);
}

// "12.5" as a discount once gave a negative line that F6 took.
void TestSayiGirisi::discountAboveHundredNeverReachesALine()
{
    MessageBoxRecorder boxes;
    OpenForm form;
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->txtEbat->setText(QStringLiteral("30x30 1,50 HR Profil"));
    form->txtBirimFiyat->setValue(100.0);
    // With no keys to send, this call only moves the focus to the discount.
    typeKeys(form->txtIskonto, QString());
    form->txtIskonto->selectAll();
    QTest::keyClicks(form->txtIskonto, QStringLiteral("12.5"));
    QCOMPARE(form->FHesap->discount().toDouble(), 12.5);
    form->txtIskonto->selectAll();
    // 12 is accepted and the last 5 would make 125, so it is refused. A discount of 125 percent on
    // the price of 100 would leave -25.
    QTest::keyClicks(form->txtIskonto, QStringLiteral("125"));
    QCOMPARE(form->FHesap->discount().toDouble(), 12.0);
    // The field also keeps a reason for the refusal and does not swallow the key silently.
    QVERIFY(!form->txtIskonto->lastRefusal().isEmpty());
    form->barTeklifeEkleClick();
    QVERIFY(boxes.texts().isEmpty());
    QCOMPARE(form->vtTeklif->recordCount(), 1);
    QVERIFY(form->vtTeklif->value(0, form->vtTeklif->fieldIndex(u"SatisFiyat")).toDouble() > 0);
}

// The tests use widgets, so they need the QApplication this macro creates.
QTEST_MAIN(TestSayiGirisi)
#include "tst_sayigirisi.moc"
