/*
 * Applies the skin once to the whole application and then checks what it leaves behind: style,
 * fonts, palette, icons, and the looks of editors and tool bars as drawn. The test functions share
 * that one application state, so one that changes it has to put it back. Colours are read from
 * grabbed pixels rather than from properties, because a style sheet can paint something other than
 * what the widget's palette says.
 */
#include "ui/NumberEdit.h"
#include "ui/Skin.h"

#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QLineEdit>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <QtTest>

class TestSkin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void application();
    void widgetSkinByName();
    void themeIcons_data();
    void themeIcons();
    void fallbackIcons();
    void editorLooksUnderTheSheet();
    void commandBars();
};

// Runs once before the other test functions, which all rely on the skin being in place.
void TestSkin::initTestCase()
{
    ui::applySkin(*qApp);
}

void TestSkin::application()
{
    // Under the sheet lies Fusion.
    const QString sheet = qApp->styleSheet();
    // While a sheet is set, Qt wraps the real style in its own style sheet style, so the sheet is
    // taken off to read the name beneath and put back for the checks that follow.
    QVERIFY(!sheet.isEmpty());
    qApp->setStyleSheet(QString());
    QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
    qApp->setStyleSheet(sheet);
    QCOMPARE(QApplication::font().family(), QStringLiteral("Arial"));
    // A metric-compatible face stands in for Arial.
    QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("Liberation Sans"));
    QVERIFY(qApp->styleSheet().contains(QLatin1String("QHeaderView::section")));
    QCOMPARE(QApplication::palette().color(QPalette::ToolTipBase), QColor(0xff, 0xff, 0xe1));
    QCOMPARE(QIcon::themeName(), QStringLiteral("breeze"));
}

void TestSkin::widgetSkinByName()
{
    QWidget w;
    // An unknown name is refused and leaves the widget without a skin; the lookup of its sheet
    // then gives an empty text rather than a default one.
    QVERIFY(!ui::applySkin(&w, QStringLiteral("Caramel")));
    QCOMPARE(ui::skinOf(&w), QString());
    QVERIFY(ui::applySkin(&w, QStringLiteral("Lilian")));
    QCOMPARE(ui::skinOf(&w), QStringLiteral("Lilian"));
    QVERIFY(ui::skinStyleSheet(QStringLiteral("Caramel")).isEmpty());
    QVERIFY(!ui::skinStyleSheet().isEmpty());
}

void TestSkin::themeIcons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fromTheme");
    QTest::newRow("breeze icon") << QStringLiteral("go-first") << true;
    QTest::newRow("breeze filter") << QStringLiteral("view-filter") << true;
    QTest::newRow("not in the theme") << QStringLiteral("velmora-no-such-icon") << false;
}

void TestSkin::themeIcons()
{
    QFETCH(QString, name);
    QFETCH(bool, fromTheme);
    const QIcon icon = ui::themeIcon(name, QStringLiteral(":/ui/icons/filter.svg"));
    QVERIFY(!icon.isNull());
    // The name tells where the icon came from: a theme icon carries the requested name, while the
    // fallback file does not. The third row thus expects false here, yet still a usable icon.
    QCOMPARE(icon.name() == name, fromTheme);
    // An icon can be non-null and still fail to draw, so a pixmap is requested as well.
    QVERIFY(!icon.pixmap(16, 16).isNull());
}

void TestSkin::fallbackIcons()
{
    const QStringList icons = QDir(QStringLiteral(":/ui/icons")).entryList();
    for (const char *name : {"nav-first.svg", "nav-prior-page.svg", "nav-prior.svg", "nav-next.svg",
                             "nav-next-page.svg", "nav-last.svg", "nav-delete.svg",
                             "nav-refresh.svg", "filter.svg", "columns.svg", "combo-arrow.svg"}) {
        QVERIFY2(icons.contains(QLatin1String(name)), name);
        // Asking for a pixmap forces the SVG to be read and drawn, which finding it in the
        // resource folder does not prove.
        const QPixmap pixmap =
            QIcon(QStringLiteral(":/ui/icons/") + QLatin1String(name)).pixmap(16);
        QVERIFY2(!pixmap.isNull(), name);
    }
}

void TestSkin::editorLooksUnderTheSheet()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new ui::NumberEdit(&window);
    auto *other = new QLineEdit(&window);
    layout->addWidget(edit);
    layout->addWidget(other);
    window.show();
    // Focus colours need an active window; setFocus() in an inactive one would not give the editor
    // real focus.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Width and height are those of the image itself, so the middle is right at any device pixel
    // ratio. No text is set in the editors, which leaves the background at that point.
    auto middle = [](QWidget *w) {
        const QImage shot = w->grab().toImage();
        return QColor(shot.pixel(shot.width() / 2, shot.height() / 2));
    };
    // Three states in turn: read-only without focus is beige, editable with focus takes the
    // tooltip colour, and editable without focus falls back to the normal base colour.
    edit->setReadOnly(true);
    other->setFocus();
    QCOMPARE(middle(edit), QColor(245, 245, 220));
    edit->setReadOnly(false);
    edit->setFocus();
    QCOMPARE(middle(edit), QApplication::palette().color(QPalette::ToolTipBase));
    other->setFocus();
    QCOMPARE(middle(edit), QApplication::palette().color(QPalette::Base));
}

void TestSkin::commandBars()
{
    // The test sets no button style itself, so the value compared below comes from what
    // initTestCase() applied.
    QToolBar bar;
    bar.addAction(ui::themeIcon(QStringLiteral("document-save"), QString()),
                  QStringLiteral("Kaydet"));
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // Text under the icon, as the windows' command bars show it.
    QCOMPARE(bar.toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
}

QTEST_MAIN(TestSkin)
#include "tst_skin.moc"
