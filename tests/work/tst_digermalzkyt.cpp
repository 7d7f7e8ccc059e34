/*
 * Tests the window that adds, edits and deletes a material by clicking the list's own buttons in a
 * real work window on the fixture database. A test opens a record window with open(), fills or
 * triggers it, then compares four outcomes: the stored rows, the notices, the message boxes and
 * the focused list row. init() rebuilds the same four materials, full rights, the recorders and
 * the work window before each test and each data row, and cleanup() takes them down again. Tests
 * that change the table behind the window's back do it with execSql(), after the list has been
 * loaded.
 */
#include "app/CurrentUser.h"
#include "common/uUtilOtomatikMesaj.h"
#include "data/uDM.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "support/MessageBoxRecorder.h"
#include "support/NoticeRecorder.h"
#include "tst_zelvaran_fixture.h"
#include "ui/GridView.h"
#include "ui/NumberEdit.h"
#include "ui/WrapTabWidget.h"
#include "work/uDigerMalzKyt.h"
#include "work/uZelvaran.h"

#include <QAction>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include <memory>

using namespace velmora::test;

namespace {

// The notices are compared as whole strings, so the sign and the two spaces after it are part of
// what is expected.
const QString added = QStringLiteral("✔  Eklendi / Kaydedildi");
const QString updated = QStringLiteral("✔  Güncellendi / Kaydedildi");
const QString notSaved = QStringLiteral("✘  Kaydedilmedi");
const QString deleted = QStringLiteral("✔  Kayıt Silindi");

// Runs on the shared write transaction and issues no commit of its own; cleanup() checks that this
// transaction is not left active. The trigger definitions pass false for paramCheck so that their
// bodies are not searched for parameters.
void execSql(const QString &text, bool paramCheck = true)
{
    db::Query q;
    q.setConnection(DM->ConFbVelmora);
    q.setTransaction(DM->TransFbUpdate);
    q.setParamCheck(paramCheck);
    q.setSql(text);
    q.execute();
}

// Asks the database through the fixture and not the list's dataset, so a list that was not
// refreshed cannot hide a wrong result. Without a condition it gives the size of the whole table.
int count(const QString &where = QStringLiteral("1 = 1"))
{
    return ZelvaranFixture::scalar(QStringLiteral("SELECT COUNT(*) FROM ZLV_DIGERMALZ WHERE ") +
                                   where)
        .toInt();
}

// The highest ID wins if a name is stored twice. With no such row MAX gives NULL, which toInt()
// turns into 0.
int idOf(const QString &name)
{
    return ZelvaranFixture::scalar(
               QStringLiteral("SELECT MAX(ID) FROM ZLV_DIGERMALZ WHERE MALZEMEADI = '%1'")
                   .arg(name))
        .toInt();
}

} // namespace

// Qt Test calls init() and cleanup() around each data row as well as each plain test, so a row can
// delete or rename materials without disturbing the next one.
class TestDigerMalzKyt : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void modes_data();
    void modes();
    void emptyListOpensNothing();
    void escapeClosesAskingForUnsavedInput_data();
    void escapeClosesAskingForUnsavedInput();
    void oneNewWindowManyEditWindows();
    void goneMaterialRefreshesTheList_data();
    void goneMaterialRefreshesTheList();
    void listFollows_data();
    void listFollows();
    void deleteWaitsHalfASecondProcessingEvents();
    void permissions_data();
    void permissions();
    void databaseRefusals_data();
    void databaseRefusals();
    void editOfMaterialDeletedMeanwhileIsNotReportedAsSaved();
    void failingCommitThenSecondSaveInsertsOnce();
    void refreshFailureAfterCommit_data();
    void refreshFailureAfterCommit();

private:
    // Gives nullptr when the click opened no new window, which several tests expect, so a caller
    // that needs the window has to be sure it came.
    TfrmDigerMalzKyt *open(const char *button, const QString &name = QString());
    int focusedId() const;

    ZelvaranFixture m_fixture;
    // Name to ID for the four materials of init(). It is not updated afterwards, so the ID of a
    // material deleted during a test can still be looked up, and a material added by a test is not
    // in it.
    QMap<QString, int> m_ids;
    std::unique_ptr<OpenForm> m_work;
    std::unique_ptr<MessageBoxRecorder> m_boxes;
    std::unique_ptr<NoticeRecorder> m_notices;
};

void TestDigerMalzKyt::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.setUp(&error), qPrintable(error));
}

