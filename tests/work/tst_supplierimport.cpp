// Reading a supplier's price list and matching it to a price list: files
// made in the set-up (xlsx, ods, csv variants, broken files) give the
// expected preview.
#include "supplierfile_fixture.h"
#include "work/SupplierImport.h"

#include <QtTest>

using namespace velmora::test;

namespace {

// Three rows of a profile list cut short to two thicknesses.
TImportList SmallList()
{
    // Each row is an id, the size parts and the prices, which follow the order of priceFields and
    // captions. The price missing from row 2 lets the preview show a new price where there was
    // none.
    TImportList list;
    list.priceFields = {QStringLiteral("HR_100"), QStringLiteral("HR_200")};
    list.captions = {QStringLiteral("1,00 HR"), QStringLiteral("2,00 HR")};
    list.rows = {
        {1, {QStringLiteral("40"), QStringLiteral("40"), QString()}, {100.0, 200.0}},
        {2, {QStringLiteral("50"), QStringLiteral("50"), QString()}, {150.0, std::nullopt}},
        {3, {QStringLiteral("60"), QStringLiteral("30"), QString()}, {80.0, 90.0}},
    };
    return list;
}

// The rows every well-formed file below holds, the title above the header.
QList<MadeRow> SupplierRows()
{
    // Tests change and merge these rows by indexes from zero, while messages name cells as a sheet
    // shows them: [3][1] is B4. 70x70 has no row in SmallList(), and the 60 / 30 of that list is
    // absent here, so the preview has leftovers on both sides.
    return {
        {T("Çelik Profil Fiyat Listesi - Ocak")}, {T("Ebat"), T("1,00 mm"), T("2,00 mm"), T("Not")},
        {T("40x40"), N(110), N(200), E()},        {T("50 X 50"), N(150), N(180), T("yeni")},
        {T("70x70"), N(300), N(400), E()},
    };
}

// The preview the rows above give against SmallList().
QStringList ExpectedChanges()
{
    // Two of the four matched prices differ. The 50 / 50 line is expected first although its row
    // comes second in both the file and the list: it is flagged, while 100 to 110 is a rise of 10
    // % and is not.
    return {QStringLiteral("50 / 50|2,00 HR|-|180|!"), QStringLiteral("40 / 40|1,00 HR|100|110|")};
}

// Turns a change into one line, so that a whole preview can be compared as a QStringList. All
// values go in through a single arg() call, which leaves a % sign inside a size or caption alone.
QString Describe(const TImportChange &c)
{
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(c.size, c.caption, c.oldValue ? QString::number(*c.oldValue) : QStringLiteral("-"),
             QString::number(c.newValue), c.flagged ? QStringLiteral("!") : QString());
}

QByteArray Csv(const QString &text)
{
    return text.toUtf8();
}

} // namespace

// The first three tests check the text readers alone. preview() and refused() take the whole path
// from the bytes through the guessed header and suggested mapping to the preview, while
// alternativeSizes() and threshold() set the mapping by hand, so a wrong guess cannot disturb
// them.
class TestSupplierImport : public QObject
{
    Q_OBJECT

private slots:
    void sizes_data();
    void sizes();
    void thickness_data();
    void thickness();
    void priceText_data();
    void priceText();
    void preview_data();
    void preview();
    void refused_data();
    void refused();
    void alternativeSizes_data();
    void alternativeSizes();
    void threshold_data();
    void threshold();
    void mappingText();
};

void TestSupplierImport::sizes_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");

    QTest::newRow("upper and lower x") << "40X40"
                                       << "40x40" << true;
    QTest::newRow("blanks") << "40X40"
                            << "40 x 40" << true;
    QTest::newRow("unit") << "40X40"
                          << "40x40 mm" << true;
    QTest::newRow("times sign and star") << "40×40"
                                         << "40*40" << true;
    QTest::newRow("trailing zeros") << "40,0x40,00"
                                    << "40X40" << true;
    QTest::newRow("decimal point or comma") << "21.3"
                                            << "21,30" << true;
    QTest::newRow("three edges") << "40x20x2"
                                 << "40 X 20 X 2 mm" << true;
    QTest::newRow("other edge") << "40X40"
                                << "40X50" << false;
    // The order of the edges counts, so 40X20 in a file does not match 20X40 in a list.
    QTest::newRow("edges in another order") << "40X20"
                                            << "20X40" << false;
    QTest::newRow("decimal kept") << "21,3"
                                  << "213" << false;
}

