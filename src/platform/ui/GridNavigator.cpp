/*
 * Turns button clicks into record moves on a grid and keeps the buttons and the information text
 * in step with the grid's position. A table describes the buttons, and the constructor builds a
 * widget from each of its rows. Clicks and direct calls both go through trigger(), which calls the
 * matching grid method and then updateState(). The grid's signals lead to updateState() as well,
 * the one place that enables buttons and writes the text. Positions count the rows shown in the
 * grid. The grid may be absent or go away first; the buttons are then disabled and both numbers
 * are 0.
 */
#include "ui/GridNavigator.h"

#include "db/DataSet.h"
#include "ui/GridView.h"
#include "ui/Skin.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace ui {

namespace {

// Describes one button: the flag that identifies it, its object name, a theme icon with a fallback
// resource, and a hint used both as tooltip and as accessible name.
struct ButtonInfo
{
    GridNavigator::Button button;
    const char *objectName;
    const char *themeName;
    const char *fallback;
    const char16_t *hint;
};

// The order here is the order on screen. A new button needs a flag, a row here and a case in
// trigger().
const ButtonInfo buttonInfos[] = {
    {GridNavigator::First, "navFirst", "go-first", ":/ui/icons/nav-first.svg", u"İlk kayıt"},
    {GridNavigator::PriorPage, "navPriorPage", "arrow-left-double", ":/ui/icons/nav-prior-page.svg",
     u"Önceki sayfa"},
    {GridNavigator::Prior, "navPrior", "go-previous", ":/ui/icons/nav-prior.svg", u"Önceki kayıt"},
    {GridNavigator::Next, "navNext", "go-next", ":/ui/icons/nav-next.svg", u"Sonraki kayıt"},
    {GridNavigator::NextPage, "navNextPage", "arrow-right-double", ":/ui/icons/nav-next-page.svg",
     u"Sonraki sayfa"},
    {GridNavigator::Last, "navLast", "go-last", ":/ui/icons/nav-last.svg", u"Son kayıt"},
    {GridNavigator::Delete, "navDelete", "edit-delete", ":/ui/icons/nav-delete.svg", u"Kaydı sil"},
    {GridNavigator::Refresh, "navRefresh", "view-refresh", ":/ui/icons/nav-refresh.svg", u"Yenile"},
};

} // namespace

GridNavigator::GridNavigator(GridView *grid, QWidget *parent)
    : QWidget(parent)
    , m_grid(grid)
{
    setObjectName(QStringLiteral("navigator"));
    setAccessibleName(QStringLiteral("Kayıt gezgini"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(1);
    for (const ButtonInfo &info : buttonInfos) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(info.objectName));
        b->setAutoRaise(true);
        // Clicking must not take the focus from the grid or its cell editor.
        b->setFocusPolicy(Qt::NoFocus);
        b->setIcon(themeIcon(QLatin1String(info.themeName), QLatin1String(info.fallback)));
        b->setIconSize(QSize(16, 16));
        const QString hint = QString::fromUtf16(info.hint);
        b->setToolTip(hint);
        b->setAccessibleName(hint);
        const Button which = info.button;
        connect(b, &QToolButton::clicked, this, [this, which] { trigger(which); });
        layout->addWidget(b);
        m_buttonWidgets.insert(which, b);
    }
    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("navInfo"));
    m_info->setAccessibleName(QStringLiteral("Kayıt bilgisi"));
    m_info->setContentsMargins(6, 0, 6, 0);
    layout->addWidget(m_info);
    layout->addStretch(1);

    // The row count matters as much as the focus: when rows come or go, the text and the forward
    // buttons can change although the focused row stays the same.
    if (grid) {
        connect(grid, &GridView::focusedRowChanged, this, &GridNavigator::updateState);
        connect(grid, &GridView::rowsChanged, this, &GridNavigator::updateState);
        connect(grid, &GridView::filterChanged, this, &GridNavigator::updateState);
    }
    // Applies the default set, so Delete and Refresh exist but start hidden. This has to come
    // after m_info is created, because updateState() writes to it.
    setButtons(m_buttons);
}

