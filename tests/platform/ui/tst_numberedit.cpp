/*
 * Drives the number editor with key clicks, focus changes and direct setter calls, and compares
 * its text, value, signals and palette with what is expected under a Turkish default locale. Qt
 * Test calls init() before and cleanup() after each test function, or each data row where there is
 * a table, so settings made on one editor do not reach the next. A function ending in _data fills
 * the table that its namesake reads with QFETCH. The default locale and the point tip belong to
 * the whole process and outlive an editor, so the tests that change them restore them through a
 * scope guard.
 */
#include "ui/EditorLook.h"
#include "ui/NumberEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtTest>

// Qt Test finds the tests as private slots and runs them in order of declaration. initTestCase,
// init, cleanup and the _data suffix are names it looks for, so a renamed one is no longer called
// in its role.
class TestNumberEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void typing_data();
    void typing();
    void emptyIsNull();
    void displayFormatWhenUnfocused();
    void changeSignal();
    void looks();
    void skipByTab();
    void plainEditorLook();
    void refusedKeys_data();
    void refusedKeys();
    void keypadDecimalKey();
    void pointTakenShowsTip();
    void maximum_data();
    void maximum();
    void holdsWhatItShows_data();
    void holdsWhatItShows();
    void readsWhatItWrites_data();
    void readsWhatItWrites();

private:
    // Parent of both editors below, so deleting it deletes them too.
    QWidget *m_window = nullptr;
    ui::NumberEdit *m_edit = nullptr;
    // Gives the focus somewhere to go, which is how the tests make m_edit lose it.
    QLineEdit *m_other = nullptr;
};

// Runs once, before init() builds an editor. The expected texts use a comma for decimals and a
// point for grouping, so they must not depend on the locale of the machine.
void TestNumberEdit::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
}

