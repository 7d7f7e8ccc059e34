#pragma once

#include <QString>
#include <QVariantList>

class QAction;
class QToolBar;
class QWidget;

// The command bar of a record or list window: 24-pixel icons over their captions in
// the bar font, fixed in place.
QToolBar *NewRecordBar(QWidget *Owner, const QString &Name);

// Adds a command with the bar icon Image (a TIconIndex). Its button takes
// focus by Tab after the inputs, like the buttons of a dialog.
QAction *AddRecordBarCommand(QToolBar *Bar, const QString &Name, const QString &Caption, int Image);

// What the inputs of a record window hold, in creation order: compared to
// tell whether the user changed anything since it was filled or saved.
QVariantList RecordInputs(const QWidget *Window);

// Escape in a record window: true when it may close, that is nothing was
// changed since Saved or the user agreed to drop the changes.
bool MayCloseRecordWindow(QWidget *Window, const QVariantList &Saved);
