// The calculator strip of the work window: its editors, taking a grid cell
// into it, the recalculation on every change and the manual sales price.

#include "tst_zelvaran_fixture.h"

#include "app/CurrentUser.h"
#include "support/MessageBoxRecorder.h"
#include "support/NoticeRecorder.h"
#include "ui/GridControl.h"
#include "ui/GridNavigator.h"
#include "work/PriceColumns.h"
#include "work/uDigerMalzKyt.h"

#include "ui/EditorLook.h"
#include "ui/NumberEdit.h"
#include "ui/WrapTabWidget.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

using velmora::test::MessageBoxRecorder;
using velmora::test::NoticeRecorder;
using velmora::test::OpenForm;
using velmora::test::ZelvaranFixture;

namespace {

// The values serve as indexes into the form's FTabList and, in sizePricePairs, into PriceTabs(),
// so their order must stay that of both lists.
enum class Tab { Profil, BProfil, Borular, BBorular, IskBorular, DigerMalz };

ui::GridView *viewOf(TfrmZelvaran *form, Tab tab)
{
    return form->FTabList[std::size_t(tab)].View;
}

// QCOMPARE and QVERIFY return from the function they stand in. A failure here or in clickCell
// marks the test as failed, but the test itself runs on with the wrong tab or cell, so the first
// message in the log is the one to read.
void showTab(TfrmZelvaran *form, Tab tab)
{
    form->cxPageControl1->setCurrentWidget(form->FTabList[std::size_t(tab)].TabSheet);
    QCOMPARE(form->cxPageControl1->currentWidget(), form->FTabList[std::size_t(tab)].TabSheet);
}

// Clicks a cell as the user does; row is the data set's row.
void clickCell(ui::GridView *view, int row, const QString &field)
{
    const int column = view->columnIndexOfField(field);
    QVERIFY2(column >= 0, qPrintable(field));
    // The model is addressed by the row on the screen, while the tests and focusedRow() count rows
    // of the data set, hence the mapping.
    const QModelIndex index = view->model()->index(view->visualRowOf(row), column);
    // Scrolling comes first because visualRect() gives a point that can be clicked only while the
    // cell is in view.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    QCOMPARE(view->focusedRow(), row);
    QCOMPARE(view->focusedColumn(), column);
}

// Replaces an editor's text as typed, key by key.
void typeInto(ui::NumberEdit *edit, const QString &text)
{
    // The text goes in as key events, so the editor checks its input and the strip computes after
    // each key, as for the user. With an empty text only the Backspace is sent, which leaves the
    // editor empty.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

bool isBeige(const QLineEdit *edit)
{
    return edit->palette().color(QPalette::Base) == ui::readOnlyBackground();
}

} // namespace

// The fixture is set up once, so what one test changes in the database stays for the next, and Qt
// Test runs the slots in the order declared here. eventsLeaveTheStrip adds and deletes materials,
// so it stands after the tests that count on certain material rows.
class TestHesap : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void strip_data();
    void strip();
    void initialValues();
    void tabSkipsReadOnlyAndVat();
    void stripOrderAndButtons();

    void worked_data();
    void worked();
    void everyKeystrokeRecalculates();
    void emptiedEditorsCountAsZero();
    void outOfRangeShowsNoAmounts();
    void manualSalesPrice();
    void guardStopsNestedRuns();

    void transfer_data();
    void transfer();
    void nullPriceGivesZero();
    void rowMoveKeepsRememberedSize();
    void sizeRememberedAcrossTabs();
    void sizeRememberedAcrossWindows();
    void loadingATabTakesNothing();
    void otherMaterialsUseTheBarFactor();

    void sizePricePairs_data();
    void sizePricePairs();
    void oneChoiceOneTransfer_data();
    void oneChoiceOneTransfer();
    void eventsLeaveTheStrip_data();
    void eventsLeaveTheStrip();
    void shownIsUsed_data();
    void shownIsUsed();
    void upDownFollowEnter();

private:
    ZelvaranFixture m_fixture;
};

void TestHesap::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.setUp(&error), qPrintable(error));
    // Known prices in the first two profile rows (by ID): none, and 123,45.
    m_fixture.exec(QStringLiteral("UPDATE ZLV_KPROFIL SET HR_150 = NULL WHERE ID = "
                                  "(SELECT MIN(ID) FROM ZLV_KPROFIL)"));
    // This is row 1 of the profile grid, which many tests click. They spell out both values, 30x30
    // in the composed texts and 123.45 as the unit price, so a change here has to be made there
    // too.
    m_fixture.exec(QStringLiteral(
        "UPDATE ZLV_KPROFIL SET HR_150 = 123.45, EBAT2 = '30x30' WHERE ID = "
        "(SELECT MIN(ID) FROM ZLV_KPROFIL WHERE ID > (SELECT MIN(ID) FROM ZLV_KPROFIL))"));
    // transfer() clicks HR_700 in row 1 of Boyalı Borular and requires a price other than zero.
    m_fixture.exec(QStringLiteral(
        "UPDATE ZLV_BKBORU SET HR_700 = 77.7 WHERE ID = "
        "(SELECT MIN(ID) FROM ZLV_BKBORU WHERE ID > (SELECT MIN(ID) FROM ZLV_BKBORU))"));
}

// Qt Test calls this before each data row as well, so one row cannot hand its size on to the next.
void TestHesap::init()
{
    // The remembered size belongs to the program; every test starts afresh.
    SeciliEbat().clear();
}

void TestHesap::strip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("readOnly");

    // A pattern holds one form for positive and one for negative numbers, parted by a semicolon.
    // 0.00 keeps both decimals while 0.## drops those not needed, so 20 shows as "20 %" and 12.5
    // as "12,5 %".
    const QString money = QStringLiteral(",0.00 ₺;-,0.00 ₺");
    const QString percent = QStringLiteral(",0.## %;-,0.## %");
    QTest::newRow("txtBirimFiyat") << "txtBirimFiyat"
                                   << "Birim Fiyat" << money << 2 << true;
    QTest::newRow("txtIskonto") << "txtIskonto"
                                << "İskonto" << percent << 2 << false;
    QTest::newRow("txtIskontoluFiyat") << "txtIskontoluFiyat"
                                       << "İskontolu Fiyat" << money << 2 << true;
    // The VAT editor takes four decimals, so its format needs four optional places; with two, a
    // rate could look different on the screen from the one used in the calculation.
    QTest::newRow("txtKdvOrani") << "txtKdvOrani"
                                 << "Kdv" << QStringLiteral(",0.#### %;-,0.#### %") << 4 << false;
    QTest::newRow("txtSatisFiyati") << "txtSatisFiyati"
                                    << "Satış Fiyatı" << money << 2 << true;
    QTest::newRow("txtMiktar") << "txtMiktar"
                               << "Miktar" << QStringLiteral(",0.## Boy;-,0.## Boy") << 2 << false;
    QTest::newRow("txtNetTutar") << "txtNetTutar"
                                 << "Net Tutar" << money << 2 << true;
}

