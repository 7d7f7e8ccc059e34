/*
 * Drives the user list window through its public widgets and actions, and checks what the grid
 * shows and which record windows open. The database is created once for the run. Before each test
 * the accounts are seeded anew, Admin is logged in and the list query DM->QryUsers is reopened, in
 * that order. Each test then opens a list of its own, but the lists share that one query, so a
 * filter chosen in one carries over to the next until init() reopens it. A test with a _data()
 * partner runs once per row of that table.
 */
#include "app/CurrentUser.h"
#include "app/uMain.h"
#include "data/uDM.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "ui/GridControl.h"
#include "ui/GridNavigator.h"
#include "ui/GridView.h"
#include "ui/WrapTabWidget.h"
#include "users/uUsers.h"
#include "users/uUsersKayit.h"

#include "../app/AppTestUtil.h"
#include "UsersTestData.h"
#include "support/MessageBoxRecorder.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QMdiArea>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include <memory>

using namespace velmora::test;

// Qt Test calls the private slots in the order of their declaration, with init() and cleanup()
// around each data row as well. A failed QVERIFY or QCOMPARE returns from the function it stands
// in, so later lines may rely on the checks above them.
class TestUsers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void windowAndToolBar();
    void gridColumns();
    void passwordsNeverShown();
    void passiveListedRightAfterOpening();
    void activePassiveTabs_data();
    void activePassiveTabs();
    void reopenedListMatchesItsTab_data();
    void reopenedListMatchesItsTab();
    void search_data();
    void search();
    void findPanelKeepsAndClearsTheSearch();
    void recordWindowModes_data();
    void recordWindowModes();
    void enterOpensAnEditWindow();
    void emptyListOpensNothing();
    void oneNewWindowManyEditWindows();
    void recordWindowsDieWithTheList();
    void mainWindowOpensTheListOnce();

private:
    std::unique_ptr<TfrmUsers> openList();
    QStringList shownNames(const TfrmUsers &list) const;

    QTemporaryDir m_settings;
    AppTestFolder m_folder;
    // Account name to SIS_USERS ID, refilled by init(), so tests can name an account without
    // knowing which ID the seeding gave it.
    QMap<QString, int> m_ids;
};

void TestUsers::initTestCase()
{
    sandboxSettings(m_settings);
    // A failure here ends initTestCase() before the data module is connected, and Qt Test then
    // runs none of the test functions.
    QVERIFY2(m_folder.create(AppTestFolder::Content::SchemaOnly),
             qPrintable(m_folder.errorString()));
    m_folder.connectDataModule();
    // An older database could hold NULL in the active flag.
    execSql(QStringLiteral("ALTER TABLE SIS_USERS ALTER AKTIFPASIFID DROP NOT NULL"));
}

void TestUsers::cleanupTestCase()
{
    m_folder.destroyDataModule();
}

void TestUsers::init()
{
    // The order matters: the login needs the ID that seeding returns, and the query has to be
    // reopened last to read the new rows and to drop the tab filter an earlier test left in it.
    m_ids = seedUsers(standardUsers());
    logIn(QStringLiteral("Admin"), m_ids.value(QStringLiteral("Admin")));
    reopenUsersAsAfterLogin();
}

void TestUsers::cleanup()
{
    // CurrentUser is global, so it is emptied here to keep one test's login and rights out of the
    // next.
    CurrentUser = TCurrentUser();
}

// The caller owns the window, which is destroyed at the end of the test together with its record
// windows. It is shown at once because the visibility checks on its children need a visible
// parent.
std::unique_ptr<TfrmUsers> TestUsers::openList()
{
    auto list = std::make_unique<TfrmUsers>();
    list->show();
    return list;
}

QStringList TestUsers::shownNames(const TfrmUsers &list) const
{
    ui::GridView *view = list.grUsersDBTableView1;
    // The column is looked up by field name, so moving columns does not break the tests that
    // compare names.
    const int column = view->columnIndexOfField(u"KULLANICIADI");
    QStringList names;
    // Walks the rows as displayed and maps each position to its data row, because displayText()
    // takes data rows. Rows hidden by the search are therefore left out and the result keeps the
    // order on screen.
    for (int visual = 0; visual < view->visibleRowCount(); ++visual)
        names << view->displayText(view->dataRowAt(visual), column);
    return names;
}

