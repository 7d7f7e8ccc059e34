/*
 * Tests the input checks of TZorunluGiris, which return true or show a warning and return false.
 * checks_data() wraps each call in a closure next to the warning it should give, and checks() runs
 * it under a MessageBoxRecorder, where an empty text means that no box may appear. The other tests
 * follow the focus after a failed check and count how many checks ValidateSequential() runs. The
 * Turkish locale is set once before all of them, because the expected texts contain formatted
 * numbers and dates.
 */
#include "common/uUtilZorunluAlan.h"
#include "support/MessageBoxRecorder.h"

#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

using velmora::test::MessageBoxRecorder;

using Check = std::function<bool(QWidget *)>;
// Makes the function type known to the meta-type system, which test data columns use to store and
// match their values.
Q_DECLARE_METATYPE(Check)

class TestZorunluAlan : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void checks_data();
    void checks();
    void focusRule_data();
    void focusRule();
    void nullFocusControlKeepsTheFocus();
    void validateSequential_data();
    void validateSequential();
};

// Runs once before the first data function. The default locale decides the texts expected below,
// such as 1,50 with a decimal comma and 31.12.2024 with points.
void TestZorunluAlan::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
}

void TestZorunluAlan::checks_data()
{
    QTest::addColumn<Check>("check");
    QTest::addColumn<QString>("message"); // empty: the check passes

    using T = TZorunluGiris;
    const QString ad = QStringLiteral("Kullanıcı Adı");
    const QString required = QStringLiteral("Kullanıcı Adı bilgisi yazılmalıdır...");
    // Leaving out the message marks a row whose check passes.
    auto row = [](const char *name, Check check, const QString &message = QString()) {
        QTest::newRow(name) << check << message;
    };

    // The closures capture by value because they run in checks(), after this function has
    // returned; captured references would dangle. A tab counts as blank like a space.
    row(
        "text: blanks only fails",
        [=](QWidget *w) { return T::CheckRequiredText(ad, QStringLiteral("  \t "), w); }, required);
    row(
        "text: empty fails", [=](QWidget *w) { return T::CheckRequiredText(ad, QString(), w); },
        required);
    row("text: letter in blanks passes",
        [=](QWidget *w) { return T::CheckRequiredText(ad, QStringLiteral("  a  "), w); });

    const QString malzeme = QStringLiteral("Malzeme bilgisi yazılmalıdır...");
    // Like the helpers after it, turns a value and a pass flag into a row. The lambda is wrapped
    // in Check since the column accepts only that exact type.
    auto variant = [=](const char *name, const QVariant &v, bool passes) {
        QTest::newRow(name) << Check([=](QWidget *w) {
            return T::CheckRequiredVariant(QStringLiteral("Malzeme"), v, w);
        }) << (passes ? QString() : malzeme);
    };
    variant("variant: unassigned fails", QVariant(), false);
    // A variant that has a type but no value fails just like an unassigned one.
    variant("variant: null int fails", QVariant(QMetaType::fromType<int>()), false);
    // Zero counts as "not filled in" for each numeric type listed, down to short and byte. The
    // rule goes by type, not by look: the text "0", false and an invalid date all pass.
    variant("variant: int 0 fails", QVariant(0), false);
    variant("variant: double 0 fails", QVariant(0.0), false);
    variant("variant: int64 0 fails", QVariant(qlonglong(0)), false);
    variant("variant: uint 0 fails", QVariant(0u), false);
    variant("variant: short 0 fails", QVariant::fromValue<short>(0), false);
    variant("variant: byte 0 fails", QVariant::fromValue<uchar>(0), false);
    variant("variant: float 0 fails", QVariant(0.0f), false);
    variant("variant: string \"0\" passes", QVariant(QStringLiteral("0")), true);
    variant("variant: false passes", QVariant(false), true);
    variant("variant: no date passes", QVariant(QDate()), true);
    variant("variant: int 5 passes", QVariant(5), true);
    variant("variant: double -0.5 passes", QVariant(-0.5), true);

    const QString eposta = QStringLiteral("E-Posta geçerli bir e-posta adresi olmalıdır!");
    // Only the format is judged, so empty or blank input passes and has to be caught by a required
    // check. Other input is matched untrimmed: a single blank before or after a good address
    // fails.
    auto mail = [=](const char *name, const QString &v, bool passes) {
        QTest::newRow(name) << Check([=](QWidget *w) {
            return T::CheckEmailFormat(QStringLiteral("E-Posta"), v, w);
        }) << (passes ? QString() : eposta);
    };
    mail("mail: empty passes", QString(), true);
    mail("mail: blanks pass", QStringLiteral("   "), true);
    mail("mail: plain passes", QStringLiteral("ali.veli@ornek.com"), true);
    mail("mail: dashes, underscores, sub-suffix", QStringLiteral("a_b-c@x-y.com.tr"), true);
    mail("mail: leading blank fails", QStringLiteral(" ali.veli@ornek.com"), false);
    mail("mail: trailing blank fails", QStringLiteral("ali.veli@ornek.com "), false);
    mail("mail: no dot after @ fails", QStringLiteral("ali@ornekcom"), false);
    mail("mail: two @ fail", QStringLiteral("ali@veli@ornek.com"), false);
    // The pattern accepts two dots in a row after the domain; a stricter pattern would break this
    // row.
    mail("mail: double dot after the domain passes", QStringLiteral("ali@ornek..com"), true);
    // Word characters are ASCII only here, so ç and ğ are refused.
    mail("mail: Turkish letter is not \\w", QStringLiteral("çiğdem@ornek.com"), false);

    const QString miktar = QStringLiteral("Miktar değeri 1,50 ile 1000,00 arasında olmalıdır!");
    // Both bounds are inclusive: 1.5 and 1000 pass, 1.49 and 1000.01 fail. The warning shows two
    // decimals and no thousands separator.
    auto range = [=](const char *name, double v, bool passes) {
        QTest::newRow(name) << Check([=](QWidget *w) {
            return T::CheckNumberRange(QStringLiteral("Miktar"), v, 1.5, 1000, w);
        }) << (passes ? QString() : miktar);
    };
    range("number: min passes", 1.5, true);
    range("number: max passes", 1000, true);
    range("number: below fails", 1.49, false);
    range("number: above fails", 1000.01, false);

    const QDate jan1(2024, 1, 1), dec31(2024, 12, 31);
    const QString tarih =
        QStringLiteral("Teslim tarihi 1.01.2024 ile 31.12.2024 arasında olmalıdır!");
    // An invalid date passes as "not given"; only a real date is held against the range. In the
    // message the day has no leading zero but the month does.
    auto dates = [=](const char *name, const QDate &v, bool passes) {
        QTest::newRow(name) << Check([=](QWidget *w) {
            return T::CheckDateRange(QStringLiteral("Teslim"), v, jan1, dec31, w);
        }) << (passes ? QString() : tarih);
    };
    dates("date: no date passes", QDate(), true);
    dates("date: bounds pass", dec31, true);
    dates("date: before fails", QDate(2023, 12, 31), false);
    dates("date: after fails", QDate(2025, 1, 1), false);

    const QString uzunluk = QStringLiteral("Şifre uzunluğu 2 ile 4 karakter arasında olmalıdır!");
    // Blanks at the ends are not counted: "  ab  " has length 2 and passes the minimum, " a " has
    // length 1 and fails.
    auto length = [=](const char *name, const QString &v, bool passes) {
        QTest::newRow(name) << Check([=](QWidget *w) {
            return T::CheckTextLength(QStringLiteral("Şifre"), v, 2, 4, w);
        }) << (passes ? QString() : uzunluk);
    };
    length("length: two letters in blanks count 2", QStringLiteral("  ab  "), true);
    length("length: four passes", QStringLiteral("abcd"), true);
    length("length: one fails", QStringLiteral(" a "), false);
    length("length: five fails", QStringLiteral("abcde"), false);

    const QString tip = QStringLiteral("Kullanıcı Tipi seçilmelidir...");
    // Index 0 is a real choice; -1 is what a combo box reports when nothing is selected.
    row("combo: 0 passes", [=](QWidget *w) {
        return T::CheckComboBoxSelection(QStringLiteral("Kullanıcı Tipi"), 0, w);
    });
    row(
        "combo: -1 fails",
        [=](QWidget *w) {
            return T::CheckComboBoxSelection(QStringLiteral("Kullanıcı Tipi"), -1, w);
        },
        tip);

    const QString kullanici = QStringLiteral("Kullanıcı seçilmelidir...");
    // Zero stands for "no record chosen" here, as null does, while a text key is accepted.
    auto lookup = [=](const char *name, const QVariant &v, bool passes) {
        QTest::newRow(name) << Check([=](QWidget *w) {
            return T::CheckLookupSelection(QStringLiteral("Kullanıcı"), v, w);
        }) << (passes ? QString() : kullanici);
    };
    lookup("lookup: null fails", QVariant(), false);
    lookup("lookup: 0 fails", QVariant(0), false);
    lookup("lookup: 3 passes", QVariant(3), true);
    lookup("lookup: text passes", QVariant(QStringLiteral("x")), true);

    const QString secim = QStringLiteral("Teslim için bir tarih seçilmelidir!");
    // Here an invalid date or date-time fails, although CheckRequiredVariant() lets an invalid
    // date pass. The number 0 is accepted, so only null and empty dates are refused.
    auto picked = [=](const char *name, const QVariant &v, bool passes) {
        QTest::newRow(name) << Check([=](QWidget *w) {
            return T::CheckDateSelected(QStringLiteral("Teslim"), v, w);
        }) << (passes ? QString() : secim);
    };
    picked("date selected: null fails", QVariant(), false);
    picked("date selected: no date fails", QVariant(QDate()), false);
    picked("date selected: no date-time fails", QVariant(QDateTime()), false);
    picked("date selected: a date passes", QVariant(QDate(2024, 5, 1)), true);
    picked("date selected: number 0 passes", QVariant(0), true);

    const QString tutar =
        QStringLiteral("Fiyat için geçerli bir tutar girilmelidir! (En az: 0,01)");
    auto money = [=](const char *name, double v, bool passes) {
        QTest::newRow(name) << Check([=](QWidget *w) {
            return T::CheckCurrency(QStringLiteral("Fiyat"), v, w, 0.01);
        }) << (passes ? QString() : tutar);
    };
    money("currency: equal passes", 0.01, true);
    // In binary doubles this comes to about 0.01000000000000006 and not 0.01. Rounded to four
    // decimals it is the minimum itself.
    money("currency: equal after four decimals passes", 0.1 + 0.2 - 0.29, true);
    money("currency: below fails", 0.0, false);
    money("currency: above passes", 1500, true);
}