void TestHesap::strip()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, format);
    QFETCH(int, decimals);
    QFETCH(bool, readOnly);

    OpenForm form;
    auto *edit = form->lytHesapPanel->findChild<ui::NumberEdit *>(name);
    QVERIFY(edit);
    QCOMPARE(edit->displayFormat().pattern(), format);
    QCOMPARE(edit->decimals(), decimals);
    QCOMPARE(edit->isReadOnly(), readOnly);
    QCOMPARE(isBeige(edit), readOnly);
    QCOMPARE(edit->accessibleName(), caption);

    // The caption sits above its editor and names it.
    QLabel *label = nullptr;
    // The label is looked up through its buddy, not its text, so a caption that is right but tied
    // to the wrong editor fails as well.
    for (QLabel *l : form->lytHesapPanel->findChildren<QLabel *>()) {
        if (l->buddy() == edit)
            label = l;
    }
    QVERIFY(label);
    QCOMPARE(label->text(), caption);
    QVERIFY(label->geometry().bottom() <= edit->geometry().top());
    QVERIFY(label->x() >= edit->x() - 1 && label->x() < edit->geometry().right());
}

void TestHesap::initialValues()
{
    OpenForm form;
    QCOMPARE(form->txtEbat->text(), QString());
    QVERIFY(form->txtEbat->isReadOnly());
    QVERIFY(isBeige(form->txtEbat));
    QCOMPARE(form->txtEbat->maxLength(), 50);
    // alignment() also carries the vertical flag, so it is masked before the comparison.
    QCOMPARE(form->txtEbat->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(form->txtNetTutar->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    // No price has been taken yet, so the amounts are zero, while the rates start at 20 % and the
    // quantity at 1. The first price clicked therefore gives a full result at once.
    QCOMPARE(form->txtBirimFiyat->text(), QStringLiteral("0,00 ₺"));
    QCOMPARE(form->txtIskonto->text(), QStringLiteral("20 %"));
    QCOMPARE(form->txtIskontoluFiyat->text(), QStringLiteral("0,00 ₺"));
    QCOMPARE(form->txtKdvOrani->text(), QStringLiteral("20 %"));
    QVERIFY(!form->chkSfKontrol->isChecked());
    QCOMPARE(form->txtSatisFiyati->text(), QStringLiteral("0,00 ₺"));
    QCOMPARE(form->txtMiktar->text(), QStringLiteral("1 Boy"));
    QCOMPARE(form->txtNetTutar->text(), QStringLiteral("0,00 ₺"));
    // A guard still set after opening would silence the recalculations that follow.
    QVERIFY(!FiyatHesaplaniyor());
}

void TestHesap::tabSkipsReadOnlyAndVat()
{
    OpenForm form;
    // Keyboard focus needs an active window. Without this wait hasFocus() and focusWidget() could
    // fail, depending on how fast the window comes up.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->txtIskonto->setFocus();
    QVERIFY(form->txtIskonto->hasFocus());
    // Editable editors take Tab; read-only ones and the VAT editor do not.
    QCOMPARE(form->txtIskonto->focusPolicy(), Qt::StrongFocus);
    QCOMPARE(form->txtMiktar->focusPolicy(), Qt::StrongFocus);
    // The Tab bit is tested by itself, so an editor that still takes the focus by a click passes.
    for (QLineEdit *e : std::initializer_list<QLineEdit *>{
             form->txtEbat, form->txtBirimFiyat, form->txtIskontoluFiyat, form->txtKdvOrani,
             form->txtSatisFiyati, form->txtNetTutar})
        QVERIFY2((e->focusPolicy() & Qt::TabFocus) != Qt::TabFocus, qPrintable(e->objectName()));

    // Tabbing from the discount never stops on a skipped editor.
    QWidget *w = form->txtIskonto;
    // Each Tab goes to the widget that has the focus at that moment, because the key before it has
    // moved the focus on.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        w = QApplication::focusWidget();
        QVERIFY(w != form->txtKdvOrani && w != form->txtSatisFiyati &&
                w != form->txtIskontoluFiyat && w != form->txtNetTutar);
    }

    // A manual sales price takes the Tab key while it is editable.
    form->chkSfKontrol->setChecked(true);
    // The policy has to follow the check box both ways; if it were not taken back, the editor
    // would stay a Tab stop after turning read-only.
    QCOMPARE(form->txtSatisFiyati->focusPolicy(), Qt::StrongFocus);
    form->chkSfKontrol->setChecked(false);
    QVERIFY((form->txtSatisFiyati->focusPolicy() & Qt::TabFocus) != Qt::TabFocus);
}

void TestHesap::stripOrderAndButtons()
{
    OpenForm form;
    // Positions mean nothing before the layout has run, so wait until the panel has a width.
    QTRY_VERIFY(form->lytHesapPanel->width() > 0);
    const QList<QWidget *> order{
        form->txtEbat,           form->txtBirimFiyat, form->txtIskonto,   form->btnIskKaydet,
        form->txtIskontoluFiyat, form->txtKdvOrani,   form->btnKdvKaydet, form->chkSfKontrol,
        form->txtSatisFiyati,    form->txtMiktar,     form->txtNetTutar,  form->btnTeklifeEkle,
        form->btnTeklifiYazdir};
    // A widget must end before the next one begins, so this checks the order and that neighbours
    // do not overlap. The positions are compared as they are, which needs the widgets to share one
    // parent.
    for (int i = 1; i < order.size(); ++i) {
        QVERIFY2(order[i - 1]->geometry().right() < order[i]->x(),
                 qPrintable(order[i]->objectName()));
    }
    for (QWidget *w : order) {
        QVERIFY2(w->isVisible(), qPrintable(w->objectName()));
        // btnIskKaydet and the check box have no text of their own, so the accessible name is what
        // a screen reader can say for them.
        QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    }
    QCOMPARE(form->btnTeklifeEkle->text(), QStringLiteral("Teklife Ekle"));
    QCOMPARE(form->btnTeklifiYazdir->text(), QStringLiteral("Teklif Yazdır"));
    QVERIFY(form->btnIskKaydet->text().isEmpty());
    QVERIFY(!form->btnIskKaydet->icon().isNull());
    QVERIFY(!form->btnKdvKaydet->icon().isNull());
    QVERIFY(form->chkSfKontrol->text().isEmpty());
    // Printing sits at the right end of the strip.
    QVERIFY(form->btnTeklifiYazdir->geometry().right() > form->lytHesapPanel->width() - 20);
    // Every editor fits inside the strip's 90 pixels.
    for (QWidget *w : order)
        QVERIFY(w->geometry().bottom() < 90);
}

// P is 6 × the unit price less the discount, S is P plus VAT and N is S × quantity, each rounded
// to cents before the next step. For 12.34 at 15/20 and 2,5: 62.934 becomes 62.93, 75.516 becomes
// 75.52, and N is 188.80.
void TestHesap::worked_data()
{
    QTest::addColumn<double>("unit");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("vat");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<double>("p");
    QTest::addColumn<double>("s");
    QTest::addColumn<double>("n");
    QTest::addColumn<QString>("netText");

    QTest::newRow("100 at 20/20, 3") << 100.0 << "20"
                                     << "20"
                                     << "3" << 480.0 << 576.0 << 1728.0 << "1.728,00 ₺";
    QTest::newRow("12.34 at 15/20, 2.5") << 12.34 << "15"
                                         << "20"
                                         << "2,5" << 62.93 << 75.52 << 188.80 << "188,80 ₺";
    QTest::newRow("12.34 at 0/20, 1") << 12.34 << "0"
                                      << "20"
                                      << "1" << 74.04 << 88.85 << 88.85 << "88,85 ₺";
    // A full discount gives real zeros, shown as "0,00 ₺"; empty editors are kept for amounts out
    // of range, as outOfRangeShowsNoAmounts checks.
    QTest::newRow("50 at 100/20, 2") << 50.0 << "100"
                                     << "20"
                                     << "2" << 0.0 << 0.0 << 0.0 << "0,00 ₺";
    QTest::newRow("82.5 at 20/7,5, 1") << 82.5 << "20"
                                       << "7,5"
                                       << "1" << 396.0 << 425.70 << 425.70 << "425,70 ₺";
    // Binary arithmetic loses a cent on each of these.
    QTest::newRow("1220.55 at 35/20, 3") << 1220.55 << "35"
                                         << "20"
                                         << "3" << 4760.15 << 5712.18 << 17136.54 << "17.136,54 ₺";
    QTest::newRow("10.87 at 25/10, 1") << 10.87 << "25"
                                       << "10"
                                       << "1" << 48.92 << 53.81 << 53.81 << "53,81 ₺";
    // 63.612 becomes 63.61 and 76.332 becomes 76.33. The last step, 76.33 × 2.5 = 190.825, is
    // exactly half a cent and must go up to 190.83.
    QTest::newRow("11.78 at 10/20, 2.5") << 11.78 << "10"
                                         << "20"
                                         << "2,5" << 63.61 << 76.33 << 190.83 << "190,83 ₺";
    QTest::newRow("discount of 100") << 100.0 << "100"
                                     << "20"
                                     << "3" << 0.0 << 0.0 << 0.0 << "0,00 ₺";
    // The unit price keeps its four decimals: 6 × 10.1235 = 60.741 gives 60.74. Rounded to 10.12
    // first, it would come to 60.72.
    QTest::newRow("four-decimal unit price") << 10.1235 << "0"
                                             << "0"
                                             << "1" << 60.74 << 60.74 << 60.74 << "60,74 ₺";
}

void TestHesap::worked()
{
    QFETCH(double, unit);
    QFETCH(QString, discount);
    QFETCH(QString, vat);
    QFETCH(QString, quantity);
    QFETCH(double, p);
    QFETCH(double, s);
    QFETCH(double, n);
    QFETCH(QString, netText);

    OpenForm form;
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // The unit price editor is read-only, so its value is set in code while the other three are
    // typed. Each change computes afresh from what the editors hold, so the order of these steps
    // does not affect the final amounts.
    form->txtBirimFiyat->setValue(unit);
    typeInto(form->txtIskonto, discount);
    typeInto(form->txtKdvOrani, vat);
    typeInto(form->txtMiktar, quantity);
    form->txtEbat->setFocus(); // the editors show their display format again

    QCOMPARE(form->txtIskontoluFiyat->value().toDouble(), p);
    QCOMPARE(form->txtSatisFiyati->value().toDouble(), s);
    QCOMPARE(form->txtNetTutar->value().toDouble(), n);
    QCOMPARE(form->txtNetTutar->text(), netText);
}

void TestHesap::everyKeystrokeRecalculates()
{
    OpenForm form;
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->txtBirimFiyat->setValue(100.0); // P = 480 at 20 %
    QCOMPARE(form->txtIskontoluFiyat->value().toDouble(), 480.0);
    form->txtIskonto->setFocus();
    form->txtIskonto->selectAll();
    // The old text is selected, so the first key replaces it. The half-typed rate counts at once:
    // 3 % gives 600 × 0.97 = 582, and the next key makes it 35 % and P = 390.
    QTest::keyClick(form->txtIskonto, Qt::Key_3);
    QCOMPARE(form->txtIskontoluFiyat->value().toDouble(), 582.0);
    QTest::keyClick(form->txtIskonto, Qt::Key_5);
    QCOMPARE(form->txtIskontoluFiyat->value().toDouble(), 390.0);
    QCOMPARE(form->txtSatisFiyati->value().toDouble(), 468.0);
    QTest::keyClick(form->txtIskonto, Qt::Key_Comma);
    // The comma alone leaves the rate at 35. With this digit it is 35,5 and P = 600 × 0.645 = 387.
    QTest::keyClick(form->txtIskonto, Qt::Key_5);
    QCOMPARE(form->txtIskontoluFiyat->value().toDouble(), 387.0);
    // A third decimal is not taken.
    QTest::keyClick(form->txtIskonto, Qt::Key_5);
    QCOMPARE(form->txtIskonto->text(), QStringLiteral("35,55"));
    QTest::keyClick(form->txtIskonto, Qt::Key_5);
    QCOMPARE(form->txtIskonto->text(), QStringLiteral("35,55"));
    // The VAT editor takes the rate as written, decimals included.
    typeInto(form->txtKdvOrani, QStringLiteral("8.5"));
    // While it has the focus the editor shows the bare number without the percent sign, and the
    // typed point has become a comma.
    QCOMPARE(form->txtKdvOrani->text(), QStringLiteral("8,5"));
    QCOMPARE(form->FHesap->vat().toDouble(), 8.5);
    QCOMPARE(form->txtMiktar->value().toDouble(), 1.0);
}

void TestHesap::emptiedEditorsCountAsZero()
{
    OpenForm form;
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->txtBirimFiyat->setValue(100.0);
    typeInto(form->txtIskonto, QString());
    // An emptied editor holds null, not 0, so the calculation itself has to read null as zero. No
    // discount gives P = 600, no VAT leaves S at 600, and no quantity makes N zero.
    QVERIFY(form->txtIskonto->value().isNull());
    QCOMPARE(form->txtIskontoluFiyat->value().toDouble(), 600.0);
    typeInto(form->txtKdvOrani, QString());
    QCOMPARE(form->txtSatisFiyati->value().toDouble(), 600.0);
    typeInto(form->txtMiktar, QString());
    QCOMPARE(form->txtNetTutar->value().toDouble(), 0.0);
    // A lone minus is a number not finished yet and counts as zero until a digit follows; -2 then
    // gives 600 × -2 = -1200.
    typeInto(form->txtMiktar, QStringLiteral("-"));
    QCOMPARE(form->txtNetTutar->value().toDouble(), 0.0);
    typeInto(form->txtMiktar, QStringLiteral("-2"));
    QCOMPARE(form->txtNetTutar->value().toDouble(), -1200.0);
}

void TestHesap::outOfRangeShowsNoAmounts()
{
    OpenForm form;
    // For a price this large the amounts must turn null instead of keeping the old figures. The
    // guard has to be released on this path too, or one such price would stop the strip from
    // computing again.
    form->txtBirimFiyat->setValue(1e13);
    QVERIFY(form->txtIskontoluFiyat->value().isNull());
    QVERIFY(form->txtSatisFiyati->value().isNull());
    QVERIFY(form->txtNetTutar->value().isNull());
    QVERIFY(!FiyatHesaplaniyor());
    // The next change computes again.
    form->txtBirimFiyat->setValue(100.0);
    QCOMPARE(form->txtNetTutar->value().toDouble(), 576.0);
}

void TestHesap::manualSalesPrice()
{
    OpenForm form;
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->txtBirimFiyat->setValue(100.0);
    typeInto(form->txtMiktar, QStringLiteral("3"));
    QCOMPARE(form->txtSatisFiyati->value().toDouble(), 576.0);
    QVERIFY(form->txtSatisFiyati->isReadOnly());

    // Ticking keeps S and hands the editor to the user.
    form->chkSfKontrol->setChecked(true);
    QVERIFY(!form->txtSatisFiyati->isReadOnly());
    QVERIFY(!isBeige(form->txtSatisFiyati));
    QVERIFY(form->txtSatisFiyati->hasFocus());
    QCOMPARE(form->txtSatisFiyati->value().toDouble(), 576.0);
    // The text is shown without the currency sign and fully selected, so the first key typed
    // replaces the computed price instead of adding to it.
    QCOMPARE(form->txtSatisFiyati->selectedText(), QStringLiteral("576"));

    // Typed S rules N; the VAT no longer counts; P still follows.
    QTest::keyClicks(form->txtSatisFiyati, QStringLiteral("550,5"));
    // 550.5 × 3 = 1651.5. The new VAT rate below leaves both S and N alone, because a typed S is
    // taken as the final price of one bar.
    QCOMPARE(form->txtNetTutar->value().toDouble(), 1651.5);
    typeInto(form->txtKdvOrani, QStringLiteral("8"));
    QCOMPARE(form->txtSatisFiyati->value().toDouble(), 550.5);
    QCOMPARE(form->txtNetTutar->value().toDouble(), 1651.5);
    form->txtBirimFiyat->setValue(200.0);
    // P = 6 × 200 × 0.8 = 960 is kept up to date while S is manual, so that unticking the box can
    // start from it.
    QCOMPARE(form->txtIskontoluFiyat->value().toDouble(), 960.0);
    QCOMPARE(form->txtSatisFiyati->value().toDouble(), 550.5);
    typeInto(form->txtMiktar, QStringLiteral("2"));
    QCOMPARE(form->txtNetTutar->value().toDouble(), 1101.0);

    // Unticking recomputes S from P and K, replacing the typed value.
    form->chkSfKontrol->setChecked(false);
    QVERIFY(form->txtSatisFiyati->isReadOnly());
    QVERIFY(isBeige(form->txtSatisFiyati));
    // The rate of 8 % typed while S was manual counts now: 960 × 1.08 = 1036.80, and twice that is
    // 2073.60.
    QCOMPARE(form->txtSatisFiyati->value().toDouble(), 1036.8);
    QCOMPARE(form->txtNetTutar->value().toDouble(), 2073.6);
}

void TestHesap::guardStopsNestedRuns()
{
    OpenForm form;
    form->txtBirimFiyat->setValue(100.0);
    QCOMPARE(form->txtNetTutar->value().toDouble(), 576.0);
    // While a recalculation runs, changes only commit their values.
    FiyatHesaplaniyor() = true;
    form->txtBirimFiyat->setValue(200.0);
    // The flag is shared by the whole program, so it is released before a failing check could
    // return and leave it set for the tests after this one. Releasing it computes nothing, which
    // is why the net amount still reads 576.
    FiyatHesaplaniyor() = false;
    QCOMPARE(form->txtBirimFiyat->value().toDouble(), 200.0);
    QCOMPARE(form->txtNetTutar->value().toDouble(), 576.0);
    // The writes of one run do not start another: S set by the run is kept.
    form->txtMiktar->setValue(2);
    // The price of 200 committed under the guard counts from this change on: 6 × 200 × 0.8 = 960,
    // with VAT 1152, and for two bars 2304.
    QCOMPARE(form->txtSatisFiyati->value().toDouble(), 1152.0);
    QCOMPARE(form->txtNetTutar->value().toDouble(), 2304.0);
    QVERIFY(!FiyatHesaplaniyor());
}

void TestHesap::transfer_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("sizeField"); // empty: no size cell first
    QTest::addColumn<QString>("priceField");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("composed");

    QTest::newRow("Profil, size then price") << int(Tab::Profil) << "EBAT2"
                                             << "HR_150"
                                             << "1,50 HR"
                                             << " Profil" << true;
    QTest::newRow("Profil, price first") << int(Tab::Profil) << ""
                                         << "HR_150"
                                         << "1,50 HR"
                                         << " Profil" << true;
    QTest::newRow("Boyalı Profil") << int(Tab::BProfil) << "EBAT1"
                                   << "HR_150"
                                   << "1,50 HR"
                                   << " Boyalı Profil" << true;
    QTest::newRow("Borular") << int(Tab::Borular) << "EBAT"
                             << "HR_200"
                             << "2,00 HR"
                             << " Boru" << true;
    // This caption begins with a blank. After a size the text therefore has two blanks before
    // 7,00; in the next row, without a size, the blank is trimmed off.
    QTest::newRow("Boyalı Borular, 7,00 with a size") << int(Tab::BBorular) << "EBAT"
                                                      << "HR_700"
                                                      << " 7,00 HR"
                                                      << " Boyalı Boru" << true;
    QTest::newRow("Boyalı Borular, 7,00 alone") << int(Tab::BBorular) << ""
                                                << "HR_700"
                                                << " 7,00 HR"
                                                << " Boyalı Boru" << true;
    QTest::newRow("İskele Boruları") << int(Tab::IskBorular) << "EBAT"
                                     << "HR_320"
                                     << "3,20 HR"
                                     << " İskele Borusu" << true;
    // Here the text is not composed: it is the material's name, whether the name or the price is
    // clicked, and neither caption nor suffix appears in it.
    QTest::newRow("Diğer Malzeme, name then price") << int(Tab::DigerMalz) << "MALZEMEADI"
                                                    << "FIYATI"
                                                    << "Fiyatı" << QString() << false;
    QTest::newRow("Diğer Malzeme, price first") << int(Tab::DigerMalz) << ""
                                                << "FIYATI"
                                                << "Fiyatı" << QString() << false;
}

