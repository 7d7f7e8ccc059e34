#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class QWidget;

using TCheckFunc = std::function<bool()>;

// Checks of what the user typed, run at the start of a save handler. A failing
// check shows a warning box captioned "Uyarı", focuses FocusControl when it can
// take the focus, and answers false; a passing one shows nothing.
//
// Variants: null means an invalid or null QVariant. Numeric kinds are the
// integer types of every width (char, short, int, long, long long, signed and
// unsigned) and float/double; bool, QString, QDate and QDateTime are not
// numeric, whatever they hold. Dates are QDate, a null QDate standing for
// "no date". Currency amounts are doubles compared at four decimals.
class TZorunluGiris
{
public:
    TZorunluGiris() = delete;

    static bool CheckRequiredText(const QString &FieldName, const QString &Value,
                                  QWidget *FocusControl);
    static bool CheckRequiredVariant(const QString &FieldName, const QVariant &Value,
                                     QWidget *FocusControl);
    // An empty address passes; \w is ASCII letters, digits and "_".
    static bool CheckEmailFormat(const QString &FieldName, const QString &Value,
                                 QWidget *FocusControl);
    static bool CheckNumberRange(const QString &FieldName, double Value, double MinVal,
                                 double MaxVal, QWidget *FocusControl);
    static bool CheckDateRange(const QString &FieldName, const QDate &Value, const QDate &MinDate,
                               const QDate &MaxDate, QWidget *FocusControl);
    static bool CheckTextLength(const QString &FieldName, const QString &Value, int MinLen,
                                int MaxLen, QWidget *FocusControl);
    static bool CheckComboBoxSelection(const QString &FieldName, int ItemIndex,
                                       QWidget *FocusControl);
    static bool CheckLookupSelection(const QString &FieldName, const QVariant &Value,
                                     QWidget *FocusControl);
    static bool CheckDateSelected(const QString &FieldName, const QVariant &Value,
                                  QWidget *FocusControl);
    static bool CheckCurrency(const QString &FieldName, double Value, QWidget *FocusControl,
                              double MinValue);

    // Runs the checks in order and stops at the first false; true when all
    // pass or the list is empty.
    static bool ValidateSequential(const QList<TCheckFunc> &Checks);

    // The variant rules above, for callers that need them without a box.
    static bool IsNullVariant(const QVariant &Value);
    static bool IsNumericVariant(const QVariant &Value);

private:
    static bool Fail(const QString &Text, QWidget *FocusControl);
};
