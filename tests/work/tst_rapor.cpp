// Printing the quotation through the template file in the program folder and
// opening the designer on it. The preview and the designer are replaced by
// recorders, so nothing blocks.

#include "tst_zelvaran_fixture.h"

#include "data/AppFolder.h"
#include "report/Report.h"
#include "report/TemplateFile.h"
#include "support/MessageBoxRecorder.h"
#include "ui/NumberEdit.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

using velmora::test::MessageBoxRecorder;
using velmora::test::OpenForm;
using velmora::test::ZelvaranFixture;

namespace {

// What the preview was given, print by print.
struct Previews
{
    // The three lists grow together, so the same index in each belongs to the same print. The
    // parent pointers are not owned.
    QList<report::Template> templates;
    QList<report::Document> documents;
    QList<QWidget *> parents;
};

// Returns one text per placement in print order, across the pages. An object that repeats for each
// line gives as many entries, and one that was not printed gives an empty list.
QStringList textsOf(const report::Document &doc, const QString &objectName)
{
    QStringList out;
    for (const report::PlacedText *item : doc.items()) {
        if (item->objectName == objectName)
            out << item->text;
    }
    return out;
}

// Fills the form's own entry fields and runs its add command, so the prices are worked out by the
// form. The discount is not touched: a test that wants another one sets it beforehand.
void addLine(TfrmZelvaran *form, const QString &size, double unit, double quantity)
{
    form->txtEbat->setText(size);
    form->txtBirimFiyat->setValue(unit);
    form->txtMiktar->setValue(quantity);
    form->barTeklifeEkleClick();
}

} // namespace

// Each test gets a fresh delivered template and empty records from init(), and opens its own form.
// Tests may therefore damage or delete the template file without disturbing the next one.
class TestRapor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void emptyQuotationPrints();
    void printCommands();
    void heading_data();
    void heading();
    void headingText_data();
    void headingText();
    void linesAndTotal();
    void manyLinesContinue();
    void firmNameSavedInDesignerShowsInNextPrint();
    void missingTemplatePrintsEmpty();
    void malformedTemplateIsReported();
    void templateWithoutHeading();
    void brokenTemplateCanBeRepaired();

private:
    // Asks the form for the path, so the tests change the very file that printing and the designer
    // use.
    QString templatePath() const { return TfrmZelvaran::TeklifRaporDosyasi(); }

    ZelvaranFixture m_fixture;
    Previews m_previews;
    report::PreviewHandler m_oldPreview;
};

void TestRapor::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.setUp(&error), qPrintable(error));
    // Checked before anything else because the tests delete and overwrite this file; it has to lie
    // in the fixture's program folder.
    QVERIFY(templatePath().startsWith(AppFolder()));
    QVERIFY(templatePath().endsWith(QStringLiteral("RAPORLAR/rpZelvaranTeklif.fr3")));
}

void TestRapor::init()
{
    // The delivered template in this test's program folder.
    QDir().mkpath(AppFolder() + QStringLiteral("RAPORLAR"));
    // QFile::copy() does not overwrite, so what the previous test left has to be removed first.
    QFile::remove(templatePath());
    QVERIFY(QFile::copy(report::defaultTemplateResource(), templatePath()));
    // A file copied out of Qt's resources is read-only. Without write permission the tests that
    // truncate or save the template would fail.
    QFile::setPermissions(templatePath(), QFile::ReadOwner | QFile::WriteOwner);
    m_previews = Previews();
    // The handler in place before is kept for cleanup(). The recorder copies the template and
    // document, as the references need not outlive the call.
    m_oldPreview = report::setPreviewHandler(
        [this](QWidget *parent, const report::Template &t, const report::Document &doc) {
            m_previews.parents << parent;
            m_previews.templates << t;
            m_previews.documents << doc;
        });
}

// Qt Test runs this after a failed test as well, so the recorder, which points to this object,
// does not stay installed.
void TestRapor::cleanup()
{
    report::setPreviewHandler(m_oldPreview);
}

