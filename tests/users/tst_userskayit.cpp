/*
 * Drives the record window for one account through new, edit and delete, and compares its notices
 * and message boxes with what the table then holds. Each test starts with seeded accounts, Admin
 * logged in, recorders for boxes and notices, and a visible list that opens the record windows
 * through openNew() or openRow(). An answer for a question is queued in m_boxes before the action
 * that asks it, because the action runs to its end inside trigger(). Results are read back with
 * stored(), idOf() and userCount() rather than from the window. cleanup() also checks that no
 * update transaction is left open.
 */
#include "app/CurrentUser.h"
#include "app/PasswordHash.h"
#include "app/uMain.h"
#include "common/uUtilOtomatikMesaj.h"
#include "data/uDM.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "ui/GridView.h"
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
#include <QPointer>
#include <QSpinBox>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include <memory>

using namespace velmora::test;

namespace {

// Caption of the boxes that report a database error. Refused input and the lock-out rules use
// "Uyarı" instead, so the caption tells the two kinds apart.
const QString errorCaption = QStringLiteral("Tarvenis");
// These texts must match the notices character for character, including the two blanks after the
// mark. lockOutGuards() relies on the leading ✔ to recognise success.
const QString added = QStringLiteral("✔  Eklendi / Kaydedildi");
const QString updated = QStringLiteral("✔  Güncellendi / Kaydedildi");
const QString notSaved = QStringLiteral("✘  Kaydedilmedi");
const QString deleted = QStringLiteral("✔  Kayıt Silindi");
const QString notDeleted = QStringLiteral("✘  Kayıt Silinmedi");

// One account as the table holds it. The numbers start at -1, a value the tests never expect, so a
// row that was not found cannot pass for one with its flags off.
struct StoredUser
{
    QString name, sifre, sifreTekrar;
    int ekle = -1, duzenle = -1, sil = -1, oku = -1, tipi = -1, aktif = -1;
};

// Reads the row through TransFbDefault instead of the update transaction, so a change counts as
// stored only once it has been committed. For an unknown ID the result keeps its defaults, and an
// empty name is how listFollows() recognises a deleted account.
StoredUser stored(int id)
{
    db::Query q;
    q.setConnection(DM->ConFbVelmora);
    q.setTransaction(DM->TransFbDefault);
    // The fields are read by position below, so the order of this column list and the indexes 0 to
    // 8 have to change together.
    q.setSql(QStringLiteral("SELECT KULLANICIADI, SIFRE, SIFRETEKRAR, EKLE, DUZENLE, SIL, OKU, "
                            "KULLANICITIPI, AKTIFPASIFID FROM SIS_USERS WHERE ID = :ID"));
    q.paramByName(u"ID").setValue(id);
    q.open();
    StoredUser u;
    if (q.isEmpty())
        return u;
    u.name = q.field(0).asString();
    u.sifre = q.field(1).asString();
    u.sifreTekrar = q.field(2).asString();
    u.ekle = q.field(3).asInteger();
    u.duzenle = q.field(4).asInteger();
    u.sil = q.field(5).asInteger();
    u.oku = q.field(6).asInteger();
    u.tipi = q.field(7).asInteger();
    u.aktif = q.field(8).asInteger();
    return u;
}

// MAX gives one row even when nothing matches. Its NULL becomes 0, which means "not found"; for a
// name stored twice the newest, highest ID is returned.
int idOf(const QString &name)
{
    return scalar(QStringLiteral("SELECT MAX(ID) FROM SIS_USERS WHERE KULLANICIADI = :N"),
                  {{QStringLiteral("N"), name}})
        .toInt();
}

} // namespace

// Holds the fixture that init() builds and cleanup() takes down around each test and each data
// row. The record windows belong to m_list, so the pointers the helpers return are not to be
// deleted and become invalid with it.
class TestUsersKayit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void layoutAndNames();
    void validation_data();
    void validation();
    void insertStoresTheNineColumns();
    void newAccountWithoutPasswordGetsTheEmptyOne();
    void secondSaveOfANewWindowUpdates();
    void escapeAsksOnlyForWhatWasNotSaved_data();
    void escapeAsksOnlyForWhatWasNotSaved();
    void editKeepsOrReplacesThePassword_data();
    void editKeepsOrReplacesThePassword();
    void permissions_data();
    void permissions();
    void listFollows_data();
    void listFollows();
    void deleteWaitsHalfASecondProcessingEvents();
    void deleteRefusedByTheConfirmation();
    void databaseRefusalStoresNothing();
    void editOfUserDeletedMeanwhileIsNotReportedAsSaved();
    void failingCommitThenSecondSaveInsertsOnce();
    void refreshFailureAfterCommit_data();
    void refreshFailureAfterCommit();
    void lockOutGuards_data();
    void lockOutGuards();
    void reveal_data();
    void reveal();

private:
    TfrmUsersKayit *openNew();
    // Gives the window this call opened, or null when the command opened none.
    TfrmUsersKayit *openRow(const QString &name, bool deleteMode = false);
    // ID of the account in the grid's focused row, or -1 when no row is focused.
    int focusedId() const;

    QTemporaryDir m_settings;
    AppTestFolder m_folder;
    // Seeded accounts by name. An account saved during a test is not in here; idOf() finds those.
    QMap<QString, int> m_ids;
    std::unique_ptr<TfrmUsers> m_list;
    std::unique_ptr<MessageBoxRecorder> m_boxes;
    std::unique_ptr<NoticeRecorder> m_notices;
};

void TestUsersKayit::initTestCase()
{
    sandboxSettings(m_settings);
    QVERIFY2(m_folder.create(AppTestFolder::Content::SchemaOnly),
             qPrintable(m_folder.errorString()));
    m_folder.connectDataModule();
    // Lets the seeding store an account whose active flag is NULL, the case an older table can
    // contain.
    execSql(QStringLiteral("ALTER TABLE SIS_USERS ALTER AKTIFPASIFID DROP NOT NULL"));
}

void TestUsersKayit::cleanupTestCase()
{
    m_folder.destroyDataModule();
}

void TestUsersKayit::init()
{
    // Seeding comes first because the login uses the returned IDs. The query is then reopened so
    // that the list created below shows the new rows and no filter from the test before.
    m_ids = seedUsers(standardUsers());
    logIn(QStringLiteral("Admin"), m_ids.value(QStringLiteral("Admin")));
    reopenUsersAsAfterLogin();
    // The recorders are in place before the list exists, so a box or notice raised while it opens
    // is caught too.
    m_boxes = std::make_unique<MessageBoxRecorder>();
    m_notices = std::make_unique<NoticeRecorder>();
    m_list = std::make_unique<TfrmUsers>();
    m_list->show();
}

