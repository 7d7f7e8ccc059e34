// The work window: layout and command bar, the tab registry, loading a tab,
// the grids' columns and zero rule, Ctrl+V, the Enter-moves-focus switch and
// the active tab's look.

#include "tst_zelvaran_fixture.h"

#include "app/CurrentUser.h"
#include "app/uMain.h"
#include "common/OkToTab.h"
#include "data/AppFolder.h"
#include "support/MessageBoxRecorder.h"
#include "ui/DataSetModel.h"
#include "ui/GridControl.h"
#include "ui/GridNavigator.h"
#include "ui/Skin.h"
#include "ui/WrapTabWidget.h"
#include "work/uCopyDataSetToVTUtils.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>

using velmora::test::MessageBoxRecorder;
using velmora::test::OpenForm;
using velmora::test::ZelvaranFixture;

// Drives the work window through its widgets, in-memory tables and queries, against the database
// the fixture sets up once for the whole run. Most tests build their own window with OpenForm, act
// on it by clicks, key presses or tab changes, and then compare what the grids and tables hold
// with rows read straight from the database. The tests share that database, the clipboard and the
// application's skin, so a test that changes stored rows must put them back for the ones after it.
// Slots with the suffix _data supply the rows their namesake test runs through, one call for each
// row.
class TestZelvaran : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void commandBar();
    void commandsWithoutAKeyAreReachedByTab();
    void layout();
    void tabRegistry();
    void copyDataSetToVT_data();
    void copyDataSetToVT();
    void opensOnProfilLoaded();
    void loadKeepsOrderAndNulls();
    void emptyTableKeepsAllFields();
    void reenteringShowsTheDatabase();
    void otherMaterialsShowTheQuery();
    void loadErrorKeepsCommandStates();
    void columns_data();
    void columns();
    void zeroRule_data();
    void zeroRule();
    void ctrlVPastesOnce_data();
    void ctrlVPastesOnce();
    void enterMovesFocusOffInGrids();
    void activeTabHighlighted();
    void tabsWrap();
    void mainWindowOpensOneWorkWindow();

private:
    ZelvaranFixture m_fixture;
};

void TestZelvaran::initTestCase()
{
    // A failed check here makes Qt Test skip the test functions altogether, so without a database
    // the run ends with the fixture's own error text instead of a failure for each test.
    QString error;
    QVERIFY2(m_fixture.setUp(&error), qPrintable(error));
    // As the program runs: Fusion with the skin's style sheet.
    ui::applySkin(*qApp);
}

// Runs before each test function and again before each data row, so text put on the clipboard by
// one paste case cannot reach the next.
void TestZelvaran::init()
{
    QGuiApplication::clipboard()->clear();
}

void TestZelvaran::commandBar()
{
    OpenForm form;
    QCOMPARE(form->windowTitle(), QStringLiteral("ZELVARAN"));
    QCOMPARE(form->font().family(), QStringLiteral("Arial"));
    QCOMPARE(form->font().pixelSize(), 13);
    QVERIFY(form->font().bold());

    QToolBar *bar = form->bmZelvaran;
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    // Each action becomes name=text=shortcut and each separator a bar, so one comparison covers
    // order, captions and keys. A command without a key ends in an empty part, as in
    // "barKapat=Kapat=". Actions without text are passed over, which keeps the spacer out of the
    // list. PortableText keeps the key names independent of the platform and its language.
    QStringList seen;
    for (QAction *a : bar->actions()) {
        if (a->isSeparator())
            seen << QStringLiteral("|");
        else if (!a->text().isEmpty())
            seen << a->objectName() + u'=' + a->text() + u'=' +
                        a->shortcut().toString(QKeySequence::PortableText);
    }
    QCOMPARE(
        seen,
        // İptal takes Escape only in the edit mode.
        QStringList({"barFiyatDuzenle=Fiyat Düzenle=Ctrl+E", "barFiyatKaydet=Fiyat Kaydet=Ctrl+S",
                     "barFiyatlariSil=Fiyatları Sil=Ctrl+Del",
                     "barExceldenYapistir=Excel Yapıştır=Ctrl+V", "barIslemIptal=İptal=", "|",
                     "barYeniTeklif=Yeni Teklif=", "barTeklifeEkle=Teklife Ekle=F6",
                     "barTeklifYazdir=Teklif Yazdır=F8", "barFisDizayn=Rapor Dizayn=", "|",
                     "barKapat=Kapat=", "barYardim=Yardım="}));
    for (QAction *a : bar->actions()) {
        if (!a->isSeparator() && !a->text().isEmpty()) {
            QVERIFY2(!a->icon().isNull(), qPrintable(a->objectName()));
            QCOMPARE(a->statusTip(), a->text());
        }
    }
    // "Yardım" sits at the right end of the bar.
    QWidget *help = bar->widgetForAction(form->barYardim);
    // Both positions are read from the widgets the bar made for the actions, since an action has
    // no geometry of its own. The first check retries because the bar may still be laying itself
    // out after the window is shown.
    QWidget *close = bar->widgetForAction(form->barKapat);
    QVERIFY(help && close);
    QTRY_VERIFY(help->geometry().right() > bar->width() - 20);
    // A spacer stands between "Kapat" and "Yardım" at the window's width.
    QVERIFY(help->x() > close->geometry().right() + 20);
    // With this context the shortcut acts only while the focus is in the widget holding the action
    // or in one of its children. ctrlVPastesOnce depends on it when it presses the keys on the tab
    // bar.
    QCOMPARE(form->barExceldenYapistir->shortcutContext(), Qt::WidgetWithChildrenShortcut);
}

