// The price commands by keyboard on the real work window: each shortcut
// runs its command from the grid, the tooltips name the keys, Escape
// cancels only in the edit mode and gives an open cell editor its own
// Escape first, and every bar command is in the Tab chain.
#include "tst_zelvaran_fixture.h"

#include "support/MessageBoxRecorder.h"
#include "work/uTopluFiyat.h"
#include "work/uZelvaranDegisenHucreler.h"

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace velmora::test;

namespace {

// Where a row of shortcuts() begins and what it must lead to. The test table holds both enums as
// int, so they are cast on the way in and compared as int, or cast back, on the way out.
enum class Start { View, Edit, EditWithChange };
enum class Outcome { EditMode, ViewMode, Saved, ClearAsked, ToolsMenu };

// The key goes to the focused grid and not to the window or the action, so the shortcut has to
// work from where the user stands. A sequence of several strokes would lose all but its first,
// since key[0] alone is sent.
void press(TfrmZelvaran *form, const QKeySequence &key)
{
    QWidget *grid = form->grProfilDBTableView1;
    grid->setFocus();
    const QKeyCombination k = key[0];
    QTest::keyClick(grid, k.key(), k.keyboardModifiers());
}

// One price changed in the tab as a tool would, in the edit mode; returns it.
double changeOnePrice(TfrmZelvaran *form)
{
    db::MemTable *vt = form->vtProfil;
    TTabBilgi info;
    if (!form->GetActiveTabInfo(info))
        return -1;
    TFiyatAtama a;
    a.Row = 0;
    a.Field = vt->fieldIndex(u"HR_100");
    // One more than the present value, so the write is a real change whatever price the table
    // holds. The callers compare with the returned figure and need no fixed price in the database.
    a.Value = vt->value(0, a.Field).toDouble() + 1;
    form->ApplyPriceWrites(info, {a});
    // -1 stands for a tab without information or a write that left nothing unsaved. The callers
    // check for a result above 0 before they go on.
    return form->HasUnsavedPrices() ? a.Value : -1;
}

} // namespace

// QtTest runs the private slots in the order of their declaration, with shortcuts_data() feeding
// shortcuts(). The fixture is set up once and shared, so the price saved by the Ctrl+S row stays
// in its database for the rows after it.
class TestFiyatKisayollari : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void shortcuts_data();
    void shortcuts();
    void escapeInACellEditor();
    void escapeOutsideTheEditMode();
    void barInTheTabChain();

private:
    ZelvaranFixture m_fixture;
};

void TestFiyatKisayollari::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.setUp(&error), qPrintable(error));
}

void TestFiyatKisayollari::shortcuts_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("answer"); // for a box the command asks, 0 for none
    QTest::addColumn<int>("outcome");

    const QKeySequence e(Qt::CTRL | Qt::Key_E);
    const QKeySequence s(Qt::CTRL | Qt::Key_S);
    const QKeySequence del(Qt::CTRL | Qt::Key_Delete);
    const QKeySequence esc(Qt::Key_Escape);
    QTest::newRow("Ctrl+E Fiyat Düzenle")
        << "barFiyatDuzenle" << e << int(Start::View) << 0 << int(Outcome::EditMode);
    QTest::newRow("Ctrl+S Fiyat Kaydet")
        << "barFiyatKaydet" << s << int(Start::EditWithChange) << 0 << int(Outcome::Saved);
    QTest::newRow("Escape İptal in the edit mode")
        << "barIslemIptal" << esc << int(Start::Edit) << 0 << int(Outcome::ViewMode);
    // With No the edit mode has to survive along with the price, so this row shares its outcome
    // with Ctrl+E. The start value tells the two apart in the checks.
    QTest::newRow("Escape asks before unsaved prices go, and keeps them on No")
        << "barIslemIptal" << esc << int(Start::EditWithChange) << int(QMessageBox::No)
        << int(Outcome::EditMode);
    QTest::newRow("Escape drops unsaved prices on Yes")
        << "barIslemIptal" << esc << int(Start::EditWithChange) << int(QMessageBox::Yes)
        << int(Outcome::ViewMode);
    // Answered with No, so the row proves that the question is asked without emptying the tab for
    // the rows that follow.
    QTest::newRow("Ctrl+Del Fiyatları Sil") << "barFiyatlariSil" << del << int(Start::View)
                                            << int(QMessageBox::No) << int(Outcome::ClearAsked);
    QTest::newRow("Alt+T the price tools")
        << "barFiyatAraclari" << QKeySequence(Qt::ALT | Qt::Key_T) << int(Start::View) << 0
        << int(Outcome::ToolsMenu);
}

