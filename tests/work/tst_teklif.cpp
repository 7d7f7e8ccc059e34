// The quotation panel of the work window: the customer title, the quote
// lines with their total, "Teklife Ekle", "Yeni Teklif", the stored default
// rates and the help window.

#include "tst_zelvaran_fixture.h"

#include "app/uMain.h"
#include "app/uYardim.h"
#include "data/AppFolder.h"
#include "report/Report.h"
#include "support/MessageBoxRecorder.h"
#include "ui/GridControl.h"
#include "ui/GridNavigator.h"
#include "ui/NumberEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

using velmora::test::MessageBoxRecorder;

namespace {
// Asked word for word both by "Yeni Teklif" and on closing, so the tests of both share it. It
// warns that the lines will be deleted and asks whether to go on.
const QString discardLinesQuestion =
    QStringLiteral("Teklifteki satırlar silinecek. Devam edilsin mi?");
} // namespace
using velmora::test::OpenForm;
using velmora::test::ZelvaranFixture;

namespace {

// A line priced the way the calculator would show it.
void priceLine(TfrmZelvaran *form, const QString &size, double unit, double quantity)
{
    // Fills the editors directly instead of picking a cell in the list. The strip recomputes from
    // unit price, quantity and the rates in its editors, so a test that wants other rates sets
    // those as well.
    form->txtEbat->setText(size);
    form->txtBirimFiyat->setValue(unit);
    form->txtMiktar->setValue(quantity);
}

// The four fields the report reads, of every line.
QList<QVariantList> lines(TfrmZelvaran *form)
{
    // tableRow() gives the whole record; mid(0, 4) cuts off the eight pricing and source fields
    // behind.
    QList<QVariantList> out;
    for (int r = 0; r < form->vtTeklif->recordCount(); ++r)
        out << velmora::test::tableRow(form->vtTeklif, r).mid(0, 4);
    return out;
}

// Types text key by key, Turkish letters included (keyClicks sends Latin-1 only).
void typeText(QWidget *widget, const QString &text)
{
    // The key code comes from the capital letter, as Qt::Key values do, while the event's text
    // keeps the letter as typed, so that the upper-casing is left to the editor.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c),
                            Qt::NoModifier);
}

// Returns the text as formatted for display, currency sign included. Finding the column by field
// name keeps this independent of the column order.
QString footerTotal(TfrmZelvaran *form)
{
    ui::GridView *view = form->grTeklifDBTableView1;
    return view->summaryText(view->columnIndexOfField(u"NetTutar"));
}

} // namespace

// The tests share the fixture's database, and init() puts the rates table and the remembered size
// back before each of them. Each test opens a fresh work window, so quote lines do not carry over.
class TestTeklif : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void panel();
    void quoteList();
    void addLine();
    void addByShortcutAndButton();
    void refusals_data();
    void refusals();
    void negativeLineRefused();
    void totalTooLargeRefused();
    void totalAfterAddAndDelete();
    void refreshKeepsLines();

    void newQuotation();
    void newQuotationWithoutRates();
    void newQuotationThenAddIsRefused();

    void storeRate_data();
    void storeRate();
    void storeRateWithoutRowCreatesIt();
    void storeRateFailure();

    void title_data();
    void title();
    void titlePasted();

    void helpWindows();

    void closingAsksForTheLines_data();
    void closingAsksForTheLines();
    void toolbarKapatClosesTheTab();

private:
    // Each entry is ID, KDVORAN, ISKONTOORAN as SQL text, so decimals take a point.
    void setRates(const QList<std::array<QString, 3>> &rows);

    ZelvaranFixture m_fixture;
};

void TestTeklif::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.setUp(&error), qPrintable(error));
    // Lets a test make storing a rate fail inside the database.
    m_fixture.exec(QStringLiteral(
        "ALTER TABLE SIS_ORANLAR ADD CONSTRAINT CHK_TEST_ISKONTO CHECK (ISKONTOORAN < 1000)"));
}

void TestTeklif::init()
{
    // SeciliEbat() gives a reference to a value that outlives the forms, so a test that sets it
    // would otherwise affect the next.
    SeciliEbat().clear();
    // 20 and 20 are also what the editors start with; tests that must tell the two apart set other
    // rates.
    setRates({{QStringLiteral("1"), QStringLiteral("20"), QStringLiteral("20")}});
}

