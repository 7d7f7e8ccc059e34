#include "fmt/DisplayFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace fmt {

namespace {

// Splits at ';' outside quotes.
QStringList splitSections(const QString &pattern)
{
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

} // namespace

DisplayFormat::DisplayFormat(const QString &pattern)
    : m_pattern(pattern)
{
    if (pattern.isEmpty())
        return;
    const QStringList parts = splitSections(pattern);
    m_sectionCount = int(std::min<qsizetype>(parts.size(), 3));
    for (int i = 0; i < m_sectionCount; ++i)
        m_sections[i] = parseSection(parts.at(i));
}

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

void DisplayFormat::roundedDigits(double absValue, int decimals, Digits &out)
{
    decimals = std::clamp(decimals, 0, 60); // the buffer holds 309 + 60 digits
    char sci[40];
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
    if (p < res.ptr)
        std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), res.ptr, exponent);

    // Digit at 10^k, for k from max(exponent, 0) down to -(decimals + 1).
    auto digitAt = [&](int k) -> char {
        const int i = exponent - k;
        return i >= 0 && i < n ? mant[i] : '0';
    };
    const int top = std::max(exponent, 0);
    int len = 0;
    out.buf[len++] = '0'; // room for a carry
    for (int k = top; k >= -decimals; --k)
        out.buf[len++] = digitAt(k);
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

QString DisplayFormat::formatAbs(double absValue, const Section &s, const QLocale &locale)
{
    if (!s.hasDigits)
        return s.prefix + s.suffix;
    Digits d;
    roundedDigits(absValue, s.maxDec, d);
    return formatDigits(d, s, locale);
}

QString DisplayFormat::formatDigits(const Digits &d, const Section &s, const QLocale &locale)
{
    int decLen = d.decLen;
    while (decLen > s.minDec && d.decimals()[decLen - 1] == '0')
        --decLen;
    // Leading zeros only as far as the pattern forces them.
    const char *intDigits = d.buf;
    int intLen = d.intLen;
    if (intLen == 1 && intDigits[0] == '0' && s.minInt == 0)
        intLen = 0;
    const int pad = std::max(0, s.minInt - intLen);

    const QString group = s.grouping ? locale.groupSeparator() : QString();
    const QString point = decLen > 0 ? locale.decimalPoint() : QString();
    QString out;
    out.reserve(s.prefix.size() + pad + intLen + intLen / 3 * group.size() + point.size() + decLen +
                s.suffix.size());
    out += s.prefix;
    const int total = pad + intLen;
    for (int i = 0; i < total; ++i) {
        if (s.grouping && i > 0 && (total - i) % 3 == 0)
            out += group;
        out += QLatin1Char(i < pad ? '0' : intDigits[i - pad]);
    }
    if (decLen > 0) {
        out += point;
        out += QLatin1String(d.decimals(), decLen);
    }
    out += s.suffix;
    return out;
}

QString DisplayFormat::format(double value, const QLocale &locale) const
{
    if (!std::isfinite(value))
        return locale.toString(value);
    if (m_sectionCount == 0) {
        QString general = locale.toString(value, 'g', 15);
        general.remove(locale.groupSeparator());
        return general;
    }
    const Section &pos = m_sections[0];
    // Decide the sign on the value as it will be shown.
    Digits shown;
    roundedDigits(std::abs(value), pos.maxDec, shown);
    const bool isZero = shown.isZero();
    if (isZero) {
        if (m_sectionCount >= 3 && m_sections[2].present)
            return formatAbs(0.0, m_sections[2], locale);
        return formatAbs(0.0, pos, locale);
    }
    if (value < 0) {
        if (m_sectionCount >= 2 && m_sections[1].present) {
            const Section &neg = m_sections[1];
            if (neg.hasDigits && neg.maxDec == pos.maxDec)
                return formatDigits(shown, neg, locale);
            return formatAbs(-value, neg, locale);
        }
        return u'-' + formatDigits(shown, pos, locale);
    }
    if (!pos.hasDigits)
        return pos.prefix + pos.suffix;
    return formatDigits(shown, pos, locale);
}

QString DisplayFormat::format(const QVariant &value, const QLocale &locale) const
{
    if (!value.isValid() || value.isNull())
        return QString();
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok)
        return value.toString();
    return format(d, locale);
}

QString formatNumber(double value, const QString &pattern, const QLocale &locale)
{
    return DisplayFormat(pattern).format(value, locale);
}

} // namespace fmt
