// Kept quotations as the user meets them: "Teklifi Kaydet" and "Farklı
// Kaydet" in the work window with the rights they need, the number above
// the title, reopening a quotation exactly as it was saved, and the
// "Teklifler" list opening, printing, copying and deleting them.

#include "tst_zelvaran_fixture.h"

#include "app/uMain.h"
#include "data/AppFolder.h"
#include "data/QuoteStore.h"
#include "data/Settings.h"
#include "report/Report.h"
#include "report/TemplateFile.h"
#include "support/MessageBoxRecorder.h"
#include "support/NoticeRecorder.h"
#include "ui/GridControl.h"
#include "ui/GridView.h"
#include "ui/NumberEdit.h"
#include "ui/WrapTabWidget.h"
#include "work/uTeklifKaydet.h"
#include "work/uTeklifler.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using velmora::test::MessageBoxRecorder;
using velmora::test::NoticeRecorder;
using velmora::test::OpenForm;
using velmora::test::ZelvaranFixture;

namespace {

// The tests compare this text whole with what the message box showed, so a change of wording in
// the work window has to be made here too.
const QString discardLinesQuestion =
    QStringLiteral("Teklifteki satırlar silinecek. Devam edilsin mi?");
// Serves both as the expected refusal and as test data: rights() compares its row's text with this
// constant to learn which right to take away, so the add and edit texts must stay different.
const QString noAddRight = QStringLiteral("Kayıt EKLEME yetkisine sahip değilsiniz.");
const QString noEditRight = QStringLiteral("Kayıt DÜZENLEME yetkisine sahip değilsiniz.");
const QString noDeleteRight = QStringLiteral("Kayıt SİLME yetkisine sahip değilsiniz.");

// Enters one line the way the work window does, through its entry fields. The discount is a
// percentage, so 35 takes 35 % off, and the quantity may be a fraction such as 2.5.
void priceLine(TfrmZelvaran *form, const QString &size, double unit, double discount,
               double quantity)
{
    form->txtEbat->setText(size);
    form->txtBirimFiyat->setValue(unit);
    form->txtIskonto->setValue(discount);
    form->txtMiktar->setValue(quantity);
    // The slot works from the fields set above, so it has to come last. It is called directly,
    // without a toolbar button or shortcut.
    form->barTeklifeEkleClick();
}

// Lines whose amounts binary floating point does not hold exactly.
void addLines(TfrmZelvaran *form)
{
    // This line has to stay first: saveStoresExactly() works its amounts out by hand and looks for
    // them in the first stored line.
    priceLine(form, QStringLiteral("40x40 2,00 HR Profil"), 1220.55, 35, 2.5);
    priceLine(form, QStringLiteral("20x20 1,00 HR Profil"), 0.1, 0, 3);
    // The Turkish letters have to survive the way into the database and back as well as the
    // numbers do.
    priceLine(form, QStringLiteral("ÇİĞ 3,00 HR Boru"), 12.34, 15, 0.3);
    // 33.3333 uses all four decimals a stored amount holds; in ten-thousandths it is 333333.
    priceLine(form, QStringLiteral("30x30 1,50 HR Profil"), 33.3333, 12.5, 7);
}

// Takes a copy of the list, one entry per record in record order, so that it can be compared after
// the window has been emptied or refilled. saveStoresExactly() relies on the field positions: 1 is
// the sales price, 2 the quantity, 3 the net amount and 4 the unit price.
QList<QVariantList> allLines(TfrmZelvaran *form)
{
    QList<QVariantList> out;
    for (int r = 0; r < form->vtTeklif->recordCount(); ++r)
        out << velmora::test::tableRow(form->vtTeklif, r);
    return out;
}

// Gives the formatted total as the user reads it, currency sign included, and not a number. The
// column is looked up by its field, so moving columns about does not disturb it.
QString footerTotal(TfrmZelvaran *form)
{
    ui::GridView *view = form->grTeklifDBTableView1;
    return view->summaryText(view->columnIndexOfField(u"NetTutar"));
}

// Triggers Action and, once the save dialog is up, lets Fill set it and
// presses "Kaydet" or "Vazgeç". False when no dialog came.
bool runSaveDialog(QAction *action, const std::function<void(TfrmTeklifKaydet *)> &fill,
                   bool accept = true)
{
    // Set from inside the dialog's own event loop. That loop has ended by the time trigger()
    // returns, so the value is settled when it is read. It tells that the dialog came, not that
    // anything was stored.
    bool seen = false;
    // Dies with this call: a refusal before the dialog leaves no timer behind.
    QObject scope;
    // The timer must be queued before the action is triggered, because trigger() does not return
    // while the modal dialog is open. The dialog's event loop then runs this code with the dialog
    // already up.
    QTimer::singleShot(0, &scope, [&] {
        // Any other modal window, or none, gives null here, and the call reports that no save
        // dialog came.
        auto *dialog = qobject_cast<TfrmTeklifKaydet *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = true;
        // Callers with nothing to set pass {}, which makes an empty function. A QCOMPARE that
        // fails inside fill leaves only fill, so the button below is still pressed and the dialog
        // still closes.
        if (fill)
            fill(dialog);
        // A click on a disabled button does nothing and the dialog would stay open, so fill has to
        // leave "Kaydet" enabled when accept is true.
        dialog->btnlar->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
    action->trigger();
    return seen;
}

// Counts saved revisions, not quotations, as each revision is a row of its own: a number saved
// once and revised once counts as 2.
int storedCount()
{
    return ZelvaranFixture::scalar(QStringLiteral("SELECT COUNT(*) FROM ZLV_TEKLIF")).toInt();
}

// Builds the expected text with the program's own number type, so the tests do not repeat its
// format. The sequence can be predicted because init() starts the numbering again for each test.
QString thisYear(int sequence)
{
    return TQuoteNumber{QDate::currentDate().year(), sequence}.text();
}

} // namespace

// All tests share one database and the global CurrentUser, DM and Settings. Each one starts from
// what init() puts right, so a test may leave rights, settings or rows changed, but not the
// database's structure; only the last test does that.
class TestTeklifler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs this before each test and also before each data row, so every row of rights()
    // and listPrint() starts with an empty quotation table.
    void init();
    void cleanup();

    void titleArea();
    void saveDialog();
    void saveByKeyboard();
    void saveStoresExactly();
    void reopenGivesTheSameLines();
    void revisionAndSaveAs();
    void revisionOfAQuotationChangedElsewhere();
    void rights_data();
    void rights();
    void refusals();
    void newQuotationAsksOnlyForUnsavedWork();

    void listShowsLatestAndExpiredApart();
    void listOpenAsksBeforeLinesAreLost();
    void listCopyIsANewQuotation();
    void listPrint_data();
    void listPrint();
    void listDelete();
    void listKeyboard();
    void mainWindowOpensListAndWorkWindow();

    // Has to stay the last slot: Qt Test runs the slots in the order they are declared, and this
    // one drops the quotation tables that the others need.
    void olderDatabaseDisablesCommands();

private:
    // Set up once in initTestCase() and kept for the whole run, as the tests work on its database.
    ZelvaranFixture m_fixture;
    report::PreviewHandler m_oldPreview;
    int m_previews = 0;
    // Takes away the notices every save shows, test by test.
    std::unique_ptr<NoticeRecorder> m_notices;
};

// A check that fails here keeps Qt Test from running the tests at all, so they can take the
// database and its quotation tables for granted.
void TestTeklifler::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.setUp(&error), qPrintable(error));
    // The save commands are disabled without the quotation tables, as
    // olderDatabaseDisablesCommands() shows, and nearly every test would then fail for a reason
    // that has nothing to do with it.
    QVERIFY(QuotationsAvailable());
    // Takes the place of the handler that would deal with a preview, so a print during the tests
    // is only counted. listPrint() puts its own handler over this one for a while.
    m_oldPreview = report::setPreviewHandler(
        [this](QWidget *, const report::Template &, const report::Document &) { ++m_previews; });
}