void TestUsersKayit::cleanup()
{
    // The list and its record windows are destroyed while the recorders still exist, so that
    // whatever they raise on the way out is still caught.
    m_list.reset();
    m_notices.reset();
    m_boxes.reset();
    // Reset ahead of the check below, because a failing QVERIFY returns at once and would leave
    // the login to the next test.
    CurrentUser = TCurrentUser();
    // Holds for every test, the failing saves included: a save or delete has to end its
    // transaction by commit or rollback.
    QVERIFY(!DM->TransFbUpdate->isActive());
}

// The list keeps one window for new records, so a second call while it is open gives the same
// window again.
TfrmUsersKayit *TestUsersKayit::openNew()
{
    m_list->barYeniKayit->trigger();
    return m_list->YeniKayitForm;
}

TfrmUsersKayit *TestUsersKayit::openRow(const QString &name, bool deleteMode)
{
    // The account is located by ID, and the query's current row then serves as the grid's data
    // row. An unknown name ends in row -1, so no other account is opened by mistake.
    const int row =
        DM->QryUsers->locate(u"ID", m_ids.value(name)) ? DM->QryUsers->currentRow() : -1;
    m_list->grUsersDBTableView1->setFocusedRow(row);
    // Several windows may be open for one list, as in databaseRefusalStoresNothing(). The new one
    // is recognised as the child that was not there before the command.
    const auto before = m_list->findChildren<TfrmUsersKayit *>();
    (deleteMode ? m_list->barSil : m_list->barDuzenle)->trigger();
    for (TfrmUsersKayit *form : m_list->findChildren<TfrmUsersKayit *>()) {
        if (!before.contains(form))
            return form;
    }
    return nullptr;
}

int TestUsersKayit::focusedId() const
{
    // Takes the row from the grid and reads the ID out of the query, so it reports the grid's
    // focus even if the query's current record stands elsewhere.
    const int row = m_list->grUsersDBTableView1->focusedRow();
    return row < 0 ? -1 : DM->QryUsers->value(row, DM->QryUsers->fieldIndex(u"ID")).toInt();
}

void TestUsersKayit::layoutAndNames()
{
    TfrmUsersKayit *form = openNew();
    QVERIFY(form);
    QVERIFY(form->bmUsersKayitBar1->isVisible());
    const QList<QPair<QString, QString>> actions = {
        {"barKaydet", "Kaydet"},
        {"barKayitSil", "Kayıt Sil"},
        {"barGosterGizle", "Göster"},
        {"barKapat", "Kapat"},
    };
    for (const auto &[name, caption] : actions) {
        auto *action = form->findChild<QAction *>(name);
        QVERIFY2(action, qPrintable(name));
        QCOMPARE(action->text(), caption);
    }
    // Copies of one QIcon share their cache key, so equal keys show that this very icon from the
    // table is in use.
    QCOMPARE(form->barGosterGizle->icon().cacheKey(), TfrmMain::BarSvg24().at(iiGoster).cacheKey());
    const QStringList items = {"Yönetici", "Kullanıcı", "Misafir"};
    QCOMPARE(form->txtKullaniciTipi->count(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(form->txtKullaniciTipi->itemText(i), items.at(i));
    QVERIFY(!form->txtKullaniciTipi->isEditable());
    // The order of this list is part of the test: it is the expected Tab order as well as the set
    // of inputs.
    const QList<QPair<QWidget *, QString>> inputs = {
        {form->txtKullaniciTipi, "Kullanıcı Tipi"},  {form->chkAktifPasif, "Aktif"},
        {form->txtKullaniciAdi, "Kullanıcı Adı"},    {form->txtSifre, "Şifre"},
        {form->txtSifreTekrar, "Şifre Tekrar"},      {form->chkEkleyebilir, "Ekleyebilir"},
        {form->chkDuzenleyebilir, "Düzenleyebilir"}, {form->chkOkuyabilir, "Okuyabilir"},
        {form->chkSilebilir, "Silebilir"},
    };
    QWidget *previous = nullptr;
    for (const auto &[widget, caption] : inputs) {
        // Fails when the object name is missing or shared with a child found earlier, since the
        // lookup would then return another widget.
        QCOMPARE(form->findChild<QWidget *>(widget->objectName()), widget);
        // A check box is announced by its own text, other inputs by their accessible name. An
        // input without an accessible name therefore has to be a check box.
        const QString read = widget->accessibleName().isEmpty()
                                 ? qobject_cast<QCheckBox *>(widget)->text()
                                 : widget->accessibleName();
        QCOMPARE(read, caption);
        QVERIFY(form->gbZemin->isAncestorOf(widget));
        // The first input has no predecessor. From the second on, the focus chain is followed from
        // the previous input, passing over widgets that Tab does not stop at; the first stop must
        // be this input.
        if (previous) {
            QWidget *next = previous->nextInFocusChain();
            while (!(next->focusPolicy() & Qt::TabFocus))
                next = next->nextInFocusChain();
            QCOMPARE(next, widget);
        }
        previous = widget;
    }
    // The ID field lies outside the group that delete mode disables.
    QVERIFY(!form->gbZemin->isAncestorOf(form->EditKayitID));
    QVERIFY(form->txtKullaniciAdi->font().bold());
    // The hint is asked for this widget, so a style set on the input itself is taken into account,
    // not just the application's style.
    QCOMPARE(form->txtSifre->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                form->txtSifre),
             int('*'));
}

void TestUsersKayit::validation_data()
{
    // Each row breaks one rule and leaves the others satisfied, so the message shows which check
    // refused. The last column is the object name of the input that must receive the focus.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sifre");
    QTest::addColumn<QString>("tekrar");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("no type") << -1 << "Zeynep"
                             << ""
                             << ""
                             << "Kullanıcı Tipi seçilmelidir..."
                             << "txtKullaniciTipi";
    // Three blanks: a name counts as missing when nothing but blanks was typed.
    QTest::newRow("blank name") << 1 << "   "
                                << ""
                                << ""
                                << "Kullanıcı Adı bilgisi yazılmalıdır..."
                                << "txtKullaniciAdi";
    QTest::newRow("repeat differs") << 1 << "Zeynep"
                                    << "abc"
                                    << "abd"
                                    << "Şifre ve Şifre Tekrar aynı olmalıdır..."
                                    << "txtSifreTekrar";
    QTest::newRow("repeat missing") << 1 << "Zeynep"
                                    << "abc"
                                    << ""
                                    << "Şifre ve Şifre Tekrar aynı olmalıdır..."
                                    << "txtSifreTekrar";
    // Even with the first password empty the focus goes to the repeat, and a lone repeat is
    // refused rather than taken as "no password".
    QTest::newRow("password missing") << 1 << "Zeynep"
                                      << ""
                                      << "abc"
                                      << "Şifre ve Şifre Tekrar aynı olmalıdır..."
                                      << "txtSifreTekrar";
}

void TestUsersKayit::validation()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(QString, sifre);
    QFETCH(QString, tekrar);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    TfrmUsersKayit *form = openNew();
    form->txtKullaniciTipi->setCurrentIndex(type);
    form->txtKullaniciAdi->setText(name);
    form->txtSifre->setText(sifre);
    form->txtSifreTekrar->setText(tekrar);
    const int before = userCount();
    form->barKaydet->trigger();
    // Comparing the whole list also shows that checking stopped at the first broken rule, with a
    // single box.
    QCOMPARE(m_boxes->texts(), QStringList{message});
    QCOMPARE(m_boxes->last().caption, QStringLiteral("Uyarı"));
    // The form's focusWidget() can be null; an empty name then fails the comparison instead of
    // crashing the test.
    QCOMPARE(form->focusWidget() ? form->focusWidget()->objectName() : QString(), focus);
    QCOMPARE(userCount(), before);
    QVERIFY(m_notices->texts.isEmpty());
}

