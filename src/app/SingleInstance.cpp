/*
 * Lets one copy of the program run at a time. The first copy takes a named guard and listens for
 * raise requests; a later copy warns the user, sends such a request and exits. On that request the
 * first copy picks one of its own windows and brings it to the front.
 */
#include "app/SingleInstance.h"

#include "os/SingleInstance.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QMainWindow>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

namespace {

// Searches from the most to the least specific: a visible login window, then a matching caption,
// then any main window. The class name is compared through Qt's meta-object, so it must be the
// exact C++ name.
QWidget *findRunningWindow(const QString &Title, const QString &LoginClassName)
{
    const QByteArray loginClass = LoginClassName.toLatin1();
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (w->isVisible() && w->inherits(loginClass.constData()))
            return w;
    }
    for (QWidget *w : windows) {
        if (w->windowTitle() == Title)
            return w;
    }
    for (QWidget *w : windows) {
        if (qobject_cast<QMainWindow *>(w))
            return w;
    }
    return nullptr;
}

} // namespace

void RaiseRunningInstance(const QString &Title, const QString &LoginClassName)
{
    QWidget *w = findRunningWindow(Title, LoginClassName);
    if (!w)
        return;
    // Clears only the minimised bit, so a maximised window comes back maximised.
    if (w->isMinimized())
        w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    w->show();
    w->raise();
    w->activateWindow();
    // Returns the keyboard to the control that last had it in that window.
    if (QWidget *focus = w->focusWidget())
        focus->setFocus(Qt::ActiveWindowFocusReason);
}

void CheckSingleInstance(const QString &MutexName, const QString &Title,
                         const QString &LoginClassName)
{
    // Lives as long as the process; the kernel frees the name when it ends.
    static os::SingleInstance *guard = nullptr;
    if (!guard) {
        // The title and class name are captured by value below, as requests arrive long after this
        // call has returned.
        guard = new os::SingleInstance(QStringLiteral("Global\\") + MutexName, qApp);
        if (guard->tryAcquire()) {
            QObject::connect(
                guard, &os::SingleInstance::raiseRequested, qApp,
                [Title, LoginClassName] { RaiseRunningInstance(Title, LoginClassName); });
            return;
        }
    } else if (guard->isHolder()) {
        return;
    }

    ui::messageBox(nullptr,
                   QStringLiteral("Program zaten çalışıyor!\nLütfen görev çubuğundaki simgeye "
                                  "tıklayarak mevcut uygulamayı açın."),
                   Title, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok);
    // Must come before _exit(), which runs no destructors or exit handlers; for the same reason
    // the stdio buffers are flushed by hand.
    guard->requestRaise();
    // No event loop runs and no window of this copy is shown.
    std::fflush(nullptr);
    ::_exit(0);
}
