/*
 * Compares a supplier's sheet with a price list and reports what would change, leaving both as
 * they were. GuessHeaderRow proposes a header row and SuggestMapping turns its cells into size and
 * price columns; MappingText and MappingFromText carry such a mapping to text and back, and
 * LayoutKey condenses the header to a short key. BuildImportPreview does the comparison: it checks
 * the mapping, matches file rows to list rows through NormalizedSize, settles how numbers are
 * written, then reads the prices. Anything unclear ends it with one message and no changes. The
 * functions share no state between calls.
 */
#include "work/SupplierImport.h"

#include "fmt/NumberRange.h"
#include "work/PriceColumns.h"

#include <QCryptographicHash>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// A stored number wins over the cell's text and is written with a "." and the fewest digits that
// read back to the same value, so a numeric header 0.8 gives "0.8", which ThicknessHundredths
// accepts. A left-out cell and a blank one both give an empty string.
QString CellText(const TSheetCell *cell)
{
    if (!cell)
        return QString();
    if (cell->number)
        return QString::number(*cell->number, 'g', QLocale::FloatingPointShortest);
    return cell->text.trimmed();
}

// A number token of a size: digits with at most one "," or "." between them,
// written back without leading or trailing zeros and with a decimal comma.
QString CanonicalNumber(QStringView digits)
{
    // "08.50" becomes "08,50", splits into "08" and "50", and ends as "8,5"; "2.0" ends as "2".
    // Sizes that differ only in such spelling thus get the same key.
    QString text = digits.toString();
    text.replace(u'.', u',');
    qsizetype comma = text.indexOf(u',');
    QString whole = comma < 0 ? text : text.left(comma);
    QString fraction = comma < 0 ? QString() : text.mid(comma + 1);
    // The last digit stays even when it is zero, so "0,8" keeps its "0" and "000" becomes "0".
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    return fraction.isEmpty() ? whole : whole + u',' + fraction;
}

// Both readings of a price text; each nullopt when the style does not read it.
std::optional<double> ParseAs(QStringView text, TNumberStyle style)
{
    // The two styles swap the roles of "," and ".". "1.234,50" is 1234.5 in Turkish and unreadable
    // in English; "12.5" is 12.5 in English and unreadable in Turkish, because "5" is not a group
    // of three. "1.234" reads in both, as 1234 and as 1.234.
    const QChar decimal = style == TNumberStyle::Turkish ? u',' : u'.';
    const QChar group = style == TNumberStyle::Turkish ? u'.' : u',';
    QStringView t = text.trimmed();
    QString plain;
    // One sign is taken off before the digits are checked. Anything but a digit right after it, a
    // space included, makes the text unreadable.
    if (!t.isEmpty() && (t.front() == u'-' || t.front() == u'+')) {
        if (t.front() == u'-')
            plain += u'-';
        t = t.mid(1);
    }
    const qsizetype point = t.indexOf(decimal);
    // A second decimal mark rejects the text rather than cutting it at the first one.
    if (point >= 0 && t.indexOf(decimal, point + 1) >= 0)
        return std::nullopt;
    const QStringView whole = point < 0 ? t : t.left(point);
    const QStringView fraction = point < 0 ? QStringView() : t.mid(point + 1);
    // Digits are required before the decimal mark, and after it when there is one: ",5", "5," and
    // an empty text are all refused.
    if (whole.isEmpty() || (point >= 0 && fraction.isEmpty()))
        return std::nullopt;
    // The whole part: plain digits, or 1-3 digits and groups of three.
    const QList<QStringView> groups = whole.split(group);
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const QStringView part = groups[g];
        if (part.isEmpty())
            return std::nullopt;
        for (QChar ch : part) {
            if (ch < u'0' || ch > u'9')
                return std::nullopt;
        }
        // Group sizes are checked only when a group mark is present, so "1234" passes while
        // "1234.567" fails in Turkish for its four leading digits.
        if (groups.size() > 1 && ((g == 0 && part.size() > 3) || (g > 0 && part.size() != 3)))
            return std::nullopt;
        plain += part;
    }
    for (QChar ch : fraction) {
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
    }
    if (!fraction.isEmpty())
        plain += u'.' + fraction.toString();
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString Upper(QStringView text)
{
    // Fixed Turkish casing rather than the system's, so that sizes and headers compare alike on
    // every machine. The locale object is built once, on the first call.
    static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    return turkish.toUpper(text.toString());
}

