/*
 * Checks the rules of a tabbed price list: which columns hold sizes and which prices, how they are
 * captioned, what a chosen cell hands over and which UPDATE saves a row. PriceTabs() is the shared
 * source: its view and table names find a tab, its field names lead to captions and to the
 * statement, and its suffix ends the composed size text. Each check is a pair of slots, a _data
 * slot that fills a table and a partner that runs once per row. The pairs do not depend on each
 * other's order; the one global they touch, the default locale, is put back at once.
 */
#include "common/uHata.h"
#include "work/PriceColumns.h"

#include <QtTest>

class TestPriceColumns : public QObject
{
    Q_OBJECT

private slots:
    void fieldRoles_data();
    void fieldRoles();
    void priceCaption_data();
    void priceCaption();
    void viewCaptions_data();
    void viewCaptions();
    void otherCaptions_data();
    void otherCaptions();
    void tabs_data();
    void tabs();
    void zeroRule_data();
    void zeroRule();
    void sizeText_data();
    void sizeText();
    void transferCell_data();
    void transferCell();
    void saveStatement_data();
    void saveStatement();
    void saveStatementRefused_data();
    void saveStatementRefused();
};

void TestPriceColumns::fieldRoles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("size");
    QTest::addColumn<bool>("price");

    // Size fields are recognised by the prefix EBAT in upper or lower case, with nothing allowed
    // in front: EBAT1 and ebat3 pass, XEBAT and a leading blank do not.
    QTest::newRow("EBAT") << "EBAT" << true << false;
    QTest::newRow("EBAT1") << "EBAT1" << true << false;
    QTest::newRow("lower ebat3") << "ebat3" << true << false;
    QTest::newRow("mixed Ebat") << "Ebat" << true << false;
    QTest::newRow("EBA") << "EBA" << false << false;
    QTest::newRow("XEBAT") << "XEBAT" << false << false;
    QTest::newRow("blank before") << " EBAT" << false << false;
    QTest::newRow("HR_100") << "HR_100" << false << true;
    QTest::newRow("lower hr_250") << "hr_250" << false << true;
    // The prefix HR_ is enough to be a price field, digits or not. The underscore belongs to it,
    // so HR100 is out.
    QTest::newRow("HR_ alone") << "HR_" << false << true;
    QTest::newRow("HR100") << "HR100" << false << false;
    QTest::newRow("ID") << "ID" << false << false;
    QTest::newRow("MALZEMEADI") << "MALZEMEADI" << false << false;
    // FIYATI holds a price on the other-materials tab but lacks the prefix. That is why that tab
    // has no price fields in tabs_data() and gets an empty statement in saveStatement_data().
    QTest::newRow("FIYATI") << "FIYATI" << false << false;
    QTest::newRow("empty") << "" << false << false;
}

void TestPriceColumns::fieldRoles()
{
    QFETCH(QString, name);
    QFETCH(bool, size);
    QFETCH(bool, price);
    QCOMPARE(IsSizeField(name), size);
    QCOMPARE(IsPriceField(name), price);
}

void TestPriceColumns::priceCaption_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("caption");

    QTest::newRow("HR_100") << "HR_100"
                            << "1,00 HR";
    // The digits after HR_ count hundredths: 120 is 1,20. The fraction always has two places, so
    // HR_5 further down has to be padded to 0,05.
    QTest::newRow("HR_120") << "HR_120"
                            << "1,20 HR";
    QTest::newRow("HR_150") << "HR_150"
                            << "1,50 HR";
    QTest::newRow("HR_1000") << "HR_1000"
                             << "10,00 HR";
    QTest::newRow("HR_1200") << "HR_1200"
                             << "12,00 HR";
    QTest::newRow("HR_320") << "HR_320"
                            << "3,20 HR";
    QTest::newRow("HR_5") << "HR_5"
                          << "0,05 HR";
    QTest::newRow("HR_0") << "HR_0"
                          << "0,00 HR";
    // Leading zeros do not alter the number: 050 is 50 hundredths, so 0,50.
    QTest::newRow("leading zero") << "HR_050"
                                  << "0,50 HR";
    QTest::newRow("lower case") << "hr_700"
                                << "7,00 HR";
    QTest::newRow("nine digits") << "HR_123456789"
                                 << "1234567,89 HR";
    // Nine digits are the limit; a longer name comes back unchanged. Ten digits could exceed a
    // 32-bit int, as 9999999999 is above 2147483647, while 999999999 still fits.
    QTest::newRow("ten digits") << "HR_1234567890"
                                << "HR_1234567890";
    QTest::newRow("no digits") << "HR_"
                               << "HR_";
    QTest::newRow("letters") << "HR_X1"
                             << "HR_X1";
    // Only plain digits are converted. A parser that takes signs would read -100 as a number, but
    // the name has to come back as it is.
    QTest::newRow("sign") << "HR_-100"
                          << "HR_-100";
    QTest::newRow("not a price") << "EBAT"
                                 << "EBAT";
}