void TestTeklifler::init()
{
    // The rights are global and some tests end with one of them taken away: rights() leaves the
    // add or the edit right at 0. Without this line the next test would be refused its first save.
    CurrentUser.EKLE = CurrentUser.DUZENLE = CurrentUser.SIL = CurrentUser.OKU = 1;
    // No quotation and the numbers from 1 again.
    m_fixture.exec(QStringLiteral("DELETE FROM ZLV_TEKLIF"));
    m_fixture.exec(QStringLiteral("DELETE FROM ZLV_TEKLIFYIL"));
    // The tests name their numbers from the start of the sequence: the first new quotation has to
    // be thisYear(1) and the next thisYear(2).
    m_fixture.exec(QStringLiteral("ALTER SEQUENCE ZLV_TEKLIFNO_GEN RESTART WITH 0"));
    m_previews = 0;
    // saveDialog() changes this setting to 15 and leaves it so, while its own first check counts
    // on 7 days.
    Settings::SetQuoteValidityDays(7);
    // A test that checks the notices makes a recorder of its own later, and that one then holds
    // just the notices shown since it was made.
    m_notices = std::make_unique<NoticeRecorder>();
}

void TestTeklifler::cleanup()
{
    // Released here and not by the assignment in init(), which would build the new recorder first
    // and destroy the old one after it, so that the two overlapped.
    m_notices.reset();
}

// Follows the number label through one quotation's life: new, saved, changed, saved as a revision,
// and new again.
void TestTeklifler::titleArea()
{
    OpenForm form;
    QCOMPARE(form->lblTeklifNo->text(), QStringLiteral("Yeni teklif"));
    QVERIFY(form->pnlTeklif->isAncestorOf(form->lblTeklifNo));
    // The label and the title field have different parents, so the field's top edge is taken
    // through global coordinates into the title panel before it is compared with the label's
    // bottom edge.
    QVERIFY(form->lblTeklifNo->geometry().bottom() <
            form->pnlTeklifBaslik->mapFromGlobal(form->txtUnvanSirket->mapToGlobal(QPoint())).y());
    QCOMPARE(form->btnTeklifiKaydet->objectName(), QStringLiteral("btnTeklifiKaydet"));
    QVERIFY(!form->btnTeklifiKaydet->accessibleName().isEmpty());
    // The key bindings are only read here; saveByKeyboard() presses them.
    QCOMPARE(form->barTeklifiKaydet->shortcut(), QKeySequence(Qt::Key_F7));
    QCOMPARE(form->barFarkliKaydet->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F7));
    // The window's caption stays as it is.
    QCOMPARE(form->windowTitle(), QStringLiteral("ZELVARAN"));

    addLines(form.get());
    NoticeRecorder notices;
    QVERIFY(runSaveDialog(form->barTeklifiKaydet, {}));
    QCOMPARE(form->lblTeklifNo->text(), QStringLiteral("Teklif ") + thisYear(1));
    // The accessible name has to follow the visible text at each change, or a screen reader would
    // go on announcing a new quotation.
    QCOMPARE(form->lblTeklifNo->accessibleName(), form->lblTeklifNo->text());
    // Only the word for "change" is looked for, as the label may say other things about a saved
    // quotation.
    QVERIFY(!form->lblTeklifBilgi->text().contains(QStringLiteral("değişiklik")));
    QCOMPARE(form->windowTitle(), QStringLiteral("ZELVARAN"));

    // A change shows until it is saved; the revision then names itself.
    priceLine(form.get(), QStringLiteral("X"), 10, 0, 1);
    QCOMPARE(form->lblTeklifBilgi->text(), QStringLiteral("Kaydedilmemiş değişiklik var"));
    QVERIFY(runSaveDialog(form->barTeklifiKaydet, {}));
    // The first save is revision 0 and is shown without a revision, so the second save under the
    // same number is "Revizyon 1".
    QCOMPARE(form->lblTeklifNo->text(), QStringLiteral("Teklif %1 · Revizyon 1").arg(thisYear(1)));

    // Comes right after a save, when there is no unsaved work to ask about.
    form->barYeniTeklifClick();
    QCOMPARE(form->lblTeklifNo->text(), QStringLiteral("Yeni teklif"));
    QVERIFY(!form->QuoteHeader().IsStored());
}

// Looks at the dialog from inside while it is open, then at what the window's header took from it,
// for a new quotation, a cancelled revision and a "Farklı Kaydet".
void TestTeklifler::saveDialog()
{
    OpenForm form;
    addLines(form.get());
    form->txtUnvanSirket->setText(QStringLiteral("ACME"));
    NoticeRecorder notices;
    const bool seen = runSaveDialog(form->barTeklifiKaydet, [](TfrmTeklifKaydet *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Teklifi Kaydet"));
        QVERIFY(d->lblNumara->text().contains(QStringLiteral("Yeni numara")));
        QCOMPARE(d->lblMusteri->text(), QStringLiteral("ACME"));
        // Four is the number of lines addLines() enters.
        QVERIFY(d->lblOzet->text().startsWith(QStringLiteral("4 satır")));
        // Today and the setting's days, changed by the user.
        QCOMPARE(d->edtGecerlilik->date(), QDate::currentDate().addDays(7));
        // A quotation cannot be saved already expired, but today is allowed: the last valid day
        // still counts as valid in the list.
        QCOMPARE(d->edtGecerlilik->minimumDate(), QDate::currentDate());
        QCOMPARE(d->edtGecerlilik->accessibleName(), QStringLiteral("Geçerlilik tarihi"));
        QCOMPARE(d->txtNot->accessibleName(), QStringLiteral("Not"));
        // A note longer than the column cannot be saved.
        d->txtNot->setPlainText(QString(QuoteNoteLength + 1, u'a'));
        QVERIFY(!d->btnlar->button(QDialogButtonBox::Ok)->isEnabled());
        d->txtNot->setPlainText(QStringLiteral("  Teslim: fabrikadan.  "));
        // The button has to come back once the note fits; runSaveDialog() presses it next and
        // could not close the dialog otherwise.
        QVERIFY(d->btnlar->button(QDialogButtonBox::Ok)->isEnabled());
        d->edtGecerlilik->setDate(QDate::currentDate().addDays(30));
    });
    QVERIFY(seen);
    // Exactly one notice for the one save: the list is compared whole, so a second one would fail
    // here.
    QCOMPARE(notices.texts, QStringList{QStringLiteral("✔  Eklendi / Kaydedildi")});
    const TQuoteHeader &h = form->QuoteHeader();
    QCOMPARE(h.Number, thisYear(1));
    QCOMPARE(h.Revision, 0);
    QCOMPARE(h.Date, QDate::currentDate());
    QCOMPARE(h.ValidUntil, QDate::currentDate().addDays(30));
    // The note was typed with two blanks on either side; it is kept without them.
    QCOMPARE(h.Note, QStringLiteral("Teslim: fabrikadan."));

    // Cancelled: nothing is stored, the header stays.
    priceLine(form.get(), QStringLiteral("Y"), 5, 0, 1);
    // True only means that the dialog came. That the save was given up shows in the unchanged row
    // count and revision below.
    QVERIFY(runSaveDialog(form->barTeklifiKaydet, {}, false));
    QCOMPARE(storedCount(), 1);
    QCOMPARE(form->QuoteHeader().Revision, 0);

    // The setting gives the default for the next new quotation.
    Settings::SetQuoteValidityDays(15);
    // "Farklı Kaydet" starts from the setting and not from the quotation at hand: the date offered
    // is today and 15 days, although the stored quotation runs for 30.
    QVERIFY(runSaveDialog(form->barFarkliKaydet, [](TfrmTeklifKaydet *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Farklı Kaydet"));
        QCOMPARE(d->edtGecerlilik->date(), QDate::currentDate().addDays(15));
        // The note goes with the content.
        QCOMPARE(d->txtNot->toPlainText(), QStringLiteral("Teslim: fabrikadan."));
    }));
    QCOMPARE(form->QuoteHeader().Number, thisYear(2));
}

