/*
 * Turns numbers into display text by a pattern that is parsed once, in the constructor, into at
 * most three sections. formatTo() rounds the magnitude to decimal digits first and picks the
 * section from those digits, so the sign and the zero case follow what will be shown.
 * roundedDigits() does the rounding and formatDigits() lays the digits out with padding, grouping
 * and literals. The format() overloads wrap formatTo(), which replaces the content of its output,
 * whereas formatAbs() and formatDigits() append to it.
 */
#include "fmt/DisplayFormat.h"

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace fmt {

namespace {

// Splits at ';' outside quotes.
QStringList splitSections(const QString &pattern)
{
    // Quote characters stay in the pieces, because parseSection() needs them to tell literal text
    // from digit characters. The result has at least one piece, and "0;;" gives three, the last
    // two empty.
    QStringList out;
    QString current;
    QChar quote;
    for (const QChar c : pattern) {
        if (!quote.isNull()) {
            current += c;
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
            current += c;
        } else if (c == u';') {
            out << current;
            current.clear();
        } else {
            current += c;
        }
    }
    out << current;
    return out;
}

// The locale's separators, asked once per locale instead of once per
// number: each question builds a new string.
struct Separators
{
    QLocale locale;
    QString group;
    QString point;
};

const Separators &separatorsOf(const QLocale &locale)
{
    // Holds one locale per thread, so calls that alternate between two locales refill it each
    // time. The returned reference shows the new values after such a refill.
    thread_local Separators cached{QLocale::c(), QLocale::c().groupSeparator(),
                                   QLocale::c().decimalPoint()};
    if (!(cached.locale == locale))
        cached = {locale, locale.groupSeparator(), locale.decimalPoint()};
    return cached;
}

} // namespace

DisplayFormat::DisplayFormat(const QString &pattern)
    : m_pattern(pattern)
{
    // No sections at all selects the general number form in formatTo().
    if (pattern.isEmpty())
        return;
    const QStringList parts = splitSections(pattern);
    // Sections after the third are ignored.
    m_sectionCount = int(std::min<qsizetype>(parts.size(), 3));
    for (int i = 0; i < m_sectionCount; ++i)
        m_sections[i] = parseSection(parts.at(i));
}

// Reads a section in three stages: prefix, digit block, suffix. The first literal or quote after
// the digits closes the block for good, and later digit characters then count as literal text. For
// ",0.00 ₺" this gives grouping, minInt 1, minDec 2, maxDec 2 and the suffix " ₺".
DisplayFormat::Section DisplayFormat::parseSection(const QString &text)
{
    Section s;
    s.present = !text.isEmpty();
    bool inDigits = false;
    bool afterDigits = false;
    bool afterPoint = false;
    QChar quote;
    for (const QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (afterDigits ? s.suffix : s.prefix) += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            if (inDigits) {
                inDigits = false;
                afterDigits = true;
            }
            continue;
        }
        const bool digitChar = c == u'0' || c == u'#' || c == u',' || c == u'.';
        if (digitChar && !afterDigits) {
            inDigits = true;
            s.hasDigits = true;
            if (c == u',') {
                s.grouping = true;
            } else if (c == u'.') {
                afterPoint = true;
            } else if (afterPoint) {
                ++s.maxDec;
                // A forced digit also forces the places before it: "0.0#" gives minDec 1 and
                // maxDec 2, while "0.#0" gives 2 and 2.
                if (c == u'0')
                    s.minDec = s.maxDec;
            } else if (c == u'0') {
                ++s.minInt;
            }
            continue;
        }
        if (inDigits) {
            inDigits = false;
            afterDigits = true;
        }
        (afterDigits ? s.suffix : s.prefix) += c;
    }
    return s;
}

int DisplayFormat::decimals() const
{
    // -1 tells callers that there is no pattern and so no fixed number of decimals.
    return m_sectionCount > 0 ? m_sections[0].maxDec : -1;
}

// The decimal digits of a non-negative value rounded half away from zero at
// `decimals` places, taken from its shortest round-trip form: the number as
// it is written (2.675 → 2.68), as the quote arithmetic reads it too.
struct DisplayFormat::Digits
{
    char buf[400]; // integer digits, then the decimals
    int intLen = 0;
    int decLen = 0;

    const char *decimals() const { return buf + intLen; }
    bool isZero() const
    {
        for (int i = 0; i < intLen + decLen; ++i) {
            if (buf[i] != '0')
                return false;
        }
        return true;
    }
};

