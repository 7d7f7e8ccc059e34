// The formal quotation (A4) from the work window: its layout read back from
// the PDF with poppler, "PDF Kaydet" in one step, the print command's menu,
// the designer's choice of template and the firm's details.

#include "tst_zelvaran_fixture.h"

#include "data/AppFolder.h"
#include "data/DataLocation.h"
#include "data/Settings.h"
#include "report/AmountWords.h"
#include "report/Report.h"
#include "report/TemplateFile.h"
#include "support/MessageBoxRecorder.h"
#include "support/NoticeRecorder.h"
#include "ui/GridControl.h"
#include "ui/GridView.h"
#include "ui/NumberEdit.h"
#include "work/QuoteMath.h"
#include "work/uFirmaBilgileri.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>

#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <map>

#include <map>

using velmora::test::MessageBoxRecorder;
using velmora::test::NoticeRecorder;
using velmora::test::OpenForm;
using velmora::test::ZelvaranFixture;

namespace {

// Gives the program's standard output, or an empty string when it does not start, takes over 30
// seconds, crashes or ends with an error code. An empty text also passes a "does not contain"
// check, so such a check needs a positive one on the same text beside it.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable(program), args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One page's text as pdftotext lays it out, runs of blanks made one.
QString pageText(const QString &pdf, int page)
{
    // The same number as first and last page limits the output to that page, and the closing "-"
    // sends it to standard output instead of a file.
    const QString n = QString::number(page);
    QString text =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), n,
                                          QStringLiteral("-l"), n, pdf, QStringLiteral("-")});
    // Line breaks are left alone on purpose: the row pattern in everyFigureChecksOnPaper() is
    // anchored to the start and end of a line.
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    text.replace(blanks, QStringLiteral(" "));
    return text;
}

// Finds the line "key: value" in the output of pdfinfo and returns the value, or an empty string
// if there is none. The key goes into the pattern as it is, so it must hold no characters special
// to a regular expression.
QString pdfInfo(const QString &pdf, const QString &key)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(key),
                                  QRegularExpression::MultilineOption);
    return line.match(info).captured(1).trimmed();
}

// Writes kuruş the way the offer does, in the default locale: with Turkish settings 211680 becomes
// "2.116,80 ₺".
QString money(qint64 cents)
{
    return QLocale().toString(CentsToDouble(cents), 'f', 2) + QStringLiteral(" ₺");
}

// One entry for each placed object of that name, in the order of the document, so an object in the
// line band gives one text per quotation line. An empty list means the object was not placed; a
// list with one empty string means it was placed but blank.
QStringList textsOf(const report::Document &doc, const QString &objectName)
{
    QStringList out;
    for (const report::PlacedText *item : doc.items()) {
        if (item->objectName == objectName)
            out << item->text;
    }
    return out;
}

// The first match or null. The result points to the document's own item and is no copy, so the
// document has to outlive its use.
const report::PlacedText *itemOf(const report::Document &doc, const QString &objectName)
{
    for (const report::PlacedText *item : doc.items()) {
        if (item->objectName == objectName)
            return item;
    }
    return nullptr;
}

// A kept quotation's lines as they come back into the work window: each
// with the unit price, discount and VAT it was priced from.
void addKeptLine(TfrmZelvaran *form, const QString &size, double u, double d, double k, double q)
{
    db::MemTable *t = form->vtTeklif;
    // The three extra columns are added on the first call and found again on later ones, with
    // KdvOrani standing for the set. The table is closed while its fields change, which has to
    // happen before the first line goes in.
    if (t->fieldIndex(u"KdvOrani") < 0) {
        t->close();
        t->addField(QStringLiteral("BirimFiyat"), db::FieldKind::Double);
        t->addField(QStringLiteral("Iskonto"), db::FieldKind::Double);
        t->addField(QStringLiteral("KdvOrani"), db::FieldKind::Double);
        t->open();
    }
    TQuoteInput in;
    in.unitPrice = u;
    in.discount = d;
    in.vat = k;
    in.quantity = q;
    // The sales price and the net amount come from the program's own calculation, so the line
    // agrees with itself. NetTutar includes the VAT: the totals in these tests are compared with
    // GENEL TOPLAM.
    const TQuoteResult r = ComputeQuote(in);
    t->append();
    t->fieldByName(u"Ebat").setValue(size);
    t->fieldByName(u"SatisFiyat").setValue(r.sales());
    t->fieldByName(u"Miktar").setValue(q);
    t->fieldByName(u"NetTutar").setValue(r.net());
    t->fieldByName(u"BirimFiyat").setValue(u);
    t->fieldByName(u"Iskonto").setValue(d);
    t->fieldByName(u"KdvOrani").setValue(k);
    t->post();
}

// A complete set of firm details. Settings keep their values from one test to the next, so init()
// calls this each time, and the empty logo path removes a picture that an earlier test chose.
void fillFirm()
{
    Settings::SetFirmName(QStringLiteral("DEMİRTAŞ PROFİL SANAYİ VE TİCARET LTD. ŞTİ."));
    Settings::SetFirmAddress(QStringLiteral(
        "Organize Sanayi Bölgesi 4. Cadde No: 12\nİkitelli / Başakşehir / İSTANBUL"));
    Settings::SetFirmTaxOffice(QStringLiteral("İkitelli"));
    Settings::SetFirmTaxNumber(QStringLiteral("1234567890"));
    Settings::SetFirmPhones(QStringLiteral("0 (212) 555 40 40 · 0 (532) 555 40 41"));
    Settings::SetFirmEmail(QStringLiteral("satis@demirtasprofil.com.tr"));
    Settings::SetFirmLogoFile(QString());
    Settings::SetQuoteTerms(Settings::DefaultQuoteTerms());
}

} // namespace

// Drives the window with its dialogs replaced by handlers. Previews land in m_previews, the save
// dialog notes its proposal in m_asked and returns m_answer, and init() and cleanup() put the
// handlers in and take them out around each test function and each of its data rows.
class TestFormal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void thirtyLinesTwoA4Pages();
    void everyFigureChecksOnPaper();
    void boxesFitOrSayWhatIsCut_data();
    void boxesFitOrSayWhatIsCut();
    void linesFromTheCalculator();
    void pdfNameAndFolder_data();
    void pdfNameAndFolder();
    void pdfWithTheSlip();
    void pdfCancelled();
    void pdfWarnsBeforeWriting_data();
    void pdfWarnsBeforeWriting();
    void pdfFailureLeavesNothing_data();
    void pdfFailureLeavesNothing();
    void bracketsPrintAsThemselves();
    void printMenu();
    void emptyFirmAndQuotation();
    void logo_data();
    void logo();
    void deliveredTemplateIsTheDesignersOwn();
    void missingFormalTemplateUsesBuiltIn();
    void formalTemplateCopiedPerUser();
    void designerChoosesTemplate();
    void designAndFirmNeedTheEditRight_data();
    void designAndFirmNeedTheEditRight();
    void firmDialogSaves();
    void firmDialogRefuses();

private:
    ZelvaranFixture m_fixture;
    QTemporaryDir m_out;
    QList<report::Document> m_previews;
    QStringList m_asked; // proposed paths, one per "PDF Kaydet"
    QString m_answer;    // where the user says to write
    report::PreviewHandler m_oldPreview;
};

void TestFormal::initTestCase()
{
    QString error;
    QVERIFY2(m_fixture.setUp(&error), qPrintable(error));
    QVERIFY(m_out.isValid());
    // Checked once at the start, because run() answers a missing program with an empty text, which
    // would look like an empty PDF in the tests.
    QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty());
    QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty());
    QVERIFY(TfrmZelvaran::ResmiTeklifRaporDosyasi().endsWith(
        QStringLiteral("RAPORLAR/rpZelvaranResmiTeklif.fr3")));
}