// Does what runSaveDialog() does, but with keys alone, so that the shortcuts, the dialog's first
// focus and its default button are tested together.
void TestTeklifler::saveByKeyboard()
{
    OpenForm form;
    // Window shortcuts reach only an active window, so the keys must wait for it.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    addLines(form.get());
    // F7 keeps it, Shift+F7 keeps it again under a new number, Enter saves in the dialog.
    QStringList seen;
    // Counts the dialogs that opened with the focus in the validity date. The check cannot be a
    // QCOMPARE in the timer's code, which would leave only that code.
    int focused = 0;
    for (const QKeyCombination key :
         {QKeyCombination(Qt::Key_F7), QKeyCombination(Qt::ShiftModifier, Qt::Key_F7)}) {
        // The dialog of the round before took the activation with it, so the window is activated
        // again before the next shortcut.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // The shortcut has to work while the user is typing in a field, so the focus is put into
        // one.
        form->txtMiktar->setFocus();
        QObject scope;
        QTimer::singleShot(0, &scope, [&] {
            auto *dialog = qobject_cast<TfrmTeklifKaydet *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            seen << dialog->windowTitle();
            // The keyboard starts in the validity date.
            if (QTest::qWaitForWindowActive(dialog) &&
                dialog->focusWidget() == dialog->edtGecerlilik)
                ++focused;
            QTest::keyClick(dialog->edtGecerlilik, Qt::Key_Return);
            // If Enter did not close the dialog, it is closed here so that its event loop ends.
            // Nothing is stored then, and the checks below fail instead of the test hanging.
            if (dialog->isVisible())
                dialog->reject();
        });
        // Returns only after the dialog the shortcut opened has been closed, so the timer's scope
        // object outlives its use.
        QTest::keyClick(form->txtMiktar, key.key(), key.keyboardModifiers());
    }
    QCOMPARE(seen, QStringList({"Teklifi Kaydet", "Farklı Kaydet"}));
    QCOMPARE(focused, 2);
    QCOMPARE(form->QuoteHeader().Number, thisYear(2));
    QCOMPARE(storedCount(), 2);
}

// Follows the amounts from the list into the database: one line against figures worked out by
// hand, then all lines against the doubles in the list, then the total against the footer.
void TestTeklifler::saveStoresExactly()
{
    OpenForm form;
    addLines(form.get());
    // The blanks around the title are not stored, while the Turkish capitals must come back
    // unchanged.
    form->txtUnvanSirket->setText(QStringLiteral("  ÖRNEK İNŞAAT  "));
    // Taken before the save, so that the comparison is with what was entered and not with a list
    // the save might have touched.
    const QList<QVariantList> before = allLines(form.get());
    QVERIFY(runSaveDialog(form->barTeklifiKaydet, {}));

    const QList<TStoredQuote> list = ListQuotes(*DM->ConFbVelmora);
    QCOMPARE(list.size(), 1);
    const std::optional<TStoredQuote> q = LoadQuote(*DM->ConFbVelmora, list.first().Id);
    QCOMPARE(q->Customer, QStringLiteral("ÖRNEK İNŞAAT"));
    QCOMPARE(q->User, QStringLiteral("Admin"));
    QCOMPARE(q->Lines.size(), 4);
    // 1.220,55 × 6 less 35 % = 4.760,15; with VAT 5.712,18; × 2,5 = 14.280,45.
    const TStoredQuoteLine &first = q->Lines.first();
    QCOMPARE(first.Size, QStringLiteral("40x40 2,00 HR Profil"));
    // Stored amounts are whole ten-thousandths: 1.220,55 becomes 12205500, and percentages are
    // kept the same way, 35 % as 350000 and 20 % as 200000.
    QCOMPARE(first.UnitPrice, TQuoteAmount(12205500));
    QCOMPARE(first.Discount, TQuoteAmount(350000));
    QCOMPARE(first.Vat, TQuoteAmount(200000));
    // The exact product is 4.760,145, which is rounded to 4.760,15 before the VAT is added. The
    // order matters: VAT on the unrounded price would give 5.712,174, so 5.712,17 instead of the
    // 5.712,18 expected below.
    QCOMPARE(first.DiscountedPrice, TQuoteAmount(47601500));
    QCOMPARE(first.SalesPrice, TQuoteAmount(57121800));
    QCOMPARE(first.Quantity, TQuoteAmount(25000));
    QCOMPARE(first.NetAmount, TQuoteAmount(142804500));
    // Every line's values exactly as the list held them.
    for (int r = 0; r < before.size(); ++r) {
        const TStoredQuoteLine &l = q->Lines.at(r);
        // The double is converted to ten-thousandths and compared as an optional, so an amount
        // that cannot be converted counts as a difference and not as zero.
        QCOMPARE(DecimalUnits(before[r][1].toDouble(), 4), std::optional<qint64>(l.SalesPrice));
        QCOMPARE(DecimalUnits(before[r][2].toDouble(), 4), std::optional<qint64>(l.Quantity));
        QCOMPARE(DecimalUnits(before[r][3].toDouble(), 4), std::optional<qint64>(l.NetAmount));
        QCOMPARE(DecimalUnits(before[r][4].toDouble(), 4), std::optional<qint64>(l.UnitPrice));
    }
    // The total is the exact sum of the net amounts, as the footer shows it.
    QCOMPARE(q->Total, QuoteLinesTotal(q->Lines).value());
    // The sum is made in whole units; the division by 10000 serves only to write it with two
    // decimals as the footer does.
    QCOMPARE(QLocale().toString(double(q->Total) / 10000.0, 'f', 2) + QStringLiteral(" ₺"),
             footerTotal(form.get()));
}

