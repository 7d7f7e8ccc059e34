#pragma once

#include <QMessageBox>
#include <QString>

// Outcome notices of the record windows: successes stay half a second,
// failures two seconds.
void MesajSilindi();
void MesajSilinmedi();
void MesajEklendi();
void MesajGuncellendi();
void MesajKaydedilmedi();

// The application's message box over the active window; returns the button pressed.
QMessageBox::StandardButton
MesajKutusu(const QString &Text, const QString &Caption,
            QMessageBox::Icon Icon = QMessageBox::NoIcon,
            QMessageBox::StandardButtons Buttons = QMessageBox::Ok,
            QMessageBox::StandardButton DefaultButton = QMessageBox::NoButton);

// Asks before a deletion; No is the default, so Enter does not delete.
bool SilmeOnayi();

// Warns that the current user may not add (0), edit (1) or delete (2);
// always false, so "return YetkiYok(k);" stops the operation.
bool YetkiYok(int Kind);
