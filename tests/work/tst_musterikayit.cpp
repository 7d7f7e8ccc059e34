// The customer cards: the list with its active/passive tabs and the record
// window's rules (required title, checked tax numbers, the e-mail check,
// the discount's range, the user's rights, a card quotations point to, and
// Escape with unsaved input).
#include "app/CurrentUser.h"
#include "app/uMain.h"
#include "data/uDM.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "ui/GridView.h"
#include "ui/NumberEdit.h"
#include "ui/WrapTabWidget.h"
#include "work/uMusteriKayit.h"
#include "work/uMusteriler.h"

#include "../app/AppTestUtil.h"
#include "../users/UsersTestData.h"
#include "support/MessageBoxRecorder.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace velmora::test;

namespace {

// The expected message texts, spelled out here so that a changed wording fails a test. taxField
// has to stand above the two faults built from it, because constants in one source file are
// initialised from top to bottom.
const QString taxField = QStringLiteral("Vergi No / T.C. Kimlik No");
const QString vknFault =
    taxField + QStringLiteral(" geçerli bir vergi kimlik numarası değil; rakamları kontrol edin.");
const QString tcknFault =
    taxField + QStringLiteral(" geçerli bir T.C. kimlik numarası değil; rakamları kontrol edin.");
const QString deleteQuestion = QStringLiteral("Kayıt SİSTEMDEN TAMAMEN SİLİNECEKTİR. Silinsin mi?");
const QString unsavedQuestion =
    QStringLiteral("Kaydedilmemiş bilgiler var. Kaydetmeden kapatılsın mı?");

// Counts the rows that meet the condition; the default is true for any row, so a bare call gives
// the size of the whole table, which is 3 right after init().
int customerCount(const QString &where = QStringLiteral("1 = 1"))
{
    return scalar(QStringLiteral("SELECT COUNT(*) FROM ZLV_MUSTERI WHERE ") + where).toInt();
}

// Reads one field of a card straight from the table, past the window under test. The field name is
// pasted into the statement because SQL cannot bind a column name as a parameter, while the ID is
// bound. The QVariant is handed back as it is, so that a caller can tell NULL from a value with
// isNull().
QVariant column(int id, const char *field)
{
    return scalar(
        QStringLiteral("SELECT %1 FROM ZLV_MUSTERI WHERE ID = :ID").arg(QLatin1String(field)),
        {{QStringLiteral("ID"), id}});
}

// Stores one quotation whose MUSTERIID points to the given card. That link is what deleteRules()
// relies on to get the "1 teklif" question instead of the plain delete question.
void addQuotationFor(int customer)
{
    execSql(QStringLiteral("INSERT INTO ZLV_TEKLIF (NUMARA, YIL, SIRANO, REVIZYON, TARIH, "
                           "KAYITZAMANI, GECERLILIK, UNVAN, KULLANICI, TOPLAM, ACIKLAMA, "
                           "MUSTERIID) VALUES ('2027-0001', 2027, 1, 0, CURRENT_DATE, "
                           "LOCALTIMESTAMP, CURRENT_DATE, 'AKSOY DEMİR', 'Admin', 0, '', %1)")
                .arg(customer));
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with init() and cleanup() around
// each data row as well. A test may therefore count on the three fresh cards, but not on anything
// another test or row has stored.
class TestMusteriKayit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void dialogWithNamedInputs();
    void listShowsActiveOrPassive();
    void validation_data();
    void validation();
    void saveStoresTheCard_data();
    void saveStoresTheCard();
    void editLoadsAndUpdates();
    void permissions_data();
    void permissions();
    void deleteRules_data();
    void deleteRules();
    void escapeAsksAboutUnsavedInput_data();
    void escapeAsksAboutUnsavedInput();
    void closingTheListAsksToo();
    void mainMenuOpensOneList();
    // Has to stay the last slot: init() empties and fills ZLV_MUSTERI, and it would fail for a
    // test that ran after the table is dropped.
    void olderDatabaseDisablesTheCommand();

private:
    TfrmMusteriKayit *openNew();
    TfrmMusteriKayit *openRow(int id, bool deleteMode = false);
    int focusedId() const;

    QTemporaryDir m_settings;
    AppTestFolder m_folder;
    // IDs of the three cards init() stores: m_aksoy and m_kaya are active, m_eski is passive. They
    // are read back from the database for each test, so no test needs to know a fixed number.
    int m_aksoy = 0, m_kaya = 0, m_eski = 0;
    // A list deletes itself once it is closed, yet this pointer owns it too. A test that closes
    // the list has to release() the pointer before the deferred delete runs, or the list would be
    // deleted twice.
    std::unique_ptr<TfrmMusteriler> m_list;
    std::unique_ptr<MessageBoxRecorder> m_boxes;
    std::unique_ptr<NoticeRecorder> m_notices;
};

// Builds the database once for the whole run, with tables but no content of its own for init() to
// work around. When the folder cannot be created, QVERIFY2 returns at once and the data module is
// never connected.
void TestMusteriKayit::initTestCase()
{
    sandboxSettings(m_settings);
    QVERIFY2(m_folder.create(AppTestFolder::Content::SchemaOnly),
             qPrintable(m_folder.errorString()));
    m_folder.connectDataModule();
}

void TestMusteriKayit::cleanupTestCase()
{
    m_folder.destroyDataModule();
}

// Puts the tables, the login and the windows into the same state before each test and each data
// row.
void TestMusteriKayit::init()
{
    // The quotations go first, since they may point to a card through MUSTERIID; in the other
    // order a card would be removed while a quotation still refers to it.
    execSql(QStringLiteral("DELETE FROM ZLV_TEKLIF"));
    execSql(QStringLiteral("DELETE FROM ZLV_MUSTERI"));
    // Inserts one card and returns its ID. MAX(ID) finds the new row because generated IDs rise
    // and nothing else inserts customers between the two statements.
    auto add = [](const QString &values) {
        execSql(QStringLiteral("INSERT INTO ZLV_MUSTERI (UNVAN, KISAAD, VERGIDAIRESI, VERGINO, "
                               "IL, EPOSTA, ISKONTO, AKTIFPASIFID) VALUES (%1)")
                    .arg(values));
        return scalar(QStringLiteral("SELECT MAX(ID) FROM ZLV_MUSTERI")).toInt();
    };
    m_aksoy = add(QStringLiteral("'AKSOY DEMİR LTD. ŞTİ.', 'Aksoy', 'Ulus', '1234567890', "
                                 "'Ankara', 'satis@aksoy.com.tr', 5, 1"));
    // The tax number obeys both check digit rules of a T.C. number. The digits in odd places (1,
    // 3, 5, 7, 9) add up to 2 and those in even places to 0, so the tenth is (2 * 7 - 0) mod 10 =
    // 4. The first ten add up to 6, which is the eleventh.
    m_kaya = add(QStringLiteral("'Mehmet Kaya', NULL, NULL, '10000000146', 'Konya', NULL, 0, 1"));
    m_eski = add(QStringLiteral("'ESKİ YAPI', NULL, NULL, NULL, NULL, NULL, 0, 0"));
    logIn(QStringLiteral("Admin"), 1);
    // The recorders are set up before the list is built and shown, so that a box or notice raised
    // while it opens is recorded too.
    m_boxes = std::make_unique<MessageBoxRecorder>();
    m_notices = std::make_unique<NoticeRecorder>();
    m_list = std::make_unique<TfrmMusteriler>();
    m_list->show();
}

void TestMusteriKayit::cleanup()
{
    // Taken down in the reverse order of init(): the list goes while the recorders still exist, so
    // a box raised on the way out is caught instead of waiting for a click.
    m_list.reset();
    m_notices.reset();
    m_boxes.reset();
    CurrentUser = TCurrentUser();
    // A test must not leave the update transaction open. The check comes last because QVERIFY
    // returns on failure, and the resets above have to be done by then.
    QVERIFY(!DM->TransFbUpdate->isActive());
}

// Goes through the list's own command, as a user would, and returns the window the list keeps in
// YeniKayitForm. While that window is open, a second call returns the same one.
TfrmMusteriKayit *TestMusteriKayit::openNew()
{
    m_list->barYeniKayit->trigger();
    return m_list->YeniKayitForm;
}

// Focuses the card's row and triggers the edit or delete command on it. An ID missing from the
// current tab gives row -1, that is, no focused row. The result is nullptr when the command opened
// no further window.
TfrmMusteriKayit *TestMusteriKayit::openRow(int id, bool deleteMode)
{
    db::Query *qry = m_list->QryMusteriler;
    m_list->grMusterilerDBTableView1->setFocusedRow(qry->locate(u"ID", id) ? qry->currentRow()
                                                                           : -1);
    // The new window is found by comparison: it is the child that was not there before the
    // trigger. Windows opened earlier in the same test are thus never returned by mistake.
    const auto before = m_list->findChildren<TfrmMusteriKayit *>();
    (deleteMode ? m_list->barSil : m_list->barDuzenle)->trigger();
    for (TfrmMusteriKayit *form : m_list->findChildren<TfrmMusteriKayit *>()) {
        if (!before.contains(form))
            return form;
    }
    return nullptr;
}

// Uses the row number of the view as a row number of the query, the same equality openRow() relies
// on when it passes currentRow() to the view. Without a focused row the result is -1, which no
// stored card has.
int TestMusteriKayit::focusedId() const
{
    const int row = m_list->grMusterilerDBTableView1->focusedRow();
    db::Query *qry = m_list->QryMusteriler;
    return row < 0 ? -1 : qry->value(row, qry->fieldIndex(u"ID")).toInt();
}

void TestMusteriKayit::dialogWithNamedInputs()
{
    TfrmMusteriKayit *form = openNew();
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("YENİ MÜŞTERİ KAYIT"));
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(form);
    QVERIFY(window);
    QCOMPARE(window->role(), QAccessible::Dialog);
    // The order matters as well as the captions: the loop below also reads this list as the
    // expected Tab order, so an input added to the window belongs here at its place in that order.
    const QList<QPair<QWidget *, QString>> inputs = {
        {form->txtUnvan, "Ünvan"},
        {form->txtKisaAd, "Kısa Ad"},
        {form->chkAktifPasif, "Aktif"},
        {form->txtVergiDairesi, "Vergi Dairesi"},
        {form->txtVergiNo, "Vergi No / T.C. Kimlik No"},
        {form->txtAdres, "Adres"},
        {form->txtIlce, "İlçe"},
        {form->txtIl, "İl"},
        {form->txtTelefon1, "Telefon 1"},
        {form->txtTelefon2, "Telefon 2"},
        {form->txtEposta, "E-posta"},
        {form->txtYetkili, "Yetkili Kişi"},
        {form->txtIskonto, "Varsayılan İskonto"},
        {form->txtAciklama, "Not"},
    };
    QWidget *previous = nullptr;
    // Each input must carry its caption as its accessible name, so that a screen reader can
    // announce it, and must lie inside gbZemin, the part that permissions() expects to be disabled
    // in delete mode.
    for (const auto &[widget, caption] : inputs) {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(a);
        QCOMPARE(a->text(QAccessible::Name), caption);
        QVERIFY(form->gbZemin->isAncestorOf(widget));
        if (previous) {
            QWidget *next = previous->nextInFocusChain();
            // The focus chain also holds widgets that Tab passes over, such as labels and frames.
            // They are skipped, so that the comparison is with the input the user would really
            // reach next.
            while (!(next->focusPolicy() & Qt::TabFocus))
                next = next->nextInFocusChain();
            QCOMPARE(next->objectName(), widget->objectName());
        }
        previous = widget;
    }
    // The record's ID sits outside the group of inputs, and 0 in it marks a card that is not
    // stored yet; the save tests read the same field to learn whether a row was added.
    QVERIFY(!form->gbZemin->isAncestorOf(form->EditKayitID));
    QCOMPARE(form->EditKayitID->value(), 0);
    QVERIFY(form->chkAktifPasif->isChecked());
    // A second "Yeni Kayıt" brings the same window forward.
    QCOMPARE(openNew(), form);
}