void TestNumberEdit::init()
{
    m_window = new QWidget;
    auto *layout = new QVBoxLayout(m_window);
    m_edit = new ui::NumberEdit(m_window);
    m_edit->setObjectName(QStringLiteral("txtIskonto"));
    m_other = new QLineEdit(m_window);
    layout->addWidget(m_edit);
    layout->addWidget(m_other);
    m_window->show();
    // A widget gets the keyboard focus only in an active window, and nearly all tests depend on
    // focus. If this check fails, Qt Test skips the test body instead of letting it fail on some
    // later comparison.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void TestNumberEdit::cleanup()
{
    // The child editors go with the window, so m_edit and m_other dangle until the next init()
    // assigns them.
    delete m_window;
    m_window = nullptr;
}

void TestNumberEdit::typing_data()
{
    // 0 stands for whole numbers and -1 for no fixed number of decimals. The value column is a
    // QVariant so that a row can expect no value at all.
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("decimal comma")
        << 2 << QStringLiteral("12,5") << QStringLiteral("12,5") << QVariant(12.5);
    QTest::newRow("third decimal refused")
        << 2 << QStringLiteral("1,234") << QStringLiteral("1,23") << QVariant(1.23);
    // After a refused key the digits that follow stay out: they were meant
    // for another place.
    QTest::newRow("whole numbers refuse comma and its decimals")
        << 0 << QStringLiteral("12,5") << QStringLiteral("12") << QVariant(12.0);
    QTest::newRow("whole numbers refuse point and its decimals")
        << 0 << QStringLiteral("7.5") << QStringLiteral("7") << QVariant(7.0);
    QTest::newRow("point taken as decimal comma")
        << 2 << QStringLiteral("24.5") << QStringLiteral("24,5") << QVariant(24.5);
    QTest::newRow("point first") << 2 << QStringLiteral(".5") << QStringLiteral(",5")
                                 << QVariant(0.5);
    // In this locale a point groups thousands, so reading it that way would give 1500. It becomes
    // the decimal comma instead, and the last 0 is then a third decimal and stays out.
    QTest::newRow("point is no grouping")
        << 2 << QStringLiteral("1.500") << QStringLiteral("1,50") << QVariant(1.5);
    // If the 3 were let in after the refused comma, the text would become 1,23, a number nobody
    // typed.
    QTest::newRow("second comma refused with what follows")
        << 2 << QStringLiteral("1,2,3") << QStringLiteral("1,2") << QVariant(1.2);
    QTest::newRow("second point refused with what follows")
        << 2 << QStringLiteral("1.2.3") << QStringLiteral("1,2") << QVariant(1.2);
    QTest::newRow("point after comma refused")
        << 2 << QStringLiteral("1,2.3") << QStringLiteral("1,2") << QVariant(1.2);
    QTest::newRow("letters refused with what follows")
        << 2 << QStringLiteral("5a1b") << QStringLiteral("5") << QVariant(5.0);
    // The backspace does two things: it deletes the 2, leaving 1, and it ends the refusal begun by
    // x, so the 5 is accepted and gives 15.
    QTest::newRow("backspace ends a refusal")
        << 2 << QStringLiteral("12x\b5") << QStringLiteral("15") << QVariant(15.0);
    // The sixteenth digit is refused, and the comma and the 5 stay out with it. Otherwise the text
    // would end as 123456789012345,5.
    QTest::newRow("too many integer digits refuse the decimals too")
        << 2 << QStringLiteral("1234567890123456,5") << QStringLiteral("123456789012345")
        << QVariant(123456789012345.0);
    QTest::newRow("minus") << 2 << QStringLiteral("-5") << QStringLiteral("-5") << QVariant(-5.0);
    // A lone sign is allowed as text on the way to a number, but it has no value yet.
    QTest::newRow("sign only") << 2 << QStringLiteral("-") << QStringLiteral("-") << QVariant();
    QTest::newRow("sign not inside")
        << 2 << QStringLiteral("5-") << QStringLiteral("5") << QVariant(5.0);
    QTest::newRow("trailing comma")
        << 2 << QStringLiteral("7,") << QStringLiteral("7,") << QVariant(7.0);
    QTest::newRow("free decimals")
        << -1 << QStringLiteral("0,125") << QStringLiteral("0,125") << QVariant(0.125);
    QTest::newRow("fifteen integer digits")
        << 2 << QStringLiteral("1234567890123456") << QStringLiteral("123456789012345")
        << QVariant(123456789012345.0);
}

void TestNumberEdit::typing()
{
    QFETCH(int, decimals);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(QVariant, value);
    m_edit->setDecimals(decimals);
    m_edit->setFocus();
    QTest::keyClicks(m_edit, keys);
    QCOMPARE(m_edit->text(), text);
    QCOMPARE(m_edit->value(), value);
    // QVariant compares numbers across types, so an int 5 would equal the expected 5.0. The type
    // is therefore checked on its own, except where no value is expected.
    if (value.isValid())
        QCOMPARE(m_edit->value().typeId(), int(QMetaType::Double));
}

void TestNumberEdit::emptyIsNull()
{
    m_edit->setValue(3);
    QCOMPARE(m_edit->value(), QVariant(3.0));
    m_edit->setValue(QVariant());
    QVERIFY(!m_edit->value().isValid());
    QCOMPARE(m_edit->text(), QString());
    // number() gives 0.0 for an empty editor, so only value() tells an empty field from a zero
    // that was entered.
    QCOMPARE(m_edit->number(), 0.0);
    m_edit->setValue(8);
    m_edit->setFocus();
    // Emptying by keyboard must end in the same invalid value as setValue(QVariant()), not in 0.
    m_edit->selectAll();
    QTest::keyClick(m_edit, Qt::Key_Backspace);
    QVERIFY(!m_edit->value().isValid());
}

void TestNumberEdit::displayFormatWhenUnfocused()
{
    m_other->setFocus();
    // The part after the semicolon is the format for negative numbers, and the leading comma asks
    // for grouping: 1500.25 shows as 1.500,25 ₺ and -5 as -5,00 ₺.
    m_edit->setDisplayFormat(QStringLiteral(",0.00 ₺;-,0.00 ₺"));
    m_edit->setValue(1500.25);
    QCOMPARE(m_edit->text(), QStringLiteral("1.500,25 ₺"));
    m_edit->setFocus();
    // Under the focus the grouping and the currency sign go away, leaving text that can be edited
    // and parsed as a plain number.
    QCOMPARE(m_edit->text(), QStringLiteral("1500,25"));
    m_other->setFocus();
    QCOMPARE(m_edit->text(), QStringLiteral("1.500,25 ₺"));
    m_edit->setValue(-5);
    QCOMPARE(m_edit->text(), QStringLiteral("-5,00 ₺"));
    // Read-only editors keep the display format under the focus.
    m_edit->setReadOnly(true);
    m_edit->setFocus();
    QCOMPARE(m_edit->text(), QStringLiteral("-5,00 ₺"));
    // More decimals than shown are kept, not rounded away.
    m_edit->setReadOnly(false);
    m_other->setFocus();
    m_edit->setValue(12.345);
    QCOMPARE(m_edit->text(), QStringLiteral("12,35 ₺"));
    QCOMPARE(m_edit->value().toDouble(), 12.345);
    m_edit->setFocus();
    QCOMPARE(m_edit->text(), QStringLiteral("12,345"));
    m_other->setFocus();
    // Gaining and losing the focus without typing must not write the rounded 12,35 back into the
    // value.
    QCOMPARE(m_edit->value().toDouble(), 12.345);
}

void TestNumberEdit::changeSignal()
{
    m_other->setFocus();
    m_edit->setDisplayFormat(QStringLiteral(",0 %;-,0 %"));
    QSignalSpy spy(m_edit, &ui::NumberEdit::valueChanged);
    m_edit->setValue(20);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.last().at(0), QVariant(20.0));
    m_edit->setValue(20); // the same value set again changes nothing
    QCOMPARE(spy.count(), 1);
    m_edit->setFocus(); // switching to the plain text does not
    QCOMPARE(spy.count(), 1);
    m_edit->selectAll();
    QTest::keyClicks(m_edit, QStringLiteral("15"));
    // Two more signals, one for each key: the 1 replaces the selected 20 and gives 1.0, then the 5
    // gives 15.0.
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy.last().at(0), QVariant(15.0));
    QTest::keyClick(m_edit, Qt::Key_Backspace);
    QCOMPARE(spy.count(), 4);
    QCOMPARE(spy.last().at(0), QVariant(1.0));
    QTest::keyClick(m_edit, Qt::Key_X); // refused: nothing changed
    QCOMPARE(spy.count(), 4);
    // Setting the value being typed leaves the typed text alone.
    QTest::keyClick(m_edit, Qt::Key_End); // moving on ends the refusal
    QTest::keyClick(m_edit, Qt::Key_Comma);
    m_edit->setValue(1);
    QCOMPARE(m_edit->text(), QStringLiteral("1,"));
    // The comma key and setValue(1) together add one signal, although the number is 1 throughout.
    // The count therefore does not stand for distinct numbers.
    QCOMPARE(spy.count(), 5);
    m_other->setFocus();
    QCOMPARE(spy.count(), 5);
    QCOMPARE(m_edit->text(), QStringLiteral("1 %"));
}

