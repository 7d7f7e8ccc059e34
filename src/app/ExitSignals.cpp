#include "app/ExitSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

int pipeFds[2] = {-1, -1};
constexpr int exitSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void onExitSignal(int signal)
{
    // Only async-signal-safe calls here.
    const int savedErrno = errno;
    // The signal numbers used here fit in one byte; SIGTERM travels as 15.
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], &byte, 1);
    errno = savedErrno;
}

void installHandlers()
{
    struct sigaction action = {};
    action.sa_handler = onExitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : exitSignals)
        ::sigaction(signal, &action, nullptr);
}

} // namespace

// Needs the application object to exist already, as it becomes the parent. Handlers go in last,
// once pipe and notifier can serve them; without a pipe the signals keep their previous handling.
TExitSignals::TExitSignals()
    : QObject(QCoreApplication::instance())
{
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("exit signals: no pipe (%d)", errno);
        return;
    }
    m_notifier = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TExitSignals::readPipe);
    installHandlers();
}

TExitSignals *TExitSignals::Instance()
{
    static TExitSignals *instance = new TExitSignals;
    return instance;
}

void TExitSignals::Reinstall()
{
    // Only once the program has taken the signals (never in a test process).
    if (pipeFds[1] >= 0)
        installHandlers();
}

bool TExitSignals::IsInstalled(int Signal)
{
    // A null new action makes sigaction() only report the current one.
    struct sigaction current = {};
    if (::sigaction(Signal, nullptr, &current) != 0)
        return false;
    return current.sa_handler == onExitSignal;
}

namespace {
bool endingForSignal = false;
}

void TExitSignals::EndForSignal()
{
    if (!endingForSignal) {
        endingForSignal = true;
        // The end may wait on the engine or on a nested loop; a signal's
        // sender (a desktop logout) gives a few seconds before SIGKILL.
        std::thread([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            static const char text[] = "Velmora: the end took too long; ending now\n";
            [[maybe_unused]] const ssize_t n = ::write(2, text, sizeof text - 1);
            ::_exit(0);
        }).detach();
    }
    // Every running loop ends, and one started from now on returns at once.
    QCoreApplication::exit(0);
}

bool TExitSignals::EndingForSignal()
{
    return endingForSignal;
}

void TExitSignals::readPipe()
{
    unsigned char byte = 0;
    // Empties the pipe, one emit per signal; O_NONBLOCK makes the last read fail instead of
    // blocking the loop.
    while (::read(pipeFds[0], &byte, 1) == 1)
        emit received(int(byte));
}
