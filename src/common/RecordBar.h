#pragma once

#include <QString>

class QAction;
class QToolBar;
class QWidget;

// The command bar of a record or list window: 24-pixel icons over their captions in
// the bar font, fixed in place.
QToolBar *NewRecordBar(QWidget *Owner, const QString &Name);

// Adds a command with the bar icon Image (a TIconIndex). Its button takes
// focus by Tab after the inputs, like the buttons of a dialog.
QAction *AddRecordBarCommand(QToolBar *Bar, const QString &Name, const QString &Caption, int Image);