void TestMusteriKayit::listShowsActiveOrPassive()
{
    // Collects the IDs the query holds for the current tab. They are sorted because the list's own
    // order is not the point here; m_aksoy was inserted before m_kaya, so the expected pair is
    // already ascending.
    auto shownIds = [this] {
        QList<int> ids;
        db::Query *qry = m_list->QryMusteriler;
        for (int r = 0; r < qry->recordCount(); ++r)
            ids << qry->value(r, qry->fieldIndex(u"ID")).toInt();
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    QCOMPARE(m_list->tcAktifPasif->currentIndex(), 0);
    QCOMPARE(shownIds(), (QList<int>{m_aksoy, m_kaya}));
    m_list->barBul->trigger();
    QVERIFY(m_list->gbBulPanel->isVisible());
    m_list->tcAktifPasif->setCurrentIndex(1);
    QCOMPARE(shownIds(), (QList<int>{m_eski}));
    m_list->tcAktifPasif->setCurrentIndex(0);
    // Lower case input has to find "AKSOY DEMİR LTD. ŞTİ.". The search narrows the rows the view
    // shows, from two to one, and the focus must be on the row that is left.
    m_list->txtGridBul->setText(QStringLiteral("aksoy"));
    QCOMPARE(m_list->grMusterilerDBTableView1->visibleRowCount(), 1);
    QCOMPARE(focusedId(), m_aksoy);
}

// Each row breaks one rule and keeps the other inputs acceptable, so the message and the focused
// input can be traced to that rule alone.
void TestMusteriKayit::validation_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("taxNumber");
    QTest::addColumn<QString>("email");
    QTest::addColumn<double>("discount");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    const QString title = QStringLiteral("YENİ FİRMA");
    QTest::newRow("blank title") << "   "
                                 << "1234567890"
                                 << "" << 0.0 << "Ünvan bilgisi yazılmalıdır..."
                                 << "txtUnvan";
    QTest::newRow("vkn check digit") << title << "1234567891"
                                     << "" << 0.0 << vknFault << "txtVergiNo";
    // This number passes the VKN check digit: its first nine digits yield 6, 8, 2, 0, 9, 2, 2, 6
    // and 1, together 36, and 10 - 6 = 4 is the tenth digit. It takes a rule of its own against
    // equal digits to refuse it.
    QTest::newRow("vkn all same digits") << title << "4444444444"
                                         << "" << 0.0 << vknFault << "txtVergiNo";
    QTest::newRow("tckn check digits") << title << "10000000147"
                                       << "" << 0.0 << tcknFault << "txtVergiNo";
    // Both check digits are right here too. The odd places add up to 20 and the even ones to 16,
    // so (140 - 16) mod 10 = 4 is the tenth digit, and the first ten add up to 40, which gives 0.
    // The leading zero is the sole reason to refuse it.
    QTest::newRow("tckn leading zero") << title << "01234567840"
                                       << "" << 0.0 << tcknFault << "txtVergiNo";
    QTest::newRow("wrong length")
        << title << "123456789"
        << "" << 0.0
        << taxField + QStringLiteral(" 10 haneli vergi kimlik numarası ya da 11 haneli T.C. "
                                     "kimlik numarası olmalıdır.")
        << "txtVergiNo";
    // Twelve digits. An input limited to eleven characters would silently cut them to 12345678901,
    // and the user would get a message about a number that was never pasted.
    QTest::newRow("pasted too long, never cut")
        << title << "123456789012"
        << "" << 0.0
        << taxField + QStringLiteral(" 10 haneli vergi kimlik numarası ya da 11 haneli T.C. "
                                     "kimlik numarası olmalıdır.")
        << "txtVergiNo";
    // Ten characters long, so the length is right and the message has to come from the digits
    // rule.
    QTest::newRow("letters") << title << "12345678a0"
                             << "" << 0.0
                             << taxField + QStringLiteral(" yalnızca rakamlardan oluşmalıdır.")
                             << "txtVergiNo";
    QTest::newRow("e-mail without a dot")
        << title << ""
        << "satis@aksoy" << 0.0 << "E-posta geçerli bir e-posta adresi olmalıdır!"
        << "txtEposta";
    // The expected text is the start of the message; validation() compares with startsWith(),
    // which leaves the range named after it open.
    QTest::newRow("negative discount") << title << ""
                                       << "" << -5.0 << "Varsayılan İskonto değeri "
                                       << "txtIskonto";
}