// Printing without lines is allowed and asks nothing. The page has its title, no line rows, and a
// total of 0,00 ₺ instead of a blank. With no customer entered, the heading starts directly with
// the separator.
void TestRapor::emptyQuotationPrints()
{
    OpenForm form;
    MessageBoxRecorder boxes;
    form->barTeklifYazdirClick();
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(m_previews.documents.size(), 1);
    QCOMPARE(m_previews.parents.first(), form.get());
    const report::Document &doc = m_previews.documents.first();
    QCOMPARE(doc.pageCount(), 1);
    QCOMPARE(textsOf(doc, QStringLiteral("Memo3")), QStringList{QStringLiteral("Teklif Fişi")});
    QVERIFY(textsOf(doc, QStringLiteral("Memo8")).isEmpty());
    QCOMPARE(textsOf(doc, QStringLiteral("Memo13")), QStringList{QStringLiteral("0,00 ₺")});
    const QStringList heading = textsOf(doc, QStringLiteral("UnvanSirketZaman"));
    QCOMPARE(heading.size(), 1);
    QVERIFY2(heading.first().startsWith(QStringLiteral(" - ")), qPrintable(heading.first()));
}

void TestRapor::printCommands()
{
    OpenForm form;
    // Keyboard shortcuts work only in an active window, so the key press has to wait for it.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // The focus is put into an entry field because F8 must print from there too. The counts rise
    // by one each time, so no command may print twice.
    form->txtMiktar->setFocus();
    QTest::keyClick(form->txtMiktar, Qt::Key_F8);
    QCOMPARE(m_previews.documents.size(), 1);
    QTest::mouseClick(form->btnTeklifiYazdir, Qt::LeftButton);
    QCOMPARE(m_previews.documents.size(), 2);
    form->barTeklifYazdir->trigger();
    QCOMPARE(m_previews.documents.size(), 3);
}

void TestRapor::heading_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("start");
    QTest::newRow("two words, blanks around") << "  ACME İNŞAAT  "
                                              << "ACME İNŞAAT - ";
    QTest::newRow("empty") << ""
                           << " - ";
    // The title is data, not template text: brackets, even an unclosed one, must come out
    // unchanged and not be taken for an expression.
    QTest::newRow("brackets print as typed") << "[DEMO] YAPI ["
                                             << "[DEMO] YAPI [ - ";
}

void TestRapor::heading()
{
    QFETCH(QString, title);
    QFETCH(QString, start);
    OpenForm form;
    form->txtUnvanSirket->setText(title);
    form->barTeklifYazdirClick();
    QCOMPARE(m_previews.documents.size(), 1);
    const QStringList texts =
        textsOf(m_previews.documents.first(), QStringLiteral("UnvanSirketZaman"));
    QCOMPARE(texts.size(), 1);
    const QString text = texts.first();
    QVERIFY2(text.startsWith(start), qPrintable(text));
    // Then the short date and the long time, each after exactly one " - ".
    const QString rest = text.mid(start.size());
    // The day may have one digit, the month has two. The pattern is not tied to the end of the
    // text; the count of separators below limits what else may be there.
    const QRegularExpression dateTime(
        QStringLiteral("^(\\d{1,2}\\.\\d\\d\\.\\d{4}) - (\\d\\d:\\d\\d:\\d\\d)"));
    const QRegularExpressionMatch m = dateTime.match(rest);
    QVERIFY2(m.hasMatch(), qPrintable(text));
    // One day of difference is accepted, in case midnight passes between the print and the check.
    QVERIFY(QDate::fromString(m.captured(1), QStringLiteral("d.MM.yyyy"))
                .daysTo(QDate::currentDate()) <= 1);
    // Two separators belong to the heading, and any the title itself contains are added, so a
    // doubled or missing one is noticed.
    QCOMPARE(text.count(QStringLiteral(" - ")), 2 + title.count(QStringLiteral(" - ")));
    QCOMPARE(form->txtUnvanSirket->text(), title); // the box keeps what was typed
}

void TestRapor::headingText_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("start");
    QTest::newRow("tr_TR") << " ACME İNŞAAT\t"
                           << "tr_TR"
                           << "ACME İNŞAAT - 5.03.2026 - 09:07:05";
    QTest::newRow("en_US") << "ACME"
                           << "en_US"
                           << "ACME - 3/5/26 - 9:07:05 AM";
    QTest::newRow("empty title") << "   "
                                 << "tr_TR"
                                 << " - 5.03.2026 - 09:07:05";
}

// Calls the text function directly with a fixed moment and locale, which lets the whole text be
// compared; heading() prints with the current time and can check only its shape.
void TestRapor::headingText()
{
    QFETCH(QString, title);
    QFETCH(QString, locale);
    QFETCH(QString, start);
    const QDateTime when(QDate(2026, 3, 5), QTime(9, 7, 5));
    const QString text = UnvanSirketZamanMetni(title, when, QLocale(locale));
    // The long time without the zone Qt's long format would add.
    QCOMPARE(text, start);
}

