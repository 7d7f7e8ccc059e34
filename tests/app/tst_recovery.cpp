/*
 * Drives the recovery file through its whole life: written as text, offered after a login, then
 * restored or deleted, and written again when a session ends. The tests share one application
 * folder with its database, while the main window, the data module and the current user are set up
 * anew for each test. Settings and the data folder are redirected to temporary directories first,
 * because the recovery path is derived from XDG_DATA_HOME. Message boxes are answered and recorded
 * by MessageBoxRecorder, which has to exist before the call that asks.
 */
#include "app/CurrentUser.h"
#include "app/Recovery.h"
#include "app/uMain.h"
#include "data/uDM.h"
#include "db/Connection.h"
#include "db/MemTable.h"
#include "db/Query.h"
#include "ui/DataSetModel.h"
#include "ui/GridView.h"
#include "ui/NumberEdit.h"
#include "work/RecoveryFile.h"
#include "work/uZelvaran.h"

#include "AppTestUtil.h"
#include "support/AppTestFolder.h"
#include "support/MessageBoxRecorder.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using velmora::test::AppTestFolder;
using velmora::test::MessageBoxRecorder;

// The recovery file offered after a login: yes brings the work back as
// unsaved work, no and a damaged file delete it.
class TestRecovery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void answeredNoOrDamagedIsDeleted_data();
    void answeredNoOrDamagedIsDeleted();
    void yesBringsTheWorkBackUnsaved();
    void sessionEndAsksAndKeepsOnlyWhatIsKept();

private:
    void writeFile(const QByteArray &text);
    TRecoveryWork sampleWork();

    QTemporaryDir m_settings;
    QTemporaryDir m_data;
    std::unique_ptr<AppTestFolder> m_folder;
    std::unique_ptr<TfrmMain> m_main;
};

void TestRecovery::initTestCase()
{
    velmora::test::sandboxSettings(m_settings);
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
    // Stops the run if the path does not follow the variable; otherwise the tests would write and
    // delete the real recovery file of whoever runs them.
    QVERIFY(Kurtarma::KurtarmaDosyasi().startsWith(m_data.path()));
    m_folder = std::make_unique<AppTestFolder>();
    QVERIFY2(m_folder->create(), qPrintable(m_folder->errorString()));
}

void TestRecovery::init()
{
    // The window gets the test's folder and is marked as logged in by hand, so no login has to be
    // gone through before the data module is connected.
    m_main = std::make_unique<TfrmMain>(nullptr, m_folder->folder());
    m_main->LoginOnFirstShow = false;
    m_main->SetLoggedIn(true);
    m_folder->connectDataModule();
    // CurrentUser is global, so it is reset before being filled; nothing set by an earlier test
    // carries over.
    CurrentUser = TCurrentUser();
    CurrentUser.UserName = QStringLiteral("Admin");
    CurrentUser.UserType = 1;
    CurrentUser.OKU = CurrentUser.EKLE = CurrentUser.DUZENLE = CurrentUser.SIL = 1;
}

void TestRecovery::cleanup()
{
    // The window goes before the data module it works with. The file is removed last, so the next
    // test starts without an offer waiting.
    m_main.reset();
    m_folder->destroyDataModule();
    QFile::remove(Kurtarma::KurtarmaDosyasi());
}

