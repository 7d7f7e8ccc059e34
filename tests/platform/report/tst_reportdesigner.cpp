/*
 * Drives the report designer window as a user would, with mouse, keyboard, actions and the text
 * box, and checks the template model behind it. init gives each test an empty quote table,
 * bindings to it and a message box recorder; copyOfDefault and open then put a window on a private
 * copy of the default template. Drag tests find a band by name, turn millimetres into pixels with
 * the canvas scale, act, and read the result back through object. Positions in the model are whole
 * micrometres. Undo counts are checked because one user action has to stay one step.
 */
#include "QuoteLines.h"
#include "report/DesignCanvas.h"
#include "report/Designer.h"
#include "report/PagesView.h"
#include "report/TemplateFile.h"
#include "support/MessageBoxRecorder.h"

#include <QAction>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace report;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sends one event straight to the widget and returns when it has been handled, so the caller can
// check at once. A move names no button as its cause but reports the left one held; a release
// names the left button and reports none held, as Qt does for real input.
void mouse(QWidget *w, QEvent::Type type, const QPointF &pos,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button, buttons, modifiers);
    QApplication::sendEvent(w, &event);
}

// Presses at from, moves in a few steps and lets go at to.
void drag(QWidget *w, const QPointF &from, const QPointF &to,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    mouse(w, QEvent::MouseButtonPress, from, modifiers);
    // The last of the four moves is already at the end point, so the release adds no distance.
    // With equal ends the moves still go out, all at one spot.
    for (int i = 1; i <= 4; ++i)
        mouse(w, QEvent::MouseMove, from + (to - from) * i / 4.0, modifiers);
    mouse(w, QEvent::MouseButtonRelease, to, modifiers);
}

// The result refers into the document's model, so fetch it again after an edit or undo. A missing
// name gives an empty object, which the tests detect by its empty name; the band itself has to
// exist.
const TextObject &object(Designer &d, const char *band, const char *name)
{
    for (const TextObject &o : d.document()->model().findBand(QString::fromLatin1(band))->objects) {
        if (o.name == QLatin1String(name))
            return o;
    }
    static const TextObject none;
    return none;
}

// Gives the index that Selection, objectRect and bandArea take, or -1 when no band has the name.
int bandIndex(Designer &d, const char *name)
{
    const auto &bands = d.document()->model().bands;
    for (int i = 0; i < int(bands.size()); ++i) {
        if (bands[std::size_t(i)].name == QLatin1String(name))
            return i;
    }
    return -1;
}

} // namespace

class TestReportDesigner : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void moveSnapsToTheMillimetre_data();
    void moveSnapsToTheMillimetre();
    void moveIntoAnotherBand();
    void resizeWithHandleAndBandEdge();
    void undoRedo();
    void keyboardNudges();
    void saveRoundTrip();
    void saveFailureKeepsChanges();
    void closingAsksAboutChanges_data();
    void closingAsksAboutChanges();
    void missingFileStartsNewReport();
    void malformedFileOffersDefault();
    void resetAndNewReport();
    void livePreviewShowsSampleLines();
    void insertField();
    void paletteInsertsVariablesAndFunctions_data();
    void paletteInsertsVariablesAndFunctions();
    void everyPageIsAColumnHeaderOption();

private:
    QString copyOfDefault();
    std::unique_ptr<Designer> open(const QString &path);

    QTemporaryDir m_dir;
    // m_bindings is given a bare pointer to this table, so the two are renewed together in init.
    std::unique_ptr<db::MemTable> m_lines;
    DataBindings m_bindings;
    std::unique_ptr<velmora::test::MessageBoxRecorder> m_boxes;
};

// Qt Test calls this before each test function and again before each data row, so a row cannot see
// lines or message boxes left by the one before.
void TestReportDesigner::init()
{
    m_boxes.reset(); // restores real boxes before the next recorder takes over
    m_boxes = std::make_unique<velmora::test::MessageBoxRecorder>();
    m_lines = makeQuoteLines();
    m_bindings = DataBindings();
    m_bindings.bind(QStringLiteral("dbTeklif"), m_lines.get());
}