bool IsSizeHeader(QStringView text)
{
    const QString upper = Upper(text);
    return upper.contains(u"EBAT") || upper.contains(u"ÖLÇÜ") || upper.contains(u"OLCU") ||
           upper.contains(u"BOYUT");
}

// Links a thickness to a field by name: 80 hundredths looks for "HR_80". The list's own spelling
// is returned, since later lookups with indexOf are case-sensitive. Zero, the -1 of
// ThicknessHundredths and a thickness the list lacks all give an empty string.
QString FieldOfThickness(int hundredths, const QStringList &priceFields)
{
    if (hundredths <= 0)
        return QString();
    const QString field = QStringLiteral("HR_%1").arg(hundredths);
    for (const QString &f : priceFields) {
        if (f.compare(field, Qt::CaseInsensitive) == 0)
            return f;
    }
    return QString();
}

// These names are written by MappingText and read by MappingFromText; changing one here alone
// makes saved mappings unreadable.
QString StyleName(TNumberStyle style)
{
    switch (style) {
    case TNumberStyle::Turkish:
        return QStringLiteral("tr");
    case TNumberStyle::English:
        return QStringLiteral("en");
    case TNumberStyle::Auto:
        break;
    }
    return QStringLiteral("auto");
}

// Cell text goes into error messages, so anything past 40 characters is cut and marked with an
// ellipsis.
QString Quoted(const QString &text)
{
    return u'"' + (text.size() > 40 ? text.left(40) + QStringLiteral("…") : text) + u'"';
}

} // namespace

// Column lists compare in order: sizes 0,1 and 1,0 are different mappings, as they also join a
// row's size parts in a different order.
bool operator==(const TImportMapping &a, const TImportMapping &b)
{
    return a.sheet == b.sheet && a.headerRow == b.headerRow && a.sizeColumns == b.sizeColumns &&
           a.priceColumns == b.priceColumns && a.numbers == b.numbers && a.threshold == b.threshold;
}

// Builds the key by which file sizes and list sizes are matched, so both sides must pass through
// here. "100 x 50 * 2.0 mm" becomes "100X50X2": upper case, one multiplication sign, no unit, no
// spaces, and each number in canonical form. Other characters are kept, which keeps sizes with
// different wording apart.
QString NormalizedSize(QStringView text)
{
    QString s = Upper(text);
    s.replace(u'×', u'X');
    s.replace(u'*', u'X');
    s.remove(QStringLiteral("MM"));
    QString out;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar ch = s[i];
        if (ch.isSpace()) {
            ++i;
            continue;
        }
        if (ch >= u'0' && ch <= u'9') {
            qsizetype j = i;
            bool separator = false;
            while (j < s.size()) {
                const QChar c = s[j];
                if (c >= u'0' && c <= u'9') {
                    // A "," or "." belongs to the number only if it is the first one and a digit
                    // follows. Otherwise the token ends there and the mark is copied as an
                    // ordinary character.
                    ++j;
                } else if ((c == u',' || c == u'.') && !separator && j + 1 < s.size() &&
                           s[j + 1] >= u'0' && s[j + 1] <= u'9') {
                    separator = true;
                    ++j;
                } else {
                    break;
                }
            }
            out += CanonicalNumber(QStringView(s).mid(i, j - i));
            i = j;
            continue;
        }
        out += ch;
        ++i;
    }
    return out;
}

