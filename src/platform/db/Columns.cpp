/*
 * Keeps one field's cells in the array that suits its kind, with a bit set marking the nulls. Row
 * r is entry r of that array and bit r of the set, so each operation has to keep array, bits and
 * m_size in step. A text row is a start and a length in a shared character pool; replaced or
 * removed texts leave unused characters behind, which set() squeezes out when they become too
 * many. Values pass in and out as QVariant, with direct routes for texts and numbers.
 */
#include "db/Columns.h"

#include "db/Error.h"

#include <limits>

namespace db {

Column::Column(FieldKind kind)
    : m_kind(kind)
{
    // The store is picked once and decides which array is used; the others stay empty. Booleans
    // share Int32 as 0 or 1, so code reading that store must also look at m_kind.
    switch (kind) {
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::Boolean:
        m_store = Store::Int32;
        break;
    case FieldKind::BigInt:
        m_store = Store::Int64;
        break;
    case FieldKind::Double:
        m_store = Store::Double;
        break;
    case FieldKind::Text:
    case FieldKind::FixedText:
    case FieldKind::TextBlob:
        m_store = Store::Text;
        break;
    default:
        m_store = Store::Variant;
        break;
    }
}

QVariant Column::value(std::size_t row) const
{
    // A null cell gives an invalid QVariant whatever the kind; its array entry is mere filler.
    if (isNull(row))
        return QVariant();
    switch (m_store) {
    case Store::Int32:
        if (m_kind == FieldKind::Boolean)
            return QVariant(m_int32[row] != 0);
        return QVariant(int(m_int32[row]));
    case Store::Int64:
        return QVariant(qlonglong(m_int64[row]));
    case Store::Double:
        return QVariant(m_doubles[row]);
    case Store::Text:
        return QVariant(text(row).toString());
    case Store::Variant:
        return m_variants[row];
    }
    return QVariant();
}

QStringView Column::text(std::size_t row) const
{
    if (m_store != Store::Text || isNull(row))
        return QStringView();
    const Span s = m_spans[row];
    return QStringView(m_chars.data() + s.start, qsizetype(s.size));
}

bool Column::holds(std::size_t row, const QVariant &value) const
{
    // A value of the kind's own type is never null; only the type is asked
    // of the QVariant, once.
    const QMetaType type = value.metaType();
    const bool null = isNull(row);
    switch (m_store) {
    case Store::Int32:
        if (m_kind == FieldKind::Boolean) {
            if (type == QMetaType::fromType<bool>())
                return !null &&
                       *static_cast<const bool *>(value.constData()) == (m_int32[row] != 0);
        } else if (type == QMetaType::fromType<int>()) {
            return !null && *static_cast<const int *>(value.constData()) == m_int32[row];
        }
        break;
    case Store::Int64:
        if (type == QMetaType::fromType<qlonglong>())
            return !null && *static_cast<const qlonglong *>(value.constData()) == m_int64[row];
        break;
    case Store::Double:
        // Doubles are compared exactly: a cell holding 0.1 + 0.2 does not hold 0.3.
        if (type == QMetaType::fromType<double>())
            return !null && *static_cast<const double *>(value.constData()) == m_doubles[row];
        break;
    case Store::Text:
        if (type == QMetaType::fromType<QString>())
            return !null &&
                   QStringView(*static_cast<const QString *>(value.constData())) == text(row);
        break;
    case Store::Variant:
        if (null)
            return !type.isValid() || value.isNull();
        // The types are compared first because QVariant's own comparison may convert between
        // numeric types.
        return type == m_variants[row].metaType() && value == m_variants[row];
    }
    // Reached when the value is not of the store's own type: only null against null matches. An
    // int 5 asked of a BigInt cell holding 5 therefore gives false.
    return null && (!type.isValid() || value.isNull());
}

void Column::setNullBit(std::size_t row, bool null)
{
    // Row 70, for example, is bit 6 of word 1.
    const quint64 bit = quint64(1) << (row & 63);
    if (null)
        m_nulls[row >> 6] |= bit;
    else
        m_nulls[row >> 6] &= ~bit;
}

void Column::appendNull()
{
    // A filler entry goes into the array even though the cell is null, or the indexes of later
    // rows would no longer match their null bits.
    switch (m_store) {
    case Store::Int32:
        m_int32.push_back(0);
        break;
    case Store::Int64:
        m_int64.push_back(0);
        break;
    case Store::Double:
        m_doubles.push_back(0);
        break;
    case Store::Text:
        m_spans.push_back({quint32(m_chars.size()), 0});
        break;
    case Store::Variant:
        m_variants.emplace_back();
        break;
    }
    pushNullBit(true);
}

Column::Span Column::putText(QStringView text)
{
    // Spans store 32-bit positions, so the whole pool, unused characters included, is limited to
    // 4294967295 characters. The check comes before the pool grows. The text must not be a view
    // into this same pool, because extend() may move the storage before the copy.
    const std::size_t start = m_chars.size();
    if (start + std::size_t(text.size()) > std::numeric_limits<quint32>::max())
        throw Error(QStringLiteral("The texts of a field exceed the size a data set can hold"));
    char16_t *out = m_chars.extend(std::size_t(text.size()));
    if (!text.isEmpty())
        std::memcpy(out, text.utf16(), std::size_t(text.size()) * sizeof(char16_t));
    return {quint32(start), quint32(text.size())};
}

void Column::appendUtf8(const char *text, std::size_t bytes)
{
    if (m_store != Store::Text) {
        append(QVariant(QString::fromUtf8(text, qsizetype(bytes))));
        return;
    }
    // Sizes and names are ASCII nearly always: widened straight into the pool.
    unsigned char any = 0;
    // Collects the top bits of all bytes, so one test afterwards tells whether any is outside
    // ASCII. The letter é arrives as C3 A9, which combine to EB, and takes the slower decoding
    // route. An empty text gives 0 and becomes a non-null cell of length 0.
    for (std::size_t i = 0; i < bytes; ++i)
        any |= static_cast<unsigned char>(text[i]);
    if (any < 0x80) {
        const std::size_t start = m_chars.size();
        if (start + bytes > std::numeric_limits<quint32>::max())
            throw Error(QStringLiteral("The texts of a field exceed the size a data set can hold"));
        char16_t *out = m_chars.extend(bytes);
        for (std::size_t i = 0; i < bytes; ++i)
            out[i] = static_cast<unsigned char>(text[i]);
        m_spans.push_back({quint32(start), quint32(bytes)});
    } else {
        m_spans.push_back(putText(QString::fromUtf8(text, qsizetype(bytes))));
    }
    pushNullBit(false);
}

void Column::append(const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        appendNull();
        return;
    }
    switch (m_store) {
    case Store::Int32:
        // The conversions yield 0 for a value that does not fit the type, without an error, so
        // callers must pass values already converted to the field's kind.
        m_int32.push_back(m_kind == FieldKind::Boolean ? qint32(value.toBool()) : value.toInt());
        break;
    case Store::Int64:
        m_int64.push_back(value.toLongLong());
        break;
    case Store::Double:
        m_doubles.push_back(value.toDouble());
        break;
    case Store::Text:
        if (value.typeId() == QMetaType::QString)
            m_spans.push_back(putText(*static_cast<const QString *>(value.constData())));
        else
            m_spans.push_back(putText(value.toString()));
        break;
    case Store::Variant:
        m_variants.push_back(value);
        break;
    }
    pushNullBit(false);
}