void TestFiyatKisayollari::shortcuts()
{
    QFETCH(QString, action);
    QFETCH(QKeySequence, key);
    QFETCH(int, start);
    QFETCH(int, answer);
    QFETCH(int, outcome);
    MessageBoxRecorder boxes;
    OpenForm form;
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // Qt matches a window's shortcuts only while that window is active, so the key would be lost
    // without this step.
    QApplication::setActiveWindow(form.get());
    auto *command = form->findChild<QAction *>(action);
    QVERIFY(command);
    if (action != u"barFiyatAraclari") {
        // The key is named where the user looks for it.
        QVERIFY2(command->toolTip().endsWith(QStringLiteral(" (") +
                                             key.toString(QKeySequence::NativeText) + u')'),
                 qPrintable(command->toolTip()));
    } else {
        auto *button = form->findChild<QToolButton *>(QStringLiteral("btnFiyatAraclari"));
        QVERIFY(button);
        QVERIFY2(button->toolTip().contains(key.toString(QKeySequence::NativeText)),
                 qPrintable(button->toolTip()));
    }
    // The edit mode is entered through the action itself, so that a row depends on no key but its
    // own.
    if (start != int(Start::View))
        form->barFiyatDuzenle->trigger();
    double changed = 0;
    if (start == int(Start::EditWithChange)) {
        changed = changeOnePrice(form.get());
        QVERIFY(changed > 0);
    }
    // Boxes from the preparation above must not count, because the checks below compare exact
    // numbers and texts.
    boxes.clear();
    if (answer != 0)
        boxes.answer(QMessageBox::StandardButton(answer));

    QMenu *shown = nullptr;
    QTimer closer;
    closer.setSingleShot(true);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        shown = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (shown)
            shown->close();
    });
    // Armed before the key is sent: a popup that runs its own event loop holds up the key click
    // until it closes, and the timeout fires inside that loop. Without it the test could hang on
    // the open menu.
    if (outcome == int(Outcome::ToolsMenu))
        closer.start(0);
    press(form.get(), key);

    switch (Outcome(outcome)) {
    case Outcome::EditMode:
        // The edit mode is recognised by the pair of commands: saving is possible and starting to
        // edit is not. The view mode is the reverse.
        QVERIFY(form->barFiyatKaydet->isEnabled());
        QVERIFY(!form->barFiyatDuzenle->isEnabled());
        if (start == int(Start::EditWithChange)) {
            QCOMPARE(boxes.count(), 1);
            QVERIFY(form->HasUnsavedPrices());
        }
        break;
    case Outcome::ViewMode:
        QVERIFY(!form->barFiyatKaydet->isEnabled());
        QVERIFY(form->barFiyatDuzenle->isEnabled());
        QVERIFY(!form->HasUnsavedPrices());
        // Leaving a tab without changes asks nothing, while a changed one asks exactly once.
        QCOMPARE(boxes.count(), start == int(Start::EditWithChange) ? 1 : 0);
        break;
    case Outcome::Saved:
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Fiyatlar başarıyla kaydedildi.")});
        // Read from the database and not from vtProfil, which held the new price before the save
        // as well. The ID comes from row 0, the row changeOnePrice() wrote to.
        QCOMPARE(
            ZelvaranFixture::scalar(
                QStringLiteral("SELECT HR_100 FROM ZLV_KPROFIL WHERE ID = %1")
                    .arg(form->vtProfil->value(0, form->vtProfil->fieldIndex(u"ID")).toString()))
                .toDouble(),
            changed);
        break;
    case Outcome::ClearAsked:
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral(
                                    "Bu sekmedeki TÜM fiyatlar sıfırlanacak. Emin misiniz?")});
        break;
    case Outcome::ToolsMenu:
        QVERIFY(shown);
        QCOMPARE(shown->objectName(), QStringLiteral("mnuFiyatAraclari"));
        QVERIFY(shown->actions().contains(form->barTedarikciIceAktar));
        break;
    }
}