void TestZelvaran::commandsWithoutAKeyAreReachedByTab()
{
    OpenForm form;
    // Keyboard focus is given only inside an active window, so the Space press further down needs
    // the activation to have finished.
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // Every enabled command of the bar is a Tab stop of the window.
    QSet<QWidget *> chain;
    // The focus chain is a ring: the walk starts behind the form and stops when it comes round to
    // it again. It holds widgets whatever their focus policy, so membership alone does not prove a
    // Tab stop and the policy is checked separately below.
    for (QWidget *w = form->nextInFocusChain(); w != form.get(); w = w->nextInFocusChain())
        chain.insert(w);
    for (QAction *a : form->bmZelvaran->actions()) {
        if (a->isSeparator() || a->text().isEmpty())
            continue;
        QWidget *button = form->bmZelvaran->widgetForAction(a);
        QVERIFY2(button && (button->focusPolicy() & Qt::TabFocus), qPrintable(a->objectName()));
        // A button must take the focus by Tab but not by a click. Clicking a command thus leaves
        // the focus where it was, for example on the grid cell the command is about.
        QVERIFY2(!(button->focusPolicy() & Qt::ClickFocus), qPrintable(a->objectName()));
        QVERIFY2(chain.contains(button), qPrintable(a->objectName()));
    }
    // Space on "Fiyat Düzenle" starts the edit mode, as a click does.
    QWidget *edit = form->bmZelvaran->widgetForAction(form->barFiyatDuzenle);
    // The key goes to the button itself, so this covers the path from the keyboard through the
    // button to its action. The change of Fiyat Kaydet to enabled is the sign that the edit mode
    // has begun.
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(edit, Qt::Key_Space);
    QTRY_VERIFY(form->barFiyatKaydet->isEnabled());
    QVERIFY(!form->barFiyatDuzenle->isEnabled());
    form->barIslemIptal->trigger();
}

void TestZelvaran::layout()
{
    OpenForm form;
    // Height, minimum and maximum are equal, so the strip is fixed at 90 pixels and a change of
    // the window's height goes to the area below it.
    QCOMPARE(form->lytHesapPanel->height(), 90);
    QCOMPARE(form->lytHesapPanel->minimumHeight(), 90);
    QCOMPARE(form->lytHesapPanel->maximumHeight(), 90);
    QCOMPARE(form->cxSplitter1->handleWidth(), 8);
    QCOMPARE(form->cxSplitter1->widget(0), form->cxPageControl1);
    QCOMPARE(form->cxSplitter1->widget(1), form->pnlTeklif);
    // The splitter hands out its sizes during layout, so the panel's width is awaited rather than
    // read once.
    QTRY_COMPARE(form->pnlTeklif->width(), 389);
    // The calculator strip spans the width above the tabs and the panel.
    QVERIFY(form->lytHesapPanel->geometry().bottom() < form->cxSplitter1->geometry().top());
    QVERIFY(form->lytHesapPanel->width() >= form->cxSplitter1->width());
    QCOMPARE(form->size(), QSize(1100, 700));

    const QList<QPushButton *> buttons{form->btnYeniMalzKayit, form->btnMalzDuzenle,
                                       form->btnMalzSil};
    const QStringList captions{"Malzeme Ekle", "Düzenle", "Malzemeyi Sil"};
    const QStringList names{"btnYeniMalzKayit", "btnMalzDuzenle", "btnMalzSil"};
    // The three lists run in parallel: entry i of each belongs to the same button. A button added
    // to one list needs an entry in the others and a higher loop limit.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(buttons[i]->objectName(), names[i]);
        QCOMPARE(buttons[i]->text(), captions[i]);
        QCOMPARE(buttons[i]->width(), 120);
        QVERIFY(!buttons[i]->icon().isNull());
        QVERIFY(form->tsDigerMalz->isAncestorOf(buttons[i]));
    }
    QVERIFY(form->DosMove->Active());
    QCOMPARE(form->DosMove->Options(), TMoveOptions(moEnter | moUpDn));
}

