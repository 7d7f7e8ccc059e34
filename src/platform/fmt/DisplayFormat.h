#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>

namespace fmt {

// A number display pattern in the style ",0.00 ₺;-,0.00 ₺" or "#,##0.00":
// sections positive;negative;zero, ',' asks for grouping, '0' is a forced and
// '#' an optional digit, '.' the decimal point, anything else (or text in
// quotes) is kept literally. Separators come from the locale. A value that
// rounds to zero never shows a minus sign.
class DisplayFormat
{
public:
    DisplayFormat() = default;
    explicit DisplayFormat(const QString &pattern);

    const QString &pattern() const { return m_pattern; }
    bool isEmpty() const { return m_pattern.isEmpty(); }
    // Most decimals the positive section shows.
    int decimals() const;

    QString format(double value, const QLocale &locale = QLocale()) const;
    // NULL (or an invalid variant) formats to the empty text.
    QString format(const QVariant &value, const QLocale &locale = QLocale()) const;
    // The same into out, whose storage is reused: for loops over many cells.
    void formatTo(double value, const QLocale &locale, QString &out) const;
    void formatTo(const QVariant &value, const QLocale &locale, QString &out) const;

private:
    struct Section
    {
        QString prefix;
        QString suffix;
        bool grouping = false;
        int minInt = 0;
        int minDec = 0;
        int maxDec = 0;
        bool hasDigits = false;
        bool present = false; // an empty section falls back to the first
    };
    struct Digits;
    static Section parseSection(const QString &text);
    static void roundedDigits(double absValue, int decimals, Digits &out);
    static void formatAbs(double absValue, const Section &s, const QLocale &locale, QString &out);
    static void formatDigits(const Digits &d, const Section &s, const QLocale &locale,
                             QString &out);

    QString m_pattern;
    Section m_sections[3];
    int m_sectionCount = 0;
};

QString formatNumber(double value, const QString &pattern, const QLocale &locale = QLocale());

} // namespace fmt
