#include "ui/NumberEdit.h"

#include "ui/EditorLook.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QValidator>

#include <cmath>

namespace ui {

namespace {

// Longest integer part accepted: beyond it a double loses whole units.
constexpr int maxIntegerDigits = 15;

bool isSign(QChar c, const QLocale &locale)
{
    return c == u'-' || c == u'+' || QString(c) == locale.negativeSign() ||
           QString(c) == locale.positiveSign();
}

class NumberValidator : public QValidator
{
public:
    explicit NumberValidator(NumberEdit *edit)
        : QValidator(edit)
        , m_edit(edit)
    {}

    State validate(QString &input, int &) const override
    {
        const QLocale locale;
        const QString point = locale.decimalPoint();
        const int decimals = m_edit->decimals();
        int intDigits = 0;
        int decDigits = 0;
        bool seenPoint = false;
        bool seenDigit = false;
        for (qsizetype i = 0; i < input.size(); ++i) {
            const QChar c = input.at(i);
            if (i == 0 && isSign(c, locale))
                continue;
            if (c >= u'0' && c <= u'9') {
                seenDigit = true;
                if (seenPoint) {
                    if (decimals >= 0 && ++decDigits > decimals)
                        return Invalid;
                } else if (++intDigits > maxIntegerDigits) {
                    return Invalid;
                }
                continue;
            }
            if (QStringView(input).mid(i).startsWith(point) && !seenPoint && decimals != 0) {
                seenPoint = true;
                i += point.size() - 1;
                continue;
            }
            return Invalid;
        }
        if (!input.isEmpty() && !seenDigit)
            return Intermediate;
        return Acceptable;
    }

private:
    NumberEdit *m_edit;
};

} // namespace

QVariant parsePlainNumber(const QString &text, const QLocale &locale)
{
    QString t = text.trimmed();
    bool negative = false;
    if (!t.isEmpty() && isSign(t.at(0), locale)) {
        negative = t.at(0) == u'-' || QString(t.at(0)) == locale.negativeSign();
        t.remove(0, 1);
    }
    const QString point = locale.decimalPoint();
    if (t.endsWith(point))
        t.chop(point.size());
    if (t.startsWith(point))
        t.prepend(u'0');
    if (t.isEmpty())
        return QVariant();
    QLocale strict = locale;
    strict.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double d = strict.toDouble(t, &ok);
    if (!ok || !std::isfinite(d))
        return QVariant();
    return QVariant(negative ? -d : d);
}

NumberEdit::NumberEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setValidator(new NumberValidator(this));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    applyEditorLook(this);
    connect(this, &QLineEdit::textEdited, this, &NumberEdit::onTextEdited);
}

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
    const bool allSelected = hasSelectedText() && selectedText() == text();
    if (typing() || m_format.isEmpty())
        setText(plainText(m_value));
    else
        setText(m_format.format(m_value));
    if (allSelected)
        selectAll();
    m_internal = false;
}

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
    m_value = next;
    showValue();
    emit valueChanged(m_value);
}

double NumberEdit::number(double fallback) const
{
    return m_value.isValid() ? m_value.toDouble() : fallback;
}

void NumberEdit::setDecimals(int decimals)
{
    m_decimals = decimals < 0 ? -1 : decimals;
}

void NumberEdit::setDisplayFormat(const fmt::DisplayFormat &format)
{
    m_format = format;
    if (!typing())
        showValue();
}

void NumberEdit::setSkipByTab(bool skip)
{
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
    m_value = parsePlainNumber(text);
    emit valueChanged(m_value);
}

void NumberEdit::focusInEvent(QFocusEvent *event)
{
    if (!isReadOnly())
        showValue();
    QLineEdit::focusInEvent(event);
}

void NumberEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // A popup (context menu) takes the focus only for a moment.
    if (event->reason() != Qt::PopupFocusReason)
        showValue();
}

void NumberEdit::keyPressEvent(QKeyEvent *event)
{
    // The keypad's decimal key types the locale's separator.
    if ((event->modifiers() & Qt::KeypadModifier) &&
        (event->key() == Qt::Key_Period || event->key() == Qt::Key_Comma) && !isReadOnly()) {
        QKeyEvent translated(event->type(), event->key(), event->modifiers(),
                             QLocale().decimalPoint());
        QLineEdit::keyPressEvent(&translated);
        event->setAccepted(translated.isAccepted());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void NumberEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::ReadOnlyChange || event->type() == QEvent::LocaleChange)
        showValue();
}

} // namespace ui
