/*
 * Checks how TDosMove lets Enter and the arrow keys move the focus between the inputs of a form,
 * and how TurkceIDonustur() changes a typed letter. The focus tests build a Fixture, attach a
 * TDosMove to its inner form, wait until the window is active, focus an input and send it a key.
 * That order matters, since the application reports no focus widget while its window is inactive.
 * The remaining tests cover the limits on the owner: it must be a widget, and it takes one
 * TDosMove only.
 */
#include "common/OkToTab.h"
#include "common/uHata.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Counts the key presses that reach a widget itself.
class KeyCounter : public QObject
{
public:
    int presses = 0;

protected:
    // Returning false lets the press go on to the watched widget; true would swallow it and change
    // what the test observes.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++presses;
        return false;
    }
};

// A window holding the form as a child, as a tabbed document holds it, with
// an input before and after the form that the focus must never reach.
struct Fixture
{
    // Declared first, so it exists before the children that take it as parent, and its destructor
    // deletes them. Tab order follows construction and not the layout: in the form it runs e1,
    // hidden, e2, disabled, e3, while outsideBefore comes round after e3 and outsideAfter stands
    // before e1. A plain step past either end would therefore leave the form.
    QWidget window;
    QLineEdit *outsideBefore = new QLineEdit(&window);
    QWidget *form = new QWidget(&window);
    QLineEdit *outsideAfter = new QLineEdit(&window);
    QLineEdit *e1 = new QLineEdit(form);
    QLineEdit *hidden = new QLineEdit(form);
    QLabel *label = new QLabel(QStringLiteral("etiket"), form);
    QLineEdit *e2 = new QLineEdit(form);
    QLineEdit *disabled = new QLineEdit(form);
    QLineEdit *e3 = new QLineEdit(form);

    Fixture()
    {
        auto *outer = new QVBoxLayout(&window);
        outer->addWidget(outsideBefore);
        outer->addWidget(form);
        outer->addWidget(outsideAfter);
        auto *inner = new QVBoxLayout(form);
        // The casts give the braced list one element type; QLineEdit and QLabel pointers mixed
        // would not deduce.
        for (QWidget *w : {static_cast<QWidget *>(e1), static_cast<QWidget *>(hidden),
                           static_cast<QWidget *>(label), static_cast<QWidget *>(e2),
                           static_cast<QWidget *>(disabled), static_cast<QWidget *>(e3)})
            inner->addWidget(w);
        // Only the inputs that may take the focus get a name. If it lands on the hidden or
        // disabled one, focusedName() returns an empty string and the comparison fails.
        e1->setObjectName(QStringLiteral("e1"));
        e2->setObjectName(QStringLiteral("e2"));
        e3->setObjectName(QStringLiteral("e3"));
        disabled->setEnabled(false);
        window.show();
        hidden->hide();
    }
};

// Tells "nothing has the focus" apart from "an unnamed widget has it", which gives an empty
// string.
QString focusedName()
{
    QWidget *w = QApplication::focusWidget();
    return w ? w->objectName() : QStringLiteral("<none>");
}

} // namespace

class TestOkToTab : public QObject
{
    Q_OBJECT

private slots:
    void keys_data();
    void keys();
    void wrapsInsideTheForm_data();
    void wrapsInsideTheForm();
    void keysOutsideTheFormAreLeftAlone();
    void ownerHandlerCanConsumeAKey();
    void oneInstancePerForm();
    void ownerMustBeAWidget();
    void turkceIDonustur_data();
    void turkceIDonustur();
};

// Builds the full cross product, 5 keys x 4 option sets x 2 states = 40 rows, and works out the
// expected input for each.
void TestOkToTab::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("options");
    QTest::addColumn<bool>("active");
    QTest::addColumn<QString>("expected");

    const QList<std::pair<const char *, int>> keys = {{"Return", Qt::Key_Return},
                                                      {"keypad Enter", Qt::Key_Enter},
                                                      {"Down", Qt::Key_Down},
                                                      {"Up", Qt::Key_Up},
                                                      {"A", Qt::Key_A}};
    const QList<std::pair<const char *, int>> options = {
        {"none", 0}, {"moEnter", moEnter}, {"moUpDn", moUpDn}, {"both", moEnter | moUpDn}};
    for (const auto &[keyName, key] : keys) {
        for (const auto &[optionName, option] : options) {
            for (bool active : {false, true}) {
                // The focus starts on e2 and stays there unless the mover is active and the option
                // for this key is set. Down with moUpDn gives e3, Down with moEnter alone stays on
                // e2, and A never moves.
                QString expected = QStringLiteral("e2");
                if (active) {
                    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
                    if ((enter && (option & moEnter)) || (key == Qt::Key_Down && (option & moUpDn)))
                        expected = QStringLiteral("e3");
                    else if (key == Qt::Key_Up && (option & moUpDn))
                        expected = QStringLiteral("e1");
                }
                QTest::addRow("%s, %s, %s", keyName, optionName, active ? "active" : "inactive")
                    << key << option << active << expected;
            }
        }
    }
}