void TestPriceColumns::priceCaption()
{
    QFETCH(QString, field);
    QFETCH(QString, caption);
    // The decimal comma does not follow the locale.
    const QLocale saved;
    // A default-constructed QLocale holds the current default, so the copy has to be taken before
    // this call. US English writes a decimal point, which would show up in the caption if the code
    // formatted through the default locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString got = PriceCaption(field);
    // Restored before the comparison, because a failing QCOMPARE returns from the function and
    // would leave the US locale set for the tests that follow.
    QLocale::setDefault(saved);
    QCOMPARE(got, caption);
}

void TestPriceColumns::viewCaptions_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QStringList>("captions");

    // Three size captions and then 17 prices, in the order in which viewCaptions() joins the tab's
    // two field lists. A column moved within its tab fails here even if its caption is right.
    const QStringList profile{"Ebat 1",  "Ebat 2",  "Ebat 3",  "1,00 HR", "1,20 HR",
                              "1,40 HR", "1,50 HR", "1,90 HR", "2,00 HR", "2,40 HR",
                              "2,50 HR", "2,90 HR", "3,00 HR", "4,00 HR", "5,00 HR",
                              "6,00 HR", "7,00 HR", "8,00 HR", "9,00 HR", "10,00 HR"};
    const QStringList pipe{"Ebat",    "1,00 HR", "1,20 HR",  "1,50 HR", "2,00 HR", "2,40 HR",
                           "2,50 HR", "2,90 HR", "3,00 HR",  "4,00 HR", "5,00 HR", "6,00 HR",
                           "7,00 HR", "8,00 HR", "10,00 HR", "12,00 HR"};
    QStringList paintedPipe = pipe;
    // Index 12 is HR_700: entry 0 is the size column and the prices start at 1. On painted pipes
    // this caption has a leading blank, which is carried on into the size texts tested further
    // down. Adding a column before it shifts the index.
    paintedPipe[12] = " 7,00 HR";
    const QStringList scaffold{"Ebat",    "2,50 HR", "3,00 HR", "3,20 HR",
                               "3,60 HR", "4,00 HR", "5,00 HR"};

    QTest::newRow("grProfilDBTableView1") << "grProfilDBTableView1" << profile;
    QTest::newRow("grBProfilDBTableView1") << "grBProfilDBTableView1" << profile;
    QTest::newRow("grBorularDBTableView1") << "grBorularDBTableView1" << pipe;
    QTest::newRow("grBBorularDBTableView1") << "grBBorularDBTableView1" << paintedPipe;
    // The exception for HR_700 has to hold when the caller passes the table name in place of the
    // view name, so both spellings expect the same list.
    QTest::newRow("ZLV_BKBORU by table") << "ZLV_BKBORU" << paintedPipe;
    QTest::newRow("grIskBorularDBTableView1") << "grIskBorularDBTableView1" << scaffold;
}

void TestPriceColumns::viewCaptions()
{
    QFETCH(QString, view);
    QFETCH(QStringList, captions);

    const TPriceTab *tab = FindPriceTab(view);
    // A name that finds no tab yields a null pointer; stopping here keeps the next line from
    // dereferencing it.
    QVERIFY(tab);
    const QStringList fields = tab->sizeFields + tab->priceFields;
    QStringList got;
    for (const QString &f : fields)
        got.append(ColumnCaption(view, f));
    QCOMPARE(got, captions);
}