void TestDigerMalzKyt::init()
{
    execSql(QStringLiteral("DELETE FROM ZLV_DIGERMALZ"));
    m_ids.clear();
    // The order matters: the tests on the focus expect the list to show Vida, Somun, Pul, Kelepçe
    // as rows 0 to 3.
    const QList<QPair<QString, double>> materials = {
        {"Vida", 1.25}, {"Somun", 0.5}, {"Pul", 0.1}, {"Kelepçe", 12.0}};
    for (const auto &[name, price] : materials) {
        execSql(QStringLiteral("INSERT INTO ZLV_DIGERMALZ (MALZEMEADI, FIYATI) VALUES ('%1', %2)")
                    .arg(name)
                    .arg(price));
        // The INSERT names no ID, so the key the database gave is read back by name.
        m_ids.insert(name, idOf(name));
    }
    // Starts from a blank user and then grants the four rights; permissions() takes single ones
    // away after this.
    CurrentUser = TCurrentUser();
    CurrentUser.UserName = QStringLiteral("Admin");
    CurrentUser.EKLE = CurrentUser.DUZENLE = CurrentUser.SIL = CurrentUser.OKU = 1;
    // The recorders exist before the work window does, so that anything shown while it opens is
    // recorded too.
    m_boxes = std::make_unique<MessageBoxRecorder>();
    m_notices = std::make_unique<NoticeRecorder>();
    m_work = std::make_unique<OpenForm>();
    (*m_work)->cxPageControl1->setCurrentWidget((*m_work)->tsDigerMalz);
    // Later row numbers and counts rest on this: the list has loaded all four materials before the
    // test body begins.
    QCOMPARE((*m_work)->grDigerMalzDBTableView1->visibleRowCount(), 4);
}

void TestDigerMalzKyt::cleanup()
{
    // The work window goes first, taking its record windows along while the recorders are still
    // there to take whatever closing them shows.
    m_work.reset();
    m_notices.reset();
    m_boxes.reset();
    CurrentUser = TCurrentUser();
    // A save, a delete or a refusal that leaves the write transaction open fails the test that
    // caused it, not a later one.
    QVERIFY(!DM->TransFbUpdate->isActive());
}

// Clicks a button of the list, on the row of name when given; returns the
// record window it opened.
TfrmDigerMalzKyt *TestDigerMalzKyt::open(const char *button, const QString &name)
{
    TfrmZelvaran *work = m_work->get();
    if (!name.isEmpty()) {
        // The dataset finds the row and the grid is then focused on the same number, which works
        // as long as the grid shows the rows in dataset order. focusedId() relies on the same
        // match in the other direction.
        DM->Zlv_DigerMalz->locate(u"ID", m_ids.value(name));
        work->grDigerMalzDBTableView1->setFocusedRow(DM->Zlv_DigerMalz->currentRow());
    }
    // Record windows are children of the work window and several may be open, so the new one is
    // found as the child that was not there before the click. A click that only leads back to an
    // open window therefore gives nullptr.
    const auto before = work->findChildren<TfrmDigerMalzKyt *>();
    work->findChild<QPushButton *>(QLatin1String(button))->click();
    for (TfrmDigerMalzKyt *form : work->findChildren<TfrmDigerMalzKyt *>()) {
        if (!before.contains(form))
            return form;
    }
    return nullptr;
}

// Gives the ID behind the focused grid row, or -1 when no row has the focus. Comparing IDs shows
// that the focus is on the right material and not merely on the right row number.
int TestDigerMalzKyt::focusedId() const
{
    const int row = (*m_work)->grDigerMalzDBTableView1->focusedRow();
    return row < 0 ? -1
                   : DM->Zlv_DigerMalz->value(row, DM->Zlv_DigerMalz->fieldIndex(u"ID")).toInt();
}

void TestDigerMalzKyt::modes_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("price");
    QTest::addColumn<bool>("deleteMode");
    // The empty name marks the new mode for modes() and is also the text expected in the input.
    QTest::newRow("new") << "btnYeniMalzKayit"
                         << "YENİ MALZEME KAYIT"
                         << "" << 0.0 << false;
    QTest::newRow("edit") << "btnMalzDuzenle"
                          << "MALZEME KAYIT - DÜZENLE"
                          << "Vida" << 1.25 << false;
    QTest::newRow("delete") << "btnMalzSil"
                            << "MALZEME KAYIT - SİL"
                            << "Somun" << 0.5 << true;
}