void TestUsers::windowAndToolBar()
{
    auto list = openList();
    QCOMPARE(list->windowTitle(), QStringLiteral("Kullanıcı Listesi"));
    QCOMPARE(list->size(), QSize(1100, 700));
    QVERIFY(list->bmUsersBar1->isVisible());
    const QList<QPair<QString, QString>> actions = {
        {"barYeniKayit", "Yeni Kayıt"}, {"barDuzenle", "Düzenle"}, {"barSil", "Kayıt Sil"},
        {"barBul", "Kayıt Bul"},        {"barKapat", "Kapat"},
    };
    // Actions are found by object name rather than through the members, so the test also fails
    // when a name is changed.
    for (const auto &[name, caption] : actions) {
        auto *action = list->findChild<QAction *>(name);
        QVERIFY2(action, qPrintable(name));
        QCOMPARE(action->text(), caption);
        QVERIFY(!action->icon().isNull());
    }
    QVERIFY(!list->gbBulPanel->isVisible());
    QCOMPARE(list->findChild<QFrame *>(QStringLiteral("gbBulPanel")), list->gbBulPanel);
    QCOMPARE(list->tcAktifPasif->count(), 2);
    QCOMPARE(list->tcAktifPasif->tabText(0), QStringLiteral("Aktif"));
    QCOMPARE(list->tcAktifPasif->tabText(1), QStringLiteral("Pasif"));
    QCOMPARE(list->tcAktifPasif->tabWidth(), 65);
    QCOMPARE(list->tcAktifPasif->currentIndex(), 0);
    QCOMPARE(list->txtGridBul->accessibleName(), QStringLiteral("Kayıt Ara"));
    QCOMPARE(list->txtGridBul->width(), 160);
}

void TestUsers::gridColumns()
{
    auto list = openList();
    ui::GridView *view = list->grUsersDBTableView1;
    QCOMPARE(list->findChild<ui::GridView *>(QStringLiteral("grUsersDBTableView1")), view);
    QCOMPARE(view->dataSource(), DM->DsUsers);
    QVERIFY(!view->editingEnabled());
    QVERIFY(view->rowSelect());
    QVERIFY(view->filterButtonsVisible());
    QVERIFY(view->columnChooserEnabled());
    QCOMPARE(view->emptyText(), QStringLiteral(" "));
    QCOMPARE(list->grUsers->navigator()->buttons(), ui::GridNavigator::MoveButtons);
    QVERIFY(list->grUsers->navigatorVisible());

    struct Expected
    {
        const char *caption;
        const char *field;
        ui::GridColumn::Kind kind;
        int width;
    };
    using K = ui::GridColumn::Kind;
    const Expected expected[] = {
        {"Kullanıcı Tipi", "KULLTIPI", K::Text, 120},
        {"Kullanıcı Adı", "KULLANICIADI", K::Text, 250},
        {"Ekle", "EKLE", K::Check, 80},
        {"Düzenle", "DUZENLE", K::Check, 80},
        {"Sil", "SIL", K::Check, 80},
        {"Oku", "OKU", K::Check, 80},
        {"A/P", "AKTIFPASIFID", K::Check, 60},
        {"", "", K::Text, 15},
    };
    // The count is compared first, which keeps expected[i] inside the table in the loop below.
    QCOMPARE(view->columnCount(), int(std::size(expected)));
    for (int i = 0; i < view->columnCount(); ++i) {
        const ui::GridColumn &c = view->column(i);
        QCOMPARE(c.caption, QString::fromUtf8(expected[i].caption));
        QCOMPARE(c.fieldName, QString::fromUtf8(expected[i].field));
        QCOMPARE(c.kind, expected[i].kind);
        QCOMPARE(c.width, expected[i].width);
    }
    // An alignment can also carry vertical bits; masking them out lets the comparison look at the
    // horizontal part alone.
    const auto horizontal = [](Qt::Alignment a) { return int(a & Qt::AlignHorizontal_Mask); };
    QCOMPARE(horizontal(view->column(0).effectiveAlignment()), int(Qt::AlignHCenter));
    QCOMPARE(horizontal(view->column(1).headerAlignment), int(Qt::AlignHCenter));
    QCOMPARE(horizontal(view->column(2).effectiveAlignment()), int(Qt::AlignRight));
    QCOMPARE(horizontal(view->column(6).effectiveAlignment()), int(Qt::AlignHCenter));
    // The eighth column has no field and is 15 wide. It must not react to the user, so each of its
    // interaction flags has to be off.
    const ui::GridColumn &filler = view->column(7);
    QVERIFY(!filler.isBound());
    QVERIFY(!filler.focusable && !filler.sortable && !filler.filterable && !filler.groupable &&
            !filler.movable && !filler.resizable);

    // Type text, check marks and an empty type cell for a type outside 1 to 3.
    const int eski = 3;
    // Data rows follow the seeded order: 0 Admin, 1 Ayşe, 2 Mehmet, 3 Eski. Column 2 is the add
    // right and column 6 the active flag, so value(2, 6) being 0 says that Mehmet is passive.
    QCOMPARE(view->displayText(0, 0), QStringLiteral("Yonetici"));
    QCOMPARE(view->displayText(2, 0), QStringLiteral("Misafir"));
    QCOMPARE(view->displayText(eski, 0), QString());
    QCOMPARE(view->value(0, 2).toInt(), 1);
    QCOMPARE(view->value(2, 6).toInt(), 0);
}