// Saves, empties the window and reopens from the database, so that everything compared afterwards
// can only have come from there.
void TestTeklifler::reopenGivesTheSameLines()
{
    OpenForm form;
    addLines(form.get());
    form->txtUnvanSirket->setText(QStringLiteral("ACME"));
    QVERIFY(runSaveDialog(form->barTeklifiKaydet, [](TfrmTeklifKaydet *d) {
        d->txtNot->setPlainText(QStringLiteral("Not 1"));
    }));
    const QList<QVariantList> saved = allLines(form.get());
    const QString total = footerTotal(form.get());
    // A copy and not a reference, because "Yeni Teklif" gives the form a fresh header while these
    // values are still needed.
    const TQuoteHeader header = form->QuoteHeader();

    MessageBoxRecorder boxes;
    form->barYeniTeklifClick();
    QCOMPARE(boxes.count(), 0); // saved as it is: nothing to lose
    QCOMPARE(form->vtTeklif->recordCount(), 0);
    // Emptied by hand so that the "ACME" checked after reopening has to come from the stored
    // quotation.
    form->txtUnvanSirket->clear();

    const qint64 id = ListQuotes(*DM->ConFbVelmora).first().Id;
    QVERIFY(form->OpenStoredQuote(id));
    QCOMPARE(boxes.count(), 0);
    // Bit for bit the doubles the list held before.
    const QList<QVariantList> back = allLines(form.get());
    QCOMPARE(back.size(), saved.size());
    for (int r = 0; r < saved.size(); ++r) {
        for (int f = 0; f < saved[r].size(); ++f) {
            // Names the line and field with both values, as a plain failure in this double loop
            // would not tell which pair differed.
            QVERIFY2(saved[r][f] == back[r][f],
                     qPrintable(QStringLiteral("line %1 field %2: %3 / %4")
                                    .arg(r)
                                    .arg(f)
                                    .arg(saved[r][f].toString(), back[r][f].toString())));
        }
    }
    QCOMPARE(footerTotal(form.get()), total);
    QCOMPARE(form->txtUnvanSirket->text(), QStringLiteral("ACME"));
    QCOMPARE(form->QuoteHeader().Number, header.Number);
    QCOMPARE(form->QuoteHeader().Revision, header.Revision);
    QCOMPARE(form->QuoteHeader().ValidUntil, header.ValidUntil);
    QCOMPARE(form->QuoteHeader().Note, QStringLiteral("Not 1"));
    // A reopened quotation has to count as saved, or closing the window at once would ask about
    // changes nobody made.
    QVERIFY(form->QuoteUnchangedSinceStored());
    QCOMPARE(form->lblTeklifNo->text(), QStringLiteral("Teklif ") + header.Number);

    // Gone meanwhile: said, and the list is left alone.
    m_fixture.exec(QStringLiteral("DELETE FROM ZLV_TEKLIF"));
    // The row behind the id has just been deleted. The call has to fail before it clears anything,
    // so the four lines are still in the window afterwards.
    QVERIFY(!form->OpenStoredQuote(id));
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(form->vtTeklif->recordCount(), saved.size());
}

void TestTeklifler::revisionAndSaveAs()
{
    OpenForm form;
    addLines(form.get());
    QVERIFY(runSaveDialog(form->barTeklifiKaydet, {}));
    const QString number = form->QuoteHeader().Number;
    const qint64 firstId = ListQuotes(*DM->ConFbVelmora).first().Id;
    // Kept in memory to compare with the same row after the revision has been saved.
    const TStoredQuote first = *LoadQuote(*DM->ConFbVelmora, firstId);

    // A changed, reopened quotation: the next revision under its number.
    priceLine(form.get(), QStringLiteral("Ek satır"), 99.99, 10, 1);
    QVERIFY(runSaveDialog(form->barTeklifiKaydet, [&](TfrmTeklifKaydet *d) {
        QCOMPARE(d->lblNumara->text(), number + QStringLiteral(", revizyon 1"));
        // The validity chosen before is kept while it is ahead.
        QCOMPARE(d->edtGecerlilik->date(), first.ValidUntil);
    }));
    QCOMPARE(form->QuoteHeader().Number, number);
    QCOMPARE(form->QuoteHeader().Revision, 1);
    // A revision is added beside the first save and does not replace it, so there are now two
    // rows.
    QCOMPARE(storedCount(), 2);
    // The first save is still as it was.
    const TStoredQuote again = *LoadQuote(*DM->ConFbVelmora, firstId);
    QCOMPARE(again.Lines, first.Lines);
    QCOMPARE(again.Total, first.Total);
    QCOMPARE(again.Revision, 0);

    // "Farklı Kaydet": a new number, revision 0; the old one untouched.
    QVERIFY(runSaveDialog(form->barFarkliKaydet, {}));
    QCOMPARE(form->QuoteHeader().Number, thisYear(2));
    QCOMPARE(form->QuoteHeader().Revision, 0);
    // Three rows but two numbers: ListQuotes() gives only the latest revision of each number
    // unless all are asked for.
    QCOMPARE(storedCount(), 3);
    QCOMPARE(ListQuotes(*DM->ConFbVelmora).size(), 2);
    // Saving under a new number must not count as a revision of the old one, which stays at
    // revision 1.
    QCOMPARE(LatestQuoteRevision(*DM->ConFbVelmora, *TQuoteNumber::parse(number)),
             std::optional<int>(1));
}

// Plays a second desk by writing through the data functions directly, so the open form knows
// nothing of it, and checks that each save looks at the database again.
void TestTeklifler::revisionOfAQuotationChangedElsewhere()
{
    OpenForm form;
    addLines(form.get());
    QVERIFY(runSaveDialog(form->barTeklifiKaydet, {}));
    const TQuoteNumber number = *TQuoteNumber::parse(form->QuoteHeader().Number);
    // Another desk saved a revision meanwhile.
    TStoredQuote other = *LoadQuote(*DM->ConFbVelmora, ListQuotes(*DM->ConFbVelmora).first().Id);
    other.SavedAt = QDateTime::currentDateTime();
    // The database now holds revision 1 while the form still believes that revision 0 is the
    // latest.
    StoreQuoteRevision(*DM->ConFbVelmora, other);

    MessageBoxRecorder boxes;
    boxes.answer(QMessageBox::No);
    // "Hayır" ends the save before the dialog opens, so the helper reports that none came and the
    // row count stays at the two already there.
    QVERIFY(!runSaveDialog(form->barTeklifiKaydet, {}));
    QCOMPARE(boxes.count(), 1);
    QVERIFY(boxes.last().text.contains(QStringLiteral("daha yeni bir revizyon")));
    QCOMPARE(storedCount(), 2);
    boxes.answer(QMessageBox::Yes);
    QVERIFY(runSaveDialog(form->barTeklifiKaydet, {}));
    // Revision 1 belongs to the other desk, so this save takes the next free one, 2, and
    // overwrites nothing.
    QCOMPARE(form->QuoteHeader().Revision, 2);

    // Deleted elsewhere: offered under a new number.
    DeleteQuote(*DM->ConFbVelmora, number);
    boxes.clear();
    boxes.answer(QMessageBox::Yes);
    QVERIFY(runSaveDialog(form->barTeklifiKaydet, {}));
    QVERIFY(boxes.last().text.contains(QStringLiteral("artık kayıtlı değil")));
    // The deleted number is not given out again: the quotation moves on to the second number and
    // starts there at revision 0.
    QCOMPARE(form->QuoteHeader().Number, thisYear(2));
    QCOMPARE(form->QuoteHeader().Revision, 0);
}

