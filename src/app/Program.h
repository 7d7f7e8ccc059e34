#pragma once

#include <QString>

#include <functional>

// The program from start to end, as main() runs it.
struct TRunOptions
{
    // The program folder; empty means the executable's folder.
    QString AppFolder;
    // Runs once the main window is created, before the event loop (tests
    // that drive the real program as a process).
    std::function<void()> OnStarted;
};

// Start-up, the event loop and the end: the windows are closed, the data
// module rolls back and detaches and the engine is shut down. Returns the
// exit code, 0 in every path but a --version or --help that could not be
// printed.
int RunVelmora(int &argc, char **argv, const TRunOptions &Options = {});