void TestSupplierImport::sizes()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(NormalizedSize(a) == NormalizedSize(b), same);
    // Two texts that both came out empty would compare as equal, so the rows with the same size
    // need this check as well.
    QVERIFY(!NormalizedSize(a).isEmpty());
}

void TestSupplierImport::thickness_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("hundredths");

    QTest::newRow("whole") << "2" << 200;
    QTest::newRow("one decimal") << "2,0" << 200;
    QTest::newRow("point and unit") << "2.00 mm" << 200;
    // The digits after HR_ are hundredths already, so 200 stays 200, while the plain 2 above is in
    // millimetres and becomes 2 · 100.
    QTest::newRow("field name") << "HR_200" << 200;
    QTest::newRow("grid caption") << "2,00 HR" << 200;
    QTest::newRow("one and a half") << "1,5" << 150;
    QTest::newRow("twelve") << "12" << 1200;
    // 2,005 mm would be 200.5 hundredths, which an int cannot hold. It is refused, not rounded to
    // 200.
    QTest::newRow("finer than a hundredth") << "2,005" << -1;
    QTest::newRow("zero") << "0" << -1;
    QTest::newRow("a word") << "Ebat" << -1;
    QTest::newRow("a size") << "40x40" << -1;
}

void TestSupplierImport::thickness()
{
    QFETCH(QString, text);
    QFETCH(int, hundredths);
    QCOMPARE(ThicknessHundredths(text), hundredths);
}

void TestSupplierImport::priceText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("style");
    QTest::addColumn<double>("value"); // -1: no number
    QTest::addColumn<bool>("ambiguous");

    const int a = int(TNumberStyle::Auto);
    const int tr = int(TNumberStyle::Turkish);
    const int en = int(TNumberStyle::English);
    QTest::newRow("Turkish full") << "1.234,56" << a << 1234.56 << false;
    QTest::newRow("English full") << "1,234.56" << a << 1234.56 << false;
    QTest::newRow("decimal comma") << "12,5" << a << 12.5 << false;
    QTest::newRow("decimal point") << "12.5" << a << 12.5 << false;
    // 1.250 is 1250 in Turkish writing and 1.25 in English. Auto does not choose: it gives no
    // value and reports the doubt, and the next two rows show how a fixed style settles it.
    QTest::newRow("three after the point") << "1.250" << a << -1.0 << true;
    QTest::newRow("three after the point, Turkish") << "1.250" << tr << 1250.0 << false;
    QTest::newRow("three after the point, English") << "1.250" << en << 1.25 << false;
    // A number has one decimal mark at most, so two points can only separate groups and Auto can
    // read this.
    QTest::newRow("two groups") << "1.250.000" << a << 1250000.0 << false;
    QTest::newRow("English under Turkish") << "1,234.56" << tr << -1.0 << false;
    // The group after the point has two digits instead of three. This is wrong in both styles, so
    // it counts as no number and not as an ambiguous one.
    QTest::newRow("bad grouping") << "12.34,5" << a << -1.0 << false;
    QTest::newRow("currency") << "12,50 TL" << a << -1.0 << false;
    QTest::newRow("word") << "yok" << a << -1.0 << false;
    QTest::newRow("plain") << "  250 " << a << 250.0 << false;
}