void TestMusteriKayit::validation()
{
    QFETCH(QString, title);
    QFETCH(QString, taxNumber);
    QFETCH(QString, email);
    QFETCH(double, discount);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    TfrmMusteriKayit *form = openNew();
    form->txtUnvan->setText(title);
    form->txtVergiNo->setText(taxNumber);
    form->txtEposta->setText(email);
    form->txtIskonto->setValue(discount);
    const int before = customerCount();
    form->barKaydet->trigger();
    // Exactly one box, even if several rules could be checked: the save stops at the first fault
    // it reports.
    QCOMPARE(m_boxes->count(), 1);
    QVERIFY2(m_boxes->last().text.startsWith(message), qPrintable(m_boxes->last().text));
    QCOMPARE(m_boxes->last().caption, QStringLiteral("Uyarı"));
    // The form's own focusWidget() is asked, because it names the input chosen inside the window
    // even when the desktop has not made that window active.
    QCOMPARE(form->focusWidget() ? form->focusWidget()->objectName() : QString(), focus);
    QCOMPARE(customerCount(), before);
    QCOMPARE(form->EditKayitID->value(), 0);
    QVERIFY(m_notices->texts.isEmpty());
    // What was typed stays, to be put right.
    QCOMPARE(form->txtVergiNo->text(), taxNumber);
}