void TestDigerMalzKyt::modes()
{
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(QString, name);
    QFETCH(double, price);
    QFETCH(bool, deleteMode);
    const bool isNew = name.isEmpty();
    // A new window is opened with the focus on Pul, so a name or price wrongly taken over from the
    // focused row would show up in the comparisons below.
    TfrmDigerMalzKyt *form = open(qPrintable(button), isNew ? QStringLiteral("Pul") : name);
    QVERIFY(form);
    QVERIFY(form->isWindow() && form->isVisible());
    QCOMPARE(form->size(), QSize(370, 230));
    QCOMPARE(form->windowTitle(), caption);
    // A key of 0 means the record is not stored yet; an edit or delete window carries the ID of
    // its material.
    QCOMPARE(form->EditKayitID->value(), isNew ? 0 : m_ids.value(name));
    QCOMPARE(form->txtMalzemeAdi->text(), name);
    QCOMPARE(form->txtMalzemeFiyati->value().toDouble(), price);
    QCOMPARE(form->barKaydet->isVisible(), !deleteMode);
    QCOMPARE(form->barKayitSil->isVisible(), deleteMode);
    QVERIFY(form->barKapat->isVisible());
    QCOMPARE(form->gbZemin->isEnabled(), !deleteMode);
    QCOMPARE(form->txtMalzemeAdi->accessibleName(), QStringLiteral("Malzeme Adı"));
    QCOMPARE(form->txtMalzemeFiyati->accessibleName(), QStringLiteral("Fiyatı"));
    QCOMPARE(form->txtMalzemeFiyati->displayFormat().pattern(), QStringLiteral(",0.00 ₺;-,0.00 ₺"));
    QVERIFY(form->txtMalzemeFiyati->alignment() & Qt::AlignRight);
    // In delete mode the inputs are disabled and cannot take the focus, so the keyboard starts on
    // the toolbar button of the delete action.
    QWidget *start = deleteMode ? form->findChild<QToolBar *>()->widgetForAction(form->barKayitSil)
                                : static_cast<QWidget *>(form->txtMalzemeAdi);
    QCOMPARE(form->focusWidget(), start);
    // The work window remembers just the new window, which is how it can allow one of these and
    // many edit windows.
    QCOMPARE((*m_work)->YeniMalzemeForm.data(), isNew ? form : nullptr);
}

void TestDigerMalzKyt::escapeClosesAskingForUnsavedInput_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("typed"); // into the name; empty: nothing typed
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("closes");
    // The untouched rows answer No on purpose: if a question did come up, the window would stay
    // open and the row would fail on that as well as on the count of boxes.
    QTest::newRow("new, untouched") << "btnYeniMalzKayit"
                                    << "" << QMessageBox::No << true;
    QTest::newRow("edit, untouched") << "btnMalzDuzenle"
                                     << "" << QMessageBox::No << true;
    QTest::newRow("delete") << "btnMalzSil"
                            << "" << QMessageBox::No << true;
    QTest::newRow("new, typed, stay") << "btnYeniMalzKayit"
                                      << "Civata" << QMessageBox::No << false;
    QTest::newRow("edit, typed, stay") << "btnMalzDuzenle"
                                       << "Civata" << QMessageBox::No << false;
    QTest::newRow("edit, typed, drop") << "btnMalzDuzenle"
                                       << "Civata" << QMessageBox::Yes << true;
}

void TestDigerMalzKyt::escapeClosesAskingForUnsavedInput()
{
    QFETCH(QString, button);
    QFETCH(QString, typed);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, closes);
    // A guarded pointer, because Escape may delete the window and the test then asks whether it is
    // gone.
    QPointer<TfrmDigerMalzKyt> form(open(qPrintable(button), QStringLiteral("Vida")));
    QVERIFY(form);
    if (!typed.isEmpty()) {
        form->txtMalzemeAdi->setFocus();
        form->txtMalzemeAdi->selectAll();
        // Real key strokes, as a user would type them; the selection made before lets them replace
        // Vida in an edit window instead of adding to it.
        QTest::keyClicks(form->txtMalzemeAdi, typed);
    }
    m_boxes->answer(answer);
    // The key goes to the focused input, as it would in use, so an input that swallowed Escape
    // would be noticed. The window itself is the fallback when nothing has the focus.
    QWidget *target = form->focusWidget() ? form->focusWidget() : form.data();
    QTest::keyClick(target, Qt::Key_Escape);
    // Carries out a pending deletion now. Without it a closed window could still exist at the
    // check below, and a row that expects the window to stay would prove nothing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_boxes->count(), typed.isEmpty() ? 0 : 1);
    if (!typed.isEmpty()) {
        QCOMPARE(m_boxes->last().text,
                 QStringLiteral("Kaydedilmemiş değişiklikler var. Kaydetmeden kapatılsın mı?"));
        // With No as the default, pressing Enter by reflex does not throw the input away.
        QCOMPARE(m_boxes->last().defaultButton, QMessageBox::No);
    }
    QCOMPARE(form.isNull(), closes);
    if (!closes)
        QCOMPARE(form->txtMalzemeAdi->text(), typed);
    // Nothing is written either way.
    QCOMPARE(count(QStringLiteral("MALZEMEADI = 'Civata'")), 0);
}

