/*
 * Follows image objects through a report: template file, layout, PDF and designer. Pictures are
 * made in memory by png() and reach an object as bytes in imageData, as a path in imageFile, or as
 * both. The layout tests put the object in the page header with withImage(), bind quote lines and
 * then inspect the placed items or the error. All tests share one temporary directory and keep to
 * their own names inside it, while init() gives each a new message box recorder.
 */
#include "QuoteLines.h"
#include "report/Designer.h"
#include "report/Error.h"
#include "report/Image.h"
#include "report/Layout.h"
#include "report/Limits.h"
#include "report/Render.h"
#include "report/TemplateFile.h"
#include "support/MessageBoxRecorder.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;

namespace {

// Encodes a one-colour picture as PNG without touching the disk. RGB32 has no alpha channel, so
// the PDF needs no mask image beside the picture, and pdfEmbedsTheImageOnce() counts on one image
// per page.
QByteArray png(int width, int height, QColor color = Qt::red)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

// True only if the file opened and took all the bytes. QFile closes when the function returns, so
// the content is on hand for the next step.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// A page header holding one image, over a master band of lines.
Template withImage(const TextObject &image)
{
    // The result of findBand() is used unchecked, so the default template must keep a band named
    // PageHeader1.
    Template t = defaultTemplate();
    t.findBand(u"PageHeader1")->objects.push_back(image);
    return t;
}

// Both picture sources are left empty for the tests to fill. The 30 x 15 mm frame has the same 2:1
// shape as the 40 x 20 pictures.
TextObject imageObject(const QString &name = QStringLiteral("Logo"))
{
    TextObject o;
    o.kind = ObjectKind::Image;
    o.name = name;
    o.rect = QRect(0, 0, mm(30), mm(15));
    return o;
}

// The pointers lead into the document and are not copies, so they may be used only while doc
// lives.
std::vector<const PlacedText *> named(const Document &doc, const QString &name)
{
    std::vector<const PlacedText *> out;
    for (const PlacedText *p : doc.items()) {
        if (p->objectName == name)
            out.push_back(p);
    }
    return out;
}

} // namespace

class TestReportImage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void fileRoundTrip();
    void sources_data();
    void sources();
    void refused_data();
    void refused();
    void target_data();
    void target();
    void pdfEmbedsTheImageOnce();
    void designerEmbedsAndLinks();

private:
    // Deleted with everything in it when the test object is destroyed, not between tests.
    QTemporaryDir m_dir;
    std::unique_ptr<velmora::test::MessageBoxRecorder> m_boxes;
};

// Qt Test calls this before each test and each data row, so message box counts start at zero.
void TestReportImage::init()
{
    // The old recorder must be gone before the next is built. Assignment alone would create the
    // new one first, and the two would overlap for a moment.
    m_boxes.reset();
    m_boxes = std::make_unique<velmora::test::MessageBoxRecorder>();
}

void TestReportImage::fileRoundTrip()
{
    TextObject embedded = imageObject();
    embedded.imageData = png(40, 20);
    // Bytes and a file name together are allowed: the object is embedded and still remembers where
    // the picture came from.
    embedded.imageFile = QStringLiteral("logo.png");
    embedded.keepAspect = false;
    embedded.frame = FrameSide::All;
    embedded.stretch = true;
    TextObject linked = imageObject(QStringLiteral("Kaşe"));
    linked.imageFile = QStringLiteral("resimler/kaşe.png");
    // Fractions of a millimetre and the Turkish letters in name and path must survive the file as
    // well.
    linked.rect = QRect(mm(40), mm(1.5), mm(20), mm(12.25));
    Template t = defaultTemplate();
    t.findBand(u"ReportTitle1")->objects.push_back(embedded);
    t.findBand(u"ReportTitle1")->objects.push_back(linked);

    const QByteArray xml = writeTemplate(t);
    QVERIFY(xml.contains("<image name=\"Logo\""));
    QVERIFY(xml.contains("file=\"resimler/kaşe.png\""));
    const Template back = readTemplate(xml);
    QVERIFY(back == t);
    QCOMPARE(back.findObject(u"Logo")->imageData, embedded.imageData);
    // Reading a template does not pull a linked picture in; the object keeps only its path.
    QVERIFY(back.findObject(u"Kaşe")->imageData.isEmpty());
    // Writing the template read back gives the same bytes, so repeated loading and saving does not
    // alter a file.
    QCOMPARE(writeTemplate(back), xml);

    // The delivered template holds no image and is written as before.
    QFile delivered(defaultTemplateResource());
    QVERIFY(delivered.open(QIODevice::ReadOnly));
    // The comparison is byte for byte, so a change to the writer or to the default template needs
    // a matching change in the resource.
    QCOMPARE(writeTemplate(defaultTemplate()), delivered.readAll());
}