// Fills out with at least one integer digit followed by exactly the clamped number of decimals, so
// a pattern asking for more than 60 gets 60. absValue must be finite and not negative.
void DisplayFormat::roundedDigits(double absValue, int decimals, Digits &out)
{
    decimals = std::clamp(decimals, 0, 60); // the buffer holds 309 + 60 digits
    // Prices and quantities: scaled to whole units of the last decimal, the
    // value is exact enough to round by itself unless it lies next to a
    // half, where only the written form below decides.
    static constexpr double powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    if (decimals <= 9) {
        const double scaled = absValue * powers[decimals];
        if (scaled < 1e15) {
            const double whole = std::floor(scaled);
            const double fraction = scaled - whole;
            // The margin covers the error of the multiplication. 2.675 at two places scales to
            // about 267.5, too near the half, and goes on to the written form. The margin itself
            // passes 0.5 at about 5e13, so larger scaled values also take that route.
            if (std::abs(fraction - 0.5) > scaled * 1e-14 + 1e-12) {
                auto n = static_cast<unsigned long long>(whole) + (fraction > 0.5 ? 1 : 0);
                char digits[24];
                char *const end = digits + sizeof digits;
                char *first = end;
                do {
                    *--first = char('0' + n % 10);
                    n /= 10;
                } while (n);
                const int len = int(end - first);
                // Pads so that one integer digit remains: 0.05 at two places has n = 5, gets two
                // zeros and becomes "005", read as 0 and 05.
                const int pad = std::max(0, decimals + 1 - len);
                char *o = out.buf;
                for (int i = 0; i < pad; ++i)
                    *o++ = '0';
                while (first < end)
                    *o++ = *first++;
                out.intLen = pad + len - decimals;
                out.decLen = decimals;
                return;
            }
        }
    }
    char sci[40];
    // Without a precision argument to_chars writes the shortest text that reads back as the same
    // double, such as 2.675e+00.
    const auto res = std::to_chars(sci, sci + sizeof sci, absValue, std::chars_format::scientific);
    // Mantissa digits without the point, and the power of ten of the first.
    char mant[24];
    int n = 0;
    const char *p = sci;
    for (; p < res.ptr && *p != 'e'; ++p) {
        if (*p != '.')
            mant[n++] = *p;
    }
    int exponent = 0;
    // from_chars does not accept a leading plus sign, so it is stepped over; a minus is left for
    // it to read.
    if (p < res.ptr)
        std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), res.ptr, exponent);

    // Digit at 10^k, for k from max(exponent, 0) down to -(decimals + 1).
    auto digitAt = [&](int k) -> char {
        // Positions outside the mantissa read as zero, which supplies both the leading zeros of
        // small values and the trailing zeros of large ones.
        const int i = exponent - k;
        return i >= 0 && i < n ? mant[i] : '0';
    };
    const int top = std::max(exponent, 0);
    int len = 0;
    out.buf[len++] = '0'; // room for a carry
    for (int k = top; k >= -decimals; --k)
        out.buf[len++] = digitAt(k);
    // The first dropped digit alone decides the rounding. 2.675 gives "0267" with a dropped 5 and
    // becomes "0268"; 9.995 gives "0999" and carries through to "1000", shown as 10.00.
    if (digitAt(-decimals - 1) >= '5') {
        int i = len - 1;
        while (i >= 0 && out.buf[i] == '9')
            out.buf[i--] = '0';
        if (i >= 0)
            ++out.buf[i];
    }
    // Drop the carry digit when it stayed 0 (keep at least one integer digit).
    int first = 0;
    const int intDigits = top + 2; // carry + digits down to 10^0
    while (first < intDigits - 1 && out.buf[first] == '0')
        ++first;
    if (first > 0)
        std::memmove(out.buf, out.buf + first, std::size_t(len - first));
    out.intLen = intDigits - first;
    out.decLen = decimals;
}

void DisplayFormat::formatAbs(double absValue, const Section &s, const QLocale &locale,
                              QString &out)
{
    // A section of pure text shows no number.
    if (!s.hasDigits) {
        out += s.prefix;
        out += s.suffix;
        return;
    }
    Digits d;
    roundedDigits(absValue, s.maxDec, d);
    formatDigits(d, s, locale, out);
}