void Column::set(std::size_t row, const QVariant &value)
{
    const bool null = !value.isValid() || value.isNull();
    switch (m_store) {
    case Store::Int32:
        m_int32[row] =
            null ? 0 : (m_kind == FieldKind::Boolean ? qint32(value.toBool()) : value.toInt());
        break;
    case Store::Int64:
        m_int64[row] = null ? 0 : value.toLongLong();
        break;
    case Store::Double:
        m_doubles[row] = null ? 0 : value.toDouble();
        break;
    case Store::Text: {
        Span &s = m_spans[row];
        // Has to outlive the view below, which points into it when the value is not a QString.
        const QString converted =
            null || value.typeId() == QMetaType::QString ? QString() : value.toString();
        const QStringView text = null ? QStringView()
                                 : value.typeId() == QMetaType::QString
                                     ? QStringView(*static_cast<const QString *>(value.constData()))
                                     : QStringView(converted);
        const std::size_t n = std::size_t(text.size());
        if (n <= s.size) {
            // Fits where the old text was: the rest of it is left unused.
            if (n)
                std::memcpy(m_chars.data() + s.start, text.utf16(), n * sizeof(char16_t));
            // Writing 4 characters over 10 keeps the start, sets the size to 4 and counts 6 as
            // unused. A null has length 0, so it gives up the whole old text.
            m_unusedChars += s.size - n;
            s.size = quint32(n);
        } else {
            // A longer text goes to the end of the pool and its old place is abandoned.
            m_unusedChars += s.size;
            s = putText(text);
        }
        // Both limits must be passed: 5001 unused of 10000 characters triggers compaction, while
        // 2900 of 3000 does not, as so small a gain is not worth a full copy. The span is already
        // updated here, which compactTexts() relies on.
        if (m_unusedChars > 4096 && m_unusedChars > m_chars.size() / 2)
            compactTexts();
        break;
    }
    case Store::Variant:
        m_variants[row] = null ? QVariant() : value;
        break;
    }
    setNullBit(row, null);
}

