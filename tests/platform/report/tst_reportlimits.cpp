/*
 * Runs the layout with extreme templates, fonts and margins and checks that it either refuses them
 * with an Error or keeps its results within bounds. In hostileTemplates the error column decides
 * which: a text has to occur in the thrown message, while an empty one means that a Document has
 * to result. The other tests call the measuring helpers and layoutReport directly.
 */
#include "HostileTemplates.h"
#include "report/Error.h"
#include "report/Layout.h"
#include "report/Limits.h"
#include "report/TemplateFile.h"

#include <QtTest>

using namespace report;

class TestReportLimits : public QObject
{
    Q_OBJECT

private slots:
    void hostileTemplates_data();
    void hostileTemplates();
    void hugeFontInHairThinCellDoesNotOverflow_data();
    void hugeFontInHairThinCellDoesNotOverflow();
    void pageSetupBeyondLimitsIsRefused();
};

void TestReportLimits::hostileTemplates_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("error");
    for (const hostile::Case &c : hostile::cases())
        QTest::newRow(c.name) << c.xml << c.error;
}

void TestReportLimits::hostileTemplates()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, error);
    const int lines = 30;
    if (!error.isEmpty()) {
        try {
            layoutSampleQuotation(xml, lines);
            QFAIL("the template was laid out");
        } catch (const Error &e) {
            QVERIFY2(e.message().contains(error), qPrintable(e.message()));
        }
        // A refused template has no document, so the size checks below do not apply.
        return;
    }
    // Declared outside the try block so that the checks after it can use the result.
    Document doc;
    try {
        doc = layoutSampleQuotation(xml, lines);
    } catch (const Error &e) {
        QFAIL(qPrintable(e.message()));
    }
    // A row never takes more than a page, and a cell never more lines than
    // fit on one.
    QVERIFY(doc.pageCount() >= 1);
    // At worst the 30 rows take a page apiece and the footer one more, which gives 31.
    QVERIFY2(doc.pageCount() <= lines + 1, qPrintable(QString::number(doc.pageCount())));
    const QSize paper = doc.page.paperSize();
    for (const PlacedText *p : doc.items()) {
        QVERIFY(p->rect.height() <= paper.height());
        QVERIFY(p->text.size() <= limits::maxTextLength);
        QVERIFY2(p->lines.size() <= 2000, qPrintable(QString::number(p->lines.size())));
        for (const TextLine &l : p->lines)
            QVERIFY(std::abs(l.baseline.y()) <= 2 * paper.height());
    }
}

void TestReportLimits::hugeFontInHairThinCellDoesNotOverflow_data()
{
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("width"); // µm
    QTest::addColumn<int>("characters");
    QTest::newRow("font 1000, 0,001 mm, 16,000 characters") << 1000 << 1 << 16000;
    QTest::newRow("font 1000, 0 mm, 16,000 characters") << 1000 << 0 << 16000;
    // A negative width switches word wrap off, and textHeight then receives 0.
    QTest::newRow("font 1000, unwrapped, 16,000 characters") << 1000 << -1 << 16000;
}

// The measuring helpers take any object (the designer calls them while the
// user types): they must stay defined where the layout would refuse.
void TestReportLimits::hugeFontInHairThinCellDoesNotOverflow()
{
    QFETCH(int, fontSize);
    QFETCH(int, width);
    QFETCH(int, characters);
    TextObject o;
    o.name = QStringLiteral("Dev");
    o.fontSize = fontSize;
    o.wordWrap = width >= 0;
    // At 96 px per inch a 1000 px em is about 264.6 mm. 16,000 letters of about that width would
    // reach some 4.2 billion µm, beyond a 32-bit int, so the width has to be limited before it is
    // returned.
    const QString text(characters, u'W');
    const int height = textHeight(o, text, std::max(0, width));
    QVERIFY(height > 0);
    QVERIFY2(height <= limits::maxLength + 2 * mm(limits::maxFontSize / 96.0 * 25.4 * 2),
             qPrintable(QString::number(height)));
    const int w = textWidth(o, text);
    QVERIFY(w > 0);
    QVERIFY(w < 1'000'000'001);
}

void TestReportLimits::pageSetupBeyondLimitsIsRefused()
{
    const Template t = defaultTemplate();
    // Nothing is bound, yet the error expected below is about the margins, so the page setup has
    // to be checked before the data sets.
    DataBindings bindings;
    LayoutOptions options;
    PageSettings page = t.page;
    page.marginTop = mm(150);
    // The two margins add up to 300 mm, more than the 210 mm height of A5.
    page.marginBottom = mm(150);
    options.page = page;
    try {
        layoutReport(t, bindings, options);
        QFAIL("laid out with margins larger than the page");
    } catch (const Error &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Sayfa kenar boşlukları")),
                 qPrintable(e.message()));
    }
}

QTEST_MAIN(TestReportLimits)
#include "tst_reportlimits.moc"
