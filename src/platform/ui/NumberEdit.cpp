/*
 * Turns text into a double and back for a number field, and checks what the user types on the way.
 * toCForm() rewrites the locale's text in ASCII and fromCForm() makes the double of it; the
 * validator, parsePlainNumber() and refusalReason() share this pair, so they agree on what a
 * number is. A typed or pasted text is first tried on a copy of the content, then refused with a
 * tip or inserted, after which textEdited brings m_value up to date. showValue() goes the other
 * way, from m_value to the text.
 */
#include "ui/NumberEdit.h"

#include "ui/EditorLook.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QValidator>

#include <QApplication>
#include <QToolTip>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace ui {

namespace {

// How the locale writes a plain number: its signs may be longer than one
// character (Arabic puts a letter mark before the minus) and its digits may
// be its own.
struct Syntax
{
    explicit Syntax(const QLocale &locale)
        : point(locale.decimalPoint())
        , minus(locale.negativeSign())
        , plus(locale.positiveSign())
    {
        // A zero that is ASCII or longer than one UTF-16 unit leaves nativeZero at 0, and digit()
        // then takes ASCII digits alone.
        const QString zero = locale.zeroDigit();
        if (zero.size() == 1 && zero.at(0) != u'0')
            nativeZero = zero.at(0).unicode();
    }

    // The length of a sign at the start of text, 0 for none; negative is
    // set for a minus.
    qsizetype sign(QStringView text, bool *negative = nullptr) const
    {
        // Every text starts with an empty string, so without the isEmpty() test a locale with an
        // empty minus would make every number negative.
        auto starts = [text](const QString &s) { return !s.isEmpty() && text.startsWith(s); };
        qsizetype n = 0;
        bool minusSign = false;
        if (starts(minus)) {
            n = minus.size();
            minusSign = true;
        } else if (starts(plus)) {
            n = plus.size();
        } else if (!text.isEmpty() && (text.at(0) == u'-' || text.at(0) == u'+')) {
            // The ASCII signs are taken too where the locale writes another one, since keyboards
            // and other programs give "-".
            n = 1;
            minusSign = text.at(0) == u'-';
        }
        if (negative)
            *negative = minusSign;
        return n;
    }

    int digit(QChar c) const
    {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            return u - u'0';
        // The native digits are taken as ten consecutive codes: with a zero at U+0660, U+0663 is
        // 3.
        if (nativeZero && u >= nativeZero && u <= nativeZero + 9)
            return u - nativeZero;
        return -1;
    }