void TestSupplierImport::priceText()
{
    QFETCH(QString, text);
    QFETCH(int, style);
    QFETCH(double, value);
    QFETCH(bool, ambiguous);
    bool isAmbiguous = false;
    const std::optional<double> read = ReadPriceText(text, TNumberStyle(style), &isAmbiguous);
    QCOMPARE(isAmbiguous, ambiguous);
    // The table uses -1 for no value, so an expected price must be 0 or more.
    QCOMPARE(read.has_value(), value >= 0);
    if (read)
        QCOMPARE(*read, value);
}

void TestSupplierImport::preview_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("name");

    // A merge is first row, first column, last row and last column, counted from zero, so this one
    // is A1:D1. It touches only the title; merged size or price cells are refused, as
    // refused_data() shows.
    QTest::newRow("xlsx, title merged above the header")
        << MakeXlsx(SupplierRows(), {{0, 0, 0, 3}}) << "liste";
    QTest::newRow("ods") << MakeOds(SupplierRows(), {{0, 0, 0, 3}}) << "liste";

    // Prices as text, in both styles, and the header quoted over two lines.
    QList<MadeRow> texts = SupplierRows();
    texts[2][1] = T("110,00");
    texts[3][2] = T("180");
    QTest::newRow("ods, prices as Turkish text") << MakeOds(texts) << "liste";

    // The line break and the semicolon inside quotes belong to their cells, so the header stays
    // one row of four cells. If they split it, the headings would no longer stand above their
    // prices.
    QTest::newRow("csv, semicolon, BOM, quoted header with a line break")
        << Csv(QStringLiteral("\xEF\xBB\xBF"
                              "Çelik Profil Fiyat Listesi;;;\r\n"
                              "\"Ebat\n(mm)\";\"1,00 mm\";2,00;\"Not; açıklama\"\r\n"
                              "40x40;110,00;200;\r\n"
                              "50 X 50;150;180;\"yeni \"\"ürün\"\"\"\r\n"
                              "70x70;300;400;\r\n"))
        << "liste";
    // There is no title here, so the header has to be found in the first row. Two digits after the
    // point, as in 110.00, leave no doubt about the number style.
    QTest::newRow("txt, tab, Windows Turkish, English numbers")
        << Windows1254(QStringLiteral("Ölçü\t1.00\t2.00\tNot\n"
                                      "40x40\t110.00\t200.00\t\n"
                                      "50 X 50\t150\t180\tyeni\n"
                                      "70x70\t300\t400\t\n"))
        << "liste";
    // Both size columns together must match the 40 and 40 of a list row. A row without a match may
    // then be named 70 / 70 instead of 70x70, which is why preview() accepts either ending.
    QTest::newRow("csv, the size in two columns")
        << Csv(QStringLiteral("Ebat 1;Ebat 2;HR_100;HR_200;Not\n"
                              "40;40;110;200;\n"
                              "50;50;150;180;yeni\n"
                              "70;70;300;400;\n"))
        << "liste";
}

void TestSupplierImport::preview()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, name);
    QVERIFY(!data.isEmpty());
    const TSupplierFileRead read = ReadSupplierData(data, name);
    QVERIFY2(read.file, qPrintable(read.error));
    QCOMPARE(read.file->sheets.size(), 1);
    const TImportList list = SmallList();
    const TSupplierSheet &sheet = read.file->sheets.first();
    // Each step feeds the next: the header row is guessed from the sheet, the mapping is suggested
    // from that row, and the preview needs file and mapping. The guesses are used as they come, so
    // a wrong one shows up as a wrong preview.
    const int header = GuessHeaderRow(sheet, list.priceFields);
    const TImportMapping mapping = SuggestMapping(sheet, 0, header, list.priceFields);
    QCOMPARE(mapping.priceColumns.size(), 2);

    const TImportPreview preview = BuildImportPreview(*read.file, mapping, list);
    QVERIFY2(preview.error.isEmpty(), qPrintable(preview.error));
    QStringList changes;
    for (const TImportChange &c : preview.changes)
        changes << Describe(c);
    QCOMPARE(changes, ExpectedChanges());
    QCOMPARE(preview.unchanged, 2);
    QCOMPARE(preview.flagged, 1);
    // The id is that of the list row, 1 for 40 / 40, and not a position in the file.
    QCOMPARE(preview.changes.at(1).id, QVariant(1));
    QCOMPARE(preview.changes.at(1).field, QStringLiteral("HR_100"));
    QVERIFY(qAbs(*preview.changes.at(1).percent - 10.0) < 1e-9);
    QCOMPARE(preview.unmatchedRows.size(), 1);
    QVERIFY2(preview.unmatchedRows.first().endsWith(QStringLiteral(": 70x70")) ||
                 preview.unmatchedRows.first().endsWith(QStringLiteral(": 70 / 70")),
             qPrintable(preview.unmatchedRows.first()));
    QCOMPARE(preview.unmatchedColumns.size(), 1);
    QVERIFY2(preview.unmatchedColumns.first().contains(QStringLiteral("Not")),
             qPrintable(preview.unmatchedColumns.first()));
    // No row of the file names 60 / 30, so each of its two prices is reported on its own.
    QCOMPARE(preview.unmentioned,
             (QStringList{QStringLiteral("60 / 30, 1,00 HR"), QStringLiteral("60 / 30, 2,00 HR")}));
}