void TestDigerMalzKyt::emptyListOpensNothing()
{
    execSql(QStringLiteral("DELETE FROM ZLV_DIGERMALZ"));
    TfrmZelvaran *work = m_work->get();
    // Leaving the tab and coming back makes the list load again, so it really is empty when the
    // buttons are clicked.
    work->cxPageControl1->setCurrentWidget(work->tsProfil);
    work->cxPageControl1->setCurrentWidget(work->tsDigerMalz);
    QCOMPARE(work->grDigerMalzDBTableView1->visibleRowCount(), 0);
    QVERIFY(!open("btnMalzDuzenle"));
    QVERIFY(!open("btnMalzSil"));
    QVERIFY(m_boxes->texts().isEmpty());
}

void TestDigerMalzKyt::oneNewWindowManyEditWindows()
{
    TfrmDigerMalzKyt *first = open("btnYeniMalzKayit");
    first->txtMalzemeAdi->setText(QStringLiteral("yazılıyor"));
    // The second click opens nothing and leaves the first window with its half-typed name. Edit
    // windows have no such limit: even the same material opens twice, which makes three windows in
    // all.
    QVERIFY(!open("btnYeniMalzKayit"));
    QCOMPARE((*m_work)->YeniMalzemeForm.data(), first);
    QCOMPARE(first->txtMalzemeAdi->text(), QStringLiteral("yazılıyor"));
    QVERIFY(open("btnMalzDuzenle", QStringLiteral("Vida")));
    QVERIFY(open("btnMalzDuzenle", QStringLiteral("Vida")));
    QCOMPARE((*m_work)->findChildren<TfrmDigerMalzKyt *>().size(), 3);

    QPointer<TfrmDigerMalzKyt> gone = first;
    first->barKapat->trigger();
    QTRY_VERIFY(!gone);
    // The reference clears itself once the window is gone; if it did not, the next click on the
    // button could not open a new one.
    QVERIFY(!(*m_work)->YeniMalzemeForm);
    QVERIFY(open("btnYeniMalzKayit"));

    // The record windows die with the work window.
    const auto forms = (*m_work)->findChildren<TfrmDigerMalzKyt *>();
    // The guarded pointers have to be taken before the work window is destroyed, since the plain
    // ones would dangle afterwards.
    QList<QPointer<TfrmDigerMalzKyt>> watched(forms.begin(), forms.end());
    m_work.reset();
    for (const auto &form : watched)
        QVERIFY(!form);
}

void TestDigerMalzKyt::goneMaterialRefreshesTheList_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Düzenle") << "btnMalzDuzenle";
    QTest::newRow("Malzemeyi Sil") << "btnMalzSil";
}

void TestDigerMalzKyt::goneMaterialRefreshesTheList()
{
    QFETCH(QString, button);
    // Deleted straight in the database, so the list still shows Somun and the button is clicked on
    // a row that no longer exists.
    execSql(QStringLiteral("DELETE FROM ZLV_DIGERMALZ WHERE MALZEMEADI = 'Somun'"));
    QVERIFY(!open(qPrintable(button), QStringLiteral("Somun")));
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("Kayıt bulunamadı. Liste yenilendi.")});
    QCOMPARE(m_boxes->last().caption, QStringLiteral("Uyarı"));
    ui::GridView *view = (*m_work)->grDigerMalzDBTableView1;
    // Somun was row 1 of 4. After the refresh three rows are left and Pul has moved up from row 2
    // to row 1, where the focus stayed.
    QCOMPARE(view->visibleRowCount(), 3);
    // The position is kept: the row after the vanished one.
    QCOMPARE(focusedId(), m_ids.value(QStringLiteral("Pul")));
    QCOMPARE(count(), 3);
}