void TestFiyatKisayollari::escapeInACellEditor()
{
    MessageBoxRecorder boxes;
    OpenForm form;
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QApplication::setActiveWindow(form.get());
    form->barFiyatDuzenle->trigger();
    // A second edit in another row and column. If Escape reached the tab's cancel command, this
    // price would raise a question or be lost, and the checks at the end would show it.
    const double changed = changeOnePrice(form.get());
    QVERIFY(changed > 0);
    ui::GridView *view = form->grProfilDBTableView1;
    db::MemTable *vt = form->vtProfil;
    const int field = vt->fieldIndex(u"HR_200");
    const QVariant before = vt->value(1, field);
    view->setFocus();
    view->setFocusedRow(1);
    view->setFocusedColumn(view->columnIndexOfField(u"HR_200"));
    QTest::keyClick(view, Qt::Key_F2);
    QVERIFY(view->isCellEditing());
    // The typed keys must go to the open editor, which is found through the focus, and not to the
    // grid itself.
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("77"));
    QTest::keyClick(editor, Qt::Key_Escape);
    // The cell is taken back; the tab's other edit and the edit mode stay.
    QVERIFY(!view->isCellEditing());
    QVERIFY(velmora::test::sameValue(vt->value(1, field), before));
    QCOMPARE(vt->value(0, vt->fieldIndex(u"HR_100")).toDouble(), changed);
    QVERIFY(form->barFiyatKaydet->isEnabled());
    QVERIFY(boxes.texts().isEmpty());
}

void TestFiyatKisayollari::escapeOutsideTheEditMode()
{
    MessageBoxRecorder boxes;
    OpenForm form;
    form->barFiyatDuzenle->trigger();
    QCOMPARE(form->barIslemIptal->shortcut(), QKeySequence(Qt::Key_Escape));
    // Nothing was changed, so this leaves the edit mode at once. It is the first way out; saving,
    // further down, is the second, and both must give the key back.
    form->barIslemIptal->trigger();
    // Outside the edit mode Escape belongs to the grid and the calculator.
    QVERIFY(form->barIslemIptal->shortcut().isEmpty());
    form->barFiyatDuzenle->trigger();
    form->barFiyatKaydet->trigger();
    QVERIFY(form->barIslemIptal->shortcut().isEmpty());
}

void TestFiyatKisayollari::barInTheTabChain()
{
    OpenForm form;
    QStringList unreachable;
    for (QAction *a : form->bmZelvaran->actions()) {
        QWidget *w = form->bmZelvaran->widgetForAction(a);
        // Separators, actions without a widget on the bar and actions without text are no commands
        // a user could tab to.
        if (!w || a->isSeparator() || a->text().isEmpty())
            continue;
        // A bit test, because focus policies are combined flags: StrongFocus is 11 and 11 & 1 is
        // 1, while ClickFocus is 2 and 2 & 1 is 0. The names are collected so that a failure lists
        // them together.
        if (!(w->focusPolicy() & Qt::TabFocus))
            unreachable << a->objectName();
    }
    QVERIFY2(unreachable.isEmpty(), qPrintable(unreachable.join(u", ")));
    auto *tools = form->findChild<QToolButton *>(QStringLiteral("btnFiyatAraclari"));
    QVERIFY(tools && (tools->focusPolicy() & Qt::TabFocus));
}

QTEST_MAIN(TestFiyatKisayollari)
#include "tst_fiyatkisayollari.moc"