void TestMusteriKayit::saveStoresTheCard_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("firm's VKN") << "1234567890" << QVariant(QStringLiteral("1234567890"));
    // With its blanks the text is 13 characters long, so it passes the length rule only if the
    // blanks are removed before the check, and the stored number must be without them.
    QTest::newRow("person's TCKN, blanks around")
        << " 10000000146 " << QVariant(QStringLiteral("10000000146"));
    QTest::newRow("none") << "" << QVariant();
}

void TestMusteriKayit::saveStoresTheCard()
{
    QFETCH(QString, typed);
    QFETCH(QVariant, stored);
    TfrmMusteriKayit *form = openNew();
    form->txtUnvan->setText(QStringLiteral("ÇELİK YAPI A.Ş."));
    form->txtKisaAd->setText(QStringLiteral("Çelik"));
    form->txtVergiDairesi->setText(QStringLiteral("Kavaklıdere"));
    form->txtVergiNo->setText(typed);
    form->txtAdres->setText(QStringLiteral("Sanayi Cad. No: 4"));
    form->txtIlce->setText(QStringLiteral("Ostim"));
    form->txtIl->setText(QStringLiteral("Ankara"));
    form->txtTelefon1->setText(QStringLiteral("0312 555 10 20"));
    form->txtEposta->setText(QStringLiteral("teklif@celikyapi.com.tr"));
    form->txtYetkili->setText(QStringLiteral("Ayşe Demir"));
    form->txtIskonto->setValue(12.5);
    form->txtAciklama->setText(QStringLiteral("Vadeli çalışır"));
    form->chkAktifPasif->setChecked(false);
    form->barKaydet->trigger();

    // Comparing the list of texts with an empty one, instead of a count, prints the unexpected
    // message when the test fails.
    QCOMPARE(m_boxes->texts(), QStringList());
    QCOMPARE(m_notices->texts, QStringList{QStringLiteral("✔  Eklendi / Kaydedildi")});
    const int id = form->EditKayitID->value();
    QVERIFY(id > 0);
    QCOMPARE(column(id, "UNVAN").toString(), QStringLiteral("ÇELİK YAPI A.Ş."));
    QCOMPARE(column(id, "VERGINO"), stored);
    QCOMPARE(column(id, "VERGIDAIRESI").toString(), QStringLiteral("Kavaklıdere"));
    QCOMPARE(column(id, "ILCE").toString(), QStringLiteral("Ostim"));
    QCOMPARE(column(id, "TELEFON1").toString(), QStringLiteral("0312 555 10 20"));
    // Telefon 2 was left untouched above, and an input left empty is stored as NULL, not as an
    // empty text.
    QVERIFY(column(id, "TELEFON2").isNull());
    QCOMPARE(column(id, "EPOSTA").toString(), QStringLiteral("teklif@celikyapi.com.tr"));
    QCOMPARE(column(id, "YETKILI").toString(), QStringLiteral("Ayşe Demir"));
    QCOMPARE(column(id, "ISKONTO").toDouble(), 12.5);
    QCOMPARE(column(id, "ACIKLAMA").toString(), QStringLiteral("Vadeli çalışır"));
    QCOMPARE(column(id, "AKTIFPASIFID").toInt(), 0);
    QVERIFY(form->isVisible());
    // A successful save makes the present content the new reference, so the window stays open but
    // closing it would not ask.
    QVERIFY(!form->HasUnsavedInput());

    // The window now holds the card: the next save changes it, adds none.
    const int count = customerCount();
    // EditKayitID now holds the new ID, which turns the second save into an update. 100 percent is
    // still an accepted discount.
    form->txtIskonto->setValue(100.0);
    form->barKaydet->trigger();
    QCOMPARE(customerCount(), count);
    QCOMPARE(column(id, "ISKONTO").toDouble(), 100.0);
    QCOMPARE(m_notices->texts.last(), QStringLiteral("✔  Güncellendi / Kaydedildi"));
}

