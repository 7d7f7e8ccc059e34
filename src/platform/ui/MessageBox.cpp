/*
 * Asks the user a question in a modal message box and returns the standard button chosen. The long
 * overload packs its arguments into a MessageBoxRequest and calls the other one. That one hands
 * the request to the responder kept in responderSlot(), if one is set, and builds no window;
 * otherwise it fills a QMessageBox and blocks in exec().
 */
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
    MessageBoxRequest request;
    request.parent = parent;
    request.text = text;
    request.caption = caption;
    request.icon = icon;
    request.buttons = buttons;
    request.defaultButton = defaultButton;
    return messageBox(request);
}

QMessageBox::StandardButton messageBox(const MessageBoxRequest &request)
{
    if (const MessageBoxResponder &responder = responderSlot())
        return responder(request);
    QMessageBox box(request.icon, request.caption, request.text, request.buttons, request.parent);
    box.setObjectName(QStringLiteral("messageBox"));
    if (request.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(request.defaultButton);
    for (auto it = request.buttonTexts.begin(); it != request.buttonTexts.end(); ++it) {
        // Texts for buttons the box does not have are skipped. A new text changes the label, not
        // the button returned.
        if (QAbstractButton *button = box.button(it.key()))
            button->setText(it.value());
    }
    if (!request.detail.isEmpty())
        box.setDetailedText(request.detail);
    box.setAccessibleName(request.caption);
    box.setAccessibleDescription(request.text);
    const int result = box.exec();
    if (QAbstractButton *clicked = box.clickedButton())
        return box.standardButton(clicked);
    return QMessageBox::StandardButton(result);
}

MessageBoxResponder setMessageBoxResponder(MessageBoxResponder responder)
{
    // The old responder is handed back so the caller can restore it; setting an empty one brings
    // the real box back.
    MessageBoxResponder previous = std::move(responderSlot());
    responderSlot() = std::move(responder);
    return previous;
}

} // namespace ui