// Checks the registry entry by entry against parallel lists, where index i is at once the tab's
// position on the page control and its place in FTabList. Reordering the tabs therefore means
// reordering all the lists. The table names are spelled out because they cannot be derived from
// the other names.
void TestZelvaran::tabRegistry()
{
    OpenForm form;
    const QStringList sheets{"tsProfil",   "tsBProfil",    "tsBorular",
                             "tsBBorular", "tsIskBorular", "tsDigerMalz"};
    const QStringList captions{"Profil",         "Boyalı Profil",   "Borular",
                               "Boyalı Borular", "İskele Boruları", "Diğer Malzeme"};
    const QStringList tables{"ZLV_KPROFIL", "ZLV_BKPROFIL",   "ZLV_KBORU",
                             "ZLV_BKBORU",  "ZLV_ISKELEBORU", "ZLV_DIGERMALZ"};
    const QStringList queries{"Zlv_Profil",   "Zlv_BProfil",    "Zlv_Borular",
                              "Zlv_BBorular", "Zlv_IskBorular", "Zlv_DigerMalz"};
    // Grid, view, in-memory table and data source names are built from one stem. For i = 1,
    // "BProfil" gives grBProfil, grBProfilDBTableView1, vtBProfil and DsBProfil.
    const QStringList stems{"Profil", "BProfil", "Borular", "BBorular", "IskBorular", "DigerMalz"};
    QCOMPARE(form->cxPageControl1->count(), 6);
    for (int i = 0; i < 6; ++i) {
        const TTabBilgi &tab = form->FTabList[std::size_t(i)];
        QCOMPARE(tab.TabSheet->objectName(), sheets[i]);
        QCOMPARE(form->cxPageControl1->widget(i), tab.TabSheet);
        QCOMPARE(form->cxPageControl1->tabText(i), captions[i]);
        QVERIFY(!form->cxPageControl1->tabIcon(i).isNull());
        QCOMPARE(tab.View->objectName(), QStringLiteral("gr%1DBTableView1").arg(stems[i]));
        QCOMPARE(tab.View->parentWidget()->objectName(), QStringLiteral("gr%1").arg(stems[i]));
        QCOMPARE(tab.Query->objectName(), queries[i]);
        QCOMPARE(tab.VT->objectName(), QStringLiteral("vt%1").arg(stems[i]));
        QCOMPARE(tab.TableName, tables[i]);
        QCOMPARE(tab.View->dataSource()->objectName(), QStringLiteral("Ds%1").arg(stems[i]));
        QVERIFY(tab.TabSheet->isAncestorOf(tab.View));

        // The result is not required for i = 0, because the window opens on that page and there is
        // nothing to switch. From i = 1 on, a refused change is a failure.
        QVERIFY(form->cxPageControl1->setCurrentIndex(i) || i == 0);
        // The entry is filled in through the parameter, and the result tells whether there was an
        // active tab to describe. A fresh one for each turn keeps the values of the previous tab
        // from passing the check.
        TTabBilgi active;
        QVERIFY(form->GetActiveTabInfo(active));
        QCOMPARE(active.TabSheet, tab.TabSheet);
        QCOMPARE(active.TableName, tab.TableName);
    }
    // The other-materials grid shows the query, the others their copies.
    QCOMPARE(form->grDigerMalzDBTableView1->dataSet(), DM->Zlv_DigerMalz);
    QCOMPARE(form->grProfilDBTableView1->dataSet(), form->vtProfil);
}

// The targets cover the states a table can be in before a copy: without fields, with a foreign
// field, and with matching fields but five old rows or one. Against three source rows, five must
// shrink and one must grow. The last row copies an empty source over five old rows, which must
// leave none.
void TestZelvaran::copyDataSetToVT_data()
{
    QTest::addColumn<QString>("target"); // what the table held before
    QTest::addColumn<int>("rows");       // rows in the source
    QTest::newRow("fresh table") << "none" << 3;
    QTest::newRow("other fields") << "other" << 3;
    QTest::newRow("same fields, more rows") << "same-more" << 3;
    QTest::newRow("same fields, fewer rows") << "same-fewer" << 3;
    QTest::newRow("empty source") << "same-more" << 0;
}

void TestZelvaran::copyDataSetToVT()
{
    QFETCH(QString, target);
    QFETCH(int, rows);
    db::MemTable source;
    source.addField(QStringLiteral("ID"), db::FieldKind::Integer, 0, true);
    source.addField(QStringLiteral("EBAT"), db::FieldKind::Text, 10);
    source.addField(QStringLiteral("HR_100"), db::FieldKind::Double);
    source.open();
    // The price column holds a number, a null and 0.0, so a copy that turned null into zero would
    // show up. The IDs skip from 2 to 5, so they cannot be mistaken for row numbers.
    const QList<QVariantList> values{{1, QStringLiteral("13,5"), 12.5},
                                     {2, QStringLiteral("17,2"), QVariant()},
                                     {5, QString(), 0.0}};
    for (int r = 0; r < rows; ++r) {
        source.append();
        for (int f = 0; f < 3; ++f)
            source.field(f).setValue(values[r][f]);
        source.post();
    }
    // Appending leaves the cursor on the last row. Moving it back to the start means the
    // end-of-data check below can only be met, when there are rows, by the copy having read
    // through them all.
    source.first();

    db::MemTable vt;
    if (target == u"other") {
        vt.addField(QStringLiteral("X"), db::FieldKind::Text, 3);
        vt.open();
        vt.append();
        vt.field(0).setValue(QStringLiteral("old"));
        vt.post();
    } else if (target.startsWith(u"same")) {
        vt.addField(QStringLiteral("ID"), db::FieldKind::Integer);
        vt.addField(QStringLiteral("EBAT"), db::FieldKind::Text, 10);
        vt.addField(QStringLiteral("HR_100"), db::FieldKind::Double);
        vt.open();
        // Old rows carry IDs from 100 and a price of 99.0, values the source does not have, so any
        // row left over from before is recognised in the comparison.
        const int old = target == u"same-more" ? 5 : 1;
        for (int r = 0; r < old; ++r) {
            vt.append();
            vt.field(0).setValue(100 + r);
            vt.field(2).setValue(99.0);
            vt.post();
        }
    }
    // Created after the target has been filled, so it counts only what the copy does. Exactly one
    // reset is expected: views attached to the table are told once, not for each row.
    QSignalSpy resets(&vt, &db::DataSet::reset);

    CopyDataSetToVT(source, vt);

    QVERIFY(vt.isActive());
    QVERIFY(!vt.controlsDisabled());
    QCOMPARE(resets.count(), 1);
    QCOMPARE(vt.fieldCount(), 3);
    for (int f = 0; f < 3; ++f) {
        QCOMPARE(vt.fieldDef(f).name, source.fieldDef(f).name);
        QCOMPARE(vt.fieldDef(f).kind, source.fieldDef(f).kind);
        QCOMPARE(vt.fieldDef(f).size, source.fieldDef(f).size);
    }
    // An equal count is needed as well as equal rows, because the loop below looks only at the
    // first rows of the copy and would not notice older ones behind them.
    QCOMPARE(vt.recordCount(), rows);
    for (int r = 0; r < rows; ++r)
        QCOMPARE(velmora::test::tableRow(&vt, r), values[r]);
    QVERIFY(vt.value(1, 2).isNull() || rows < 2);
    // The copy ends on its last row: index 2 for three rows, and -1 for an empty source, which
    // stands for no current row.
    QCOMPARE(vt.currentRow(), rows - 1);
    // The source is left open, past its last row, its rows untouched.
    QVERIFY(source.isActive());
    QVERIFY(source.eof());
    QCOMPARE(source.recordCount(), rows);
    // The copy is a copy: editing it leaves the source alone.
    if (rows > 0) {
        // The edit falls on the current row, which is the last one. There 0.0 becomes 1.0 in the
        // copy, while the source must still give 0.0.
        vt.edit();
        vt.field(2).setValue(1.0);
        vt.post();
        QCOMPARE(source.value(rows - 1, 2), values[rows - 1][2]);
    }
}