void TestReportImage::sources_data()
{
    QTest::addColumn<QString>("source"); // embedded, relative, absolute, none
    QTest::newRow("embedded") << QStringLiteral("embedded");
    QTest::newRow("file beside the template") << QStringLiteral("relative");
    QTest::newRow("file by absolute path") << QStringLiteral("absolute");
    QTest::newRow("not chosen yet") << QStringLiteral("none");
}

void TestReportImage::sources()
{
    QFETCH(QString, source);
    // Each row works in a folder of its own, as the directory is shared by the whole run.
    const QString folder = m_dir.filePath(QStringLiteral("sources-") + source);
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/resimler")));
    QVERIFY(writeFile(folder + QStringLiteral("/resimler/logo.png"), png(40, 20)));
    TextObject o = imageObject();
    // The "none" row matches no branch and leaves both sources empty, which is a valid state and
    // not an error.
    if (source == QLatin1String("embedded"))
        o.imageData = png(40, 20);
    else if (source == QLatin1String("relative"))
        o.imageFile = QStringLiteral("resimler/logo.png");
    else if (source == QLatin1String("absolute"))
        o.imageFile = folder + QStringLiteral("/resimler/logo.png");
    const QString path = folder + QStringLiteral("/t.fr3");
    saveTemplateFile(path, withImage(o));
    Template t;
    // The template goes through a file because the relative row needs a folder to start from, and
    // the loaded template has to know it.
    QVERIFY(loadTemplateFile(path, &t));

    // Sixty lines fill several pages, so the count below can tell a repeated header from one
    // printed once.
    auto lines = makeQuoteLines(60);
    DataBindings bindings;
    bindings.bind(QStringLiteral("dbTeklif"), lines.get());
    const Document doc = layoutReport(t, bindings);
    const auto items = named(doc, QStringLiteral("Logo"));
    QCOMPARE(int(items.size()), doc.pageCount()); // page header: on every page
    for (const PlacedText *p : items) {
        // Compares two booleans: the picture is missing exactly when none was chosen. Even then an
        // item is placed on each page.
        QCOMPARE(p->image.isNull(), source == QLatin1String("none"));
        if (!p->image.isNull())
            QCOMPARE(p->image.size(), QSize(40, 20));
        QVERIFY(p->lines.empty());
    }
}

// Each row gives either bytes or a file name and leaves the other empty.
void TestReportImage::refused_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("mentions");
    QTest::newRow("missing file") << QByteArray() << QStringLiteral("yok.png")
                                  << QStringLiteral("yok.png");
    // The dot leads to the template folder itself. It exists but is no file, so a check for
    // existence would not be enough.
    QTest::newRow("a folder") << QByteArray() << QStringLiteral(".") << QStringLiteral("okunamadı");
    // This device never reaches an end, so reading it to the end would not finish. The path is
    // absolute and does not depend on the template folder.
    QTest::newRow("a device") << QByteArray() << QStringLiteral("/dev/zero")
                              << QStringLiteral("okunamadı");
    // The blank after \x04 ends the escape. Without it the b of "bir" would be read as another hex
    // digit.
    QTest::newRow("not an image") << QByteArray("PK\x03\x04 bir arşiv") << QString()
                                  << QStringLiteral("okunamadı");
    // One side is a single pixel over while the area is tiny, so the limit has to hold for each
    // side and not for the pixel total.
    QTest::newRow("wider than the limit")
        << png(10001, 1) << QString() << QStringLiteral("10001 × 1 piksel; en çok 10000 × 10000");
    // One byte over the limit. The content is no picture either, so a message about size shows
    // that the length is checked before decoding.
    QTest::newRow("more bytes than the limit")
        << QByteArray(limits::maxImageBytes + 1, 'x') << QString() << QStringLiteral("MB");
}