void TestHesap::transfer()
{
    QFETCH(int, tab);
    QFETCH(QString, sizeField);
    QFETCH(QString, priceField);
    QFETCH(QString, caption);
    QFETCH(QString, suffix);
    QFETCH(bool, composed);

    OpenForm form;
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // A leftover text shows up a transfer that leaves the old text standing or adds to it.
    form->txtEbat->setText(QStringLiteral("ÖNCEKİ"));
    showTab(form.get(), Tab(tab));
    ui::GridView *view = viewOf(form.get(), Tab(tab));
    const int row = 1;
    QString size;
    if (!sizeField.isEmpty()) {
        clickCell(view, row, sizeField);
        size = view->value(row, view->columnIndexOfField(sizeField)).toString();
        QVERIFY(!size.isEmpty());
        // The clicked size goes both to the editor and to SeciliEbat(), and on the other materials
        // the name is stored there in the same way.
        QCOMPARE(SeciliEbat(), size);
        QCOMPARE(form->txtEbat->text(), size);
        // A size sets no price; a material's name is the material with its price.
        const double named =
            composed ? 0.0 : view->value(row, view->columnIndexOfField(priceField)).toDouble();
        QCOMPARE(form->txtBirimFiyat->value().toDouble(), named);
    }
    const int column = view->columnIndexOfField(priceField);
    QCOMPARE(view->column(column).caption, caption);
    clickCell(view, row, priceField);
    const double price = view->value(row, column).toDouble();
    QVERIFY(price != 0);
    QCOMPARE(form->txtBirimFiyat->value().toDouble(), price);
    // A price click may read the remembered size but must not change it. When the price comes
    // first, both sides are empty here.
    QCOMPARE(SeciliEbat(), size);

    QString expected;
    if (!composed)
        expected = view->value(row, view->columnIndexOfField(u"MALZEMEADI")).toString();
    else if (size.isEmpty())
        expected = caption.trimmed() + suffix;
    else
        expected = size + u' ' + caption + suffix;
    QCOMPARE(form->txtEbat->text(), expected);
    QVERIFY(form->txtNetTutar->value().toDouble() != 0);
}