    QString point;
    QString minus;
    QString plus;
    char16_t nativeZero = 0;
};

// Reads sign, digits and one decimal point into the C form ("-12.5"); empty
// for a text that is not such a number, "" with ok for an empty text or a
// lone sign.
bool toCForm(QStringView text, const Syntax &syn, int decimals, QByteArray &out,
             QString *why = nullptr)
{
    // Reads left to right and stops at the first character that does not fit, with why naming the
    // reason; out then holds only the part read so far. A plus is skipped, not written, because
    // std::from_chars() takes none.
    out.clear();
    bool negative = false;
    qsizetype i = syn.sign(text, &negative);
    if (negative)
        out.append('-');
    int intDigits = 0;
    int decDigits = 0;
    bool seenPoint = false;
    for (; i < text.size(); ++i) {
        const int d = syn.digit(text.at(i));
        if (d >= 0) {
            if (seenPoint) {
                // With decimals = 2, "1,234" stops at the 4, which would be the third digit after
                // the separator. A negative decimals skips the count.
                if (decimals >= 0 && ++decDigits > decimals) {
                    if (why)
                        *why = decimals == 0
                                   ? QStringLiteral("Bu alana yalnızca tam sayı yazılabilir.")
                                   : QStringLiteral("En çok %1 ondalık basamak yazılabilir.")
                                         .arg(decimals);
                    return false;
                }
            } else if (++intDigits > NumberEdit::MaxIntegerDigits) {
                // Leading zeros count as whole digits as well.
                if (why)
                    *why = QStringLiteral("Tam kısım en çok %1 basamak olabilir.")
                               .arg(NumberEdit::MaxIntegerDigits);
                return false;
            }
            out.append(char('0' + d));
            continue;
        }
        // A second separator, or any in a whole-number field, fails this test and falls through to
        // the refusal below.
        if (!seenPoint && decimals != 0 && text.mid(i).startsWith(syn.point)) {
            seenPoint = true;
            out.append('.');
            // The separator may be longer than one character; the loop's own ++i steps over its
            // last one.
            i += syn.point.size() - 1;
            continue;
        }
        if (why) {
            const QString c = text.mid(i, 1).toString();
            if (decimals == 0 && text.mid(i).startsWith(syn.point))
                *why = QStringLiteral("Bu alana yalnızca tam sayı yazılabilir.");
            else if (c == u"." || c == u"," || c == syn.point)
                *why =
                    QStringLiteral("\"%1\" yazılamaz: ondalık ayırıcı \"%2\".").arg(c, syn.point);
            else
                *why = QStringLiteral("\"%1\" bu alana yazılamaz.").arg(c);
        }
        return false;
    }
    return true;
}

// The number of a C form; no value for an empty one, a lone sign or point,
// or a number a double cannot hold (digits that would read as 0 included).
std::optional<double> fromCForm(const QByteArray &c)
{
    // The sign comes off first so that the tests for a point at either end see the digits: "-.5"
    // becomes ".5", then "0.5", and the minus is put back on return.
    QByteArray t = c;
    const bool negative = t.startsWith('-');
    if (negative)
        t.remove(0, 1);
    // "12." is a number still being typed and reads as 12; a lone "." becomes empty here and so
    // has no value.
    if (t.endsWith('.'))
        t.chop(1);
    if (t.startsWith('.'))
        t.prepend('0');
    if (t.isEmpty())
        return std::nullopt;
    double d = 0;
    const auto res = std::from_chars(t.constData(), t.constData() + t.size(), d);
    // A result counts only if the whole text was used up and the number is finite.
    if (res.ec != std::errc() || res.ptr != t.constData() + t.size() || !std::isfinite(d))
        return std::nullopt;
    // Digits other than zeros that read as 0 are too small to hold.
    if (d == 0 || (d < std::numeric_limits<double>::min())) {
        // "0,000" is a true zero and passes, while a text with a digit from 1 to 9 whose result is
        // 0 or below the smallest normal double has no value, so the editor never shows digits it
        // does not hold.
        for (char ch : std::as_const(t)) {
            if (ch >= '1' && ch <= '9')
                return std::nullopt;
        }
        d = 0;
    }
    // Adding 0.0 turns the negative zero of "-0" into a plain 0.
    return negative ? -d + 0.0 : d;
}

// Blanks and control characters (code 32 and below) off both ends.
QString trimmedCell(const QString &text)
{
    // A no-break space has a code above 32 and stays, so a cell holding one is refused later
    // instead of being altered quietly.
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && text.at(b).unicode() <= 32)
        ++b;
    while (e > b && text.at(e - 1).unicode() <= 32)
        --e;
    return text.mid(b, e - b);
}

// The last gate in front of QLineEdit's content: keyPressEvent() refuses with a reason beforehand,
// but edits that come without a key press, such as a drop, meet this check alone. Its rules must
// stay those of refusalReason(), or a key would pass there and be dropped here without a tip.
class NumberValidator : public QValidator
{
public:
    explicit NumberValidator(NumberEdit *edit)
        : QValidator(edit)
        , m_edit(edit)
    {}

    State validate(QString &input, int &) const override
    {
        // Built on each call, so a change of the default locale or of decimals() counts from the
        // next edit on.
        const Syntax syn{QLocale()};
        QByteArray c;
        if (!toCForm(input, syn, m_edit->decimals(), c))
            return Invalid;
        // No digits left means a lone sign or separator: "-" must be Intermediate, since Invalid
        // would keep the user from ever starting a negative number.
        const QByteArray digits = QByteArray(c).replace('-', "").replace('.', "");
        if (digits.isEmpty())
            return input.isEmpty() ? Acceptable : Intermediate;
        // What is shown must be a number the editor holds.
        const std::optional<double> d = fromCForm(c);
        return d && fmt::inNumberRange(*d) ? Acceptable : Invalid;
    }

private:
    NumberEdit *m_edit;
};

} // namespace

