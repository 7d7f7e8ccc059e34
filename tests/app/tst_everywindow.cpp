// Every window of the program as a screen reader and a small screen meet
// it: each focusable widget has a Turkish name and no object name is read
// out; each window opens within the screen's available area.
#include "app/CurrentUser.h"
#include "app/uGiris.h"
#include "app/uHakkimizda.h"
#include "app/uMain.h"
#include "app/uYardim.h"
#include "app/uYedek.h"
#include "app/uYedekAyar.h"
#include "data/uDM.h"
#include "db/MemTable.h"
#include "report/Designer.h"
#include "report/Layout.h"
#include "report/PreviewDialog.h"
#include "report/TemplateFile.h"
#include "ui/WrapTabWidget.h"
#include "users/uUsers.h"
#include "users/uUsersKayit.h"
#include "work/PriceColumns.h"
#include "work/WeightTable.h"
#include "work/uAgirlikTablosu.h"
#include "work/uDigerMalzKyt.h"
#include "work/uFirmaBilgileri.h"
#include "work/uFiyatGecmisi.h"
#include "work/uMusteriKayit.h"
#include "work/uMusteriler.h"
#include "work/uTeklifKaydet.h"
#include "work/uTeklifler.h"
#include "work/uTopluFiyat.h"
#include "work/uZelvaran.h"

#include "AppTestUtil.h"
#include "support/AppTestFolder.h"
#include "support/MessageBoxRecorder.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QDate>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using velmora::test::AppTestFolder;
using velmora::test::MessageBoxRecorder;

namespace {

// A name as a programmer writes it ("grUsersDBTableView1Bos", "txtParola",
// "qt_scrollarea_viewport"), never as a Turkish caption reads.
bool looksLikeObjectName(const QString &text)
{
    // Small ASCII letters, then a capital or digit, then only letters, digits and underscores:
    // "txtParola" matches as "txt", "P", "arola". A caption with a space, a Turkish letter or a
    // capital at the start does not match.
    static const QRegularExpression camel(QStringLiteral("^[a-z]+[A-Z0-9][A-Za-z0-9_]*$"));
    static const QRegularExpression qt(QStringLiteral("^qt_"));
    return camel.match(text).hasMatch() || qt.match(text).hasMatch();
}

// Builds the label used in a fault: class name, object name if there is one, and the nearest named
// ancestor. Table cells and similar items may have no QObject behind them and are then called
// "item".
QString describe(QAccessibleInterface *iface)
{
    QObject *o = iface->object();
    QString what = o ? QString::fromLatin1(o->metaObject()->className()) : QStringLiteral("item");
    if (o && !o->objectName().isEmpty())
        what += u' ' + o->objectName();
    for (QObject *p = o ? o->parent() : nullptr; p && what.size() < 200; p = p->parent()) {
        if (!p->objectName().isEmpty()) {
            what += QStringLiteral(" in ") + p->objectName();
            break;
        }
    }
    return what;
}

// The faults in the accessibility tree below iface.
void walk(QAccessibleInterface *iface, const QSet<QString> &objectNames, QStringList *faults,
          int depth = 0)
{
    // The depth limit ends the walk even if the tree leads back into itself.
    if (!iface || !iface->isValid() || depth > 60)
        return;
    const QAccessible::State state = iface->state();
    // The whole branch is skipped, not just this node. Pages of a tab that isn't current are
    // therefore not seen, which is why forEachView() brings each tab to the front.
    if (state.invisible || state.offscreen)
        return;
    const QAccessible::Role role = iface->role();
    const QString name = iface->text(QAccessible::Name);
    // Cells and items show what they hold (a data set's name in the
    // designer's field list is the user's to type); the rest is captions.
    const bool item = role == QAccessible::Cell || role == QAccessible::ListItem ||
                      role == QAccessible::TreeItem || role == QAccessible::Row;
    // An exact match with a known object name is a fault for items too. The pattern is applied
    // only to captions, because a cell may rightly hold text such as "m2" that looks like an
    // identifier.
    if (!name.isEmpty() && (objectNames.contains(name) || (!item && looksLikeObjectName(name))))
        *faults << QStringLiteral("%1 reads as \"%2\"").arg(describe(iface), name);
    // An empty cell is named by nothing.
    if (!item && state.focusable && !state.disabled && name.trimmed().isEmpty())
        *faults << QStringLiteral("%1 (role %2) has no name").arg(describe(iface)).arg(role);
    const int count = iface->childCount();
    for (int i = 0; i < count; ++i) {
        // The child may be null; walk() returns at once for that. In a table the loop stops at the
        // first cell, so headers are checked and the rows are not.
        QAccessibleInterface *child = iface->child(i);
        // A table's headers come first; its cells repeat one pattern.
        if (child && child->role() == QAccessible::Cell && role == QAccessible::Table)
            break;
        walk(child, objectNames, faults, depth + 1);
    }
}

// Gathers the object names of everything below the window, then walks its accessibility tree with
// them. The set catches names the pattern would miss, such as one written all in small letters.
QStringList accessibilityFaults(QWidget *window)
{
    QSet<QString> names;
    for (QObject *o : window->findChildren<QObject *>()) {
        if (!o->objectName().isEmpty())
            names.insert(o->objectName());
    }
    QStringList faults;
    walk(QAccessible::queryAccessibleInterface(window), names, &faults);
    faults.removeDuplicates();
    return faults;
}

} // namespace