void TestReportImage::refused()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, file);
    QFETCH(QString, mentions);
    TextObject o = imageObject(QStringLiteral("Kaşe"));
    o.imageData = data;
    o.imageFile = file;
    Template t = withImage(o);
    // This template was never loaded from a file, so the folder for relative paths is set by hand.
    t.folder = m_dir.path();
    auto lines = makeQuoteLines(1);
    DataBindings bindings;
    bindings.bind(QStringLiteral("dbTeklif"), lines.get());
    try {
        layoutReport(t, bindings);
        // A bad picture must stop the whole report with an error instead of leaving its place
        // blank.
        QFAIL("laid out");
    } catch (const Error &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("\"Kaşe\" nesnesinin")),
                 qPrintable(e.message()));
        QVERIFY2(e.message().contains(mentions), qPrintable(e.message()));
    }
}

void TestReportImage::target_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("keepAspect");
    QTest::addColumn<QRectF>("expected");
    // The smaller of 100/40 and 100/20 is 2.5, which gives 100 x 50. The 50 left over in height
    // are halved, so the picture starts at y = 25.
    QTest::newRow("wide image in a square, centred vertically")
        << QRectF(0, 0, 100, 100) << QSize(40, 20) << true << QRectF(0, 25, 100, 50);
    // The height already fits, so the scale is 1 and the width stays 10. Of the 190 left over half
    // goes before the picture: x = 10 + 95 = 105.
    QTest::newRow("tall image in a wide cell, centred across")
        << QRectF(10, 10, 200, 50) << QSize(10, 50) << true << QRectF(105, 10, 10, 50);
    // Without keepAspect the size of the picture plays no part and the target is the cell itself.
    QTest::newRow("stretched when asked")
        << QRectF(0, 0, 100, 100) << QSize(40, 20) << false << QRectF(0, 0, 100, 100);
}

void TestReportImage::target()
{
    QFETCH(QRectF, rect);
    QFETCH(QSize, size);
    QFETCH(bool, keepAspect);
    QFETCH(QRectF, expected);
    QCOMPARE(imageTarget(rect, size, keepAspect), expected);
}

// A logo in the page header prints on every page from one embedded image.
void TestReportImage::pdfEmbedsTheImageOnce()
{
    TextObject o = imageObject();
    o.imageData = png(40, 20, Qt::blue);
    auto lines = makeQuoteLines(60);
    DataBindings bindings;
    bindings.bind(QStringLiteral("dbTeklif"), lines.get());
    const Document doc = layoutReport(withImage(o), bindings);
    // The checks below expect one image row per page, so a change in line count or page layout has
    // to be followed there too.
    QCOMPARE(doc.pageCount(), 3);
    const QString pdf = m_dir.filePath(QStringLiteral("logo.pdf"));
    exportPdf(doc, pdf);
    const QString pdfimages = QStandardPaths::findExecutable(QStringLiteral("pdfimages"));
    // The check comes after the export, so layout and PDF writing are tested even where the tool
    // is absent.
    if (pdfimages.isEmpty())
        QSKIP("poppler-utils not installed");
    QProcess p;
    p.start(pdfimages, {QStringLiteral("-list"), pdf});
    QVERIFY(p.waitForFinished(30000));
    // The first two lines of the listing are the column titles and a rule, so they are dropped.
    const QStringList rows =
        QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).mid(2);
    QCOMPARE(rows.size(), 3);
    QSet<QString> objects;
    for (int i = 0; i < rows.size(); ++i) {
        // The columns are padded with blanks; simplified() reduces these to one so that the split
        // gives fixed positions.
        const QStringList cols = rows[i].simplified().split(u' ');
        QCOMPARE(cols.value(0), QString::number(i + 1)); // page
        QCOMPARE(cols.value(3), QStringLiteral("40"));   // width
        QCOMPARE(cols.value(4), QStringLiteral("20"));   // height
        objects << cols.value(10);                       // object id
    }
    // Each page refers to its image by object number. One distinct number over three pages means
    // that the picture is stored once.
    QCOMPARE(objects.size(), 1);
}