void TestPriceColumns::otherCaptions_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("caption");

    QTest::newRow("material name") << "grDigerMalzDBTableView1"
                                   << "MALZEMEADI"
                                   << "Malzeme Adı";
    QTest::newRow("material price") << "grDigerMalzDBTableView1"
                                    << "FIYATI"
                                    << "Fiyatı";
    // A field that is neither a size, a price nor specially captioned is shown under its own name.
    QTest::newRow("id keeps its name") << "grDigerMalzDBTableView1"
                                       << "ID"
                                       << "ID";
    // This row and the two after it confine the leading blank to a single column of a single tab:
    // not the plain pipes, not the painted profiles, and not HR_800 beside it.
    QTest::newRow("7,00 on plain pipes") << "grBorularDBTableView1"
                                         << "HR_700"
                                         << "7,00 HR";
    QTest::newRow("7,00 on painted profiles") << "grBProfilDBTableView1"
                                              << "HR_700"
                                              << "7,00 HR";
    QTest::newRow("other painted-pipe column") << "grBBorularDBTableView1"
                                               << "HR_800"
                                               << "8,00 HR";
    // HR_1100 is not among the tab's listed price fields, yet it gets a caption derived from its
    // digits. A column added to the table is therefore readable without a change to the list.
    QTest::newRow("new thickness") << "grProfilDBTableView1"
                                   << "HR_1100"
                                   << "11,00 HR";
    // An unknown view is no error: the caption then depends on the field name alone.
    QTest::newRow("unknown view") << "grNothing"
                                  << "HR_700"
                                  << "7,00 HR";
}

void TestPriceColumns::otherCaptions()
{
    QFETCH(QString, view);
    QFETCH(QString, field);
    QFETCH(QString, caption);
    QCOMPARE(ColumnCaption(view, field), caption);
}

void TestPriceColumns::tabs_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("tabSheet");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("sizeFields");
    QTest::addColumn<int>("priceCount");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("composes");

    const QStringList profile{"EBAT1", "EBAT2", "EBAT3"};
    const QStringList pipe{"EBAT"};
    // The index is the tab's position in PriceTabs(), so reordering that list breaks these rows.
    // The suffix starts with its own blank because it is appended directly to the caption.
    QTest::newRow("Profil") << 0 << "tsProfil"
                            << "Profil"
                            << "grProfilDBTableView1"
                            << "ZLV_KPROFIL" << profile << 17 << " Profil" << true;
    QTest::newRow("Boyalı Profil") << 1 << "tsBProfil"
                                   << "Boyalı Profil"
                                   << "grBProfilDBTableView1"
                                   << "ZLV_BKPROFIL" << profile << 17 << " Boyalı Profil" << true;
    QTest::newRow("Borular") << 2 << "tsBorular"
                             << "Borular"
                             << "grBorularDBTableView1"
                             << "ZLV_KBORU" << pipe << 15 << " Boru" << true;
    QTest::newRow("Boyalı Borular") << 3 << "tsBBorular"
                                    << "Boyalı Borular"
                                    << "grBBorularDBTableView1"
                                    << "ZLV_BKBORU" << pipe << 15 << " Boyalı Boru" << true;
    QTest::newRow("İskele Boruları") << 4 << "tsIskBorular"
                                     << "İskele Boruları"
                                     << "grIskBorularDBTableView1"
                                     << "ZLV_ISKELEBORU" << pipe << 6 << " İskele Borusu" << true;
    // The one tab that does not compose a size text: the material name stands for itself, so there
    // is no suffix, and its price column is not counted among the price fields.
    QTest::newRow("Diğer Malzeme")
        << 5 << "tsDigerMalz"
        << "Diğer Malzeme"
        << "grDigerMalzDBTableView1"
        << "ZLV_DIGERMALZ" << QStringList{"MALZEMEADI"} << 0 << "" << false;
}