void TestUsersKayit::insertStoresTheNineColumns()
{
    TfrmUsersKayit *form = openNew();
    form->txtKullaniciTipi->setCurrentIndex(2);
    form->chkAktifPasif->setChecked(false);
    // Blanks around the name have to arrive in the table as typed. They are ignored when deciding
    // whether a name was given, but not removed from it.
    form->txtKullaniciAdi->setText(QStringLiteral(" Zeynep "));
    form->txtSifre->setText(QStringLiteral("çiçek 1"));
    form->txtSifreTekrar->setText(QStringLiteral("çiçek 1"));
    // Two of the four rights are ticked, so a mix-up between the columns shows: add and read are
    // expected as 1, edit and delete as 0.
    form->chkEkleyebilir->setChecked(true);
    form->chkOkuyabilir->setChecked(true);
    form->barKaydet->trigger();
    QVERIFY2(m_boxes->texts().isEmpty(), qPrintable(m_boxes->texts().join('\n')));
    QCOMPARE(m_notices->texts, QStringList{added});

    const int id = idOf(QStringLiteral(" Zeynep "));
    QVERIFY(id > 0);
    // After the insert the window knows its row. It keeps the title of a new record, but its next
    // save is an update.
    QCOMPARE(form->EditKayitID->value(), id);
    QCOMPARE(form->windowTitle(), QStringLiteral("YENİ KULLANICI KAYIT"));
    const StoredUser u = stored(id);
    QCOMPARE(u.name, QStringLiteral(" Zeynep "));
    QVERIFY(TPasswordHash::IsHash(u.sifre));
    // Both columns hold the same string, not two separate hashes of the same password.
    QCOMPARE(u.sifreTekrar, u.sifre);
    // Passwords are case-sensitive, letters outside ASCII included. The upper-case form must be a
    // mismatch and the typed form a match.
    QCOMPARE(TPasswordHash::Verify(u.sifre, QStringLiteral("ÇİÇEK 1")), TPasswordHash::Mismatch);
    QCOMPARE(TPasswordHash::Verify(u.sifre, QStringLiteral("çiçek 1")), TPasswordHash::Match);
    QCOMPARE(u.ekle, 1);
    QCOMPARE(u.duzenle, 0);
    QCOMPARE(u.sil, 0);
    QCOMPARE(u.oku, 1);
    // The third entry has index 2 and is stored as type 3.
    QCOMPARE(u.tipi, 3);
    QCOMPARE(u.aktif, 0);
    // The inputs stay as they were.
    QCOMPARE(form->txtSifre->text(), QStringLiteral("çiçek 1"));
}

void TestUsersKayit::newAccountWithoutPasswordGetsTheEmptyOne()
{
    TfrmUsersKayit *form = openNew();
    form->txtKullaniciTipi->setCurrentIndex(1);
    form->txtKullaniciAdi->setText(QStringLiteral("Zeynep"));
    form->barKaydet->trigger();
    // The account is not left without a hash: the empty text is hashed like any password, so
    // verifying against an empty password gives a match.
    const StoredUser u = stored(form->EditKayitID->value());
    QVERIFY(TPasswordHash::IsHash(u.sifre));
    QCOMPARE(TPasswordHash::Verify(u.sifre, QString()), TPasswordHash::Match);
}

void TestUsersKayit::secondSaveOfANewWindowUpdates()
{
    TfrmUsersKayit *form = openNew();
    form->txtKullaniciTipi->setCurrentIndex(1);
    form->txtKullaniciAdi->setText(QStringLiteral("Zeynep"));
    form->barKaydet->trigger();
    // The first save has put the new ID into the window, which is what turns the second save into
    // an update of the same row.
    const int id = form->EditKayitID->value();
    form->txtKullaniciAdi->setText(QStringLiteral("Zeynep Kaya"));
    form->barKaydet->trigger();
    QCOMPARE(m_notices->texts, (QStringList{added, updated}));
    QCOMPARE(form->EditKayitID->value(), id);
    QCOMPARE(stored(id).name, QStringLiteral("Zeynep Kaya"));
    // One more than the standard accounts; a second insert would have made it two.
    QCOMPARE(userCount(), int(standardUsers().size()) + 1);
}

void TestUsersKayit::escapeAsksOnlyForWhatWasNotSaved_data()
{
    // The text is read in parts: a leading "saved" stores a new name first, an ending "flag"
    // toggles a right. "saved+flag" does both in this order, which leaves one unsaved change.
    QTest::addColumn<QString>("change"); // what the user does before Escape
    QTest::addColumn<bool>("asks");
    QTest::newRow("nothing") << "" << false;
    QTest::newRow("a flag") << "flag" << true;
    QTest::newRow("the type") << "type" << true;
    QTest::newRow("a password") << "password" << true;
    QTest::newRow("saved") << "saved" << false;
    QTest::newRow("changed after saving") << "saved+flag" << true;
}

