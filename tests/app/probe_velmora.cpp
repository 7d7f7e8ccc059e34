// The real program, started as a process by tst_exitsignals.
//   probe_velmora <program folder> login   logs in as "Admin" with the empty
//                                          password, then prints "ready ..."
//   probe_velmora <program folder> wait    prints "ready ..." while the login
//                                          window waits
// "ready handlers=1" tells that the program's own handlers hold SIGTERM,
// SIGINT and SIGHUP. Boxes are answered with their default button and printed.
#include "app/ExitSignals.h"
#include "app/Program.h"
#include "app/uGiris.h"
#include "app/uMain.h"
#include "ui/LookupCombo.h"
#include "ui/MessageBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <csignal>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 3)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const bool logIn = qstrcmp(argv[2], "login") == 0;

    ui::setMessageBoxResponder([](const ui::MessageBoxRequest &r) {
        std::printf("box:%s|%s\n", qPrintable(r.caption), qPrintable(r.text));
        std::fflush(stdout);
        return r.defaultButton != QMessageBox::NoButton ? r.defaultButton : QMessageBox::Ok;
    });

    TRunOptions options;
    options.AppFolder = folder.endsWith(u'/') ? folder : folder + u'/';
    options.OnStarted = [logIn] {
        auto *poll = new QTimer(frmMain);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, logIn] {
            const bool loggedIn = frmMain && !frmMain->StatusText(1).isEmpty();
            const bool waiting =
                frmGiris && frmGiris->isVisible() && frmGiris->lcbKullanici->value().isValid();
            if (logIn && waiting && !loggedIn) {
                frmGiris->txtParola->clear();
                frmGiris->btnGiris->click();
                return;
            }
            if ((logIn && loggedIn) || (!logIn && waiting)) {
                const bool ours = TExitSignals::IsInstalled(SIGTERM) &&
                                  TExitSignals::IsInstalled(SIGINT) &&
                                  TExitSignals::IsInstalled(SIGHUP);
                std::printf("ready handlers=%d\n", int(ours));
                std::fflush(stdout);
                poll->stop();
            }
        });
        poll->start(20);
    };
    return RunVelmora(argc, argv, options);
}