void TestSupplierImport::refused_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("message"); // what the message says, naming the cell

    QList<MadeRow> formula = SupplierRows();
    formula[3][1] = F(QStringLiteral("B3*1.2"), 132);
    QTest::newRow("xlsx, formula in a price") << MakeXlsx(formula) << "B4 hücresinde formül var";
    QTest::newRow("ods, formula in a price") << MakeOds(formula) << "B4 hücresinde formül var";

    // Counted from zero, {2, 1, 3, 1} is B3:B4. One merged price would have to serve two sizes, so
    // the file is refused and the message names the range.
    QTest::newRow("xlsx, merged price cells")
        << MakeXlsx(SupplierRows(), {{2, 1, 3, 1}}) << "B3:B4 hücreleri birleştirilmiş";
    QTest::newRow("ods, merged size cells")
        << MakeOds(SupplierRows(), {{2, 0, 3, 0}}) << "A3:A4 hücreleri birleştirilmiş";

    QList<MadeRow> word = SupplierRows();
    word[2][2] = T("sorunuz");
    QTest::newRow("text in a price cell") << MakeXlsx(word) << "C3 hücresi sayı değil: \"sorunuz\"";

    QTest::newRow("ambiguous number")
        << Csv(QStringLiteral("Ebat;1,00;2,00\n40x40;1.250;200\n")) << "B2 hücresindeki \"1.250\"";
    // Each price is clear by itself, 1.250,50 as Turkish and 1,250.50 as English. They are refused
    // because both styles stand in one file.
    QTest::newRow("two number styles")
        << Csv(QStringLiteral("Ebat;1,00;2,00\n40x40;1.250,50;200\n50x50;1,250.50;7\n"))
        << "farklı biçimde";
    QTest::newRow("negative price")
        << Csv(QStringLiteral("Ebat;1,00;2,00\n40x40;-5;200\n")) << "B2 hücresinde eksi";
    // 40x40 and 40 X 40 are the same size once normalised. The message counts rows from 1 with the
    // header included, hence 2 and 3.
    QTest::newRow("same size twice")
        << Csv(QStringLiteral("Ebat;1,00;2,00\n40x40;1;2\n40 X 40;3;4\n"))
        << "2 ve 3 satırlarında aynı ebat";

    QTest::newRow("unclosed quote")
        << Csv(QStringLiteral("Ebat;1,00\n\"40x40;1\n")) << "A2 hücresinde tırnak kapanmıyor";
    QTest::newRow("comma separated")
        << Csv(QStringLiteral("Ebat,1.00,2.00\n40x40,110,200\n")) << "sütun ayracı bulunamadı";
    // refused() does not accept test data of zero bytes, so an empty file is represented by one
    // with only blanks and line breaks.
    QTest::newRow("empty") << QByteArray("\r\n  \n") << "Dosya boş";
    QTest::newRow("binary") << QByteArray::fromHex("89504e470d0a1a0a0000000d49484452")
                            << "hesap tablosu değil";
    QTest::newRow("zip without a workbook")
        << MakeZip(QStringLiteral("readme.txt"), "merhaba") << "hesap tablosu değil";
    const QByteArray xlsx = MakeXlsx(SupplierRows());
    // A zip archive keeps its directory at the end, so the first half alone cannot be opened as
    // one.
    QTest::newRow("xlsx cut short") << xlsx.left(xlsx.size() / 2) << "hesap tablosu değil";
    QTest::newRow("encrypted ods") << MakeOds(SupplierRows(), {}, true) << "parola";
    // These 520 bytes serve two rows. The first row keeps them unchanged, since a QByteArray
    // detaches when it is appended to, and expects the .xls message; with the name added below,
    // the same start must lead to the password message.
    QByteArray container = QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(512, '\0');
    QTest::newRow("old xls") << container << ".xls";
    // A zero byte follows each of the 14 letters, so the length of 28 has to be given: counting up
    // to the first zero would leave a single E.
    container.append(QByteArray::fromRawData("E\0n\0c\0r\0y\0p\0t\0i\0o\0n\0I\0n\0f\0o\0", 28));
    QTest::newRow("encrypted xlsx") << container << "parola";
    QTest::newRow("over 50 MB") << QByteArray(MaxSupplierFileBytes + 1, ';') << "50 MB";
}