void TestNumberEdit::looks()
{
    // Taken from the application palette, not written as fixed colours, so that the test holds
    // under any style or theme.
    const QColor window = QApplication::palette().color(QPalette::Base);
    const QColor tip = QApplication::palette().color(QPalette::ToolTipBase);
    m_other->setFocus();
    QCOMPARE(m_edit->palette().color(QPalette::Base), window);
    QCOMPARE(m_edit->focusPolicy(), Qt::StrongFocus);
    m_edit->setFocus();
    QCOMPARE(m_edit->palette().color(QPalette::Base), tip);
    m_other->setFocus();
    m_edit->setReadOnly(true);
    QCOMPARE(m_edit->palette().color(QPalette::Base), QColor(245, 245, 220));
    QCOMPARE(m_edit->focusPolicy(), Qt::ClickFocus);
    m_edit->setFocus(); // read-only: no focused look
    QCOMPARE(m_edit->palette().color(QPalette::Base), QColor(245, 245, 220));
    m_edit->setReadOnly(false);
    // The editor still has the focus from the step above, so the focused colour must appear at
    // once, without a new focus event.
    QCOMPARE(m_edit->palette().color(QPalette::Base), tip);
    QCOMPARE(m_edit->focusPolicy(), Qt::StrongFocus);
    // What is painted follows, not only the palette.
    m_other->setFocus();
    m_edit->setReadOnly(true);
    // A style may paint a background that differs from the palette, so a pixel is read from a
    // rendering of the widget: half way across and three rows down, near the top edge.
    const QImage shot = m_edit->grab().toImage();
    QCOMPARE(QColor(shot.pixel(shot.width() / 2, 3)), QColor(245, 245, 220));
}