void TestZelvaran::opensOnProfilLoaded()
{
    OpenForm form;
    QCOMPARE(form->cxPageControl1->currentWidget(), form->tsProfil);
    // The expected count comes from the database, not from the window, and must be above zero.
    // Otherwise an empty grid would agree with an empty table and prove nothing about loading.
    const int rows = ZelvaranFixture::scalar("SELECT COUNT(*) FROM ZLV_KPROFIL").toInt();
    QVERIFY(rows > 0);
    QCOMPARE(form->vtProfil->recordCount(), rows);
    QCOMPARE(form->grProfilDBTableView1->visibleRowCount(), rows);
    QVERIFY(form->barFiyatDuzenle->isEnabled());
    QVERIFY(!form->barFiyatKaydet->isEnabled());
    QVERIFY(form->barFiyatlariSil->isEnabled());
    for (int c = 0; c < form->grProfilDBTableView1->columnCount(); ++c)
        QVERIFY(!form->grProfilDBTableView1->column(c).editable);
    // The other lists wait for their tabs.
    QVERIFY(!form->vtBorular->isActive());

    // Reopened later, the window is on "Profil" again.
    form->cxPageControl1->setCurrentWidget(form->tsBorular);
    OpenForm second;
    QCOMPARE(second->cxPageControl1->currentWidget(), second->tsProfil);
}

void TestZelvaran::loadKeepsOrderAndNulls()
{
    OpenForm form;
    form->cxPageControl1->setCurrentWidget(form->tsBorular);
    // The columns are named in the order of the table's fields, so position f means the same in
    // both row lists: 0 is ID, 1 is EBAT and the prices start at 2. That makes 17 fields, two plus
    // fifteen prices.
    const QList<QVariantList> db = ZelvaranFixture::rows(
        "SELECT ID, EBAT, HR_100, HR_120, HR_150, HR_200, HR_240, HR_250, HR_290, HR_300, HR_400, "
        "HR_500, HR_600, HR_700, HR_800, HR_1000, HR_1200 FROM ZLV_KBORU ORDER BY ID");
    db::MemTable *vt = form->vtBorular;
    QCOMPARE(vt->recordCount(), db.size());
    QCOMPARE(vt->fieldCount(), 17);
    QCOMPARE(vt->fieldDef(1).name, QStringLiteral("EBAT"));
    QCOMPARE(vt->fieldDef(1).size, 10);
    QCOMPARE(vt->fieldDef(2).kind, db::FieldKind::Double);
    // Counts the nulls met on the way, so that the check after the loop can fail if the data had
    // none and the null case was never tried.
    int nulls = 0;
    for (int r = 0; r < db.size(); ++r) {
        const QVariantList row = velmora::test::tableRow(vt, r);
        for (int f = 0; f < row.size(); ++f) {
            QVERIFY2(velmora::test::sameValue(row[f], db[r][f]),
                     qPrintable(QStringLiteral("row %1 field %2").arg(r).arg(f)));
            if (f >= 2 && row[f].isNull()) {
                ++nulls;
                // The pipe grid has no column for ID, so a field's column is one lower: field 2,
                // HR_100, is column 1. A null price must show as empty text.
                QCOMPARE(form->grBorularDBTableView1->displayText(r, f - 1), QString());
            }
        }
    }
    QVERIFY2(nulls > 0, "the delivered pipes have sizes not made in some thicknesses");
    // Ordered by ID, whatever order the rows were stored in.
    for (int r = 1; r < vt->recordCount(); ++r)
        QVERIFY(vt->value(r - 1, 0).toInt() < vt->value(r, 0).toInt());
}