void TestTeklif::setRates(const QList<std::array<QString, 3>> &rows)
{
    // Empties the table first, so an empty list means no rates row at all.
    m_fixture.exec(QStringLiteral("DELETE FROM SIS_ORANLAR"));
    for (const auto &r : rows) {
        m_fixture.exec(QStringLiteral("INSERT INTO SIS_ORANLAR (ID, KDVORAN, ISKONTOORAN) "
                                      "VALUES (%1, %2, %3)")
                           .arg(r[0], r[1], r[2]));
    }
}

void TestTeklif::panel()
{
    OpenForm form;
    QLineEdit *title = form->txtUnvanSirket;
    QCOMPARE(title->objectName(), QStringLiteral("txtUnvanSirket"));
    QCOMPARE(title->placeholderText(), QStringLiteral("Ünvan veya Şirket Adını Buraya Yaz"));
    QVERIFY(!title->accessibleName().isEmpty());
    QVERIFY(form->pnlTeklif->isAncestorOf(title));
    QVERIFY(form->pnlTeklif->isAncestorOf(form->grTeklif));
    QVERIFY(title->geometry().bottom() < form->grTeklif->geometry().top());
    QCOMPARE(form->grTeklifDBTableView1->objectName(), QStringLiteral("grTeklifDBTableView1"));
    QCOMPARE(form->vtTeklif->objectName(), QStringLiteral("vtTeklif"));
    QCOMPARE(form->dbTeklif->objectName(), QStringLiteral("dbTeklif"));
    QVERIFY(form->rpTeklif);
    // The built-in copy of the template until the first print.
    QVERIFY(form->rpTeklif->findObject(QStringLiteral("UnvanSirketZaman")));
}

void TestTeklif::quoteList()
{
    OpenForm form;
    db::MemTable *t = form->vtTeklif;
    QVERIFY(t->isActive());
    QCOMPARE(t->recordCount(), 0);
    // The report's four fields first, then what each line was priced from
    // and the list cell the price came from.
    QCOMPARE(t->fieldCount(), 12);
    // lines(), addLine() and the column loop below take fields by position, so a field put in
    // between would shift what they read.
    const QStringList names{"Ebat",        "SatisFiyat", "Miktar",     "NetTutar",
                            "BirimFiyat",  "Iskonto",    "KdvOrani",   "IskontoluFiyat",
                            "KaynakTablo", "KaynakID",   "KaynakAlan", "KaynakKayitli"};
    // Kinds of fields 8 to 11. With f = 9 the loop takes kinds[1], so KaynakID is an Integer.
    const QList<db::FieldKind> kinds{db::FieldKind::Text, db::FieldKind::Integer,
                                     db::FieldKind::Text, db::FieldKind::Boolean};
    for (int f = 0; f < 12; ++f) {
        QCOMPARE(t->fieldDef(f).name, names[f]);
        QCOMPARE(t->fieldDef(f).kind, f == 0  ? db::FieldKind::Text
                                      : f < 8 ? db::FieldKind::Double
                                              : kinds[f - 8]);
    }
    QCOMPARE(t->fieldDef(0).size, 50);

    ui::GridView *view = form->grTeklifDBTableView1;
    QCOMPARE(view->columnCount(), 4);
    const QStringList captions{"Ebat", "Satiş Fiyatı", "Miktar", "Net Tutar"};
    // One pattern for positive and one for negative amounts, split by the semicolon; the size
    // column is text and has none.
    const QStringList formats{"", ",0.00 ₺;-,0.00 ₺", ",0.00;-,0.00", ",0.00 ₺;-,0.00 ₺"};
    for (int c = 0; c < 4; ++c) {
        QCOMPARE(view->column(c).caption, captions[c]);
        QCOMPARE(view->column(c).fieldName, names[c]);
        QCOMPARE(view->column(c).displayFormat.pattern(), formats[c]);
        QVERIFY(!view->column(c).editable);
    }
    QCOMPARE(view->column(3).summary, ui::GridColumn::Summary::Sum);
    QCOMPARE(view->column(3).summaryFormat.pattern(), QStringLiteral(",0.00 ₺;-,0.00 ₺"));
    QVERIFY(view->rowSelect());
    QVERIFY(!view->editingEnabled());
    QVERIFY(view->columnAutoWidth());
    QVERIFY(form->grTeklif->footerVisible());
    QVERIFY(form->grTeklif->navigatorVisible());
    ui::GridNavigator *nav = form->grTeklif->navigator();
    // Moving, deleting and refreshing are on offer, but no inserting or editing: lines come in
    // through barTeklifeEkleClick().
    QCOMPARE(nav->buttons(), ui::GridNavigator::MoveButtons | ui::GridNavigator::Delete |
                                 ui::GridNavigator::Refresh);
    QCOMPARE(nav->infoMask(), QStringLiteral("[RecordIndex] / [RecordCount]"));
    // An empty quotation shows a zero total rather than a blank footer.
    QCOMPARE(footerTotal(form.get()), QStringLiteral("0,00 ₺"));
}