// Each row names a way of saving and the refusal expected when its right is missing. The first
// column says whether the quotation has been stored before, which decides if "Teklifi Kaydet"
// makes a new number or a revision.
void TestTeklifler::rights_data()
{
    QTest::addColumn<bool>("reopened");
    QTest::addColumn<bool>("saveAs");
    QTest::addColumn<QString>("refusal"); // with only the other right
    QTest::newRow("new number needs add") << false << false << noAddRight;
    QTest::newRow("save as needs add") << true << true << noAddRight;
    QTest::newRow("revision needs edit") << true << false << noEditRight;
}

// Tries the same action twice, first with only the needed right missing, then with only the needed
// right present, so that neither right can stand in for the other.
void TestTeklifler::rights()
{
    QFETCH(bool, reopened);
    QFETCH(bool, saveAs);
    QFETCH(QString, refusal);
    OpenForm form;
    addLines(form.get());
    if (reopened)
        QVERIFY(runSaveDialog(form->barTeklifiKaydet, {}));
    // 0 for the new quotation and 1 for the rows that saved first with all rights.
    const int before = storedCount();
    QAction *action = saveAs ? form->barFarkliKaydet : form->barTeklifiKaydet;

    MessageBoxRecorder boxes;
    // The expected text tells which right the row is about, so the table needs no column for it.
    const bool needsAdd = refusal == noAddRight;
    (needsAdd ? CurrentUser.EKLE : CurrentUser.DUZENLE) = 0;
    // The refusal has to come before the dialog, so that the user does not fill it in for nothing.
    QVERIFY(!runSaveDialog(action, {}));
    QCOMPARE(boxes.texts(), QStringList{refusal});
    QCOMPARE(storedCount(), before);

    // The other right alone is not asked for.
    (needsAdd ? CurrentUser.EKLE : CurrentUser.DUZENLE) = 1;
    (needsAdd ? CurrentUser.DUZENLE : CurrentUser.EKLE) = 0;
    QVERIFY(runSaveDialog(action, {}));
    QCOMPARE(storedCount(), before + 1);
}

// Goes through the reasons a save can fail, from an empty list to an error in the database. The
// box count runs on through the first three and is cleared before the last.
void TestTeklifler::refusals()
{
    OpenForm form;
    MessageBoxRecorder boxes;
    // Nothing to keep.
    QVERIFY(!runSaveDialog(form->barTeklifiKaydet, {}));
    QCOMPARE(boxes.count(), 1);
    QVERIFY(boxes.last().text.contains(QStringLiteral("satır yok")));
    // No user logged in.
    addLines(form.get());
    const QString user = CurrentUser.UserName;
    CurrentUser.UserName.clear();
    QVERIFY(!runSaveDialog(form->barTeklifiKaydet, {}));
    // The user is global and the cases below need one, or they would be refused for this reason
    // and not their own.
    CurrentUser.UserName = user;
    QCOMPARE(boxes.count(), 2);
    // A title longer than the column keeps the quotation in the window.
    form->txtUnvanSirket->setText(QString(QuoteTitleLength + 1, u'A'));
    QVERIFY(!runSaveDialog(form->barTeklifiKaydet, {}));
    QCOMPARE(boxes.count(), 3);
    QCOMPARE(storedCount(), 0);
    // The refused saves must not cost the user any work: all four lines are still there.
    QCOMPARE(form->vtTeklif->recordCount(), 4);
    // A failure inside the database: the notice, the prefixed error, nothing stored.
    form->txtUnvanSirket->setText(QStringLiteral("ACME"));
    // Makes the database itself turn down the row, which no check in the window can foresee. The
    // constraint can be added because the table is still empty.
    m_fixture.exec(QStringLiteral("ALTER TABLE ZLV_TEKLIF ADD CONSTRAINT CHK_TEST_UNVAN "
                                  "CHECK (UNVAN <> 'ACME')"));
    NoticeRecorder notices;
    boxes.clear();
    // The dialog does come this time, as the error arises only after "Kaydet" has been pressed.
    QVERIFY(runSaveDialog(form->barTeklifiKaydet, {}));
    // Dropped before the first comparison, because a failing QCOMPARE leaves the test at once and
    // the constraint would stay for the tests that follow.
    m_fixture.exec(QStringLiteral("ALTER TABLE ZLV_TEKLIF DROP CONSTRAINT CHK_TEST_UNVAN"));
    QCOMPARE(notices.texts, QStringList{QStringLiteral("✘  Kaydedilmedi")});
    QCOMPARE(boxes.count(), 1);
    QVERIFY(boxes.last().text.startsWith(QStringLiteral("Kayıt hatası: ")));
    QCOMPARE(storedCount(), 0);
    // The header must stay that of an unsaved quotation, so the next try takes a new number and
    // not a revision of something that was never stored.
    QVERIFY(!form->QuoteHeader().IsStored());
}

void TestTeklifler::newQuotationAsksOnlyForUnsavedWork()
{
    OpenForm form;
    addLines(form.get());
    MessageBoxRecorder boxes;
    boxes.answer(QMessageBox::No);
    form->barYeniTeklifClick();
    QCOMPARE(boxes.texts(), QStringList{discardLinesQuestion});
    QCOMPARE(form->vtTeklif->recordCount(), 4);

    QVERIFY(runSaveDialog(form->barTeklifiKaydet, {}));
    QVERIFY(form->ConfirmClose());
    // A change after the save is asked for again: a deleted line, a new title.
    form->txtUnvanSirket->setText(QStringLiteral("YENİ"));
    boxes.clear();
    boxes.answer(QMessageBox::No);
    QVERIFY(!form->ConfirmClose());
    QCOMPARE(boxes.texts(), QStringList{discardLinesQuestion});
}

