#pragma once

#include <QString>

class TfrmMain;

// The unsaved work of the open work window, kept when a signal ends the
// program and offered back after the next login.
namespace Kurtarma {

// The file, in the user's own data folder.
QString KurtarmaDosyasi();

// Writes the work window's unsaved work, if any, under a temporary name
// (0600) and renames it into place; with nothing to keep, a file not yet
// offered back stays as it is. Never throws: on the way out, a failure is
// only reported on stderr. Returns whether a file was written.
bool KurtarmaYaz(TfrmMain *Main);

// The desktop's session end: the work window's usual questions; false when
// the user keeps the program open. What the user lets go is not kept by a
// signal that follows.
bool OturumSonuSor(TfrmMain *Main);

// After a login: when a file is there, asks whether to bring the work back;
// yes opens the work window with it, no deletes it.
void KurtarmaTeklifEt(TfrmMain *Main);

} // namespace Kurtarma