// Takes any number of decimals, as -1 is passed, but the limit on whole digits holds. Empty text
// and text that is no number both give a NULL value, so a caller cannot tell them apart here.
QVariant parsePlainNumber(const QString &text, const QLocale &locale)
{
    QByteArray c;
    if (!toCForm(QStringView(text).trimmed(), Syntax(locale), -1, c))
        return QVariant();
    const std::optional<double> d = fromCForm(c);
    return d ? QVariant(*d) : QVariant();
}

// Follows the steps of NumberValidator::validate() but gives the reason as text. Unfinished input
// such as "-" gives an empty reason, because it may still become a number. Blanks are not trimmed
// and so are refused.
QString NumberEdit::refusalReason(const QString &text, int decimals, const QLocale &locale)
{
    QString why;
    QByteArray c;
    if (!toCForm(text, Syntax(locale), decimals, c, &why))
        return why;
    const QByteArray digits = QByteArray(c).replace('-', "").replace('.', "");
    if (!digits.isEmpty()) {
        const std::optional<double> d = fromCForm(c);
        if (!d || !fmt::inNumberRange(*d))
            return QStringLiteral("Bu sayı bu alanda tutulamaz.");
    }
    return QString();
}

// textEdited, unlike textChanged, is not emitted for setText(), so the texts showValue() writes do
// not come back as user edits. The validator is a child of the editor and goes with it.
NumberEdit::NumberEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setValidator(new NumberValidator(this));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    applyEditorLook(this);
    connect(this, &QLineEdit::textEdited, this, &NumberEdit::onTextEdited);
}

// Format 'f' avoids an exponent and the omitted grouping avoids separators, neither of which
// toCForm() would read back. The shortest form gives as few digits as still yield the same double:
// 0.1 is written with one decimal.
QString NumberEdit::plainText(const QVariant &value, const QLocale &locale)
{
    if (!value.isValid() || value.isNull())
        return QString();
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return QString();
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(d, 'f', QLocale::FloatingPointShortest);
}

bool NumberEdit::typing() const
{
    return hasFocus() && !isReadOnly();
}

void NumberEdit::showValue()
{
    m_internal = true;
    // setText() drops the selection, so a fully selected text is selected again afterwards and the
    // next key still replaces it.
    const bool allSelected = hasSelectedText() && selectedText() == text();
    if (typing() || m_format.isEmpty())
        setText(plainText(m_value));
    else
        setText(m_format.format(m_value));
    if (allSelected)
        selectAll();
    m_internal = false;
}

// Whatever cannot be read as a finite number becomes NULL and so clears the editor. Strings are
// read by the default locale's rules, other types by QVariant's own conversion.
void NumberEdit::setValue(const QVariant &value)
{
    QVariant next;
    if (value.isValid() && !value.isNull()) {
        bool ok = false;
        const double d = value.typeId() == QMetaType::QString
                             ? parsePlainNumber(value.toString()).toDouble(&ok)
                             : value.toDouble(&ok);
        if (ok && std::isfinite(d))
            next = QVariant(d);
    }
    // The same value again changes nothing, not even a half-typed text.
    const bool same = next.isNull() ? m_value.isNull()
                                    : !m_value.isNull() && m_value.toDouble() == next.toDouble();
    // With "12," typed the editor holds 12, and setValue(12) must not wipe the separator from
    // under the cursor.
    if (same)
        return;
    // Value and text are both in place before the signal, so a slot that reads the editor sees the
    // new state.
    m_value = next;
    m_refusing = false;
    showValue();
    emit valueChanged(m_value);
}

double NumberEdit::number(double fallback) const
{
    // m_value is either invalid or a double, so isValid() is enough to tell NULL.
    return m_value.isValid() ? m_value.toDouble() : fallback;
}

void NumberEdit::setDecimals(int decimals)
{
    // Every negative number is stored as -1. The present text and value are not checked again.
    m_decimals = decimals < 0 ? -1 : decimals;
}

