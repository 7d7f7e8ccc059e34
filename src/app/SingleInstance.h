#pragma once

#include <QString>

// Returns when this process may go on. Otherwise warns that the program is
// already running, asks the running copy to bring its main window (or its
// login window) forward and ends this process with exit code 0.
void CheckSingleInstance(const QString &MutexName, const QString &Title,
                         const QString &LoginClassName);

// Brings the running copy's login window (found by class name) or main window
// forward: show, restore, raise, activate.
void RaiseRunningInstance(const QString &Title, const QString &LoginClassName);
