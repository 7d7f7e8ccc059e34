/*
 * Drives a tab widget that wraps its tabs onto several rows, through its methods, mouse clicks,
 * key presses and the accessibility interface. init() builds a fresh window with six tabs for each
 * test function and data row, and cleanup() destroys it, so the tests start at tab 0 and don't
 * depend on one another. Most of the expected numbers follow from two facts: a tab is 140 pixels
 * wide, and the bar is as wide as the window. Layout happens in the event loop, so tests that
 * resize the window wait before they measure.
 */
#include "ui/WrapTabWidget.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

class TestWrapTabWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rows_data();
    void rows();
    void multiLineCaptions();
    void refusal();
    void keyboard();
    void fontHook();
    void removeTab();
    void accessibility();

private:
    QWidget *m_window = nullptr;
    ui::WrapTabWidget *m_tabs = nullptr;
    // Sits on the first page only; keyboard() uses it as a place for the focus inside a page.
    QLineEdit *m_editor = nullptr;
};

void TestWrapTabWidget::init()
{
    m_window = new QWidget;
    auto *layout = new QVBoxLayout(m_window);
    // Without margins the bar gets the full window width, which rows() counts on when it waits for
    // the two to be equal.
    layout->setContentsMargins(0, 0, 0, 0);
    m_tabs = new ui::WrapTabWidget(m_window);
    m_tabs->setObjectName(QStringLiteral("cxPageControl1"));
    layout->addWidget(m_tabs);
    const QStringList captions = {
        QStringLiteral("Profil"),          QStringLiteral("Boyalı Profil"),
        QStringLiteral("Borular"),         QStringLiteral("Boyalı Borular"),
        QStringLiteral("İskele Boruları"), QStringLiteral("Diğer Malzeme")};
    for (const QString &caption : captions) {
        QWidget *page = new QWidget;
        page->setObjectName(QStringLiteral("ts") + caption);
        // Only the first page meets a null pointer here, so cleanup() has to reset m_editor or the
        // next window would be built without an editor.
        if (m_editor == nullptr) {
            m_editor = new QLineEdit(page);
            m_editor->setObjectName(QStringLiteral("pageEditor"));
        }
        m_tabs->addTab(page, QIcon(), caption);
    }
    m_window->resize(900, 300);
    m_window->show();
    // The key tests need real focus, which requires an active window.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void TestWrapTabWidget::cleanup()
{
    // The tab widget, its bar and the editor go with the window as its descendants; init() assigns
    // m_window and m_tabs anew before they are used again.
    delete m_window;
    m_editor = nullptr;
}

void TestWrapTabWidget::rows_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("rows");
    // The row count is six tabs divided by the whole tabs that fit, rounded up. At 840 exactly 6 ×
    // 140 fit, so one row is enough; at 430 three fit (420), giving two rows; at 150 one fits,
    // giving six.
    QTest::newRow("all fit") << 900 << 1;
    QTest::newRow("exactly six") << 840 << 1;
    QTest::newRow("five per row") << 700 << 2;
    QTest::newRow("three per row") << 430 << 2;
    QTest::newRow("two per row") << 300 << 3;
    QTest::newRow("one per row") << 150 << 6;
}

void TestWrapTabWidget::rows()
{
    QFETCH(int, width);
    QFETCH(int, rows);
    m_window->resize(width, 300);
    // The resize reaches the bar only once events are processed, so this waits instead of
    // comparing at once.
    QTRY_COMPARE(m_tabs->tabBar()->width(), width);
    ui::WrapTabBar *bar = m_tabs->tabBar();
    QCOMPARE(bar->rowCount(), rows);
    QCOMPARE(bar->height(), bar->heightForWidth(width));
    QCOMPARE(bar->tabRect(0).width(), 140);
    // Each tab has its own place and the pages start under the last row.
    for (int i = 1; i < bar->count(); ++i)
        QVERIFY(!bar->tabRect(i).intersects(bar->tabRect(i - 1)));
    // Integer division turns the bottom edge of the last tab into its row, counted from 0. With a
    // tab height of 20 and two rows, bottom() is 39 and 39 / 20 is 1, which is rows - 1.
    QCOMPARE(bar->tabRect(5).bottom() / bar->tabHeight(), rows - 1);
    QVERIFY(m_tabs->currentWidget()->mapTo(m_tabs, QPoint(0, 0)).y() >= bar->tabRect(5).bottom());
}

