/*
 * Turns pasted text into a list of cell writes without touching the table. PlanPaste walks the
 * lines and their tab-separated cells once, trims each cell, and either records a write or stops.
 * Number cells pass through ReadNumber, which respells them in plain ASCII for std::from_chars,
 * guided by a NumberSyntax that PlanPaste builds once for the whole block. Writes are appended
 * while a row is still being read and cut back to its start when a cell fails, so the plan holds
 * complete rows only. PasteStopMessage words the failure from the recorded stop.
 */
#include "work/PasteParser.h"

#include "fmt/NumberRange.h"
#include "work/PriceColumns.h"

#include <QVarLengthArray>

#include <charconv>

namespace {

// The locale's way of writing a number, looked up once per paste.
struct NumberSyntax
{
    explicit NumberSyntax(const QLocale &locale)
        : decimal(locale.decimalPoint())
        , negative(locale.negativeSign())
        , positive(locale.positiveSign())
        , exponent(locale.exponential())
    {
        // A zero digit outside the BMP takes two UTF-16 units and is passed over, so under such a
        // locale only ASCII digits are read.
        const QString zero = locale.zeroDigit();
        if (zero.size() == 1 && zero.at(0) != u'0')
            nativeZero = zero.at(0).unicode();
    }

    QString decimal;
    QString negative;
    QString positive;
    QString exponent;
    char16_t nativeZero = 0; // 0: ASCII digits only
};

// Reads an ASCII or native digit at text[i].
int DigitAt(QStringView text, qsizetype i, const NumberSyntax &syn)
{
    const char16_t c = text.at(i).unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    // Relies on the native digits following their zero in code order: with a zero at U+0660,
    // U+0665 gives 5.
    if (syn.nativeZero && c >= syn.nativeZero && c <= syn.nativeZero + 9)
        return c - syn.nativeZero;
    return -1;
}

// Moves i past the token on a match and leaves it alone otherwise, so callers can try one token
// after another at the same place. An empty token never matches; otherwise a sign the locale lacks
// would count as found.
bool TakeAt(QStringView text, qsizetype &i, QStringView token)
{
    if (token.isEmpty() || text.size() - i < token.size())
        return false;
    // Signs and separators are one character in most locales: no string
    // comparison per character read.
    if (token.size() == 1 ? text[i] != token[0] : text.sliced(i, token.size()) != token)
        return false;
    i += token.size();
    return true;
}

// Optional sign: '+', '-' or the locale's own signs; appends '-' when negative.
template<typename Buf>
void TakeSign(QStringView text, qsizetype &i, const NumberSyntax &syn, Buf &out)
{
    // For a text such as "1e" the exponent's sign is looked for when i is already at the end.
    if (i >= text.size())
        return;
    const QChar c = text.at(i);
    if (c == u'-') {
        out.append('-');
        ++i;
    } else if (c == u'+') {
        ++i;
    } else if (TakeAt(text, i, syn.negative)) {
        out.append('-');
    } else {
        TakeAt(text, i, syn.positive);
    }
}

// Copies the number piece by piece into buf and lets from_chars judge the result: under tr_TR
// "-2,5E-2" becomes "-2.5e-2" and gives -0.025.
std::optional<double> ReadNumber(QStringView text, const NumberSyntax &syn)
{
    // Rewritten as the C locale's form for from_chars, which itself takes no
    // '+', grouping or locale.
    QVarLengthArray<char, 64> buf;
    qsizetype i = 0;
    TakeSign(text, i, syn, buf);

    int mantissaDigits = 0;
    bool decimalSeen = false;
    while (i < text.size()) {
        const int d = DigitAt(text, i, syn);
        if (d >= 0) {
            buf.append(char('0' + d));
            ++mantissaDigits;
            ++i;
        } else if (!decimalSeen && TakeAt(text, i, syn.decimal)) {
            buf.append('.');
            decimalSeen = true;
        } else {
            // A second decimal separator also ends up here; it is no exponent mark, so "1,2,3" is
            // rejected just below.
            break;
        }
    }
    // One digit on either side of the separator is enough: under tr_TR ",5" and "5," are numbers,
    // "," is not.
    if (mantissaDigits == 0)
        return std::nullopt;

    if (i < text.size()) {
        const QChar c = text.at(i);
        if (c == u'e' || c == u'E')
            ++i;
        else if (!TakeAt(text, i, syn.exponent))
            return std::nullopt;
        buf.append('e');
        TakeSign(text, i, syn, buf);
        int exponentDigits = 0;
        for (; i < text.size(); ++i) {
            const int d = DigitAt(text, i, syn);
            if (d < 0)
                return std::nullopt;
            buf.append(char('0' + d));
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return std::nullopt;
    }

    double value = 0;
    const char *end = buf.constData() + buf.size();
    const auto res = std::from_chars(buf.constData(), end, value);
    if (res.ec != std::errc() || res.ptr != end)
        return std::nullopt; // out of range either way, or malformed
    return value + 0.0;      // no negative zero
}

// How PlanPaste treats a column, settled once before the lines are walked so that fields are not
// tested again for each cell.
enum class ColumnKind { Skip, Number, Text };

} // namespace

QStringView TrimBlanks(QStringView text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && text.at(b).unicode() <= 32)
        ++b;
    // The e > b bound makes an all-blank text end as an empty view.
    while (e > b && text.at(e - 1).unicode() <= 32)
        --e;
    return text.sliced(b, e - b);
}