void TestTeklif::addLine()
{
    OpenForm form;
    MessageBoxRecorder boxes;
    // 100 * 6 = 600, less the 20 % discount is 480, plus 20 % VAT is 576; times 3 makes 1.728,00
    // ₺. The blanks around the size are there to show that they are kept.
    priceLine(form.get(), QStringLiteral(" 30x30 1,50 HR Profil "), 100, 3);
    form->barTeklifeEkleClick();
    QCOMPARE(boxes.count(), 0);
    // The size text as shown, untrimmed; N as the calculator shows it.
    QCOMPARE(lines(form.get()),
             (QList<QVariantList>{{QStringLiteral(" 30x30 1,50 HR Profil "), 576.0, 3.0, 1728.0}}));

    // Nothing is reset: the same line goes in again.
    QCOMPARE(form->txtNetTutar->value().toDouble(), 1728.0);
    form->barTeklifeEkleClick();
    QCOMPARE(form->vtTeklif->recordCount(), 2);
    QCOMPARE(footerTotal(form.get()), QStringLiteral("3.456,00 ₺"));
    // The line just added becomes the current record.
    QCOMPARE(form->grTeklif->navigator()->infoText(), QStringLiteral("2 / 2"));

    // A fractional quantity, and the exact cents of 1220,55 at 35 %.
    priceLine(form.get(), QStringLiteral("X"), 1220.55, 2.5);
    // Rounding to cents happens at each step: 1220.55 * 6 * 0.65 = 4760.145 becomes 4760.15, and
    // times 1.2 that is 5712.18. Without the first rounding it would be 5712.17.
    form->txtIskonto->setValue(35);
    form->barTeklifeEkleClick();
    QCOMPARE(lines(form.get()).last(), (QVariantList{QStringLiteral("X"), 5712.18, 2.5, 14280.45}));
    QCOMPARE(footerTotal(form.get()), QStringLiteral("17.736,45 ₺"));
    // And what it was priced from: unit price, discount, VAT, discounted price.
    QCOMPARE(velmora::test::tableRow(form->vtTeklif, 2).mid(4, 4),
             (QVariantList{1220.55, 35.0, 20.0, 4760.15}));
}

void TestTeklif::addByShortcutAndButton()
{
    OpenForm form;
    // A keyboard shortcut reaches its action in the active window, so F6 could be lost before
    // this.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    MessageBoxRecorder boxes;
    priceLine(form.get(), QStringLiteral("40x40"), 10, 1);
    // F6 has to work from inside a number editor, where the focus is after typing the quantity.
    form->txtMiktar->setFocus();
    QTest::keyClick(form->txtMiktar, Qt::Key_F6);
    QCOMPARE(form->vtTeklif->recordCount(), 1);
    QTest::mouseClick(form->btnTeklifeEkle, Qt::LeftButton);
    QCOMPARE(form->vtTeklif->recordCount(), 2);
    form->barTeklifeEkle->trigger();
    QCOMPARE(form->vtTeklif->recordCount(), 3);
    QCOMPARE(boxes.count(), 0);
}

void TestTeklif::refusals_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<double>("unit");
    QTest::addColumn<QString>("quantity"); // typed; empty counts as 0
    QTest::addColumn<QString>("message");

    const QString noSize = QStringLiteral("Lütfen önce tablodan bir ebat seçin.");
    const QString zeroPrice = QStringLiteral("Satış fiyatı 0 olamaz.");
    const QString badQuantity = QStringLiteral("Lütfen geçerli bir miktar girin.");
    // Up to the two rows with huge amounts, a row spoils one input and keeps the others good, so
    // the message can be put down to that one.
    QTest::newRow("no size") << "" << 100.0 << "1" << noSize;
    QTest::newRow("blanks only") << "   " << 100.0 << "1" << noSize;
    QTest::newRow("control characters only") << "\t\n" << 100.0 << "1" << noSize;
    QTest::newRow("zero price") << "30x30" << 0.0 << "1" << zeroPrice;
    QTest::newRow("zero quantity") << "30x30" << 100.0 << "0" << badQuantity;
    QTest::newRow("empty quantity") << "30x30" << 100.0 << "" << badQuantity;
    QTest::newRow("negative quantity") << "30x30" << 100.0 << "-2" << badQuantity;
    // Amounts beyond what the strip can compute are no 0,00 ₺ line and no
    // zero price either.
    const QString noAmount = QStringLiteral("Tutar çok büyük.");
    // The unit price alone is too large here; in the next row the sales price of 5.76e9 fits, but
    // the net amount, 999999 times that, does not.
    QTest::newRow("unit price out of range") << "30x30" << 1e13 << "1" << noAmount;
    QTest::newRow("net amount out of range") << "30x30" << 1e9 << "999999" << noAmount;
}