// Passes no widget, so only the result and the box are tested here; focusRule() covers the focus.
void TestZorunluAlan::checks()
{
    QFETCH(Check, check);
    QFETCH(QString, message);
    MessageBoxRecorder boxes;
    QCOMPARE(check(nullptr), message.isEmpty());
    if (message.isEmpty()) {
        // A check that passes must stay silent.
        QCOMPARE(boxes.count(), 0);
        return;
    }
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, message);
    QCOMPARE(boxes.last().caption, QStringLiteral("Uyarı"));
    QCOMPARE(boxes.last().icon, QMessageBox::Warning);
    QCOMPARE(boxes.last().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

// The warning is expected in all four states; only the first may also move the focus.
void TestZorunluAlan::focusRule_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("focused");
    QTest::newRow("visible and enabled") << QStringLiteral("ok") << true;
    QTest::newRow("hidden") << QStringLiteral("hidden") << false;
    QTest::newRow("disabled") << QStringLiteral("disabled") << false;
    QTest::newRow("window not shown") << QStringLiteral("unshown") << false;
}

void TestZorunluAlan::focusRule()
{
    QFETCH(QString, state);
    QFETCH(bool, focused);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *other = new QLineEdit(&window);
    auto *target = new QLineEdit(&window);
    layout->addWidget(other);
    layout->addWidget(target);
    // An unshown window never becomes active, so waiting for it would fail the row. Otherwise the
    // focus is first put on the other input, so that finding it on the target later can only come
    // from the check.
    if (state != QLatin1String("unshown")) {
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        other->setFocus();
        QCOMPARE(QApplication::focusWidget(), other);
    }
    if (state == QLatin1String("hidden"))
        target->hide();
    if (state == QLatin1String("disabled"))
        target->setEnabled(false);

    MessageBoxRecorder boxes;
    QVERIFY(!TZorunluGiris::CheckRequiredText(QStringLiteral("Ad"), QString(), target));
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(target->hasFocus(), focused);
    // hasFocus() alone is not enough: in a window that is not shown, setFocus() is merely
    // remembered and would take effect later. window.focusWidget() reveals such a remembered
    // request.
    QCOMPARE(window.focusWidget() == target, focused);
}

