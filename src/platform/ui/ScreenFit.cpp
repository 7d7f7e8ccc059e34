#include "ui/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace ui {

void fitToScreen(QWidget *window)
{
    QScreen *screen = nullptr;
    if (QWidget *owner = window->parentWidget())
        screen = owner->window()->screen();
    if (!screen)
        screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect avail = screen->availableGeometry();
    // Known once the window has been shown; before that a title bar and
    // borders of the usual size, in the window's own (scaled) pixels.
    QMargins frame(window->geometry().left() - window->frameGeometry().left(),
                   window->geometry().top() - window->frameGeometry().top(),
                   window->frameGeometry().right() - window->geometry().right(),
                   window->frameGeometry().bottom() - window->geometry().bottom());
    if (frame.isNull() && !(window->windowFlags() & Qt::FramelessWindowHint))
        frame = QMargins(4, 32, 4, 4);
    const QSize room = avail.size().shrunkBy(frame);
    const QSize size = window->size().boundedTo(room).expandedTo(window->minimumSize());
    if (size != window->size())
        window->resize(size);
    // Not placed yet: a dialog centres itself on its owner when shown,
    // within the screen.
    if (!window->isVisible() && !window->testAttribute(Qt::WA_Moved))
        return;
    // move() and pos() place the frame.
    const int frameWidth = size.width() + frame.left() + frame.right();
    const int frameHeight = size.height() + frame.top() + frame.bottom();
    QPoint at = window->pos();
    at.setX(
        std::clamp(at.x(), avail.left(), std::max(avail.left(), avail.right() + 1 - frameWidth)));
    at.setY(
        std::clamp(at.y(), avail.top(), std::max(avail.top(), avail.bottom() + 1 - frameHeight)));
    window->move(at);
}

} // namespace ui
