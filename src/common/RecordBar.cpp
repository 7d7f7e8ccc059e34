/*
 * Builds the command bar of a record window and adds its commands, with icons and font taken from
 * Look.
 */
#include "common/RecordBar.h"

#include "common/Look.h"

#include <QAction>
#include <QToolBar>

QToolBar *NewRecordBar(QWidget *Owner, const QString &Name)
{
    auto *bar = new QToolBar(Owner);
    bar->setObjectName(Name);
    bar->setIconSize(QSize(24, 24));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setFont(Look::BarFont());
    bar->setMovable(false);
    bar->setFloatable(false);
    return bar;
}

QAction *AddRecordBarCommand(QToolBar *Bar, const QString &Name, const QString &Caption, int Image)
{
    // value() gives an empty icon for a position outside the list, leaving just the caption.
    QAction *action = Bar->addAction(Look::BarSvg24().value(Image), Caption);
    action->setObjectName(Name);
    // The button exists only once the action is added, and QToolBar creates it without keyboard
    // focus.
    if (QWidget *button = Bar->widgetForAction(action))
        button->setFocusPolicy(Qt::StrongFocus);
    return action;
}