void TestUsersKayit::escapeAsksOnlyForWhatWasNotSaved()
{
    QFETCH(QString, change);
    QFETCH(bool, asks);
    QPointer<TfrmUsersKayit> form(openRow(QStringLiteral("Ayşe")));
    QVERIFY(form);
    if (change.startsWith(QStringLiteral("saved"))) {
        form->txtKullaniciAdi->setText(QStringLiteral("Ayşe Yılmaz"));
        form->barKaydet->trigger();
        QCOMPARE(m_notices->texts, QStringList{updated});
    }
    if (change.endsWith(QStringLiteral("flag")))
        QTest::keyClick(form->chkSilebilir, Qt::Key_Space);
    // Moves to the next of the three entries and wraps around, so the index is valid and differs
    // from the loaded one. For Ayşe it goes from 1 to 2.
    if (change == QStringLiteral("type"))
        form->txtKullaniciTipi->setCurrentIndex((form->txtKullaniciTipi->currentIndex() + 1) % 3);
    // Nothing is typed into the repeat, so one password input alone has to count as an unsaved
    // change.
    if (change == QStringLiteral("password"))
        QTest::keyClicks(form->txtSifre, QStringLiteral("yeni"));

    // Refused first, the window stays as it was; agreed, it closes.
    m_boxes->answer(QMessageBox::No);
    // The key goes to the focused input, as it would for a user, so Escape must also work from
    // inside an input.
    QTest::keyClick(form->focusWidget() ? form->focusWidget() : form.data(), Qt::Key_Escape);
    // A closed window is deleted by a deferred event. Delivering those events now settles whether
    // it is gone before the checks look.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_boxes->count(), asks ? 1 : 0);
    // With nothing unsaved the first Escape closes the window at once. Otherwise the answer No has
    // to keep it.
    QCOMPARE(form.isNull(), !asks);
    if (!asks)
        return;
    m_boxes->answer(QMessageBox::Yes);
    QTest::keyClick(form.data(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The recorder counts from the start of the test, so this is the first question plus one more.
    QCOMPARE(m_boxes->count(), 2);
    QVERIFY(form.isNull());
}

void TestUsersKayit::editKeepsOrReplacesThePassword_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("works");
    // "works" is the password that must match after the save. With nothing typed it is still the
    // seeded "gizli".
    QTest::newRow("both empty keep it") << ""
                                        << "gizli";
    QTest::newRow("typed replaces it") << "yeni şifre"
                                       << "yeni şifre";
}

void TestUsersKayit::editKeepsOrReplacesThePassword()
{
    QFETCH(QString, typed);
    QFETCH(QString, works);
    const int id = m_ids.value(QStringLiteral("Ayşe"));
    // The exact string is kept so that "password kept" can be told from "same password hashed
    // again".
    const QString before = stored(id).sifre;
    TfrmUsersKayit *form = openRow(QStringLiteral("Ayşe"));
    // A change apart from the password, which shows that the update ran even when the hash stays
    // as it was.
    form->chkSilebilir->setChecked(false);
    form->txtSifre->setText(typed);
    form->txtSifreTekrar->setText(typed);
    form->barKaydet->trigger();
    QCOMPARE(m_notices->texts, QStringList{updated});
    const StoredUser u = stored(id);
    QCOMPARE(u.sil, 0);
    // The hash is unchanged exactly when nothing was typed.
    QCOMPARE(u.sifre == before, typed.isEmpty());
    QCOMPARE(u.sifreTekrar, u.sifre);
    QCOMPARE(TPasswordHash::Verify(u.sifre, works), TPasswordHash::Match);
}

void TestUsersKayit::permissions_data()
{
    // The three numbers are the rights of the logged-in user, not those of the edited account. An
    // empty "boxes" list stands for success, and "storedName" is the name the table must hold at
    // the end.
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("ekle");
    QTest::addColumn<int>("duzenle");
    QTest::addColumn<int>("sil");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("storedName");
    const QString addRefused = QStringLiteral("Kayıt EKLEME yetkisine sahip değilsiniz.");
    const QString editRefused = QStringLiteral("Kayıt DÜZENLEME yetkisine sahip değilsiniz.");
    QTest::newRow("new without add")
        << "new" << 0 << 1 << 1 << QStringList{addRefused} << "Kayıt Ekleme"
        << "";
    // The right is judged per save: the first one inserts and needs the add right, the second
    // updates and needs the edit right. The table therefore keeps "Zeynep".
    QTest::newRow("new: second save needs edit")
        << "new twice" << 1 << 0 << 1 << QStringList{editRefused} << "Kayıt Düzenleme"
        << "Zeynep";
    QTest::newRow("edit without edit")
        << "edit" << 1 << 0 << 1 << QStringList{editRefused} << "Kayıt Düzenleme"
        << "Ayşe";
    QTest::newRow("edit right without add right") << "edit" << 0 << 1 << 0 << QStringList{} << ""
                                                  << "Ayşe Yılmaz";
    QTest::newRow("delete without delete")
        << "delete" << 1 << 1 << 0
        << QStringList{QStringLiteral("Kayıt SİLME yetkisine sahip değilsiniz.")} << "Kayıt Silme"
        << "Ayşe";
}

void TestUsersKayit::permissions()
{
    QFETCH(QString, mode);
    QFETCH(int, ekle);
    QFETCH(int, duzenle);
    QFETCH(int, sil);
    QFETCH(QStringList, boxes);
    QFETCH(QString, caption);
    QFETCH(QString, storedName);
    // These replace the rights that the login in init() gave, after the list is already open but
    // before the record window is.
    CurrentUser.EKLE = qint16(ekle);
    CurrentUser.DUZENLE = qint16(duzenle);
    CurrentUser.SIL = qint16(sil);
    const int users = userCount();
    const int ayse = m_ids.value(QStringLiteral("Ayşe"));

    if (mode.startsWith(QLatin1String("new"))) {
        TfrmUsersKayit *form = openNew();
        form->txtKullaniciTipi->setCurrentIndex(1);
        form->txtKullaniciAdi->setText(QStringLiteral("Zeynep"));
        form->barKaydet->trigger();
        if (mode == QLatin1String("new twice")) {
            form->txtKullaniciAdi->setText(QStringLiteral("Zeynep Kaya"));
            form->barKaydet->trigger();
        }
        // An empty storedName means that the insert was refused, so the number of users must not
        // have grown.
        QCOMPARE(userCount(), users + (storedName.isEmpty() ? 0 : 1));
        if (!storedName.isEmpty())
            QCOMPARE(stored(form->EditKayitID->value()).name, storedName);
    } else if (mode == QLatin1String("edit")) {
        TfrmUsersKayit *form = openRow(QStringLiteral("Ayşe"));
        form->txtKullaniciAdi->setText(QStringLiteral("Ayşe Yılmaz"));
        form->barKaydet->trigger();
        QCOMPARE(stored(ayse).name, storedName);
    } else {
        TfrmUsersKayit *form = openRow(QStringLiteral("Ayşe"), true);
        // No answer is queued here. The right is checked ahead of the question, so the refusal has
        // to be the one box recorded, and the window stays open.
        form->barKayitSil->trigger();
        QCOMPARE(stored(ayse).name, storedName);
        QVERIFY(form->isVisible());
    }
    QCOMPARE(m_boxes->texts(), boxes);
    if (!boxes.isEmpty()) {
        QCOMPARE(m_boxes->last().caption, caption);
        QCOMPARE(m_boxes->last().icon, QMessageBox::Warning);
    }
}

void TestUsersKayit::listFollows_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("focused");
    QTest::newRow("new row focused") << "new"
                                     << "Admin"
                                     << "Zeynep";
    QTest::newRow("edited row kept") << "edit"
                                     << "Mehmet"
                                     << "Mehmet";
    // Ayşe stands in row 1; once she is gone Mehmet moves up into row 1 and gets the focus. For
    // the last row, 3, no row follows, so the focus falls back to row 2, which is Mehmet again.
    QTest::newRow("delete keeps the position") << "delete"
                                               << "Ayşe"
                                               << "Mehmet";
    QTest::newRow("delete of the last row") << "delete"
                                            << "Eski"
                                            << "Mehmet";
}