// Stores its quotations through the data functions, as the save dialog does not accept a validity
// date before today.
void TestTeklifler::listShowsLatestAndExpiredApart()
{
    TStoredQuote q;
    q.Date = QDate::currentDate();
    q.SavedAt = QDateTime::currentDateTime();
    q.User = QStringLiteral("Admin");
    // The net amount of 1000000 ten-thousandths is the 100,00 ₺ expected in the total column
    // further down.
    q.Lines = {TStoredQuoteLine{QStringLiteral("A"), 1, 0, 0, 1, 1000000, 10000, 1000000}};
    q.Customer = QStringLiteral("GEÇERLİ FİRMA");
    // Valid until today still counts as valid; the other quotation, valid until yesterday, is just
    // past the limit.
    q.ValidUntil = QDate::currentDate();
    const TStoredQuote valid = StoreNewQuote(*DM->ConFbVelmora, q);
    // Gives the first number a revision 1, so there are three rows for two numbers.
    StoreQuoteRevision(*DM->ConFbVelmora, valid);
    q.Customer = QStringLiteral("ESKİ FİRMA");
    q.ValidUntil = QDate::currentDate().addDays(-1);
    // Stored last, so it has the higher number and stands in the first row of the list.
    const TStoredQuote expired = StoreNewQuote(*DM->ConFbVelmora, q);

    TfrmTeklifler list;
    list.show();
    ui::GridView *view = list.grTekliflerDBTableView1;
    QCOMPARE(list.windowTitle(), QStringLiteral("Teklifler"));
    QCOMPARE(list.tcGecerlilik->currentIndex(), int(TfrmTeklifler::gcTumu));
    QCOMPARE(view->visibleRowCount(), 2);
    // Newest number first; the latest revision of each.
    QCOMPARE(view->displayText(0, view->columnIndexOfField(u"NUMARA")), expired.Number.text());
    QCOMPARE(view->displayText(1, view->columnIndexOfField(u"REVIZYON")), QStringLiteral("1"));
    // No total is set on the quotation above, so the amount shown has to come from its one line.
    QCOMPARE(view->displayText(1, view->columnIndexOfField(u"TOPLAM")), QStringLiteral("100,00 ₺"));
    QCOMPARE(view->displayText(1, view->columnIndexOfField(u"KULLANICI")), QStringLiteral("Admin"));
    QVERIFY(view->displayText(0, view->columnIndexOfField(u"GECERLILIK"))
                .endsWith(QStringLiteral("(geçti)")));
    // The expired one is grey, the valid one is not.
    const ui::GridColumn &unvan = view->column(view->columnIndexOfField(u"UNVAN"));
    // Asks the column's style hook directly for a row. A valid colour means the row departs from
    // the normal text colour; an invalid one leaves it as it is.
    QVERIFY(unvan.cellStyleHook(unvan, 0).textColor.isValid());
    QVERIFY(!unvan.cellStyleHook(unvan, 1).textColor.isValid());

    list.tcGecerlilik->setCurrentIndex(TfrmTeklifler::gcGecerli);
    QCOMPARE(view->visibleRowCount(), 1);
    // The selection has to follow the filter and name the one row left, as the list's commands act
    // on it.
    QCOMPARE(list.SeciliTeklif()->Customer, QStringLiteral("GEÇERLİ FİRMA"));
    list.tcGecerlilik->setCurrentIndex(TfrmTeklifler::gcSuresiGecmis);
    QCOMPARE(view->visibleRowCount(), 1);
    QCOMPARE(list.SeciliTeklif()->Customer, QStringLiteral("ESKİ FİRMA"));

    // Earlier revisions on request.
    list.tcGecerlilik->setCurrentIndex(TfrmTeklifler::gcTumu);
    list.chkEskiRevizyonlar->setChecked(true);
    // Two revisions of the valid quotation and the one expired quotation.
    QCOMPARE(view->visibleRowCount(), 3);
    // The search panel narrows by what is typed.
    list.txtGridBul->setText(QStringLiteral("ESKİ"));
    QCOMPARE(view->visibleRowCount(), 1);
    list.txtGridBul->clear();
    QCOMPARE(view->visibleRowCount(), 3);

    // Every named part carries its name; every input its caption.
    for (QWidget *w : list.findChildren<QWidget *>()) {
        // The inputs are found by class, so a field added to the window later is checked without
        // being listed here.
        if (w->inherits("QLineEdit") || w->inherits("QCheckBox") || w == list.tcGecerlilik ||
            w == view) {
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        }
    }
    const QList<QObject *> named = {list.bmTeklifler, list.barAc,       list.barYazdir,
                                    list.barKopyala,  list.barSil,      list.barBul,
                                    list.barYenile,   list.barKapat,    list.gbBulPanel,
                                    list.txtGridBul,  list.grTeklifler, list.tcGecerlilik};
    for (QObject *o : named)
        QVERIFY(!o->objectName().isEmpty());
}

// The work window holds an unsaved line while a stored quotation is opened from the list, so the
// open command has to ask before it replaces that line.
void TestTeklifler::listOpenAsksBeforeLinesAreLost()
{
    OpenForm form;
    addLines(form.get());
    form->txtUnvanSirket->setText(QStringLiteral("ILK"));
    QVERIFY(runSaveDialog(form->barTeklifiKaydet, {}));
    form->barYeniTeklifClick();
    priceLine(form.get(), QStringLiteral("Yarım"), 5, 0, 1);

    TfrmTeklifler list;
    int asked = 0;
    // The list does not know the work window; it asks this function for one when a command needs
    // it. The counter shows that one command asks once.
    list.SetZelvaranSaglayici([&] {
        ++asked;
        return form.get();
    });
    list.show();
    MessageBoxRecorder boxes;
    boxes.answer(QMessageBox::No);
    list.barAc->trigger();
    QCOMPARE(asked, 1);
    QCOMPARE(boxes.texts(), QStringList{discardLinesQuestion});
    // After "Hayır" the one unsaved line is still there and no stored header has been taken over.
    QCOMPARE(form->vtTeklif->recordCount(), 1);
    QVERIFY(!form->QuoteHeader().IsStored());

    boxes.answer(QMessageBox::Yes);
    list.barAc->trigger();
    // After "Evet" the four stored lines replace the unsaved one and are not added to it, which
    // would give five.
    QCOMPARE(form->vtTeklif->recordCount(), 4);
    QCOMPARE(form->txtUnvanSirket->text(), QStringLiteral("ILK"));
    QCOMPARE(form->QuoteHeader().Number, thisYear(1));

    // No work window to open into: nothing happens.
    list.SetZelvaranSaglayici([] { return nullptr; });
    boxes.clear();
    list.barAc->trigger();
    QCOMPARE(boxes.count(), 0);
}

// Copies a stored quotation into the emptied work window and follows it to its own save, where it
// has to get a number of its own.
void TestTeklifler::listCopyIsANewQuotation()
{
    OpenForm form;
    addLines(form.get());
    form->txtUnvanSirket->setText(QStringLiteral("KAYNAK"));
    QVERIFY(runSaveDialog(form->barTeklifiKaydet, [](TfrmTeklifKaydet *d) {
        d->txtNot->setPlainText(QStringLiteral("Eski not"));
    }));
    const QList<QVariantList> lines = allLines(form.get());
    form->barYeniTeklifClick();

    TfrmTeklifler list;
    list.SetZelvaranSaglayici([&] { return form.get(); });
    // Works on the first row although the list was never shown, so the selection exists as soon as
    // the window is built.
    list.barKopyala->trigger();
    QCOMPARE(allLines(form.get()), lines);
    QVERIFY(!form->QuoteHeader().IsStored());
    // The note goes with the lines into the new quotation.
    QCOMPARE(form->QuoteHeader().Note, QStringLiteral("Eski not"));
    QCOMPARE(form->lblTeklifNo->text(), QStringLiteral("Yeni teklif"));
    // Not saved yet: closing asks.
    MessageBoxRecorder boxes;
    boxes.answer(QMessageBox::No);
    QVERIFY(!form->ConfirmClose());
    // Saved, it takes the next number.
    QVERIFY(runSaveDialog(form->barTeklifiKaydet, [](TfrmTeklifKaydet *d) {
        QVERIFY(d->lblNumara->text().contains(QStringLiteral("Yeni numara")));
    }));
    QCOMPARE(form->QuoteHeader().Number, thisYear(2));
    // The source is still there under its own number beside the copy.
    QCOMPARE(ListQuotes(*DM->ConFbVelmora).size(), 2);
}

