#include "fmt/DisplayFormat.h"

#include <cmath>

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

QString DisplayFormat::formatAbs(double absValue, const Section &s, const QLocale &locale)
{
    if (!s.hasDigits)
        return s.prefix + s.suffix;
    // Round in decimal text form first, so grouping sees the rounded value.
    QString digits = QString::number(absValue, 'f', s.maxDec);
    QString intPart = digits;
    QString decPart;
    const qsizetype dot = digits.indexOf(u'.');
    if (dot >= 0) {
        intPart = digits.left(dot);
        decPart = digits.mid(dot + 1);
    }
    while (decPart.size() > s.minDec && decPart.endsWith(u'0'))
        decPart.chop(1);
    // Leading zeros only as far as the pattern forces them.
    while (intPart.size() > 1 && intPart.startsWith(u'0'))
        intPart.remove(0, 1);
    if (intPart == u"0" && s.minInt == 0)
        intPart.clear();
    while (intPart.size() < s.minInt)
        intPart.prepend(u'0');
    if (s.grouping && intPart.size() > 3) {
        const QString group = locale.groupSeparator();
        QString grouped;
        const qsizetype n = intPart.size();
        for (qsizetype i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0)
                grouped += group;
            grouped += intPart.at(i);
        }
        intPart = grouped;
    }
    QString out = s.prefix + intPart;
    if (!decPart.isEmpty())
        out += locale.decimalPoint() + decPart;
    return out + s.suffix;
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
    const double shown = std::abs(QString::number(value, 'f', pos.maxDec).toDouble());
    const bool isZero = shown == 0.0;
    if (isZero) {
        if (m_sectionCount >= 3 && m_sections[2].present)
            return formatAbs(0.0, m_sections[2], locale);
        return formatAbs(0.0, pos, locale);
    }
    if (value < 0) {
        if (m_sectionCount >= 2 && m_sections[1].present)
            return formatAbs(-value, m_sections[1], locale);
        return u'-' + formatAbs(-value, pos, locale);
    }
    return formatAbs(value, pos, locale);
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