// One main window is built for the whole run and shared by the tests; each row opens its window on
// top of it through open(), and cleanup() removes it again before the next row.
class TestEveryWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void windowsAreNamedForScreenReaders_data();
    void windowsAreNamedForScreenReaders();
    void recordWindowsAreDialogs();
    void windowsFitSmallScreens_data();
    void windowsFitSmallScreens();
    void windowsFitThisScreen_data();
    void windowsFitThisScreen();

private:
    // Both data slots use this list, so each window is checked for names and for size alike.
    void addWindowRows();
    // Opens the window of that row; the views to look at in turn (the
    // tabs of a tabbed window) are visited through Visit.
    QWidget *open(const QString &which);
    TfrmZelvaran *work();
    void forEachView(const QString &which, QWidget *window,
                     const std::function<void(const QString &)> &visit);

    QTemporaryDir m_settings;
    // Not reset in cleanupTestCase(). As a member declared before m_main it is destroyed after it,
    // so the folder outlasts the windows that use its database.
    std::unique_ptr<AppTestFolder> m_folder;
    std::unique_ptr<MessageBoxRecorder> m_boxes;
    std::unique_ptr<TfrmMain> m_main;
    // The data bindings of the preview and the designer get a raw pointer to this table, so it has
    // to live longer than those windows.
    std::unique_ptr<db::MemTable> m_lines;
    // Windows that open() created itself. QPointer turns null when a window has already been
    // destroyed, for instance along with its parent, and deleting null does nothing.
    QList<QPointer<QWidget>> m_opened;
};

// The order matters: the settings and the data module come first, then a user with every right,
// and only then the main window, which is built on that state.
void TestEveryWindow::initTestCase()
{
    velmora::test::sandboxSettings(m_settings);
    m_folder = std::make_unique<AppTestFolder>();
    QVERIFY2(m_folder->create(), qPrintable(m_folder->errorString()));
    m_folder->connectDataModule();
    CurrentUser = TCurrentUser();
    CurrentUser.UserName = QStringLiteral("Admin");
    CurrentUser.UserID = 1;
    CurrentUser.UserType = 1;
    CurrentUser.AKTIFPASIFID = 1;
    CurrentUser.EKLE = CurrentUser.DUZENLE = CurrentUser.SIL = CurrentUser.OKU = 1;
    m_boxes = std::make_unique<MessageBoxRecorder>();
    m_main = std::make_unique<TfrmMain>(nullptr, m_folder->folder());
    // Both are set before show(), since the first show would otherwise start the login and the
    // test would wait on it.
    m_main->LoginOnFirstShow = false;
    m_main->SetLoggedIn(true);
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
}

// The main window goes first, while the message box recorder and the current user it may still use
// are in place.
void TestEveryWindow::cleanupTestCase()
{
    m_main.reset();
    m_boxes.reset();
    CurrentUser = TCurrentUser();
}

