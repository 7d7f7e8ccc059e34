/*
 * Feeds database errors to RaiseWithPrefix(), ShowErrorBox() and KayitYaz() and checks what the
 * user would be told. A data table pairs an engine code and text with the expected message; each
 * row is raised from a db::Error and then once more from the EHata that was caught. The other two
 * tests take the remaining routes: an error shown directly in a recorded message box, and a write
 * whose transaction cannot start.
 */
#include "common/uHata.h"
#include "common/uUtilKayitYaz.h"
#include "db/Error.h"
#include "db/Transaction.h"

#include "support/MessageBoxRecorder.h"

#include <QtTest>

using namespace velmora::test;

// The database's common refusals reach the user in Turkish after the fixed
// prefix, with the engine's own text kept as the detail.
class TestRefusalText : public QObject
{
    Q_OBJECT

private slots:
    void raisedWithPrefix_data();
    void raisedWithPrefix();
    void errorBoxShowsTheDetail();
    void startFailureTakesThePrefix();
};

void TestRefusalText::raisedWithPrefix_data()
{
    QTest::addColumn<qlonglong>("gds");
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("detail");
    // The first two rows share the code 335544321, so the code alone cannot choose the message.
    // The engine's text has to decide between a text that is too long and a number out of range.
    const QString truncation =
        QStringLiteral("arithmetic exception, numeric overflow, or string truncation\n"
                       "-string right truncation\n-expected length 50, actual 60");
    QTest::newRow("string truncation")
        << 335544321LL << truncation << "Kayıt hatası: Yazılan metin alanın alabileceğinden uzun."
        << true;
    QTest::newRow("numeric overflow")
        << 335544321LL
        << "arithmetic exception, numeric overflow, or string truncation\n"
           "-numeric value is out of range"
        << "Kayıt hatası: Sayı, alanın alabileceği sınırların dışında." << true;
    QTest::newRow("required value missing")
        << 335544347LL
        << "validation error for column \"ZLV_DIGERMALZ\".\"FIYATI\", value \"*** null ***\""
        << "Kayıt hatası: Zorunlu bir alan boş bırakılmış." << true;
    // Two different codes, 335544336 and 335544345, must lead to this one message.
    const QString changed =
        QStringLiteral("Kayıt hatası: Kayıt bu arada başka bir kullanıcı tarafından "
                       "değiştirilmiş ya da kilitlenmiş. Listeyi yenileyip tekrar deneyin.");
    QTest::newRow("update conflict")
        << 335544336LL
        << "deadlock\n-update conflicts with concurrent update\n-concurrent transaction number "
           "is 123"
        << changed << true;
    QTest::newRow("lock conflict")
        << 335544345LL << "lock conflict on no wait transaction" << changed << true;
    QTest::newRow("connection shutdown")
        << 335544856LL << "connection shutdown"
        << "Kayıt hatası: Veri tabanı bağlantısı kesildi. Programı kapatıp yeniden açın." << true;
    // Without a translation the engine's text is itself the message, so the detail is expected to
    // be empty instead of repeating it.
    QTest::newRow("any other engine text stays as it is")
        << 335544569LL << "Dynamic SQL Error\n-SQL error code = -104"
        << "Kayıt hatası: Dynamic SQL Error\n-SQL error code = -104" << false;
}

void TestRefusalText::raisedWithPrefix()
{
    QFETCH(qlonglong, gds);
    QFETCH(QString, engine);
    QFETCH(QString, expected);
    QFETCH(bool, detail);
    // The last argument is -1 in every row, so the code and the text are all that tells the rows
    // apart.
    const db::Error error(engine, QStringLiteral("EIBCError"), long(gds), -1);
    try {
        RaiseWithPrefix(QStringLiteral("Kayıt hatası: "), error);
        // Reached when nothing was thrown; without it the test would pass with no check made.
        QFAIL("nothing raised");
    } catch (const EHata &e) {
        QCOMPARE(e.message(), expected);
        QCOMPARE(e.detail(), detail ? engine : QString());
        QCOMPARE(e.className(), QStringLiteral("EIBCError"));
        // Raised again with another prefix, the detail stays.
        try {
            // The caught message already carries its first prefix. The new one goes in front of
            // the whole, giving "Grid yenileme hatası: Kayıt hatası: ...", and the translated text
            // is not translated again.
            RaiseWithPrefix(QStringLiteral("Grid yenileme hatası: "), e);
        } catch (const EHata &again) {
            QCOMPARE(again.message(), QStringLiteral("Grid yenileme hatası: ") + expected);
            QCOMPARE(again.detail(), e.detail());
        }
    }
}

void TestRefusalText::errorBoxShowsTheDetail()
{
    MessageBoxRecorder boxes;
    const db::Error error(QStringLiteral("connection shutdown"), QStringLiteral("EIBCError"),
                          335544856, -901);
    // Shown directly, the error gets the same translation as in the table but no prefix.
    ShowErrorBox(error);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().caption, QStringLiteral("Tarvenis"));
    QCOMPARE(boxes.last().icon, QMessageBox::Critical);
    QCOMPARE(boxes.last().text,
             QStringLiteral("Veri tabanı bağlantısı kesildi. Programı kapatıp yeniden açın."));
    QCOMPARE(boxes.last().detail, QStringLiteral("connection shutdown"));
}

void TestRefusalText::startFailureTakesThePrefix()
{
    // A transaction without a connection cannot start: reported like any
    // other failure of the write, after the notice.
    db::Transaction transaction;
    int notices = 0;
    // The notice lambda captures nothing, so it can't reach the local notices; it goes through
    // this static pointer, which is set anew on each run.
    static int *counter = nullptr;
    counter = &notices;
    bool wrote = false;
    try {
        KayitYaz(
            &transaction, [&] { wrote = true; }, [] { ++*counter; });
        QFAIL("nothing raised");
    } catch (const EHata &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Kayıt hatası: ")), qPrintable(e.message()));
    }
    // The start fails before the write callback is called, yet the notice is still given, exactly
    // once.
    QVERIFY(!wrote);
    QCOMPARE(notices, 1);
}

QTEST_MAIN(TestRefusalText)
#include "tst_refusaltext.moc"