void TestMusteriKayit::editLoadsAndUpdates()
{
    TfrmMusteriKayit *form = openRow(m_aksoy);
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("MÜŞTERİ KAYIT - DÜZENLE"));
    QCOMPARE(form->EditKayitID->value(), m_aksoy);
    QCOMPARE(form->txtUnvan->text(), QStringLiteral("AKSOY DEMİR LTD. ŞTİ."));
    QCOMPARE(form->txtVergiNo->text(), QStringLiteral("1234567890"));
    QCOMPARE(form->txtEposta->text(), QStringLiteral("satis@aksoy.com.tr"));
    QCOMPARE(form->txtIskonto->number(), 5.0);
    QVERIFY(form->chkAktifPasif->isChecked());
    // Filling the inputs from the stored card must not count as typing, or closing an untouched
    // window would ask about unsaved input.
    QVERIFY(!form->HasUnsavedInput());
    // A firm's number is replaced by a person's, so the kind may change on an existing card.
    // m_kaya already has this very number, and the save must still go through: two cards may share
    // a tax number.
    form->txtVergiNo->setText(QStringLiteral("10000000146"));
    form->txtIl->setText(QStringLiteral("İzmir"));
    form->barKaydet->trigger();
    QCOMPARE(m_boxes->texts(), QStringList());
    QCOMPARE(column(m_aksoy, "VERGINO").toString(), QStringLiteral("10000000146"));
    QCOMPARE(column(m_aksoy, "IL").toString(), QStringLiteral("İzmir"));
    QCOMPARE(customerCount(), 3);
    // The list follows and stays on the card.
    QCOMPARE(focusedId(), m_aksoy);
    db::Query *qry = m_list->QryMusteriler;
    QCOMPARE(qry->value(qry->currentRow(), qry->fieldIndex(u"IL")).toString(),
             QStringLiteral("İzmir"));
}