void TestUsers::passwordsNeverShown()
{
    auto list = openList();
    ui::GridView *view = list->grUsersDBTableView1;
    // A negative index means that no column is bound to the field.
    QVERIFY(view->columnIndexOfField(u"SIFRE") < 0);
    QVERIFY(view->columnIndexOfField(u"SIFRETEKRAR") < 0);
    // Not even through the column chooser: every column the user can pick is listed here.
    for (int row = 0; row < DM->QryUsers->recordCount(); ++row) {
        for (int column = 0; column < view->columnCount(); ++column)
            QVERIFY(!view->displayText(row, column).contains(QLatin1String("$argon2")));
    }
    // Searching for a piece of a stored hash finds nothing.
    list->txtGridBul->setText(QStringLiteral("argon2id"));
    // The search text is set without opening the find panel, so the filter has to react to the
    // text itself.
    QCOMPARE(view->visibleRowCount(), 0);
}

void TestUsers::passiveListedRightAfterOpening()
{
    // No tab is touched here. Although "Aktif" is the selected tab, the two passive accounts are
    // listed too until a tab is chosen.
    auto list = openList();
    QCOMPARE(shownNames(*list), (QStringList{"Admin", "Ayşe", "Mehmet", "Eski"}));
}

void TestUsers::activePassiveTabs_data()
{
    QTest::addColumn<QList<int>>("tabs");
    QTest::addColumn<QStringList>("names");
    // Mehmet is stored with 0 and Eski with NULL; both belong under "Pasif", so a plain comparison
    // with 0 in the query would lose Eski.
    QTest::newRow("Pasif: 0 and NULL") << QList<int>{1} << QStringList{"Mehmet", "Eski"};
    // A new list already stands on index 0, so the row goes through 1 first to make the step to 0
    // a real change.
    QTest::newRow("back to Aktif") << QList<int>{1, 0} << QStringList{"Admin", "Ayşe"};
}

void TestUsers::activePassiveTabs()
{
    QFETCH(QList<int>, tabs);
    QFETCH(QStringList, names);
    auto list = openList();
    list->barBul->trigger();
    for (int tab : tabs)
        list->tcAktifPasif->setCurrentIndex(tab);
    QCOMPARE(shownNames(*list), names);
    // The parameter is the reverse of the tab index: tab 0 "Aktif" asks for 1, tab 1 "Pasif" asks
    // for 0.
    QCOMPARE(DM->QryUsers->paramByName(u"APID").asInteger(), tabs.last() == 0 ? 1 : 0);
}