void TestHesap::nullPriceGivesZero()
{
    OpenForm form;
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    ui::GridView *view = form->grProfilDBTableView1;
    // Row 1 comes first so that the strip holds amounts other than zero. In a fresh window the
    // zeros checked below would be there anyway and prove nothing.
    clickCell(view, 1, QStringLiteral("HR_150"));
    QCOMPARE(form->txtBirimFiyat->value().toDouble(), 123.45);
    QVERIFY(form->txtNetTutar->value().toDouble() != 0);

    // Row 0 has no price at this thickness.
    clickCell(view, 0, QStringLiteral("HR_150"));
    QVERIFY(view->value(0, view->columnIndexOfField(u"HR_150")).isNull());
    QCOMPARE(form->txtBirimFiyat->value().toDouble(), 0.0);
    QCOMPARE(form->txtIskontoluFiyat->value().toDouble(), 0.0);
    QCOMPARE(form->txtSatisFiyati->value().toDouble(), 0.0);
    QCOMPARE(form->txtNetTutar->value().toDouble(), 0.0);
    // No size has been clicked, so the text is the caption with its suffix. A missing price does
    // not keep the text from being set.
    QCOMPARE(form->txtEbat->text(), QStringLiteral("1,50 HR Profil"));
}

void TestHesap::rowMoveKeepsRememberedSize()
{
    OpenForm form;
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    ui::GridView *view = form->grProfilDBTableView1;
    clickCell(view, 1, QStringLiteral("EBAT2"));
    clickCell(view, 1, QStringLiteral("HR_200"));
    const QString size = SeciliEbat();
    QCOMPARE(size, QStringLiteral("30x30"));

    // The down arrow moves to the next row in the same price column.
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(view->focusedRow(), 2);
    const int column = view->columnIndexOfField(u"HR_200");
    QCOMPARE(form->txtBirimFiyat->value().toDouble(), view->value(2, column).toDouble());
    // sizePricePairs makes the same moves and expects row 2 to be named by its own first size. So
    // this text holds only while EBAT1 of row 2 reads 30x30 as well; with other test data the two
    // tests would part.
    QCOMPARE(form->txtEbat->text(), QStringLiteral("30x30 2,00 HR Profil"));
    QCOMPARE(SeciliEbat(), size);

    // Moving onto a size column takes that size.
    QTest::keyClick(view, Qt::Key_Home);
    QCOMPARE(view->focusedColumn(), view->columnIndexOfField(u"EBAT1"));
    QCOMPARE(SeciliEbat(), view->value(2, view->focusedColumn()).toString());
    QCOMPARE(form->txtEbat->text(), SeciliEbat());
}