void TestDigerMalzKyt::listFollows_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("focused");
    QTest::newRow("new row focused") << "new"
                                     << "Vida"
                                     << "Kablo Bağı";
    QTest::newRow("edited row kept") << "edit"
                                     << "Pul"
                                     << "Pul";
    // Deleting Somun, row 1, leaves the focus on row 1, now Pul. Deleting Kelepçe, row 3 and the
    // last, leaves no row 3, so the focus falls back to row 2, again Pul.
    QTest::newRow("delete keeps the position") << "delete"
                                               << "Somun"
                                               << "Pul";
    QTest::newRow("delete of the last row") << "delete"
                                            << "Kelepçe"
                                            << "Pul";
}

void TestDigerMalzKyt::listFollows()
{
    QFETCH(QString, mode);
    QFETCH(QString, row);
    QFETCH(QString, focused);
    ui::GridView *view = (*m_work)->grDigerMalzDBTableView1;
    QPointer<TfrmDigerMalzKyt> form;
    if (mode == QLatin1String("new")) {
        // The focus is put on another row first, so that finding it on the new material later
        // shows that the save moved it.
        DM->Zlv_DigerMalz->locate(u"ID", m_ids.value(row));
        view->setFocusedRow(DM->Zlv_DigerMalz->currentRow());
        form = open("btnYeniMalzKayit");
        form->txtMalzemeAdi->setText(QStringLiteral(" Kablo Bağı"));
        form->txtMalzemeFiyati->setValue(-3.5);
        form->barKaydet->trigger();
        QCOMPARE(m_notices->texts, QStringList{added});
        // Stored as typed: the name untrimmed, a negative price accepted.
        const int id = idOf(QStringLiteral(" Kablo Bağı"));
        QCOMPARE(ZelvaranFixture::scalar(
                     QStringLiteral("SELECT FIYATI FROM ZLV_DIGERMALZ WHERE ID = %1").arg(id))
                     .toDouble(),
                 -3.5);
        QCOMPARE(focusedId(), id);
        // The first column the user sees; the ID column is hidden.
        QCOMPARE(view->focusedColumn(), view->columnIndexOfField(u"MALZEMEADI"));
    } else if (mode == QLatin1String("edit")) {
        form = open("btnMalzDuzenle", row);
        form->txtMalzemeFiyati->setValue(0.15);
        form->barKaydet->trigger();
        QCOMPARE(m_notices->texts, QStringList{updated});
        // Read from the grid and not from the database: the list must show the new price without
        // being reloaded by hand.
        QCOMPARE(view->value(view->focusedRow(), view->columnIndexOfField(u"FIYATI")).toDouble(),
                 0.15);
        QCOMPARE(focusedId(), m_ids.value(focused));
    } else {
        form = open("btnMalzSil", row);
        // The answer has to be waiting before the action is triggered, because the question is
        // asked and answered inside trigger().
        m_boxes->answer(QMessageBox::Yes);
        form->barKayitSil->trigger();
        QCOMPARE(m_notices->texts, QStringList{deleted});
        QCOMPARE(count(QStringLiteral("MALZEMEADI = '%1'").arg(row)), 0);
        QCOMPARE(focusedId(), m_ids.value(focused));
    }
    // The window closes after a successful save or delete.
    QTRY_VERIFY(!form);
}

void TestDigerMalzKyt::deleteWaitsHalfASecondProcessingEvents()
{
    QPointer<TfrmDigerMalzKyt> form = open("btnMalzSil", QStringLiteral("Vida"));
    // A timer due before the half second ends (even a coarse one may end it
    // 5 % early) fires inside the wait, with the window still open: events are
    // processed and the wait is not cut short. Timers fire in order of their
    // deadlines, so this holds however slowly the machine runs.
    bool firedWhileOpen = false;
    // Half a second ended 5 % early is 475 ms, so 450 ms still falls inside the wait. The timer is
    // started before the delete, and the guarded pointer keeps the check valid if the window were
    // already gone.
    QTimer::singleShot(450, Qt::PreciseTimer, this,
                       [&] { firedWhileOpen = form && form->isVisible(); });
    m_boxes->answer(QMessageBox::Yes);
    form->barKayitSil->trigger();
    QVERIFY(firedWhileOpen);
    QCOMPARE(m_boxes->last().text,
             QStringLiteral("Kayıt SİSTEMDEN TAMAMEN SİLİNECEKTİR. Silinsin mi?"));
    QTRY_VERIFY(!form);
    QCOMPARE(count(), 3);
}

