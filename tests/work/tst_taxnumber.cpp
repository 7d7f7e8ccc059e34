// Tax numbers of firms (VKN) and persons (TCKN): the check digits, and what
// is said of a number that is not one.
#include "work/TaxNumber.h"

#include <QtTest>

// Feeds check() one number per row from check_data() and compares the verdict with an expected
// kind and fault. The rows also pin down which fault is named when several fit: length settles the
// kind, and equal digits are reported ahead of a wrong check digit or a leading zero. The two
// enums are registered as meta types so that the data columns can carry them.
Q_DECLARE_METATYPE(TTaxNumberKind)
Q_DECLARE_METATYPE(TTaxNumberFault)

class TestTaxNumber : public QObject
{
    Q_OBJECT

private slots:
    void check_data();
    void check();
};

void TestTaxNumber::check_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<TTaxNumberKind>("kind");
    QTest::addColumn<TTaxNumberFault>("fault");
    using K = TTaxNumberKind;
    using F = TTaxNumberFault;
    auto row = [](const char *name, const QString &number, K kind, F fault) {
        QTest::newRow(name) << number << kind << fault;
    };
    // Digit plus weight, 1 + 9, 2 + 8 and so on up to 9 + 1, is 10 in the nine places, so the
    // terms are 0 and so is the check digit.
    row("vkn valid", "1234567890", K::Vkn, F::None);
    row("vkn valid, leading zeros", "0012345672", K::Vkn, F::None);
    row("vkn valid, check digit 7", "9876543217", K::Vkn, F::None);
    row("vkn valid, nines", "9999999902", K::Vkn, F::None);
    row("vkn check digit off by one", "1234567891", K::Vkn, F::CheckDigit);
    row("vkn first digit off by one", "2234567890", K::Vkn, F::CheckDigit);
    row("vkn middle digit off by one", "1234577890", K::Vkn, F::CheckDigit);
    row("vkn two digits swapped", "2134567890", K::Vkn, F::CheckDigit);
    // The check digit for nine zeros would be 1, so this number fails that test as well; SameDigit
    // is the fault expected.
    row("vkn all zeros", "0000000000", K::Vkn, F::SameDigit);
    // Its check digit holds, yet no office gives it out.
    row("vkn all fours", "4444444444", K::Vkn, F::SameDigit);
    // Tenth digit: 7 * (1 + 1) - 0 = 14, so 4. Eleventh: 1 + 1 + 4 = 6.
    row("tckn valid", "10000000146", K::Tckn, F::None);
    row("tckn valid 2", "12345678950", K::Tckn, F::None);
    row("tckn valid 3", "98765432150", K::Tckn, F::None);
    row("tckn tenth digit off", "10000000156", K::Tckn, F::CheckDigit);
    row("tckn eleventh digit off", "10000000147", K::Tckn, F::CheckDigit);
    row("tckn seventh digit off", "10000010146", K::Tckn, F::CheckDigit);
    row("tckn eighth digit off", "10000001146", K::Tckn, F::CheckDigit);
    // The sums hold; a T.C. number never starts with 0.
    row("tckn leading zero", "01234567840", K::Tckn, F::LeadingZero);
    row("tckn all ones", "11111111111", K::Tckn, F::SameDigit);
    // Both sums hold at 0 and the first digit is 0 too, yet SameDigit must win over LeadingZero.
    row("tckn all zeros", "00000000000", K::Tckn, F::SameDigit);
    row("empty", "", K::None, F::Length);
    row("nine digits", "123456789", K::None, F::Length);
    row("twelve digits", "100000001460", K::None, F::Length);
    row("vkn with a letter", "12345678a0", K::Vkn, F::NonDigit);
    // The trailing blank counts towards the ten characters; it is not trimmed away.
    row("vkn with a blank", "123456789 ", K::Vkn, F::NonDigit);
    row("vkn with a sign", "-123456789", K::Vkn, F::NonDigit);
    // Unicode digits that QChar::isDigit() would accept must still count as NonDigit.
    row("vkn in full-width digits", QString::fromUtf8("１２３４５６７８９０"), K::Vkn, F::NonDigit);
    row("vkn in Arabic-Indic digits", QString::fromUtf8("١٢٣٤٥٦٧٨٩٠"), K::Vkn, F::NonDigit);
    row("tckn with a dot", "1000000014.", K::Tckn, F::NonDigit);
}

void TestTaxNumber::check()
{
    QFETCH(QString, number);
    QFETCH(TTaxNumberKind, kind);
    QFETCH(TTaxNumberFault, fault);
    const TTaxNumberCheck c = CheckTaxNumber(number);
    QCOMPARE(c.kind, kind);
    QCOMPARE(c.fault, fault);
    QCOMPARE(c.valid(), fault == TTaxNumberFault::None);
    // Run on every row, so a valid TCKN must also be turned down by IsValidVkn(), and the other
    // way round.
    QCOMPARE(IsValidVkn(number), c.valid() && kind == TTaxNumberKind::Vkn);
    QCOMPARE(IsValidTckn(number), c.valid() && kind == TTaxNumberKind::Tckn);
}

QTEST_GUILESS_MAIN(TestTaxNumber)
#include "tst_taxnumber.moc"