void TestHesap::sizeRememberedAcrossTabs()
{
    OpenForm form;
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    clickCell(form->grProfilDBTableView1, 1, QStringLiteral("EBAT2"));
    showTab(form.get(), Tab::Borular);
    // A size of another tab never names this tab's price: the row's own
    // first size does.
    ui::GridView *pipes = form->grBorularDBTableView1;
    clickCell(pipes, 3, QStringLiteral("HR_250"));
    const QString pipe = pipes->value(3, pipes->columnIndexOfField(u"EBAT")).toString();
    QCOMPARE(form->txtEbat->text(), pipe + QStringLiteral(" 2,50 HR Boru"));
    // The price click on the pipes did not use the profile size, but it must not forget it either.
    QCOMPARE(SeciliEbat(), QStringLiteral("30x30"));

    // On the other materials a price names its own material, never the
    // size chosen before.
    showTab(form.get(), Tab::DigerMalz);
    ui::GridView *materials = form->grDigerMalzDBTableView1;
    clickCell(materials, 2, QStringLiteral("FIYATI"));
    QCOMPARE(form->txtEbat->text(),
             materials->value(2, materials->columnIndexOfField(u"MALZEMEADI")).toString());
    QCOMPARE(form->txtBirimFiyat->value().toDouble(), 18.5);
}