// Puts back what the tests change: the template files, the firm's details, the PDF folder and
// template, and the recorded lists. Some tests delete a template or choose the slip, so the next
// one could not rely on them otherwise.
void TestFormal::init()
{
    // The delivered templates in this test's program folder.
    QDir().mkpath(AppFolder() + QStringLiteral("RAPORLAR"));
    for (const auto &[from, to] :
         {std::pair{report::defaultTemplateResource(), TfrmZelvaran::TeklifRaporDosyasi()},
          std::pair{QStringLiteral(":/work/rpZelvaranResmiTeklif.fr3"),
                    TfrmZelvaran::ResmiTeklifRaporDosyasi()}}) {
        // QFile::copy() does not overwrite, so the file left by the test before has to go first.
        QFile::remove(to);
        QVERIFY(QFile::copy(from, to));
        // A file copied out of Qt's resources is read-only, and the program could not write to
        // such a template.
        QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    }
    fillFirm();
    Settings::SetQuotePdfFolder(QString());
    Settings::SetQuotePdfTemplate(QStringLiteral("formal"));
    m_previews.clear();
    m_asked.clear();
    m_answer.clear();
    // The handler keeps a copy of the finished document instead of opening a window. The former
    // handler is returned here and has to be kept for cleanup().
    m_oldPreview =
        report::setPreviewHandler([this](QWidget *, const report::Template &,
                                         const report::Document &doc) { m_previews << doc; });
    // Stands in for the save dialog. An empty m_answer is the user closing it without a choice.
    SetPdfDosyaSecici([this](QWidget *, const QString &proposed) {
        m_asked << proposed;
        return m_answer;
    });
}

// QtTest calls this after a failed test too. Both handlers hold a pointer to this object and must
// not stay installed beyond the test.
void TestFormal::cleanup()
{
    report::setPreviewHandler(m_oldPreview);
    SetPdfDosyaSecici(nullptr);
}

void TestFormal::thirtyLinesTwoA4Pages()
{
    OpenForm form;
    form->txtUnvanSirket->setText(QStringLiteral("ACME İNŞAAT TAAHHÜT A.Ş."));
    form->FQuoteHeader.Number = QStringLiteral("2026-0007");
    // A single-digit day prints with its zero, as the two-digit one does.
    form->FQuoteHeader.Date = QDate(2027, 1, 3);
    const QDate validUntil = QDate::currentDate().addDays(10);
    form->FQuoteHeader.ValidUntil = validUntil;
    form->FQuoteHeader.Note = QStringLiteral("Teslimat Ocak ayının ilk haftası.");
    // Sizes run from "20x20 1,00" to "49x49 2,00". The first number differs from line to line, so
    // each text can be counted once later. Discounts are 15 or 20 percent and quantities go from 1
    // to 2,5 in halves.
    for (int i = 0; i < 30; ++i) {
        addKeptLine(form.get(), QStringLiteral("%1x%1 %2,00 HR Profil").arg(20 + i).arg(1 + i % 4),
                    10 + i * 1.37, i % 3 == 0 ? 15 : 20, 20, 1 + (i % 4) * 0.5);
    }
    // The total the quotation list shows, added up by its own footer.
    const QVariant shown = form->grTeklifDBTableView1->summaryValue(
        form->grTeklifDBTableView1->columnIndexOfField(u"NetTutar"));
    // The list sums doubles, so the total is brought to whole kuruş before it is compared with the
    // printed figures. An empty optional means the value could not be rounded.
    const std::optional<qint64> total = RoundToCents(shown.toDouble());
    QVERIFY(total);

    MessageBoxRecorder boxes;
    NoticeRecorder notices;
    m_answer = m_out.filePath(QStringLiteral("otuz.pdf"));
    QVERIFY(form->barPdfKaydetClick());
    QCOMPARE(boxes.count(), 0);
    // The command must write the file straight away; a preview would have been caught by the
    // handler from init().
    QVERIFY(m_previews.isEmpty()); // no preview on the way
    QCOMPARE(notices.texts.size(), 1);
    QVERIFY2(notices.texts.first().contains(QStringLiteral("otuz.pdf")),
             qPrintable(notices.texts.first()));

    const QString pdf = m_answer;
    QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("2"));
    QVERIFY2(pdfInfo(pdf, QStringLiteral("Page size")).contains(QStringLiteral("(A4)")),
             qPrintable(pdfInfo(pdf, QStringLiteral("Page size"))));
    const QString page1 = pageText(pdf, 1);
    const QString page2 = pageText(pdf, 2);
    for (const QString &page : {page1, page2}) {
        // The column headings on every page.
        for (const char *heading :
             {"Sıra", "Ürün / Ebat", "Miktar", "Birim", "Liste Fiyatı", "İskonto", "KDV"})
            QVERIFY2(page.contains(QString::fromUtf8(heading)), heading);
        QVERIFY(page.contains(QStringLiteral("Hariç")));
    }
    // The number of pages is known only after the whole layout, yet it must already stand on the
    // first page.
    QVERIFY(page1.contains(QStringLiteral("Sayfa 1 / 2")));
    QVERIFY(page2.contains(QStringLiteral("Sayfa 2 / 2")));
    QVERIFY(!page1.contains(QStringLiteral("Sayfa 2 / 2")));

    // The head once, on the first page.
    QVERIFY(page1.contains(QStringLiteral("FİYAT TEKLİFİ")));
    QVERIFY(!page2.contains(QStringLiteral("FİYAT TEKLİFİ")));
    QVERIFY(page1.contains(QStringLiteral("DEMİRTAŞ PROFİL SANAYİ VE TİCARET LTD. ŞTİ.")));
    QVERIFY(page1.contains(QStringLiteral("Vergi Dairesi: İkitelli · Vergi No: 1234567890")));
    QVERIFY(page1.contains(QStringLiteral("E-posta: satis@demirtasprofil.com.tr")));
    QVERIFY(page1.contains(QStringLiteral("ACME İNŞAAT TAAHHÜT A.Ş.")));
    QVERIFY(page1.contains(QStringLiteral("2026-0007")));
    QVERIFY(page1.contains(QStringLiteral("03.01.2027")));
    QVERIFY(page1.contains(validUntil.toString(QStringLiteral("dd.MM.yyyy"))));
    // Every line once, numbered, with its unit.
    const QString both = page1 + page2;
    for (int i = 0; i < 30; ++i) {
        const QString size = QStringLiteral("%1x%1 %2,00 HR Profil").arg(20 + i).arg(1 + i % 4);
        QCOMPARE(both.count(size), 1);
    }
    // Counts the lines by what surrounds the quantity: the end of the size, a number such as "1,5"
    // and the unit.
    static const QRegularExpression unit(QStringLiteral("Profil [\\d,]+ Boy "));
    QCOMPARE(both.count(unit), 30);

    // The totals on the last page: the list's own total, and the parts that
    // make it up.
    QVERIFY(page2.contains(QStringLiteral("GENEL TOPLAM ") + money(*total)));
    const QRegularExpression amount(QStringLiteral("%1 ([-\\d.]+,\\d\\d) ₺"));
    // Reads the amount printed right after a label, in kuruş: "1.234,56" loses its point and comma
    // and becomes 123456. That works because the pattern demands two decimals. The label goes in
    // by a single arg() call, so the %20 in "KDV (%20)" is not taken for a place marker. -1 means
    // the label was not found.
    auto read = [&](const QString &label) -> qint64 {
        const QRegularExpressionMatch m =
            QRegularExpression(amount.pattern().arg(QRegularExpression::escape(label)))
                .match(page2);
        if (!m.hasMatch())
            return -1;
        QString digits = m.captured(1);
        digits.remove(u'.').remove(u',');
        return digits.toLongLong();
    };
    // The word İskonto is a column heading as well, but no amount follows it there, so the pattern
    // passes over it and finds the total.
    const qint64 subtotal = read(QStringLiteral("Ara Toplam"));
    const qint64 discount = read(QStringLiteral("İskonto"));
    const qint64 base = read(QStringLiteral("KDV Matrahı"));
    const qint64 vat = read(QStringLiteral("KDV (%20)"));
    QVERIFY(subtotal > 0 && discount > 0 && base > 0 && vat > 0);
    // Whole kuruş throughout, so the parts must add up exactly and no tolerance is needed.
    QCOMPARE(subtotal - discount, base);
    QCOMPARE(base + vat, *total);
    // The amount in words, as commercial documents carry it.
    const QString words = report::amountInWords(CentsToDouble(*total));
    QVERIFY(words.startsWith(QStringLiteral("Yalnız ")));
    QVERIFY(words.contains(QStringLiteral("Türk Lirası")));
    // Long texts wrap on paper and pdftotext keeps the breaks. They become blanks here so that a
    // sentence can be found as a whole.
    QString flat = page2;
    flat.replace(u'\n', u' ');
    flat = flat.simplified();
    QVERIFY2(flat.contains(words), qPrintable(words));
    // Terms and note.
    QVERIFY(flat.contains(QStringLiteral("Teklif Şartları")));
    QVERIFY(flat.contains(QStringLiteral("Teslimat Ocak ayının ilk haftası.")));
    QVERIFY(
        flat.contains(QStringLiteral("Teklif, belirtilen geçerlilik tarihine kadar geçerlidir.")));
}

