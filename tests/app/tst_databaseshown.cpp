/*
 * Opens a database in a temporary application folder and checks that the main window's panel and
 * the about window both report its full path, or report nothing when it is closed. A row first
 * settles the folder, then the connection, and builds the windows last, so they start from the
 * final state. The expected path comes from DatabaseFile() after those steps, not from a value
 * fixed in the test.
 */
#include "AppTestUtil.h"
#include "app/uHakkimizda.h"
#include "app/uMain.h"
#include "data/AppFolder.h"
#include "data/DataLocation.h"
#include "data/uDM.h"
#include "db/Connection.h"
#include "support/AppTestFolder.h"

#include <QDir>
#include <QLabel>
#include <QtTest>

using velmora::test::AppTestFolder;

// The status bar and the about window tell which database file is open.
class TestDatabaseShown : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { velmora::test::sandboxSettings(m_settings); }
    void init();
    void cleanup();
    void shownWhereOpen_data();
    void shownWhereOpen();

private:
    QTemporaryDir m_settings;
    // Made anew in init() and dropped in cleanup(), so a row does not meet the database or links
    // of the one before.
    std::unique_ptr<AppTestFolder> m_folder;
};

void TestDatabaseShown::init()
{
    m_folder = std::make_unique<AppTestFolder>();
    QVERIFY2(m_folder->create(AppTestFolder::Content::SchemaOnly),
             qPrintable(m_folder->errorString()));
}

void TestDatabaseShown::cleanup()
{
    m_folder.reset();
}

void TestDatabaseShown::shownWhereOpen_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("longPath");

    QTest::newRow("connected") << true << false;
    QTest::newRow("connected, a path longer than the window") << true << true;
    QTest::newRow("not connected") << false << false;
}

void TestDatabaseShown::shownWhereOpen()
{
    QFETCH(bool, connected);
    QFETCH(bool, longPath);

    TDM *dm = m_folder->createDataModule();
    QVERIFY(dm);
    if (longPath) {
        // The same database, reached through a deep folder of links.
        QString deep = m_folder->folder();
        // Eight levels of 22 characters add 176 characters to the path, to make it too long for
        // the about window.
        for (int i = 0; i < 8; ++i) {
            deep += QStringLiteral("/uzun-bir-klasor-adi-%1").arg(i);
            QVERIFY(QDir().mkpath(deep));
        }
        QVERIFY(QFile::link(m_folder->folder() + QStringLiteral("/datalar"),
                            deep + QStringLiteral("/datalar")));
        QVERIFY(QFile::link(m_folder->folder() + QStringLiteral("/FbDb503"),
                            deep + QStringLiteral("/FbDb503")));
        // Switched before the connection is opened and before DatabaseFile() is read below, so
        // that the long path is the one expected.
        SetAppFolder(deep);
    }
    if (connected)
        dm->ConFbVelmora->connect();
    QCOMPARE(dm->ConFbVelmora->isConnected(), connected);
    // Without a connection the tooltips must be empty rather than name a file that is not open.
    const QString expected = connected ? QDir::toNativeSeparators(DatabaseFile()) : QString();
    if (connected)
        QVERIFY(expected.endsWith(QStringLiteral("/datalar/VELMORA.FDB")));

    TfrmMain main(nullptr, AppFolder());
    // The panel keeps the short text it is given, while its tooltip is expected to hold the full
    // path.
    main.SetStatusText(2, QStringLiteral("Veri Tabanı : VELMORA.FDB"));
    auto *panel = main.findChild<QLabel *>(QStringLiteral("sbMainPanel2"));
    QVERIFY(panel);
    QCOMPARE(panel->text(), QStringLiteral("Veri Tabanı : VELMORA.FDB"));
    QCOMPARE(panel->toolTip(), expected);

    TfrmHakkimizda about(&main);
    QVERIFY(about.lblVeriTabani);
    QCOMPARE(about.lblVeriTabani->toolTip(), expected);
    QCOMPARE(about.lblVeriTabani->accessibleName(), QStringLiteral("Veri Tabanı"));
    const QString text = about.lblVeriTabani->text();
    if (!connected) {
        QCOMPARE(text, QStringLiteral("Veri Tabanı: açık değil"));
        return;
    }
    QVERIFY2(text.startsWith(QStringLiteral("Veri Tabanı: ")), qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral("VELMORA.FDB")), qPrintable(text));
    // U+2026 is the ellipsis. It must appear for the long path and be absent for the short one;
    // together with the two checks above this means the shortening spares the caption and the file
    // name.
    QCOMPARE(text.contains(QChar(0x2026)), longPath);
    if (!longPath)
        QCOMPARE(text, QStringLiteral("Veri Tabanı: ") + expected);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    // A size hint no wider than the label means the text is not clipped. The window is shown first
    // because the layout settles the label's width then.
    QVERIFY2(about.lblVeriTabani->sizeHint().width() <= about.lblVeriTabani->width(),
             qPrintable(QStringLiteral("%1 > %2")
                            .arg(about.lblVeriTabani->sizeHint().width())
                            .arg(about.lblVeriTabani->width())));
}

QTEST_MAIN(TestDatabaseShown)
#include "tst_databaseshown.moc"