void TestPriceColumns::tabs()
{
    QFETCH(int, index);
    QFETCH(QString, tabSheet);
    QFETCH(QString, caption);
    QFETCH(QString, view);
    QFETCH(QString, table);
    QFETCH(QStringList, sizeFields);
    QFETCH(int, priceCount);
    QFETCH(QString, suffix);
    QFETCH(bool, composes);

    // Checked before at(index), which must not be given an index outside the list.
    QCOMPARE(PriceTabs().size(), 6);
    // Has to be a reference: the lookups below are compared by address, and a copy would have an
    // address of its own.
    const TPriceTab &tab = PriceTabs().at(index);
    QCOMPARE(tab.tabSheet, tabSheet);
    QCOMPARE(tab.tabCaption, caption);
    QCOMPARE(tab.viewName, view);
    QCOMPARE(tab.tableName, table);
    QCOMPARE(tab.sizeFields, sizeFields);
    QCOMPARE(tab.priceFields.size(), priceCount);
    for (const QString &f : tab.priceFields)
        QVERIFY2(IsPriceField(f), qPrintable(f));
    QCOMPARE(tab.suffix, suffix);
    QCOMPARE(tab.composesSizeText, composes);
    // Tab sheet, view and table name must all lead to the same element of the shared list, not
    // merely to an equal one.
    for (const QString &name : {tabSheet, view, table})
        QCOMPARE(FindPriceTab(name), &tab);
    // The visible caption is not a key. Looking a tab up by it finds nothing, so callers have to
    // pass one of the three internal names.
    QCOMPARE(FindPriceTab(caption), nullptr);
}

void TestPriceColumns::zeroRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("zero");

    // The rule matches whole texts, not numeric values. 0 and 0,00 count, as do the listed forms
    // with one trailing blank, ₺ or %; a different spelling of zero is left visible.
    QTest::newRow("0") << "0" << true;
    QTest::newRow("0,00") << "0,00" << true;
    QTest::newRow("0,00 blank") << "0,00 " << true;
    QTest::newRow("0,00 ₺") << QStringLiteral("0,00 ₺") << true;
    QTest::newRow("0 ₺") << QStringLiteral("0 ₺") << true;
    QTest::newRow("0,0 %") << "0,0 %" << true;
    // An empty text is not a zero, though it is displayed as empty all the same.
    QTest::newRow("empty") << "" << false;
    QTest::newRow("0.00 ₺ with a point") << QStringLiteral("0.00 ₺") << false;
    QTest::newRow("-0,00 ₺") << QStringLiteral("-0,00 ₺") << false;
    QTest::newRow("0,01 ₺") << QStringLiteral("0,01 ₺") << false;
    QTest::newRow("-12,50 ₺") << QStringLiteral("-12,50 ₺") << false;
    QTest::newRow("blank before") << QStringLiteral(" 0,00 ₺") << false;
    QTest::newRow("two blanks after") << "0,00  " << false;
    QTest::newRow("0,00 TL") << "0,00 TL" << false;
    QTest::newRow("other currency sign") << QStringLiteral("0,00 €") << false;
    // The separator is a no-break space here. It looks like the accepted text but is a different
    // character, so the match fails.
    QTest::newRow("no-break space") << QStringLiteral("0,00\u00a0₺") << false;
    // 0,0 is a zero only with the percent sign behind it, as in the row above that expects true;
    // alone it stays.
    QTest::newRow("0,0") << "0,0" << false;
    QTest::newRow("00") << "00" << false;
}

void TestPriceColumns::zeroRule()
{
    QFETCH(QString, text);
    QFETCH(bool, zero);
    QCOMPARE(IsZeroPriceText(text), zero);
    // A zero price is displayed as nothing, and any other text passes through unchanged, blanks
    // included. QCOMPARE treats a null QString and an empty one as equal.
    QCOMPARE(PriceDisplayText(text), zero ? QString() : text);
}

