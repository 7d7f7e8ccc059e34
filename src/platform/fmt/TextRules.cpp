/*
 * Trims text and folds it to a form in which case and accents no longer matter. Searching compares
 * two folded texts: foldForSearch() makes them, containsFolded() compares them, and
 * containsIgnoringMarks() does both.
 */
#include "fmt/TextRules.h"

namespace fmt {

QString trimControl(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    // Nothing to trim: the implicitly shared string is returned without copying its characters.
    if (begin == 0 && end == text.size())
        return text;
    return text.mid(begin, end - begin);
}

namespace {

// Most displayed texts (digits, separators, plain letters, the lira sign)
// need no decomposition at all; checking that is far cheaper than
// normalising, and the result is the same.
bool needsDecomposition(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80)
            continue;
        // A surrogate is only half a character and cannot be judged alone, so the full path
        // handles it.
        if (c.isSurrogate())
            return true;
        if (c.decompositionTag() != QChar::NoDecomposition)
            return true;
        // A mark typed separately may have no decomposition itself but still has to reach the code
        // that drops it.
        switch (c.category()) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
            return true;
        default:
            break;
        }
    }
    return false;
}

} // namespace

QString foldForSearch(const QString &text)
{
    if (!needsDecomposition(text))
        return text.toCaseFolded();
    // Decomposing first splits "İ" into "I" and a dot above; the dot is dropped and the "I" folds
    // to "i".
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString kept;
    kept.reserve(decomposed.size());
    const qsizetype n = decomposed.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = decomposed.at(i);
        if (c.isHighSurrogate() && i + 1 < n && decomposed.at(i + 1).isLowSurrogate()) {
            const char32_t ucs4 = QChar::surrogateToUcs4(c, decomposed.at(i + 1));
            if (QChar::category(ucs4) != QChar::Mark_NonSpacing)
                kept.append(decomposed.mid(i, 2));
            // Steps over the low half, which was handled with the high one.
            ++i;
        } else if (c.category() != QChar::Mark_NonSpacing) {
            kept.append(c);
        }
    }
    return kept.toCaseFolded();
}

bool containsFolded(QStringView foldedHaystack, QStringView foldedNeedle)
{
    // Case was already folded away, so an exact comparison is enough.
    return foldedHaystack.contains(foldedNeedle, Qt::CaseSensitive);
}

// Folds both texts on every call; when one needle is sought in many texts, fold it once and use
// containsFolded().
bool containsIgnoringMarks(const QString &haystack, const QString &needle)
{
    return containsFolded(foldForSearch(haystack), foldForSearch(needle));
}

} // namespace fmt
