/*
 * Checks input fields one at a time and reports the first problem found. Each Check method tests
 * its value and, on failure, builds a Turkish message and returns the result of Fail, which shows
 * the box and moves the focus. ValidateSequential chains such checks, so the user sees one warning
 * at a time. The range, length and e-mail checks don't replace the ones for missing input: a blank
 * address and an invalid date pass them.
 */
#include "common/uUtilZorunluAlan.h"

#include "fmt/TextRules.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QLocale>
#include <QWidget>

// Must stand before the include: it maps the generic pcre2 names to the 8-bit functions, which fit
// the UTF-8 bytes matched below.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cmath>
#include <memory>

namespace {

// "%.2f" with the user's decimal separator and no grouping.
QString twoDecimals(double value)
{
    // 1234.5 becomes "1234,50" where the comma is the decimal separator.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', 2);
}

// Rounds to four decimals, so that binary noise doesn't decide a comparison: 0.00004 becomes 0 and
// 0.00006 becomes 0.0001.
double toCurrency(double value)
{
    return std::round(value * 10000.0) / 10000.0;
}

// Compiled patterns come from the PCRE2 library and must go back through its own free function,
// not delete.
struct CodeDeleter
{
    void operator()(pcre2_code *code) const { pcre2_code_free(code); }
};

// Compiled on the first call and kept until the program ends. PCRE2_UTF without PCRE2_UCP is what
// keeps \w to ASCII. The result is null if compiling fails, and matchesEmail then accepts nothing.
const pcre2_code *emailPattern()
{
    static const std::unique_ptr<pcre2_code, CodeDeleter> code = [] {
        static const char pattern[] = R"(^[\w\.\-]+@[\w\-]+\.[\w\-\.]+$)";
        int error = 0;
        PCRE2_SIZE offset = 0;
        return std::unique_ptr<pcre2_code, CodeDeleter>(
            pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, PCRE2_UTF,
                          &error, &offset, nullptr));
    }();
    return code.get();
}

// At least one dot is needed after the "@": "a.b@c-d.com" matches, "a@b" does not.
bool matchesEmail(const QString &value)
{
    const pcre2_code *code = emailPattern();
    if (!code)
        return false;
    const QByteArray subject = value.toUtf8();
    pcre2_match_data *data = pcre2_match_data_create_from_pattern(code, nullptr);
    // A negative result covers both no match and a matching error, so either one refuses the
    // address.
    const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.constData()),
                               PCRE2_SIZE(subject.size()), 0, 0, data, nullptr);
    pcre2_match_data_free(data);
    return rc >= 0;
}

bool canTakeFocus(const QWidget *control)
{
    return control->isVisible() && control->isEnabled() && control->window()->isVisible();
}

} // namespace

bool TZorunluGiris::IsNullVariant(const QVariant &Value)
{
    return !Value.isValid() || Value.isNull();
}

