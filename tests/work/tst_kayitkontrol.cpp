// Record windows refuse to write over another desk's change: the material
// window through its save, the user records through the shared check, and a
// record held by another desk's open save gets its own Turkish message.
#include "app/CurrentUser.h"
#include "common/uHata.h"
#include "common/uUtilKayitKontrol.h"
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
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace velmora::test;

namespace {

// Runs one write statement on the data module's update transaction. There is no start or commit
// here, and a failure surfaces only as whatever execute() throws.
void execSql(const QString &text)
{
    db::Query q;
    q.setConnection(DM->ConFbVelmora);
    q.setTransaction(DM->TransFbUpdate);
    q.setSql(text);
    q.execute();
}

// Reads a column from the table itself, so a test compares what was stored and not what a window
// or the grid shows. The column name is pasted into the SQL text, so pass only a literal.
QVariant material(const QString &column, int id)
{
    return ZelvaranFixture::scalar(
        QStringLiteral("SELECT %1 FROM ZLV_DIGERMALZ WHERE ID = %2").arg(column).arg(id));
}

} // namespace

class TestKayitKontrol : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void materialChangedMeanwhile_data();
    void materialChangedMeanwhile();
    void userRecordCheck_data();
    void userRecordCheck();
    void heldRecordIsReportedInTurkish();

private:
    // Returns the newly opened window, or nullptr if the click opened none. It is a child within
    // the work form, so callers must not delete it.
    TfrmDigerMalzKyt *openEdit(int id);

    ZelvaranFixture m_fixture;
    // These three are rebuilt for each data row; the pointers let cleanup() choose the order in
    // which they go.
    std::unique_ptr<NoticeRecorder> m_notices;
    std::unique_ptr<MessageBoxRecorder> m_boxes;
    std::unique_ptr<OpenForm> m_work;
};

void TestKayitKontrol::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.setUp(&error), qPrintable(error));
}

// QtTest calls this before each data row as well, so no row sees what an earlier one stored or
// left open.
void TestKayitKontrol::init()
{
    // The same few materials for every case.
    execSql(QStringLiteral("DELETE FROM ZLV_DIGERMALZ"));
    // The IDs are left to the table, which is why the tests ask for MIN(ID) and do not assume a
    // number.
    execSql(QStringLiteral("INSERT INTO ZLV_DIGERMALZ (MALZEMEADI, FIYATI) VALUES ('Vida', 1.25)"));
    execSql(QStringLiteral("INSERT INTO ZLV_DIGERMALZ (MALZEMEADI, FIYATI) VALUES ('Pul', 0.1)"));
    // Starts again from a default user, then switches on all four rights before the work form is
    // created, so the form finds them already set.
    CurrentUser = TCurrentUser();
    CurrentUser.UserName = QStringLiteral("Admin");
    CurrentUser.EKLE = CurrentUser.DUZENLE = CurrentUser.SIL = CurrentUser.OKU = 1;
    m_notices = std::make_unique<NoticeRecorder>();
    m_boxes = std::make_unique<MessageBoxRecorder>();
    m_work = std::make_unique<OpenForm>();
    (*m_work)->cxPageControl1->setCurrentWidget((*m_work)->tsDigerMalz);
}

void TestKayitKontrol::cleanup()
{
    // Takes things down in the reverse order of init(): the form closes while both recorders still
    // exist.
    m_work.reset();
    m_boxes.reset();
    m_notices.reset();
}

TfrmDigerMalzKyt *TestKayitKontrol::openEdit(int id)
{
    TfrmZelvaran *work = m_work->get();
    // Dataset and grid must stand on the same record before the button is pressed, so the row
    // found by ID is handed to the view as its focused row.
    DM->Zlv_DigerMalz->locate(u"ID", id);
    work->grDigerMalzDBTableView1->setFocusedRow(DM->Zlv_DigerMalz->currentRow());
    // Edit windows are found only by type. This snapshot tells the new one from those that were
    // already open.
    const auto before = work->findChildren<TfrmDigerMalzKyt *>();
    work->findChild<QPushButton *>(QStringLiteral("btnMalzDuzenle"))->click();
    for (TfrmDigerMalzKyt *form : work->findChildren<TfrmDigerMalzKyt *>()) {
        if (!before.contains(form))
            return form;
    }
    return nullptr;
}

