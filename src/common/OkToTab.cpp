/*
 * Moves the focus on Enter and the arrows by watching the key presses of the whole application.
 * eventFilter drops those outside its form and repeated deliveries of one key, then FormKeyDown
 * moves the focus and calls the owner's handler, which decides whether the key goes on.
 */
#include "common/OkToTab.h"

#include "common/uHata.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

// CheckedOwner runs before the base class makes this a child of AOwner, so its search for another
// instance can't find this one, and the cast below relies on its type check.
TDosMove::TDosMove(QObject *AOwner, TKeyDownHandler OwnerKeyDown)
    : QObject(CheckedOwner(AOwner))
    , FForm(static_cast<QWidget *>(AOwner))
    , FOwnerKeyDown(std::move(OwnerKeyDown))
{
    setObjectName(QStringLiteral("DosMove"));
    qApp->installEventFilter(this);
}

TDosMove::~TDosMove() = default;

QObject *TDosMove::CheckedOwner(QObject *AOwner)
{
    if (!qobject_cast<QWidget *>(AOwner))
        throw EHata(QStringLiteral("Invalid class typecast"), QStringLiteral("EInvalidCast"));
    if (!AOwner->findChildren<TDosMove *>(QString(), Qt::FindDirectChildrenOnly).isEmpty())
        throw EHata(QStringLiteral("TDosMove can have only one instance per form"),
                    QStringLiteral("EInvalidOperation"));
    return AOwner;
}

bool TDosMove::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *receiver = static_cast<QWidget *>(watched);
    if (receiver != FForm && !FForm->isAncestorOf(receiver))
        return false;
    // A key the focused control ignores travels on to its parents; the form
    // sees it once, at its first receiver.
    const QWidget *focused = receiver->window()->focusWidget();
    // An ignored Down is delivered again to the parent widget; that receiver isn't the focused
    // one, so the focus doesn't move twice. With no focused widget, only the form itself counts.
    if (focused ? focused != receiver : receiver != FForm)
        return false;
    return FormKeyDown(receiver, static_cast<QKeyEvent *>(event));
}

bool TDosMove::FormKeyDown(QWidget *receiver, QKeyEvent *event)
{
    const int key = event->key();
    if (FActive && FOptions) {
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if ((key == Qt::Key_Down && FOptions.testFlag(moUpDn)) ||
            (enter && FOptions.testFlag(moEnter)))
            MoveFocus(receiver, true);
        else if (key == Qt::Key_Up && FOptions.testFlag(moUpDn))
            MoveFocus(receiver, false);
    }
    if (!FOwnerKeyDown)
        return false;
    // The handler runs even while Active is false. Setting this copy to 0 returns true, which
    // stops the key but doesn't undo a move already made.
    int ownerKey = key;
    FOwnerKeyDown(FForm, ownerKey, event->modifiers());
    return ownerKey == 0;
}

void TDosMove::MoveFocus(QWidget *from, bool next)
{
    // Like the form's own Tab handling, but the walk stays inside the form,
    // so it wraps around from its last input to its first.
    QWidget *start = from == FForm ? FForm : from;
    // The focus chain is a ring, so coming back to start means no other input qualifies. With A, a
    // disabled B and C, next goes from A to C, and from C round to A.
    QWidget *candidate = start;
    for (;;) {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (!candidate || candidate == start)
            return;
        if (candidate != FForm && FForm->isAncestorOf(candidate) &&
            (candidate->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !candidate->focusProxy() &&
            candidate->isVisible() && candidate->isEnabled()) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

void TurkceIDonustur(QChar &Key)
{
    // The first result is "I", not "i", so the second test can't change it again.
    if (Key == QChar(0x0131))
        Key = QLatin1Char('I');
    if (Key == QLatin1Char('i'))
        Key = QChar(0x0130);
}