namespace {

// Money as printed ("1.234,56") in kuruş; quantities ("37,5") in hundredths.
qint64 printedHundredths(QString text)
{
    // Points only group thousands and are dropped. "1.234,56" gives 123456, "37,5" is filled up to
    // "50" and gives 3750, and "3" gives 300. Digits after the second decimal are cut off.
    text.remove(u'.');
    const qsizetype comma = text.indexOf(u',');
    QString whole = comma < 0 ? text : text.left(comma);
    QString part = comma < 0 ? QString() : text.mid(comma + 1);
    part = (part + QStringLiteral("00")).left(2);
    // The sign is read from the text and not from the number, because "-0" turns into 0: "-0,50"
    // still gives -50.
    return whole.toLongLong() * 100 + (whole.startsWith(u'-') ? -1 : 1) * part.toLongLong();
}

// a × b / 100 rounded half away from zero, in whole numbers.
qint64 timesHundredths(qint64 a, qint64 b)
{
    // Example: a price of 62,93 times a quantity of 2,5 is 6293 × 250 = 1573250; with 50 added and
    // divided by 100 that is 15733, or 157,33. Division truncates toward zero, so a negative
    // product moves by 50 the other way.
    const qint64 p = a * b;
    return (p >= 0 ? p + 50 : p - 50) / 100;
}

} // namespace

// Recalculates the offer from its printed text alone, as a customer with a calculator would: first
// each line, then the subtotals, then the VAT of each rate and the grand total, which must equal
// the one in the window.
void TestFormal::everyFigureChecksOnPaper()
{
    // Thirty lines at two VAT rates, with discounts and fractional
    // quantities that make the VAT of a line differ from the rate applied
    // to its amount by some kuruş.
    OpenForm form;
    form->txtUnvanSirket->setText(QStringLiteral("HESAP KONTROL A.Ş."));
    // Each fourth line has no discount, the others 7,5 to 9,5 percent, and each fifth carries 10
    // percent VAT instead of 20. The second line, for example, has 8,5 percent and a quantity of
    // 13,25. The size has no blank before "Profil", which the row pattern relies on.
    for (int i = 0; i < 30; ++i) {
        addKeptLine(form.get(), QStringLiteral("%1x%1x2 Profil").arg(20 + i),
                    1234.5678 + i * 987.6543, i % 4 == 0 ? 0 : 7.5 + i % 3, i % 5 == 0 ? 10 : 20,
                    1 + (i % 7) * 12.25);
    }
    const std::optional<qint64> shown =
        RoundToCents(form->grTeklifDBTableView1
                         ->summaryValue(form->grTeklifDBTableView1->columnIndexOfField(u"NetTutar"))
                         .toDouble());
    QVERIFY(shown);
    MessageBoxRecorder boxes;
    NoticeRecorder notices;
    m_answer = m_out.filePath(QStringLiteral("hesap.pdf"));
    QVERIFY2(form->barPdfKaydetClick(), qPrintable(boxes.texts().join(u'\n')));
    QCOMPARE(boxes.count(), 0);
    const int pages = pdfInfo(m_answer, QStringLiteral("Pages")).toInt();
    QVERIFY(pages >= 2);
    QString text;
    for (int p = 1; p <= pages; ++p)
        text += pageText(m_answer, p);

    // Every line: list price, discount, price, quantity and amount.
    static const QRegularExpression row(
        QStringLiteral("^ ?(\\d+) (\\S+ Profil) ([\\d.]+(?:,\\d+)?) Boy ([\\d.]+,\\d\\d) ₺ "
                       "(-|%[\\d,]+) %(\\d+) ([\\d.]+,\\d\\d) ₺ ([\\d.]+,\\d\\d) ₺ ?$"),
        QRegularExpression::MultilineOption);
    qint64 gross = 0, base = 0;
    std::map<int, qint64> baseByRate;
    std::map<int, qint64> slackByRate; // kuruş the line-by-line VAT may differ by
    int lines = 0;
    // The captures are, in order, the line's number, size, quantity, list price, discount, VAT
    // rate, price after discount and amount before VAT. A line printed in another form does not
    // match, and the count after the loop shows it.
    for (const QRegularExpressionMatch &m : row.globalMatch(text)) {
        ++lines;
        // Numbers run on across the page break, so a line that is missing, repeated or out of
        // order fails here.
        QCOMPARE(m.captured(1).toInt(), lines);
        const qint64 q = printedHundredths(m.captured(3));
        const qint64 list = printedHundredths(m.captured(4));
        // A dash means no discount. Otherwise the percent sign is skipped and the rate is taken in
        // hundredths of a percent: "%8,5" gives 850.
        const qint64 discount = m.captured(5) == u"-" ? 0 : printedHundredths(m.captured(5).mid(1));
        const int rate = m.captured(6).toInt();
        const qint64 price = printedHundredths(m.captured(7));
        const qint64 amount = printedHundredths(m.captured(8));
        const QString where = QStringLiteral("line %1: %2").arg(lines).arg(m.captured(0));
        // Price × quantity = amount, to the kuruş.
        QVERIFY2(timesHundredths(price, q) == amount, qPrintable(where));
        // The price is the list price less the discount (each rounded once).
        const qint64 expected = (list * (10000 - discount) + 5000) / 10000;
        // One kuruş of room, because the list price on paper is itself rounded, while the price
        // may come from the unrounded one.
        QVERIFY2(std::abs(expected - price) <= 1, qPrintable(where));
        gross += timesHundredths(list, q);
        base += amount;
        baseByRate[rate] += amount;
        // A price rounded to the kuruş can be off by half a kuruş, and the quantity multiplies
        // that: q / 200 is half of the quantity. The 2 leaves room for rounding the amounts. For a
        // quantity of 13,25 this is 1325 / 200 + 2 = 8 kuruş.
        slackByRate[rate] += q / 200 + 2;
    }
    QCOMPARE(lines, 30);
    QCOMPARE(baseByRate.size(), std::size_t(2));

    // Like the reader in thirtyLinesTwoA4Pages(), but over the text of all pages, so it does not
    // matter on which page the totals fall. -1 means no amount was found behind the label.
    auto figure = [&text](const QString &label) -> qint64 {
        const QRegularExpression re(QRegularExpression::escape(label) +
                                    QStringLiteral(" ([-\\d.]+,\\d\\d) ₺"));
        const QRegularExpressionMatch m = re.match(text);
        return m.hasMatch() ? printedHundredths(m.captured(1)) : -1;
    };
    QCOMPARE(figure(QStringLiteral("Ara Toplam")), gross);
    QCOMPARE(figure(QStringLiteral("Ara Toplam")) - figure(QStringLiteral("İskonto")), base);
    QCOMPARE(figure(QStringLiteral("KDV Matrahı")), base);
    // One VAT line per rate, each with its base; the total adds up.
    qint64 total = base;
    bool perLine = false;
    for (const auto &[rate, rateBase] : baseByRate) {
        // The first percent sign is printed as it is and %1 takes the rate, so a rate of 20 gives
        // "KDV (%20) · Matrah ".
        const QString label = QStringLiteral("KDV (%%1) · Matrah ").arg(rate);
        const QRegularExpression re(QRegularExpression::escape(label) +
                                    QStringLiteral("([\\d.]+,\\d\\d) ₺ ([\\d.]+,\\d\\d) ₺"));
        const QRegularExpressionMatch m = re.match(text);
        QVERIFY2(m.hasMatch(), qPrintable(label));
        QCOMPARE(printedHundredths(m.captured(1)), rateBase);
        const qint64 vat = printedHundredths(m.captured(2));
        // The rate is a whole percentage, so dividing by 100 turns it into a share. A base of
        // 1.764,01 at 20 percent gives 352,80 this way, while linesFromTheCalculator() expects
        // 352,79 for the same base, taken line by line.
        const qint64 byRate = timesHundredths(rateBase, rate);
        QVERIFY2(std::abs(vat - byRate) <= slackByRate[rate], qPrintable(label));
        perLine = perLine || vat != byRate;
        total += vat;
    }
    QCOMPARE(figure(QStringLiteral("GENEL TOPLAM")), total);
    QCOMPARE(total, *shown);
    // Where the VAT is not the rate applied to its base, the paper says why.
    QVERIFY(perLine);
    QVERIFY(text.contains(QStringLiteral("KDV satır bazında hesaplanmıştır.")));
}