void TestUsersKayit::listFollows()
{
    QFETCH(QString, mode);
    QFETCH(QString, row);
    QFETCH(QString, focused);
    TfrmUsersKayit *form = nullptr;
    if (mode == QLatin1String("new")) {
        // Starts on another row on purpose, so that the focus has to move to the new account.
        DM->QryUsers->locate(u"ID", m_ids.value(row));
        m_list->grUsersDBTableView1->setFocusedRow(DM->QryUsers->currentRow());
        form = openNew();
        form->txtKullaniciTipi->setCurrentIndex(1);
        form->txtKullaniciAdi->setText(QStringLiteral("Zeynep"));
        form->barKaydet->trigger();
        QCOMPARE(m_list->grUsersDBTableView1->focusedColumn(), 0);
    } else if (mode == QLatin1String("edit")) {
        // The name typed below equals the stored one; the change that counts is the read right,
        // which Mehmet lacks at first.
        form = openRow(row);
        form->txtKullaniciAdi->setText(QStringLiteral("Mehmet"));
        form->chkOkuyabilir->setChecked(true);
        form->barKaydet->trigger();
        // The list shows the change at once.
        ui::GridView *view = m_list->grUsersDBTableView1;
        QCOMPARE(view->value(view->focusedRow(), view->columnIndexOfField(u"OKU")).toInt(), 1);
    } else {
        form = openRow(row, true);
        // Queued before the trigger, because the question is asked and answered inside it.
        m_boxes->answer(QMessageBox::Yes);
        form->barKayitSil->trigger();
        // stored() gives an empty name for a missing row, so this says that the account is gone.
        QVERIFY(!stored(m_ids.value(row)).name.size());
    }
    // A delete shows its question and nothing more; saving must show no box at all.
    QVERIFY2(m_boxes->count() == (mode == QLatin1String("delete") ? 1 : 0),
             qPrintable(m_boxes->texts().join('\n')));
    // Zeynep was not seeded and has no entry in m_ids, so her ID is looked up in the table.
    QCOMPARE(focusedId(),
             focused == QLatin1String("Zeynep") ? idOf(focused) : m_ids.value(focused));
}

void TestUsersKayit::deleteWaitsHalfASecondProcessingEvents()
{
    // A guarded pointer, because the window deletes itself after the delete and both the timer and
    // the checks below still ask for it.
    QPointer<TfrmUsersKayit> form = openRow(QStringLiteral("Mehmet"), true);
    // A timer due before the half second ends (even a coarse one may end it
    // 5 % early) fires inside the wait, with the window still open: events are
    // processed and the wait is not cut short. Timers fire in order of their
    // deadlines, so this holds however slowly the machine runs.
    bool firedWhileOpen = false;
    QTimer::singleShot(450, Qt::PreciseTimer, this,
                       [&] { firedWhileOpen = form && form->isVisible(); });
    m_boxes->answer(QMessageBox::Yes);
    form->barKayitSil->trigger();
    // Checked straight after trigger() returns, without running the event loop here, so the timer
    // can only have fired inside the delete.
    QVERIFY(firedWhileOpen);
    QCOMPARE(m_boxes->last().text,
             QStringLiteral("Kayıt SİSTEMDEN TAMAMEN SİLİNECEKTİR. Silinsin mi?"));
    QCOMPARE(m_notices->texts, QStringList{deleted});
    // By now the window is closed, though its deletion may still be pending; the next line waits
    // for that.
    QVERIFY(!form || !form->isVisible());
    QTRY_VERIFY(!form);
    QCOMPARE(userCount(), int(standardUsers().size()) - 1);
}

void TestUsersKayit::deleteRefusedByTheConfirmation()
{
    TfrmUsersKayit *form = openRow(QStringLiteral("Mehmet"), true);
    m_boxes->answer(QMessageBox::No);
    form->barKayitSil->trigger();
    // No is the default button, so pressing Enter without reading does not delete the account.
    QCOMPARE(m_boxes->last().defaultButton, QMessageBox::No);
    QCOMPARE(userCount(), int(standardUsers().size()));
    QVERIFY(form->isVisible());
    QVERIFY(m_notices->texts.isEmpty());
}