void NumberEdit::setDisplayFormat(const fmt::DisplayFormat &format)
{
    m_format = format;
    // While the user types, the new format waits until focusOutEvent() calls showValue().
    if (!typing())
        showValue();
}

void NumberEdit::setSkipByTab(bool skip)
{
    // The ui:: is needed: without it the member of the same name would hide the free function.
    ui::setSkipByTab(this, skip);
}

bool NumberEdit::skipByTab() const
{
    return ui::skipByTab(this);
}

void NumberEdit::onTextEdited(const QString &text)
{
    if (m_internal)
        return;
    m_lastRefusal.clear();
    // Signalled even if the number stays equal, as when "1" becomes "1,"; a text reduced to "-"
    // gives NULL.
    m_value = parsePlainNumber(text);
    emit valueChanged(m_value);
}

void NumberEdit::focusInEvent(QFocusEvent *event)
{
    m_refusing = false;
    // hasFocus() is already true here, so showValue() writes the plain text, and it does so before
    // QLineEdit handles selection and cursor for the text the user will edit.
    if (!isReadOnly())
        showValue();
    QLineEdit::focusInEvent(event);
}

void NumberEdit::focusOutEvent(QFocusEvent *event)
{
    // The base class goes first because it emits editingFinished only for a text the validator
    // accepts, and the display format may hold characters it does not.
    QLineEdit::focusOutEvent(event);
    m_refusing = false;
    // A popup (context menu) takes the focus only for a moment.
    if (event->reason() != Qt::PopupFocusReason)
        showValue();
}