void TestHesap::sizeRememberedAcrossWindows()
{
    {
        OpenForm form;
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        clickCell(form->grProfilDBTableView1, 1, QStringLiteral("EBAT2"));
        form->close();
        // A closed window is gone only after the event loop has deleted it, so wait for that
        // before opening the next one.
        QTRY_VERIFY(!form.isAlive());
    }
    OpenForm again;
    QVERIFY(QTest::qWaitForWindowActive(again.get()));
    QCOMPARE(again->txtEbat->text(), QString()); // a new window starts empty
    clickCell(again->grProfilDBTableView1, 1, QStringLiteral("HR_150"));
    // The size was clicked in the window that is gone, so it has to be kept outside the form; just
    // the text of the strip starts anew.
    QCOMPARE(again->txtEbat->text(), QStringLiteral("30x30 1,50 HR Profil"));
}

void TestHesap::loadingATabTakesNothing()
{
    OpenForm form;
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    clickCell(form->grProfilDBTableView1, 1, QStringLiteral("EBAT2"));
    clickCell(form->grProfilDBTableView1, 1, QStringLiteral("HR_150"));
    const QString text = form->txtEbat->text();
    // Each entry reloads the tab and puts its grid on a row of its own.
    for (Tab tab : {Tab::Borular, Tab::DigerMalz, Tab::IskBorular, Tab::Profil}) {
        // The window stands on Profil, so the list begins with another tab, since showing the
        // current one again would be no change. Profil comes last and so is entered again too.
        showTab(form.get(), tab);
        // A focused row shows that the grid did take up a position while loading, so the unchanged
        // strip is not simply the result of nothing having happened.
        QVERIFY(viewOf(form.get(), tab)->focusedRow() >= 0);
        QCOMPARE(form->txtEbat->text(), text);
        QCOMPARE(form->txtBirimFiyat->value().toDouble(), 123.45);
        QCOMPARE(SeciliEbat(), QStringLiteral("30x30"));
    }
}

void TestHesap::otherMaterialsUseTheBarFactor()
{
    OpenForm form;
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    showTab(form.get(), Tab::DigerMalz);
    clickCell(form->grDigerMalzDBTableView1, 0, QStringLiteral("MALZEMEADI"));
    QCOMPARE(form->txtEbat->text(), QStringLiteral("Kaynak Teli 1,0 mm"));
    clickCell(form->grDigerMalzDBTableView1, 0, QStringLiteral("FIYATI"));
    QCOMPARE(form->txtBirimFiyat->value().toDouble(), 96.5);
    // 6 × 96,50 less 20 %, plus 20 %.
    QCOMPARE(form->txtIskontoluFiyat->value().toDouble(), 463.2);
    QCOMPARE(form->txtSatisFiyati->value().toDouble(), 555.84);
    QCOMPARE(form->txtEbat->text(), QStringLiteral("Kaynak Teli 1,0 mm"));
}

// Which size a price names: the remembered one only on its own row of its
// own tab, else the price row's first size; nothing remembered names none.
void TestHesap::sizePricePairs_data()
{
    QTest::addColumn<int>("sizeTab"); // -1: no size cell first
    QTest::addColumn<int>("sizeRow");
    QTest::addColumn<QString>("sizeField");
    QTest::addColumn<int>("priceTab");
    QTest::addColumn<int>("priceRow");
    QTest::addColumn<QString>("priceField");
    QTest::addColumn<bool>("byArrow");  // the price row reached by the down arrow
    QTest::addColumn<QString>("named"); // "remembered", "first" or "none"

    const int profil = int(Tab::Profil);
    QTest::newRow("same row, second size")
        << profil << 1 << "EBAT2" << profil << 1 << "HR_200" << false << "remembered";
    QTest::newRow("same row, first size")
        << profil << 3 << "EBAT1" << profil << 3 << "HR_150" << false << "remembered";
    QTest::newRow("another row, clicked")
        << profil << 1 << "EBAT2" << profil << 3 << "HR_200" << false << "first";
    QTest::newRow("another row, arrow key")
        << profil << 1 << "EBAT2" << profil << 2 << "HR_200" << true << "first";
    // The row number is the same on both tabs. A match on the row alone would reuse the profile
    // size here, so the tab has to be part of the comparison.
    QTest::newRow("another tab, same row number")
        << profil << 1 << "EBAT2" << int(Tab::BProfil) << 1 << "HR_200" << false << "first";
    QTest::newRow("pipe row of another row")
        << int(Tab::Borular) << 0 << "EBAT" << int(Tab::Borular) << 2 << "HR_200" << false
        << "first";
    // With -1 no size is clicked and the memory stays as init() left it, empty. Then the price
    // row's own first size is not used either: the text is "2,00 HR Profil".
    QTest::newRow("nothing remembered")
        << -1 << 0 << "" << profil << 2 << "HR_200" << false << "none";
}

void TestHesap::sizePricePairs()
{
    QFETCH(int, sizeTab);
    QFETCH(int, sizeRow);
    QFETCH(QString, sizeField);
    QFETCH(int, priceTab);
    QFETCH(int, priceRow);
    QFETCH(QString, priceField);
    QFETCH(bool, byArrow);
    QFETCH(QString, named);

    OpenForm form;
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QString remembered;
    if (sizeTab >= 0) {
        showTab(form.get(), Tab(sizeTab));
        ui::GridView *v = viewOf(form.get(), Tab(sizeTab));
        clickCell(v, sizeRow, sizeField);
        remembered = v->value(sizeRow, v->columnIndexOfField(sizeField)).toString();
        QVERIFY(!remembered.isEmpty());
    }
    showTab(form.get(), Tab(priceTab));
    ui::GridView *view = viewOf(form.get(), Tab(priceTab));
    if (byArrow) {
        // The arrow case clicks the same price column one row higher first, so priceRow must be at
        // least 1. That click is a transfer too, and the Down key has to replace its text.
        clickCell(view, priceRow - 1, priceField);
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(view->focusedRow(), priceRow);
    } else {
        clickCell(view, priceRow, priceField);
    }
    const int column = view->columnIndexOfField(priceField);
    // Borular keeps its size in EBAT, the two profile tabs their first one in EBAT1. A data row
    // for a further tab may need its own field name here.
    const QString firstField = priceTab == int(Tab::Borular) ? "EBAT" : "EBAT1";
    const QString first = view->value(priceRow, view->columnIndexOfField(firstField)).toString();
    const QString caption = view->column(column).caption;
    const QString suffix = PriceTabs().at(priceTab).suffix;
    QString expected = caption + suffix;
    if (named == u"remembered")
        expected = remembered + u' ' + caption + suffix;
    else if (named == u"first")
        expected = first + u' ' + caption + suffix;
    QCOMPARE(form->txtEbat->text(), expected);
    QCOMPARE(form->txtBirimFiyat->value().toDouble(), view->value(priceRow, column).toDouble());
    // The remembered size itself changes only on a size cell.
    QCOMPARE(SeciliEbat(), remembered);
}