void TestSupplierImport::refused()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, message);
    QVERIFY(!data.isEmpty());
    const TSupplierFileRead read = ReadSupplierData(data, QStringLiteral("liste"));
    QString error = read.error;
    // A file can be refused at two stages. If it cannot be read, the reader's error is checked; if
    // it can, the preview must bring the error and no changes at all, so one bad cell holds back
    // the good rows too.
    if (read.file) {
        QVERIFY(error.isEmpty());
        const TImportList list = SmallList();
        const TSupplierSheet &sheet = read.file->sheets.first();
        const TImportMapping mapping =
            SuggestMapping(sheet, 0, GuessHeaderRow(sheet, list.priceFields), list.priceFields);
        const TImportPreview preview = BuildImportPreview(*read.file, mapping, list);
        QVERIFY(preview.changes.isEmpty());
        error = preview.error;
    }
    QVERIFY2(error.contains(message), qPrintable(error));
}

void TestSupplierImport::alternativeSizes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("result"); // the change, or the refusal in part

    // A profile row holds sizes of one price; the file names any of them.
    QTest::newRow("the second size") << "Ebat;1,00\n30 x 20;5\n"
                                     << "25x25 / 30x20 / 40x10|5";
    QTest::newRow("the third size") << "Ebat;1,00\n40X10 mm;6\n"
                                    << "25x25 / 30x20 / 40x10|6";
    // Both file rows lead to the same price in the list. They agree on 7, so that is one change
    // and not two; with 7 and 8 in the next case neither can be preferred and the file is refused.
    QTest::newRow("two sizes, one price") << "Ebat;1,00\n25x25;7\n40x10;7\n"
                                          << "25x25 / 30x20 / 40x10|7";
    QTest::newRow("two sizes, two prices") << "Ebat;1,00\n25x25;7\n40x10;8\n"
                                           << "B2 ve B3 hücreleri listenin aynı fiyatına";
}