void NumberEdit::keyPressEvent(QKeyEvent *event)
{
    // The keypad's decimal key types the locale's separator, as spreadsheet
    // programs do.
    if ((event->modifiers() & Qt::KeypadModifier) &&
        (event->key() == Qt::Key_Period || event->key() == Qt::Key_Comma) && !isReadOnly()) {
        // The copy has no keypad modifier, so the nested call passes this branch and is judged
        // like any typed separator.
        QKeyEvent translated(event->type(), event->key(), event->modifiers() & ~Qt::KeypadModifier,
                             QLocale().decimalPoint());
        keyPressEvent(&translated);
        event->setAccepted(translated.isAccepted());
        return;
    }
    // A typed or pasted text the number cannot take is refused where the
    // user sees it, never dropped quietly into another number.
    QString inserted;
    bool pasting = false;
    bool typed = false;
    if (!isReadOnly()) {
        // Paste is Ctrl+V or Shift+Insert; other keys skip the costly lookup.
        if ((event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) &&
            event->matches(QKeySequence::Paste)) {
            // A spreadsheet's single cell comes with its line break: the
            // cell is what is pasted. A block does not fit one editor.
            const QString clip =
                QGuiApplication::clipboard() ? QGuiApplication::clipboard()->text() : QString();
            // A copied cell "12\r\n" splits into "12\r" and an empty line; the empty one is
            // dropped and trimming takes off the "\r", leaving "12".
            QStringList lines = clip.split(u'\n');
            while (!lines.isEmpty() && trimmedCell(lines.last()).isEmpty())
                lines.removeLast();
            if (lines.size() > 1 ||
                (!lines.isEmpty() && trimmedCell(lines.first()).contains(u'\t'))) {
                refuse(QStringLiteral("Panoda birden çok hücre var; buraya tek bir sayı "
                                      "yapıştırılabilir."));
                event->accept();
                return;
            }
            inserted = lines.isEmpty() ? QString() : trimmedCell(lines.first());
            pasting = true;
            // A blank clipboard is swallowed without a tip, and a selected text stays.
            if (inserted.isEmpty()) {
                event->accept();
                return;
            }
        } else if (!(event->modifiers() &
                     (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
                   !event->text().isEmpty() && event->text().at(0).isPrint()) {
            inserted = event->text();
            typed = true;
        }
    }
    if (!typed && !pasting)
        m_refusing = false; // deleting, moving, leaving: the user saw the text
    if (!inserted.isEmpty()) {
        const Syntax syn{QLocale()};
        // next becomes the text as it would stand after the edit, with the selection already gone,
        // so a separator may replace a selected one.
        QString next = text();
        int at = cursorPosition();
        if (hasSelectedText()) {
            at = selectionStart();
            next.remove(at, selectedText().size());
        }
        const bool separator =
            typed && (inserted == u"." || inserted == u"," || inserted == syn.point);
        const bool numberKey = separator || (typed && syn.digit(inserted.at(0)) >= 0);
        // In a whole-number field holding "12", typing ".5" has its point refused; without this
        // the 5 would go in and make 125.
        if (m_refusing && numberKey) {
            refuse(m_lastRefusal);
            event->accept();
            return;
        }
        bool pointTaken = false;
        if (separator) {
            if (m_decimals == 0) {
                refuse(QStringLiteral("Bu alana yalnızca tam sayı yazılabilir."));
                event->accept();
                return;
            }
            if (next.contains(syn.point)) {
                refuse(QStringLiteral("Sayıda zaten bir ondalık ayraç var."));
                event->accept();
                return;
            }
            // With "," as separator a typed "." is swapped for it. The keypad key arrives here
            // already translated, so it shows no tip.
            if (inserted == u"." && syn.point != u".") {
                inserted = syn.point;
                pointTaken = true;
            }
        }
        next.insert(at, inserted);
        QString why = refusalReason(next, m_decimals);
        // The limit is tested on the whole number after each key: with a maximum of 100, "100"
        // passes and a further 0 is refused. Unfinished text is NULL and passes; setValue() is not
        // limited.
        if (why.isEmpty() && m_maximum) {
            const QVariant v = parsePlainNumber(next);
            if (!v.isNull() && v.toDouble() > *m_maximum)
                why = m_maximumRefusal.isEmpty()
                          ? QStringLiteral("En çok %1 yazılabilir.")
                                .arg(QLocale().toString(*m_maximum, 'f',
                                                        QLocale::FloatingPointShortest))
                          : m_maximumRefusal;
        }
        if (!why.isEmpty()) {
            refuse(why);
            event->accept();
            return;
        }
        m_refusing = false;
        // The event still carries the raw clipboard or the ".", so the cleaned text is inserted
        // here instead of passing the event on.
        if (pasting || pointTaken) {
            insert(inserted);
            if (pointTaken) {
                showTip(pointTip());
                emit pointTakenAsDecimal();
            }
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void NumberEdit::refuse(const QString &why)
{
    // Both fields are set before the signal; the reason is kept so that the following digits can
    // be refused with the same words.
    m_lastRefusal = why;
    m_refusing = true;
    QApplication::beep();
    showTip(why);
    emit inputRefused(why);
}

void NumberEdit::showTip(const QString &tip)
{
    // An empty tip shows nothing, which is the case for pointTip() until the application sets one.
    if (!tip.isEmpty())
        QToolTip::showText(mapToGlobal(QPoint(0, height())), tip, this);
}

void NumberEdit::mousePressEvent(QMouseEvent *event)
{
    // A click moves the cursor, which ends the refusing state just as a cursor key does.
    m_refusing = false;
    QLineEdit::mousePressEvent(event);
}

void NumberEdit::setMaximum(std::optional<double> maximum, const QString &refusal)
{
    // std::nullopt lifts the limit; an empty refusal selects the built-in message. The value
    // already held is not checked.
    m_maximum = maximum;
    m_maximumRefusal = refusal;
}

namespace {
QString &pointTipText()
{
    // Created on first use and shared by all editors.
    static QString tip;
    return tip;
}
} // namespace

void NumberEdit::setPointTip(const QString &tip)
{
    pointTipText() = tip;
}

QString NumberEdit::pointTip()
{
    return pointTipText();
}

void NumberEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    // Either change can alter what the text should look like: a focused editor turned read-only
    // goes from plain to formatted. Plain text follows the default QLocale, not the widget's own
    // locale().
    if (event->type() == QEvent::ReadOnlyChange || event->type() == QEvent::LocaleChange)
        showValue();
}

} // namespace ui
