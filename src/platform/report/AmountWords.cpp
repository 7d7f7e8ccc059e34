/*
 * Splits a number into groups of three digits, words each group and adds its scale name. Amounts
 * are first rounded to whole cents, then the lira and kuruş parts go through the same number
 * wording, with the surrounding words taken from texts().
 */
#include "report/AmountWords.h"

#include "report/Texts.h"

#include <QStringList>

#include <cmath>

namespace report {

namespace {

const char *const ones[] = {"",    "Bir",  "İki",  "Üç",    "Dört",
                            "Beş", "Altı", "Yedi", "Sekiz", "Dokuz"};
const char *const tens[] = {"",     "On",     "Yirmi",  "Otuz",   "Kırk",
                            "Elli", "Altmış", "Yetmiş", "Seksen", "Doksan"};
const char *const groups[] = {"", "Bin", "Milyon", "Milyar", "Trilyon", "Katrilyon"};

// 1 … 999; "Yüz", never "Bir Yüz".
void hundreds(int n, QStringList *out)
{
    // 245 gives "İki Yüz Kırk Beş"; 100 gives just "Yüz".
    if (n >= 100) {
        if (n / 100 > 1)
            *out << QString::fromUtf8(ones[n / 100]);
        *out << QStringLiteral("Yüz");
    }
    if (n % 100 >= 10)
        *out << QString::fromUtf8(tens[(n % 100) / 10]);
    if (n % 10)
        *out << QString::fromUtf8(ones[n % 10]);
}

} // namespace

QString numberInWords(qint64 value)
{
    // Six groups of three digits hold at most 18 digits, which sets the upper limit.
    if (value < 0 || value >= 1'000'000'000'000'000'000)
        return QString();
    if (value == 0)
        return QStringLiteral("Sıfır");
    int parts[6] = {};
    for (int g = 0; g < 6; ++g) {
        // The lowest group comes first: 17136 gives parts[0] = 136 and parts[1] = 17.
        parts[g] = int(value % 1000);
        value /= 1000;
    }
    QStringList words;
    // Spoken from the highest group down; empty groups are skipped, so 1000000 gives "Bir Milyon"
    // with no "Bin".
    for (int g = 5; g >= 0; --g) {
        const int n = parts[g];
        if (n == 0)
            continue;
        // "Bin", never "Bir Bin"; but "Bir Milyon".
        if (!(g == 1 && n == 1))
            hundreds(n, &words);
        if (g > 0)
            words << QString::fromUtf8(groups[g]);
    }
    return words.join(u' ');
}

QString amountInWords(double amount)
{
    if (!std::isfinite(amount) || std::abs(amount) >= 1e18)
        return QString();
    // Money arrives with binary noise (17136.539999…): round in cents.
    const long double cents = std::round(std::fabs(static_cast<long double>(amount)) * 100.0L);
    // Rounding could reach 10^18 lira, which numberInWords() would answer with an empty string.
    if (cents >= 1e20L)
        return QString();
    const auto whole = static_cast<qint64>(std::floor(cents / 100.0L));
    // 1713654 cents give whole 17136 and 54 kuruş.
    const int kurus = int(cents - static_cast<long double>(whole) * 100.0L);
    const Texts &tx = texts();
    QStringList words{tx.wordsPrefix};
    // Tested after rounding, so -0.001 reads as zero without a minus.
    if (amount < 0 && (whole > 0 || kurus > 0))
        words << tx.wordsMinus;
    if (whole > 0 || kurus == 0)
        words << numberInWords(whole) << tx.wordsCurrency;
    if (kurus > 0)
        words << numberInWords(kurus) << tx.wordsSubunit;
    return words.join(u' ');
}

} // namespace report