void TestPriceColumns::sizeText_data()
{
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("expected");

    // The text is the remembered size, one blank, the caption and then the suffix, which brings
    // its own leading blank.
    QTest::newRow("size and caption") << "40x40"
                                      << "1,50 HR"
                                      << " Boyalı Profil"
                                      << "40x40 1,50 HR Boyalı Profil";
    // With nothing remembered, the joining blank would come first, so the front of the finished
    // text is trimmed.
    QTest::newRow("nothing remembered") << ""
                                        << "1,50 HR"
                                        << " Boyalı Profil"
                                        << "1,50 HR Boyalı Profil";
    QTest::newRow("profile first pick") << ""
                                        << "1,50 HR"
                                        << " Profil"
                                        << "1,50 HR Profil";
    // The double blank is expected: one joins the parts and the other belongs to the caption. With
    // no size in front, as in the next row, both are trimmed away.
    QTest::newRow("painted pipe 7,00 with size") << "21,3"
                                                 << " 7,00 HR"
                                                 << " Boyalı Boru"
                                                 << "21,3  7,00 HR Boyalı Boru";
    QTest::newRow("painted pipe 7,00 alone") << ""
                                             << " 7,00 HR"
                                             << " Boyalı Boru"
                                             << "7,00 HR Boyalı Boru";
    // Trimming works on the joined text, not on the remembered size. The blanks before 60x40 go,
    // but the one after it stays beside the joining blank, which gives two.
    QTest::newRow("blanks around size") << "  60x40 "
                                        << "2,00 HR"
                                        << " Profil"
                                        << "60x40  2,00 HR Profil";
    // Tabs count as blanks at the front, while the line break after 48,3 is now inside the text
    // and survives.
    QTest::newRow("control characters") << "\t48,3\r\n"
                                        << "3,00 HR"
                                        << " İskele Borusu"
                                        << "48,3\r\n 3,00 HR İskele Borusu";
    QTest::newRow("only blanks remembered") << "   "
                                            << "4,00 HR"
                                            << " Boru"
                                            << "4,00 HR Boru";
    QTest::newRow("no suffix") << "20x20"
                               << "1,00 HR"
                               << ""
                               << "20x20 1,00 HR";
}

void TestPriceColumns::sizeText()
{
    QFETCH(QString, remembered);
    QFETCH(QString, caption);
    QFETCH(QString, suffix);
    QFETCH(QString, expected);
    QCOMPARE(SizeTextForPriceCell(remembered, caption, suffix), expected);
}

void TestPriceColumns::transferCell_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("isSize");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("sizeCell");
    QTest::addColumn<QString>("rememberedAfter");
    QTest::addColumn<QString>("sizeText");
    QTest::addColumn<bool>("priceSet");
    QTest::addColumn<double>("price");

    // A size cell replaces both the remembered size and the size text: 20 gives way to 40 and is
    // not combined with it. The unit price is left unset.
    QTest::newRow("profile size cell") << 0 << true << QVariant(QStringLiteral("40")) << "Ebat 2"
                                       << "20"
                                       << "old" << true << "40"
                                       << "40" << false << 0.0;
    // A null size clears the memory instead of keeping 21,3, so a price picked next is not joined
    // to the size of another row.
    QTest::newRow("null size cell") << 2 << true << QVariant() << "Ebat"
                                    << "21,3"
                                    << "old" << true << ""
                                    << "" << false << 0.0;
    // A price cell composes its text from the remembered size, the caption and the tab's suffix,
    // and leaves the memory as it was, so several prices can be picked for one size.
    QTest::newRow("profile price cell") << 0 << false << QVariant(125.5) << "2,00 HR"
                                        << "40"
                                        << "40" << false << "40"
                                        << "40 2,00 HR Profil" << true << 125.5;
    QTest::newRow("price before any size") << 1 << false << QVariant(10.0) << "1,50 HR"
                                           << ""
                                           << "" << false << ""
                                           << "1,50 HR Boyalı Profil" << true << 10.0;
    // A null price still counts as set, with the value 0. The caller thus overwrites an earlier
    // unit price instead of keeping it.
    QTest::newRow("null price") << 2 << false << QVariant() << "1,00 HR"
                                << "21,3"
                                << "x" << false << "21,3"
                                << "21,3 1,00 HR Boru" << true << 0.0;
    QTest::newRow("typed null price")
        << 2 << false << QVariant(QMetaType::fromType<double>()) << "1,00 HR"
        << "21,3"
        << "x" << false << "21,3"
        << "21,3 1,00 HR Boru" << true << 0.0;
    QTest::newRow("zero price") << 4 << false << QVariant(0.0) << "2,50 HR"
                                << "48,3"
                                << "x" << false << "48,3"
                                << "48,3 2,50 HR İskele Borusu" << true << 0.0;
    QTest::newRow("painted pipe 7,00") << 3 << false << QVariant(99.0) << " 7,00 HR"
                                       << "33,7"
                                       << "x" << false << "33,7"
                                       << "33,7  7,00 HR Boyalı Boru" << true << 99.0;
    // The remembered size stays empty and the blank in the caption does not reach the size text,
    // as in the matching sizeText row.
    QTest::newRow("painted pipe 7,00 alone") << 3 << false << QVariant(99.0) << " 7,00 HR"
                                             << ""
                                             << "x" << false << ""
                                             << "7,00 HR Boyalı Boru" << true << 99.0;
    QTest::newRow("material name")
        << 5 << true << QVariant(QStringLiteral("Dirsek 90°")) << "Malzeme Adı"
        << "40"
        << "40 2,00 HR Profil" << true << "Dirsek 90°"
        << "Dirsek 90°" << false << 0.0;
    // On this tab a price says nothing about the size, so the current text is handed back
    // unchanged. Composing it here would wipe the material picked before.
    QTest::newRow("material price keeps size text") << 5 << false << QVariant(12.75) << "Fiyatı"
                                                    << "40"
                                                    << "40 2,00 HR Profil" << false << "40"
                                                    << "40 2,00 HR Profil" << true << 12.75;
    // A column of another tab's view is never a size column of the shown tab.
    QTest::newRow("foreign size column") << 0 << false << QVariant(QStringLiteral("60")) << "Ebat"
                                         << "40"
                                         << "x" << false << "40"
                                         << "40 Ebat Profil" << true << 60.0;
}