bool TZorunluGiris::IsNumericVariant(const QVariant &Value)
{
    // The switch goes by the stored type, not by whether the value could be converted. A bool is
    // left out, so false is not taken for a missing number.
    switch (Value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Returns false in every case so that a check can end with "return Fail(...)". The focus moves
// only after the box has been answered; a null FocusControl just puts the box over the active
// window.
bool TZorunluGiris::Fail(const QString &Text, QWidget *FocusControl)
{
    QWidget *parent = FocusControl ? FocusControl->window() : QApplication::activeWindow();
    ui::messageBox(parent, Text, QStringLiteral("Uyarı"), QMessageBox::Warning, QMessageBox::Ok,
                   QMessageBox::Ok);
    if (FocusControl && canTakeFocus(FocusControl))
        FocusControl->setFocus(Qt::OtherFocusReason);
    return false;
}

bool TZorunluGiris::CheckRequiredText(const QString &FieldName, const QString &Value,
                                      QWidget *FocusControl)
{
    if (!fmt::trimControl(Value).isEmpty())
        return true;
    return Fail(FieldName + QStringLiteral(" bilgisi yazılmalıdır..."), FocusControl);
}

bool TZorunluGiris::CheckRequiredVariant(const QString &FieldName, const QVariant &Value,
                                         QWidget *FocusControl)
{
    // Null and a numeric 0 are refused. A QString passes even when it is empty or "0", because it
    // is not numeric; text belongs in CheckRequiredText.
    if (!IsNullVariant(Value) && !(IsNumericVariant(Value) && Value.toDouble() == 0))
        return true;
    return Fail(FieldName + QStringLiteral(" bilgisi yazılmalıdır..."), FocusControl);
}

bool TZorunluGiris::CheckEmailFormat(const QString &FieldName, const QString &Value,
                                     QWidget *FocusControl)
{
    // Only the blank test uses the trimmed text; the pattern sees the value as typed, so a leading
    // space makes an address fail.
    if (fmt::trimControl(Value).isEmpty() || matchesEmail(Value))
        return true;
    return Fail(FieldName + QStringLiteral(" geçerli bir e-posta adresi olmalıdır!"), FocusControl);
}

bool TZorunluGiris::CheckNumberRange(const QString &FieldName, double Value, double MinVal,
                                     double MaxVal, QWidget *FocusControl)
{
    // Both limits are allowed: with 1 to 10, the value 10 passes and 10.01 fails.
    if (!(Value < MinVal || Value > MaxVal))
        return true;
    return Fail(QStringLiteral("%1 değeri %2 ile %3 arasında olmalıdır!")
                    .arg(FieldName, twoDecimals(MinVal), twoDecimals(MaxVal)),
                FocusControl);
}

bool TZorunluGiris::CheckDateRange(const QString &FieldName, const QDate &Value,
                                   const QDate &MinDate, const QDate &MaxDate,
                                   QWidget *FocusControl)
{
    // An invalid date passes here, since CheckDateSelected is the check for a missing one. Both
    // limits are allowed.
    if (!Value.isValid() || !(Value < MinDate || Value > MaxDate))
        return true;
    const QLocale locale;
    return Fail(QStringLiteral("%1 tarihi %2 ile %3 arasında olmalıdır!")
                    .arg(FieldName, locale.toString(MinDate, QLocale::ShortFormat),
                         locale.toString(MaxDate, QLocale::ShortFormat)),
                FocusControl);
}

bool TZorunluGiris::CheckTextLength(const QString &FieldName, const QString &Value, int MinLen,
                                    int MaxLen, QWidget *FocusControl)
{
    // Counts UTF-16 units after trimming, so a character outside the basic plane, such as an
    // emoji, counts as two.
    const qsizetype length = fmt::trimControl(Value).size();
    if (length >= MinLen && length <= MaxLen)
        return true;
    return Fail(QStringLiteral("%1 uzunluğu %2 ile %3 karakter arasında olmalıdır!")
                    .arg(FieldName, QString::number(MinLen), QString::number(MaxLen)),
                FocusControl);
}

bool TZorunluGiris::CheckComboBoxSelection(const QString &FieldName, int ItemIndex,
                                           QWidget *FocusControl)
{
    // -1 is the index of an empty selection; 0 is the first item and a valid choice.
    if (ItemIndex != -1)
        return true;
    return Fail(FieldName + QStringLiteral(" seçilmelidir..."), FocusControl);
}

bool TZorunluGiris::CheckLookupSelection(const QString &FieldName, const QVariant &Value,
                                         QWidget *FocusControl)
{
    // Same test as CheckRequiredVariant with another message: a key of 0 means nothing was chosen.
    if (!IsNullVariant(Value) && !(IsNumericVariant(Value) && Value.toDouble() == 0))
        return true;
    return Fail(FieldName + QStringLiteral(" seçilmelidir..."), FocusControl);
}

bool TZorunluGiris::CheckDateSelected(const QString &FieldName, const QVariant &Value,
                                      QWidget *FocusControl)
{
    // A variant can be non-null and still hold an invalid QDate or QDateTime, so the date inside
    // is tested as well. Other types pass once they are not null.
    bool noDate = IsNullVariant(Value);
    if (!noDate && Value.typeId() == QMetaType::QDate)
        noDate = !Value.toDate().isValid();
    else if (!noDate && Value.typeId() == QMetaType::QDateTime)
        noDate = !Value.toDateTime().isValid();
    if (!noDate)
        return true;
    return Fail(FieldName + QStringLiteral(" için bir tarih seçilmelidir!"), FocusControl);
}

bool TZorunluGiris::CheckCurrency(const QString &FieldName, double Value, QWidget *FocusControl,
                                  double MinValue)
{
    // Both sides are rounded first. With a minimum of 0.01, the value 0.009999999 rounds to 0.01
    // and passes, while 0.0099 fails.
    if (!(toCurrency(Value) < toCurrency(MinValue)))
        return true;
    return Fail(QStringLiteral("%1 için geçerli bir tutar girilmelidir! (En az: %2)")
                    .arg(FieldName, twoDecimals(toCurrency(MinValue))),
                FocusControl);
}

bool TZorunluGiris::ValidateSequential(const QList<TCheckFunc> &Checks)
{
    for (const TCheckFunc &check : Checks) {
        // An empty function is skipped, because calling it would throw.
        if (check && !check())
            return false;
    }
    return true;
}