void TestNumberEdit::skipByTab()
{
    // Qt::ClickFocus takes the editor out of the tab chain but leaves it editable and reachable by
    // mouse.
    m_edit->setSkipByTab(true);
    QVERIFY(m_edit->skipByTab());
    QVERIFY(!m_edit->isReadOnly());
    QCOMPARE(m_edit->focusPolicy(), Qt::ClickFocus);
    m_other->setFocus();
    // m_edit was created first and so comes before m_other in the tab order. Backtab from m_other
    // would reach it if it were not skipped.
    QTest::keyClick(m_other, Qt::Key_Backtab);
    QVERIFY(!m_edit->hasFocus());
    m_edit->setSkipByTab(false);
    QCOMPARE(m_edit->focusPolicy(), Qt::StrongFocus);
    m_other->setFocus();
    QTest::keyClick(m_other, Qt::Key_Backtab);
    QVERIFY(m_edit->hasFocus());
}

void TestNumberEdit::plainEditorLook()
{
    // Called once on an ordinary QLineEdit. The later changes of focus and of read-only must then
    // show without calling it again.
    ui::applyEditorLook(m_other);
    m_other->setFocus();
    QCOMPARE(m_other->palette().color(QPalette::Base),
             QApplication::palette().color(QPalette::ToolTipBase));
    m_edit->setFocus();
    QCOMPARE(m_other->palette().color(QPalette::Base),
             QApplication::palette().color(QPalette::Base));
    m_other->setReadOnly(true);
    QCOMPARE(m_other->palette().color(QPalette::Base), ui::readOnlyBackground());
    QCOMPARE(m_other->focusPolicy(), Qt::ClickFocus);
}

// A key the number cannot take leaves the text as it was and says why.
void TestNumberEdit::refusedKeys_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("reason");

    // A point and a comma count as the same separator here, so this row and the next expect the
    // same reason.
    QTest::newRow("a point after the decimal comma")
        << 2 << "1,2"
        << "." << QStringLiteral("Sayıda zaten bir ondalık ayraç var.");
    QTest::newRow("a second decimal comma")
        << 2 << "1,2"
        << "," << QStringLiteral("Sayıda zaten bir ondalık ayraç var.");
    QTest::newRow("a point in a whole number")
        << 0 << "12"
        << "." << QStringLiteral("Bu alana yalnızca tam sayı yazılabilir.");
    QTest::newRow("a letter") << 2 << "12"
                              << "x" << QStringLiteral("\"x\" bu alana yazılamaz.");
    QTest::newRow("a blank") << 2 << "12"
                             << " " << QStringLiteral("\" \" bu alana yazılamaz.");
    QTest::newRow("a third decimal")
        << 2 << "1,23"
        << "4" << QStringLiteral("En çok 2 ondalık basamak yazılabilir.");
    QTest::newRow("a comma in a whole number")
        << 0 << "12"
        << "," << QStringLiteral("Bu alana yalnızca tam sayı yazılabilir.");
    // The text before the key already holds the 15 integer digits allowed, so the 6 is the first
    // one too many.
    QTest::newRow("a sixteenth integer digit")
        << 2 << "123456789012345"
        << "6" << QStringLiteral("Tam kısım en çok 15 basamak olabilir.");
    QTest::newRow("a second sign") << 2 << "-"
                                   << "-" << QStringLiteral("\"-\" bu alana yazılamaz.");
}