void TestKayitKontrol::materialChangedMeanwhile_data()
{
    QTest::addColumn<QString>("otherDesk"); // what another desk stores meanwhile
    QTest::addColumn<QString>("named");     // the field the refusal names; empty: saved
    QTest::newRow("its price") << "FIYATI = 99"
                               << "FIYATI";
    QTest::newRow("its name") << "MALZEMEADI = 'Somun'"
                              << "MALZEMEADI";
    // The refusal is compared as a whole text, so the order of the names and the comma between
    // them count too.
    QTest::newRow("both") << "MALZEMEADI = 'Somun', FIYATI = 99"
                          << "MALZEMEADI, FIYATI";
    // The UPDATE does run here, but no value differs afterwards. The save must go through, so
    // being written to is not enough for a refusal.
    QTest::newRow("the same values again") << "FIYATI = FIYATI"
                                           << "";
}

void TestKayitKontrol::materialChangedMeanwhile()
{
    QFETCH(QString, otherDesk);
    QFETCH(QString, named);
    const int id =
        ZelvaranFixture::scalar(QStringLiteral("SELECT MIN(ID) FROM ZLV_DIGERMALZ")).toInt();
    TfrmDigerMalzKyt *form = openEdit(id);
    QVERIFY(form);
    // Must come after openEdit(): the window has then loaded the old values, and the row changes
    // behind it.
    execSql(QStringLiteral("UPDATE ZLV_DIGERMALZ SET %1 WHERE ID = %2").arg(otherDesk).arg(id));
    // Taken after the other desk's write, so it is 99 where the price was changed and the old
    // price where only the name was.
    const QVariant afterOther = material(QStringLiteral("FIYATI"), id);

    // 12.5 is neither a starting price nor the other desk's 99, so finding it in the table proves
    // that this save wrote it.
    form->txtMalzemeFiyati->setValue(12.5);
    form->barKaydet->trigger();
    if (named.isEmpty()) {
        QCOMPARE(material(QStringLiteral("FIYATI"), id).toDouble(), 12.5);
        return;
    }
    QCOMPARE(m_boxes->count(), 1);
    QCOMPARE(m_boxes->last().text,
             QStringLiteral("Kayıt hatası: Bu kayıt siz açtıktan sonra başka bir bilgisayarda "
                            "değiştirildi (%1). Değişiklikleriniz kaydedilmedi; pencereyi "
                            "kapatıp kaydı yeniden açın.")
                 .arg(named));
    // The other desk's values stand; the window keeps what was typed.
    QCOMPARE(material(QStringLiteral("FIYATI"), id), afterOther);
    QVERIFY(form->isVisible());
    QCOMPARE(form->txtMalzemeFiyati->value().toDouble(), 12.5);
    // A refused save must also end its transaction, not just show the message.
    QVERIFY(!DM->TransFbUpdate->isActive());
}

void TestKayitKontrol::userRecordCheck_data()
{
    QTest::addColumn<QString>("otherDesk");
    QTest::addColumn<QString>("named");
    QTest::newRow("rights") << "SIL = 0"
                            << "SIL";
    QTest::newRow("password") << "SIFRE = 'x', SIFRETEKRAR = 'x'"
                              << "SIFRE, SIFRETEKRAR";
    QTest::newRow("nothing") << "OKU = OKU"
                             << "";
}

