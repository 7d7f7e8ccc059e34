/*
 * Checks the text helpers for trimming and for searches that overlook case and accents. Each check
 * has a data function that fills rows and a function of the same base name that runs once per row.
 * fold compares two texts by their folded forms, so it pins down which spellings count as equal
 * and not what the folded form looks like. contains builds on that by looking for one text inside
 * another, both through the one-step call and through folding first.
 */
#include "fmt/TextRules.h"

#include <QtTest>

class TestTextRules : public QObject
{
    Q_OBJECT

private slots:
    void trimControl_data();
    void trimControl();
    void fold_data();
    void fold();
    void contains_data();
    void contains();
};

void TestTextRules::trimControl_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("blanks only") << QStringLiteral("   ") << QString();
    QTest::newRow("both ends") << QStringLiteral("  ab c  ") << QStringLiteral("ab c");
    QTest::newRow("tab cr lf") << QStringLiteral("\t\r\nx\r\n") << QStringLiteral("x");
    QTest::newRow("nul and 0x1f") << QString(QChar(0)) + QStringLiteral("ş") + QChar(0x1f)
                                  << QStringLiteral("ş");
    QTest::newRow("inner control kept") << QStringLiteral(" a\tb ") << QStringLiteral("a\tb");
    // U+00A0 stays at both ends, unlike with QString::trimmed, which strips it as white space.
    QTest::newRow("no-break space kept")
        << QStringLiteral("\u00a0a\u00a0") << QStringLiteral("\u00a0a\u00a0");
    QTest::newRow("leading blank of a caption")
        << QStringLiteral(" 7,00 HR") << QStringLiteral("7,00 HR");
}

void TestTextRules::trimControl()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(fmt::trimControl(text), expected);
}

void TestTextRules::fold_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("equal");

    QTest::newRow("ŞİŞE = SISE") << QStringLiteral("ŞİŞE") << QStringLiteral("SISE") << true;
    QTest::newRow("ŞİŞE = sise") << QStringLiteral("ŞİŞE") << QStringLiteral("sise") << true;
    QTest::newRow("şişe = SISE") << QStringLiteral("şişe") << QStringLiteral("SISE") << true;
    QTest::newRow("ğüöç = GUOC") << QStringLiteral("ğüöç") << QStringLiteral("GUOC") << true;
    // Dotless ı has no mark to take off, so it stays a letter of its own, while İ loses its dot
    // and equals i.
    QTest::newRow("ı differs from i") << QStringLiteral("ı") << QStringLiteral("i") << false;
    QTest::newRow("ı differs from I") << QStringLiteral("ı") << QStringLiteral("I") << false;
    QTest::newRow("I = i") << QStringLiteral("I") << QStringLiteral("i") << true;
    QTest::newRow("İ = i") << QStringLiteral("İ") << QStringLiteral("i") << true;
    // S followed by the combining cedilla folds like the single letter Ş: the mark goes and s is
    // left.
    QTest::newRow("decomposed input") << QStringLiteral("S\u0327") << QStringLiteral("s") << true;
    // The single character U+FB01 folds to the two letters f and i.
    QTest::newRow("compatibility ligature")
        << QStringLiteral("\ufb01") << QStringLiteral("FI") << true;
    QTest::newRow("fullwidth digit") << QStringLiteral("\uff11") << QStringLiteral("1") << true;
    QTest::newRow("lira sign kept")
        << QStringLiteral("1.500,00 ₺") << QStringLiteral("1.500,00 ₺") << true;
    QTest::newRow("different words") << QStringLiteral("boru") << QStringLiteral("borı") << false;
}

void TestTextRules::fold()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, equal);
    QCOMPARE(fmt::foldForSearch(a) == fmt::foldForSearch(b), equal);
}

void TestTextRules::contains_data()
{
    QTest::addColumn<QString>("haystack");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<bool>("found");

    QTest::newRow("sise finds ŞİŞE")
        << QStringLiteral("CAM ŞİŞE 1L") << QStringLiteral("sise") << true;
    QTest::newRow("profil in Boyalı Profil")
        << QStringLiteral("Boyalı Profil") << QStringLiteral("PROF") << true;
    // Follows from ı and i being distinct: a search for boyali does not find Boyalı.
    QTest::newRow("boyali misses Boyalı")
        << QStringLiteral("Boyalı Profil") << QStringLiteral("boyali") << false;
    QTest::newRow("empty needle") << QStringLiteral("x") << QString() << true;
    QTest::newRow("money text") << QStringLiteral("1.500,00 ₺") << QStringLiteral("500,0") << true;
    QTest::newRow("not there") << QStringLiteral("abc") << QStringLiteral("abd") << false;
}

// Folding both texts first must give the same answer as the one-step call, so a caller can fold a
// haystack once and search it repeatedly.
void TestTextRules::contains()
{
    QFETCH(QString, haystack);
    QFETCH(QString, needle);
    QFETCH(bool, found);
    QCOMPARE(fmt::containsIgnoringMarks(haystack, needle), found);
    QCOMPARE(fmt::containsFolded(fmt::foldForSearch(haystack), fmt::foldForSearch(needle)), found);
}

QTEST_MAIN(TestTextRules)
#include "tst_textrules.moc"