// QtTest calls this after each row. The windows made by open() go first, then the children of the
// MDI area; the main window itself stays for the next row.
void TestEveryWindow::cleanup()
{
    for (const QPointer<QWidget> &w : std::as_const(m_opened))
        delete w.data();
    m_opened.clear();
    if (m_main) {
        for (QMdiSubWindow *child : m_main->tmmVelmora->subWindowList())
            delete child;
    }
}

// The names are plain keys that open() compares, not classes looked up. A new window needs an
// entry here and a branch there; without the branch open() returns null and the row fails.
void TestEveryWindow::addWindowRows()
{
    QTest::addColumn<QString>("which");
    for (const char *which :
         {"TfrmGiris",        "TfrmMain",           "TfrmZelvaran",       "TfrmTeklifler",
          "TfrmUsers",        "TfrmUsersKayit",     "TfrmMusteriler",     "TfrmMusteriKayit",
          "TfrmDigerMalzKyt", "TfrmYardim",         "TfrmHakkimizda",     "TfrmYedek",
          "TfrmYedekAyar",    "TfrmFirmaBilgileri", "TfrmTeklifKaydet",   "TfrmFiyatGecmisi",
          "TfrmTopluFiyat",   "TfrmKgFiyat",        "TfrmAgirlikTablosu", "PreviewDialog",
          "Designer"})
        QTest::newRow(which) << QString::fromLatin1(which);
}

// Opens the work window only if there is none yet, so several calls within one row get the same
// window. The "TfrmKgFiyat" row relies on this: it takes a table and its weights from two calls.
TfrmZelvaran *TestEveryWindow::work()
{
    if (!m_main->ZelvaranForm)
        m_main->barZelvaranClick();
    auto *form = qobject_cast<TfrmZelvaran *>(m_main->ZelvaranForm.data());
    // Callers use the result without checking it, so the run stops here.
    if (!form)
        qFatal("the work window did not open");
    return form;
}