// The handler must see the key in each row, also when the mover is inactive or the key moves
// nothing, and its sender is the form, not the input.
void TestOkToTab::keys()
{
    QFETCH(int, key);
    QFETCH(int, options);
    QFETCH(bool, active);
    QFETCH(QString, expected);

    Fixture f;
    QList<int> seenKeys;
    QObject *seenSender = nullptr;
    // Not deleted here: the form is its parent and takes it down with the fixture.
    auto *move = new TDosMove(f.form, [&](QObject *sender, int &k, Qt::KeyboardModifiers) {
        seenSender = sender;
        seenKeys << k;
    });
    move->SetActive(active);
    move->SetOptions(TMoveOptions(options));
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.e2->setFocus();
    QCOMPARE(focusedName(), QStringLiteral("e2"));
    KeyCounter counter;
    f.e2->installEventFilter(&counter);

    QTest::keyClick(f.e2, Qt::Key(key));

    QCOMPARE(focusedName(), expected);
    QCOMPARE(seenKeys, QList<int>{key});
    QCOMPARE(seenSender, f.form);
    // The input still receives the press exactly once, even when the focus has moved on. The mover
    // neither swallows nor repeats it.
    QCOMPARE(counter.presses, 1);
}

void TestOkToTab::wrapsInsideTheForm_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("expected");
    // The next input in the window's tab order after e3 is outsideBefore, so reaching e1 shows
    // that the search is confined to the form.
    QTest::newRow("Enter on the last goes to the first") << "e3" << int(Qt::Key_Return) << "e1";
    QTest::newRow("Down on the last goes to the first") << "e3" << int(Qt::Key_Down) << "e1";
    QTest::newRow("Up on the first goes to the last") << "e1" << int(Qt::Key_Up) << "e3";
    // Going back from e3 meets the disabled input first; landing on e2 shows it was passed over.
    QTest::newRow("Up skips hidden and disabled") << "e3" << int(Qt::Key_Up) << "e2";
}

void TestOkToTab::wrapsInsideTheForm()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, expected);
    Fixture f;
    auto *move = new TDosMove(f.form);
    move->SetActive(true);
    move->SetOptions(moEnter | moUpDn);
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    auto *start = f.form->findChild<QLineEdit *>(from);
    start->setFocus();
    QTest::keyClick(start, Qt::Key(key));
    QCOMPARE(focusedName(), expected);
}

// A press in an input beside the form must neither move the focus nor reach the handler, even with
// the mover active and both options on.
void TestOkToTab::keysOutsideTheFormAreLeftAlone()
{
    Fixture f;
    f.outsideAfter->setObjectName(QStringLiteral("outsideAfter"));
    int calls = 0;
    auto *move = new TDosMove(f.form, [&](QObject *, int &, Qt::KeyboardModifiers) { ++calls; });
    move->SetActive(true);
    move->SetOptions(moEnter | moUpDn);
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.outsideAfter->setFocus();
    QTest::keyClick(f.outsideAfter, Qt::Key_Return);
    QCOMPARE(focusedName(), QStringLiteral("outsideAfter"));
    QCOMPARE(calls, 0);
}

// The handler gets the key by reference, and setting it to 0 swallows the press: of "axb" only
// "ab" arrives. SetActive() is not called here, so consuming keys does not hang on it.
void TestOkToTab::ownerHandlerCanConsumeAKey()
{
    Fixture f;
    new TDosMove(f.form, [](QObject *, int &key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_X)
            key = 0;
    });
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.e2->setFocus();
    QTest::keyClicks(f.e2, QStringLiteral("axb"));
    QCOMPARE(f.e2->text(), QStringLiteral("ab"));
}

void TestOkToTab::oneInstancePerForm()
{
    QWidget form;
    auto *first = new TDosMove(&form);
    QCOMPARE(first->parent(), &form);
    try {
        new TDosMove(&form);
        // Reached only if the second constructor did not throw.
        QFAIL("a second instance was created");
    } catch (const EHata &e) {
        QCOMPARE(e.message(), QStringLiteral("TDosMove can have only one instance per form"));
        // The C++ type caught is EHata; the kind of error is carried as text in className().
        QCOMPARE(e.className(), QStringLiteral("EInvalidOperation"));
    }
    // The failed attempt must leave no second child behind on the form.
    QCOMPARE(form.findChildren<TDosMove *>().size(), 1);
    QWidget other;
    // The limit holds per form, so another form still gets its own.
    QVERIFY(new TDosMove(&other));
}

// A plain QObject and a null owner are both refused with an exception from the constructor.
void TestOkToTab::ownerMustBeAWidget()
{
    QObject notAForm;
    QVERIFY_THROWS_EXCEPTION(EHata, TDosMove{&notAForm});
    QVERIFY_THROWS_EXCEPTION(EHata, TDosMove{nullptr});
}

void TestOkToTab::turkceIDonustur_data()
{
    QTest::addColumn<QChar>("typed");
    QTest::addColumn<QChar>("stored");
    QTest::newRow("dotless ı") << QChar(0x0131) << QChar(u'I');
    QTest::newRow("dotted i") << QChar(u'i') << QChar(0x0130);
    QTest::newRow("I") << QChar(u'I') << QChar(u'I');
    QTest::newRow("İ") << QChar(0x0130) << QChar(0x0130);
    QTest::newRow("ş") << QChar(0x015F) << QChar(0x015F);
    QTest::newRow("a") << QChar(u'a') << QChar(u'a');
    QTest::newRow("digit") << QChar(u'7') << QChar(u'7');
}

void TestOkToTab::turkceIDonustur()
{
    QFETCH(QChar, typed);
    QFETCH(QChar, stored);
    QChar key = typed;
    // Changes the character in place.
    TurkceIDonustur(key);
    QCOMPARE(key, stored);
}

QTEST_MAIN(TestOkToTab)
#include "tst_oktotab.moc"