// The counter puts each copy in a folder of its own, t1, t2 and so on, while the file name stays
// the one that the title check expects.
QString TestReportDesigner::copyOfDefault()
{
    static int n = 0;
    const QString path =
        m_dir.filePath(QStringLiteral("t%1/RAPORLAR/rpZelvaranTeklif.fr3").arg(++n));
    // QFile::copy does not make folders, so the path has to exist first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::copy(defaultTemplateResource(), path);
    // Files copied out of Qt resources are read-only, which would make saving fail.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// The wait of 0 ms runs the pending events, so the window has handled its showing before a test
// asks the canvas for positions.
std::unique_ptr<Designer> TestReportDesigner::open(const QString &path)
{
    auto d = std::make_unique<Designer>(path, m_bindings);
    d->show();
    QTest::qWait(0);
    return d;
}

void TestReportDesigner::moveSnapsToTheMillimetre_data()
{
    QTest::addColumn<double>("dx"); // mm
    QTest::addColumn<double>("dy");
    QTest::addColumn<bool>("alt");
    QTest::addColumn<QPoint>("expected"); // µm, in the band
    QTest::addColumn<int>("tolerance");

    // Memo9 starts at 56 mm: 56 + 3.4 = 59.4, which snaps to 59.
    QTest::newRow("snaps right") << 3.4 << 0.0 << false << QPoint(59000, 0) << 0;
    // 56 - 10.6 = 45.4 snaps to 45, and 0.3 mm down snaps back to 0.
    QTest::newRow("snaps left and up within the band")
        << -10.6 << 0.3 << false << QPoint(45000, 0) << 0;
    // Nothing snaps here, so the 100 µm leave room for the conversion between pixels and
    // micrometres.
    QTest::newRow("Alt moves freely") << 3.4 << 0.0 << true << QPoint(59400, 0) << 100;
    // Moved the full way the cell would reach 136 mm; it stops at 109, where its width of 19 puts
    // the right edge at 128.
    QTest::newRow("held inside the band's width") << 80.0 << 0.0 << false << QPoint(109000, 0) << 0;
}

void TestReportDesigner::moveSnapsToTheMillimetre()
{
    QFETCH(double, dx);
    QFETCH(double, dy);
    QFETCH(bool, alt);
    QFETCH(QPoint, expected);
    QFETCH(int, tolerance);
    auto d = open(copyOfDefault());
    DesignCanvas *canvas = d->canvas();
    const int band = bandIndex(*d, "MasterData1");
    const QRectF r = canvas->objectRect(band, 1); // Memo9 at 56 mm
    const double ppm = canvas->pixelsPerMm();
    drag(canvas, r.center(), r.center() + QPointF(dx * ppm, dy * ppm),
         alt ? Qt::AltModifier : Qt::NoModifier);

    const TextObject &o = object(*d, "MasterData1", "Memo9");
    QVERIFY2(qAbs(o.rect.x() - expected.x()) <= tolerance, qPrintable(QString::number(o.rect.x())));
    QVERIFY2(qAbs(o.rect.y() - expected.y()) <= tolerance, qPrintable(QString::number(o.rect.y())));
    QCOMPARE(o.rect.size(), QSize(mm(19), mm(6)));
    QCOMPARE(d->document()->selection(), (Selection{band, 1}));
    // Press, four moves and release count as one step.
    QCOMPARE(d->document()->undoStack()->count(), 1);
    QVERIFY(d->isModified());
    // windowTitle gives back the raw [*] mark, which Qt shows as an asterisk while the window is
    // modified.
    QVERIFY(d->windowTitle().endsWith(QLatin1String("rpZelvaranTeklif.fr3[*]")));
}

void TestReportDesigner::moveIntoAnotherBand()
{
    auto d = open(copyOfDefault());
    DesignCanvas *canvas = d->canvas();
    const int master = bandIndex(*d, "MasterData1");
    const int footer = bandIndex(*d, "Footer1");
    const QRectF r = canvas->objectRect(master, 0); // Memo8
    const QRectF target = canvas->bandArea(footer);
    // Grabs the cell 5 pixels in from its corner and lets go 5 pixels into the footer; the equal
    // offsets put the corner at 0, 0.
    drag(canvas, r.topLeft() + QPointF(5, 5), QPointF(r.left() + 5, target.top() + 5));
    // An empty name means not found: the cell has left its old band and was not merely copied.
    QVERIFY(object(*d, "MasterData1", "Memo8").name.isEmpty());
    const TextObject &moved = object(*d, "Footer1", "Memo8");
    QCOMPARE(moved.name, QStringLiteral("Memo8"));
    QCOMPARE(moved.rect.topLeft(), QPoint(0, 0));
    QCOMPARE(d->document()->selectedObject()->name, QStringLiteral("Memo8"));
    d->document()->undoStack()->undo();
    QCOMPARE(object(*d, "MasterData1", "Memo8").rect, QRect(0, 0, mm(56), mm(6)));
}

void TestReportDesigner::resizeWithHandleAndBandEdge()
{
    auto d = open(copyOfDefault());
    DesignCanvas *canvas = d->canvas();
    const int band = bandIndex(*d, "PageHeader1");
    const double ppm = canvas->pixelsPerMm();
    // Select Memo3, then pull its bottom-right handle 2.6 mm right and 1.2 mm down.
    QRectF r = canvas->objectRect(band, 0);
    // A click inside Memo3, a quarter of its width left of the centre; it only selects and adds no
    // undo step, as the count of 2 at the end shows.
    mouse(canvas, QEvent::MouseButtonPress, r.center() - QPointF(r.width() / 4, 0));
    mouse(canvas, QEvent::MouseButtonRelease, r.center() - QPointF(r.width() / 4, 0));
    // The x offset is negative, so the corner goes 2.6 mm left while it goes 1.2 mm down.
    drag(canvas, r.bottomRight(), r.bottomRight() + QPointF(-2.6 * ppm, 1.2 * ppm));
    QCOMPARE(object(*d, "PageHeader1", "Memo3").rect, QRect(0, 0, mm(125), mm(7)));
    // The band's bottom edge: 4.2 mm lower snaps to 19 mm.
    const QRectF area = canvas->bandArea(band);
    drag(canvas, QPointF(area.center().x(), area.bottom()),
         QPointF(area.center().x(), area.bottom() + 4.2 * ppm));
    QCOMPARE(d->document()->model().bands[std::size_t(band)].height, mm(19));
    QCOMPARE(d->document()->undoStack()->count(), 2);
}

void TestReportDesigner::undoRedo()
{
    auto d = open(copyOfDefault());
    // A copy, not a reference: the comparisons after undo need the state from before the edits.
    const Template original = d->document()->model();
    DesignCanvas *canvas = d->canvas();
    const int band = bandIndex(*d, "Footer1");
    const QRectF r = canvas->objectRect(band, 0);
    drag(canvas, r.center(), r.center() + QPointF(0, 0)); // a click: no step
    QCOMPARE(d->document()->undoStack()->count(), 0);
    drag(canvas, r.center(), r.center() + QPointF(5 * canvas->pixelsPerMm(), 0));
    const Template moved = d->document()->model();
    QVERIFY(moved != original);

    // Typing into the text box is one more step, however many keys.
    auto *text = d->findChild<QPlainTextEdit *>(QStringLiteral("txtObjectText"));
    QVERIFY(text);
    text->setFocus();
    text->moveCursor(QTextCursor::End);
    QTest::keyClicks(text, QStringLiteral(" (KDV dahil)"));
    QCOMPARE(object(*d, "Footer1", "Memo12").text, QStringLiteral("Toplam Tutar (KDV dahil)"));
    QCOMPARE(d->document()->undoStack()->count(), 2);

    QAction *undo = d->findChild<QAction *>(QStringLiteral("actUndo"));
    QAction *redo = d->findChild<QAction *>(QStringLiteral("actRedo"));
    undo->trigger();
    QVERIFY(d->document()->model() == moved);
    // The text box has to follow an undo too, not only the model.
    QCOMPARE(text->toPlainText(), QStringLiteral("Toplam Tutar"));
    undo->trigger();
    QVERIFY(d->document()->model() == original);
    // Undoing every step also clears the modified flag, because the template is back at its loaded
    // state.
    QVERIFY(!d->isModified());
    redo->trigger();
    redo->trigger();
    QCOMPARE(object(*d, "Footer1", "Memo12").text, QStringLiteral("Toplam Tutar (KDV dahil)"));
    QCOMPARE(object(*d, "Footer1", "Memo12").rect.x(), mm(5));
}

void TestReportDesigner::keyboardNudges()
{
    auto d = open(copyOfDefault());
    const int band = bandIndex(*d, "MasterData1");
    d->document()->select({band, 2}); // Memo10 at 75 mm
    DesignCanvas *canvas = d->canvas();
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Left, Qt::AltModifier);
    // Two arrows add 1 mm each and Alt makes the step 0.1 mm: 75 + 1 + 1 - 0.1 = 76.9.
    QCOMPARE(object(*d, "MasterData1", "Memo10").rect.topLeft(), QPoint(mm(76.9), 0));
    // Shift with an arrow changes the size instead of the position, here from 23 to 24 mm.
    QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(object(*d, "MasterData1", "Memo10").rect.size(), QSize(mm(24), mm(6)));
    // The moves are one step, the resize another.
    QCOMPARE(d->document()->undoStack()->count(), 2);
    d->document()->undoStack()->undo();
    d->document()->undoStack()->undo();
    QCOMPARE(object(*d, "MasterData1", "Memo10").rect, QRect(mm(75), 0, mm(23), mm(6)));
    // Delete removes the selected object.
    QTest::keyClick(canvas, Qt::Key_Delete);
    QVERIFY(object(*d, "MasterData1", "Memo10").name.isEmpty());
}