void TestNumberEdit::refusedKeys()
{
    QFETCH(int, decimals);
    QFETCH(QString, before);
    QFETCH(QString, key);
    QFETCH(QString, reason);

    m_edit->setDecimals(decimals);
    m_edit->setFocus();
    QTest::keyClicks(m_edit, before);
    QCOMPARE(m_edit->text(), before);
    // The spies start after the opening text has been typed, so they count the signals of the one
    // key under test and nothing else.
    QSignalSpy refused(m_edit, &ui::NumberEdit::inputRefused);
    QSignalSpy changed(m_edit, &ui::NumberEdit::valueChanged);
    QTest::keyClicks(m_edit, key);
    QCOMPARE(m_edit->text(), before);
    QCOMPARE(refused.count(), 1);
    QCOMPARE(refused.last().at(0).toString(), reason);
    QCOMPARE(m_edit->lastRefusal(), reason);
    QCOMPARE(changed.count(), 0);
    // The next accepted key clears it.
    QTest::keyClick(m_edit, Qt::Key_Backspace);
    QVERIFY(m_edit->lastRefusal().isEmpty());
}

void TestNumberEdit::keypadDecimalKey()
{
    m_edit->setDecimals(2);
    m_edit->setFocus();
    QTest::keyClicks(m_edit, QStringLiteral("12"));
    // The keypad key sends a point whatever the locale. It must arrive as the decimal comma
    // without leaving a refusal behind.
    QTest::keyClick(m_edit, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClick(m_edit, Qt::Key_5, Qt::KeypadModifier);
    QCOMPARE(m_edit->text(), QStringLiteral("12,5"));
    QCOMPARE(m_edit->value(), QVariant(12.5));
    QVERIFY(m_edit->lastRefusal().isEmpty());
}

void TestNumberEdit::pointTakenShowsTip()
{
    const QString tip = QStringLiteral("Nokta ondalık ayraç olarak alındı.");
    ui::NumberEdit::setPointTip(tip);
    // The tip is static and shared by all editors. A failing QCOMPARE returns from the function
    // early, so a guard clears the tip where a last statement would be skipped.
    const auto restore = qScopeGuard([] { ui::NumberEdit::setPointTip(QString()); });
    m_edit->setDecimals(2);
    m_edit->setFocus();
    QSignalSpy taken(m_edit, &ui::NumberEdit::pointTakenAsDecimal);
    QSignalSpy refused(m_edit, &ui::NumberEdit::inputRefused);
    QTest::keyClicks(m_edit, QStringLiteral("24."));
    QCOMPARE(taken.count(), 1);
    QCOMPARE(QToolTip::text(), tip);
    QTest::keyClicks(m_edit, QStringLiteral("5"));
    QCOMPARE(m_edit->value(), QVariant(24.5));
    QCOMPARE(refused.count(), 0);
    // Over a selected separator the point replaces it.
    m_edit->setSelection(2, 1);
    QTest::keyClicks(m_edit, QStringLiteral("."));
    QCOMPARE(m_edit->text(), QStringLiteral("24,5"));
    QCOMPARE(taken.count(), 2);
}

void TestNumberEdit::maximum_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("refusals");

    // The limit is inclusive: 100 itself is accepted.
    QTest::newRow("at the maximum") << "100"
                                    << "100" << 0;
    QTest::newRow("below it with decimals") << "99,5"
                                            << "99,5" << 0;
    QTest::newRow("a digit over it") << "150"
                                     << "15" << 1;
    // The comma passes because 100, is still worth 100. The 5 would make it 100.5 and is refused,
    // so the text keeps its trailing comma.
    QTest::newRow("decimals over it") << "100,5"
                                      << "100," << 1;
    // The third 9 would make 999 and is refused. The point and the 5 are then refused for
    // following it, and each sends its own signal, hence 3.
    QTest::newRow("what follows a refusal stays out") << "999.5"
                                                      << "99" << 3;
}

void TestNumberEdit::maximum()
{
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(int, refusals);
    const QString why = QStringLiteral("İskonto en çok %100 olabilir.");
    m_edit->setDecimals(2);
    m_edit->setMaximum(100, why);
    m_edit->setFocus();
    QSignalSpy refused(m_edit, &ui::NumberEdit::inputRefused);
    QTest::keyClicks(m_edit, keys);
    QCOMPARE(m_edit->text(), text);
    QCOMPARE(refused.count(), refusals);
    // Only the first refusal is compared with the text given to setMaximum(), since a row can have
    // later ones that merely follow it.
    if (refusals)
        QCOMPARE(refused.first().at(0).toString(), why);
}