void TestTeklif::refusals()
{
    QFETCH(QString, size);
    QFETCH(double, unit);
    QFETCH(QString, quantity);
    QFETCH(QString, message);

    OpenForm form;
    MessageBoxRecorder boxes;
    form->txtEbat->setText(size);
    form->txtBirimFiyat->setValue(unit);
    // Given as text, so that an empty editor can be tried, which a double could not express.
    form->txtMiktar->setValue(quantity);
    form->barTeklifeEkleClick();
    QCOMPARE(boxes.texts(), QStringList{message});
    QCOMPARE(boxes.last().caption, QStringLiteral("Tarvenis"));
    QCOMPARE(boxes.last().icon, QMessageBox::NoIcon);
    QCOMPARE(boxes.last().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(form->vtTeklif->recordCount(), 0);
    // A refused line must not leave a half-made record open for editing.
    QVERIFY(!form->vtTeklif->isEditing());
}

// A line the total cannot take is refused; the footer keeps showing the
// total it holds.
void TestTeklif::totalTooLargeRefused()
{
    OpenForm form;
    MessageBoxRecorder boxes;
    // 500e9 * 6 * 0.8 * 1.2 = 2.88e12, times 3 is 8.64e12: one such line still fits.
    priceLine(form.get(), QStringLiteral("30x30"), 500e9, 3);
    form->barTeklifeEkleClick();
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(footerTotal(form.get()), QStringLiteral("8.640.000.000.000,00 ₺"));
    // A second one would bring the total to 17.28e12, so it is refused although the same line was
    // accepted just now.
    form->barTeklifeEkleClick();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Tutar çok büyük.")});
    QCOMPARE(form->vtTeklif->recordCount(), 1);
    QCOMPARE(footerTotal(form.get()), QStringLiteral("8.640.000.000.000,00 ₺"));
}

void TestTeklif::negativeLineRefused()
{
    OpenForm form;
    MessageBoxRecorder boxes;
    priceLine(form.get(), QStringLiteral("30x30"), 50, 2);
    // A stored default above 100 % still reaches the strip; the line does not.
    form->txtIskonto->setValue(120);
    // 50 * 6 = 300; less 120 % is -60, plus 20 % VAT is -72.
    QCOMPARE(form->txtSatisFiyati->value().toDouble(), -72.0);
    form->barTeklifeEkleClick();
    QCOMPARE(boxes.texts(),
             QStringList{QStringLiteral("Satış fiyatı eksi olamaz; iskontoyu kontrol edin.")});
    QCOMPARE(form->vtTeklif->recordCount(), 0);
}

void TestTeklif::totalAfterAddAndDelete()
{
    OpenForm form;
    MessageBoxRecorder boxes;
    // With both rates at 0 the sales price is just 6 times the unit price, so 0.1 / 6 comes out as
    // 0,10 ₺.
    form->txtIskonto->setValue(0);
    form->txtKdvOrani->setValue(0);
    // Ten lines of 0,10 ₺ each: binary addition would leave 0,9999…
    for (int i = 0; i < 10; ++i) {
        priceLine(form.get(), QStringLiteral("L%1").arg(i), 0.1 / 6, 1);
        QCOMPARE(form->txtNetTutar->value().toDouble(), 0.1);
        form->barTeklifeEkleClick();
    }
    QCOMPARE(footerTotal(form.get()), QStringLiteral("1,00 ₺"));
    const ui::GridView *view = form->grTeklifDBTableView1;
    // QCOMPARE on doubles is fuzzy and would let 0.9999999999999999 pass as 1, hence the plain ==.
    QVERIFY(view->summaryValue(3).toDouble() == 1.0); // exactly, not nearly

    priceLine(form.get(), QStringLiteral("B"), 250, 2); // N = 3.000,00
    form->barTeklifeEkleClick();
    QCOMPARE(footerTotal(form.get()), QStringLiteral("3.001,00 ₺"));

    // The navigator deletes the focused line at once and asks nothing.
    ui::GridNavigator *nav = form->grTeklif->navigator();
    // Rows count from 0: 10 is line "B", added after the ten small ones.
    form->grTeklifDBTableView1->setFocusedRow(10);
    nav->trigger(ui::GridNavigator::Delete);
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(form->vtTeklif->recordCount(), 10);
    QCOMPARE(footerTotal(form.get()), QStringLiteral("1,00 ₺"));
    // Nine lines of 0,10 ₺ remain once this one is gone.
    form->grTeklifDBTableView1->setFocusedRow(0);
    nav->trigger(ui::GridNavigator::Delete);
    QCOMPARE(footerTotal(form.get()), QStringLiteral("0,90 ₺"));
    QCOMPARE(boxes.count(), 0);
}

void TestTeklif::refreshKeepsLines()
{
    OpenForm form;
    priceLine(form.get(), QStringLiteral("A"), 10, 1);
    form->barTeklifeEkleClick();
    form->barTeklifeEkleClick();
    // A refresh must neither drop nor double the lines: 10 * 6 * 0.8 * 1.2 = 57,60 ₺, twice, gives
    // the 115,20 ₺ below.
    form->grTeklif->navigator()->trigger(ui::GridNavigator::Refresh);
    QCOMPARE(form->vtTeklif->recordCount(), 2);
    QCOMPARE(footerTotal(form.get()), QStringLiteral("115,20 ₺"));
}

void TestTeklif::newQuotation()
{
    // The row with the lowest ID holds the defaults.
    setRates({{QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("2")},
              {QStringLiteral("4"), QStringLiteral("8"), QStringLiteral("12.5")},
              {QStringLiteral("9"), QStringLiteral("3"), QStringLiteral("4")}});
    OpenForm form;
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // Until the first "Yeni Teklif" the editors keep their own values.
    QCOMPARE(form->txtIskonto->value().toDouble(), 20.0);

    // Typed in small letters; the editor turns them into the "ACME" expected further down.
    QTest::keyClicks(form->txtUnvanSirket, QStringLiteral("acme"));
    SeciliEbat() = QStringLiteral("30x30");
    priceLine(form.get(), QStringLiteral("30x30 1,50 HR Profil"), 100, 3);
    // Lets the sales price be typed over; unticked, the editor is read-only again, as the checks
    // after the reset show.
    form->chkSfKontrol->setChecked(true);
    form->txtSatisFiyati->setValue(500);
    form->barTeklifeEkleClick();
    form->barTeklifeEkleClick();
    QCOMPARE(form->vtTeklif->recordCount(), 2);

    // The lines are not thrown away without a question; No keeps all.
    MessageBoxRecorder boxes;
    boxes.answer(QMessageBox::No);
    form->barYeniTeklif->trigger();
    QCOMPARE(boxes.texts(), QStringList{discardLinesQuestion});
    // With No as the default, a hasty Enter keeps the quotation.
    QCOMPARE(boxes.last().defaultButton, QMessageBox::No);
    QCOMPARE(form->vtTeklif->recordCount(), 2);
    QCOMPARE(form->txtEbat->text(), QStringLiteral("30x30 1,50 HR Profil"));
    // The price typed by hand must survive a No as well, not be recomputed to 576.
    QCOMPARE(form->txtSatisFiyati->value().toDouble(), 500.0);
    QVERIFY(form->chkSfKontrol->isChecked());

    boxes.answer(QMessageBox::Yes);
    form->barYeniTeklif->trigger();
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(form->txtEbat->text(), QString());
    QCOMPARE(form->txtBirimFiyat->value().toDouble(), 0.0);
    // 12.5 and 8 belong to ID 4, the middle one of the rows inserted, so neither insertion order
    // nor the highest ID decides.
    QCOMPARE(form->txtIskonto->value().toDouble(), 12.5);
    QCOMPARE(form->txtIskontoluFiyat->value().toDouble(), 0.0);
    QCOMPARE(form->txtKdvOrani->value().toDouble(), 8.0);
    QVERIFY(!form->chkSfKontrol->isChecked());
    QVERIFY(form->txtSatisFiyati->isReadOnly());
    QCOMPARE(form->txtSatisFiyati->value().toDouble(), 0.0);
    // Back to 1, not 0: a quantity of 0 would be refused by barTeklifeEkleClick().
    QCOMPARE(form->txtMiktar->value().toDouble(), 1.0);
    QCOMPARE(form->txtNetTutar->value().toDouble(), 0.0);
    QVERIFY(form->vtTeklif->isActive());
    QCOMPARE(form->vtTeklif->recordCount(), 0);
    QCOMPARE(footerTotal(form.get()), QStringLiteral("0,00 ₺"));
    // The title and the remembered size stay.
    QCOMPARE(form->txtUnvanSirket->text(), QStringLiteral("ACME"));
    QCOMPARE(SeciliEbat(), QStringLiteral("30x30"));

    // Read again each time: a change in the database shows at the next one.
    // With no lines there is nothing to ask.
    m_fixture.exec(QStringLiteral("UPDATE SIS_ORANLAR SET ISKONTOORAN = 15 WHERE ID = 4"));
    form->barYeniTeklif->trigger();
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(form->txtIskonto->value().toDouble(), 15.0);
}

void TestTeklif::newQuotationWithoutRates()
{
    setRates({});
    OpenForm form;
    form->barYeniTeklifClick();
    // Without a row the rates fall to 0; the editors' starting 20 does not stay.
    QCOMPARE(form->txtIskonto->value().toDouble(), 0.0);
    QCOMPARE(form->txtKdvOrani->value().toDouble(), 0.0);
    QCOMPARE(form->txtIskonto->text(), QStringLiteral("0 %"));
}

void TestTeklif::newQuotationThenAddIsRefused()
{
    OpenForm form;
    MessageBoxRecorder boxes;
    priceLine(form.get(), QStringLiteral("30x30"), 100, 1);
    form->barYeniTeklifClick();
    // The price is given again and the quantity is back at 1, so the missing size is the one thing
    // left to object to.
    form->txtBirimFiyat->setValue(100);
    form->barTeklifeEkleClick();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Lütfen önce tablodan bir ebat seçin.")});
    QCOMPARE(form->vtTeklif->recordCount(), 0);
}

void TestTeklif::storeRate_data()
{
    QTest::addColumn<bool>("vat");
    // What goes into the VAT editor; in the discount row it is there to show that it is not
    // stored.
    QTest::addColumn<double>("vatValue");
    QTest::newRow("discount") << false << 8.0;
    QTest::newRow("VAT") << true << 8.0;
    QTest::newRow("VAT with decimals") << true << 7.5;
}

void TestTeklif::storeRate()
{
    QFETCH(bool, vat);
    QFETCH(double, vatValue);
    // Two rows with different values: storing has to reach both, while the other column keeps its
    // own value in each.
    setRates({{QStringLiteral("2"), QStringLiteral("20"), QStringLiteral("20")},
              {QStringLiteral("5"), QStringLiteral("18"), QStringLiteral("10")}});
    const QString column = vat ? QStringLiteral("KDVORAN") : QStringLiteral("ISKONTOORAN");
    const QString other = vat ? QStringLiteral("ISKONTOORAN") : QStringLiteral("KDVORAN");
    {
        // This form is gone at the end of the block, before the connection is cut.
        OpenForm form;
        MessageBoxRecorder boxes;
        // Both editors get new values, so a click that stored the wrong one, or both, would show
        // in the column read as other.
        form->txtIskonto->setValue(17.25);
        form->txtKdvOrani->setValue(vatValue);
        QTest::mouseClick(vat ? form->btnKdvKaydet : form->btnIskKaydet, Qt::LeftButton);
        QCOMPARE(boxes.count(), 0); // nothing is shown on success
        // Every row, committed at once: another attachment sees it.
        const QList<QVariantList> rows = ZelvaranFixture::rows(
            QStringLiteral("SELECT %1, %2 FROM SIS_ORANLAR ORDER BY ID").arg(column, other));
        const double stored = vat ? vatValue : 17.25;
        // For the discount, ID 2 gives {17.25, 20} and ID 5 gives {17.25, 18}, where 20 and 18 are
        // the untouched VAT rates.
        QCOMPARE(rows, (QList<QVariantList>{{stored, 20.0}, {stored, vat ? 10.0 : 18.0}}));
        QCOMPARE(form->txtIskonto->value().toDouble(), 17.25);
    }
    // It survives a restart of the connection.
    DM->ConFbVelmora->disconnect();
    DM->ConFbVelmora->connect();
    OpenForm form;
    // Reads the rates back from the table; the newly opened window alone would show its starting
    // values.
    form->barYeniTeklifClick();
    if (vat)
        QCOMPARE(form->txtKdvOrani->value().toDouble(), vatValue);
    else
        QCOMPARE(form->txtIskonto->value().toDouble(), 17.25);
}

void TestTeklif::storeRateWithoutRowCreatesIt()
{
    setRates({});
    OpenForm form;
    MessageBoxRecorder boxes;
    form->txtIskonto->setValue(12.5);
    form->txtKdvOrani->setValue(10);
    // With no row to update, one is inserted, and it takes the rates of both editors, not just the
    // discount whose button was used.
    form->btnIskKaydetClick();
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(ZelvaranFixture::rows(
                 QStringLiteral("SELECT KDVORAN, ISKONTOORAN FROM SIS_ORANLAR ORDER BY ID")),
             (QList<QVariantList>{{10.0, 12.5}}));
    // The next store updates that row instead of adding one.
    form->txtKdvOrani->setValue(18);
    form->btnKdvKaydetClick();
    QCOMPARE(ZelvaranFixture::rows(
                 QStringLiteral("SELECT KDVORAN, ISKONTOORAN FROM SIS_ORANLAR ORDER BY ID")),
             (QList<QVariantList>{{18.0, 12.5}}));
}

void TestTeklif::storeRateFailure()
{
    OpenForm form;
    MessageBoxRecorder boxes;
    form->txtIskonto->setValue(5000); // refused by the test's check constraint
    form->btnIskKaydet->click();
    QCOMPARE(boxes.count(), 1);
    const QString text = boxes.last().text;
    // The database's own text follows the prefix, so the name of the broken constraint can be
    // looked for.
    QVERIFY2(text.startsWith(QStringLiteral("Hata Mesajı :")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("CHK_TEST_ISKONTO")), qPrintable(text));
    // Pins the exact prefix: no blank stands between the colon and the text.
    QVERIFY(!text.startsWith(QStringLiteral("Hata Mesajı : ")));
    QCOMPARE(boxes.last().caption, QStringLiteral("Tarvenis"));
    QCOMPARE(boxes.last().icon, QMessageBox::Critical);
    // The rejected value stays in the editor, while the table keeps the 20 from init().
    QCOMPARE(form->txtIskonto->value().toDouble(), 5000.0);
    QCOMPARE(ZelvaranFixture::scalar(QStringLiteral("SELECT ISKONTOORAN FROM SIS_ORANLAR")),
             QVariant(20.0));

    // The next store goes through.
    form->txtIskonto->setValue(25);
    // The failed statement must not leave a broken transaction behind that blocks this one.
    form->btnIskKaydet->click();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(ZelvaranFixture::scalar(QStringLiteral("SELECT ISKONTOORAN FROM SIS_ORANLAR")),
             QVariant(25.0));
}

void TestTeklif::title_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("dotless and dotted i") << QStringLiteral("ıi") << QStringLiteral("Iİ");
    QTest::newRow("a word") << QStringLiteral("istanbul çiçek") << QStringLiteral("İSTANBUL ÇİÇEK");
    QTest::newRow("already upper")
        << QStringLiteral("ACME İNŞAAT") << QStringLiteral("ACME İNŞAAT");
    QTest::newRow("digits and signs")
        << QStringLiteral("a&b 2. şube") << QStringLiteral("A&B 2. ŞUBE");
}