// There are three cases. Windows that live in the MDI area return the main window, which is then
// checked with the child inside it. Record forms are opened through their list's own action or
// button and returned from there. The rest are built here, remembered for cleanup() and shown. An
// unknown name gives null.
QWidget *TestEveryWindow::open(const QString &which)
{
    QWidget *w = nullptr;
    QWidget *main = m_main.get();
    if (which == QLatin1String("TfrmGiris")) {
        w = new TfrmGiris(nullptr);
    } else if (which == QLatin1String("TfrmMain")) {
        return main;
    } else if (which == QLatin1String("TfrmZelvaran")) {
        work();
        return main;
    } else if (which == QLatin1String("TfrmTeklifler")) {
        m_main->barTekliflerClick();
        return main;
    } else if (which == QLatin1String("TfrmUsers")) {
        m_main->niKullanicilarClick();
        return main;
    } else if (which == QLatin1String("TfrmUsersKayit")) {
        m_main->niKullanicilarClick();
        auto *users = qobject_cast<TfrmUsers *>(m_main->UsersForm.data());
        // The action is triggered as a user would do it, and the list window keeps the new form in
        // YeniKayitForm. The form is not put in m_opened, since w stays null.
        users->barYeniKayit->trigger();
        return users->YeniKayitForm;
    } else if (which == QLatin1String("TfrmMusteriler")) {
        m_main->barMusterilerClick();
        return main;
    } else if (which == QLatin1String("TfrmMusteriKayit")) {
        m_main->barMusterilerClick();
        auto *list = qobject_cast<TfrmMusteriler *>(m_main->MusterilerForm.data());
        list->barYeniKayit->trigger();
        return list->YeniKayitForm;
    } else if (which == QLatin1String("TfrmDigerMalzKyt")) {
        TfrmZelvaran *z = work();
        z->cxPageControl1->setCurrentWidget(z->tsDigerMalz);
        z->btnYeniMalzKayit->click();
        return z->YeniMalzemeForm;
    } else if (which == QLatin1String("TfrmYardim")) {
        w = TfrmYardim::OpenNew(main);
    } else if (which == QLatin1String("TfrmHakkimizda")) {
        w = new TfrmHakkimizda(main);
    } else if (which == QLatin1String("TfrmYedek")) {
        w = new TfrmYedek(main, QStringLiteral("Veritabanı Yedekle"), 12);
    } else if (which == QLatin1String("TfrmYedekAyar")) {
        w = new TfrmYedekAyar(main);
    } else if (which == QLatin1String("TfrmFirmaBilgileri")) {
        w = new TfrmFirmaBilgileri(main);
    } else if (which == QLatin1String("TfrmTeklifKaydet")) {
        w = new TfrmTeklifKaydet(QStringLiteral("Teklifi Kaydet"), QStringLiteral("yeni numara"),
                                 QStringLiteral("Deneme Ltd."), QStringLiteral("2 satır"),
                                 QDate::currentDate().addDays(15), QString(), main);
    } else if (which == QLatin1String("TfrmFiyatGecmisi")) {
        w = new TfrmFiyatGecmisi(QStringLiteral("ZLV_KPROFIL"), 1, QStringLiteral("HR_200"), main);
    } else if (which == QLatin1String("TfrmTopluFiyat")) {
        w = new TfrmTopluFiyat(work()->vtProfil, QStringLiteral("ZLV_KPROFIL"), TFiyatSecimi(),
                               main);
    } else if (which == QLatin1String("TfrmKgFiyat")) {
        w = new TfrmKgFiyat(work()->vtBorular, work()->Agirliklar(QStringLiteral("ZLV_KBORU")),
                            TFiyatSecimi(), main);
    } else if (which == QLatin1String("TfrmAgirlikTablosu")) {
        w = new TfrmAgirlikTablosu(work()->vtProfil, PriceTabs().at(0), TAgirliklar(), main);
    } else if (which == QLatin1String("PreviewDialog") || which == QLatin1String("Designer")) {
        // The tallest paper the program prints, A4 upright, with a page of lines.
        report::Template t = report::defaultTemplate();
        t.page.paper = report::Paper::A4;
        t.page.orientation = report::Orientation::Portrait;
        // Replacing the table frees the one from an earlier row. That is possible because
        // cleanup() has already deleted the window bound to it.
        m_lines = std::make_unique<db::MemTable>();
        m_lines->addField(QStringLiteral("Ebat"), db::FieldKind::Text, 50);
        m_lines->addField(QStringLiteral("SatisFiyat"), db::FieldKind::Double);
        m_lines->addField(QStringLiteral("Miktar"), db::FieldKind::Double);
        m_lines->addField(QStringLiteral("NetTutar"), db::FieldKind::Double);
        m_lines->open();
        report::DataBindings bindings;
        bindings.bind(QStringLiteral("dbTeklif"), m_lines.get());
        if (which == QLatin1String("PreviewDialog")) {
            w = new report::PreviewDialog(t, bindings, report::layoutReport(t, bindings), main);
        } else {
            // The designer takes a path rather than a template, so the template has to be on disk
            // before it is built. The preview gets the template and a finished layout directly.
            const QString path = m_folder->folder() + QStringLiteral("deneme.fr3");
            report::saveTemplateFile(path, t);
            w = new report::Designer(path, bindings, main);
        }
    }
    // Only windows built in this function reach this point with w set; the branches above have
    // returned theirs already.
    if (w) {
        m_opened << w;
        w->show();
    }
    return w;
}

// Calls visit once for each state of the window worth looking at. Only the work window has
// several: each tab is made current and labelled "tab 0", "tab 1" and so on. Any other window is
// visited once with an empty label.
void TestEveryWindow::forEachView(const QString &which, QWidget *window,
                                  const std::function<void(const QString &)> &visit)
{
    if (which == QLatin1String("TfrmZelvaran")) {
        ui::WrapTabWidget *tabs = work()->cxPageControl1;
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            visit(QStringLiteral("tab %1").arg(i));
        }
        return;
    }
    Q_UNUSED(window);
    visit(QString());
}