void TestUsers::reopenedListMatchesItsTab_data()
{
    // "chosen" is the tab used in an earlier list, with -1 for no earlier list. "selected" and
    // "names" describe the next list as it opens, "afterAktif" its rows once "Aktif" has been
    // clicked.
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("afterAktif");
    const QStringList active{"Admin", "Ayşe"};
    QTest::newRow("after Pasif") << 1 << 1 << QStringList{"Mehmet", "Eski"} << active;
    QTest::newRow("after Aktif") << 0 << 0 << active << active;
    // Right after the login every account is listed; a click on the selected
    // "Aktif" filters.
    QTest::newRow("after the login")
        << -1 << 0 << QStringList{"Admin", "Ayşe", "Mehmet", "Eski"} << active;
}

void TestUsers::reopenedListMatchesItsTab()
{
    QFETCH(int, chosen);
    QFETCH(int, selected);
    QFETCH(QStringList, names);
    QFETCH(QStringList, afterAktif);
    // The earlier list is destroyed at the end of this block, so what it chose can reach the next
    // list only through state outside the window, such as the shared query.
    if (chosen >= 0) {
        auto earlier = openList();
        earlier->barBul->trigger();
        // Selecting the other tab first guarantees a change of index: for chosen 0 the steps are
        // 1, then 0.
        earlier->tcAktifPasif->setCurrentIndex(1 - chosen);
        earlier->tcAktifPasif->setCurrentIndex(chosen);
    }
    auto list = openList();
    QCOMPARE(list->tcAktifPasif->currentIndex(), selected);
    QCOMPARE(shownNames(*list), names);

    list->barBul->trigger();
    ui::WrapTabBar *tabs = list->tcAktifPasif;
    // A real mouse click is sent because tab 0 may already be selected. Setting the same index
    // again would not stand for the click that must filter the list in the "after the login" row.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(shownNames(*list), afterAktif);
}

void TestUsers::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    const QStringList all = {"Admin", "Ayşe", "Mehmet", "Eski"};
    // The search starts at two characters, counted without surrounding blanks: "  m  " counts as
    // one and leaves the four rows in place. Matching ignores case and includes the displayed
    // type, which is how "misaf" finds Mehmet through "Misafir".
    QTest::newRow("one character") << "e" << all;
    QTest::newRow("one character in blanks") << "  m  " << all;
    QTest::newRow("blanks only") << "    " << all;
    QTest::newRow("two characters") << "ay" << QStringList{"Ayşe"};
    QTest::newRow("any case") << "MEH" << QStringList{"Mehmet"};
    QTest::newRow("type text") << "misaf" << QStringList{"Mehmet"};
    QTest::newRow("no match") << "zz" << QStringList{};
}

void TestUsers::search()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    auto list = openList();
    list->barBul->trigger();
    // The keys arrive one by one, so the filter also passes through each shorter text before the
    // final one.
    QTest::keyClicks(list->txtGridBul, text);
    QCOMPARE(shownNames(*list), names);
}

void TestUsers::findPanelKeepsAndClearsTheSearch()
{
    auto list = openList();
    list->activateWindow();
    // QApplication::focusWidget() is null while no window of the program is active, so the focus
    // check below has to wait for activation.
    QVERIFY(QTest::qWaitForWindowActive(list.get()));
    list->barBul->trigger();
    QVERIFY(list->gbBulPanel->isVisible());
    QCOMPARE(QApplication::focusWidget(), list->txtGridBul);
    QTest::keyClicks(list->txtGridBul, QStringLiteral("ay"));
    QCOMPARE(shownNames(*list), QStringList{"Ayşe"});

    // The action is a toggle. Hiding the panel keeps the filter, while showing it again starts
    // with an empty text and the full list of four.
    list->barBul->trigger();
    QVERIFY(!list->gbBulPanel->isVisible());
    QCOMPARE(shownNames(*list), QStringList{"Ayşe"});

    list->barBul->trigger();
    QVERIFY(list->txtGridBul->text().isEmpty());
    QCOMPARE(shownNames(*list).size(), 4);
}

