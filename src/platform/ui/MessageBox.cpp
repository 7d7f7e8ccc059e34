#include "ui/MessageBox.h"

#include <QAbstractButton>

namespace ui {

namespace {
MessageBoxResponder &responderSlot()
{
    static MessageBoxResponder responder;
    return responder;
}
} // namespace

QMessageBox::StandardButton messageBox(QWidget *parent, const QString &text, const QString &caption,
                                       QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                       QMessageBox::StandardButton defaultButton)
{
    if (const MessageBoxResponder &responder = responderSlot()) {
        MessageBoxRequest request;
        request.parent = parent;
        request.text = text;
        request.caption = caption;
        request.icon = icon;
        request.buttons = buttons;
        request.defaultButton = defaultButton;
        return responder(request);
    }
    QMessageBox box(icon, caption, text, buttons, parent);
    box.setObjectName(QStringLiteral("messageBox"));
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    box.setAccessibleName(caption);
    box.setAccessibleDescription(text);
    const int result = box.exec();
    if (QAbstractButton *clicked = box.clickedButton())
        return box.standardButton(clicked);
    return QMessageBox::StandardButton(result);
}

MessageBoxResponder setMessageBoxResponder(MessageBoxResponder responder)
{
    MessageBoxResponder previous = std::move(responderSlot());
    responderSlot() = std::move(responder);
    return previous;
}

} // namespace ui