void TestTeklif::title()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    OpenForm form;
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->txtUnvanSirket->setFocus();
    // Goes through key events because the casing must work while typing, not just on setText().
    typeText(form->txtUnvanSirket, typed);
    QCOMPARE(form->txtUnvanSirket->text(), shown);
}

void TestTeklif::titlePasted()
{
    OpenForm form;
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QGuiApplication::clipboard()->setText(QStringLiteral("izmir ılıca"));
    form->txtUnvanSirket->setFocus();
    // With the focus in the title, the editor has to take Ctrl+V itself; otherwise the key could
    // end up as a paste into the price grid.
    QTest::keyClick(form->txtUnvanSirket, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(form->txtUnvanSirket->text(), QStringLiteral("İZMİR ILICA"));
    QCOMPARE(form->vtProfil->recordCount() > 0, true); // the grid paste did not run
    QVERIFY(!form->barFiyatKaydet->isEnabled());
    QGuiApplication::clipboard()->clear();
}

void TestTeklif::helpWindows()
{
    OpenForm form;
    // The help window is not modal, so trigger() returns and a second one can open beside the
    // first.
    form->barYardim->trigger();
    form->barYardim->trigger();
    const QList<TfrmYardim *> help = form->findChildren<TfrmYardim *>();
    QCOMPARE(help.size(), 2);
    // QPointer turns null when its object is deleted, which tells a destroyed window from a hidden
    // one.
    QList<QPointer<TfrmYardim>> alive;
    for (TfrmYardim *h : help) {
        QCOMPARE(h->parentWidget(), form.get());
        QCOMPARE(h->windowTitle(), QStringLiteral("Program Kullanımı Hakkında"));
        QVERIFY(h->isVisible());
        QVERIFY(!h->isModal());
        alive << h;
    }
    // They die with the work window.
    form->close();
    // Deletion after close() may wait for the event loop, so this polls.
    QTRY_VERIFY(!form.isAlive());
    for (const auto &h : alive)
        QVERIFY(h.isNull());
}

// Every way of closing the window asks before the quotation goes.
void TestTeklif::closingAsksForTheLines_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("yes");
    // Three ways times two answers gives six rows, named like "Kapat, No".
    for (const char *how : {"Kapat", "close box", "program end"}) {
        QTest::addRow("%s, No", how) << QString::fromLatin1(how) << false;
        QTest::addRow("%s, Yes", how) << QString::fromLatin1(how) << true;
    }
}