void TestZelvaran::emptyTableKeepsAllFields()
{
    // The rows are read before the delete because they are the only copy from which the table is
    // rebuilt at the end.
    const QList<QVariantList> saved = ZelvaranFixture::rows("SELECT * FROM ZLV_ISKELEBORU");
    QVERIFY(!saved.isEmpty());
    m_fixture.exec("DELETE FROM ZLV_ISKELEBORU");
    {
        // The inner block limits the window's life, so it is gone before the rows are written
        // back.
        OpenForm form;
        form->cxPageControl1->setCurrentWidget(form->tsIskBorular);
        QVERIFY(form->vtIskBorular->isActive());
        QCOMPARE(form->vtIskBorular->recordCount(), 0);
        // The field list must be complete even though no row was delivered, so it has to come from
        // the query's description of its columns and not from data.
        QStringList fields;
        for (int f = 0; f < form->vtIskBorular->fieldCount(); ++f)
            fields << form->vtIskBorular->fieldDef(f).name;
        QCOMPARE(fields, QStringList({"ID", "EBAT", "HR_250", "HR_300", "HR_320", "HR_360",
                                      "HR_400", "HR_500"}));
        QCOMPARE(form->grIskBorularDBTableView1->emptyText(), QStringLiteral(" "));
        QCOMPARE(form->grIskBorularDBTableView1->focusedRow(), -1);
    }
    for (const QVariantList &row : saved) {
        // The values are listed by position, which fits because SELECT * returned them in the
        // table's own column order. A null is written as the word NULL. Numbers get 17 significant
        // digits, enough for a double to come back unchanged: 0.1 is written as
        // 0.10000000000000001.
        QStringList values;
        for (const QVariant &v : row) {
            if (v.isNull())
                values << QStringLiteral("NULL");
            else if (v.typeId() == QMetaType::QString)
                values << u'\'' + v.toString() + u'\'';
            else
                values << QString::number(v.toDouble(), 'g', 17);
        }
        m_fixture.exec("INSERT INTO ZLV_ISKELEBORU VALUES (" + values.join(", ") + ")");
    }
}

void TestZelvaran::reenteringShowsTheDatabase()
{
    MessageBoxRecorder boxes;
    OpenForm form;
    db::MemTable *vt = form->vtProfil;
    // The value is kept before editing, so the check after the return compares with what was
    // really loaded and not with a fixed price.
    const QVariant stored = vt->value(0, vt->fieldIndex(u"HR_200"));
    form->barFiyatDuzenleClick();
    // The edit goes through the grid's model, the way a cell editor delivers its value. It comes
    // after the switch to edit mode because the columns are not editable before that.
    QVERIFY(form->grProfilDBTableView1->dataModel()->setData(
        form->grProfilDBTableView1->dataModel()->index(
            0, form->grProfilDBTableView1->columnIndexOfField(u"HR_200")),
        QVariant(987.5)));
    // Posting completes the change in the in-memory table only; nothing here writes it to the
    // database. 987.5 has an exact binary form, so the plain comparison below holds.
    vt->post();
    QCOMPARE(vt->value(0, vt->fieldIndex(u"HR_200")).toDouble(), 987.5);

    // The answer has to be in place before the tab change, since the question about the edited
    // prices comes up inside that call. With Yes the change goes ahead and the 987.5 is given up.
    boxes.answer(QMessageBox::Yes);
    QVERIFY(form->cxPageControl1->setCurrentWidget(form->tsBProfil));
    QVERIFY(form->cxPageControl1->setCurrentWidget(form->tsProfil));
    QVERIFY(velmora::test::sameValue(vt->value(0, vt->fieldIndex(u"HR_200")), stored));
    // Entering a tab after the edit mode leaves it wholly in the view mode.
    QVERIFY(form->barFiyatDuzenle->isEnabled());
    QVERIFY(!form->barFiyatKaydet->isEnabled());
    QVERIFY(form->barFiyatlariSil->isEnabled());
}

void TestZelvaran::otherMaterialsShowTheQuery()
{
    OpenForm form;
    const int before = ZelvaranFixture::scalar("SELECT COUNT(*) FROM ZLV_DIGERMALZ").toInt();
    form->cxPageControl1->setCurrentWidget(form->tsDigerMalz);
    QCOMPARE(form->grDigerMalzDBTableView1->visibleRowCount(), before);
    QCOMPARE(form->vtDigerMalz->recordCount(), before);

    // The row is inserted behind the window's back, so it can appear only if entering the tab runs
    // the query again. Leaving for another tab first is what makes the second call a real change.
    m_fixture.exec("INSERT INTO ZLV_DIGERMALZ (MALZEMEADI, FIYATI) VALUES ('Kelepçe', 0)");
    form->cxPageControl1->setCurrentWidget(form->tsProfil);
    form->cxPageControl1->setCurrentWidget(form->tsDigerMalz);
    QCOMPARE(form->grDigerMalzDBTableView1->visibleRowCount(), before + 1);
    // Rows count from 0, so the new row's index equals the old count: after 4 rows it is row 4.
    // Column 1 is the name, because the hidden ID still takes up column 0.
    const int last = before;
    QCOMPARE(form->grDigerMalzDBTableView1->displayText(last, 1), QStringLiteral("Kelepçe"));
    // The zero rule is not attached to "Fiyatı".
    QCOMPARE(form->grDigerMalzDBTableView1->displayText(last, 2), QStringLiteral("0,00 ₺"));
    // Removes the added row so that later tests find the table as it was.
    m_fixture.exec("DELETE FROM ZLV_DIGERMALZ WHERE MALZEMEADI = 'Kelepçe'");
}