void TestDigerMalzKyt::permissions_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("ekle");
    QTest::addColumn<int>("duzenle");
    QTest::addColumn<int>("sil");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("rows");
    const QString addRefused = QStringLiteral("Kayıt EKLEME yetkisine sahip değilsiniz.");
    const QString editRefused = QStringLiteral("Kayıt DÜZENLEME yetkisine sahip değilsiniz.");
    // In each refused row the other two rights are granted, so the refusal can come only from the
    // missing one. An empty box text marks the one row that must succeed. The table keeps 4 rows
    // throughout, since that success is an edit.
    QTest::newRow("new without add") << "new" << 0 << 1 << 1 << addRefused << "Kayıt Ekleme" << 4;
    QTest::newRow("edit without edit")
        << "edit" << 1 << 0 << 1 << editRefused << "Kayıt Düzenleme" << 4;
    QTest::newRow("edit right without add right") << "edit" << 0 << 1 << 0 << ""
                                                  << "" << 4;
    // The key decides between adding and editing, not the button that opened the window: with a
    // key set, a new window saves as an edit, and the add right does not help.
    QTest::newRow("a key in a new window needs the edit right")
        << "keyed new" << 1 << 0 << 1 << editRefused << "Kayıt Düzenleme" << 4;
    QTest::newRow("delete without delete")
        << "delete" << 1 << 1 << 0 << QStringLiteral("Kayıt SİLME yetkisine sahip değilsiniz.")
        << "Kayıt Silme" << 4;
}

void TestDigerMalzKyt::permissions()
{
    QFETCH(QString, mode);
    QFETCH(int, ekle);
    QFETCH(int, duzenle);
    QFETCH(int, sil);
    QFETCH(QString, box);
    QFETCH(QString, caption);
    QFETCH(int, rows);
    // The rights change after the work window has opened but before the record window does.
    CurrentUser.EKLE = qint16(ekle);
    CurrentUser.DUZENLE = qint16(duzenle);
    CurrentUser.SIL = qint16(sil);
    const int vida = m_ids.value(QStringLiteral("Vida"));
    QPointer<TfrmDigerMalzKyt> form;
    if (mode == QLatin1String("delete")) {
        form = open("btnMalzSil", QStringLiteral("Vida"));
        // No answer is prepared here. The right is to be checked before the question, and the
        // comparison with a single box text shows that the question was not asked.
        form->barKayitSil->trigger();
    } else {
        form = open(mode == QLatin1String("edit") ? "btnMalzDuzenle" : "btnYeniMalzKayit",
                    QStringLiteral("Vida"));
        if (mode == QLatin1String("keyed new"))
            form->EditKayitID->setValue(vida);
        form->txtMalzemeAdi->setText(QStringLiteral("Vida M8"));
        form->barKaydet->trigger();
    }
    QCOMPARE(count(), rows);
    if (box.isEmpty()) {
        QVERIFY(m_boxes->texts().isEmpty());
        QCOMPARE(count(QStringLiteral("MALZEMEADI = 'Vida M8'")), 1);
        return;
    }
    QCOMPARE(m_boxes->texts(), QStringList{box});
    QCOMPARE(m_boxes->last().caption, caption);
    QCOMPARE(count(QStringLiteral("MALZEMEADI = 'Vida M8'")), 0);
    QVERIFY(form && form->isVisible());
}

void TestDigerMalzKyt::databaseRefusals_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("nullPrice");
    // 21 characters is one more than the column takes.
    QTest::newRow("new, name of 21") << "new" << QString(21, QLatin1Char('x')) << false;
    QTest::newRow("new, no price") << "new"
                                   << "Perçin" << true;
    QTest::newRow("edit, name of 21") << "edit" << QString(21, QLatin1Char('x')) << false;
    QTest::newRow("edit, no price") << "edit"
                                    << "Vida" << true;
}