void TestRapor::linesAndTotal()
{
    OpenForm form;
    addLine(form.get(), QStringLiteral("30x30 1,50 HR Profil"), 100, 3);
    // Shows the order of rounding. The first line turns 100 into 576,00, so 1220.55 gives
    // 7030.368, printed as 7.030,37. Times 2.5 the rounded price gives 17575.925, printed as
    // 17.575,93; the unrounded one would give 17.575,92.
    addLine(form.get(), QStringLiteral("40x40 2,00 HR Boyalı Profil"), 1220.55, 2.5);
    // Applies to the third line, which is added afterwards. At the earlier discount 50 would give
    // 288,00; with 50 % it is 180,00. The two lines already added must keep their prices.
    form->txtIskonto->setValue(50);
    addLine(form.get(), QStringLiteral("Kaynak Teli 1,0 mm"), 50, 2);
    form->barTeklifYazdirClick();
    QCOMPARE(m_previews.documents.size(), 1);
    const report::Document &doc = m_previews.documents.first();
    QCOMPARE(
        textsOf(doc, QStringLiteral("Memo8")),
        (QStringList{"30x30 1,50 HR Profil", "40x40 2,00 HR Boyalı Profil", "Kaynak Teli 1,0 mm"}));
    QCOMPARE(textsOf(doc, QStringLiteral("Memo9")), (QStringList{"3,00", "2,50", "2,00"}));
    QCOMPARE(textsOf(doc, QStringLiteral("Memo10")),
             (QStringList{"576,00 ₺", "7.030,37 ₺", "180,00 ₺"}));
    QCOMPARE(textsOf(doc, QStringLiteral("Memo11")),
             (QStringList{"1.728,00 ₺", "17.575,93 ₺", "360,00 ₺"}));
    // The total matches the printed rows: 1728.00 + 17575.93 + 360.00 = 19663.93.
    QCOMPARE(textsOf(doc, QStringLiteral("Memo13")), QStringList{QStringLiteral("19.663,93 ₺")});
    // The lines stay for the next print.
    QVERIFY(form->vtTeklif->isActive());
    QCOMPARE(form->vtTeklif->recordCount(), 3);
    // The report reads through the same data link, so it must still be connected to the
    // quotation's lines after printing.
    QCOMPARE(form->dbTeklif->dataSet(), form->vtTeklif);
}

// Thirty lines are enough to spill onto a second page. Each is 10 x 5.76 = 57.60, and the total of
// 1728.00 must appear once, not once per page.
void TestRapor::manyLinesContinue()
{
    OpenForm form;
    for (int i = 0; i < 30; ++i)
        addLine(form.get(), QStringLiteral("L%1").arg(i + 1), 10, 1);
    form->barTeklifYazdirClick();
    const report::Document &doc = m_previews.documents.first();
    QCOMPARE(doc.pageCount(), 2);
    // The heading on every page, the title and the column header once.
    int headings = 0;
    // Goes through the pages directly; each match adds 1 to the count.
    for (const report::Page &page : doc.pages) {
        for (const report::PlacedText &item : page.items)
            headings += item.objectName == QLatin1String("UnvanSirketZaman");
    }
    QCOMPARE(headings, 2);
    QCOMPARE(textsOf(doc, QStringLiteral("Memo1")).size(), 1);
    QCOMPARE(textsOf(doc, QStringLiteral("Memo4")).size(), 1);
    QCOMPARE(textsOf(doc, QStringLiteral("Memo8")).size(), 30);
    QCOMPARE(textsOf(doc, QStringLiteral("Memo13")), QStringList{QStringLiteral("1.728,00 ₺")});
}

void TestRapor::firmNameSavedInDesignerShowsInNextPrint()
{
    OpenForm form;
    addLine(form.get(), QStringLiteral("30x30"), 100, 1);
    QString openedOn;
    db::DataSet *offered = nullptr;
    // The replacement designer plays a user who loads the file, edits it and saves. It writes to
    // local variables by reference, so it has to be taken out again before the test ends.
    const report::DesignerHandler old = report::setDesignerHandler(
        [&](QWidget *parent, const QString &path, const report::DataBindings &bindings) {
            openedOn = path;
            offered = bindings.find(u"dbTeklif");
            // The user changes the firm name and saves.
            report::Template t;
            report::loadTemplateFile(path, &t);
            t.findObject(u"Memo1")->setText(QStringLiteral("DEMİR PROFİL SANAYİ TİCARET"));
            report::saveTemplateFile(path, t);
            return parent != nullptr;
        });
    form->barFisDizayn->trigger();
    report::setDesignerHandler(old);
    QCOMPARE(openedOn, templatePath());
    // The designer must be offered the form's real data under the name the template uses, not a
    // copy.
    QCOMPARE(offered, form->vtTeklif);
    QVERIFY(m_previews.documents.isEmpty()); // designing prints nothing

    form->barTeklifYazdirClick();
    QCOMPARE(textsOf(m_previews.documents.first(), QStringLiteral("Memo1")),
             QStringList{QStringLiteral("DEMİR PROFİL SANAYİ TİCARET")});
}