// The expected count is 3 in each row, since the refused commands and the one permitted edit
// neither add nor remove a card. The "edit alone" row shows that changing a card needs neither the
// add nor the delete right.
void TestMusteriKayit::permissions_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("ekle");
    QTest::addColumn<int>("duzenle");
    QTest::addColumn<int>("sil");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("count");
    QTest::newRow("new without add")
        << "new" << 0 << 1 << 1 << "Kayıt EKLEME yetkisine sahip değilsiniz." << 3;
    QTest::newRow("edit without edit")
        << "edit" << 1 << 0 << 1 << "Kayıt DÜZENLEME yetkisine sahip değilsiniz." << 3;
    QTest::newRow("edit with edit alone") << "edit" << 0 << 1 << 0 << "" << 3;
    QTest::newRow("delete without delete")
        << "delete" << 1 << 1 << 0 << "Kayıt SİLME yetkisine sahip değilsiniz." << 3;
}

void TestMusteriKayit::permissions()
{
    QFETCH(QString, mode);
    QFETCH(int, ekle);
    QFETCH(int, duzenle);
    QFETCH(int, sil);
    QFETCH(QString, box);
    QFETCH(int, count);
    // The rights change after init() has logged in and opened the list. The windows below still
    // open, which shows that the right is checked when the user saves or deletes.
    CurrentUser.EKLE = qint16(ekle);
    CurrentUser.DUZENLE = qint16(duzenle);
    CurrentUser.SIL = qint16(sil);
    if (mode == QLatin1String("new")) {
        TfrmMusteriKayit *form = openNew();
        form->txtUnvan->setText(QStringLiteral("YENİ FİRMA"));
        form->barKaydet->trigger();
    } else if (mode == QLatin1String("edit")) {
        TfrmMusteriKayit *form = openRow(m_kaya);
        form->txtUnvan->setText(QStringLiteral("Mehmet Kaya (Usta)"));
        form->barKaydet->trigger();
        QCOMPARE(column(m_kaya, "UNVAN").toString(), box.isEmpty()
                                                         ? QStringLiteral("Mehmet Kaya (Usta)")
                                                         : QStringLiteral("Mehmet Kaya"));
    } else {
        TfrmMusteriKayit *form = openRow(m_kaya, true);
        // In delete mode the card is there to be looked at: the inputs are disabled and the save
        // command is hidden. After a refused delete the window stays open.
        QVERIFY(!form->gbZemin->isEnabled());
        QVERIFY(!form->barKaydet->isVisible());
        form->barKayitSil->trigger();
        QVERIFY(form->isVisible());
    }
    QCOMPARE(m_boxes->texts(), box.isEmpty() ? QStringList() : QStringList{box});
    QCOMPARE(customerCount(), count);
}