void TestWrapTabWidget::multiLineCaptions()
{
    ui::WrapTabBar *bar = m_tabs->tabBar();
    // Read before the caption changes, as one two-line caption raises the height of the whole bar,
    // including tab 0 with its single line.
    const int single = bar->tabHeight();
    m_tabs->setTabText(2, QStringLiteral("Borular\nve Ekleri"));
    QVERIFY(bar->tabHeight() > single);
    QCOMPARE(bar->tabRect(0).height(), bar->tabHeight());
}

void TestWrapTabWidget::refusal()
{
    QSignalSpy changed(m_tabs, &ui::WrapTabWidget::currentChanged);
    bool refuse = true;
    QList<int> asked;
    // The handler answers through the reference, which works because a connection within one
    // thread is called directly, before the emitting code goes on.
    connect(m_tabs, &ui::WrapTabWidget::currentAboutToChange, this, [&](int to, bool &allow) {
        asked << to;
        if (refuse)
            allow = false;
    });
    QCOMPARE(m_tabs->currentIndex(), 0);
    QVERIFY(!m_tabs->setCurrentIndex(3));
    QCOMPARE(m_tabs->currentIndex(), 0);
    QCOMPARE(changed.count(), 0);
    // A click is refused alike.
    QTest::mouseClick(m_tabs->tabBar(), Qt::LeftButton, {}, m_tabs->tabBar()->tabRect(4).center());
    QCOMPARE(m_tabs->currentIndex(), 0);
    // Both refused attempts were asked about, by method call and by click. This is compared before
    // the accepted click, which may add to the list.
    QCOMPARE(asked, (QList<int>{3, 4}));
    refuse = false;
    QTest::mouseClick(m_tabs->tabBar(), Qt::LeftButton, {}, m_tabs->tabBar()->tabRect(4).center());
    QCOMPARE(m_tabs->currentIndex(), 4);
    QCOMPARE(m_tabs->currentWidget(), m_tabs->widget(4));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.last().at(0).toInt(), 4);
    // The current tab again is no change.
    QVERIFY(!m_tabs->setCurrentIndex(4));
    QCOMPARE(changed.count(), 1);
}