void TestUsersKayit::databaseRefusalStoresNothing()
{
    TfrmUsersKayit *form = openNew();
    form->txtKullaniciTipi->setCurrentIndex(1);
    // One character more than the 50 the input allows.
    const QString tooLong(51, QLatin1Char('x'));
    // The input stops at the column's length; lifted here, the engine refuses.
    QCOMPARE(form->txtKullaniciAdi->maxLength(), 50);
    form->txtKullaniciAdi->setMaxLength(32767);
    form->txtKullaniciAdi->setText(tooLong);
    // The failure notice stays out of the error box's way.
    bool noticeClear = false;
    // Runs when the next box is requested, while a failure notice would still be on screen. It
    // tests the place where the box appears, the centre of its parent window.
    m_boxes->onNext([&](const ui::MessageBoxRequest &request) {
        QWidget *owner = request.parent ? request.parent->window() : form;
        const QPoint centre = owner->frameGeometry().center();
        // Set inside the callback, so the flag also stays false when no box was ever requested.
        noticeClear = true;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            // The notice's area is extended 100 pixels downwards: with its lower edge at y = 200,
            // a centre as low as about y = 300 still counts as covered.
            if (qobject_cast<TfrmOtomatikMesaj *>(w) && w->isVisible() &&
                w->frameGeometry().adjusted(0, 0, 0, 100).contains(centre))
                noticeClear = false;
        }
    });
    form->barKaydet->trigger();
    QCOMPARE(m_notices->texts, QStringList{notSaved});
    QVERIFY(noticeClear);
    QCOMPARE(m_boxes->count(), 1);
    QCOMPARE(m_boxes->last().caption, errorCaption);
    QCOMPARE(m_boxes->last().text,
             QStringLiteral("Kayıt hatası: Yazılan metin alanın alabileceğinden uzun."));
    QVERIFY2(m_boxes->last().detail.contains(QLatin1String("string right truncation")),
             qPrintable(m_boxes->last().detail));
    // Also rules out that the name was cut to 50 characters and stored anyway.
    QCOMPARE(userCount(QStringLiteral("CHAR_LENGTH(KULLANICIADI) >= 50")), 0);
    QCOMPARE(userCount(), int(standardUsers().size()));
    // The window still counts as new, so saving again would insert.
    QCOMPARE(form->EditKayitID->value(), 0);
    QVERIFY(!DM->TransFbUpdate->isActive());

    // An edit refused the same way leaves the row as it was.
    TfrmUsersKayit *edit = openRow(QStringLiteral("Ayşe"));
    edit->txtKullaniciAdi->setMaxLength(32767);
    edit->txtKullaniciAdi->setText(tooLong);
    edit->barKaydet->trigger();
    // The notices add up over the test: one from the refused insert and one from this refused
    // edit.
    QCOMPARE(m_notices->texts, (QStringList{notSaved, notSaved}));
    QCOMPARE(stored(m_ids.value(QStringLiteral("Ayşe"))).name, QStringLiteral("Ayşe"));

    // Within the limit the input keeps 50 characters, and they are stored.
    TfrmUsersKayit *fits = openRow(QStringLiteral("Mehmet"));
    // This window still has its limit of 50, so setText() cuts the 51 characters to 50 without an
    // error.
    fits->txtKullaniciAdi->setText(tooLong);
    QCOMPARE(fits->txtKullaniciAdi->text(), QString(50, QLatin1Char('x')));
    fits->barKaydet->trigger();
    QCOMPARE(m_notices->texts.last(), updated);
    // No name had this length before, as checked above, so the one found comes from this save.
    QCOMPARE(userCount(QStringLiteral("CHAR_LENGTH(KULLANICIADI) = 50")), 1);
}

void TestUsersKayit::editOfUserDeletedMeanwhileIsNotReportedAsSaved()
{
    TfrmUsersKayit *edit = openRow(QStringLiteral("Ayşe"));
    QVERIFY(edit);
    // Removes the row while its window is open. An UPDATE that matches no row is no error in SQL,
    // so the save has to notice by itself that nothing was changed.
    execSql(QStringLiteral("DELETE FROM SIS_USERS WHERE ID = %1")
                .arg(m_ids.value(QStringLiteral("Ayşe"))));
    edit->txtKullaniciAdi->setText(QStringLiteral("Ayşe Yılmaz"));
    edit->barKaydet->trigger();
    QCOMPARE(m_notices->texts, QStringList{notSaved});
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("Kayıt hatası: Kayıt bulunamadı.")});
    // One fewer than the standard accounts: the save must not bring the deleted account back as a
    // new row.
    QCOMPARE(userCount(), int(standardUsers().size()) - 1);
    QVERIFY(!DM->TransFbUpdate->isActive());
}

void TestUsersKayit::failingCommitThenSecondSaveInsertsOnce()
{
    // The engine refuses the first commit of a transaction that wrote a
    // user: a trigger on commit, counting with a sequence (which no
    // rollback takes back).
    execSql(QStringLiteral("CREATE SEQUENCE G_COMMIT_FAILS"));
    execSql(QStringLiteral("CREATE EXCEPTION E_COMMIT_FAILS 'commit refused'"));
    // Marks the transaction through a context variable that lasts as long as the transaction, so
    // the commit trigger can tell a write to SIS_USERS from other commits.
    execSql(QStringLiteral(
                "CREATE TRIGGER T_USERS_WRITTEN FOR SIS_USERS AFTER INSERT OR UPDATE OR DELETE AS "
                "DECLARE X INTEGER; BEGIN "
                "X = RDB$SET_CONTEXT('USER_TRANSACTION', 'USERS_WRITTEN', '1'); END"),
            false);
    // The sequence advances only for marked transactions. The first such commit gets 1 and is
    // refused; the second gets 2 and goes through.
    execSql(QStringLiteral("CREATE TRIGGER T_COMMIT_FAILS ON TRANSACTION COMMIT AS BEGIN "
                           "IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'USERS_WRITTEN') = '1') THEN "
                           "IF (GEN_ID(G_COMMIT_FAILS, 1) = 1) THEN EXCEPTION E_COMMIT_FAILS; "
                           "END"),
            false);
    // A guard, because a failing check returns early and the triggers would then disturb the tests
    // that follow. The triggers are dropped first, as Firebird does not drop an exception or a
    // sequence that a trigger still uses.
    const auto dropTriggers = qScopeGuard([] {
        execSql(QStringLiteral("DROP TRIGGER T_COMMIT_FAILS"));
        execSql(QStringLiteral("DROP TRIGGER T_USERS_WRITTEN"));
        execSql(QStringLiteral("DROP EXCEPTION E_COMMIT_FAILS"));
        execSql(QStringLiteral("DROP SEQUENCE G_COMMIT_FAILS"));
    });

    TfrmUsersKayit *form = openNew();
    form->txtKullaniciTipi->setCurrentIndex(1);
    form->txtKullaniciAdi->setText(QStringLiteral("Zeynep"));
    form->barKaydet->trigger();
    QCOMPARE(m_notices->texts, QStringList{notSaved});
    QVERIFY2(m_boxes->last().text.startsWith(QStringLiteral("Kayıt hatası: ")),
             qPrintable(m_boxes->last().text));
    QVERIFY2(m_boxes->last().text.contains(QStringLiteral("commit refused")),
             qPrintable(m_boxes->last().text));
    // The insert itself had succeeded before the commit failed, so a new ID may already have been
    // known. If the window kept it, the next save would update a row that the rollback removed.
    QCOMPARE(form->EditKayitID->value(), 0);
    QCOMPARE(userCount(QStringLiteral("KULLANICIADI = 'Zeynep'")), 0);
    QVERIFY(!DM->TransFbUpdate->isActive());

    // The same window is saved again with nothing retyped. It has to insert, and report an added
    // record rather than an updated one.
    form->barKaydet->trigger();
    QCOMPARE(m_notices->texts, (QStringList{notSaved, added}));
    QCOMPARE(userCount(QStringLiteral("KULLANICIADI = 'Zeynep'")), 1);
    QCOMPARE(form->EditKayitID->value(), idOf(QStringLiteral("Zeynep")));
}