void TestUsers::recordWindowModes_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("typeIndex");
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("rights");
    QTest::addColumn<bool>("deleteMode");
    // Row 1 is focused for the new record too, yet the name is expected empty: nothing is copied
    // from the focused account.
    QTest::newRow("new") << "barYeniKayit" << 1 << "YENİ KULLANICI KAYIT"
                         << "" << -1 << true << false << false;
    // The type index is the stored type minus one, so type 2 gives index 1. A type outside 1 to 3,
    // as Eski has, leaves the box at -1.
    QTest::newRow("edit") << "barDuzenle" << 1 << "KULLANICI KAYIT - DÜZENLE"
                          << "Ayşe" << 1 << true << true << false;
    QTest::newRow("edit guest") << "barDuzenle" << 2 << "KULLANICI KAYIT - DÜZENLE"
                                << "Mehmet" << 2 << false << false << false;
    QTest::newRow("edit unknown type, NULL active")
        << "barDuzenle" << 3 << "KULLANICI KAYIT - DÜZENLE"
        << "Eski" << -1 << false << false << false;
    QTest::newRow("delete") << "barSil" << 1 << "KULLANICI KAYIT - SİL"
                            << "Ayşe" << 1 << true << true << true;
}

void TestUsers::recordWindowModes()
{
    QFETCH(QString, command);
    QFETCH(int, row);
    QFETCH(QString, caption);
    QFETCH(QString, name);
    QFETCH(int, typeIndex);
    QFETCH(bool, active);
    QFETCH(bool, rights);
    QFETCH(bool, deleteMode);
    auto list = openList();
    // Edit and delete act on the focused row, so it is set before the command runs.
    list->grUsersDBTableView1->setFocusedRow(row);
    list->findChild<QAction *>(command)->trigger();

    // Record windows are children of the list and still windows of their own, which is why they
    // can be found here and also pass isWindow().
    const auto forms = list->findChildren<TfrmUsersKayit *>();
    QCOMPARE(forms.size(), 1);
    TfrmUsersKayit *form = forms.first();
    QVERIFY(form->isVisible());
    QVERIFY(form->isWindow());
    QCOMPARE(form->size(), QSize(370, 370));
    QCOMPARE(form->windowTitle(), caption);
    const bool isNew = command == QLatin1String("barYeniKayit");
    // An ID of 0 marks a record that is not stored yet.
    QCOMPARE(form->EditKayitID->value(), isNew ? 0 : m_ids.value(name));
    QCOMPARE(form->barKaydet->isVisible(), !deleteMode);
    QCOMPARE(form->barKayitSil->isVisible(), deleteMode);
    QCOMPARE(form->gbZemin->isEnabled(), !deleteMode);
    QCOMPARE(form->txtKullaniciAdi->text(), name);
    QCOMPARE(form->txtKullaniciTipi->currentIndex(), typeIndex);
    QCOMPARE(form->chkAktifPasif->isChecked(), active);
    for (QCheckBox *c :
         {form->chkEkleyebilir, form->chkDuzenleyebilir, form->chkOkuyabilir, form->chkSilebilir})
        QCOMPARE(c->isChecked(), rights);
    // Stored passwords never come back into the inputs.
    QVERIFY(form->txtSifre->text().isEmpty());
    QVERIFY(form->txtSifreTekrar->text().isEmpty());
    QCOMPARE(form->txtSifre->echoMode(), QLineEdit::Password);
    QCOMPARE(form->txtSifreTekrar->echoMode(), QLineEdit::Password);
    // The list keeps a pointer to the window for a new record only; edit and delete windows leave
    // it null.
    QCOMPARE(list->YeniKayitForm.data(), isNew ? form : nullptr);
    // Work starts at the first input, or at the delete button when the inputs are locked.
    QWidget *start = deleteMode ? form->bmUsersKayitBar1->widgetForAction(form->barKayitSil)
                                : static_cast<QWidget *>(form->txtKullaniciTipi);
    // The form's own focusWidget() names the input that gets the focus on activation, so this
    // check works without an active window.
    QCOMPARE(form->focusWidget(), start);
}

void TestUsers::enterOpensAnEditWindow()
{
    auto list = openList();
    ui::GridView *view = list->grUsersDBTableView1;
    view->setFocus();
    view->setFocusedRow(2);
    // A letter key must open nothing; Return on the same row does.
    QTest::keyClick(view, Qt::Key_A);
    QVERIFY(list->findChildren<TfrmUsersKayit *>().isEmpty());
    QTest::keyClick(view, Qt::Key_Return);
    const auto forms = list->findChildren<TfrmUsersKayit *>();
    QCOMPARE(forms.size(), 1);
    QCOMPARE(forms.first()->windowTitle(), QStringLiteral("KULLANICI KAYIT - DÜZENLE"));
    QCOMPARE(forms.first()->txtKullaniciAdi->text(), QStringLiteral("Mehmet"));
}

