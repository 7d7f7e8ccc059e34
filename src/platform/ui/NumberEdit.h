#pragma once

#include "fmt/DisplayFormat.h"

#include <QLineEdit>
#include <QVariant>

namespace ui {

// A one-line editor for numbers. Without the focus (and always while
// read-only) it shows its value in the display format; while the user types
// it shows the plain number with the locale's decimal separator and accepts
// only a sign, digits and, unless decimals() is 0, one decimal separator
// with at most decimals() digits after it. No grouping separators.
//
// value() is a NULL QVariant while the editor is empty (or holds only a
// sign), otherwise a double.
//
// valueChanged() fires after every edit of the text by the user (each
// keystroke, paste, cut, undo), and after every setValue() call, also when
// the new value equals the old one. Switching between the display format
// and the plain text on focus changes never fires it.
class NumberEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged USER true)
    Q_PROPERTY(int decimals READ decimals WRITE setDecimals)
    Q_PROPERTY(bool skipByTab READ skipByTab WRITE setSkipByTab)

public:
    explicit NumberEdit(QWidget *parent = nullptr);

    QVariant value() const { return m_value; }
    void setValue(const QVariant &value);
    // The value, or fallback while it is NULL.
    double number(double fallback = 0.0) const;

    // Digits allowed after the decimal separator; -1 leaves them free.
    void setDecimals(int decimals);
    int decimals() const { return m_decimals; }

    void setDisplayFormat(const fmt::DisplayFormat &format);
    void setDisplayFormat(const QString &pattern) { setDisplayFormat(fmt::DisplayFormat(pattern)); }
    const fmt::DisplayFormat &displayFormat() const { return m_format; }

    void setSkipByTab(bool skip);
    bool skipByTab() const;

    // The plain form of a value as typed: locale decimal separator, no grouping.
    static QString plainText(const QVariant &value, const QLocale &locale = QLocale());

signals:
    void valueChanged(const QVariant &value);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showValue();
    void onTextEdited(const QString &text);
    bool typing() const;

    QVariant m_value;
    int m_decimals = 2;
    fmt::DisplayFormat m_format;
    bool m_internal = false;
};

// Reads a plain number as NumberEdit accepts it; NULL for empty or a sign.
QVariant parsePlainNumber(const QString &text, const QLocale &locale = QLocale());

} // namespace ui