void TestRecovery::writeFile(const QByteArray &text)
{
    // The data folder is a fresh temporary directory, so the folder for the file may not exist
    // yet.
    QVERIFY(QDir().mkpath(QFileInfo(Kurtarma::KurtarmaDosyasi()).absolutePath()));
    QFile file(Kurtarma::KurtarmaDosyasi());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A line and two typed prices of the first profile row, 100 → 150 and
// (changed in the database since) its 120 cm cell.
TRecoveryWork TestRecovery::sampleWork()
{
    TRecoveryWork work;
    work.Written = QDateTime(QDate(2027, 1, 2), QTime(17, 45));
    work.Header = {{QStringLiteral("Unvan"), QStringLiteral("ACME")},
                   {QStringLiteral("Not"), QStringLiteral("Yarın teslim")}};
    work.Lines = {{{QStringLiteral("Ebat"), QStringLiteral("40x40 HR")},
                   {QStringLiteral("SatisFiyat"), 12.5},
                   {QStringLiteral("Miktar"), 4.0},
                   {QStringLiteral("NetTutar"), 50.0}}};
    // Each entry holds table, row ID, field, old price and new price. The row ID is 0 here, as the
    // tests that decline never look the row up; the test that restores fills in the real one.
    work.PriceEdits = {{QStringLiteral("ZLV_KPROFIL"), 0, QStringLiteral("HR_200"), 100.0, 150.0},
                       {QStringLiteral("ZLV_KPROFIL"), 0, QStringLiteral("HR_120"), 1.0, 2.0}};
    return work;
}

void TestRecovery::answeredNoOrDamagedIsDeleted_data()
{
    QTest::addColumn<bool>("damaged");
    QTest::newRow("answered no") << false;
    QTest::newRow("damaged file") << true;
}

void TestRecovery::answeredNoOrDamagedIsDeleted()
{
    QFETCH(bool, damaged);
    const QByteArray text = WriteRecoveryText(sampleWork());
    // Half of the text is a file cut off in the middle of writing, which the reader has to reject
    // as a whole.
    writeFile(damaged ? text.left(text.size() / 2) : text);
    MessageBoxRecorder boxes;
    boxes.answer(QMessageBox::No);
    Kurtarma::KurtarmaTeklifEt(m_main.get());
    // One box in both cases: the question for a readable file, or just the notice for a damaged
    // one, where there is nothing to ask.
    QCOMPARE(boxes.count(), 1);
    if (damaged) {
        QVERIFY(boxes.last().text.startsWith(
            QStringLiteral("Kaydedilmemiş çalışma dosyası okunamadı; silindi.")));
    } else {
        QCOMPARE(boxes.last().text,
                 QStringLiteral("Kaydedilmemiş çalışma bulundu (%1). Geri yüklensin mi?")
                     .arg(QLocale().toString(sampleWork().Written, QLocale::ShortFormat)));
        QCOMPARE(boxes.last().defaultButton, QMessageBox::Yes);
    }
    QVERIFY(!QFileInfo::exists(Kurtarma::KurtarmaDosyasi()));
    // Neither path may open the work window.
    QVERIFY(!m_main->ZelvaranForm);
}

void TestRecovery::yesBringsTheWorkBackUnsaved()
{
    // The first profile row as the database holds it now.
    TRecoveryWork work = sampleWork();
    // HR_200 is set to the old price the recovery file remembers, 100, so that edit still applies.
    // HR_120 becomes 7 while the file remembers 1, which makes it the conflicting cell.
    m_folder->exec(QStringLiteral("UPDATE ZLV_KPROFIL SET HR_200 = 100, HR_120 = 7 WHERE ID = "
                                  "(SELECT MIN(ID) FROM ZLV_KPROFIL)"));
    {
        // The row ID is read over a connection of its own. The block ends it before the offer is
        // made, and the query, declared later, is destroyed before the connection it uses.
        std::unique_ptr<db::Connection> con = m_folder->base().connect();
        db::Query q;
        q.setConnection(con.get());
        q.setTransaction(con->defaultTransaction());
        q.setSql(QStringLiteral("SELECT MIN(ID) FROM ZLV_KPROFIL"));
        q.open();
        // Both edits belong to the same row, so they get the same ID.
        for (TRecoveryPriceEdit &e : work.PriceEdits)
            e.RowId = q.value(0, 0).toLongLong();
    }
    writeFile(WriteRecoveryText(work));
    MessageBoxRecorder boxes;
    boxes.answer(QMessageBox::Yes);
    Kurtarma::KurtarmaTeklifEt(m_main.get());
    // The cast gives null for a missing window as well as for one of another type, so the check
    // below covers both.
    auto *form = qobject_cast<TfrmZelvaran *>(m_main->ZelvaranForm.data());
    QVERIFY(form);
    QVERIFY(!QFileInfo::exists(Kurtarma::KurtarmaDosyasi()));
    // The question, then the cell the database changed since, named.
    QCOMPARE(boxes.count(), 2);
    const QLocale locale;
    // The prices are formatted with the user's locale and two decimals, so the expected text is
    // built the same way and not written out.
    const QString named = QStringLiteral("HR_120: veritabanında şimdi %1 (bırakıldığında %2)")
                              .arg(locale.toString(7.0, 'f', 2), locale.toString(1.0, 'f', 2));
    QVERIFY2(boxes.last().text.contains(named), qPrintable(boxes.last().text));
    QCOMPARE(form->txtUnvanSirket->text(), QStringLiteral("ACME"));
    QCOMPARE(form->QuoteHeader().Note, QStringLiteral("Yarın teslim"));
    // Restored work counts as changed; otherwise closing the window could drop it without a
    // question.
    QVERIFY(!form->QuoteUnchangedSinceStored());
    QCOMPARE(form->vtTeklif->recordCount(), 1);
    QCOMPARE(form->vtTeklif->value(0, form->vtTeklif->fieldIndex(u"Ebat")).toString(),
             QStringLiteral("40x40 HR"));
    QCOMPARE(form->vtTeklif->value(0, form->vtTeklif->fieldIndex(u"NetTutar")).toDouble(), 50.0);
    // The price in the edit mode, unsaved; the other cell as the database has it.
    QVERIFY(form->HasUnsavedPrices());
    QVERIFY(form->barFiyatKaydet->isEnabled());
    // Collecting the unsaved work again shows what was really taken over: of the two edits only
    // HR_200, 100 to 150, is left. The HR_120 edit was dropped in favour of the database's 7.
    const TRecoveryWork again = form->KaydedilmemisCalisma();
    QCOMPARE(again.Lines.size(), 1);
    QCOMPARE(again.PriceEdits.size(), 1);
    QCOMPARE(again.PriceEdits.first().Field, QStringLiteral("HR_200"));
    QCOMPARE(again.PriceEdits.first().Old.toDouble(), 100.0);
    QCOMPARE(again.PriceEdits.first().New.toDouble(), 150.0);
}

// The desktop's session end asks the work window's question: kept work
// stays for a signal's recovery file, work let go is not written back.
void TestRecovery::sessionEndAsksAndKeepsOnlyWhatIsKept()
{
    m_main->barZelvaranClick();
    auto *form = qobject_cast<TfrmZelvaran *>(m_main->ZelvaranForm.data());
    QVERIFY(form);
    QVERIFY(!QFileInfo::exists(Kurtarma::KurtarmaDosyasi()));
    // One quote line is enough to make the window hold unsaved work.
    form->txtEbat->setText(QStringLiteral("40x40"));
    form->txtBirimFiyat->setValue(10.0);
    form->txtMiktar->setValue(2.0);
    form->barTeklifeEkleClick();
    QCOMPARE(form->vtTeklif->recordCount(), 1);

    MessageBoxRecorder boxes;
    boxes.answer(QMessageBox::No);
    // No means the work is kept, so the function returns false and the line stays in the quote.
    // That is why the write that follows finds something to save.
    QVERIFY(!Kurtarma::OturumSonuSor(m_main.get()));
    QCOMPARE(boxes.texts(),
             QStringList{QStringLiteral("Teklifteki satırlar silinecek. Devam edilsin mi?")});
    QVERIFY(Kurtarma::KurtarmaYaz(m_main.get()));
    QVERIFY(QFileInfo::exists(Kurtarma::KurtarmaDosyasi()));
    // The file holds customer and price data, so the read and write bits of group and others must
    // all be off.
    QCOMPARE(QFileInfo(Kurtarma::KurtarmaDosyasi()).permissions() &
                 (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
    // Removed so that the last check can tell whether the second round wrote a file.
    QVERIFY(QFile::remove(Kurtarma::KurtarmaDosyasi()));

    boxes.clear();
    boxes.answer(QMessageBox::Yes);
    QVERIFY(Kurtarma::OturumSonuSor(m_main.get()));
    QCOMPARE(boxes.count(), 1);
    // After a yes the work is let go: there is nothing to write, the function says so with false,
    // and no file appears.
    QVERIFY(!Kurtarma::KurtarmaYaz(m_main.get()));
    QVERIFY(!QFileInfo::exists(Kurtarma::KurtarmaDosyasi()));
}

QTEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