void TestReportImage::designerEmbedsAndLinks()
{
    const QString folder = m_dir.filePath(QStringLiteral("designer/RAPORLAR"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/rpZelvaranTeklif.fr3");
    QVERIFY(QFile::copy(defaultTemplateResource(), path));
    // A file copied out of the Qt resources is read-only, and d.save() has to write to it later.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray logo = png(40, 20);
    QVERIFY(writeFile(folder + QStringLiteral("/logo.png"), logo));
    auto lines = makeQuoteLines();
    DataBindings bindings;
    bindings.bind(QStringLiteral("dbTeklif"), lines.get());
    Designer d(path, bindings);
    d.show();

    // The widgets are found by object name, so renaming them in the designer breaks this test.
    d.findChild<QAction *>(QStringLiteral("actAddImage"))->trigger();
    const TextObject *o = d.document()->selectedObject();
    QVERIFY(o && o->isImage());
    // The name is copied because later edits may replace the object. For the same reason the
    // selection is fetched again after each step.
    const QString name = o->name;
    auto *file = d.findChild<QLineEdit *>(QStringLiteral("txtImageFile"));
    auto *embed = d.findChild<QCheckBox *>(QStringLiteral("chkEmbedImage"));
    QVERIFY(file && embed);
    // isVisibleTo() asks whether the field would show along with its window, so the result does
    // not depend on the window being on screen.
    QVERIFY(file->isVisibleTo(&d));
    QVERIFY(embed->isChecked()); // a new picture is kept in the template

    file->setText(folder + QStringLiteral("/logo.png"));
    // setText() does not emit editingFinished as typing and leaving the field would, so the test
    // emits it.
    emit file->editingFinished();
    o = d.document()->selectedObject();
    QCOMPARE(o->imageData, logo);
    QCOMPARE(o->imageFile, QStringLiteral("logo.png")); // beside the template: relative

    // Turning embedding off drops the bytes but keeps the path; turning it on again must bring the
    // same bytes back.
    embed->setChecked(false); // linked instead
    o = d.document()->selectedObject();
    QVERIFY(o->imageData.isEmpty());
    QCOMPARE(o->imageFile, QStringLiteral("logo.png"));
    embed->setChecked(true);
    QCOMPARE(d.document()->selectedObject()->imageData, logo);

    QVERIFY(d.save());
    Template saved;
    QVERIFY(loadTemplateFile(path, &saved));
    QCOMPARE(saved.findObject(name)->imageData, logo);
    QVERIFY(saved.findObject(name)->isImage());
    // Nothing so far may have raised a message box, which makes the count of 1 below belong to the
    // broken file.
    QCOMPARE(m_boxes->count(), 0);

    // A file that is not a picture is refused with a warning; nothing changes.
    QVERIFY(writeFile(folder + QStringLiteral("/bozuk.png"), "bozuk"));
    file->setText(folder + QStringLiteral("/bozuk.png"));
    emit file->editingFinished();
    QCOMPARE(m_boxes->count(), 1);
    QVERIFY2(m_boxes->last().text.contains(name), qPrintable(m_boxes->last().text));
    QCOMPARE(d.document()->selectedObject()->imageData, logo);
    // The field must return to the old name too, or it would show a file that the object does not
    // use.
    QCOMPARE(file->text(), QStringLiteral("logo.png"));

    // A field inserted while the image is selected gets a cell of its own.
    d.insertField(QStringLiteral("dbTeklif"), QStringLiteral("Ebat"));
    const TextObject *cell = d.document()->selectedObject();
    QVERIFY(cell && !cell->isImage());
    QCOMPARE(cell->text, QStringLiteral("[dbTeklif.\"Ebat\"]"));
    // The expression must not end up in the image object, whose text stays empty.
    QVERIFY(d.document()->model().findObject(name)->text.isEmpty());
}

// With Qt Widgets in use this creates a QApplication, which the designer window needs.
QTEST_MAIN(TestReportImage)
#include "tst_reportimage.moc"
