// An older database copy beside the program: the login offers the upgrade
// once, takes the dated copy first, and goes on whatever the answer.
#include "app/CurrentUser.h"
#include "app/uGiris.h"
#include "data/QuoteStore.h"
#include "data/SchemaAdditions.h"
#include "data/uDM.h"
#include "db/Connection.h"
#include "ui/LookupCombo.h"

#include "AppTestUtil.h"
#include "support/AppTestFolder.h"
#include "support/MessageBoxRecorder.h"

#include <QDate>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using velmora::test::AppTestFolder;
using velmora::test::FbTestFolder;
using velmora::test::MessageBoxRecorder;

namespace {

// Two tests compare this letter for letter with the first box, so a change of wording in the login
// has to be made here as well.
const QString upgradeQuestion =
    QStringLiteral("Veritabanı bu sürüm için güncellenecek. Önce bir yedeği alınacak.");

// One marker table per addition, in the order of SchemaAdditions(). Comparing string lists
// respects order, so a match with MissingSchemaAdditions means that none of the additions is in
// the database.
QStringList allAdditionTables()
{
    QStringList tables;
    for (const SchemaAddition &addition : SchemaAdditions())
        tables << SchemaAdditionMarker(addition);
    return tables;
}

// Yields bare file names, not paths, and leaves the date open, so a copy from any day is found. An
// empty list means nothing was copied.
QStringList backupsOf(const QString &databasePath)
{
    const QFileInfo file(databasePath);
    return file.dir().entryList({file.fileName() + QStringLiteral(".yedek-*")}, QDir::Files);
}

} // namespace

class TestLoginUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void olderFileAsksOnce_data();
    void olderFileAsksOnce();
    void failedUpgradeStillLogsIn();
    void serverDatabaseIsNeverUpgraded();

private:
    std::unique_ptr<TfrmGiris> openLogin();
    void loginAsAdmin(TfrmGiris &window);

    QTemporaryDir m_settings;
    std::unique_ptr<AppTestFolder> m_folder;
};

void TestLoginUpgrade::initTestCase()
{
    velmora::test::sandboxSettings(m_settings);
}

// CurrentUser is global: without the reset, an Admin left by the previous row would satisfy
// loginAsAdmin. If the folder can't be created, QVERIFY2 returns here and no data module is made.
void TestLoginUpgrade::init()
{
    CurrentUser = TCurrentUser();
    m_folder = std::make_unique<AppTestFolder>();
    QVERIFY2(m_folder->create(AppTestFolder::Content::FirstRelease),
             qPrintable(m_folder->errorString()));
    m_folder->createDataModule();
}

// Dropping the folder must take the data module with it, so that the next row starts without one.
void TestLoginUpgrade::cleanup()
{
    m_folder.reset();
    QVERIFY(!DM);
}

// The connection, the question and the upgrade run inside processEvents, so the boxes of the start
// are already recorded when the window is returned. A test therefore sets up its
// MessageBoxRecorder, answer included, before this call.
std::unique_ptr<TfrmGiris> TestLoginUpgrade::openLogin()
{
    auto window = std::make_unique<TfrmGiris>(nullptr);
    window->show();
    // Right after it maps, the window connects.
    QCoreApplication::processEvents();
    return window;
}

// A failing QCOMPARE returns from this helper only; the calling test is marked as failed but runs
// on.
void TestLoginUpgrade::loginAsAdmin(TfrmGiris &window)
{
    // The first start seeds Admin with an empty password.
    QCOMPARE(window.lcbKullanici->displayText(), QStringLiteral("Admin"));
    window.txtParola->clear();
    window.btnGiris->click();
    QCOMPARE(CurrentUser.UserName, QStringLiteral("Admin"));
}

void TestLoginUpgrade::olderFileAsksOnce_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("upgraded");
    QTest::newRow("Güncelle") << QMessageBox::Yes << true;
    QTest::newRow("Şimdi Değil") << QMessageBox::No << false;
    // Cancel isn't among the buttons offered, so it stands for the box being closed, which has to
    // count as a refusal.
    QTest::newRow("closed") << QMessageBox::Cancel << false;
}