// The answer in the message box picks the form: "Evet" stands for the A4 offer, "Hayır" for the A5
// slip, and cancelling prints nothing, which the table writes as paper -1.
void TestTeklifler::listPrint_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("paper"); // report::Paper printed; -1: nothing
    QTest::newRow("the formal offer, preselected")
        << int(QMessageBox::Yes) << int(report::Paper::A4);
    QTest::newRow("the slip") << int(QMessageBox::No) << int(report::Paper::A5);
    QTest::newRow("cancelled") << int(QMessageBox::Cancel) << -1;
}

// Prints a stored quotation from the list while the work window holds a different, unsaved one,
// and checks both what was printed and that the window was left alone.
void TestTeklifler::listPrint()
{
    QFETCH(int, answer);
    QFETCH(int, paper);
    QDir().mkpath(AppFolder() + QStringLiteral("RAPORLAR"));
    // QFile::copy() does not overwrite, so a template left by an earlier row would make the copy
    // below fail.
    QFile::remove(TfrmZelvaran::TeklifRaporDosyasi());
    QVERIFY(QFile::copy(report::defaultTemplateResource(), TfrmZelvaran::TeklifRaporDosyasi()));
    OpenForm form;
    addLines(form.get());
    QVERIFY(runSaveDialog(form->barTeklifiKaydet, {}));
    // The work window holds another quotation, not saved.
    form->barYeniTeklifClick();
    priceLine(form.get(), QStringLiteral("Eldeki satır"), 10, 0, 1);
    form->txtUnvanSirket->setText(QStringLiteral("ELDEKİ"));
    const QList<QVariantList> held = allLines(form.get());

    TfrmTeklifler list;
    list.SetZelvaranSaglayici([&] { return form.get(); });
    QList<report::Document> printed;
    // Keeps each document instead of counting it. The handler writes into a local list, so it must
    // not stay installed after this test.
    const report::PreviewHandler old = report::setPreviewHandler(
        [&](QWidget *, const report::Template &, const report::Document &doc) { printed << doc; });
    MessageBoxRecorder boxes;
    boxes.answer(QMessageBox::StandardButton(answer));
    list.barYazdir->trigger();
    // Put back before the first check: a failing check returns at once and would leave a handler
    // that refers to a list already gone.
    report::setPreviewHandler(old);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().defaultButton, QMessageBox::Yes);
    QCOMPARE(boxes.last().buttonTexts.value(QMessageBox::Yes), QStringLiteral("Resmi Teklif (A4)"));
    QCOMPARE(boxes.last().buttonTexts.value(QMessageBox::No), QStringLiteral("Teklif Fişi (A5)"));
    QCOMPARE(printed.size(), paper < 0 ? 0 : 1);
    if (paper >= 0) {
        QCOMPARE(int(printed.first().page.paper), paper);
        // The kept lines were printed.
        bool found = false;
        // The size text comes only from addLines(), while the window holds "Eldeki satır", so
        // finding it shows that the stored lines were printed.
        for (const report::PlacedText *item : printed.first().items())
            found = found || item->text.contains(QStringLiteral("40x40 2,00 HR Profil"));
        QVERIFY(found);
    }
    // The work window's own quotation is untouched.
    QCOMPARE(allLines(form.get()), held);
    QVERIFY(!form->QuoteHeader().IsStored());
    QCOMPARE(form->txtUnvanSirket->text(), QStringLiteral("ELDEKİ"));
}

// Builds a number with revisions 0 to 2 and a second number with revision 0, then deletes an old
// revision, a latest revision and a lone one, as each is asked for in other words.
void TestTeklifler::listDelete()
{
    OpenForm form;
    addLines(form.get());
    QVERIFY(runSaveDialog(form->barTeklifiKaydet, {}));
    const QString first = form->QuoteHeader().Number;
    // Two more revisions of the first number, then a second number.
    for (int i = 0; i < 2; ++i) {
        priceLine(form.get(), QStringLiteral("Ek satır"), 99.99, 10, 1);
        QVERIFY(runSaveDialog(form->barTeklifiKaydet, {}));
    }
    form->barYeniTeklifClick();
    addLines(form.get());
    QVERIFY(runSaveDialog(form->barTeklifiKaydet, {}));
    const QString second = form->QuoteHeader().Number;
    // Three revisions of the first number and one of the second.
    QCOMPARE(storedCount(), 4);

    TfrmTeklifler list;
    ui::GridView *view = list.grTekliflerDBTableView1;
    QCOMPARE(view->visibleRowCount(), 2);
    MessageBoxRecorder boxes;
    NoticeRecorder notices;
    // Walks the visible rows until the selected quotation matches and leaves the focus there, so
    // the delete command that follows acts on it. False means that the revision is not shown,
    // which is how the test sees that a row has gone.
    auto focus = [&](const QString &number, int revision) {
        for (int v = 0; v < view->visibleRowCount(); ++v) {
            // The position in the view is turned into a data row first, as the two differ once the
            // list is sorted or filtered.
            view->setFocusedRow(view->dataRowAt(v));
            const TStoredQuote *q = list.SeciliTeklif();
            if (q && q->Number.text() == number && q->Revision == revision)
                return true;
        }
        return false;
    };

    CurrentUser.SIL = 0;
    QVERIFY(focus(first, 2));
    list.barSil->trigger();
    QCOMPARE(boxes.texts(), QStringList{noDeleteRight});
    QCOMPARE(storedCount(), 4);

    // An old revision, shown on request, goes alone; the others stay.
    CurrentUser.SIL = 1;
    list.chkEskiRevizyonlar->setChecked(true);
    QCOMPARE(view->visibleRowCount(), 4);
    QVERIFY(focus(first, 1));
    boxes.clear();
    boxes.answer(QMessageBox::No);
    list.barSil->trigger();
    const QString oneRevision = QStringLiteral("Teklif %1, revizyon 1 silinecek; teklifin diğer "
                                               "revizyonları kalacak. Silinsin mi?")
                                    .arg(first);
    QCOMPARE(boxes.texts(), QStringList{oneRevision});
    // "Hayır" is preselected, so Enter pressed by habit deletes nothing.
    QCOMPARE(boxes.last().defaultButton, QMessageBox::No);
    QCOMPARE(storedCount(), 4);
    boxes.clear();
    boxes.answer(QMessageBox::Yes);
    list.barSil->trigger();
    QCOMPARE(storedCount(), 3);
    QCOMPARE(notices.texts, QStringList{QStringLiteral("✔  Kayıt Silindi")});
    QVERIFY(LoadQuote(*DM->ConFbVelmora, ListQuotes(*DM->ConFbVelmora, true).at(1).Id));
    QVERIFY(!focus(first, 1));
    // Revisions 0 and 2 stay and are not renumbered, which leaves a gap at 1.
    QVERIFY(focus(first, 0));

    // The latest revision stands for the number: it goes with the rest.
    list.chkEskiRevizyonlar->setChecked(false);
    QVERIFY(focus(first, 2));
    boxes.clear();
    boxes.answer(QMessageBox::Yes);
    list.barSil->trigger();
    // The question counts what is left: besides revision 2 only revision 0 remains, so it speaks
    // of one revision, although the latest one is number 2.
    QCOMPARE(
        boxes.texts(),
        QStringList{QStringLiteral("Teklif %1 ve 1 revizyonu silinecek. Silinsin mi?").arg(first)});
    // Two of the three rows go together, and the second number's row stays.
    QCOMPARE(storedCount(), 1);
    QCOMPARE(view->visibleRowCount(), 1);

    // A number with one revision is named alone.
    QVERIFY(focus(second, 0));
    boxes.clear();
    boxes.answer(QMessageBox::Yes);
    list.barSil->trigger();
    QCOMPARE(boxes.texts(),
             QStringList{QStringLiteral("Teklif %1 silinecek. Silinsin mi?").arg(second)});
    QCOMPARE(storedCount(), 0);
}

