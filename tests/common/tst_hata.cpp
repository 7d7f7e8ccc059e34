/*
 * Checks how errors travel from a slot to the user. Guarded wraps a callable for use with connect
 * and turns an exception thrown inside it into a single message box, while RaiseWithPrefix throws
 * a caught error again as EHata with text put in front. The tests with boxes create a
 * MessageBoxRecorder before any signal is sent and then read from it what would have been shown.
 */
#include "common/uHata.h"
#include "db/Error.h"
#include "support/MessageBoxRecorder.h"

#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <stdexcept>

using velmora::test::MessageBoxRecorder;

class TestHata : public QObject
{
    Q_OBJECT

private slots:
    void guardedShowsTheErrorBox_data();
    void guardedShowsTheErrorBox();
    void guardedPassesSignalArguments();
    void guardedWithoutErrorShowsNothing();
    void raiseWithPrefix_data();
    void raiseWithPrefix();
};

void TestHata::guardedShowsTheErrorBox_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");
    QTest::newRow("db::Error") << 0 << QStringLiteral("Kayıt hatası: bağlantı yok");
    QTest::newRow("EHata") << 1 << QStringLiteral("Grid yenileme hatası: ışık");
    QTest::newRow("std::runtime_error") << 2 << QStringLiteral("düz hata");
}

// The kind column picks the exception type, and the box must look the same for all three. The
// lambda captures locals by reference, which holds because click runs it before the function
// returns.
void TestHata::guardedShowsTheErrorBox()
{
    QFETCH(int, kind);
    QFETCH(QString, expected);
    MessageBoxRecorder boxes;
    QPushButton button;
    connect(&button, &QAbstractButton::clicked, &button, Guarded([&] {
        switch (kind) {
        case 0:
            throw db::Error(expected);
        case 1:
            throw EHata(expected);
        default:
            // A standard exception carries plain bytes, here UTF-8, so the ü in the expected text
            // survives only if the wrapper decodes them as UTF-8.
            throw std::runtime_error(expected.toStdString());
        }
    }));
    button.click();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, expected);
    QCOMPARE(boxes.last().caption, QStringLiteral("Tarvenis"));
    QCOMPARE(boxes.last().icon, QMessageBox::Critical);
    QCOMPARE(boxes.last().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

void TestHata::guardedPassesSignalArguments()
{
    MessageBoxRecorder boxes;
    QSpinBox spin;
    // Outside the spin box's default range of 0 to 99, so it can't be confused with a delivered
    // value.
    int seen = -1;
    connect(&spin, &QSpinBox::valueChanged, &spin, Guarded([&](int value) {
        seen = value;
        if (value == 7)
            throw EHata(QStringLiteral("yedi"));
    }));
    // valueChanged is sent only on a real change; the box starts at 0, so 3 and then 7 each
    // trigger the slot once.
    spin.setValue(3);
    QCOMPARE(seen, 3);
    QCOMPARE(boxes.count(), 0);
    spin.setValue(7);
    // The value is stored before the throw, so this shows that the slot ran with 7 and the box
    // came from that call.
    QCOMPARE(seen, 7);
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("yedi")});
}

void TestHata::guardedWithoutErrorShowsNothing()
{
    MessageBoxRecorder boxes;
    QPushButton button;
    int calls = 0;
    connect(&button, &QAbstractButton::clicked, &button, Guarded([&] { ++calls; }));
    button.click();
    button.click();
    QCOMPARE(calls, 2);
    QCOMPARE(boxes.count(), 0);
}

void TestHata::raiseWithPrefix_data()
{
    QTest::addColumn<bool>("fromDb");
    QTest::newRow("db::Error") << true;
    QTest::newRow("EHata") << false;
}

void TestHata::raiseWithPrefix()
{
    QFETCH(bool, fromDb);
    // The dash and the curly quotes are not ASCII, so the comparison with what() below also checks
    // its UTF-8 encoding.
    const QString message = QStringLiteral("violation of PRIMARY or UNIQUE KEY — “ID”");
    try {
        try {
            if (fromDb)
                throw db::Error(message, QStringLiteral("EUniError"));
            throw EHata(message);
        } catch (const std::exception &e) {
            // Receives the error as std::exception, whatever was thrown, and must not return:
            // falling through would reach QFAIL.
            RaiseWithPrefix(QStringLiteral("Kayıt hatası: "), e);
        }
        QFAIL("nothing raised");
    } catch (const EHata &e) {
        QCOMPARE(e.message(), QStringLiteral("Kayıt hatası: ") + message);
        QCOMPARE(QString::fromUtf8(e.what()), e.message());
    }
}

QTEST_MAIN(TestHata)
#include "tst_hata.moc"