void TestPriceColumns::transferCell()
{
    QFETCH(int, tab);
    QFETCH(bool, isSize);
    QFETCH(QVariant, value);
    QFETCH(QString, caption);
    QFETCH(QString, remembered);
    QFETCH(QString, current);
    QFETCH(bool, sizeCell);
    QFETCH(QString, rememberedAfter);
    QFETCH(QString, sizeText);
    QFETCH(bool, priceSet);
    QFETCH(double, price);

    const TCellTransfer t =
        TransferCell(PriceTabs().at(tab), isSize, value, caption, remembered, current);
    QCOMPARE(t.sizeCell, sizeCell);
    QCOMPARE(t.rememberedSize, rememberedAfter);
    QCOMPARE(t.sizeText, sizeText);
    QCOMPARE(t.unitPriceSet, priceSet);
    // Compared in every row, so a transfer that sets no price also has to leave the value at 0.0.
    QCOMPARE(t.unitPrice, price);
}

void TestPriceColumns::saveStatement_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("statement");

    // One row per tab with price fields, so a column added to PriceTabs() is covered without
    // editing this test. ID and the size fields are passed in as well and must not turn up in the
    // SET list.
    for (const TPriceTab &tab : PriceTabs()) {
        // Without price fields the SET list would be empty. The function returns an empty text for
        // that case, which has a row of its own below.
        if (tab.priceFields.isEmpty())
            continue;
        QStringList parts;
        for (const QString &f : tab.priceFields)
            parts.append(f + " = :" + f);
        QTest::addRow("%s", qPrintable(tab.tableName))
            << tab.tableName << QStringList{"ID"} + tab.sizeFields + tab.priceFields
            << "UPDATE " + tab.tableName + " SET " + parts.join(", ") + " WHERE ID = :ID";
    }
    // Written out in full because the loop builds its expectation from the same list it passes in;
    // this row fixes the exact text, including blanks, commas and the :NAME placeholders.
    QTest::newRow("scaffolding verbatim")
        << "ZLV_ISKELEBORU"
        << QStringList{"ID", "EBAT", "HR_250", "HR_300", "HR_320", "HR_360", "HR_400", "HR_500"}
        << "UPDATE ZLV_ISKELEBORU SET HR_250 = :HR_250, HR_300 = :HR_300, HR_320 = :HR_320, "
           "HR_360 = :HR_360, HR_400 = :HR_400, HR_500 = :HR_500 WHERE ID = :ID";
    // An empty text means there is nothing to save and is not an error, so a caller has to check
    // for it before running the statement.
    QTest::newRow("other materials")
        << "ZLV_DIGERMALZ" << QStringList{"ID", "MALZEMEADI", "FIYATI"} << "";
    QTest::newRow("no fields") << "ZLV_KBORU" << QStringList{} << "";
    // The order and the spelling of the given fields are kept, so hr_100 stays in lower case in
    // both the column and its placeholder. The WHERE clause names ID even though it is not in the
    // list.
    QTest::newRow("price fields in field order")
        << "ZLV_KBORU" << QStringList{"HR_200", "EBAT", "hr_100", "NOTE"}
        << "UPDATE ZLV_KBORU SET HR_200 = :HR_200, hr_100 = :hr_100 WHERE ID = :ID";
    // Only names that go into the text are checked.
    QTest::newRow("odd non-price field") << "ZLV_KBORU" << QStringList{"NOT A PRICE", "HR_100"}
                                         << "UPDATE ZLV_KBORU SET HR_100 = :HR_100 WHERE ID = :ID";
}

