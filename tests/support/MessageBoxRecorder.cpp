/*
 * Answers message boxes without showing them, through a responder installed for the recorder's
 * lifetime; nested recorders must be destroyed in reverse order to restore the right one.
 */
#include "MessageBoxRecorder.h"

namespace velmora::test {

MessageBoxRecorder::MessageBoxRecorder()
{
    m_previous = ui::setMessageBoxResponder([this](const ui::MessageBoxRequest &request) {
        // Recorded first, so an action already finds this box in calls().
        m_calls.append(request);
        if (!m_actions.isEmpty())
            m_actions.dequeue()(request);
        if (!m_answers.isEmpty())
            return m_answers.dequeue();
        if (request.defaultButton != QMessageBox::NoButton)
            return request.defaultButton;
        // Takes the lowest button bit: Yes (0x4000) wins over No (0x10000).
        for (int b = QMessageBox::FirstButton; b <= QMessageBox::LastButton; b <<= 1) {
            if (request.buttons & b)
                return QMessageBox::StandardButton(b);
        }
        return QMessageBox::Ok;
    });
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    ui::setMessageBoxResponder(std::move(m_previous));
}

QStringList MessageBoxRecorder::texts() const
{
    QStringList out;
    for (const auto &c : m_calls)
        out << c.text;
    return out;
}

} // namespace velmora::test