void TestFormal::boxesFitOrSayWhatIsCut_data()
{
    // The second column lists the boxes the program has to name as cut. An empty list means that
    // everything must fit and no question may come.
    QTest::addColumn<int>("customerLength");
    QTest::addColumn<QStringList>("cut");
    QTest::newRow("long names and a large total fit smaller") << 200 << QStringList();
    QTest::newRow("a customer name that cannot fit")
        << 700 << QStringList{QStringLiteral("Müşteri (SAYIN)")};
}

void TestFormal::boxesFitOrSayWhatIsCut()
{
    QFETCH(int, customerLength);
    QFETCH(QStringList, cut);
    // 48 characters of firm name; a total of 123.456.789,00 ₺.
    Settings::SetFirmName(QStringLiteral("KARADENİZ DEMİR ÇELİK PROFİL SANAYİ VE TİCARET AŞ"));
    OpenForm form;
    QString customer;
    // The position is worked into each piece so that the words differ. The name is then cut to the
    // exact length, and a blank at its end is removed.
    while (customer.size() < customerLength)
        customer += QStringLiteral("UZUN MÜŞTERİ ADI %1 ").arg(customer.size());
    customer = customer.left(customerLength).trimmed();
    form->txtUnvanSirket->setText(customer);
    // The unit price is chosen for its result: 17146776,25 × 6 is 102.880.657,50, and with 20
    // percent VAT that is 123.456.789,00. The factor of 6 between unit price and list price also
    // shows in linesFromTheCalculator().
    addKeptLine(form.get(), QStringLiteral("100x100x5 Profil"), 17146776.25, 0, 20, 1);
    const QString total = form->grTeklifDBTableView1->summaryText(
        form->grTeklifDBTableView1->columnIndexOfField(u"NetTutar"));
    QVERIFY2(total.startsWith(QStringLiteral("123.456.789,")), qPrintable(total));

    m_answer = m_out.filePath(QStringLiteral("kutular.pdf"));
    // The row before wrote to the same path, and its file would spoil the check that No writes
    // nothing.
    QFile::remove(m_answer);
    MessageBoxRecorder boxes;
    NoticeRecorder notices;
    boxes.answer(QMessageBox::No);
    const bool written = form->barPdfKaydetClick();
    if (cut.isEmpty()) {
        QVERIFY(written);
        QCOMPARE(boxes.count(), 0);
    } else {
        // Named before anything is written; "Hayır" writes nothing.
        QVERIFY(!written);
        QCOMPARE(boxes.count(), 1);
        for (const QString &name : cut)
            QVERIFY2(boxes.last().text.contains(QStringLiteral("• ") + name),
                     qPrintable(boxes.last().text));
        // The long firm name fits once it is made smaller, so it must not be listed beside the
        // customer.
        QVERIFY(!boxes.last().text.contains(QStringLiteral("Firma adı")));
        QVERIFY(!QFile::exists(m_answer));
        // Clears the count and the answer of the first attempt, then saves again with Yes to look
        // at the cut text on paper.
        boxes.clear();
        boxes.answer(QMessageBox::Yes);
        QVERIFY(form->barPdfKaydetClick());
    }
    QString flat = pageText(m_answer, 1);
    flat.replace(u'\n', u' ');
    flat = flat.simplified();
    // Each whole on one line of its box, the total unbroken.
    QVERIFY(pageText(m_answer, 1)
                .contains(QStringLiteral("KARADENİZ DEMİR ÇELİK PROFİL SANAYİ VE TİCARET AŞ")));
    QVERIFY(pageText(m_answer, 1).contains(QStringLiteral("GENEL TOPLAM ") + total));
    // Whole, or visibly cut.
    QCOMPARE(flat.contains(QStringLiteral("…")), !cut.isEmpty());
    // Compared word by word, because a long name may run over several lines of its box with other
    // text beside it.
    if (cut.isEmpty()) {
        for (const QString &word : customer.split(u' '))
            QVERIFY2(flat.contains(word), qPrintable(word));
    }
}

void TestFormal::linesFromTheCalculator()
{
    OpenForm form;
    // Enters a line through the calculator's own fields, unlike addKeptLine(), which writes to the
    // table. This way the path from the input to the paper is covered.
    auto add = [&form](const QString &size, double unit, double discount, double quantity) {
        form->txtEbat->setText(size);
        form->txtBirimFiyat->setValue(unit);
        form->txtIskonto->setValue(discount);
        form->txtKdvOrani->setValue(20);
        form->txtMiktar->setValue(quantity);
        form->barTeklifeEkleClick();
    };
    // 100 × 6 is a list price of 600,00; less 20 percent it is 480,00, and three of them make
    // 1.440,00.
    add(QStringLiteral("30x30 1,50 HR Profil"), 100, 20, 3);
    // 12,34 × 6 is 74,04; less 15 percent it is 62,93, and times 2,5 that is 157,325, printed as
    // 157,33.
    add(QStringLiteral("40x40 2,00 HR Boyalı Profil"), 12.34, 15, 2.5);
    // The same line at a sales price typed by hand: no discount to show.
    form->chkSfKontrol->setChecked(true);
    // The typed price includes the VAT: 80 / 1,2 is 66,67, and times 2,5 that is 166,68. The size
    // and the quantity still stand in the fields from the line before.
    form->txtSatisFiyati->setValue(80);
    form->barTeklifeEkleClick();
    QCOMPARE(form->vtTeklif->recordCount(), 3);

    form->barResmiTeklif->trigger();
    QCOMPARE(m_previews.size(), 1);
    const report::Document &doc = m_previews.first();
    QCOMPARE(textsOf(doc, QStringLiteral("SatirMiktar")), (QStringList{"3", "2,5", "2,5"}));
    QCOMPARE(textsOf(doc, QStringLiteral("SatirBirim")), (QStringList{"Boy", "Boy", "Boy"}));
    QCOMPARE(textsOf(doc, QStringLiteral("SatirListeFiyati")),
             (QStringList{"600,00 ₺", "74,04 ₺", "66,67 ₺"}));
    // The price after discount, before VAT: times the quantity it gives the amount.
    QCOMPARE(textsOf(doc, QStringLiteral("SatirBirimFiyat")),
             (QStringList{"480,00 ₺", "62,93 ₺", "66,67 ₺"}));
    QCOMPARE(textsOf(doc, QStringLiteral("SatirIskonto")), (QStringList{"%20", "%15", "-"}));
    QCOMPARE(textsOf(doc, QStringLiteral("SatirKdv")), (QStringList{"%20", "%20", "%20"}));
    QCOMPARE(textsOf(doc, QStringLiteral("SatirTutar")),
             (QStringList{"1.440,00 ₺", "157,33 ₺", "166,68 ₺"}));
    // 3 × 600,00 + 2,5 × 74,04 + 166,68 = 1.800,00 + 185,10 + 166,68 = 2.151,78. Less the amounts
    // after discount, 1.764,01, that leaves a discount of 387,77.
    QCOMPARE(textsOf(doc, QStringLiteral("AraToplam")), QStringList{"2.151,78 ₺"});
    QCOMPARE(textsOf(doc, QStringLiteral("IskontoToplam")), QStringList{"387,77 ₺"});
    QCOMPARE(textsOf(doc, QStringLiteral("KdvMatrahi")), QStringList{"1.764,01 ₺"});
    QCOMPARE(textsOf(doc, QStringLiteral("KdvEtiket")), QStringList{"KDV (%20)"});
    // The VAT is what lies between the total and the base: 2.116,80 − 1.764,01. Applying 20
    // percent to the base would give 352,80, and the parts would then miss the total by a kuruş.
    QCOMPARE(textsOf(doc, QStringLiteral("KdvToplam")), QStringList{"352,79 ₺"});
    // The list's own total, and in words.
    QCOMPARE(textsOf(doc, QStringLiteral("GenelToplam")), QStringList{"2.116,80 ₺"});
    QCOMPARE(form->grTeklifDBTableView1->summaryText(
                 form->grTeklifDBTableView1->columnIndexOfField(u"NetTutar")),
             QStringLiteral("2.116,80 ₺"));
    QCOMPARE(textsOf(doc, QStringLiteral("YaziIle")),
             QStringList{"Yalnız İki Bin Yüz On Altı Türk Lirası Seksen Kuruş"});
}