void TestPriceColumns::saveStatement()
{
    QFETCH(QString, table);
    QFETCH(QStringList, fields);
    QFETCH(QString, statement);
    QCOMPARE(SaveStatementText(table, fields), statement);
}

void TestPriceColumns::saveStatementRefused_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("message");

    const QStringList one{"HR_100"};
    QTest::newRow("empty table") << "" << one << "Tanımlayıcı (tablo/alan adı) boş olamaz.";
    // A name of blanks alone is reported as empty, but a blank behind a real name is an invalid
    // character, as the row after next shows. The name is not trimmed on the caller's behalf.
    QTest::newRow("blank table") << "  " << one << "Tanımlayıcı (tablo/alan adı) boş olamaz.";
    // The message names the first bad character, here the semicolon and not the blank after it,
    // followed by the whole name.
    QTest::newRow("statement in table")
        << "ZLV_KBORU; DROP TABLE X" << one
        << QStringLiteral("Geçersiz tanımlayıcı karakter: \";\" → \"ZLV_KBORU; DROP TABLE X\"");
    QTest::newRow("blank after table")
        << "ZLV_KBORU " << one
        << QStringLiteral("Geçersiz tanımlayıcı karakter: \" \" → \"ZLV_KBORU \"");
    // A letter outside ASCII is refused too, although it is a letter in Turkish.
    QTest::newRow("Turkish letter")
        << "ZLV_BORULAR_İ" << one
        << QStringLiteral("Geçersiz tanımlayıcı karakter: \"İ\" → \"ZLV_BORULAR_İ\"");
    QTest::newRow("quote in table")
        << "ZLV\"X" << one << QStringLiteral("Geçersiz tanımlayıcı karakter: \"\"\" → \"ZLV\"X\"");
    // The good HR_100 in front does not help: one bad price field rejects the whole statement.
    QTest::newRow("bad price field")
        << "ZLV_KBORU" << QStringList{"HR_100", "HR_1=1--"}
        << QStringLiteral("Geçersiz tanımlayıcı karakter: \"=\" → \"HR_1=1--\"");
    QTest::newRow("price field with blank")
        << "ZLV_KBORU" << QStringList{"HR_ 100"}
        << QStringLiteral("Geçersiz tanımlayıcı karakter: \" \" → \"HR_ 100\"");
    // The table name is checked before the early return for a list without price fields. Otherwise
    // this call would give an empty text, as the other-materials row does.
    QTest::newRow("bad table, no price field")
        << "A-B" << QStringList{"ID"}
        << QStringLiteral("Geçersiz tanımlayıcı karakter: \"-\" → \"A-B\"");
}

void TestPriceColumns::saveStatementRefused()
{
    QFETCH(QString, table);
    QFETCH(QStringList, fields);
    QFETCH(QString, message);
    try {
        const QString text = SaveStatementText(table, fields);
        // QFAIL records the failure and returns. It is reached only if nothing was thrown, and it
        // prints the statement that should have been refused.
        QFAIL(qPrintable("no error, statement: " + text));
    } catch (const EHata &e) {
        // The text itself is compared, so a changed wording or a different offending character
        // fails, not just a missing exception.
        QCOMPARE(e.message(), message);
    }
}

// Unlike QTEST_GUILESS_MAIN, this main picks the application class by the Qt modules the test is
// built with. The moc include below has to stay, since the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestPriceColumns)
#include "tst_pricecolumns.moc"
