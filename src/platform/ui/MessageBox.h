#pragma once

#include <QMap>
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
    // Shown behind the box's "details" button (the engine's own text).
    QString detail;
    // Captions replacing the standard ones, e.g. "Tekrar Dene" for Retry.
    QMap<QMessageBox::StandardButton, QString> buttonTexts;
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

// The same door with every part of the box given.
QMessageBox::StandardButton messageBox(const MessageBoxRequest &request);

// Installs a responder that answers every box without showing it (tests);
// an empty function restores real boxes. Returns the previous responder.
MessageBoxResponder setMessageBoxResponder(MessageBoxResponder responder);

} // namespace ui