void TestUsers::emptyListOpensNothing()
{
    // Seeding an empty list leaves no account, and the query is reopened because init() had
    // already read the standard ones.
    seedUsers({});
    reopenUsersAsAfterLogin();
    auto list = openList();
    list->barDuzenle->trigger();
    list->barSil->trigger();
    list->grUsersDBTableView1->setFocus();
    QTest::keyClick(list->grUsersDBTableView1, Qt::Key_Return);
    QVERIFY(list->findChildren<TfrmUsersKayit *>().isEmpty());
}

void TestUsers::oneNewWindowManyEditWindows()
{
    auto list = openList();
    list->barYeniKayit->trigger();
    list->YeniKayitForm->txtKullaniciAdi->setText(QStringLiteral("yazılıyor"));
    // The second command must return to the window already open; a fresh one would have lost the
    // typed name.
    list->barYeniKayit->trigger();
    QCOMPARE(list->findChildren<TfrmUsersKayit *>().size(), 1);
    QCOMPARE(list->YeniKayitForm->txtKullaniciAdi->text(), QStringLiteral("yazılıyor"));

    list->grUsersDBTableView1->setFocusedRow(1);
    list->barDuzenle->trigger();
    list->barDuzenle->trigger();
    list->barSil->trigger();
    // One new window, two edit windows and one delete window, although the last three belong to
    // the same row.
    QCOMPARE(list->findChildren<TfrmUsersKayit *>().size(), 4);

    // Closing the new-record window lets the next command open another.
    QPointer<TfrmUsersKayit> first = list->YeniKayitForm;
    first->barKapat->trigger();
    // The window is deleted through the event loop after closing, so the test waits for the
    // guarded pointer to clear.
    QTRY_VERIFY(!first);
    QVERIFY(!list->YeniKayitForm);
    list->barYeniKayit->trigger();
    QVERIFY(list->YeniKayitForm);
    // Three windows were left after the close, and the new one makes four again.
    QCOMPARE(list->findChildren<TfrmUsersKayit *>().size(), 4);
}

void TestUsers::recordWindowsDieWithTheList()
{
    auto list = openList();
    list->barYeniKayit->trigger();
    list->barDuzenle->trigger();
    const auto forms = list->findChildren<TfrmUsersKayit *>();
    QCOMPARE(forms.size(), 2);
    QList<QPointer<TfrmUsersKayit>> watched(forms.begin(), forms.end());
    // Closing the list deletes it, so the unique_ptr must give up ownership first or the window
    // would be deleted twice.
    TfrmUsers *raw = list.release();
    QPointer<TfrmUsers> alive(raw);
    raw->barKapat->trigger();
    QTRY_VERIFY(!alive);
    for (const auto &form : watched)
        QVERIFY(!form);
}

void TestUsers::mainWindowOpensTheListOnce()
{
    TfrmMain main(nullptr, m_folder.folder());
    main.SetLoggedIn(true);
    // Set before show(), since a flag about the first showing has no use afterwards.
    main.LoginOnFirstShow = false;
    main.show();
    main.niKullanicilarClick();
    auto *list = qobject_cast<TfrmUsers *>(main.UsersForm.data());
    QVERIFY(list);
    // The second call must find the open list: the pointer stays the same and the MDI area still
    // holds one sub-window.
    main.niKullanicilarClick();
    QCOMPARE(main.UsersForm.data(), list);
    QCOMPARE(main.tmmVelmora->subWindowList().size(), 1);
    list->barKapat->trigger();
    // Both the main window's pointer and the MDI sub-window have to go, and both do so through the
    // event loop.
    QTRY_VERIFY(!main.UsersForm);
    QTRY_COMPARE(main.tmmVelmora->subWindowList().size(), 0);
}

// The class is declared in a .cpp file, so its moc output has to be included below for the
// Q_OBJECT parts to link.
QTEST_MAIN(TestUsers)
#include "tst_users.moc"