void TestFormal::pdfNameAndFolder_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("revision");
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("printedNumber");

    QTest::newRow("kept") << "2026-0007" << 0 << "ACME İNŞAAT"
                          << "Teklif 2026-0007 - ACME İNŞAAT.pdf"
                          << "2026-0007";
    // The first revision adds "-R1" to the file name but "/ Rev. 1" on paper, since a slash cannot
    // stand in a file name. Revision 0 is not shown in either.
    QTest::newRow("revision") << "2026-0007" << 1 << "ACME"
                              << "Teklif 2026-0007-R1 - ACME.pdf"
                              << "2026-0007 / Rev. 1";
    // Without a number the file is called "Yeni teklif" while the paper says "Taslak". The slash
    // in the customer's name becomes a dash, or it would be read as a folder.
    QTest::newRow("not saved, slash in the customer") << "" << 0 << "DEMİR A/Ş"
                                                      << "Yeni teklif - DEMİR A-Ş.pdf"
                                                      << "Taslak";
}

void TestFormal::pdfNameAndFolder()
{
    QFETCH(QString, number);
    QFETCH(int, revision);
    QFETCH(QString, customer);
    QFETCH(QString, name);
    QFETCH(QString, printedNumber);
    OpenForm form;
    form->txtUnvanSirket->setText(customer);
    form->FQuoteHeader.Number = number;
    form->FQuoteHeader.Revision = revision;
    addKeptLine(form.get(), QStringLiteral("30x30 1,50 HR Profil"), 100, 20, 20, 3);

    // The first save proposes the documents folder; the user picks another.
    QDir(m_out.path()).mkpath(QStringLiteral("teklifler"));
    const QString folder = m_out.filePath(QStringLiteral("teklifler"));
    m_answer = QDir(folder).filePath(QStringLiteral("ilk")); // ".pdf" is added
    QVERIFY(form->barPdfKaydetClick());
    QCOMPARE(m_asked.size(), 1);
    // Just the name is compared, because the proposed folder of the first save depends on the
    // machine.
    QCOMPARE(QFileInfo(m_asked.first()).fileName(), name);
    QVERIFY(QFileInfo::exists(m_answer + QStringLiteral(".pdf")));
    // The offer carries its number in two places, and both must show the same form of it.
    QCOMPARE(pageText(m_answer + QStringLiteral(".pdf"), 1).count(printedNumber), 2);

    // The next one proposes the folder used last.
    m_answer = QDir(folder).filePath(name);
    QVERIFY(form->barPdfKaydetClick());
    // The first save stored its folder in the settings, which init() had emptied, so the second
    // proposal is known in full.
    QCOMPARE(m_asked.at(1), QDir(folder).filePath(name));
    QCOMPARE(pdfInfo(m_answer, QStringLiteral("Pages")), QStringLiteral("1"));
}

void TestFormal::pdfWithTheSlip()
{
    OpenForm form;
    addKeptLine(form.get(), QStringLiteral("30x30"), 100, 20, 20, 3);
    // Choosing the slip in the menu prints it and makes it the PDF's template.
    form->barTeklifFisi->trigger();
    // The trigger had two effects to check: the slip went to the preview on A5 paper, and the
    // setting that the PDF command reads was changed.
    QCOMPARE(m_previews.size(), 1);
    QCOMPARE(m_previews.first().page.paper, report::Paper::A5);
    QCOMPARE(Settings::QuotePdfTemplate(), QStringLiteral("slip"));
    m_answer = m_out.filePath(QStringLiteral("fis.pdf"));
    QVERIFY(form->barPdfKaydetClick());
    QVERIFY2(pdfInfo(m_answer, QStringLiteral("Page size")).contains(QStringLiteral("(A5)")),
             qPrintable(pdfInfo(m_answer, QStringLiteral("Page size"))));
    QVERIFY(pageText(m_answer, 1).contains(QStringLiteral("Teklif Fişi")));
    // A new window starts with the choice kept.
    OpenForm again;
    QVERIFY(again->barTeklifFisi->isChecked());
}

void TestFormal::pdfCancelled()
{
    OpenForm form;
    addKeptLine(form.get(), QStringLiteral("30x30"), 100, 20, 20, 3);
    MessageBoxRecorder boxes;
    NoticeRecorder notices;
    m_answer.clear(); // the user closes the dialog
    QVERIFY(!form->barPdfKaydetClick());
    QCOMPARE(m_asked.size(), 1);
    QCOMPARE(boxes.count(), 0);
    QVERIFY(notices.texts.isEmpty());
    // A cancelled dialog must not change the remembered folder. The same holds for a failed save
    // in pdfFailureLeavesNothing().
    QVERIFY(Settings::QuotePdfFolder().isEmpty());
}

void TestFormal::pdfWarnsBeforeWriting_data()
{
    QTest::addColumn<bool>("lines");
    QTest::addColumn<int>("validDays"); // from today; 0: not set
    QTest::addColumn<QString>("warning");
    const QDate yesterday = QDate::currentDate().addDays(-1);
    // Each warning row has a single cause: this one is still valid for five days, and the expired
    // one has a line. Otherwise the exact text could not be compared.
    QTest::newRow("no line") << false << 5 << "Teklifte hiç satır yok.";
    QTest::newRow("expired yesterday")
        << true << -1
        << "Teklifin geçerlilik tarihi (" + yesterday.toString(QStringLiteral("dd.MM.yyyy")) +
               ") geçmiş.";
    QTest::newRow("valid until today") << true << 0 << "";
}

void TestFormal::pdfWarnsBeforeWriting()
{
    QFETCH(bool, lines);
    QFETCH(int, validDays);
    QFETCH(QString, warning);
    OpenForm form;
    if (lines)
        addKeptLine(form.get(), QStringLiteral("30x30"), 100, 20, 20, 3);
    // An offset of 0 gives today's date, the last day on which the offer still counts as valid,
    // and so no warning is expected.
    form->FQuoteHeader.ValidUntil = QDate::currentDate().addDays(validDays);
    m_answer = m_out.filePath(QStringLiteral("uyari.pdf"));
    QFile::remove(m_answer);
    MessageBoxRecorder boxes;
    NoticeRecorder notices;
    if (warning.isEmpty()) {
        QVERIFY(form->barPdfKaydetClick());
        QCOMPARE(boxes.count(), 0);
        return;
    }
    // "Hayır", the default, writes nothing and asks for no file.
    boxes.answer(QMessageBox::No);
    QVERIFY(!form->barPdfKaydetClick());
    QCOMPARE(boxes.texts(),
             QStringList{warning + QStringLiteral(" Yine de PDF olarak kaydedilsin mi?")});
    QCOMPARE(boxes.last().defaultButton, QMessageBox::No);
    // The question comes before the save dialog, so a user who answers No is not asked for a file
    // name first.
    QVERIFY(m_asked.isEmpty());
    QVERIFY(!QFile::exists(m_answer));
    // "Evet" writes it.
    boxes.clear();
    boxes.answer(QMessageBox::Yes);
    QVERIFY(form->barPdfKaydetClick());
    // The same quotation asks once more on the second attempt; the earlier No is not remembered,
    // and Yes is enough to go on.
    QCOMPARE(boxes.count(), 1);
    QVERIFY(QFile::exists(m_answer));
}

void TestFormal::pdfFailureLeavesNothing_data()
{
    QTest::addColumn<QString>("where"); // relative to the output folder, or absolute
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder missing") << "yok/teklif.pdf"
                                    << "Klasör bulunamadı.";
    QTest::newRow("a folder of that name") << "klasor.pdf"
                                           << "Bu adda bir klasör var.";
    // The kernel's folder takes no files, even from root.
    QTest::newRow("folder that takes no files") << "/proc/velmora-teklif.pdf"
                                                << "";
}