void TestReportDesigner::saveRoundTrip()
{
    const QString path = copyOfDefault();
    auto d = open(path);
    DesignCanvas *canvas = d->canvas();
    const QRectF r = canvas->objectRect(bandIndex(*d, "ColumnHeader1"), 1);
    drag(canvas, r.center(), r.center() + QPointF(2 * canvas->pixelsPerMm(), 0));
    d->document()->select({bandIndex(*d, "ReportTitle1"), 1});
    auto *text = d->findChild<QPlainTextEdit *>(QStringLiteral("txtObjectText"));
    // Letters outside ASCII and the lira sign show whether the text keeps its encoding through
    // save and load.
    text->setPlainText(QStringLiteral("Cep Telefon : 0555 ğüşİ ₺"));
    QVERIFY(d->isModified());

    QAction *save = d->findChild<QAction *>(QStringLiteral("actSave"));
    QCOMPARE(save->shortcut(), QKeySequence(QKeySequence::Save));
    save->trigger();
    QVERIFY(!d->isModified());
    QVERIFY(d->savedOnce());
    QCOMPARE(m_boxes->count(), 0);
    Template reloaded;
    QVERIFY(loadTemplateFile(path, &reloaded));
    QVERIFY(reloaded == d->document()->model());
    QCOMPARE(reloaded.findObject(u"Memo5")->rect.x(), mm(58));
    QCOMPARE(reloaded.findObject(u"Memo2")->text, QStringLiteral("Cep Telefon : 0555 ğüşİ ₺"));
    QCOMPARE(reloaded.findObject(u"Memo2")->fontFamily, QStringLiteral("Arial"));

    // Save as adds the extension and carries on with the new file.
    const QString other = QFileInfo(path).absolutePath() + QStringLiteral("/kopya");
    QVERIFY(d->saveAs(other));
    QCOMPARE(d->path(), other + QStringLiteral(".fr3"));
    // Nothing was edited between the two saves, so both files must match byte for byte.
    QCOMPARE(readAll(other + QStringLiteral(".fr3")), readAll(path));
    QVERIFY(d->windowTitle().contains(QLatin1String("kopya.fr3")));
}

