// Started by tst_singleinstance as a real process.
//   probe_singleinstance hold <name>    holds the lock; prints "ready", then
//                                       "raised" once asked to come forward
//   probe_singleinstance second <name>  runs the guard as a second copy would
#include "app/SingleInstance.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);

    ui::setMessageBoxResponder([](const ui::MessageBoxRequest &r) {
        std::printf("box:%s|%s|%d\n", qPrintable(r.caption), qPrintable(r.text), int(r.icon));
        std::fflush(stdout);
        return QMessageBox::Ok;
    });

    if (mode == QLatin1String("second")) {
        CheckSingleInstance(name, QStringLiteral("Tarvenis"), QStringLiteral("TfrmGiris"));
        std::printf("acquired\n");
        return 3;
    }

    CheckSingleInstance(name, QStringLiteral("Tarvenis"), QStringLiteral("TfrmGiris"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("VELMORA -  Tarvenis"));
    window.showMinimized();
    std::printf("ready\n");
    std::fflush(stdout);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (!window.isMinimized()) {
            std::printf("raised\n");
            std::fflush(stdout);
            app.quit();
        }
    });
    poll.start(20);
    return app.exec();
}