// One user action moves one cell into the strip and computes once, however
// many of the grid's focus signals it sets off.
void TestHesap::oneChoiceOneTransfer_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("click on another row and column") << "click";
    QTest::newRow("click on the focused cell again") << "again";
    QTest::newRow("down arrow") << "down";
    QTest::newRow("right arrow") << "right";
}

void TestHesap::oneChoiceOneTransfer()
{
    QFETCH(QString, action);
    OpenForm form;
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    ui::GridView *view = form->grProfilDBTableView1;
    // The starting cell is clicked before the counters are read and the spies are made, so its own
    // transfer is not counted. The counters run on from there, hence the differences below.
    clickCell(view, 1, QStringLiteral("HR_150"));
    const int transfers = form->FHesap->transfers();
    const int computations = form->FHesap->computations();
    QSignalSpy changes(form->FHesap, &TQuoteStrip::changed);
    QSignalSpy netShown(form->txtNetTutar, &ui::NumberEdit::valueChanged);
    if (action == u"click")
        clickCell(view, 3, QStringLiteral("HR_200"));
    else if (action == u"again")
        clickCell(view, 1, QStringLiteral("HR_150"));
    else if (action == u"down")
        QTest::keyClick(view, Qt::Key_Down);
    else
        QTest::keyClick(view, Qt::Key_Right);
    QCOMPARE(form->FHesap->transfers() - transfers, 1);
    // Clicking the same cell again is a transfer, but the unit price stays at 123.45 and nothing
    // is computed. The other three actions must land on a different price for the expected 1 to
    // hold, so the prices around row 1 matter.
    const bool samePrice = action == u"again";
    QCOMPARE(form->FHesap->computations() - computations, samePrice ? 0 : 1);
    // At most one, not exactly one: a transfer that leaves the values as they were need not signal
    // a change.
    QVERIFY(changes.count() <= 1);
    QVERIFY(netShown.count() <= 1);
}

// Nothing but the user's own choice of a cell changes the strip.
void TestHesap::eventsLeaveTheStrip_data()
{
    QTest::addColumn<QString>("event");
    QTest::newRow("material added") << "add";
    QTest::newRow("material deleted") << "delete";
    QTest::newRow("price save") << "save";
    QTest::newRow("failed price save") << "failedSave";
    QTest::newRow("İptal reloads the tab") << "cancel";
    QTest::newRow("navigator refresh") << "refresh";
    QTest::newRow("tab change and back") << "tabs";
}

void TestHesap::eventsLeaveTheStrip()
{
    QFETCH(QString, event);
    // The user is global, so it is replaced as a whole and given its rights before the window
    // opens. The actions below then do not depend on what an earlier data row left there.
    CurrentUser = TCurrentUser();
    CurrentUser.UserName = QStringLiteral("Admin");
    CurrentUser.EKLE = CurrentUser.DUZENLE = CurrentUser.SIL = CurrentUser.OKU = 1;
    // The recorders stand before the form because locals are destroyed in reverse order: the form
    // goes first, and a question asked while it closes still finds its recorder and the answer set
    // for it.
    MessageBoxRecorder boxes;
    NoticeRecorder notices;
    OpenForm form;
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    const bool materials = event == u"add" || event == u"delete";
    const Tab tab = materials ? Tab::DigerMalz : Tab::Profil;
    showTab(form.get(), tab);
    ui::GridView *view = viewOf(form.get(), tab);
    // The user's line: a size, then a price further down.
    clickCell(view, 1, materials ? QStringLiteral("MALZEMEADI") : QStringLiteral("EBAT2"));
    clickCell(view, 2, materials ? QStringLiteral("FIYATI") : QStringLiteral("HR_150"));
    const QString size = form->txtEbat->text();
    const double unit = form->txtBirimFiyat->value().toDouble();
    const double net = form->txtNetTutar->value().toDouble();
    // The same cell taken a second time would show the same text and amounts. Comparing this
    // counter at the end rules that out as well.
    const int transfers = form->FHesap->transfers();

    if (event == u"add") {
        form->btnYeniMalzKayit->click();
        QVERIFY(form->YeniMalzemeForm);
        form->YeniMalzemeForm->txtMalzemeAdi->setText(QStringLiteral("Galvaniz Boya"));
        form->YeniMalzemeForm->txtMalzemeFiyati->setValue(999);
        form->YeniMalzemeForm->barKaydet->trigger();
        // The member turns null once the entry window is gone, so the wait covers both saving and
        // closing.
        QTRY_VERIFY(!form->YeniMalzemeForm);
        // The list moved onto the new material.
        QCOMPARE(view->value(view->focusedRow(), view->columnIndexOfField(u"MALZEMEADI")),
                 QVariant(QStringLiteral("Galvaniz Boya")));
    } else if (event == u"delete") {
        // Focus moved by code is not the user's choice, so it must not reach the strip. Row 0 is
        // also neither of the two rows the strip was filled from.
        view->setFocusedRow(0);
        form->btnMalzSil->click();
        auto *record = form->findChild<TfrmDigerMalzKyt *>();
        QVERIFY(record);
        // QPointer becomes null when the window is deleted, which gives the wait below something
        // to watch without touching a dead object.
        QPointer<TfrmDigerMalzKyt> alive(record);
        // The answer is set before the action is triggered, because the question comes up while
        // the action runs.
        boxes.answer(QMessageBox::Yes);
        record->barKayitSil->trigger();
        QTRY_VERIFY(!alive);
    } else if (event == u"save" || event == u"failedSave") {
        // The constraint makes the database refuse the 250000 written below, while the 10 of the
        // plain save passes.
        if (event == u"failedSave")
            m_fixture.exec("ALTER TABLE ZLV_KPROFIL ADD CONSTRAINT CHK_TEST_STRIP "
                           "CHECK (HR_100 IS NULL OR HR_100 < 100000)");
        form->barFiyatDuzenle->trigger();
        db::MemTable *vt = form->vtProfil;
        // The last row is edited, away from rows 1 and 2, from which the strip was filled.
        const int last = vt->recordCount() - 1;
        vt->setCurrentRow(last);
        vt->edit();
        vt->fieldByName(u"HR_100").setValue(event == u"failedSave" ? 250000.0 : 10.0);
        vt->post();
        form->barFiyatKaydet->trigger();
        // The constraint is dropped before the next check, because a failing check returns at once
        // and would leave it in the database for the rows and tests that follow.
        if (event == u"failedSave")
            m_fixture.exec("ALTER TABLE ZLV_KPROFIL DROP CONSTRAINT CHK_TEST_STRIP");
        QCOMPARE(boxes.count(), 1);
        boxes.answer(QMessageBox::Yes); // let the kept edits go when the window closes
    } else if (event == u"cancel") {
        form->barIslemIptal->trigger();
    } else if (event == u"refresh") {
        qobject_cast<ui::GridControl *>(view->parentWidget())
            ->navigator()
            ->trigger(ui::GridNavigator::Refresh);
    } else {
        showTab(form.get(), Tab::Borular);
        showTab(form.get(), Tab::Profil);
    }
    QCOMPARE(form->txtEbat->text(), size);
    QCOMPARE(form->txtBirimFiyat->value().toDouble(), unit);
    QCOMPARE(form->txtNetTutar->value().toDouble(), net);
    QCOMPARE(form->FHesap->transfers(), transfers);
}