// Opens and deletes from the list with keys alone. The work window is empty beforehand, so opening
// brings up no question.
void TestTeklifler::listKeyboard()
{
    OpenForm form;
    addLines(form.get());
    QVERIFY(runSaveDialog(form->barTeklifiKaydet, {}));
    form->barYeniTeklifClick();
    TfrmTeklifler list;
    list.SetZelvaranSaglayici([&] { return form.get(); });
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    ui::GridView *view = list.grTekliflerDBTableView1;
    // Focusing the window puts the keyboard in its list.
    QCOMPARE(list.focusProxy(), view);
    // The focus proxy passes the focus on to the grid, which is what makes the keys below work
    // without a click.
    list.setFocus();
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(form->vtTeklif->recordCount(), 4);

    MessageBoxRecorder boxes;
    boxes.answer(QMessageBox::No);
    QTest::keyClick(view, Qt::Key_Delete);
    QCOMPARE(boxes.texts(),
             QStringList{QStringLiteral("Teklif %1 silinecek. Silinsin mi?").arg(thisYear(1))});
    QCOMPARE(storedCount(), 1);
    // The toolbar's buttons are reached by Tab as well.
    QVERIFY(list.bmTeklifler->widgetForAction(list.barAc)->focusPolicy() & Qt::TabFocus);
}

// Runs the list inside the real main window, where both windows are tabs and the work window is
// made only when a quotation is opened.
void TestTeklifler::mainWindowOpensListAndWorkWindow()
{
    {
        // Lives only inside this block, so the quotation exists in the database alone when the
        // main window starts.
        OpenForm form;
        addLines(form.get());
        QVERIFY(runSaveDialog(form->barTeklifiKaydet, {}));
    }
    // The main window builds its work window through this function, so it must be set before a
    // command needs one.
    TfrmMain::SetZelvaranFactory([](QWidget *owner) { return new TfrmZelvaran(owner); });
    TfrmMain main(nullptr, AppFolder());
    main.SetLoggedIn(true);
    // Switched off before show(), so that the first showing does not ask for a login.
    main.LoginOnFirstShow = false;
    main.show();
    main.barTekliflerClick();
    auto *list = qobject_cast<TfrmTeklifler *>(main.TekliflerForm.data());
    QVERIFY(list);
    QVERIFY(qobject_cast<QMdiSubWindow *>(list->parentWidget()));
    // The keyboard starts in the list, so Enter opens at once.
    if (QTest::qWaitForWindowActive(&main))
        QTRY_COMPARE(QApplication::focusWidget(), list->grTekliflerDBTableView1);
    // The list alone must not create a work window; it comes with the first quotation opened.
    QVERIFY(!main.ZelvaranForm);
    // Opening a quotation opens the work window as a tab of its own.
    list->barAc->trigger();
    auto *work = qobject_cast<TfrmZelvaran *>(main.ZelvaranForm.data());
    QVERIFY(work);
    QCOMPARE(work->vtTeklif->recordCount(), 4);
    QCOMPARE(main.tmmVelmora->activeSubWindow()->widget(), work);
    // A quotation saved meanwhile is in the list when its tab comes forward.
    QCOMPARE(list->grTekliflerDBTableView1->visibleRowCount(), 1);
    QVERIFY(runSaveDialog(work->barFarkliKaydet, {}));
    // A second command brings the same list forward.
    main.barTekliflerClick();
    QCOMPARE(main.TekliflerForm.data(), list);
    QCOMPARE(list->grTekliflerDBTableView1->visibleRowCount(), 2);
    // One tab for the list and one for the work window: the second command made no new list.
    QCOMPARE(main.tmmVelmora->subWindowList().size(), 2);
    // Without the read right the list does not open.
    list->barKapatClick();
    // A window closed with a deferred deletion goes only when that event is handled. It is
    // delivered here by hand, so that the later check for no list cannot find the old one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    MessageBoxRecorder boxes;
    CurrentUser.OKU = 0;
    main.barTekliflerClick();
    QVERIFY(!main.TekliflerForm);
    QCOMPARE(boxes.count(), 1);
    CurrentUser.OKU = 1;
    work->vtTeklif->close();
    work->vtTeklif->clearRows();
    work->vtTeklif->open();
}

// Drops the quotation tables to make the database look like one from before them. Nothing restores
// them, so no test may follow.
void TestTeklifler::olderDatabaseDisablesCommands()
{
    // A file from before the quotations: the commands say how to get them.
    DM->ConFbVelmora->disconnect();
    m_fixture.exec(QStringLiteral("DROP TABLE ZLV_TEKLIFSATIR"));
    m_fixture.exec(QStringLiteral("DROP TABLE ZLV_TEKLIF"));
    // The tables are looked for again on the new connection, and the check below has to find them
    // gone.
    DM->ConFbVelmora->connect();
    QVERIFY(!QuotationsAvailable());
    MessageBoxRecorder boxes;
    // Created after the tables are gone, as the commands are tested in the state they get when the
    // window is built.
    OpenForm form;
    for (QAction *a : {form->barTeklifiKaydet, form->barFarkliKaydet}) {
        QVERIFY(!a->isEnabled());
        QVERIFY(a->toolTip().contains(QStringLiteral("velmora-dbinit --upgrade")));
        // One short line in the status bar, which must not widen the window.
        QVERIFY(a->statusTip().contains(QStringLiteral("velmora-dbinit --upgrade")));
        QVERIFY(a->statusTip().size() < 80);
    }
    QVERIFY(!form->btnTeklifiKaydet->isEnabled());
    // The rest of the quotation works as before.
    addLines(form.get());
    QCOMPARE(form->vtTeklif->recordCount(), 4);
    QCOMPARE(form->lblTeklifNo->text(), QStringLiteral("Yeni teklif"));
    // No id can be right without the tables; the call has to answer with the upgrade hint instead
    // of a database error.
    QVERIFY(!form->OpenStoredQuote(1));
    QVERIFY(boxes.last().text.contains(QStringLiteral("velmora-dbinit --upgrade")));

    TfrmTeklifler list;
    for (QAction *a : {list.barAc, list.barYazdir, list.barKopyala, list.barSil, list.barYenile})
        QVERIFY(!a->isEnabled());
    QVERIFY(list.lblBilgi->text().contains(QStringLiteral("velmora-dbinit --upgrade")));
    // The empty grid itself tells why it is empty, so the list is not mistaken for one without
    // quotations.
    QCOMPARE(list.grTekliflerDBTableView1->emptyText(), QuoteUpgradeHint());
    QCOMPARE(list.grTekliflerDBTableView1->visibleRowCount(), 0);
}

// Makes the application object that the windows need and runs the slots. The test class stands in
// this source file and not in a header, so its moc output has to be included below.
QTEST_MAIN(TestTeklifler)
#include "tst_teklifler.moc"