void GridNavigator::setButtons(Buttons buttons)
{
    m_buttons = buttons;
    // Buttons are hidden, not deleted, so button() and setButtonHint() also work for those not
    // shown.
    for (auto it = m_buttonWidgets.cbegin(); it != m_buttonWidgets.cend(); ++it)
        it.value()->setVisible(buttons.testFlag(it.key()));
    updateState();
}

void GridNavigator::setButtonHint(Button button, const QString &hint)
{
    // value() gives null for a key that is not in the map, and the call then does nothing.
    if (QToolButton *b = m_buttonWidgets.value(button)) {
        b->setToolTip(hint);
        b->setAccessibleName(hint);
    }
}

QString GridNavigator::buttonHint(Button button) const
{
    const QToolButton *b = m_buttonWidgets.value(button);
    return b ? b->toolTip() : QString();
}

void GridNavigator::setInfoMask(const QString &mask)
{
    m_mask = mask;
    updateState();
}

void GridNavigator::setInfoVisible(bool visible)
{
    m_info->setVisible(visible);
}

bool GridNavigator::infoVisible() const
{
    return !m_info->isHidden();
}

QString GridNavigator::infoText() const
{
    const int count = m_grid ? m_grid->visibleRowCount() : 0;
    // The grid counts from 0 and uses -1 for no row, so adding one gives the number to show: row 4
    // of 20 reads "5 / 20" with the default mask, and no focus reads "0 / 20".
    const int index = m_grid ? m_grid->focusedVisualRow() + 1 : 0;
    QString text = m_mask;
    text.replace(QStringLiteral("[RecordIndex]"), QString::number(index));
    text.replace(QStringLiteral("[RecordCount]"), QString::number(count));
    return text;
}

void GridNavigator::trigger(Button button)
{
    if (!m_grid)
        return;
    switch (button) {
    case First:
        m_grid->moveFirst();
        break;
    case PriorPage:
        m_grid->movePriorPage();
        break;
    case Prior:
        m_grid->movePrior();
        break;
    case Next:
        m_grid->moveNext();
        break;
    case NextPage:
        m_grid->moveNextPage();
        break;
    case Last:
        m_grid->moveLast();
        break;
    case Delete:
        m_grid->deleteFocusedRow();
        break;
    case Refresh:
        m_grid->refresh();
        break;
    }
    // Covers calls after which the grid emits none of the connected signals.
    updateState();
}

void GridNavigator::updateState()
{
    const int count = m_grid ? m_grid->visibleRowCount() : 0;
    const int pos = m_grid ? m_grid->focusedVisualRow() : -1;
    // A grid with rows but no focused one can be entered from either end. With 5 rows, position -1
    // enables both directions, 0 only forward and 4 only back; with no rows both are off.
    const bool back = count > 0 && pos != 0;
    const bool forward = count > 0 && pos < count - 1;
    auto enable = [this](Button b, bool on) {
        if (QToolButton *w = m_buttonWidgets.value(b))
            w->setEnabled(on);
    };
    enable(First, back);
    enable(PriorPage, back);
    enable(Prior, back);
    enable(Next, forward);
    enable(NextPage, forward);
    enable(Last, forward);
    db::DataSet *ds = m_grid ? m_grid->dataSet() : nullptr;
    // Deleting needs a focused row and an open data set, while Refresh stays enabled for a closed
    // one.
    enable(Delete, pos >= 0 && ds && ds->isActive());
    enable(Refresh, ds != nullptr);
    const QString info = infoText();
    m_info->setText(info);
    // The label's accessible name is fixed, so the changing text is passed to screen readers as
    // the description.
    m_info->setAccessibleDescription(info);
}

} // namespace ui
