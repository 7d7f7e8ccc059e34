// The command bar the record windows share: look, names and keyboard reach.
#include "common/Look.h"
#include "common/RecordBar.h"

#include <QAction>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

// Each test builds its own bar on a local owner widget, so nothing carries over from one test to
// the next.
class TestRecordBar : public QObject
{
    Q_OBJECT

private slots:
    void barLook();
    void commands_data();
    void commands();
    void tabReachesTheCommandsAfterTheInputs();
};

void TestRecordBar::barLook()
{
    QWidget owner;
    QToolBar *bar = NewRecordBar(&owner, QStringLiteral("bmTestBar1"));
    QCOMPARE(bar->parent(), &owner);
    QCOMPARE(bar->objectName(), QStringLiteral("bmTestBar1"));
    QCOMPARE(bar->iconSize(), QSize(24, 24));
    QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    // Compared with Look::BarFont() rather than a fixed font, so a change of the shared font does
    // not break the test.
    QCOMPARE(bar->font(), Look::BarFont());
    QVERIFY(!bar->isMovable());
    QVERIFY(!bar->isFloatable());
}

void TestRecordBar::commands_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("image");
    QTest::newRow("save") << "barKaydet"
                          << "Kaydet" << int(iiKaydet);
    QTest::newRow("delete") << "barKayitSil"
                            << "Kayıt Sil" << int(iiSil);
    QTest::newRow("close") << "barKapat"
                           << "Kapat" << int(iiKapat);
    // An index without a picture must still give a working command; its icon is then simply null.
    QTest::newRow("no such picture") << "barBos"
                                     << "Boş" << 999;
}

void TestRecordBar::commands()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(int, image);

    QWidget owner;
    QToolBar *bar = NewRecordBar(&owner, QStringLiteral("bmTestBar1"));
    QAction *action = AddRecordBarCommand(bar, name, caption, image);
    QCOMPARE(action->objectName(), name);
    QCOMPARE(action->text(), caption);
    QCOMPARE(bar->findChild<QAction *>(name), action);
    // QIcon has no equality operator. The test first compares whether both icons are null and
    // then, for real pictures, their pixels at 24, the bar's icon size.
    const QIcon expected = Look::BarSvg24().value(image);
    QCOMPARE(action->icon().isNull(), expected.isNull());
    if (!expected.isNull())
        QCOMPARE(action->icon().pixmap(24).toImage(), expected.pixmap(24).toImage());
    auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action));
    QVERIFY(button);
    // A QToolBar gives the buttons it creates no keyboard focus by default, so this policy has to
    // be set for each command. Without it Tab would pass the commands by.
    QCOMPARE(button->focusPolicy(), Qt::StrongFocus);
}

// The bar stands above the input, yet Tab should go from the input to the commands.
void TestRecordBar::tabReachesTheCommandsAfterTheInputs()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    QToolBar *bar = NewRecordBar(&window, QStringLiteral("bmTestBar1"));
    auto *input = new QLineEdit(&window);
    layout->addWidget(bar);
    layout->addWidget(input);
    QAction *save =
        AddRecordBarCommand(bar, QStringLiteral("barKaydet"), QStringLiteral("Kaydet"), iiKaydet);
    QAction *close =
        AddRecordBarCommand(bar, QStringLiteral("barKapat"), QStringLiteral("Kapat"), iiKapat);
    // Each call puts its second widget right after its first, so the chain is built from the
    // front: input, save, close.
    QWidget::setTabOrder(input, bar->widgetForAction(save));
    QWidget::setTabOrder(bar->widgetForAction(save), bar->widgetForAction(close));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    input->setFocus();
    // An exposed window need not be active yet, so the focus is waited for instead of compared at
    // once.
    QTRY_COMPARE(QApplication::focusWidget(), input);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), bar->widgetForAction(save));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), bar->widgetForAction(close));
}

QTEST_MAIN(TestRecordBar)
#include "tst_recordbar.moc"