void TestDigerMalzKyt::databaseRefusals()
{
    QFETCH(QString, mode);
    QFETCH(QString, name);
    QFETCH(bool, nullPrice);
    const bool isNew = mode == QLatin1String("new");
    TfrmDigerMalzKyt *form =
        open(isNew ? "btnYeniMalzKayit" : "btnMalzDuzenle", QStringLiteral("Vida"));
    // The input stops at the column's length; lifted here, the engine refuses.
    QCOMPARE(form->txtMalzemeAdi->maxLength(), 20);
    form->txtMalzemeAdi->setMaxLength(32767);
    form->txtMalzemeAdi->setText(name);
    if (nullPrice) {
        form->txtMalzemeFiyati->selectAll();
        // Clearing the input gives a null price, which is not the same as 0; the check after it
        // makes sure the save really sends no price.
        QTest::keyClick(form->txtMalzemeFiyati, Qt::Key_Delete);
        QVERIFY(form->txtMalzemeFiyati->value().isNull());
    }
    form->barKaydet->trigger();
    QCOMPARE(m_notices->texts, QStringList{notSaved});
    QCOMPARE(m_boxes->count(), 1);
    QCOMPARE(m_boxes->last().caption, QStringLiteral("Tarvenis"));
    QVERIFY2(m_boxes->last().text.startsWith(QStringLiteral("Kayıt hatası: ")),
             qPrintable(m_boxes->last().text));
    QCOMPARE(count(), 4);
    // Vida keeps its old price in all rows, so a refused edit has left nothing half written.
    QCOMPARE(ZelvaranFixture::scalar(
                 QStringLiteral("SELECT FIYATI FROM ZLV_DIGERMALZ WHERE MALZEMEADI = 'Vida'"))
                 .toDouble(),
             1.25);
    // The window stays open with what was typed.
    QVERIFY(form->isVisible());
    QCOMPARE(form->txtMalzemeAdi->text(), name);
    // The key is unchanged as well, so another try from the same window is still an insert for a
    // new material and an edit for Vida.
    QCOMPARE(form->EditKayitID->value(), isNew ? 0 : m_ids.value(QStringLiteral("Vida")));
}

// An UPDATE that matches no row is not an error for the database. Here the material disappears
// after the window has loaded it, so the save itself has to notice that nothing was written.
void TestDigerMalzKyt::editOfMaterialDeletedMeanwhileIsNotReportedAsSaved()
{
    TfrmDigerMalzKyt *form = open("btnMalzDuzenle", QStringLiteral("Vida"));
    execSql(QStringLiteral("DELETE FROM ZLV_DIGERMALZ WHERE MALZEMEADI = 'Vida'"));
    form->txtMalzemeAdi->setText(QStringLiteral("Vida M8"));
    form->barKaydet->trigger();
    QCOMPARE(m_notices->texts, QStringList{notSaved});
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("Kayıt hatası: Kayıt bulunamadı.")});
    // Nothing stored, nothing added in its place.
    QCOMPARE(count(), 3);
    QVERIFY(form->isVisible());
}

