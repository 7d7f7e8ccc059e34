#pragma once

#include "ui/MessageBox.h"

#include <QList>
#include <QQueue>

namespace velmora::test {

// Records every box the code under test asks for and answers it: with the
// queued answers first, then with the box's default button (or its only or
// first button). Restores real boxes when destroyed.
class MessageBoxRecorder
{
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder &) = delete;
    MessageBoxRecorder &operator=(const MessageBoxRecorder &) = delete;

    void answer(QMessageBox::StandardButton button) { m_answers.enqueue(button); }
    // Runs once for the next box, before it is answered (e.g. to check state
    // while a modal box would be open).
    void onNext(std::function<void(const ui::MessageBoxRequest &)> action)
    {
        m_actions.enqueue(std::move(action));
    }

    const QList<ui::MessageBoxRequest> &calls() const { return m_calls; }
    int count() const { return int(m_calls.size()); }
    const ui::MessageBoxRequest &last() const { return m_calls.last(); }
    QStringList texts() const;
    void clear() { m_calls.clear(); }

private:
    QList<ui::MessageBoxRequest> m_calls;
    QQueue<QMessageBox::StandardButton> m_answers;
    QQueue<std::function<void(const ui::MessageBoxRequest &)>> m_actions;
    ui::MessageBoxResponder m_previous;
};

} // namespace velmora::test