void TestReportDesigner::saveFailureKeepsChanges()
{
    const QString path = copyOfDefault();
    const QByteArray before = readAll(path);
    auto d = open(path);
    d->document()->select({0, 0});
    // U+001F is not allowed in XML 1.0, so the text cannot be written and the save fails.
    d->findChild<QPlainTextEdit *>(QStringLiteral("txtObjectText"))
        ->setPlainText(QStringLiteral("x\x1Fy"));
    QVERIFY(!d->save());
    QCOMPARE(m_boxes->count(), 1);
    QCOMPARE(m_boxes->last().icon, QMessageBox::Critical);
    QVERIFY(d->isModified());
    // A failed save must leave the old file whole, not cut short or empty.
    QCOMPARE(readAll(path), before);
    // A folder that cannot be made: the old path stays.
    QVERIFY(!d->saveAs(path + QStringLiteral("/alt/yeni.fr3")));
    // A file already stands where the folder would go, which is why it cannot be made.
    QCOMPARE(d->path(), path);
}

void TestReportDesigner::closingAsksAboutChanges_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("written");

    QTest::newRow("save") << int(QMessageBox::Yes) << true << true;
    QTest::newRow("discard") << int(QMessageBox::No) << true << false;
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << false << false;
}

void TestReportDesigner::closingAsksAboutChanges()
{
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(bool, written);
    const QString path = copyOfDefault();
    const QByteArray before = readAll(path);
    auto d = open(path);
    d->document()->select({0, 0});
    QTest::keyClick(d->canvas(), Qt::Key_Down);
    // Set before the trigger, because the question comes up while the action runs.
    m_boxes->answer(QMessageBox::StandardButton(answer));
    d->findChild<QAction *>(QStringLiteral("actClose"))->trigger();
    QCOMPARE(m_boxes->count(), 1);
    QCOMPARE(m_boxes->last().buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(d->isVisible(), !closed);
    QCOMPARE(readAll(path) != before, written);
    // Unchanged: closes without asking.
    auto e = open(path);
    e->reject();
    QCOMPARE(m_boxes->count(), 1);
    QVERIFY(!e->isVisible());
}

void TestReportDesigner::missingFileStartsNewReport()
{
    // Neither the file nor its folders exist; copyOfDefault is not used here, and save has to make
    // them.
    const QString path = m_dir.filePath(QStringLiteral("yeni/RAPORLAR/rpZelvaranTeklif.fr3"));
    auto d = open(path);
    QCOMPARE(m_boxes->count(), 0);
    const Template &t = d->document()->model();
    QCOMPARE(t.page.paper, Paper::A4);
    QCOMPARE(t.page.orientation, Orientation::Portrait);
    // A4 is 210 × 297 mm; margins of 10 on each side leave 190 × 277.
    QCOMPARE(t.page.contentRect(), QRect(mm(10), mm(10), mm(190), mm(277)));
    QCOMPARE(t.findBand(u"MasterData1")->dataSet, QStringLiteral("dbTeklif"));
    // An object index of -1 selects the band alone, which gives addText a place to put the new
    // cell.
    d->document()->select({1, -1});
    d->addText();
    const TextObject *o = d->document()->selectedObject();
    QVERIFY(o);
    QCOMPARE(o->fontFamily, QStringLiteral("Arial"));
    QCOMPARE(o->fontSize, 13);
    QVERIFY(d->save());
    QVERIFY(QFileInfo::exists(path));
}

void TestReportDesigner::malformedFileOffersDefault()
{
    const QString path = m_dir.filePath(QStringLiteral("bozuk.fr3"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<report><band type=\"Footer\"");
    // Closing writes the buffered bytes out before the designer reads the file.
    f.close();
    auto d = open(path);
    QCOMPARE(m_boxes->count(), 1);
    QVERIFY(m_boxes->last().text.contains(QLatin1String("bozuk.fr3")));
    QVERIFY2(m_boxes->last().text.contains(QStringLiteral("satır 1")),
             qPrintable(m_boxes->last().text));
    QVERIFY(d->document()->model() == defaultTemplate());
    QVERIFY(!d->isModified());
    d->reject();
    // Showing the default in place of the broken file must not overwrite it; closing leaves the
    // bytes as they were.
    QCOMPARE(readAll(path), QByteArray("<report><band type=\"Footer\""));
}

void TestReportDesigner::resetAndNewReport()
{
    auto d = open(copyOfDefault());
    d->newReport();
    QCOMPARE(d->document()->model().page.paper, Paper::A4);
    QVERIFY(d->isModified());
    d->resetToDefault();
    QVERIFY(d->document()->model() == defaultTemplate());
    // The reset is an undoable step, so one undo returns to the new A4 report.
    d->document()->undoStack()->undo();
    QCOMPARE(d->document()->model().page.paper, Paper::A4);
}

void TestReportDesigner::livePreviewShowsSampleLines()
{
    auto d = open(copyOfDefault());
    // The bound table has no lines here, so the Örnek texts checked below cannot come from it.
    d->refreshPreview();
    const PagesView *preview = d->livePreview();
    QVERIFY(preview->message().isEmpty());
    QStringList texts;
    for (const PlacedText *p : preview->document().items())
        texts << p->text;
    QVERIFY2(texts.contains(QStringLiteral("Örnek 1")), qPrintable(texts.join(u'|')));
    QVERIFY(texts.contains(QStringLiteral("Örnek 3")));
    // An unknown field shows as a message instead of pages.
    d->document()->select({bandIndex(*d, "MasterData1"), 0});
    d->findChild<QPlainTextEdit *>(QStringLiteral("txtObjectText"))
        ->setPlainText(QStringLiteral("[dbTeklif.\"Boy\"]"));
    d->refreshPreview();
    QVERIFY(preview->message().contains(QLatin1String("Boy")));
    QCOMPARE(m_boxes->count(), 0);
}

void TestReportDesigner::insertField()
{
    auto d = open(copyOfDefault());
    const int footer = bandIndex(*d, "Footer1");
    // With a cell selected the field is added to the end of its text; with only the band selected,
    // as further down, it gets a new cell.
    d->document()->select({footer, 0});
    d->insertField(QStringLiteral("dbTeklif"), QStringLiteral("Miktar"));
    QCOMPARE(object(*d, "Footer1", "Memo12").text,
             QStringLiteral("Toplam Tutar[dbTeklif.\"Miktar\"]"));
    d->document()->select({footer, -1});
    d->insertField(QStringLiteral("dbTeklif"), QStringLiteral("Ebat"));
    const TextObject *added = d->document()->selectedObject();
    QVERIFY(added);
    QCOMPARE(added->text, QStringLiteral("[dbTeklif.\"Ebat\"]"));
    QCOMPARE(added->name, QStringLiteral("Memo14"));
}

void TestReportDesigner::paletteInsertsVariablesAndFunctions_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("band"); // selected band; empty: nothing selected
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("printed"); // over one line of 17.136,54 on one page

    // With nothing selected the entry goes to the page footer, which the test looks up as
    // PageFooter1.
    QTest::newRow("page of pages into the page footer")
        << QStringLiteral("Sayfa x / y") << QString()
        << QStringLiteral("Sayfa [Page#] / [TotalPages#]") << QStringLiteral("Sayfa 1 / 1");
    QTest::newRow("page count") << QStringLiteral("Sayfa sayısı") << QStringLiteral("Footer1")
                                << QStringLiteral("[TotalPages#]") << QStringLiteral("1");
    // The sum equals the line amount because the test adds a single line, 17136.54 with quantity
    // 1.
    QTest::newRow("total in words")
        << QStringLiteral("Toplam yazıyla: NetTutar") << QStringLiteral("Footer1")
        << QStringLiteral("[INWORDS(SUM(<dbTeklif.\"NetTutar\">))]")
        << QStringLiteral("Yalnız On Yedi Bin Yüz Otuz Altı Türk Lirası Elli Dört Kuruş");
    QTest::newRow("line amount in words")
        << QStringLiteral("Yazıyla: NetTutar") << QStringLiteral("MasterData1")
        << QStringLiteral("[INWORDS(<dbTeklif.\"NetTutar\">)]")
        << QStringLiteral("Yalnız On Yedi Bin Yüz Otuz Altı Türk Lirası Elli Dört Kuruş");
}

// The field list offers the page number and count and the functions; an
// entry activated lands in a new cell that prints as expected.
void TestReportDesigner::paletteInsertsVariablesAndFunctions()
{
    QFETCH(QString, entry);
    QFETCH(QString, band);
    QFETCH(QString, expression);
    QFETCH(QString, printed);

    auto d = open(copyOfDefault());
    auto *tree = d->findChild<QTreeWidget *>(QStringLiteral("trFields"));
    QVERIFY(tree);
    // Searches at every depth of the tree; the check for exactly one hit also rules out duplicate
    // entries.
    const QList<QTreeWidgetItem *> found =
        tree->findItems(entry, Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(found.size(), 1);
    const int bandIdx =
        band.isEmpty() ? bandIndex(*d, "PageFooter1") : bandIndex(*d, qPrintable(band));
    QVERIFY(bandIdx >= 0);
    d->document()->select(band.isEmpty() ? Selection() : Selection{bandIdx, -1});
    tree->setCurrentItem(found.front());
    // Emitting the signal stands in for a double-click or Enter, without depending on where the
    // item is drawn.
    emit tree->itemActivated(found.front(), 0);

    const TextObject *added = d->document()->selectedObject();
    QVERIFY(added);
    QCOMPARE(added->text, expression);
    QCOMPARE(d->document()->selection().band, bandIdx);

    addQuoteLine(m_lines.get(), QStringLiteral("40x40"), 17136.54, 1, 17136.54);
    LayoutOptions options;
    // Set explicitly so that the printed text does not follow the locale of the machine running
    // the test.
    options.locale = QLocale(QLocale::Turkish, QLocale::Turkey);
    const Document doc = layoutReport(d->document()->model(), m_bindings, options);
    QStringList texts;
    // Only the new cell counts, as the default template prints texts of its own. Comparing whole
    // lists also checks that the cell is printed exactly once.
    for (const PlacedText *p : doc.items()) {
        if (p->objectName == added->name)
            texts << p->text;
    }
    QCOMPARE(texts, QStringList{printed});
}

void TestReportDesigner::everyPageIsAColumnHeaderOption()
{
    auto d = open(copyOfDefault());
    auto *box = d->findChild<QCheckBox *>(QStringLiteral("chkEveryPage"));
    QVERIFY(box);
    const int heading = bandIndex(*d, "ColumnHeader1");
    d->document()->select({heading, -1});
    QVERIFY(box->isEnabled());
    QVERIFY(!box->isChecked());
    // click sends the same signals as a user's click; setChecked would not send clicked.
    box->click();
    QVERIFY(d->document()->model().bands[std::size_t(heading)].everyPage);
    d->document()->undoStack()->undo();
    QVERIFY(!d->document()->model().bands[std::size_t(heading)].everyPage);
    d->document()->select({bandIndex(*d, "MasterData1"), -1});
    // The option belongs to column headers, so the box is disabled for the data band.
    QVERIFY(!box->isEnabled());
}

QTEST_MAIN(TestReportDesigner)
#include "tst_reportdesigner.moc"