void TestDigerMalzKyt::failingCommitThenSecondSaveInsertsOnce()
{
    // The engine refuses the first commit of a transaction that wrote a
    // material: a trigger on commit, counting with a sequence (which no
    // rollback takes back).
    execSql(QStringLiteral("CREATE SEQUENCE G_COMMIT_FAILS"));
    execSql(QStringLiteral("CREATE EXCEPTION E_COMMIT_FAILS 'commit refused'"));
    // Marks the transaction that wrote a material. The mark lives in the transaction's own
    // context, so commits of other transactions, such as those that create these objects, do not
    // use up the counter.
    execSql(QStringLiteral("CREATE TRIGGER T_MALZ_WRITTEN FOR ZLV_DIGERMALZ AFTER INSERT OR "
                           "UPDATE OR DELETE AS DECLARE X INTEGER; BEGIN "
                           "X = RDB$SET_CONTEXT('USER_TRANSACTION', 'MALZ_WRITTEN', '1'); END"),
            false);
    // The first marked commit draws 1 from the sequence and is refused; the second draws 2 and
    // goes through. Had the rollback reset the counter, the second save would draw 1 again and
    // fail too.
    execSql(QStringLiteral("CREATE TRIGGER T_COMMIT_FAILS ON TRANSACTION COMMIT AS BEGIN "
                           "IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'MALZ_WRITTEN') = '1') THEN "
                           "IF (GEN_ID(G_COMMIT_FAILS, 1) = 1) THEN EXCEPTION E_COMMIT_FAILS; "
                           "END"),
            false);
    // Runs even when a check ends the test early, so later tests do not meet the triggers. The
    // triggers go before the exception and the sequence they depend on.
    const auto dropTriggers = qScopeGuard([] {
        execSql(QStringLiteral("DROP TRIGGER T_COMMIT_FAILS"));
        execSql(QStringLiteral("DROP TRIGGER T_MALZ_WRITTEN"));
        execSql(QStringLiteral("DROP EXCEPTION E_COMMIT_FAILS"));
        execSql(QStringLiteral("DROP SEQUENCE G_COMMIT_FAILS"));
    });

    QPointer<TfrmDigerMalzKyt> form = open("btnYeniMalzKayit");
    form->txtMalzemeAdi->setText(QStringLiteral("Perçin"));
    form->txtMalzemeFiyati->setValue(0.8);
    form->barKaydet->trigger();
    QCOMPARE(m_notices->texts, QStringList{notSaved});
    QVERIFY2(m_boxes->last().text.startsWith(QStringLiteral("Kayıt hatası: ")) &&
                 m_boxes->last().text.contains(QStringLiteral("commit refused")),
             qPrintable(m_boxes->last().text));
    // The key must still be 0 after the rollback. Had the window kept the key of the lost insert,
    // the second save would try to edit a row that does not exist.
    QCOMPARE(form->EditKayitID->value(), 0);
    QCOMPARE(count(QStringLiteral("MALZEMEADI = 'Perçin'")), 0);
    QVERIFY(form->isVisible());

    form->barKaydet->trigger();
    QCOMPARE(m_notices->texts, (QStringList{notSaved, added}));
    // Exactly one row after two saves: the refused one left nothing behind and the repeated one
    // did not store the material twice.
    QCOMPARE(count(QStringLiteral("MALZEMEADI = 'Perçin'")), 1);
    QTRY_VERIFY(!form);
}

void TestDigerMalzKyt::refreshFailureAfterCommit_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("notice");
    QTest::newRow("insert") << "new" << added;
    QTest::newRow("update") << "edit" << updated;
    QTest::newRow("delete") << "delete" << deleted;
}

void TestDigerMalzKyt::refreshFailureAfterCommit()
{
    QFETCH(QString, mode);
    QFETCH(QString, notice);
    QPointer<TfrmDigerMalzKyt> form;
    if (mode == QLatin1String("new")) {
        form = open("btnYeniMalzKayit");
        form->txtMalzemeAdi->setText(QStringLiteral("Perçin"));
    } else {
        // The window is opened before the list's transaction is exchanged, because finding the row
        // and loading the material need a working list.
        form = open(mode == QLatin1String("edit") ? "btnMalzDuzenle" : "btnMalzSil",
                    QStringLiteral("Pul"));
        form->txtMalzemeFiyati->setValue(0.2);
    }
    // The list's query can no longer be run again: its transaction belongs
    // to another connection.
    db::Connection elsewhere;
    db::Transaction foreign;
    foreign.setConnection(&elsewhere);
    DM->Zlv_DigerMalz->setTransaction(&foreign);
    // Declared after the foreign transaction and so run before that is destroyed: the list's
    // dataset is back on its own transaction by then, also when a check fails.
    const auto restore = qScopeGuard([] { DM->Zlv_DigerMalz->setTransaction(DM->TransFbDefault); });
    m_boxes->answer(QMessageBox::Yes);
    (mode == QLatin1String("delete") ? form->barKayitSil : form->barKaydet)->trigger();

    // The notice reports the write, which is committed by now. The failed refresh gets a message
    // box of its own and must not turn the result into a failed save, or the user would enter the
    // material again.
    QCOMPARE(m_notices->texts, QStringList{notice});
    QCOMPARE(m_boxes->last().caption, QStringLiteral("Tarvenis"));
    QVERIFY2(m_boxes->last().text.startsWith(QStringLiteral("Grid yenileme hatası: ")),
             qPrintable(m_boxes->last().text));
    if (mode == QLatin1String("new"))
        QCOMPARE(count(QStringLiteral("MALZEMEADI = 'Perçin'")), 1);
    else if (mode == QLatin1String("edit"))
        QCOMPARE(count(QStringLiteral("MALZEMEADI = 'Pul' AND FIYATI = 0.2")), 1);
    else
        QCOMPARE(count(QStringLiteral("MALZEMEADI = 'Pul'")), 0);
    // Stored: the window closes as after any successful write.
    QTRY_VERIFY(!form);
}

QTEST_MAIN(TestDigerMalzKyt)
#include "tst_digermalzkyt.moc"