void TestFormal::pdfFailureLeavesNothing()
{
    QFETCH(QString, where);
    QFETCH(QString, reason);
    // The folder bears the very name the second row wants to write to. It exists for the other
    // rows as well, where it does no harm.
    QDir(m_out.path()).mkpath(QStringLiteral("klasor.pdf"));
    OpenForm form;
    addKeptLine(form.get(), QStringLiteral("30x30"), 100, 20, 20, 3);
    MessageBoxRecorder boxes;
    NoticeRecorder notices;
    m_answer = QDir::isAbsolutePath(where) ? where : m_out.filePath(where);
    QVERIFY(!form->barPdfKaydetClick());
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().icon, QMessageBox::Warning);
    const QString text = boxes.last().text;
    QVERIFY2(text.startsWith(QStringLiteral("Teklif PDF olarak kaydedilemedi:")), qPrintable(text));
    QVERIFY2(text.contains(QDir::toNativeSeparators(m_answer)), qPrintable(text));
    // The reason for the last row comes from the system and may differ, so that row leaves it
    // empty and only the fixed parts of the message are checked.
    if (!reason.isEmpty())
        QVERIFY2(text.contains(reason), qPrintable(text));
    QVERIFY(notices.texts.isEmpty());
    // Asks for a file and not for mere existence, since in the second row a folder of that name is
    // there and has to stay.
    QVERIFY(!QFileInfo(m_answer).isFile());
    // Nothing half-written beside it either.
    const QStringList left =
        QDir(QFileInfo(m_answer).absolutePath())
            .entryList({QStringLiteral("velmora-teklif*"), QStringLiteral("teklif*")}, QDir::Files);
    // Looks for remains under both name patterns in the target folder, such as a temporary file
    // that was never renamed. A folder that does not exist gives an empty list.
    QVERIFY2(left.isEmpty(), qPrintable(left.join(u',')));
    QVERIFY(Settings::QuotePdfFolder().isEmpty());
}

void TestFormal::bracketsPrintAsThemselves()
{
    // Square brackets enclose expressions in a template. Text typed by the user may look the same
    // and must reach the paper unread, so page numbers, fields, dates and sums are tried in the
    // firm, customer, note, terms and line texts.
    Settings::SetFirmName(QStringLiteral("[Page#] DEMİR [dbTeklif.\"Ebat\"] ]["));
    Settings::SetFirmAddress(QStringLiteral("Sokak [Date] No: 1"));
    Settings::SetQuoteTerms(QStringLiteral("Fiyatlar [TotalPages#] gün geçerlidir."));
    OpenForm form;
    form->txtUnvanSirket->setText(QStringLiteral("ACME [TİCARET] [SUM(<dbTeklif.\"NetTutar\">)]"));
    form->FQuoteHeader.Note = QStringLiteral("[INWORDS(<dbTeklif.\"NetTutar\">)]");
    addKeptLine(form.get(), QStringLiteral("[30x30]"), 100, 20, 20, 3);
    MessageBoxRecorder boxes;
    form->barResmiTeklif->trigger();
    // An expression that was evaluated and failed might raise a message, so silence is part of the
    // check.
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(m_previews.size(), 1);
    const report::Document &doc = m_previews.first();
    QCOMPARE(textsOf(doc, QStringLiteral("FirmaAdi")),
             QStringList{QStringLiteral("[Page#] DEMİR [dbTeklif.\"Ebat\"] ][")});
    QCOMPARE(textsOf(doc, QStringLiteral("FirmaAdres")),
             QStringList{QStringLiteral("Sokak [Date] No: 1")});
    // The title box keeps to capitals.
    QCOMPARE(textsOf(doc, QStringLiteral("Musteri")),
             QStringList{QStringLiteral("ACME [TİCARET] [SUM(<DBTEKLİF.\"NETTUTAR\">)]")});
    QCOMPARE(textsOf(doc, QStringLiteral("Not")),
             QStringList{QStringLiteral("[INWORDS(<dbTeklif.\"NetTutar\">)]")});
    // The program puts a bullet before the term, and the text behind it stays as it was typed.
    QCOMPARE(textsOf(doc, QStringLiteral("SartlarMetni")),
             QStringList{QStringLiteral("•  Fiyatlar [TotalPages#] gün geçerlidir.")});
    QCOMPARE(textsOf(doc, QStringLiteral("SatirEbat")), QStringList{QStringLiteral("[30x30]")});
    // And in the PDF.
    m_answer = m_out.filePath(QStringLiteral("koseli.pdf"));
    QVERIFY(form->barPdfKaydetClick());
    const QString page = pageText(m_answer, 1);
    QVERIFY2(page.contains(QStringLiteral("[Page#] DEMİR [dbTeklif.\"Ebat\"] ][")),
             qPrintable(page));
    QVERIFY(page.contains(QStringLiteral("ACME [TİCARET]")));
}

void TestFormal::printMenu()
{
    OpenForm form;
    QMenu *menu = form->barTeklifYazdir->menu();
    QVERIFY(menu);
    QStringList items;
    for (QAction *a : menu->actions()) {
        if (!a->isSeparator())
            items << a->text();
    }
    // The menu is compared as a whole, so a new, renamed or moved entry has to be entered here
    // too.
    QCOMPARE(items, (QStringList{"Teklif Fişi (A5)", "Resmi Teklif (A4)", "PDF Kaydet",
                                 "Firma Bilgileri…"}));
    // The formal offer is the PDF's template until another is chosen.
    QVERIFY(form->barResmiTeklif->isChecked());
    QVERIFY(!form->barTeklifFisi->isChecked());
    auto *button =
        qobject_cast<QToolButton *>(form->bmZelvaran->widgetForAction(form->barTeklifYazdir));
    QVERIFY(button);
    // In this mode a click on the button runs the command itself and the arrow beside it opens the
    // menu, so the old one-click way of printing remains.
    QCOMPARE(button->popupMode(), QToolButton::MenuButtonPopup);

    // The plain command still previews the slip from its own file.
    form->barTeklifYazdir->trigger();
    QCOMPARE(m_previews.size(), 1);
    QCOMPARE(m_previews.last().page.paper, report::Paper::A5);
    QCOMPARE(textsOf(m_previews.last(), QStringLiteral("Memo3")),
             QStringList{QStringLiteral("Teklif Fişi")});
    form->barResmiTeklif->trigger();
    QCOMPARE(m_previews.size(), 2);
    QCOMPARE(m_previews.last().page.paper, report::Paper::A4);
    QCOMPARE(textsOf(m_previews.last(), QStringLiteral("Baslik")),
             QStringList{QStringLiteral("FİYAT TEKLİFİ")});
    // Printing the slip by the plain command must not change the PDF's template. Choosing it in
    // the menu does, as pdfWithTheSlip() shows.
    QVERIFY(form->barResmiTeklif->isChecked());
    QCOMPARE(form->barFisDizayn->menu()->actions().size(), 2);

    // And from the keyboard: Shift+F8 the formal offer, Ctrl+F8 its PDF.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // The shortcuts have to work while the user is typing in an input field, so the keys are sent
    // to one of the calculator's.
    form->txtMiktar->setFocus();
    QTest::keyClick(form->txtMiktar, Qt::Key_F8, Qt::ShiftModifier);
    QCOMPARE(m_previews.size(), 3);
    QCOMPARE(m_previews.last().page.paper, report::Paper::A4);
    m_answer = m_out.filePath(QStringLiteral("klavye.pdf"));
    MessageBoxRecorder boxes;
    boxes.answer(QMessageBox::Yes); // an empty quotation, written all the same
    QTest::keyClick(form->txtMiktar, Qt::Key_F8, Qt::ControlModifier);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(m_asked.size(), 1);
    QVERIFY(QFileInfo(m_answer).isFile());
    // Still three: Ctrl+F8 wrote the file without a preview on the way.
    QCOMPARE(m_previews.size(), 3);
}