void TestWrapTabWidget::keyboard()
{
    m_editor->setFocus();
    QVERIFY(m_editor->hasFocus());
    QTest::keyClick(m_editor, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(m_tabs->currentIndex(), 1);
    // Keys go to whatever holds the focus now, since the page with m_editor is hidden after the
    // switch. Shift+Tab arrives in Qt as Key_Backtab, not as Key_Tab with Shift.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab,
                    Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_tabs->currentIndex(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab,
                    Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_tabs->currentIndex(), 5); // wraps around

    ui::WrapTabBar *bar = m_tabs->tabBar();
    bar->setFocus();
    // Unlike Ctrl+Tab, the arrow stops at the last tab: Right on 5 stays on 5.
    QTest::keyClick(bar, Qt::Key_Right);
    QCOMPARE(m_tabs->currentIndex(), 5);
    QTest::keyClick(bar, Qt::Key_Home);
    QCOMPARE(m_tabs->currentIndex(), 0);
    QTest::keyClick(bar, Qt::Key_Right);
    QCOMPARE(m_tabs->currentIndex(), 1);
    QTest::keyClick(bar, Qt::Key_Left);
    QCOMPARE(m_tabs->currentIndex(), 0);
    // On several rows up and down move by a row.
    m_window->resize(430, 300);
    QTRY_COMPARE(bar->rowCount(), 2);
    QTest::keyClick(bar, Qt::Key_Down);
    QCOMPARE(m_tabs->currentIndex(), 3);
    QTest::keyClick(bar, Qt::Key_Up);
    QCOMPARE(m_tabs->currentIndex(), 0);
}

void TestWrapTabWidget::fontHook()
{
    QList<int> drawn;
    QFont active = m_tabs->tabBar()->font();
    active.setPointSize(10);
    active.setBold(true);
    active.setUnderline(true);
    // The hook gets font and colour by reference and may replace them; tabs other than the current
    // one keep what they were given.
    m_tabs->setTabFontHook([&](int index, QFont &font, QColor &color) {
        drawn << index;
        if (index == m_tabs->currentIndex()) {
            font = active;
            color = Qt::blue;
        }
    });
    // Drops calls made before this point, so the list shows only what the grab below asked for.
    drawn.clear();
    m_tabs->tabBar()->grab();
    for (int i = 0; i < m_tabs->count(); ++i)
        QVERIFY(drawn.contains(i));
    // The highlighted caption is what is painted: some pure blue appears.
    const QImage shot = m_tabs->tabBar()->grab().toImage();
    bool blue = false;
    const QRect r = m_tabs->tabBar()->tabRect(0);
    // Tab 0 is current, so its caption is the blue one. Smoothed glyph edges are mixed colours,
    // hence the search for a single pixel of exact blue, which ends at the first hit. Tab
    // coordinates serve directly as image pixels, which presumes a device pixel ratio of 1.
    for (int y = r.top(); y < r.bottom() && !blue; ++y) {
        for (int x = r.left(); x < r.right() && !blue; ++x)
            blue = QColor(shot.pixel(x, y)) == QColor(Qt::blue);
    }
    QVERIFY(blue);
}

void TestWrapTabWidget::removeTab()
{
    QSignalSpy changed(m_tabs, &ui::WrapTabWidget::currentChanged);
    m_tabs->setCurrentIndex(5);
    QWidget *last = m_tabs->widget(5);
    m_tabs->removeTab(5);
    QCOMPARE(m_tabs->count(), 5);
    // Removing the current last tab moves the selection to its left neighbour, from 5 to 4.
    QCOMPARE(m_tabs->currentIndex(), 4);
    QCOMPARE(m_tabs->currentWidget(), m_tabs->widget(4));
    QVERIFY(last); // not deleted
    delete last;
    m_tabs->removeTab(0);
    // Removing a tab before the current one shifts the index from 4 to 3, and the caption that was
    // second is now first.
    QCOMPARE(m_tabs->currentIndex(), 3);
    QCOMPARE(m_tabs->tabText(0), QStringLiteral("Boyalı Profil"));
}

void TestWrapTabWidget::accessibility()
{
    QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(m_tabs->tabBar());
    QVERIFY(bar);
    QCOMPARE(bar->role(), QAccessible::PageTabList);
    QCOMPARE(bar->childCount(), 6);
    // Children of the bar follow the tab order, so child 2 is the third caption, and
    // indexOfChild() is the way back.
    QAccessibleInterface *tab = bar->child(2);
    QCOMPARE(tab->role(), QAccessible::PageTab);
    QCOMPARE(tab->text(QAccessible::Name), QStringLiteral("Borular"));
    QCOMPARE(bar->indexOfChild(tab), 2);
    QVERIFY(!tab->state().selected);
    tab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(m_tabs->currentIndex(), 2);
    // state() returns a copy, so it is asked again after the press; the same child interface then
    // reports the new selection.
    QVERIFY(tab->state().selected);
}

QTEST_MAIN(TestWrapTabWidget)
#include "tst_wraptabwidget.moc"