void TestZelvaran::loadErrorKeepsCommandStates()
{
    MessageBoxRecorder boxes;
    OpenForm form;
    // The edit mode is switched on first because its command states differ from those of a loaded
    // tab. If they are unchanged after the failed load, the switch to the view mode cannot have
    // run.
    form->barFiyatDuzenleClick();
    const QString sql = DM->Zlv_Borular->sql();
    DM->Zlv_Borular->setSql(QStringLiteral("SELECT * FROM NO_SUCH_TABLE"));
    form->cxPageControl1->setCurrentWidget(form->tsBorular);
    // The working text is put back before the first check. A failed check returns from the test at
    // once, and the broken query would otherwise stay for the tests that follow.
    DM->Zlv_Borular->setSql(sql);
    // The error reached the standard box; the edit-mode switch did not run.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().icon, QMessageBox::Critical);
    QVERIFY(boxes.last().text.contains(QStringLiteral("NO_SUCH_TABLE")));
    QVERIFY(!form->barFiyatDuzenle->isEnabled());
    QVERIFY(form->barFiyatKaydet->isEnabled());
    // The load holds back updates of the table, the query and the grid while it works. All three
    // must be released on the error path too, or the tab would stay frozen after the message.
    QVERIFY(!form->vtBorular->controlsDisabled());
    QVERIFY(!DM->Zlv_Borular->controlsDisabled());
    QVERIFY(!form->grBorularDBTableView1->isUpdating());
}

void TestZelvaran::columns_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QStringList>("captions");

    const QStringList profile{"Ebat 1",  "Ebat 2",  "Ebat 3",  "1,00 HR", "1,20 HR",
                              "1,40 HR", "1,50 HR", "1,90 HR", "2,00 HR", "2,40 HR",
                              "2,50 HR", "2,90 HR", "3,00 HR", "4,00 HR", "5,00 HR",
                              "6,00 HR", "7,00 HR", "8,00 HR", "9,00 HR", "10,00 HR"};
    QStringList pipe{"Ebat",    "1,00 HR", "1,20 HR",  "1,50 HR", "2,00 HR", "2,40 HR",
                     "2,50 HR", "2,90 HR", "3,00 HR",  "4,00 HR", "5,00 HR", "6,00 HR",
                     "7,00 HR", "8,00 HR", "10,00 HR", "12,00 HR"};
    QTest::newRow("profiles") << "grProfilDBTableView1" << profile;
    QTest::newRow("painted profiles") << "grBProfilDBTableView1" << profile;
    QTest::newRow("pipes") << "grBorularDBTableView1" << pipe;
    // The painted pipes differ in one caption, entry 12, which has a leading space. The plain
    // pipes' row was added with its own copy of the list, so this change does not reach it; the
    // order of the two steps matters.
    pipe[12] = QStringLiteral(" 7,00 HR");
    QTest::newRow("painted pipes") << "grBBorularDBTableView1" << pipe;
    QTest::newRow("scaffolding pipes")
        << "grIskBorularDBTableView1"
        << QStringList{"Ebat", "2,50 HR", "3,00 HR", "3,20 HR", "3,60 HR", "4,00 HR", "5,00 HR"};
    QTest::newRow("other materials")
        << "grDigerMalzDBTableView1" << QStringList{"ID", "Malzeme Adı", "Fiyatı", ""};
}

void TestZelvaran::columns()
{
    QFETCH(QString, view);
    QFETCH(QStringList, captions);
    OpenForm form;
    auto *v = form->findChild<ui::GridView *>(view);
    QVERIFY(v);
    // The captions are collected from all columns, hidden ones included, which is why ID appears
    // in the expected list of the other materials.
    QStringList seen;
    for (const ui::GridColumn &c : v->columns())
        seen << c.caption;
    QCOMPARE(seen, captions);

    const QFont cells = v->font();
    QCOMPARE(cells.family(), QStringLiteral("Arial"));
    QCOMPARE(cells.pixelSize(), 13);
    QVERIFY(!cells.bold());
    QVERIFY(v->editingEnabled());
    QVERIFY(v->indicatorVisible());
    QVERIFY(!v->filterButtonsVisible());
    QCOMPARE(v->emptyText(), QStringLiteral(" "));
    // The style holds an optional font, so the expected one is wrapped as well. A header style
    // with no font set then counts as a difference.
    QCOMPARE(v->headerStyle().font, std::optional<QFont>(TfrmMain::stylRepos().GridHeader.Font));
    QCOMPARE(v->selectionStyle().font,
             std::optional<QFont>(TfrmMain::stylRepos().GridSelection.Font));
    auto *grid = qobject_cast<ui::GridControl *>(v->parentWidget());
    QVERIFY(grid && grid->navigatorVisible());
    QCOMPARE(grid->navigator()->infoMask(), QStringLiteral("[RecordIndex] / [RecordCount]"));
    QCOMPARE(grid->navigator()->buttons(),
             ui::GridNavigator::MoveButtons | ui::GridNavigator::Refresh);

    // Columns fall into groups by field name. The other-materials grid has rules for each column,
    // and in the other grids a column is either a size, starting with EBAT, or a price, starting
    // with HR_. A column of any other name fails the check in the last branch.
    for (const ui::GridColumn &c : v->columns()) {
        if (view == u"grDigerMalzDBTableView1") {
            if (c.fieldName == u"ID") {
                QVERIFY(!c.visible);
            } else if (c.fieldName == u"MALZEMEADI") {
                QCOMPARE(c.width, 160);
                QCOMPARE(c.headerAlignment, Qt::Alignment(Qt::AlignCenter));
            } else if (c.fieldName == u"FIYATI") {
                QCOMPARE(c.width, 120);
                // The part before the semicolon formats positive values and the part after it
                // negative ones. The leading comma asks for grouping, as zeroRule shows with 1500
                // becoming "1.500,00 ₺".
                QCOMPARE(c.displayFormat.pattern(), QStringLiteral(",0.00 ₺;-,0.00 ₺"));
                QVERIFY(!c.displayTextHook);
            } else {
                // What remains is the column without a field: with equal width and minimum and
                // every action switched off, it is a fixed 15-pixel strip the user cannot focus,
                // move or resize.
                QVERIFY(!c.isBound());
                QCOMPARE(c.width, 15);
                QCOMPARE(c.minWidth, 15);
                QVERIFY(!c.focusable && !c.sortable && !c.filterable && !c.movable &&
                        !c.resizable && !c.groupable);
            }
        } else if (c.fieldName.startsWith(u"EBAT")) {
            QCOMPARE(c.width, 55);
            QCOMPARE(c.kind, ui::GridColumn::Kind::Text);
            // The mask drops the vertical flags, so only the horizontal placement is compared.
            QCOMPARE(c.effectiveAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
            QCOMPARE(c.headerAlignment, Qt::Alignment(Qt::AlignCenter));
            QVERIFY(!c.editable);
        } else {
            QVERIFY(c.fieldName.startsWith(u"HR_"));
            QCOMPARE(c.width, 70);
            QCOMPARE(c.kind, ui::GridColumn::Kind::Number);
            QCOMPARE(c.displayFormat.pattern(), QStringLiteral(",0.00 ₺;-,0.00 ₺"));
            QCOMPARE(c.headerAlignment, Qt::Alignment(Qt::AlignCenter));
            QVERIFY(c.displayTextHook);
        }
    }
}

// The rule goes by the rounded value, not the stored one: 0.004 rounds to 0,00 and is left blank,
// while 0.005 rounds up and shows as "0,01 ₺". Negative and grouped values make sure the rule
// leaves other prices to the normal format.
void TestZelvaran::zeroRule_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("zero") << QVariant(0.0) << QString();
    QTest::newRow("null") << QVariant() << QString();
    QTest::newRow("rounds to zero") << QVariant(0.004) << QString();
    QTest::newRow("half a kuruş") << QVariant(0.005) << QStringLiteral("0,01 ₺");
    QTest::newRow("negative") << QVariant(-12.5) << QStringLiteral("-12,50 ₺");
    QTest::newRow("grouped") << QVariant(1500.0) << QStringLiteral("1.500,00 ₺");
}