void DisplayFormat::formatDigits(const Digits &d, const Section &s, const QLocale &locale,
                                 QString &out)
{
    int decLen = d.decLen;
    // Optional decimals lose their trailing zeros down to minDec: under "0.0#" the digits 2.50 are
    // shown as 2.5.
    while (decLen > s.minDec && d.decimals()[decLen - 1] == '0')
        --decLen;
    // Leading zeros only as far as the pattern forces them.
    const char *intDigits = d.buf;
    int intLen = d.intLen;
    // With no forced integer digit a lone zero is dropped, so "#.00" shows 0.5 as .50. Only the
    // local count changes, since d.decimals() still relies on d.intLen.
    if (intLen == 1 && intDigits[0] == '0' && s.minInt == 0)
        intLen = 0;
    const int pad = std::max(0, s.minInt - intLen);

    const Separators &separators = separatorsOf(locale);
    const QString &group = separators.group;
    const QString &point = separators.point;
    const int total = pad + intLen;
    // Must match the separators the loop below writes, as the text is sized in advance. Seven
    // digits need (7 - 1) / 3 = 2, placed before the digits at index 1 and 4.
    const qsizetype groups = s.grouping && total > 0 ? (total - 1) / 3 : 0;
    const qsizetype length = s.prefix.size() + total + groups * group.size() +
                             (decLen > 0 ? point.size() + decLen : 0) + s.suffix.size();
    // Written in place: no temporary text, and out's storage is reused.
    const qsizetype start = out.size();
    // Appends after what out already holds, such as a minus sign.
    out.resize(start + length);
    QChar *p = out.data() + start;
    auto put = [&p](const QString &t) {
        std::copy(t.cbegin(), t.cend(), p);
        p += t.size();
    };
    put(s.prefix);
    for (int i = 0; i < total; ++i) {
        if (s.grouping && i > 0 && (total - i) % 3 == 0)
            put(group);
        *p++ = QLatin1Char(i < pad ? '0' : intDigits[i - pad]);
    }
    if (decLen > 0) {
        put(point);
        for (int i = 0; i < decLen; ++i)
            *p++ = QLatin1Char(d.decimals()[i]);
    }
    put(s.suffix);
}

QString DisplayFormat::format(double value, const QLocale &locale) const
{
    QString out;
    formatTo(value, locale, out);
    return out;
}

void DisplayFormat::formatTo(double value, const QLocale &locale, QString &out) const
{
    out.resize(0); // keeps the storage, unlike clear()
    // Infinity and NaN have no decimal digits, so they must leave before roundedDigits().
    if (!std::isfinite(value)) {
        out += locale.toString(value);
        return;
    }
    if (m_sectionCount == 0) {
        // Up to 15 significant digits, with the locale's decimal point but without its group
        // separators.
        QString general = locale.toString(value, 'g', 15);
        general.remove(locale.groupSeparator());
        out += general;
        return;
    }
    const Section &pos = m_sections[0];
    // Decide the sign on the value as it will be shown.
    Digits shown;
    // The positive section's decimals decide what counts as zero for every sign: -0.004 under
    // "0.00" rounds to 0.00 and takes the zero branch.
    roundedDigits(std::abs(value), pos.maxDec, shown);
    const bool isZero = shown.isZero();
    if (isZero) {
        if (m_sectionCount >= 3 && m_sections[2].present)
            formatAbs(0.0, m_sections[2], locale, out);
        else
            formatAbs(0.0, pos, locale, out);
        return;
    }
    if (value < 0) {
        if (m_sectionCount >= 2 && m_sections[1].present) {
            // No minus is added here: the negative section carries its own sign or brackets as
            // literal text. The digits already rounded are reused when both sections have the same
            // number of decimals.
            const Section &neg = m_sections[1];
            if (neg.hasDigits && neg.maxDec == pos.maxDec)
                formatDigits(shown, neg, locale, out);
            else
                formatAbs(-value, neg, locale, out);
            return;
        }
        out += u'-';
        formatDigits(shown, pos, locale, out);
        return;
    }
    if (!pos.hasDigits) {
        out += pos.prefix;
        out += pos.suffix;
        return;
    }
    formatDigits(shown, pos, locale, out);
}

QString DisplayFormat::format(const QVariant &value, const QLocale &locale) const
{
    QString out;
    formatTo(value, locale, out);
    return out;
}

void DisplayFormat::formatTo(const QVariant &value, const QLocale &locale, QString &out) const
{
    if (!value.isValid() || value.isNull()) {
        out.resize(0);
        return;
    }
    // Stored numbers are doubles and ints nearly always: no conversion lookup.
    switch (value.typeId()) {
    case QMetaType::Double:
        formatTo(*static_cast<const double *>(value.constData()), locale, out);
        return;
    case QMetaType::Int:
        formatTo(double(*static_cast<const int *>(value.constData())), locale, out);
        return;
    default:
        break;
    }
    // Other types go through QVariant's conversion; a value that does not convert to a number is
    // shown as its own text.
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok) {
        out = value.toString();
        return;
    }
    formatTo(d, locale, out);
}

// Parses the pattern on each call, so a loop does better to keep a DisplayFormat.
QString formatNumber(double value, const QString &pattern, const QLocale &locale)
{
    return DisplayFormat(pattern).format(value, locale);
}

} // namespace fmt