void TestFormal::emptyFirmAndQuotation()
{
    // Nothing filled in yet: the offer still prints, without empty labels.
    for (auto set : {Settings::SetFirmName, Settings::SetFirmAddress, Settings::SetFirmTaxOffice,
                     Settings::SetFirmTaxNumber, Settings::SetFirmPhones, Settings::SetFirmEmail,
                     Settings::SetQuoteTerms})
        set(QString());
    OpenForm form;
    MessageBoxRecorder boxes;
    form->barResmiTeklif->trigger();
    QCOMPARE(boxes.count(), 0);
    const report::Document &doc = m_previews.first();
    QCOMPARE(doc.pageCount(), 1);
    // A list with one empty string: the box is placed, but its label has gone together with the
    // missing value. An empty list would mean that the box itself was missing.
    QCOMPARE(textsOf(doc, QStringLiteral("FirmaVergi")), QStringList{QString()});
    QCOMPARE(textsOf(doc, QStringLiteral("FirmaIletisim")), QStringList{QString()});
    QCOMPARE(textsOf(doc, QStringLiteral("SartlarBasligi")), QStringList{QString()});
    QCOMPARE(textsOf(doc, QStringLiteral("NotBasligi")), QStringList{QString()});
    QCOMPARE(textsOf(doc, QStringLiteral("TeklifNo")), QStringList{QStringLiteral("Taslak")});
    QCOMPARE(textsOf(doc, QStringLiteral("GenelToplam")), QStringList{QStringLiteral("0,00 ₺")});
    QCOMPARE(textsOf(doc, QStringLiteral("YaziIle")),
             QStringList{QStringLiteral("Yalnız Sıfır Türk Lirası")});
    // Without lines there is no rate to name, so the label stands alone, without the "(%20)" of a
    // filled quotation.
    QCOMPARE(textsOf(doc, QStringLiteral("KdvEtiket")), QStringList{QStringLiteral("KDV")});
    // Today and the default validity when the quotation was never saved.
    const QDate today = QDate::currentDate();
    QCOMPARE(textsOf(doc, QStringLiteral("Tarih")),
             QStringList{today.toString(QStringLiteral("dd.MM.yyyy"))});
    QCOMPARE(
        textsOf(doc, QStringLiteral("GecerlilikTarihi")),
        QStringList{
            today.addDays(Settings::QuoteValidityDays()).toString(QStringLiteral("dd.MM.yyyy"))});
}

void TestFormal::logo_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("printed");
    QTest::newRow("a picture") << "png" << true;
    QTest::newRow("a large photo, made smaller") << "large" << true;
    QTest::newRow("file gone") << "missing" << false;
    QTest::newRow("not a picture") << "text" << false;
    QTest::newRow("a folder") << "folder" << false;
}