void TestZelvaran::zeroRule()
{
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    OpenForm form;
    db::MemTable *vt = form->vtProfil;
    ui::GridView *view = form->grProfilDBTableView1;
    vt->setCurrentRow(1);
    vt->edit();
    // The value is written straight into the in-memory table, past the grid, so no edit mode is
    // needed and no editor can alter it. The stored price in the database is not touched.
    vt->fieldByName(u"HR_1000").setValue(value);
    vt->post();
    const int column = view->columnIndexOfField(u"HR_1000");
    // The text is read from the view and again through its model, since both must follow the same
    // rule.
    QCOMPARE(view->displayText(1, column), shown);
    QCOMPARE(view->dataModel()->index(1, column).data().toString(), shown);
    // Only what is shown changes; the value is kept.
    QVERIFY(velmora::test::sameValue(vt->value(1, vt->fieldIndex(u"HR_1000")), value));
}

// The rows cover both ways the key can arrive: on the grid, with and without Shift, and on the tab
// bar, where the grid does not have the focus.
void TestZelvaran::ctrlVPastesOnce_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("onGrid");
    QTest::newRow("Ctrl+V in the grid") << Qt::KeyboardModifiers(Qt::ControlModifier) << true;
    QTest::newRow("Ctrl+Shift+V in the grid")
        << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier) << true;
    QTest::newRow("Ctrl+V on the tab bar") << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
}

void TestZelvaran::ctrlVPastesOnce()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, onGrid);
    MessageBoxRecorder boxes;
    OpenForm form;
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    ui::GridView *view = form->grProfilDBTableView1;
    // The paste starts at the grid's focused cell, also when the key is pressed on the tab bar, so
    // the cell is chosen before the focus goes to the target.
    view->setFocusedRow(2);
    view->setFocusedColumn(view->columnIndexOfField(u"HR_150"));
    QWidget *target = onGrid ? static_cast<QWidget *>(view) : form->cxPageControl1->tabBar();
    target->setFocus();
    QTRY_VERIFY(target->hasFocus());

    // A tab parts the cells and the line break ends the row. Starting at HR_150, 111,25 lands
    // there and 222,5 in the next column to the right, HR_190. The commas are decimal signs.
    QGuiApplication::clipboard()->setText(QStringLiteral("111,25\t222,5\r\n"));
    // Created after the window has loaded its tab, so the reset from loading is not counted and
    // each reset seen here stands for one paste.
    QSignalSpy pastes(form->vtProfil, &db::DataSet::reset);
    QSignalSpy commands(form->barExceldenYapistir, &QAction::triggered);
    QTest::keyClick(target, Qt::Key_V, modifiers);

    QCOMPARE(pastes.count(), 1);
    // On the grid the key is handled by the grid and the command must stay silent; on the tab bar
    // the command's shortcut does the work. If both answered one key press, the text would be
    // pasted twice.
    QCOMPARE(commands.count(), onGrid ? 0 : 1);
    QCOMPARE(boxes.count(), 0);
    db::MemTable *vt = form->vtProfil;
    QCOMPARE(vt->value(2, vt->fieldIndex(u"HR_150")).toDouble(), 111.25);
    QCOMPARE(vt->value(2, vt->fieldIndex(u"HR_190")).toDouble(), 222.5);
    // The paste puts the tab into the edit mode.
    QVERIFY(!form->barFiyatDuzenle->isEnabled());
    QVERIFY(form->barFiyatKaydet->isEnabled());
    QVERIFY(!form->barFiyatlariSil->isEnabled());
}

