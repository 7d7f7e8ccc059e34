#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>

#include <functional>

namespace ui {

// What one modal box asked; handed to a responder instead of showing a box.
struct MessageBoxRequest
{
    QPointer<QWidget> parent;
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

using MessageBoxResponder = std::function<QMessageBox::StandardButton(const MessageBoxRequest &)>;

// The one door for every modal box of the program: shows the box (or asks the
// installed responder) and returns the button pressed. Closing the box with
// Escape or its close button returns the escape button Qt chooses.
QMessageBox::StandardButton
messageBox(QWidget *parent, const QString &text, const QString &caption,
           QMessageBox::Icon icon = QMessageBox::NoIcon,
           QMessageBox::StandardButtons buttons = QMessageBox::Ok,
           QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// Installs a responder that answers every box without showing it (tests);
// an empty function restores real boxes. Returns the previous responder.
MessageBoxResponder setMessageBoxResponder(MessageBoxResponder responder);

} // namespace ui