// Returns hundredths as an integer, so thicknesses compare exactly: "0,8 mm" gives 80, "1.25"
// gives 125, "2" gives 200, and "HR_80" gives 80. Text of another form gives -1. "HR_0" gives 0,
// which FieldOfThickness turns away.
int ThicknessHundredths(QStringView text)
{
    QString s = Upper(text).trimmed();
    if (s.startsWith(u"HR_")) {
        const QStringView digits = QStringView(s).mid(3);
        // At most five digits, so toInt below cannot overflow.
        if (digits.isEmpty() || digits.size() > 5)
            return -1;
        for (QChar ch : digits) {
            if (ch < u'0' || ch > u'9')
                return -1;
        }
        return digits.toInt();
    }
    static const QRegularExpression form(
        QStringLiteral("^([0-9]{1,3})(?:[.,]([0-9]{1,3}))?\\s*(?:MM|HR)?$"));
    const QRegularExpressionMatch m = form.match(s);
    if (!m.hasMatch())
        return -1;
    QString fraction = m.captured(2);
    // Zeros past the second decimal carry no value: "1,250" is cut to "25" and gives 125, while
    // "1,255" still has three digits and is refused instead of rounded.
    while (fraction.size() > 2 && fraction.endsWith(u'0'))
        fraction.chop(1);
    if (fraction.size() > 2)
        return -1; // finer than a hundredth
    // Padding on the right makes "8" count as 80 hundredths, not 8.
    fraction = fraction.leftJustified(2, u'0');
    const int value = m.captured(1).toInt() * 100 + fraction.toInt();
    return value > 0 ? value : -1;
}

// With a fixed style this is ParseAs alone. With Auto, a text that gives two different values is
// refused and flagged, as "1.234" is (1234 or 1.234); "250" gives the same value both ways and
// passes. An empty result with ambiguous false means that the text is not a number in the tried
// styles.
std::optional<double> ReadPriceText(QStringView text, TNumberStyle style, bool *ambiguous)
{
    if (ambiguous)
        *ambiguous = false;
    if (style != TNumberStyle::Auto)
        return ParseAs(text, style);
    const std::optional<double> turkish = ParseAs(text, TNumberStyle::Turkish);
    const std::optional<double> english = ParseAs(text, TNumberStyle::English);
    if (turkish && english && *turkish != *english) {
        if (ambiguous)
            *ambiguous = true;
        return std::nullopt;
    }
    return turkish ? turkish : english;
}

// Takes the first of the top 30 rows with at least two cells naming a thickness of the list. One
// such cell may be chance, in a title for instance, so the first row with a single hit is only the
// fallback, and row 0 the last resort.
int GuessHeaderRow(const TSupplierSheet &sheet, const QStringList &priceFields)
{
    const int rows = int(std::min<qsizetype>(sheet.rows.size(), 30));
    int single = -1;
    for (int r = 0; r < rows; ++r) {
        int found = 0;
        for (const TSheetCell &cell : sheet.rows[r]) {
            if (!FieldOfThickness(ThicknessHundredths(CellText(&cell)), priceFields).isEmpty())
                ++found;
        }
        if (found >= 2)
            return r;
        if (found == 1 && single < 0)
            single = r;
    }
    return std::max(single, 0);
}

// Proposes columns from the header texts; nothing here looks at the cells below the header. The
// size or price list may come out empty, and BuildImportPreview refuses such a mapping with its
// own message.
TImportMapping SuggestMapping(const TSupplierSheet &sheet, int sheetIndex, int headerRow,
                              const QStringList &priceFields)
{
    TImportMapping mapping;
    mapping.sheet = sheetIndex;
    mapping.headerRow = headerRow;
    const int columns = sheet.columnCount();
    QSet<QString> taken;
    for (int c = 0; c < columns; ++c) {
        const QString text = CellText(sheet.cell(headerRow, c));
        if (text.isEmpty())
            continue;
        const QString field = FieldOfThickness(ThicknessHundredths(text), priceFields);
        // The first column of a thickness wins. A repeated one is left unmapped, because
        // BuildImportPreview refuses a field given to two columns.
        if (!field.isEmpty() && !taken.contains(field)) {
            taken.insert(field);
            mapping.priceColumns.append({c, field});
        } else if (field.isEmpty() && IsSizeHeader(text)) {
            mapping.sizeColumns.append(c);
        }
    }
    // Without a recognised size header, the leftmost column that is not a price column is
    // proposed.
    if (mapping.sizeColumns.isEmpty()) {
        for (int c = 0; c < columns; ++c) {
            const bool price =
                std::any_of(mapping.priceColumns.cbegin(), mapping.priceColumns.cend(),
                            [c](const auto &p) { return p.first == c; });
            if (!price) {
                mapping.sizeColumns.append(c);
                break;
            }
        }
    }
    return mapping;
}