void TestFormal::logo()
{
    QFETCH(QString, kind);
    QFETCH(bool, printed);
    // For "missing" nothing is created under this path, which is just what that row needs. The two
    // picture rows add an extension, from which QImage::save() takes the format.
    QString path = m_out.filePath(QStringLiteral("logo-") + kind);
    if (kind == u"png") {
        QImage image(120, 60, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        path += QStringLiteral(".png");
        QVERIFY(image.save(path));
    } else if (kind == u"large") {
        QImage image(4000, 3000, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        path += QStringLiteral(".jpg");
        QVERIFY(image.save(path));
    } else if (kind == u"text") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("resim değil");
    } else if (kind == u"folder") {
        QVERIFY(QDir().mkpath(path));
    }
    Settings::SetFirmLogoFile(path);
    OpenForm form;
    MessageBoxRecorder boxes;
    // Twice: a logo that does not read is not reported on every print.
    form->barResmiTeklif->trigger();
    form->barResmiTeklif->trigger();
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(m_previews.size(), 2);
    const report::PlacedText *logo = itemOf(m_previews.last(), QStringLiteral("FirmaLogo"));
    QVERIFY(logo);
    // The logo's box is placed either way, so the picture in it is what tells a printed logo from
    // a skipped one.
    QCOMPARE(!logo->image.isNull(), printed);
    // The 4000 × 3000 photo passes only when it has been reduced; the 120 × 60 picture is within
    // the limits from the start.
    if (printed)
        QVERIFY(logo->image.width() <= 1200 && logo->image.height() <= 700);
    // The template file itself never takes the picture.
    report::Template t;
    // The picture belongs to the printed document alone. Stored in the template, it would remain
    // there after the firm had changed its logo.
    QVERIFY(report::loadTemplateFile(TfrmZelvaran::ResmiTeklifRaporDosyasi(), &t));
    QVERIFY(t.findObject(u"FirmaLogo")->imageData.isEmpty());
}

void TestFormal::deliveredTemplateIsTheDesignersOwn()
{
    // The delivered file, the one laid beside the program and the built-in
    // copy are the same, exactly as the designer writes them: saving it
    // unchanged changes nothing.
    auto bytes = [](const QString &path) {
        // An unreadable file gives empty bytes. The delivered file is therefore checked for
        // content first, or two missing files would count as equal.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray delivered =
        bytes(QStringLiteral(VELMORA_SOURCE_DIR "/appfolder/RAPORLAR/rpZelvaranResmiTeklif.fr3"));
    QVERIFY(!delivered.isEmpty());
    QCOMPARE(bytes(QStringLiteral(VELMORA_BUILD_APPFOLDER "/RAPORLAR/rpZelvaranResmiTeklif.fr3")),
             delivered);
    QCOMPARE(bytes(QStringLiteral(":/work/rpZelvaranResmiTeklif.fr3")), delivered);
    const report::Template t = report::readTemplate(delivered);
    // Reading and writing back must give the same bytes. A template edited by hand into another
    // layout of the file fails here, even if it prints the same.
    QCOMPARE(report::writeTemplate(t), delivered);
    QCOMPARE(t.page.paper, report::Paper::A4);
    const report::Band *heading = t.findBand(u"ColumnHeader1");
    QVERIFY(heading && heading->everyPage);
    QVERIFY(t.findObject(u"FirmaLogo") && t.findObject(u"FirmaLogo")->isImage());
}

void TestFormal::missingFormalTemplateUsesBuiltIn()
{
    // init() has just placed the file, so it is removed to force the way through the built-in
    // copy, which must work without a message.
    QVERIFY(QFile::remove(TfrmZelvaran::ResmiTeklifRaporDosyasi()));
    OpenForm form;
    MessageBoxRecorder boxes;
    form->barResmiTeklif->trigger();
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(m_previews.size(), 1);
    QCOMPARE(m_previews.first().page.paper, report::Paper::A4);
    QCOMPARE(textsOf(m_previews.first(), QStringLiteral("Baslik")),
             QStringList{QStringLiteral("FİYAT TEKLİFİ")});
}

void TestFormal::formalTemplateCopiedPerUser()
{
    // An installed, read-only program folder: each user gets his own copy,
    // and an older delivery without the formal template is not an error.
    for (const bool delivered : {true, false}) {
        QTemporaryDir program;
        QTemporaryDir user;
        QStringList originals{DatabaseRelativePath(), TemplateRelativePath()};
        if (delivered)
            originals << FormalTemplateRelativePath();
        for (const QString &f : originals) {
            QDir().mkpath(QFileInfo(program.filePath(f)).absolutePath());
            QFile file(program.filePath(f));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The content does not matter, as the files are copied and not opened by this
            // function. That is why a few bytes can stand for the database.
            file.write("asıl");
        }
        const TDataLocation place = ResolveDataLocation(program.path(), true, user.path());
        QVERIFY2(place.Error.isEmpty(), qPrintable(place.Error));
        QVERIFY(place.Missing.isEmpty());
        QCOMPARE(place.Copied.contains(FormalTemplateRelativePath()), delivered);
        QCOMPARE(QFileInfo::exists(user.filePath(FormalTemplateRelativePath())), delivered);
        // A later start keeps the user's copy as it is.
        if (delivered) {
            QFile mine(user.filePath(FormalTemplateRelativePath()));
            // Truncated and written anew, so the user's copy now differs from the delivered one
            // and an overwrite would be noticed.
            QVERIFY(mine.open(QIODevice::WriteOnly | QIODevice::Truncate));
            mine.write("kullanıcının");
            mine.close();
            const TDataLocation again = ResolveDataLocation(program.path(), true, user.path());
            // Nothing at all may be copied on the second start, as the other files are in place by
            // then as well.
            QVERIFY(again.Copied.isEmpty());
            QVERIFY(mine.open(QIODevice::ReadOnly));
            QCOMPARE(mine.readAll(), QByteArray("kullanıcının"));
        }
    }
}

void TestFormal::designerChoosesTemplate()
{
    QStringList opened;
    QStringList offered;
    // Notes the path and the data names in place of opening the designer. The names are
    // overwritten on each call, so those of the last one are checked.
    const report::DesignerHandler old = report::setDesignerHandler(
        [&](QWidget *, const QString &path, const report::DataBindings &bindings) {
            opened << path;
            offered = bindings.names();
            return false;
        });
    OpenForm form;
    form->barFisDizayn->trigger(); // the plain click: the slip, as before
    form->barDizaynResmi->trigger();
    form->barDizaynFis->trigger();
    // A formal template that went missing is designed from the built-in one.
    QVERIFY(QFile::remove(TfrmZelvaran::ResmiTeklifRaporDosyasi()));
    form->barDizaynResmi->trigger();
    // Put back before the comparisons, since the handler refers to local lists of this function
    // and a failed comparison returns at once.
    report::setDesignerHandler(old);
    QCOMPARE(
        opened,
        (QStringList{TfrmZelvaran::TeklifRaporDosyasi(), TfrmZelvaran::ResmiTeklifRaporDosyasi(),
                     TfrmZelvaran::TeklifRaporDosyasi(), TfrmZelvaran::ResmiTeklifRaporDosyasi()}));
    for (const char *name : {"dbTeklif", "dbTeklifSatir", "dbFirma", "dbTeklifBilgi"})
        QVERIFY2(offered.contains(QLatin1String(name), Qt::CaseInsensitive), name);
    report::Template t;
    // The file was deleted above, so it can be loaded here only because the design command laid
    // the built-in template in its place.
    QVERIFY(report::loadTemplateFile(TfrmZelvaran::ResmiTeklifRaporDosyasi(), &t));
    QCOMPARE(t.page.paper, report::Paper::A4);
    QVERIFY(t.findObject(u"SayfaNo"));
}

void TestFormal::designAndFirmNeedTheEditRight_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("right");
    for (const char *command : {"barDizaynFis", "barDizaynResmi", "barFiyatListesiDizayn"}) {
        // Each design command runs once without and once with the right, so a refusal cannot be
        // mistaken for a command that does nothing anyway.
        for (int right : {0, 1})
            QTest::addRow("%s, edit right %d", command, right) << command << right;
    }
    // With the right it opens the dialog, which firmDialogSaves drives.
    QTest::addRow("barFirmaBilgileri, edit right 0") << "barFirmaBilgileri" << 0;
}

void TestFormal::designAndFirmNeedTheEditRight()
{
    QFETCH(QString, command);
    QFETCH(int, right);
    QStringList opened;
    const report::DesignerHandler old = report::setDesignerHandler(
        [&](QWidget *, const QString &path, const report::DataBindings &) {
            opened << path;
            return false;
        });
    // Runs on every way out, including the early return for a user with the right and that of a
    // failed check. The user's rights are global, and a 0 left behind would spoil the tests that
    // follow.
    const auto restore = qScopeGuard([&] {
        report::setDesignerHandler(old);
        CurrentUser.DUZENLE = 1;
    });
    // With the file gone, a design command that created it before looking at the right would give
    // itself away at the end.
    QVERIFY(QFile::remove(TfrmZelvaran::ResmiTeklifRaporDosyasi()));
    const QByteArray firm = Settings::FirmName().toUtf8();
    OpenForm form;
    // Withdrawn after the window was opened, so the command has to look at the right when it runs
    // and not just at the start.
    CurrentUser.DUZENLE = qint16(right);
    MessageBoxRecorder boxes;
    auto *action = form->findChild<QAction *>(command);
    QVERIFY(action);
    action->trigger();
    if (right) {
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(opened.size(), 1);
        return;
    }
    QCOMPARE(boxes.texts(),
             QStringList{QStringLiteral("Kayıt DÜZENLEME yetkisine sahip değilsiniz.")});
    QVERIFY(opened.isEmpty());
    // Nothing written on the refused user's behalf.
    QVERIFY(!QFileInfo::exists(TfrmZelvaran::ResmiTeklifRaporDosyasi()));
    QCOMPARE(Settings::FirmName().toUtf8(), firm);
}

void TestFormal::firmDialogSaves()
{
    QImage image(300, 100, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString png = m_out.filePath(QStringLiteral("firma.png"));
    QVERIFY(image.save(png));
    SetLogoSecici([png](QWidget *, const QString &) { return png; });

    TfrmFirmaBilgileri dialog(nullptr);
    QCOMPARE(dialog.txtFirmaAdi->text(), Settings::FirmName());
    QCOMPARE(dialog.txtFirmaAdi->accessibleName(), QStringLiteral("Firma Adı"));
    QCOMPARE(dialog.txtSartlar->accessibleName(), QStringLiteral("Teklif Şartları"));
    dialog.txtFirmaAdi->setText(QStringLiteral("  YENİ [FİRMA]  "));
    dialog.txtAdres->setPlainText(QStringLiteral("Satır 1\nSatır 2"));
    dialog.txtEPosta->setText(QStringLiteral("info@yenifirma.com"));
    // The button is clicked as a user would, and the picker set above answers with the PNG. The
    // dialog must then hold the absolute path and show a preview.
    QTest::mouseClick(dialog.btnLogoSec, Qt::LeftButton);
    QCOMPARE(dialog.LogoFile(), QFileInfo(png).absoluteFilePath());
    QVERIFY(!dialog.lblLogoOnizleme->pixmap().isNull());
    dialog.txtSartlar->setPlainText(QStringLiteral("Peşin ödeme."));
    QTest::mouseClick(dialog.btnKaydet, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Blanks around the name are removed on saving, while the brackets inside it stay.
    QCOMPARE(Settings::FirmName(), QStringLiteral("YENİ [FİRMA]"));
    QCOMPARE(Settings::FirmAddress(), QStringLiteral("Satır 1\nSatır 2"));
    QCOMPARE(Settings::FirmEmail(), QStringLiteral("info@yenifirma.com"));
    QCOMPARE(Settings::FirmLogoFile(), QFileInfo(png).absoluteFilePath());
    QCOMPARE(Settings::QuoteTerms(), QStringLiteral("Peşin ödeme."));
    SetLogoSecici(nullptr);

    // The next print carries them.
    OpenForm form;
    form->barResmiTeklif->trigger();
    // Ends the path from the dialog through the settings to the paper: the window reads the values
    // that were just saved, the logo included.
    QCOMPARE(textsOf(m_previews.last(), QStringLiteral("FirmaAdi")),
             QStringList{QStringLiteral("YENİ [FİRMA]")});
    QVERIFY(!itemOf(m_previews.last(), QStringLiteral("FirmaLogo"))->image.isNull());
}

void TestFormal::firmDialogRefuses()
{
    const QString text = m_out.filePath(QStringLiteral("not-an-image.png"));
    {
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("no picture here");
    }
    // The picker returns a file with a picture's extension but plain text inside, so the dialog
    // has to judge by the content.
    SetLogoSecici([text](QWidget *, const QString &) { return text; });
    Settings::SetFirmLogoFile(m_out.filePath(QStringLiteral("gone.png")));
    TfrmFirmaBilgileri dialog(nullptr);
    // A stored logo that went missing is said so, not hidden.
    QVERIFY(dialog.lblLogoOnizleme->text().contains(QStringLiteral("bulunamadı")));
    MessageBoxRecorder boxes;
    QTest::mouseClick(dialog.btnLogoSec, Qt::LeftButton);
    QCOMPARE(boxes.count(), 1);
    QVERIFY(boxes.last().text.contains(QStringLiteral("resim olarak okunamadı")));
    // The refused file must not replace the earlier choice, even though that one is missing too.
    QCOMPARE(dialog.LogoFile(), m_out.filePath(QStringLiteral("gone.png")));
    QTest::mouseClick(dialog.btnLogoKaldir, Qt::LeftButton);
    QVERIFY(dialog.LogoFile().isEmpty());

    // A malformed e-mail address keeps the dialog open and saves nothing.
    const QString before = Settings::FirmName();
    dialog.txtFirmaAdi->setText(QStringLiteral("BAŞKA"));
    dialog.txtEPosta->setText(QStringLiteral("satis@"));
    QTest::mouseClick(dialog.btnKaydet, Qt::LeftButton);
    // The second box in all, as the recorder was not cleared after the refused logo.
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(boxes.last().caption, QStringLiteral("Uyarı"));
    QVERIFY(dialog.result() != QDialog::Accepted);
    // The valid new name is not saved either: the dialog saves its fields together or not at all.
    QCOMPARE(Settings::FirmName(), before);
    SetLogoSecici(nullptr);
}

// Supplies main() with an application object that widgets need. The .moc file is included behind
// it because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(TestFormal)
#include "tst_formal.moc"