// A missing file is treated differently from a damaged one: no message appears and the preview
// still opens, but with an empty template. Falling back silently to the built-in one would hide
// that the file is gone.
void TestRapor::missingTemplatePrintsEmpty()
{
    QVERIFY(QFile::remove(templatePath()));
    OpenForm form;
    MessageBoxRecorder boxes;
    addLine(form.get(), QStringLiteral("30x30"), 100, 1);
    form->barTeklifYazdirClick();
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(m_previews.documents.size(), 1);
    // The built-in copy was cleared: nothing of it is printed.
    QVERIFY(textsOf(m_previews.documents.first(), QStringLiteral("Memo3")).isEmpty());
    QVERIFY(!m_previews.templates.first().findObject(u"UnvanSirketZaman"));
}

void TestRapor::malformedTemplateIsReported()
{
    QFile file(templatePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The text breaks off inside a tag, so the file cannot be read as a template.
    file.write("<report version=\"1\"><band type=\"Nope\"");
    file.close();
    OpenForm form;
    MessageBoxRecorder boxes;
    form->barTeklifYazdir->trigger();
    // The error must stop the print before the preview and be shown once. The wording is left
    // open; only the caption, the icon and some text are required.
    QCOMPARE(m_previews.documents.size(), 0);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().caption, QStringLiteral("Tarvenis"));
    QCOMPARE(boxes.last().icon, QMessageBox::Critical);
    QVERIFY(!boxes.last().text.isEmpty());
}

void TestRapor::templateWithoutHeading()
{
    report::Template t = report::defaultTemplate();
    for (report::Band &band : t.bands) {
        // Takes the heading object out of whichever band holds it, as a user might in the
        // designer. The form fills that object before printing and has to manage without it,
        // leaving the other texts as they were.
        std::erase_if(band.objects,
                      [](const report::TextObject &o) { return o.name == u"UnvanSirketZaman"; });
    }
    report::saveTemplateFile(templatePath(), t);
    OpenForm form;
    MessageBoxRecorder boxes;
    form->txtUnvanSirket->setText(QStringLiteral("ACME"));
    form->barTeklifYazdirClick();
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(m_previews.documents.size(), 1);
    QCOMPARE(textsOf(m_previews.documents.first(), QStringLiteral("Memo3")),
             QStringList{QStringLiteral("Teklif Fişi")});
}

// A template that cannot be read still opens the designer, on the default
// quotation template, so that the user can save a good file.
void TestRapor::brokenTemplateCanBeRepaired()
{
    QFile file(templatePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("<report version=\"1\"><band type=\"Nope\"");
    file.close();
    OpenForm form;
    MessageBoxRecorder boxes;
    // The same error box as printing shows.
    form->barTeklifYazdir->trigger();
    QCOMPARE(boxes.count(), 1);
    // Kept to compare with the message the designer command shows for the same file.
    const QString printError = boxes.last().text;

    bool opened = false;
    const report::DesignerHandler old = report::setDesignerHandler(
        [&](QWidget *, const QString &path, const report::DataBindings &bindings) {
            opened = true;
            // The designer's reader falls back to the default; saving writes it.
            report::saveTemplateFile(path, report::defaultTemplate());
            return bindings.find(u"dbTeklif") != nullptr;
        });
    form->barFisDizayn->trigger();
    // Put back before the checks, because a failing check returns at once and would leave a
    // handler that refers to variables no longer alive.
    report::setDesignerHandler(old);
    QVERIFY(opened);
    // The design command adds exactly one box to the one from printing and still goes on to open
    // the designer.
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(boxes.last().text, printError);
    QCOMPARE(boxes.last().icon, QMessageBox::Critical);
    // The form's own report must hold a usable template again after the designer closes, not the
    // remains of the failed reading.
    QVERIFY(form->rpTeklif->findObject(QStringLiteral("UnvanSirketZaman")));

    // Repaired: the next print works.
    form->barTeklifYazdirClick();
    // Still two boxes: the print after the repair reports nothing and reaches the preview.
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(m_previews.documents.size(), 1);
}

// These tests open real forms, so the main function has to create a full widget application.
QTEST_MAIN(TestRapor)
#include "tst_rapor.moc"