QList<QStringView> SplitPasteLines(QStringView text)
{
    QList<QStringView> lines;
    lines.reserve(text.count(u'\n') + 1);
    qsizetype start = 0;
    for (;;) {
        const qsizetype lf = text.indexOf(u'\n', start);
        if (lf < 0)
            break;
        // The lf > start test keeps the look back inside the current line; without it a break at
        // the very start of the text would read index -1.
        const qsizetype end = (lf > start && text.at(lf - 1) == u'\r') ? lf - 1 : lf;
        lines.append(text.sliced(start, end - start));
        start = lf + 1;
    }
    lines.append(text.sliced(start));
    return lines;
}

QList<QStringView> SplitPasteCells(QStringView line)
{
    QList<QStringView> cells;
    qsizetype start = 0;
    for (;;) {
        const qsizetype tab = line.indexOf(u'\t', start);
        if (tab < 0)
            break;
        cells.append(line.sliced(start, tab - start));
        start = tab + 1;
    }
    cells.append(line.sliced(start));
    return cells;
}

// Builds the locale's syntax on each call and does not trim, so a cell with a blank around its
// number gives nullopt.
std::optional<double> ReadLocaleNumber(QStringView text, const QLocale &locale)
{
    return ReadNumber(text, NumberSyntax(locale));
}

TPastePlan PlanPaste(const QList<QStringView> &lines, int startRow, int startColumn, int rowCount,
                     const QList<TPasteColumn> &columns, const QLocale &locale)
{
    TPastePlan plan;
    if (startRow < 0 || startColumn < 0 || startRow >= rowCount || startColumn >= columns.size())
        return plan;

    const NumberSyntax syntax(locale);
    QVarLengthArray<ColumnKind, 32> kinds;
    for (const TPasteColumn &c : columns) {
        if (c.field.isEmpty() || IsSizeField(c.field))
            kinds.append(ColumnKind::Skip);
        else
            kinds.append(c.text ? ColumnKind::Text : ColumnKind::Number);
    }

    // An upper bound for the writes, as skipped and empty cells add none. The check at the top
    // keeps both factors positive unless there are no lines.
    const qsizetype reachable = std::min<qsizetype>(lines.size(), rowCount - startRow);
    plan.writes.reserve(reachable * (columns.size() - startColumn));

    for (qsizetype k = 0; k < lines.size(); ++k) {
        const QStringView line = lines.at(k);
        if (TrimBlanks(line).isEmpty())
            continue;
        // Added in 64 bits so that a long block cannot overflow before the comparison with
        // rowCount; past that check the row fits an int again.
        const qint64 row = qint64(startRow) + k;
        if (row >= rowCount)
            break;

        const qsizetype rowStart = plan.writes.size();
        qsizetype cellStart = 0;
        for (qsizetype column = startColumn;; ++column) {
            // A start equal to the line's size is still one empty cell, the one after a trailing
            // tab. In "5\t" cells start at 0 and 2, and the next start, 3, ends the line.
            if (cellStart > line.size() || column >= columns.size())
                break;
            qsizetype tab = line.indexOf(u'\t', cellStart);
            if (tab < 0)
                tab = line.size();
            const QStringView raw = line.sliced(cellStart, tab - cellStart);
            cellStart = tab + 1;

            const ColumnKind kind = kinds[column];
            if (kind == ColumnKind::Skip)
                continue;
            const QStringView cell = TrimBlanks(raw);
            if (cell.isEmpty())
                continue;
            if (kind == ColumnKind::Text) {
                const int limit = columns.at(column).maxLength;
                if (limit > 0 && cell.size() > limit) {
                    // Takes back what this row has planned so far; lastRow is not yet moved, so it
                    // still names the last row that was finished.
                    plan.writes.resize(rowStart);
                    TPasteStop stop{int(k) + 1, int(row), int(column), columns.at(column).caption,
                                    cell.toString()};
                    stop.maxLength = limit;
                    plan.stop = stop;
                    return plan;
                }
                plan.writes.append({int(row), int(column), 0, cell.toString()});
                continue;
            }
            const std::optional<double> value = ReadNumber(cell, syntax);
            if (!value || !fmt::inNumberRange(*value)) {
                plan.writes.resize(rowStart);
                // The last value fills outOfRange: a cell that was read but failed the range test
                // sets it, while "1e999", which ReadNumber itself rejects, is reported as not
                // being a number.
                plan.stop = TPasteStop{int(k) + 1,      int(row),
                                       int(column),     columns.at(column).caption,
                                       cell.toString(), value.has_value()};
                return plan;
            }
            plan.writes.append({int(row), int(column), *value, QString()});
        }
        plan.lastRow = int(row);
    }
    return plan;
}

QString PasteStopMessage(const TPasteStop &stop)
{
    // Only text cells set maxLength, so it tells the cases apart. The strings go into a single arg
    // call, which keeps a "%1" inside the pasted text from being replaced as a placeholder.
    if (stop.maxLength > 0)
        return QStringLiteral("Yapıştırma durdu: %1. satır, \"%2\" sütunu: \"%3\" en çok %4 "
                              "karakter olabilir.")
            .arg(QString::number(stop.line), stop.caption, stop.text,
                 QString::number(stop.maxLength));
    if (stop.outOfRange)
        return QStringLiteral("Yapıştırma durdu: %1. satır, \"%2\" sütunu: \"%3\" kabul "
                              "edilen aralıkta değil.")
            .arg(QString::number(stop.line), stop.caption, stop.text);
    return QStringLiteral("Yapıştırma durdu: %1. satır, \"%2\" sütunu: \"%3\" sayı değil.")
        .arg(QString::number(stop.line), stop.caption, stop.text);
}
