#pragma once

#include "db/DataSet.h"

#include <QStringView>
#include <QVariant>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace db {

// A growable array of plain values that grows in place where the allocator
// can (large blocks are remapped, not copied), and is copied byte for byte.
template<typename T> class PodArray
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    PodArray() = default;
    PodArray(const PodArray &other) { *this = other; }
    PodArray &operator=(const PodArray &other)
    {
        if (this == &other)
            return *this;
        m_size = 0;
        reserve(other.m_size);
        if (other.m_size)
            std::memcpy(m_data, other.m_data, other.m_size * sizeof(T));
        m_size = other.m_size;
        return *this;
    }
    PodArray(PodArray &&other) noexcept
        : m_data(std::exchange(other.m_data, nullptr))
        , m_size(std::exchange(other.m_size, 0))
        , m_capacity(std::exchange(other.m_capacity, 0))
    {}
    PodArray &operator=(PodArray &&other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
        return *this;
    }
    ~PodArray() { std::free(m_data); }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    T *data() { return m_data; }
    const T *data() const { return m_data; }
    T &operator[](std::size_t i) { return m_data[i]; }
    const T &operator[](std::size_t i) const { return m_data[i]; }

    void reserve(std::size_t capacity)
    {
        if (capacity <= m_capacity)
            return;
        void *p = std::realloc(m_data, capacity * sizeof(T));
        if (!p)
            throw std::bad_alloc();
        m_data = static_cast<T *>(p);
        m_capacity = capacity;
    }
    void push_back(T value)
    {
        if (m_size == m_capacity)
            grow(m_size + 1);
        m_data[m_size++] = value;
    }
    // Room for n more values at the end; returns where they go.
    T *extend(std::size_t n)
    {
        if (m_size + n > m_capacity)
            grow(m_size + n);
        T *at = m_data + m_size;
        m_size += n;
        return at;
    }
    void resize(std::size_t n, T fill)
    {
        if (n > m_size) {
            T *at = extend(n - m_size);
            std::fill(at, m_data + n, fill);
        }
        m_size = n;
    }
    void erase(std::size_t i)
    {
        std::memmove(m_data + i, m_data + i + 1, (m_size - i - 1) * sizeof(T));
        --m_size;
    }
    void clear() { m_size = 0; }
    void release()
    {
        std::free(m_data);
        m_data = nullptr;
        m_size = m_capacity = 0;
    }

private:
    void grow(std::size_t needed)
    {
        std::size_t capacity = m_capacity + m_capacity / 2 + 16;
        reserve(capacity < needed ? needed : capacity);
    }

    T *m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

// One field's values over all rows of a data set, kept by type instead of a
// QVariant per cell: whole numbers and doubles in arrays, texts in one
// UTF-16 pool, nulls in a bit set; only dates, times and blobs are kept as
// QVariant. A value goes in already converted to its field's kind
// (DataSet::coerce) and comes out as the QVariant type that kind names.
class Column
{
public:
    explicit Column(FieldKind kind);
    Column(const Column &other) = default;
    Column &operator=(const Column &other) = default;

    FieldKind kind() const { return m_kind; }
    std::size_t size() const { return m_size; }
    bool isNull(std::size_t row) const { return (m_nulls[row >> 6] >> (row & 63)) & 1u; }
    QVariant value(std::size_t row) const;
    // A text cell without a copy; empty for null cells and other kinds.
    // Valid until the column changes.
    QStringView text(std::size_t row) const;
    bool isText() const { return m_store == Store::Text; }
    // A number cell as a double without a QVariant; false for a null cell
    // and for fields that hold no numbers.
    bool number(std::size_t row, double &out) const
    {
        if (isNull(row))
            return false;
        switch (m_store) {
        case Store::Double:
            out = m_doubles[row];
            return true;
        case Store::Int32:
            out = m_int32[row];
            return m_kind != FieldKind::Boolean;
        case Store::Int64:
            out = double(m_int64[row]);
            return true;
        default:
            return false;
        }
    }
    // Whether the cell holds value: both null, or the same type and value.
    bool holds(std::size_t row, const QVariant &value) const;

    void appendNull();
    void appendDouble(double value)
    {
        if (m_store != Store::Double) {
            append(QVariant(value));
            return;
        }
        m_doubles.push_back(value);
        pushNullBit(false);
    }
    void appendInt(qint32 value)
    {
        if (m_store != Store::Int32 || m_kind == FieldKind::Boolean) {
            append(QVariant(int(value)));
            return;
        }
        m_int32.push_back(value);
        pushNullBit(false);
    }
    // UTF-8 as the engine sends it.
    void appendUtf8(const char *text, std::size_t bytes);
    void append(const QVariant &value);
    void set(std::size_t row, const QVariant &value);
    void remove(std::size_t row);
    // Every value goes; the storage stays for the next fill.
    void clear();
    void reserve(std::size_t rows);
    // Grown with nulls or cut to rows.
    void resize(std::size_t rows);

private:
    enum class Store : quint8 { Int32, Int64, Double, Text, Variant };
    struct Span
    {
        quint32 start;
        quint32 size;
    };

    // One bit set per 64 rows: a row starting a set adds a word.
    void pushNullBit(bool null)
    {
        if ((m_size & 63) == 0)
            m_nulls.push_back(0);
        m_nulls[m_size >> 6] |= quint64(null) << (m_size & 63);
        ++m_size;
    }
    void setNullBit(std::size_t row, bool null);
    Span putText(QStringView text);
    void compactTexts();

    FieldKind m_kind;
    Store m_store;
    std::size_t m_size = 0;
    PodArray<quint64> m_nulls;
    PodArray<qint32> m_int32;
    PodArray<qint64> m_int64;
    PodArray<double> m_doubles;
    PodArray<Span> m_spans;
    PodArray<char16_t> m_chars;
    std::size_t m_unusedChars = 0; // pool characters no span points at
    std::vector<QVariant> m_variants;
};

} // namespace db