void TestUsersKayit::refreshFailureAfterCommit_data()
{
    QTest::addColumn<QString>("mode");
    // The notice expected is that of success: the change is already committed when the list fails
    // to refresh, so the failure is reported separately.
    QTest::addColumn<QString>("notice");
    QTest::newRow("insert") << "new" << added;
    QTest::newRow("update") << "edit" << updated;
    QTest::newRow("delete") << "delete" << deleted;
}

void TestUsersKayit::refreshFailureAfterCommit()
{
    QFETCH(QString, mode);
    QFETCH(QString, notice);
    QPointer<TfrmUsersKayit> form;
    if (mode == QLatin1String("new")) {
        form = openNew();
        form->txtKullaniciTipi->setCurrentIndex(1);
        form->txtKullaniciAdi->setText(QStringLiteral("Zeynep"));
    } else {
        // In delete mode the inputs are locked for the user, but setText() still works. The typed
        // name plays no part in a delete.
        form = openRow(QStringLiteral("Mehmet"), mode == QLatin1String("delete"));
        form->txtKullaniciAdi->setText(QStringLiteral("Mehmet Ak"));
    }
    // The list's query can no longer be run again: its filter value is not a number.
    DM->QryUsers->paramByName(u"APID").setValue(QStringLiteral("hepsi"));
    // Repairs the shared query on every way out of the test, early returns included.
    const auto restore = qScopeGuard([] { reopenUsersAsAfterLogin(); });
    // Meant for the delete question; saving asks none.
    m_boxes->answer(QMessageBox::Yes);
    (mode == QLatin1String("delete") ? form->barKayitSil : form->barKaydet)->trigger();

    QCOMPARE(m_notices->texts, QStringList{notice});
    // The last box is looked at because a delete has its question recorded ahead of the refresh
    // error.
    QCOMPARE(m_boxes->last().caption, errorCaption);
    QVERIFY2(m_boxes->last().text.startsWith(QStringLiteral("Grid yenileme hatası: ")),
             qPrintable(m_boxes->last().text));
    if (mode == QLatin1String("new")) {
        QCOMPARE(userCount(QStringLiteral("KULLANICIADI = 'Zeynep'")), 1);
        // The window must have taken over the new ID in spite of the error, or another save would
        // insert the account twice.
        QCOMPARE(form->EditKayitID->value(), idOf(QStringLiteral("Zeynep")));
    } else if (mode == QLatin1String("edit")) {
        QCOMPARE(stored(m_ids.value(QStringLiteral("Mehmet"))).name, QStringLiteral("Mehmet Ak"));
    } else {
        QCOMPARE(userCount(QStringLiteral("KULLANICIADI = 'Mehmet'")), 0);
        QTRY_VERIFY(!form);
    }
}

void TestUsersKayit::lockOutGuards_data()
{
    // The guarded account is "Admin" in each row. "loggedIn" says who acts, "adminId" replaces
    // Admin's ID unless it is 0, and an empty "message" means that the action must succeed.
    QTest::addColumn<QString>("loggedIn");
    // The other administrator "Yedek": none, with every right, or one who cannot read.
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("adminId");
    QTest::addColumn<QString>("message");
    const QString self = QStringLiteral("Oturum açan kullanıcı silinemez.");
    const QString last = QStringLiteral("En az bir aktif yönetici hesabı kalmalıdır.");
    QTest::newRow("delete own account") << "Admin"
                                        << "full"
                                        << "delete" << 0 << self;
    // 40000 does not fit into a signed 16-bit number; cut down to one it becomes -25536. A
    // comparison with such a value would miss that this is the user's own account.
    QTest::newRow("delete own account, ID beyond 16 bits") << "Admin"
                                                           << "full"
                                                           << "delete" << 40000 << self;
    // Ayşe is logged in, so the rule about the own account does not apply and the one about the
    // last administrator has to answer.
    QTest::newRow("delete last administrator") << "Ayşe"
                                               << "none"
                                               << "delete" << 0 << last;
    QTest::newRow("delete one of two administrators") << "Ayşe"
                                                      << "full"
                                                      << "delete" << 0 << "";
    // The other administrator exists and is active but cannot read, and so does not count as one
    // that remains.
    QTest::newRow("delete the one who can read") << "Ayşe"
                                                 << "noread"
                                                 << "delete" << 0 << last;
    QTest::newRow("last administrator made a user") << "Admin"
                                                    << "none"
                                                    << "user" << 0 << last;
    QTest::newRow("last administrator made passive") << "Admin"
                                                     << "none"
                                                     << "passive" << 0 << last;
    QTest::newRow("one of two made passive") << "Admin"
                                             << "full"
                                             << "passive" << 0 << "";
    QTest::newRow("last administrator unticks read") << "Admin"
                                                     << "none"
                                                     << "noread" << 0 << last;
    QTest::newRow("untick read, the other cannot read") << "Admin"
                                                        << "noread"
                                                        << "noread" << 0 << last;
    QTest::newRow("one of two unticks read") << "Admin"
                                             << "full"
                                             << "noread" << 0 << "";
    // Losing both edit and add is refused, while the next row loses edit alone and is allowed: one
    // of the two rights is enough.
    QTest::newRow("last administrator unticks edit and add") << "Admin"
                                                             << "none"
                                                             << "noedit" << 0 << last;
    QTest::newRow("last administrator unticks edit only") << "Admin"
                                                          << "none"
                                                          << "noeditonly" << 0 << "";
    QTest::newRow("last administrator renamed") << "Admin"
                                                << "none"
                                                << "rename" << 0 << "";
}