// An active value of -1 means the card is gone and has no state to compare; otherwise it is the
// expected AKTIFPASIFID. Yes on a card without quotations leaves 3 - 1 = 2 cards, while Yes on a
// quoted one keeps all 3 and sets it to 0.
void TestMusteriKayit::deleteRules_data()
{
    QTest::addColumn<bool>("quoted");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("active");
    QTest::addColumn<QString>("box");
    const QString quotedBox = QStringLiteral("Bu müşteriye ait 1 teklif kayıtlı; müşteri "
                                             "silinemez, yalnızca pasif yapılabilir. Pasif "
                                             "yapılsın mı?");
    QTest::newRow("no quotations, confirmed")
        << false << QMessageBox::Yes << 2 << -1 << deleteQuestion;
    QTest::newRow("no quotations, not confirmed")
        << false << QMessageBox::No << 3 << 1 << deleteQuestion;
    QTest::newRow("quoted, made passive") << true << QMessageBox::Yes << 3 << 0 << quotedBox;
    QTest::newRow("quoted, left as it is") << true << QMessageBox::No << 3 << 1 << quotedBox;
}

void TestMusteriKayit::deleteRules()
{
    QFETCH(bool, quoted);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(int, count);
    QFETCH(int, active);
    QFETCH(QString, box);
    if (quoted)
        addQuotationFor(m_aksoy);
    // A QPointer, because the window may delete itself once the card is deleted; it then turns
    // null instead of dangling.
    QPointer<TfrmMusteriKayit> form = openRow(m_aksoy, true);
    QCOMPARE(form->windowTitle(), QStringLiteral("MÜŞTERİ KAYIT - SİL"));
    // The answer is set beforehand, since the question is asked and answered while trigger() is
    // still running.
    m_boxes->answer(answer);
    form->barKayitSil->trigger();
    QCOMPARE(m_boxes->texts(), QStringList{box});
    QCOMPARE(customerCount(), count);
    if (active >= 0)
        QCOMPARE(column(m_aksoy, "AKTIFPASIFID").toInt(), active);
    // Two cards left means the card was really deleted, so the notice is due and the window has to
    // be closed or already destroyed.
    if (count == 2) {
        QCOMPARE(m_notices->texts, QStringList{QStringLiteral("✔  Kayıt Silindi")});
        QVERIFY(!form || !form->isVisible());
    }
    if (active == 0) {
        // Gone from the active list, on the passive one.
        db::Query *qry = m_list->QryMusteriler;
        QVERIFY(!qry->locate(u"ID", m_aksoy));
        m_list->tcAktifPasif->setCurrentIndex(1);
        QVERIFY(qry->locate(u"ID", m_aksoy));
    }
}

void TestMusteriKayit::escapeAsksAboutUnsavedInput_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("save");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("boxes");
    // The answer is No wherever no question is expected: if one came up after all, it would keep
    // the window open and the row would fail on that as well.
    QTest::newRow("nothing typed") << "" << false << QMessageBox::No << true << 0;
    QTest::newRow("typed, keeps the window") << "AKS" << false << QMessageBox::No << false << 1;
    QTest::newRow("typed, lets it go") << "AKS" << false << QMessageBox::Yes << true << 1;
    QTest::newRow("typed and saved") << "AKS" << true << QMessageBox::No << true << 0;
}

void TestMusteriKayit::escapeAsksAboutUnsavedInput()
{
    QFETCH(QString, typed);
    QFETCH(bool, save);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, closes);
    QFETCH(int, boxes);
    QPointer<TfrmMusteriKayit> form = openNew();
    form->txtUnvan->setFocus();
    // Real key strokes are sent instead of setText(), so the input takes the same path as a user's
    // typing.
    QTest::keyClicks(form->txtUnvan, typed);
    if (save)
        form->barKaydet->trigger();
    m_boxes->answer(answer);
    QTest::keyClick(form->txtUnvan, Qt::Key_Escape);
    QCOMPARE(m_boxes->count(), boxes);
    if (boxes)
        QCOMPARE(m_boxes->last().text, unsavedQuestion);
    // A closed window is deleted through a posted event, and no event loop runs inside the test.
    // Without this call form would still be set and a closed window would look like an open one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(form.isNull(), closes);
    if (!closes) {
        QVERIFY(form->isVisible());
        QCOMPARE(form->txtUnvan->text(), typed);
    }
}