// What an editor shows is the value the strip computes with.
void TestHesap::shownIsUsed_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("typed"); // empty: set through "Yeni Teklif" from the stored rate
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("used");

    QTest::newRow("discount 12,5") << "txtIskonto"
                                   << "12,5" << 0.0 << "12,5 %" << 12.5;
    QTest::newRow("discount 12,25") << "txtIskonto"
                                    << "12,25" << 0.0 << "12,25 %" << 12.25;
    QTest::newRow("whole discount") << "txtIskonto"
                                    << "20" << 0.0 << "20 %" << 20.0;
    QTest::newRow("stored discount 7,5") << "txtIskonto"
                                         << "" << 7.5 << "7,5 %" << 7.5;
    QTest::newRow("quantity 2,5") << "txtMiktar"
                                  << "2,5" << 0.0 << "2,5 Boy" << 2.5;
    QTest::newRow("quantity 1") << "txtMiktar"
                                << "1" << 0.0 << "1 Boy" << 1.0;
    // The point on the screen parts the thousands: 1500 was typed. A typed point, as in the last
    // three rows, becomes the decimal comma instead.
    QTest::newRow("quantity 1.500") << "txtMiktar"
                                    << "1500" << 0.0 << "1.500 Boy" << 1500.0;
    QTest::newRow("stored VAT, whole") << "txtKdvOrani"
                                       << "" << 18.0 << "18 %" << 18.0;
    QTest::newRow("stored VAT 7,5") << "txtKdvOrani"
                                    << "" << 7.5 << "7,5 %" << 7.5;
    // A point typed on the main keyboard is the decimal comma.
    QTest::newRow("VAT typed 7.5") << "txtKdvOrani"
                                   << "7.5" << 0.0 << "7,5 %" << 7.5;
    QTest::newRow("discount typed 12.5") << "txtIskonto"
                                         << "12.5" << 0.0 << "12,5 %" << 12.5;
    QTest::newRow("quantity typed 2.5") << "txtMiktar"
                                        << "2.5" << 0.0 << "2,5 Boy" << 2.5;
}

void TestHesap::shownIsUsed()
{
    QFETCH(QString, editor);
    QFETCH(QString, typed);
    QFETCH(double, stored);
    QFETCH(QString, shown);
    QFETCH(double, used);

    OpenForm form;
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    auto *edit = form->findChild<ui::NumberEdit *>(editor);
    QVERIFY(edit);
    if (typed.isEmpty()) {
        // An editor other than txtIskonto falls through to KDVORAN, so a txtMiktar row must have a
        // typed text; left empty, it would change the VAT rate instead of the quantity.
        const QString column = editor == u"txtIskonto" ? "ISKONTOORAN" : "KDVORAN";
        m_fixture.exec(QStringLiteral("UPDATE SIS_ORANLAR SET %1 = %2").arg(column).arg(stored));
        form->barYeniTeklif->trigger();
        // The rate goes back to 20 before the checks, so a failing one cannot leave later windows
        // with another starting rate.
        m_fixture.exec(QStringLiteral("UPDATE SIS_ORANLAR SET %1 = 20").arg(column));
    } else {
        typeInto(edit, typed);
    }
    form->txtEbat->setFocus(); // the editor shows its display format again
    QCOMPARE(edit->text(), shown);
    QCOMPARE(edit->value().toDouble(), used);
    // A hand check from the screen gives the program's amount.
    form->txtBirimFiyat->setValue(100.0);
    TQuoteInput in;
    in.unitPrice = 100;
    // The inputs are read back from the strip, not from the data row, so the last check ties the
    // shown amount to what the strip holds. For a discount of 12,5: 600 × 0.875 = 525, plus 20 %
    // VAT is 630 for one bar.
    in.discount = form->FHesap->discount().toDouble();
    in.vat = form->FHesap->vat().toDouble();
    in.quantity = form->FHesap->quantity().toDouble();
    QCOMPARE(editor == u"txtIskonto"  ? in.discount
             : editor == u"txtMiktar" ? in.quantity
                                      : in.vat,
             used);
    QCOMPARE(form->txtNetTutar->value().toDouble(), ComputeQuote(in).net());
}

// Up and Down walk the strip as Enter and Tab do.
void TestHesap::upDownFollowEnter()
{
    OpenForm form;
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QList<QWidget *> byEnter;
    form->txtIskonto->setFocus();
    for (int i = 0; i < 8; ++i) {
        // The widget is noted before the key is sent, so the list begins with the discount itself.
        // The eighth key moves the focus one stop beyond the last entry.
        byEnter << QApplication::focusWidget();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    QList<QWidget *> byDown;
    form->txtIskonto->setFocus();
    for (int i = 0; i < 8; ++i) {
        byDown << QApplication::focusWidget();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    }
    QCOMPARE(byDown, byEnter);
    // Two lists that never left the discount would be equal as well; reaching the quantity shows
    // that the keys do move the focus.
    QVERIFY(byEnter.contains(form->txtMiktar));
    // Up goes back the same way.
    QList<QWidget *> byUp;
    // The focus stands one stop past the end of byDown. Seven steps up visit its entries from the
    // last back to the second, and prepend() puts them in forward order, so the result is byDown
    // without its first entry.
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        byUp.prepend(QApplication::focusWidget());
    }
    QCOMPARE(byUp, byDown.mid(1, 7));
}

// Unlike the tests of plain functions, these need the QApplication that QTEST_MAIN creates, since
// they open windows and send mouse and key events.
QTEST_MAIN(TestHesap)
#include "tst_hesap.moc"
