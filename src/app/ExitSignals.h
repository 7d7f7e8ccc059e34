#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (a desktop logout, kill, a closed terminal)
// taken into the event loop: the handler only writes the signal's number to a
// pipe, and received() is emitted from the loop. The embedded engine installs
// handlers of its own when it is loaded and attached, so Reinstall() takes the
// signals back after every connect.
class TExitSignals : public QObject
{
    Q_OBJECT

public:
    // The one instance; the pipe and the handlers are set up on the first call.
    static TExitSignals *Instance();

    // Installs the handlers again (after the engine has put its own in place);
    // does nothing before Instance() has set them up.
    static void Reinstall();
    // True while this program's handler is the one installed for Signal.
    static bool IsInstalled(int Signal);

    // Ends the program for a signal: no questions, no automatic backup, and
    // if the way out still hangs, the process ends with 0 by itself shortly
    // after (the unsaved work is on disk by then).
    static void EndForSignal();
    static bool EndingForSignal();

signals:
    void received(int Signal);

private:
    TExitSignals();
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
};