void TestEveryWindow::windowsAreNamedForScreenReaders_data()
{
    addWindowRows();
}

void TestEveryWindow::windowsAreNamedForScreenReaders()
{
    QFETCH(QString, which);
    QWidget *window = open(which);
    QVERIFY2(window, qPrintable(which));
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QStringList faults;
    // The tree is walked anew for each view because its visible part changes with the tab. A fault
    // on the third tab is reported with "tab 2: " in front, so it can be found again.
    forEachView(which, window, [&](const QString &view) {
        for (const QString &fault : accessibilityFaults(window))
            faults << (view.isEmpty() ? fault : view + QStringLiteral(": ") + fault);
    });
    faults.removeDuplicates();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

// The five windows are opened in one test and stay open together until cleanup(). Each must
// announce itself as a dialog, and its spoken name must be exactly its title.
void TestEveryWindow::recordWindowsAreDialogs()
{
    for (const char *which : {"TfrmUsersKayit", "TfrmMusteriKayit", "TfrmDigerMalzKyt",
                              "TfrmYardim", "TfrmHakkimizda"}) {
        QWidget *window = open(QString::fromLatin1(which));
        QVERIFY2(window, which);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(window);
        QVERIFY2(iface->role() == QAccessible::Dialog, which);
        QCOMPARE(iface->text(QAccessible::Name), window->windowTitle());
    }
}

// Sizes are in device pixels; the room a window gets is the size divided by the scale. 1920x1080
// at 1.5 leaves 1280x720, the same as the last row, and 1600x1000 at 1.5 leaves about 1067x667,
// the tightest of the four.
void TestEveryWindow::windowsFitSmallScreens_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("scale");
    QTest::newRow("1366x768 at 1") << QSize(1366, 768) << "1";
    QTest::newRow("1600x1000 at 1,5") << QSize(1600, 1000) << "1.5";
    QTest::newRow("1920x1080 at 1,5") << QSize(1920, 1080) << "1.5";
    QTest::newRow("1280x720 at 1") << QSize(1280, 720) << "1";
}

// Runs windowsFitThisScreen in a copy of this test on a virtual screen of
// that size and scale (the screen is fixed when the program starts).
void TestEveryWindow::windowsFitSmallScreens()
{
    QFETCH(QSize, screen);
    QFETCH(QString, scale);
    // Removed with the configuration file when this function returns, which is after the child has
    // been waited for.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The screen is described with a pixel ratio of 1; the scale comes from QT_SCALE_FACTOR alone,
    // so it isn't applied twice.
    file.write(QStringLiteral("{\"screens\":[{\"name\":\"S\",\"x\":0,\"y\":0,\"width\":%1,"
                              "\"height\":%2,\"logicalDpi\":96,\"logicalBaseDpi\":96,"
                              "\"dpr\":1}]}")
                   .arg(screen.width())
                   .arg(screen.height())
                   .toUtf8());
    // Closing writes out what is buffered, so the child finds the complete file.
    file.close();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
    // Tells the child which screen to expect. Without this variable windowsFitThisScreen() skips
    // itself, as it does in an ordinary run.
    env.insert(QStringLiteral("VELMORA_TEST_SCREEN"),
               QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()));
    child.setProcessEnvironment(env);
    // Standard error joins standard output, so one readAll() returns everything the child said.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Naming the one function runs it with all its rows and keeps the child from running this test
    // again and starting children of its own.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("windowsFitThisScreen")});
    // The limit is in milliseconds, so the child has four minutes for all its windows.
    QVERIFY(child.waitForFinished(240000));
    // What failed, without the passes and the platform's warnings.
    QStringList lines = QString::fromUtf8(child.readAll()).split(u'\n');
    lines.removeIf([](const QString &line) {
        return line.startsWith(QLatin1String("QWARN")) || line.startsWith(QLatin1String("PASS"));
    });
    const QString output = lines.join(u'\n');
    // An exit code of 0 is not enough: QtTest also returns it when tests were skipped. The totals
    // line shows that the run reached its end, and the absence of SKIP that the windows were
    // really measured.
    QVERIFY2(output.contains(QStringLiteral("Totals: ")) &&
                 !output.contains(QStringLiteral("SKIP")),
             qPrintable(output));
    QVERIFY2(child.exitCode() == 0, qPrintable(output));
}