void TestSupplierImport::alternativeSizes()
{
    QFETCH(QString, file);
    QFETCH(QString, result);
    TImportList list;
    list.priceFields = {QStringLiteral("HR_100")};
    list.captions = {QStringLiteral("1,00 HR")};
    // Here the three places hold three whole sizes, whereas SmallList() uses them for the edges of
    // a single size. Matching has to cope with both forms.
    list.rows = {
        {7, {QStringLiteral("25x25"), QStringLiteral("30x20"), QStringLiteral("40x10")}, {3.0}}};
    const TSupplierFileRead read = ReadSupplierData(file.toUtf8(), QStringLiteral("liste"));
    QVERIFY(read.file);
    // Only the columns are set. Sheet, header row, number style and threshold keep their defaults,
    // which have to suit files whose header is the first line.
    TImportMapping mapping;
    mapping.sizeColumns = {0};
    mapping.priceColumns = {{1, QStringLiteral("HR_100")}};
    const TImportPreview preview = BuildImportPreview(*read.file, mapping, list);
    // Refusals and changes share the result column: a refusal has to contain the text, a change
    // has to equal it.
    if (!preview.error.isEmpty()) {
        QVERIFY2(preview.error.contains(result), qPrintable(preview.error));
        return;
    }
    QCOMPARE(preview.changes.size(), 1);
    QCOMPARE(preview.changes.first().size + u'|' +
                 QString::number(preview.changes.first().newValue),
             result);
    QVERIFY(preview.unmatchedRows.isEmpty());
}

void TestSupplierImport::threshold_data()
{
    QTest::addColumn<double>("threshold");
    QTest::addColumn<QString>("price");
    QTest::addColumn<bool>("flagged");

    QTest::newRow("within the default") << 25.0 << "124" << false;
    QTest::newRow("beyond the default") << 25.0 << "126" << true;
    // The old price is 100, so 74 is a change of -26 %: a cut is measured by its size, like a
    // rise.
    QTest::newRow("a cut beyond it") << 25.0 << "74" << true;
    // 125 is a rise of exactly 25 %, which is not yet beyond the threshold; 126 is.
    QTest::newRow("exactly at it") << 25.0 << "125" << false;
    QTest::newRow("a tighter threshold") << 10.0 << "111" << true;
}

void TestSupplierImport::threshold()
{
    QFETCH(double, threshold);
    QFETCH(QString, price);
    QFETCH(bool, flagged);
    const TSupplierFileRead read =
        ReadSupplierData(Csv(QStringLiteral("Ebat;1,00\n40x40;") + price + u'\n'), "liste");
    QVERIFY(read.file);
    TImportMapping mapping;
    mapping.sizeColumns = {0};
    mapping.priceColumns = {{1, QStringLiteral("HR_100")}};
    mapping.threshold = threshold;
    const TImportPreview preview = BuildImportPreview(*read.file, mapping, SmallList());
    QVERIFY2(preview.error.isEmpty(), qPrintable(preview.error));
    QCOMPARE(preview.changes.size(), 1);
    QCOMPARE(preview.changes.first().flagged, flagged);
}

void TestSupplierImport::mappingText()
{
    TImportMapping mapping;
    mapping.sheet = 1;
    mapping.headerRow = 3;
    mapping.sizeColumns = {0, 1};
    // The field names differ in length and the columns are not consecutive, so the text must keep
    // each column with its own field.
    mapping.priceColumns = {{2, QStringLiteral("HR_100")}, {5, QStringLiteral("HR_1200")}};
    mapping.numbers = TNumberStyle::English;
    mapping.threshold = 12.5;
    const std::optional<TImportMapping> back = MappingFromText(MappingText(mapping));
    QVERIFY(back);
    QVERIFY(*back == mapping);
    // What is kept is read strictly: a damaged or foreign value is no mapping.
    QVERIFY(!MappingFromText(QString()));
    // These three texts are built alike and each has one odd part: a price field without HR_, an
    // unknown key x, and a sheet number below zero.
    QVERIFY(!MappingFromText(QStringLiteral("sheet=0;header=1;sizes=0;prices=1:EBAT1")));
    QVERIFY(!MappingFromText(QStringLiteral("sheet=0;header=1;sizes=0;prices=1:HR_100;x=1")));
    QVERIFY(!MappingFromText(QStringLiteral("sheet=-1;header=1;sizes=0;prices=1:HR_100")));
}

QTEST_GUILESS_MAIN(TestSupplierImport)
#include "tst_supplierimport.moc"