void Column::compactTexts()
{
    PodArray<char16_t> chars;
    // Exactly the characters still in use, so the new pool need not grow during the loop.
    chars.reserve(m_chars.size() - m_unusedChars);
    for (std::size_t r = 0; r < m_size; ++r) {
        Span &s = m_spans[r];
        char16_t *out = chars.extend(s.size);
        if (s.size)
            std::memcpy(out, m_chars.data() + s.start, s.size * sizeof(char16_t));
        s.start = quint32(out - chars.data());
    }
    // The move assignment swaps the pools; the old storage is freed with the local variable.
    m_chars = std::move(chars);
    m_unusedChars = 0;
}

void Column::remove(std::size_t row)
{
    switch (m_store) {
    case Store::Int32:
        m_int32.erase(row);
        break;
    case Store::Int64:
        m_int64.erase(row);
        break;
    case Store::Double:
        m_doubles.erase(row);
        break;
    case Store::Text:
        // The characters stay in the pool and are only counted; a later set() may reclaim them.
        m_unusedChars += m_spans[row].size;
        m_spans.erase(row);
        break;
    case Store::Variant:
        m_variants.erase(m_variants.begin() + std::ptrdiff_t(row));
        break;
    }
    // The null bits above row move down by one.
    const std::size_t words = m_nulls.size();
    std::size_t w = row >> 6;
    const quint64 below = (quint64(1) << (row & 63)) - 1;
    quint64 carry = w + 1 < words ? m_nulls[w + 1] & 1u : 0;
    // Bits below the row stay, those above shift down, and the next word's lowest bit enters at
    // the top. Removing row 2 from binary 10110 keeps 10, shifts the rest to 1000 and gives 1010.
    // The last word takes in a 0, so bits past the end stay clear, as pushNullBit() needs: it only
    // ORs into them.
    m_nulls[w] = (m_nulls[w] & below) | ((m_nulls[w] >> 1) & ~below) | (carry << 63);
    for (++w; w < words; ++w) {
        carry = w + 1 < words ? m_nulls[w + 1] & 1u : 0;
        m_nulls[w] = (m_nulls[w] >> 1) | (carry << 63);
    }
    --m_size;
    // Going from 65 to 64 rows drops the second word. pushNullBit() adds a fresh word at row 64,
    // so a leftover one would put the words out of step.
    if (((m_size + 63) >> 6) < m_nulls.size())
        m_nulls.resize((m_size + 63) >> 6, 0);
}

void Column::clear()
{
    m_size = 0;
    m_nulls.clear();
    m_int32.clear();
    m_int64.clear();
    m_doubles.clear();
    m_spans.clear();
    m_chars.clear();
    m_unusedChars = 0;
    m_variants.clear();
}

void Column::reserve(std::size_t rows)
{
    // Rounded up to whole words: 65 rows need 2. The character pool is not reserved, since text
    // lengths are unknown here.
    m_nulls.reserve((rows + 63) >> 6);
    switch (m_store) {
    case Store::Int32:
        m_int32.reserve(rows);
        break;
    case Store::Int64:
        m_int64.reserve(rows);
        break;
    case Store::Double:
        m_doubles.reserve(rows);
        break;
    case Store::Text:
        m_spans.reserve(rows);
        break;
    case Store::Variant:
        m_variants.reserve(rows);
        break;
    }
}

void Column::resize(std::size_t rows)
{
    // Cut from the end, so no remaining values have to move.
    while (m_size > rows)
        remove(m_size - 1);
    while (m_size < rows)
        appendNull();
}

} // namespace db