void TestTeklif::closingAsksForTheLines()
{
    QFETCH(QString, how);
    QFETCH(bool, yes);
    MessageBoxRecorder boxes;
    // The main window is needed here, not just the form: the close box belongs to the MDI sub
    // window and the program end to TfrmMain.
    TfrmMain main(nullptr, AppFolder());
    main.SetLoggedIn(true);
    // Set before show(), so that showing the window does not start a login.
    main.LoginOnFirstShow = false;
    main.show();
    main.barZelvaranClick();
    // Turns null once the form is deleted, which is what the Yes rows wait for.
    QPointer<TfrmZelvaran> form = qobject_cast<TfrmZelvaran *>(main.ZelvaranForm.data());
    QVERIFY(form);
    priceLine(form.get(), QStringLiteral("30x30"), 100, 1);
    form->barTeklifeEkleClick();
    QCOMPARE(form->vtTeklif->recordCount(), 1);

    boxes.answer(yes ? QMessageBox::Yes : QMessageBox::No);
    // The form lives inside a QMdiSubWindow, and that frame is what the close box closes.
    auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget());
    QVERIFY(sub);
    if (how == u"Kapat")
        form->barKapat->trigger();
    else if (how == u"close box")
        sub->close();
    else
        main.close();
    // One question and no more, whichever way the close takes.
    QCOMPARE(boxes.texts(), QStringList{discardLinesQuestion});
    QCOMPARE(boxes.last().defaultButton, QMessageBox::No);
    if (yes) {
        QTRY_VERIFY(form.isNull());
    } else {
        QVERIFY(form);
        QCOMPARE(form->vtTeklif->recordCount(), 1);
        // A No has to stop the whole program from closing, not just the tab.
        QVERIFY(main.isVisible());
        // Let it go for the end of the test.
        boxes.answer(QMessageBox::Yes);
        main.close();
    }
}

// "Kapat" closes the tab itself: no empty "ZELVARAN" tab stays, and the
// menu opens exactly one again.
void TestTeklif::toolbarKapatClosesTheTab()
{
    MessageBoxRecorder boxes;
    TfrmMain main(nullptr, AppFolder());
    main.SetLoggedIn(true);
    main.LoginOnFirstShow = false;
    main.show();
    main.barZelvaranClick();
    QPointer<TfrmZelvaran> form = qobject_cast<TfrmZelvaran *>(main.ZelvaranForm.data());
    QVERIFY(form);
    auto *area = main.findChild<QMdiArea *>();
    QVERIFY(area);
    QCOMPARE(area->subWindowList().size(), 1);
    form->barKapat->trigger();
    QTRY_VERIFY(form.isNull());
    // The frame may go a moment after the form, hence the polling.
    QTRY_COMPARE(area->subWindowList().size(), 0);
    main.barZelvaranClick();
    QCOMPARE(area->subWindowList().size(), 1);
    QVERIFY(main.ZelvaranForm);
    // No lines were added, so closing had nothing to ask.
    QCOMPARE(boxes.count(), 0);
}

QTEST_MAIN(TestTeklif)
#include "tst_teklif.moc"