// Without a control to go to, the warning still appears and the focus stays where the user was.
void TestZorunluAlan::nullFocusControlKeepsTheFocus()
{
    QWidget window;
    auto *edit = new QLineEdit(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    MessageBoxRecorder boxes;
    QVERIFY(!TZorunluGiris::CheckComboBoxSelection(QStringLiteral("Tip"), -1, nullptr));
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(QApplication::focusWidget(), edit);
}

// The last column is the number of checks that run: {true, false, true} stops at the second, so
// the third is never called. An empty list counts as valid.
void TestZorunluAlan::validateSequential_data()
{
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<int>("called");
    QTest::newRow("empty") << QList<bool>{} << true << 0;
    QTest::newRow("all pass") << QList<bool>{true, true, true} << true << 3;
    QTest::newRow("first fails") << QList<bool>{false, true} << false << 1;
    QTest::newRow("second fails") << QList<bool>{true, false, true} << false << 2;
}

void TestZorunluAlan::validateSequential()
{
    QFETCH(QList<bool>, answers);
    QFETCH(bool, expected);
    QFETCH(int, called);
    MessageBoxRecorder boxes;
    int calls = 0;
    QList<TCheckFunc> checks;
    for (bool answer : answers) {
        // The counter is shared by reference, while the answer is copied because the loop variable
        // ends with each round.
        checks << [&calls, answer] {
            ++calls;
            // A failing entry runs a real check, so it also shows a warning. That lets the test
            // see that a failed sequence gives one box, not one for each entry.
            return answer ? true
                          : TZorunluGiris::CheckRequiredText(QStringLiteral("Ad"), {}, nullptr);
        };
    }
    QCOMPARE(TZorunluGiris::ValidateSequential(checks), expected);
    QCOMPARE(calls, called);
    QCOMPARE(boxes.count(), expected ? 0 : 1);
}

QTEST_MAIN(TestZorunluAlan)
#include "tst_zorunlualan.moc"