void TestLoginUpgrade::olderFileAsksOnce()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, upgraded);
    if (!FbTestFolder::testServer().isEmpty())
        QSKIP("the database is on the test server here");
    const QString path = m_folder->databasePath();

    MessageBoxRecorder boxes;
    boxes.answer(answer);
    // While the question is open nothing is copied yet.
    boxes.onNext([&](const ui::MessageBoxRequest &) { QVERIFY(backupsOf(path).isEmpty()); });
    auto window = openLogin();

    QVERIFY(boxes.count() >= 1);
    const ui::MessageBoxRequest question = boxes.calls().first();
    QCOMPARE(question.text, upgradeQuestion);
    QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(question.buttonTexts.value(QMessageBox::Yes), QStringLiteral("Güncelle"));
    QVERIFY(DM->ConFbVelmora->isConnected());

    const QString backup =
        path + QStringLiteral(".yedek-") + QDate::currentDate().toString(Qt::ISODate);
    if (upgraded) {
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxes.last().text, QStringLiteral("Veritabanı güncellendi. Yedeği: ") + backup);
        QCOMPARE(MissingSchemaAdditions(*DM->ConFbVelmora), QStringList());
        QVERIFY(ProgramDatabaseHasTable(QString::fromLatin1(QuoteLineTable)));
        QCOMPARE(backupsOf(path), QStringList{QFileInfo(backup).fileName()});
        // The copy is the file as it was.
        FbTestFolder copy;
        QVERIFY2(copy.create(), qPrintable(copy.errorString()));
        // QFile::copy refuses to overwrite, so the fresh database is removed first and the backup
        // takes its place; connect() then opens the backup.
        QVERIFY(QFile::remove(copy.databasePath()));
        QVERIFY(QFile::copy(backup, copy.databasePath()));
        // Every addition missing from the copy shows that it was taken before the upgrade changed
        // the file.
        QCOMPARE(MissingSchemaAdditions(*copy.connect()), allAdditionTables());
    } else {
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(MissingSchemaAdditions(*DM->ConFbVelmora), allAdditionTables());
        // The commands that need the additions stay disabled.
        QVERIFY(!ProgramDatabaseHasTable(QString::fromLatin1(QuoteLineTable)));
        QVERIFY(!ProgramDatabaseHasTable(QString::fromLatin1(PriceHistoryTable)));
        QVERIFY(backupsOf(path).isEmpty());
    }

    // The login goes on as on any start, and asks nothing more.
    loginAsAdmin(*window);
    QCOMPARE(boxes.calls().first().text, upgradeQuestion);
    // Logging in adds no box: 2 after a yes (question and result), 1 after a refusal.
    QCOMPARE(boxes.count(), upgraded ? 2 : 1);
}

void TestLoginUpgrade::failedUpgradeStillLogsIn()
{
    if (!FbTestFolder::testServer().isEmpty())
        QSKIP("the database is on the test server here");
    // A name the price history's script needs is taken, so its script fails.
    m_folder->exec(QStringLiteral("CREATE TABLE ENGEL (A INTEGER)"));
    // The index sits on an unrelated table, which is enough for the clash because index names are
    // shared by the whole database.
    m_folder->exec(QStringLiteral("CREATE INDEX ZLV_FIYATGECMISI_LISTE ON ENGEL (A)"));

    MessageBoxRecorder boxes;
    boxes.answer(QMessageBox::Yes);
    auto window = openLogin();
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(boxes.calls().first().text, upgradeQuestion);
    const ui::MessageBoxRequest &failure = boxes.last();
    QCOMPARE(failure.icon, QMessageBox::Warning);
    QCOMPARE(failure.text, QStringLiteral("Veritabanı güncellenemedi; program yeni tablolara "
                                          "bağlı komutlar kapalı olarak açılacak."));
    // The detail has to name the clashing index, which ties the warning to this failure and not to
    // some other one.
    QVERIFY2(failure.detail.contains(QStringLiteral("ZLV_FIYATGECMISI_LISTE")),
             qPrintable(failure.detail));
    // The copy was taken before anything was tried.
    QCOMPARE(backupsOf(m_folder->databasePath()).size(), 1);
    QVERIFY(DM->ConFbVelmora->isConnected());
    // The blocked script is the price history's, yet the quote line table must be reported absent
    // as well.
    QVERIFY(!ProgramDatabaseHasTable(QString::fromLatin1(QuoteLineTable)));
    loginAsAdmin(*window);
    QCOMPARE(boxes.count(), 2);
}

// Skips under the opposite condition to the other two tests, so a run executes either this one or
// those.
void TestLoginUpgrade::serverDatabaseIsNeverUpgraded()
{
    if (FbTestFolder::testServer().isEmpty())
        QSKIP("no test server runs here (scripts/fbserver.sh run)");
    MessageBoxRecorder boxes;
    auto window = openLogin();
    QCOMPARE(boxes.count(), 1);
    // Only the command is looked for, so the rest of the text may change. Ok is the single button,
    // hence no answer is set on the recorder.
    QVERIFY2(boxes.last().text.contains(QStringLiteral("velmora-dbinit --upgrade")),
             qPrintable(boxes.last().text));
    QCOMPARE(boxes.last().buttons, QMessageBox::Ok);
    QCOMPARE(MissingSchemaAdditions(*DM->ConFbVelmora), allAdditionTables());
    QVERIFY(backupsOf(m_folder->databasePath()).isEmpty());
    loginAsAdmin(*window);
    QCOMPARE(boxes.count(), 1);
}

QTEST_MAIN(TestLoginUpgrade)
#include "tst_loginupgrade.moc"