void TestEveryWindow::windowsFitThisScreen_data()
{
    addWindowRows();
}

// Runs in the child process. It first makes sure the virtual screen is the one asked for, then
// checks where the window lies on it, then whether anything inside is cut off.
void TestEveryWindow::windowsFitThisScreen()
{
    const QString size = qEnvironmentVariable("VELMORA_TEST_SCREEN");
    if (size.isEmpty())
        QSKIP("run by windowsFitSmallScreens on a virtual screen of its own");
    QFETCH(QString, which);
    // The virtual screen asked for, in device pixels.
    QScreen *screen = QGuiApplication::primaryScreen();
    const QStringList wanted = size.split(u'x');
    // Logical sizes are whole numbers, so scaling back can miss slightly. 1600 at 1.5 is 1066.67
    // logical pixels: 1067 gives 1600.5 and 1066 gives 1599, both within the 1 allowed.
    QVERIFY(qAbs(screen->geometry().width() * screen->devicePixelRatio() - wanted.at(0).toInt()) <=
            1);
    QVERIFY(qAbs(screen->geometry().height() * screen->devicePixelRatio() - wanted.at(1).toInt()) <=
            1);
    const QRect avail = screen->availableGeometry();
    QWidget *window = open(which);
    QVERIFY2(window, qPrintable(which));
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The frame is measured, not just the content, and its position counts too: a window small
    // enough but placed partly beyond an edge fails.
    QVERIFY2(avail.contains(window->frameGeometry()),
             qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 on %6x%7")
                            .arg(which)
                            .arg(window->frameGeometry().x())
                            .arg(window->frameGeometry().y())
                            .arg(window->frameGeometry().width())
                            .arg(window->frameGeometry().height())
                            .arg(avail.width())
                            .arg(avail.height())));
    // Nothing inside is cut off: what a scrolling area holds fits it
    // unscrolled, and no button is squeezed below its caption.
    QStringList clipped;
    forEachView(which, window, [&](const QString &view) {
        for (QScrollArea *area : window->findChildren<QScrollArea *>()) {
            // Only an area around a window's whole content; areas inside
            // (a canvas, a property list) are there to scroll.
            QWidget *holder = area->parentWidget();
            // The area counts if its parent is a window itself or sits directly in an MDI child
            // window.
            const bool outer = holder && (holder->isWindow() ||
                                          qobject_cast<QMdiSubWindow *>(holder->parentWidget()));
            // isVisibleTo() is false for pages of tabs that aren't current, so each page is
            // measured only in its own view. An area that doesn't resize its content is left out.
            if (!outer || !area->isVisibleTo(window) || !area->widget() || !area->widgetResizable())
                continue;
            // Takes the larger value in each direction: a hint of 900x400 and a set minimum of
            // 800x500 make 900x500.
            const QSize need =
                area->widget()->minimumSizeHint().expandedTo(area->widget()->minimumSize());
            // The viewport size as it would be without scroll bars. Measuring the present viewport
            // would count the space a visible bar takes as missing.
            const QSize room = area->maximumViewportSize();
            if (need.width() > room.width() || need.height() > room.height())
                clipped << QStringLiteral("%1 %2 needs %3x%4 in %5x%6")
                               .arg(view, area->objectName())
                               .arg(need.width())
                               .arg(need.height())
                               .arg(room.width())
                               .arg(room.height());
        }
        // Buttons without text have no caption to cut, so they are passed over. Only the width is
        // compared.
        for (QPushButton *b : window->findChildren<QPushButton *>()) {
            if (b->isVisibleTo(window) && !b->text().isEmpty() &&
                b->width() < b->minimumSizeHint().width())
                clipped << view + u' ' + b->objectName() + u' ' + b->text();
        }
    });
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u'\n')));
}

// Real widgets are shown, so this needs the full QApplication that QTEST_MAIN sets up.
QTEST_MAIN(TestEveryWindow)
#include "tst_everywindow.moc"