// Follows the focus from the grid to its cell editor and out to the tab bar. The switch must be
// off for the first two, so that Enter stays with the grid, and on again once the focus has left.
void TestZelvaran::enterMovesFocusOffInGrids()
{
    OpenForm form;
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QVERIFY(form->DosMove->Active());
    form->grProfilDBTableView1->setFocus();
    QTRY_VERIFY(form->grProfilDBTableView1->hasFocus());
    QVERIFY(!form->DosMove->Active());

    // A cell editor is still inside the grid.
    form->barFiyatDuzenleClick();
    const int column = form->grProfilDBTableView1->columnIndexOfField(u"HR_100");
    form->grProfilDBTableView1->setFocusedRow(0);
    form->grProfilDBTableView1->setFocusedColumn(column);
    QTest::keyClick(form->grProfilDBTableView1, Qt::Key_F2);
    QTRY_VERIFY(form->grProfilDBTableView1->isCellEditing());
    QVERIFY(!form->DosMove->Active());
    // Escape is sent to the widget that has the focus, which is now the editor and not the grid,
    // so that the editor closes before the focus moves on.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

    form->cxPageControl1->tabBar()->setFocus();
    QTRY_VERIFY(form->cxPageControl1->tabBar()->hasFocus());
    QVERIFY(form->DosMove->Active());
}

void TestZelvaran::activeTabHighlighted()
{
    OpenForm form;
    form->cxPageControl1->setCurrentWidget(form->tsBorular);
    const QFont base = form->cxPageControl1->tabBar()->font();
    QCOMPARE(base.family(), QStringLiteral("Arial"));
    QCOMPARE(base.pixelSize(), 12);
    QVERIFY(base.bold());
    for (int tab = 0; tab < 6; ++tab) {
        // The call changes font and colour in place, so each tab starts from fresh copies.
        // Otherwise the look of tab 2 would carry over to the tabs after it.
        QFont font = base;
        QColor color(Qt::black);
        form->cxPageControl1DrawTabEx(tab, font, color);
        if (tab == 2) {
            QVERIFY(font.bold() && font.underline());
            // The base font is sized in pixels and the active tab's in points. Setting a point
            // size on a QFont replaces its pixel size, so the point size is the one to compare
            // here.
            QCOMPARE(font.pointSize(), 10);
            QCOMPARE(color, QColor(0, 0, 255));
        } else {
            QCOMPARE(font, base);
            QCOMPARE(color, QColor(Qt::black));
        }
    }
}

void TestZelvaran::tabsWrap()
{
    OpenForm form;
    QCOMPARE(form->cxPageControl1->tabWidth(), 140);
    ui::WrapTabBar *bar = form->cxPageControl1->tabBar();
    QCOMPARE(bar->tabRect(0).width(), 140);
    // Six tabs of 140 pixels take two rows in a 500-pixel bar.
    QCOMPARE(bar->heightForWidth(500), 2 * bar->tabHeight() + 1);
    // 840 pixels fit the six tabs exactly, which checks that a tab ending right at the edge does
    // not wrap.
    QCOMPARE(bar->heightForWidth(6 * 140), bar->tabHeight() + 1);
}

void TestZelvaran::mainWindowOpensOneWorkWindow()
{
    // The current user is global, so it is set to its defaults first and then given only the value
    // this test needs.
    CurrentUser = TCurrentUser();
    CurrentUser.OKU = 1;
    TfrmMain main(nullptr, AppFolder());
    main.SetLoggedIn(true);
    // Has to be set before show(), because the first showing is when the flag is consulted.
    main.LoginOnFirstShow = false;
    main.show();
    main.barZelvaranClick();
    // A QPointer turns null when its widget is destroyed, which is how the end of the test can see
    // that the window is gone without touching freed memory.
    QPointer<QWidget> first = main.ZelvaranForm;
    auto *zelvaran = qobject_cast<TfrmZelvaran *>(first.data());
    QVERIFY(zelvaran);
    // Moving into the tabbed area polishes the grids again; their header
    // style stays.
    const QFont header = TfrmMain::stylRepos().GridHeader.Font;
    for (const TTabBilgi &tab : zelvaran->FTabList)
        QCOMPARE(tab.View->horizontalHeader()->font(), header);
    // A second click must bring back the open window: the same object, still the only subwindow,
    // and the active one.
    main.barZelvaranClick();
    QCOMPARE(main.ZelvaranForm.data(), first.data());
    QCOMPARE(main.tmmVelmora->subWindowList().size(), 1);
    QCOMPARE(main.tmmVelmora->activeSubWindow()->widget(), first.data());

    // "Kapat" frees the window and clears the reference.
    static_cast<TfrmZelvaran *>(first.data())->barKapat->trigger();
    // Retried because the window may be deleted only once control returns to the event loop, after
    // the command's own handler has finished.
    QTRY_VERIFY(first.isNull());
    QVERIFY(main.ZelvaranForm.isNull());
}

// Supplies main() with a QApplication and runs the class. The moc output is included below because
// the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestZelvaran)
#include "tst_zelvaran.moc"