// The shared check on the user list's row, as the user record window uses it.
void TestKayitKontrol::userRecordCheck()
{
    QFETCH(QString, otherDesk);
    QFETCH(QString, named);
    execSql(QStringLiteral("DELETE FROM SIS_USERS"));
    execSql(QStringLiteral("INSERT INTO SIS_USERS (KULLANICIADI, SIFRE, SIFRETEKRAR) "
                           "VALUES ('Kasa', 'h', 'h')"));
    db::Query *users = DM->QryUsers;
    // The query is reopened with APID set to null so that it reads the row just inserted; row 0 is
    // used below only after the count is checked.
    users->close();
    users->paramByName(u"APID").clear();
    users->open();
    QVERIFY(users->recordCount() > 0);
    // A bare QObject is enough in place of a window: it only links the values kept at loading with
    // the later check.
    QObject form;
    // Has to run before the UPDATE below, or the kept values would already be the changed ones.
    KayitYuklendi(&form, *users, 0);
    const QVariant id = users->value(0, users->fieldIndex(u"ID"));
    execSql(QStringLiteral("UPDATE SIS_USERS SET %1 WHERE ID = %2").arg(otherDesk).arg(id.toInt()));

    DM->TransFbUpdate->start();
    QString message;
    try {
        KayitDegismediMi(&form, *DM->QryDataislem, QStringLiteral("SIS_USERS"), id);
    } catch (const EHata &e) {
        message = e.message();
    }
    // Placed after the catch so that the transaction ends whether or not the check threw EHata.
    DM->TransFbUpdate->rollback();
    if (named.isEmpty())
        QCOMPARE(message, QString());
    else
        QVERIFY2(message.contains(QStringLiteral("değiştirildi (%1)").arg(named)),
                 qPrintable(message));
    // A form with nothing kept (a new record) is never refused.
    QObject fresh;
    // No try block this time: a refusal would escape the test function and fail it.
    DM->TransFbUpdate->start();
    KayitDegismediMi(&fresh, *DM->QryDataislem, QStringLiteral("SIS_USERS"), id);
    DM->TransFbUpdate->rollback();
}

void TestKayitKontrol::heldRecordIsReportedInTurkish()
{
    const int id =
        ZelvaranFixture::scalar(QStringLiteral("SELECT MIN(ID) FROM ZLV_DIGERMALZ")).toInt();
    TfrmDigerMalzKyt *form = openEdit(id);
    QVERIFY(form);
    // Another desk's save holds the row: a second transaction of its own.
    db::Transaction other;
    other.setConnection(DM->ConFbVelmora);
    other.start();
    db::Query q;
    q.setConnection(DM->ConFbVelmora);
    q.setTransaction(&other);
    // Left uncommitted on purpose: the row stays locked until the rollback, and the price of 5
    // never becomes permanent.
    q.setSql(QStringLiteral("UPDATE ZLV_DIGERMALZ SET FIYATI = 5 WHERE ID = %1").arg(id));
    q.execute();

    form->txtMalzemeFiyati->setValue(7.0);
    form->barKaydet->trigger();
    // Comes before the comparisons because a failing QCOMPARE returns at once, and releasing the
    // row should not depend on their result.
    other.rollback();
    QCOMPARE(m_boxes->count(), 1);
    QCOMPARE(m_boxes->last().text,
             QStringLiteral("Kayıt hatası: Bu kayıt şu anda başka bir bilgisayarda "
                            "kaydediliyor. Biraz sonra yeniden kaydedin; değişiklikleriniz "
                            "pencerede duruyor."));
    QVERIFY(form->isVisible());
    QCOMPARE(form->txtMalzemeFiyati->value().toDouble(), 7.0);

    // Once it is over, the same save goes through.
    form->barKaydet->trigger();
    // The rollback put the row back as the window had loaded it, so the second save finds no
    // foreign change and stores the 7 still in the window.
    QCOMPARE(material(QStringLiteral("FIYATI"), id).toDouble(), 7.0);
}

QTEST_MAIN(TestKayitKontrol)
#include "tst_kayitkontrol.moc"