// With free decimals the digits shown are always a value held: a text that
// would underflow to no value is refused at the digit that does it.
void TestNumberEdit::holdsWhatItShows_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QVariant>("value");

    const QString zeros(374, u'0');
    // The 6 would make 6·10^-375, far below the smallest double of about 4.9·10^-324. It is
    // refused, the 3 stays out after it, and the zeros remain with a value of 0.0.
    QTest::newRow("a comma, 374 zeros and 63")
        << (u',' + zeros + QStringLiteral("63")) << (u',' + zeros) << QVariant(0.0);
    QTest::newRow("a small amount held") << "0,0001"
                                         << "0,0001" << QVariant(0.0001);
    // Zeros alone may go on past the fourth decimal, as the first row shows. Here it is the
    // nonzero 5 in fifth place that is refused, leaving 0,0000.
    QTest::newRow("below the money precision") << "0,00005"
                                               << "0,0000" << QVariant(0.0);
}

void TestNumberEdit::holdsWhatItShows()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QVariant, value);
    m_edit->setDecimals(-1);
    m_edit->setFocus();
    QTest::keyClicks(m_edit, typed);
    QCOMPARE(m_edit->text(), shown);
    QCOMPARE(m_edit->value(), value);
    // The text on show must also parse by itself, so that the editor and the free function agree
    // on what counts as a number.
    QVERIFY(ui::parsePlainNumber(m_edit->text()).isValid());
}

// What the editor writes for a value reads back as that value, in locales
// with signs of more than one character and digits of their own.
void TestNumberEdit::readsWhatItWrites_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<double>("value");

    const QList<std::pair<const char *, QLocale>> locales{
        {"tr", QLocale(QLocale::Turkish, QLocale::Turkey)},
        {"ar", QLocale(QLocale::Arabic, QLocale::Egypt)},
        {"fa", QLocale(QLocale::Persian, QLocale::Iran)},
        {"de", QLocale(QLocale::German, QLocale::Germany)},
        {"en", QLocale(QLocale::English, QLocale::UnitedStates)},
    };
    for (const auto &[name, locale] : locales) {
        // The fractions are exact in binary, and the last value has the full 15 integer digits
        // that the editor accepts, so a difference after the round trip comes from the text and
        // not from the double.
        for (double v : {-12.5, 1234.5, 0.125, 0.0, -999999999999999.0}) {
            // %g keeps six significant digits, so the last value is named -1e+15. The row names
            // still differ within a locale.
            QTest::addRow("%s %g", name, v) << locale << v;
        }
    }
}

void TestNumberEdit::readsWhatItWrites()
{
    QFETCH(QLocale, locale);
    QFETCH(double, value);
    const QString text = ui::NumberEdit::plainText(value, locale);
    QCOMPARE(ui::parsePlainNumber(text, locale), QVariant(value));

    // Typed into an editor under that locale, it is the same value again.
    QLocale::setDefault(locale);
    const auto restore =
        qScopeGuard([] { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); });
    m_edit->setDecimals(-1);
    m_edit->setFocus();
    m_edit->selectAll();
    // insert() replaces the selection and puts the whole text in at once, subject to validation,
    // as a paste would.
    m_edit->insert(text);
    QCOMPARE(m_edit->text(), text);
    QCOMPARE(m_edit->value(), QVariant(value));
    // Setting a value already held leaves the text alone, so the value is moved away first. The
    // second call then has to write the text anew.
    m_edit->setValue(value + 1);
    m_edit->setValue(value);
    QCOMPARE(m_edit->text(), text);
}

// Supplies main() with a QApplication, which the widgets need. The include after it brings in the
// meta-object code, needed here because the Q_OBJECT class is declared in a source file and not in
// a header.
QTEST_MAIN(TestNumberEdit)
#include "tst_numberedit.moc"