// Closing the list has to ask for its record windows too. No keeps both windows open; Yes closes
// both and drops the typed phone number, so TELEFON1 is still NULL in the table.
void TestMusteriKayit::closingTheListAsksToo()
{
    QPointer<TfrmMusteriKayit> form = openRow(m_kaya);
    form->txtTelefon1->setText(QStringLiteral("0332 111 22 33"));
    m_boxes->answer(QMessageBox::No);
    QVERIFY(!m_list->close());
    QCOMPARE(m_boxes->texts(), QStringList{unsavedQuestion});
    QVERIFY(form && form->isVisible());
    QVERIFY(m_list->isVisible());
    m_boxes->answer(QMessageBox::Yes);
    QVERIFY(m_list->close());
    QVERIFY(column(m_kaya, "TELEFON1").isNull());
    // Closed lists free themselves.
    const QPointer<TfrmMusteriler> list = m_list.release();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!list);
    QVERIFY(!form);
}

void TestMusteriKayit::mainMenuOpensOneList()
{
    // The fixture's list is removed first, so that the list in this test is the one the main
    // window opens.
    m_list.reset();
    TfrmMain main(nullptr, m_folder.folder());
    // Keeps the login window out of the test; init() has already set the user, and SetLoggedIn()
    // puts the main window into the matching state.
    main.LoginOnFirstShow = false;
    main.SetLoggedIn(true);
    QVERIFY(main.barMusteriler->isEnabled());
    QCOMPARE(main.barMusteriler->toolTip(), QStringLiteral("Müşteriler"));
    main.barMusteriler->trigger();
    QPointer<QWidget> first = main.MusterilerForm;
    QVERIFY(qobject_cast<TfrmMusteriler *>(first));
    main.barMusteriler->trigger();
    QCOMPARE(main.MusterilerForm, first);
    QCOMPARE(m_boxes->count(), 0);
    // Without the right to read, nothing opens.
    first->close();
    // Runs the posted deletion of the closed list. The main window's pointer has to be empty
    // afterwards, or the next click would be taken for a second one on an open list.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!main.MusterilerForm);
    // The command stays as it is when the right is withdrawn, so the refusal has to come from the
    // check made on the click.
    CurrentUser.OKU = 0;
    main.barMusteriler->trigger();
    QVERIFY(!main.MusterilerForm);
    QCOMPARE(m_boxes->texts(),
             QStringList{QStringLiteral("Kayıt OKUMA yetkisine sahip değilsiniz.")});
}

void TestMusteriKayit::olderDatabaseDisablesTheCommand()
{
    // A file from before the customer cards (the last test: it drops them).
    m_list.reset();
    // The data module disconnects while the tables are changed and connects again afterwards, so
    // that it works with the older structure. The MUSTERIID column goes before the table it points
    // to.
    DM->ConFbVelmora->disconnect();
    m_folder.exec(QStringLiteral("ALTER TABLE ZLV_TEKLIF DROP MUSTERIID"));
    m_folder.exec(QStringLiteral("DROP TABLE ZLV_MUSTERI"));
    DM->ConFbVelmora->connect();
    TfrmMain main(nullptr, m_folder.folder());
    main.LoginOnFirstShow = false;
    main.SetLoggedIn(true);
    QVERIFY(!main.barMusteriler->isEnabled());
    QVERIFY(main.barMusteriler->toolTip().contains(QStringLiteral("müşteri tablosu")));
    QVERIFY(main.barMusteriler->toolTip().contains(QStringLiteral("velmora-dbinit --upgrade")));
    // The tool tip carries the full hint, while the status bar has a single line, so its text must
    // stay below 80 characters.
    QVERIFY(main.barMusteriler->statusTip().size() < 80);
    // Reached anyway (an accessibility client): the hint, no window.
    main.barMusterilerClick();
    QVERIFY(!main.MusterilerForm);
    QCOMPARE(m_boxes->count(), 1);
    QVERIFY(m_boxes->last().text.contains(QStringLiteral("velmora-dbinit --upgrade")));
}

// Starts the tests with an application object, which widgets need. The .moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestMusteriKayit)
#include "tst_musterikayit.moc"