// Identifies a layout by its header texts. Case, runs of spaces and blank cells at the end do not
// alter the key, but a blank cell between texts does, since it shifts the columns. A missing or
// wholly blank header row gives an empty key.
QString LayoutKey(const TSupplierSheet &sheet, int headerRow)
{
    QStringList texts;
    bool any = false;
    const int columns =
        headerRow >= 0 && headerRow < sheet.rows.size() ? int(sheet.rows[headerRow].size()) : 0;
    for (int c = 0; c < columns; ++c) {
        const QString text = Upper(CellText(sheet.cell(headerRow, c)).simplified());
        any = any || !text.isEmpty();
        texts << text;
    }
    if (!any)
        return QString();
    while (!texts.isEmpty() && texts.last().isEmpty())
        texts.removeLast();
    return QString::fromLatin1(
        QCryptographicHash::hash(texts.join(u'\x1f').toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(20));
}

// Gives for example "sheet=0;header=2;sizes=0,1;prices=3:HR_80;numbers=tr;threshold=10", with
// zero-based indices. The threshold is written with six significant digits, so a finer one comes
// back rounded. Keys and separators must stay in step with MappingFromText.
QString MappingText(const TImportMapping &mapping)
{
    QStringList sizes;
    for (int c : mapping.sizeColumns)
        sizes << QString::number(c);
    QStringList prices;
    for (const auto &[c, field] : mapping.priceColumns)
        prices << QString::number(c) + u':' + field;
    return QStringLiteral("sheet=%1;header=%2;sizes=%3;prices=%4;numbers=%5;threshold=%6")
        .arg(mapping.sheet)
        .arg(mapping.headerRow)
        .arg(sizes.join(u','), prices.join(u','), StyleName(mapping.numbers))
        .arg(mapping.threshold, 0, 'g', 6);
}

// Strict reader of MappingText's form: an unknown or repeated key, a bad value or an empty item,
// such as a trailing ";" leaves, voids the whole text. Keys may come in any order. One left out
// keeps the default of TImportMapping, except that sizes and prices must each name a column.
// Whether the columns exist in a sheet is not known here.
std::optional<TImportMapping> MappingFromText(const QString &text)
{
    TImportMapping mapping;
    QSet<QString> seen;
    const auto number = [](QStringView v, int &out) {
        bool ok = false;
        out = v.toInt(&ok);
        return ok && out >= 0 && out < 1048576;
    };
    for (const QString &item : text.split(u';')) {
        const qsizetype eq = item.indexOf(u'=');
        if (eq <= 0)
            return std::nullopt;
        const QString key = item.left(eq);
        const QStringView value = QStringView(item).mid(eq + 1);
        if (seen.contains(key))
            return std::nullopt;
        seen.insert(key);
        if (key == u"sheet") {
            if (!number(value, mapping.sheet))
                return std::nullopt;
        } else if (key == u"header") {
            if (!number(value, mapping.headerRow))
                return std::nullopt;
        } else if (key == u"sizes") {
            for (QStringView v : value.split(u',', Qt::SkipEmptyParts)) {
                int c = 0;
                if (!number(v, c))
                    return std::nullopt;
                mapping.sizeColumns << c;
            }
        } else if (key == u"prices") {
            for (QStringView v : value.split(u',', Qt::SkipEmptyParts)) {
                const qsizetype colon = v.indexOf(u':');
                int c = 0;
                // The field must also read as a thickness, so a price field of another form is
                // refused.
                if (colon <= 0 || !number(v.left(colon), c) || !IsPriceField(v.mid(colon + 1)) ||
                    ThicknessHundredths(v.mid(colon + 1)) < 0)
                    return std::nullopt;
                mapping.priceColumns.append({c, v.mid(colon + 1).toString()});
            }
        } else if (key == u"numbers") {
            if (value == u"auto")
                mapping.numbers = TNumberStyle::Auto;
            else if (value == u"tr")
                mapping.numbers = TNumberStyle::Turkish;
            else if (value == u"en")
                mapping.numbers = TNumberStyle::English;
            else
                return std::nullopt;
        } else if (key == u"threshold") {
            bool ok = false;
            mapping.threshold = value.toDouble(&ok);
            if (!ok || !(mapping.threshold >= 0 && mapping.threshold <= 1000))
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (mapping.sizeColumns.isEmpty() || mapping.priceColumns.isEmpty())
        return std::nullopt;
    return mapping;
}

// Works in passes: check the mapping, index the list, collect the price cells, settle the number
// style, then compare. Each pass relies on the ones before it. Sizes and columns that find no
// partner are only reported, while contradictions and unreadable prices end the whole preview.
TImportPreview BuildImportPreview(const TSupplierFile &file, const TImportMapping &mapping,
                                  const TImportList &list)
{
    TImportPreview preview;
    // Clears what was gathered so far, so a failed preview carries its message and no partial
    // changes.
    auto fail = [&preview](const QString &message) {
        preview = TImportPreview();
        preview.error = message;
        return preview;
    };
    if (mapping.sheet < 0 || mapping.sheet >= file.sheets.size())
        return fail(QStringLiteral("Seçilen sayfa dosyada yok."));
    const TSupplierSheet &sheet = file.sheets[mapping.sheet];
    if (mapping.sizeColumns.isEmpty())
        return fail(QStringLiteral("Ebat sütunu seçilmedi."));
    if (mapping.priceColumns.isEmpty())
        return fail(QStringLiteral("Hiçbir sütuna kalınlık verilmedi."));

    // The mapped columns and the list's field index of each price column.
    QSet<int> used(mapping.sizeColumns.cbegin(), mapping.sizeColumns.cend());
    // fieldIndex runs parallel to mapping.priceColumns, one entry for each, and is later indexed
    // by Pending::priceColumn. Since used starts with the size columns, a column mapped as both
    // size and price is caught as chosen twice.
    QHash<QString, int> fieldColumn;
    QList<int> fieldIndex;
    for (const auto &[c, field] : mapping.priceColumns) {
        const qsizetype f = list.priceFields.indexOf(field);
        if (f < 0)
            return fail(QStringLiteral("%1 sütununa verilen kalınlık (%2) bu listede yok.")
                            .arg(SheetColumnName(c), PriceCaption(field)));
        if (used.contains(c))
            return fail(QStringLiteral("%1 sütunu iki kez seçildi.").arg(SheetColumnName(c)));
        if (fieldColumn.contains(field))
            return fail(QStringLiteral("%1 ve %2 sütunlarına aynı kalınlık (%3) verildi.")
                            .arg(SheetColumnName(fieldColumn.value(field)), SheetColumnName(c),
                                 PriceCaption(field)));
        used.insert(c);
        fieldColumn.insert(field, c);
        fieldIndex << int(f);
    }

    for (const TMergedCells &m : sheet.merged) {
        // A merge that ends at or above the header is harmless, as in a title. One reaching below
        // it across a mapped column is refused, because one value would stand for several rows or
        // columns.
        if (m.bottom <= mapping.headerRow)
            continue;
        for (int c : std::as_const(used)) {
            if (c >= m.left && c <= m.right)
                return fail(
                    QStringLiteral("%1:%2 hücreleri birleştirilmiş; birleştirmeyi kaldırıp "
                                   "her satıra kendi değerini yazın.")
                        .arg(SheetCellName(m.top, m.left), SheetCellName(m.bottom, m.right)));
        }
    }

    // A list row is found by each of its sizes (a profile row holds up to
    // three sizes of one price) and by its sizes together (edges kept apart).
    QHash<QString, QList<int>> rowsOfSize;
    // A row with sizes "40x40" and "50x30" is found by "40X40", by "50X30" and by "40X40X50X30";
    // one with edges "40", "20", "2" is found by "40X20X2". The set drops equal keys, so a row
    // with a single size is not listed twice under it.
    for (int r = 0; r < list.rows.size(); ++r) {
        QStringList sizes;
        QSet<QString> keys;
        for (const QString &s : list.rows[r].sizes) {
            if (s.trimmed().isEmpty())
                continue;
            sizes << s.trimmed();
            keys.insert(NormalizedSize(s));
        }
        keys.insert(NormalizedSize(sizes.join(u'X')));
        for (const QString &key : std::as_const(keys)) {
            if (!key.isEmpty())
                rowsOfSize[key].append(r);
        }
    }
    // Names a list row in messages and changes. A row without sizes is named by its one-based
    // position.
    auto sizeOf = [&list](int r) {
        QStringList sizes;
        for (const QString &s : list.rows[r].sizes) {
            if (!s.trimmed().isEmpty())
                sizes << s.trimmed();
        }
        return sizes.isEmpty() ? QString::number(r + 1) + QStringLiteral(". satır")
                               : sizes.join(QStringLiteral(" / "));
    };

    // A price cell waiting to be read, kept because the number style depends on all of them. The
    // cell pointer leads into the caller's file, which outlives the call.
    struct Pending
    {
        int row;
        int column;
        int priceColumn; // index into mapping.priceColumns
        QList<int> listRows;
        const TSheetCell *cell;
    };
    QList<Pending> pending;
    QHash<QString, int> fileRowOfSize;
    for (int r = mapping.headerRow + 1; r < sheet.rows.size(); ++r) {
        QStringList parts;
        bool any = false;
        for (int c : mapping.sizeColumns) {
            const TSheetCell *cell = sheet.cell(r, c);
            // A formula in a size column stops the import even when the row would match nothing,
            // since its size cannot be relied on for matching. Price formulas matter only in
            // matched rows, further down.
            if (cell && cell->formula)
                return fail(QStringLiteral("%1 hücresinde formül var; listeyi tablo programında "
                                           "değerleriyle kaydedip yeniden deneyin.")
                                .arg(SheetCellName(r, c)));
            const QString text = CellText(cell);
            if (!text.isEmpty())
                parts << text;
        }
        for (const auto &[c, field] : mapping.priceColumns) {
            const TSheetCell *cell = sheet.cell(r, c);
            // A formula counts as content even without a value, so a row with a price but no size
            // is reported and not passed over as blank.
            any = any || (cell && (!cell->isEmpty() || cell->formula));
        }
        if (parts.isEmpty() && !any)
            continue;
        // Sizes spread over several columns are joined in mapping order: cells 40, 20 and 2 give
        // "40X20X2", the same key as a single cell "40x20x2".
        const QString key = NormalizedSize(parts.join(u'X'));
        const QString where = SheetCellName(r, mapping.sizeColumns.first());
        if (key.isEmpty()) {
            preview.unmatchedRows << where + QStringLiteral(": (ebat yok)");
            continue;
        }
        const auto found = rowsOfSize.constFind(key);
        if (found == rowsOfSize.cend()) {
            preview.unmatchedRows << where + QStringLiteral(": ") +
                                         parts.join(QStringLiteral(" / "));
            continue;
        }
        // Checked only after a match, so repeated sizes that the list lacks do not stop the
        // import. Equal prices do not excuse a repeat. Rows are shown one-based, as the
        // spreadsheet numbers them.
        if (fileRowOfSize.contains(key))
            return fail(QStringLiteral("%1 ve %2 satırlarında aynı ebat var (%3); hangisinin "
                                       "geçerli olduğu belli değil.")
                            .arg(QString::number(fileRowOfSize.value(key) + 1),
                                 QString::number(r + 1), parts.join(QStringLiteral(" / "))));
        fileRowOfSize.insert(key, r);
        for (int p = 0; p < mapping.priceColumns.size(); ++p) {
            const int c = mapping.priceColumns[p].first;
            const TSheetCell *cell = sheet.cell(r, c);
            // A blank price cell says nothing about the price: the old one stays and may show up
            // under unmentioned.
            if (!cell || (cell->isEmpty() && !cell->formula))
                continue;
            if (cell->formula)
                return fail(QStringLiteral("%1 hücresinde formül var; listeyi tablo programında "
                                           "değerleriyle kaydedip yeniden deneyin.")
                                .arg(SheetCellName(r, c)));
            pending.append({r, c, p, *found, cell});
        }
    }

    // How the texts write their numbers: as chosen, or as the file's own
    // unambiguous cells show.
    TNumberStyle style = mapping.numbers;
    if (style == TNumberStyle::Auto) {
        int decidedAt = -1;
        for (int i = 0; i < pending.size(); ++i) {
            const Pending &p = pending[i];
            if (p.cell->number)
                continue;
            const bool turkish = ParseAs(p.cell->text, TNumberStyle::Turkish).has_value();
            const bool english = ParseAs(p.cell->text, TNumberStyle::English).has_value();
            // A text that both styles read, or neither, decides nothing here. "12,50" reads only
            // as Turkish and so settles that "1.234" elsewhere in the file is 1234. If no cell
            // decides, the style stays Auto and ReadPriceText refuses the first text with two
            // values.
            if (turkish == english)
                continue;
            const TNumberStyle cellStyle = turkish ? TNumberStyle::Turkish : TNumberStyle::English;
            if (style == TNumberStyle::Auto) {
                style = cellStyle;
                decidedAt = i;
            } else if (style != cellStyle) {
                // The first deciding cell is named beside the contradicting one, so the user can
                // see both spellings.
                const Pending &first = pending[decidedAt];
                return fail(QStringLiteral("%1 hücresi (%2) ile %3 hücresi (%4) sayıları farklı "
                                           "biçimde yazıyor; sayı biçimini seçin.")
                                .arg(SheetCellName(first.row, first.column),
                                     Quoted(first.cell->text.trimmed()),
                                     SheetCellName(p.row, p.column),
                                     Quoted(p.cell->text.trimmed())));
            }
        }
    }

    QSet<qint64> mentioned;
    const qint64 fields = list.priceFields.size();
    // Each list cell and the file cell that gave it its price.
    QHash<qint64, QPair<const Pending *, double>> given;
    for (const Pending &p : std::as_const(pending)) {
        double value = 0;
        const QString where = SheetCellName(p.row, p.column);
        if (p.cell->number) {
            value = *p.cell->number;
        } else {
            bool ambiguous = false;
            const std::optional<double> read = ReadPriceText(p.cell->text, style, &ambiguous);
            if (ambiguous)
                return fail(QStringLiteral("%1 hücresindeki %2 iki türlü okunabiliyor (binlik "
                                           "ayraç ya da ondalık); sayı biçimini seçin.")
                                .arg(where, Quoted(p.cell->text.trimmed())));
            if (!read)
                return fail(QStringLiteral("%1 hücresi sayı değil: %2")
                                .arg(where, Quoted(p.cell->text.trimmed())));
            value = *read;
        }
        if (value < 0)
            return fail(QStringLiteral("%1 hücresinde eksi bir fiyat var.").arg(where));
        if (!fmt::inNumberRange(value))
            return fail(
                QStringLiteral("%1 hücresindeki sayı kabul edilen aralıkta değil.").arg(where));
        const int f = fieldIndex[p.priceColumn];
        const QString &field = list.priceFields[f];
        for (int lr : p.listRows) {
            // One number for each list cell: row 2, field 3 of 5 fields gives 2 * 5 + 3 = 13. It
            // is unique because f stays below fields.
            const qint64 key = qint64(lr) * fields + f;
            if (const auto before = given.constFind(key); before != given.cend()) {
                // Two file rows can reach the same list row through different keys, for instance
                // by two sizes of one profile. The same value twice is accepted and counted once;
                // different values are a contradiction.
                if (before->second != value)
                    return fail(QStringLiteral("%1 ve %2 hücreleri listenin aynı fiyatına (%3, "
                                               "%4) farklı değer veriyor.")
                                    .arg(SheetCellName(before->first->row, before->first->column),
                                         where, sizeOf(lr), PriceCaption(field)));
                continue;
            }
            given.insert(key, {&p, value});
            // Recorded before the comparison, so an unchanged price also counts as mentioned.
            mentioned.insert(key);
            // A row may hold fewer prices than the list has fields; the absent ones count as no
            // price.
            const std::optional<double> old =
                f < list.rows[lr].prices.size() ? list.rows[lr].prices[f] : std::nullopt;
            if (old && *old == value) {
                ++preview.unchanged;
                continue;
            }
            TImportChange change;
            change.listRow = lr;
            change.id = list.rows[lr].id;
            change.field = field;
            change.size = sizeOf(lr);
            change.caption = f < list.captions.size() ? list.captions[f] : PriceCaption(field);
            change.cell = where;
            // An old price of zero is treated like none, which also avoids dividing by it. Such a
            // change has no percent and is therefore flagged whatever the threshold.
            if (old && *old != 0) {
                change.oldValue = old;
                change.percent = (value - *old) / *old * 100.0;
            }
            change.newValue = value;
            // From 200 to 230 is 15 percent, flagged at a threshold of 10. The small margin keeps
            // a change of exactly the threshold from being flagged through floating-point
            // rounding.
            change.flagged =
                !change.percent || std::fabs(*change.percent) > mapping.threshold + 1e-9;
            if (change.flagged)
                ++preview.flagged;
            preview.changes.append(change);
        }
    }
    // Changes without a percent come first, then the largest moves in either direction, so -20
    // stands before +15. The stable sort leaves equals in file order.
    std::stable_sort(preview.changes.begin(), preview.changes.end(),
                     [](const TImportChange &a, const TImportChange &b) {
                         if (a.percent.has_value() != b.percent.has_value())
                             return !a.percent.has_value();
                         if (!a.percent)
                             return false;
                         return std::fabs(*a.percent) > std::fabs(*b.percent);
                     });

    const int columns = sheet.columnCount();
    for (int c = 0; c < columns; ++c) {
        if (used.contains(c))
            continue;
        bool holds = false;
        // Starts at the header row, so titles above it do not make a column count as filled.
        for (int r = mapping.headerRow; r < sheet.rows.size() && !holds; ++r) {
            const TSheetCell *cell = sheet.cell(r, c);
            holds = cell && !cell->isEmpty();
        }
        if (!holds)
            continue;
        const QString header = CellText(sheet.cell(mapping.headerRow, c));
        preview.unmatchedColumns << (header.isEmpty() ? SheetColumnName(c)
                                                      : SheetColumnName(c) + QStringLiteral(": ") +
                                                            header.simplified());
    }

    for (int lr = 0; lr < list.rows.size(); ++lr) {
        const QList<std::optional<double>> &prices = list.rows[lr].prices;
        // Both bounds are needed: prices may be shorter than the field list, and an index past
        // fields would run into the next row's keys. Empty and zero prices are not reported, as
        // there is no price for the file to leave out.
        for (int f = 0; f < prices.size() && f < fields; ++f) {
            if (!prices[f] || *prices[f] == 0 || mentioned.contains(qint64(lr) * fields + f))
                continue;
            preview.unmentioned << sizeOf(lr) + QStringLiteral(", ") +
                                       (f < list.captions.size()
                                            ? list.captions[f]
                                            : PriceCaption(list.priceFields[f]));
        }
    }
    return preview;
}
