/*
 * Posts an event whose handler throws and checks that the application object turns the escaped
 * exception into one critical box with the error's text. A second event then shows that the loop
 * still delivers and reports.
 */
#include "app/Application.h"
#include "db/Error.h"
#include "support/MessageBoxRecorder.h"

#include <QtTest>

namespace {
class Throwing : public QObject
{
public:
    bool event(QEvent *e) override
    {
        // Only the posted test event throws; other events get their normal handling.
        if (e->type() == QEvent::User)
            throw db::Error(QStringLiteral("Kayıt hatası: bağlantı koptu"));
        return QObject::event(e);
    }
};
} // namespace

class TestApplication : public QObject
{
    Q_OBJECT

private slots:
    void escapingErrorShowsTheStandardBox()
    {
        velmora::test::MessageBoxRecorder boxes;
        Throwing target;
        QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().caption, QStringLiteral("Tarvenis"));
        QCOMPARE(boxes.last().text, QStringLiteral("Kayıt hatası: bağlantı koptu"));
        QCOMPARE(boxes.last().icon, QMessageBox::Critical);
        QCOMPARE(boxes.last().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // The loop goes on.
        QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
        QCOMPARE(boxes.count(), 2);
    }
};

int main(int argc, char *argv[])
{
    // QTEST_MAIN would build a plain QApplication, so main creates the class under test itself.
    TVelmoraApplication app(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_application.moc"
