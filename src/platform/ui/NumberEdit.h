#pragma once

#include "fmt/DisplayFormat.h"
#include "fmt/NumberRange.h"

#include <QLineEdit>
#include <QVariant>

#include <optional>

namespace ui {

// A one-line editor for numbers. Without the focus (and always while
// read-only) it shows its value in the display format; while the user types
// it shows the plain number with the locale's decimal separator and accepts
// only a sign, digits (ASCII or the locale's own) and, unless decimals() is
// 0, one decimal separator with at most decimals() digits after it; at most
// MaxIntegerDigits before it. No grouping separators. A key the number
// cannot take is refused visibly (a beep and a tip naming the reason), and
// after a refusal the following digits and separators are refused too until
// the user deletes, moves the cursor or leaves: what was meant as decimals
// never joins the whole part. The keypad's decimal key types the locale's
// separator; where that is not ".", a typed "." is taken as it while the
// text has none yet (with pointTip() shown). What the editor shows it holds:
// a text whose number a double cannot hold is refused, and what plainText()
// writes reads back under the same locale.
//
// value() is a NULL QVariant while the editor is empty (or holds only a
// sign), otherwise a double.
//
// valueChanged() fires after every edit of the text by the user (each
// keystroke, paste, cut, undo), and after a setValue() that changes the
// value; setValue() with the value the editor holds does nothing at all.
// Switching between the display format and the plain text on focus changes
// never fires it.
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

    // The largest value the user may type, and what a refused one is told.
    void setMaximum(std::optional<double> maximum, const QString &refusal = QString());
    std::optional<double> maximum() const { return m_maximum; }

    // The tip shown when a typed "." is taken as the decimal separator;
    // the application gives it, for every editor at once.
    static void setPointTip(const QString &tip);
    static QString pointTip();

    // The plain form of a value as typed: locale decimal separator, no grouping.
    static QString plainText(const QVariant &value, const QLocale &locale = QLocale());

    static constexpr int MaxIntegerDigits = fmt::MaxIntegerDigits;
    // Why the editor would refuse this text with this many decimals (-1:
    // free), in Turkish; empty when it takes it.
    static QString refusalReason(const QString &text, int decimals,
                                 const QLocale &locale = QLocale());
    // The last refusal shown, until the next accepted edit.
    QString lastRefusal() const { return m_lastRefusal; }

signals:
    void valueChanged(const QVariant &value);
    // A typed or pasted text was refused; why is what the user was shown.
    void inputRefused(const QString &why);
    // A typed "." went in as the locale's decimal separator.
    void pointTakenAsDecimal();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void showValue();
    void onTextEdited(const QString &text);
    bool typing() const;
    void refuse(const QString &why);
    void showTip(const QString &tip);

    QVariant m_value;
    int m_decimals = 2;
    fmt::DisplayFormat m_format;
    bool m_internal = false;
    QString m_lastRefusal;
    std::optional<double> m_maximum;
    QString m_maximumRefusal;
    // Set by a refusal: digits and separators stay refused until another key.
    bool m_refusing = false;
};

// Reads a plain number as NumberEdit accepts it; NULL for empty or a sign.
QVariant parsePlainNumber(const QString &text, const QLocale &locale = QLocale());

} // namespace ui
