/*
 * Places a window over the centre of its owner, or of the screen when there is no owner with a
 * usable frame, and then keeps it within the screen's available area.
 */
#include "app/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void CenterOnOwner(QWidget *Window)
{
    QRect area;
    if (QWidget *owner = Window->parentWidget())
        area = owner->window()->frameGeometry();
    QScreen *screen = Window->screen() ? Window->screen() : QGuiApplication::primaryScreen();
    if (area.isEmpty() && screen)
        area = screen->availableGeometry();
    if (area.isEmpty())
        return;
    QRect frame = Window->frameGeometry();
    frame.moveCenter(area.center());
    if (screen) {
        // Keep the title bar reachable.
        const QRect avail = screen->availableGeometry();
        // The outer qMax wins, so a window wider than the screen starts at the left edge instead
        // of being pushed off it.
        frame.moveLeft(qMax(avail.left(), qMin(frame.left(), avail.right() - frame.width())));
        frame.moveTop(qMax(avail.top(), qMin(frame.top(), avail.bottom() - frame.height())));
    }
    Window->move(frame.topLeft());
}