void TestUsersKayit::lockOutGuards()
{
    QFETCH(QString, loggedIn);
    QFETCH(QString, second);
    QFETCH(QString, action);
    QFETCH(int, adminId);
    QFETCH(QString, message);
    if (second != QLatin1String("none")) {
        QList<SeedUser> users = standardUsers();
        users.append(
            {QStringLiteral("Yedek"), 1, 1, second == QLatin1String("full") ? 1 : 0, QString()});
        // Seeding again gives the accounts new IDs, so the map from init() is replaced as a whole.
        m_ids = seedUsers(users);
    }
    if (adminId) {
        execSql(QStringLiteral("UPDATE SIS_USERS SET ID = %1 WHERE ID = %2")
                    .arg(adminId)
                    .arg(m_ids.value(QStringLiteral("Admin"))));
        // The map has to follow the table, because both the login and openRow() take Admin's ID
        // from it.
        m_ids[QStringLiteral("Admin")] = adminId;
    }
    // Must come after the changes to the table: openRow() locates the ID in this query and would
    // not find a row it has not read. The login follows, since the one from init() may carry an
    // outdated ID.
    reopenUsersAsAfterLogin();
    logIn(loggedIn, m_ids.value(loggedIn));
    const int admin = m_ids.value(QStringLiteral("Admin"));
    const StoredUser before = stored(admin);

    TfrmUsersKayit *form = openRow(QStringLiteral("Admin"), action == QLatin1String("delete"));
    QVERIFY(form);
    if (action == QLatin1String("delete")) {
        // With Yes queued, a question would lead on to the delete. A refused delete therefore has
        // to stop before asking, which the comparison of the boxes below confirms.
        m_boxes->answer(QMessageBox::Yes);
        form->barKayitSil->trigger();
    } else {
        if (action == QLatin1String("user"))
            form->txtKullaniciTipi->setCurrentIndex(1);
        else if (action == QLatin1String("passive"))
            form->chkAktifPasif->setChecked(false);
        else if (action == QLatin1String("noread"))
            form->chkOkuyabilir->setChecked(false);
        else if (action == QLatin1String("noedit")) {
            form->chkDuzenleyebilir->setChecked(false);
            form->chkEkleyebilir->setChecked(false);
        } else if (action == QLatin1String("noeditonly"))
            form->chkDuzenleyebilir->setChecked(false);
        else
            form->txtKullaniciAdi->setText(QStringLiteral("Yönetici"));
        form->barKaydet->trigger();
    }
    if (message.isEmpty()) {
        // One box is allowed for the question before a delete.
        QVERIFY2(m_boxes->texts().size() <= 1, qPrintable(m_boxes->texts().join('\n')));
        QVERIFY(m_notices->texts.size() == 1 && m_notices->texts.first().startsWith(u'✔'));
        return;
    }
    QCOMPARE(m_boxes->texts(), QStringList{message});
    QCOMPARE(m_boxes->last().caption, QStringLiteral("Uyarı"));
    QCOMPARE(m_boxes->last().icon, QMessageBox::Warning);
    // The row is compared with its state before the action, so a warning shown after a change was
    // already stored would be caught.
    const StoredUser after = stored(admin);
    QCOMPARE(after.name, before.name);
    QCOMPARE(after.tipi, before.tipi);
    QCOMPARE(after.aktif, before.aktif);
    QCOMPARE(after.oku, before.oku);
    QCOMPARE(after.duzenle, before.duzenle);
    QVERIFY(m_notices->texts.isEmpty());
}

void TestUsersKayit::reveal_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("deleteMode");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("Admin") << "Admin" << false << true;
    QTest::newRow("ADMIN") << "ADMIN" << false << true;
    // Blanks around the name do not matter and "ADMIN" is accepted, but "admin" is not. Being an
    // administrator under another name is not enough either.
    QTest::newRow("Admin with blanks") << " Admin " << false << true;
    QTest::newRow("Admin in delete mode") << "Admin" << true << true;
    QTest::newRow("admin") << "admin" << false << false;
    QTest::newRow("another administrator") << "Ayşe" << false << false;
}

void TestUsersKayit::reveal()
{
    QFETCH(QString, user);
    QFETCH(bool, deleteMode);
    QFETCH(bool, allowed);
    // The ID is 0 for each row, so the outcome depends on the name alone.
    logIn(user, 0);
    TfrmUsersKayit *form = openRow(QStringLiteral("Ayşe"), deleteMode);
    // Delete mode has its inputs locked, so nothing is typed there and revealing has to show empty
    // text.
    if (!deleteMode) {
        form->txtSifre->setText(QStringLiteral("yeni"));
        form->txtSifreTekrar->setText(QStringLiteral("yeni"));
    }
    form->barGosterGizle->trigger();
    if (!allowed) {
        QCOMPARE(m_boxes->texts(),
                 QStringList{QStringLiteral("'Admin' Kullanıcı ile oturum açılmalıdır...")});
        QCOMPARE(m_boxes->last().caption, QStringLiteral("UYARI"));
        QCOMPARE(m_boxes->last().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // After a refusal both the masking and the caption of the action must be unchanged.
        QCOMPARE(form->txtSifre->echoMode(), QLineEdit::Password);
        QCOMPARE(form->barGosterGizle->text(), QStringLiteral("Göster"));
        return;
    }
    QVERIFY(m_boxes->texts().isEmpty());
    QCOMPARE(form->txtSifre->echoMode(), QLineEdit::Normal);
    QCOMPARE(form->txtSifreTekrar->echoMode(), QLineEdit::Normal);
    // The action is a toggle, and its caption and icon name the next step: "Gizle" while the text
    // is readable, "Göster" while it is masked.
    QCOMPARE(form->barGosterGizle->text(), QStringLiteral("Gizle"));
    QCOMPARE(form->barGosterGizle->icon().cacheKey(), TfrmMain::BarSvg24().at(iiGizle).cacheKey());
    // What is revealed is what was typed, never a stored value.
    QCOMPARE(form->txtSifre->text(), deleteMode ? QString() : QStringLiteral("yeni"));
    // The second trigger must mask both inputs again and bring back the first caption and icon.
    form->barGosterGizle->trigger();
    QCOMPARE(form->txtSifre->echoMode(), QLineEdit::Password);
    QCOMPARE(form->txtSifreTekrar->echoMode(), QLineEdit::Password);
    QCOMPARE(form->barGosterGizle->text(), QStringLiteral("Göster"));
    QCOMPARE(form->barGosterGizle->icon().cacheKey(), TfrmMain::BarSvg24().at(iiGoster).cacheKey());
}

// As the class is declared in this .cpp file, the moc output included below supplies the code that
// Q_OBJECT needs.
QTEST_MAIN(TestUsersKayit)
#include "tst_userskayit.moc"
