/*
 * Shows tabs of one width and height in as many rows as the bar's width needs, with a stack of
 * pages beneath. WrapTabBar holds the current index and computes each tab's place on demand from
 * the width, so painting, mouse, keys and tool tips share one geometry. WrapTabWidget keeps page
 * and tab at the same index and lets the stack follow the bar's currentChanged. A change through
 * setCurrentIndex() first asks currentAboutToChange, whose listeners can forbid it. Two
 * accessibility classes present the bar as a tab list and each tab as its child.
 */
#include "ui/WrapTabWidget.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyleOptionFocusRect>
#include <QToolTip>
#include <QVBoxLayout>

namespace ui {

namespace {

// Pixels between a tab's edge and its content. Measuring, painting and the smallest tab width all
// use these two constants.
constexpr int padding = 5;
constexpr int iconSize = 16;

// Assistive technology sees each tab as a page tab it can read and press.
class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    TabAccessible(WrapTabBar *bar, int index)
        : m_bar(bar)
        , m_index(index)
    {}

    // The object stands for a position, not for a certain tab: after a removal it describes
    // whichever tab now has this index, and past the end it is invalid until the bar grows again.
    bool isValid() const override { return m_bar && m_index < m_bar->count(); }
    // A tab is no QObject, which is why BarAccessible registers these objects and finds them by
    // id.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_bar ? m_bar->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_bar);
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || (t != QAccessible::Name && t != QAccessible::Description))
            return QString();
        // Captions may hold line breaks, which are read out as blanks.
        return m_bar->tabText(m_index).replace(u'\n', u' ');
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QRect r = m_bar->tabRect(m_index);
        return QRect(m_bar->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.selectable = true;
        s.focusable = true;
        if (isValid()) {
            s.selected = m_bar->currentIndex() == m_index;
            // The focus belongs to the whole bar, so it is reported on the selected tab.
            s.focused = s.selected && m_bar->hasFocus();
        }
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        // With two base classes the pointer must be cast to the action base before it passes
        // through void *, or the caller would get the wrong address.
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                 : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        // Goes the same way as a click, so a listener can forbid this change too.
        if (isValid() && name == pressAction())
            m_bar->setCurrentIndex(m_index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // Becomes null when the bar is destroyed, which makes isValid() false for an object that
    // outlives it.
    QPointer<WrapTabBar> m_bar;
    int m_index;
};

// Makes the tab objects when they are first asked for and keeps them by index, so repeated
// questions about one tab get the same object.
class BarAccessible : public QAccessibleWidget
{
public:
    explicit BarAccessible(WrapTabBar *bar)
        : QAccessibleWidget(bar, QAccessible::PageTabList)
    {}
    ~BarAccessible() override
    {
        // Registered interfaces belong to Qt's accessibility cache and are deleted by id, not with
        // delete.
        for (const QAccessible::Id id : std::as_const(m_children))
            QAccessible::deleteAccessibleInterface(id);
    }

    WrapTabBar *bar() const { return static_cast<WrapTabBar *>(object()); }
    // Read as the tab widget it belongs to unless named itself.
    QString text(QAccessible::Text t) const override
    {
        const QString own = QAccessibleWidget::text(t);
        if (t != QAccessible::Name || !own.isEmpty() || !bar()->parentWidget())
            return own;
        return bar()->parentWidget()->accessibleName();
    }
    int childCount() const override { return bar()->count(); }
    QAccessibleInterface *child(int index) const override
    {
        // Tested before the lookup, because m_children may still hold entries for positions that
        // no longer exist.
        if (index < 0 || index >= bar()->count())
            return nullptr;
        if (const auto it = m_children.constFind(index); it != m_children.cend())
            return QAccessible::accessibleInterface(it.value());
        auto *tab = new TabAccessible(bar(), index);
        m_children.insert(index, QAccessible::registerAccessibleInterface(tab));
        return tab;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Finds only tabs that child() has already made; others give -1.
        for (auto it = m_children.cbegin(); it != m_children.cend(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        }
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // x and y are screen coordinates.
        const int index = bar()->tabAt(bar()->mapFromGlobal(QPoint(x, y)));
        return index < 0 ? nullptr : child(index);
    }

private:
    // Mutable because child() is const in Qt's interface but fills this on demand.
    mutable QHash<int, QAccessible::Id> m_children;
};

QAccessibleInterface *accessibleFactory(const QString &className, QObject *object)
{
    // Returning nullptr for other classes lets Qt go on to its other factories. The name must
    // match the class with its namespace, as the meta-object gives it.
    if (className == QLatin1String("ui::WrapTabBar") && object && object->isWidgetType())
        return new BarAccessible(static_cast<WrapTabBar *>(object));
    return nullptr;
}

} // namespace

WrapTabBar::WrapTabBar(QWidget *parent)
    : QWidget(parent)
{
    // A static local runs its initialiser once, so the factory is installed one time however many
    // bars are made.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("tabBar"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events come only while a button is held, and the hover colour would
    // not follow the mouse.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    // Preferred, not Fixed: a fixed height would stop the layout from
    // giving the bar the rows its width needs.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int WrapTabBar::addTab(const QIcon &icon, const QString &text)
{
    return insertTab(count(), icon, text);
}

int WrapTabBar::insertTab(int index, const QIcon &icon, const QString &text)
{
    // An index out of range is moved to the nearest end, so the returned position may differ from
    // the one asked for.
    index = std::clamp(index, 0, count());
    m_tabs.insert(index, Tab{icon, text});
    // The same tab stays current: with tab 1 current, inserting at 0 makes it 2. Its number
    // changes without a currentChanged.
    if (m_current >= index && m_current >= 0)
        ++m_current;
    relayout();
    // The first tab becomes current by itself, and currentAboutToChange is not asked.
    if (m_current < 0) {
        m_current = 0;
        emit currentChanged(0);
    }
    return index;
}

void WrapTabBar::removeTab(int index)
{
    if (index < 0 || index >= count())
        return;
    m_tabs.removeAt(index);
    const bool wasCurrent = index == m_current;
    // With three tabs and the last current, removing it leaves two, and current goes from 2 to 1.
    // Removing a current tab in the middle keeps the number, which now means the tab that
    // followed.
    if (m_current > index || (wasCurrent && m_current >= count()))
        --m_current;
    if (count() == 0)
        m_current = -1;
    relayout();
    // Emitted even when the number stayed the same, because another tab is now behind it; -1 tells
    // that no tab is left. Listeners cannot forbid a removal.
    if (wasCurrent || count() == 0)
        emit currentChanged(m_current);
}

QString WrapTabBar::tabText(int index) const
{
    return index >= 0 && index < count() ? m_tabs[index].text : QString();
}

void WrapTabBar::setTabText(int index, const QString &text)
{
    if (index < 0 || index >= count())
        return;
    m_tabs[index].text = text;
    // A longer caption can make every row higher, so the layout is asked again and not just this
    // tab repainted.
    relayout();
}

QIcon WrapTabBar::tabIcon(int index) const
{
    return index >= 0 && index < count() ? m_tabs[index].icon : QIcon();
}

void WrapTabBar::setTabIcon(int index, const QIcon &icon)
{
    if (index < 0 || index >= count())
        return;
    m_tabs[index].icon = icon;
    relayout();
}

void WrapTabBar::setTabWidth(int width)
{
    // At least 2 * 5 + 16 = 26, so an icon fits and perRow() does not divide by a zero set here.
    m_tabWidth = std::max(width, 2 * padding + iconSize);
    relayout();
}

// The hook is asked again at each measuring and painting, and its answers are not kept.
void WrapTabBar::setFontHook(FontHook hook)
{
    m_hook = std::move(hook);
    relayout();
}

// Returns false for an index out of range, for the tab already current and for a change a listener
// forbade; in each case nothing has changed.
bool WrapTabBar::setCurrentIndex(int index)
{
    if (index < 0 || index >= count() || index == m_current)
        return false;
    bool allow = true;
    // Listeners answer through allow, so they must be connected directly: a queued slot would run
    // after the test below.
    emit currentAboutToChange(index, allow);
    if (!allow)
        return false;
    // Set before the signal, so that slots asking for currentIndex() get the new one.
    m_current = index;
    update();
    emit currentChanged(index);
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::Selection);
        event.setChild(index);
        QAccessible::updateAccessibility(&event);
    }
    return true;
}

void WrapTabBar::relayout()
{
    // Makes the layout ask heightForWidth() again, as the number of rows or their height may
    // differ; update() alone would repaint at the old size.
    updateGeometry();
    update();
}

int WrapTabBar::perRow(int width) const
{
    // At 350 pixels and a tab width of 100 this gives 3. A bar narrower than one tab still gets
    // one per row.
    return std::max(1, width / m_tabWidth);
}

int WrapTabBar::rowsFor(int width) const
{
    if (count() == 0)
        return 0;
    const int per = perRow(width);
    // Rounds up: 7 tabs at 3 per row give (7 + 2) / 3 = 3 rows.
    return (count() + per - 1) / per;
}

void WrapTabBar::styleFor(int index, QFont &font, QColor &color) const
{
    // Both are filled with the bar's defaults first, so a hook may change one and leave the other.
    font = this->font();
    color = palette().color(QPalette::WindowText);
    if (m_hook)
        m_hook(index, font, color);
}

QRect WrapTabBar::textRect(const QRect &tab, bool hasIcon) const
{
    // A tab 100 pixels wide leaves 90 for its text, or 70 with an icon, which takes 16 and a gap
    // of 4.
    QRect r = tab.adjusted(padding, padding, -padding, -padding);
    if (hasIcon)
        r.setLeft(r.left() + iconSize + 4);
    return r;
}

int WrapTabBar::tabHeight() const
{
    // All tabs share the height of the tallest wrapped text, but at least that of an icon. Nothing
    // is cached: each call measures every caption and asks the hook, and tabRect() calls this each
    // time. The 1000 is just ample height for the wrapping.
    int height = iconSize;
    const QRect probe = textRect(QRect(0, 0, m_tabWidth, 1000), true);
    for (int i = 0; i < count(); ++i) {
        QFont font;
        QColor color;
        styleFor(i, font, color);
        const QRect r = textRect(QRect(0, 0, m_tabWidth, 1000), !m_tabs[i].icon.isNull());
        const QRect text =
            QFontMetrics(font).boundingRect(QRect(0, 0, std::max(r.width(), probe.width()), 1000),
                                            Qt::TextWordWrap | Qt::AlignLeft, m_tabs[i].text);
        height = std::max(height, text.height());
    }
    // An empty bar keeps room for a line of text.
    if (count() == 0)
        height = std::max(height, fontMetrics().height());
    return height + 2 * padding;
}

QRect WrapTabBar::tabRect(int index) const
{
    if (index < 0 || index >= count())
        return QRect();
    const int per = perRow(width());
    const int h = tabHeight();
    // With 3 tabs per row, index 4 lies in column 4 % 3 = 1 and row 4 / 3 = 1.
    return QRect((index % per) * m_tabWidth, (index / per) * h, m_tabWidth, h);
}

int WrapTabBar::tabAt(const QPoint &pos) const
{
    for (int i = 0; i < count(); ++i) {
        if (tabRect(i).contains(pos))
            return i;
    }
    return -1;
}

QSize WrapTabBar::sizeHint() const
{
    // Asks for all tabs in one row. The extra pixel in height is for the line paintEvent() draws
    // under the last row.
    const int w = std::max(1, count()) * m_tabWidth;
    return QSize(w, std::max(1, rowsFor(w)) * tabHeight() + 1);
}

QSize WrapTabBar::minimumSizeHint() const
{
    // One tab wide, so a layout may narrow the bar and make it wrap.
    return QSize(m_tabWidth, tabHeight() + 1);
}

int WrapTabBar::heightForWidth(int width) const
{
    // An empty bar still counts as one row and does not collapse.
    return std::max(1, rowsFor(width)) * tabHeight() + 1;
}

void WrapTabBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette pal = palette();
    const int h = tabHeight();
    const int rows = rowCount();
    p.setPen(pal.color(QPalette::Mid));
    p.drawLine(0, rows * h, width(), rows * h);
    for (int i = 0; i < count(); ++i) {
        // drawRect() with a thin pen reaches one pixel beyond the rectangle's size, so it is made
        // smaller to keep the border inside the tab.
        const QRect r = tabRect(i).adjusted(0, 0, -1, -1);
        const bool current = i == m_current;
        // The current tab keeps its colour under the mouse; hovering shows on the others.
        QColor fill = current ? pal.color(QPalette::Base)
                              : (i == m_hover ? pal.color(QPalette::Highlight).lighter(185)
                                              : pal.color(QPalette::Button));
        p.fillRect(r, fill);
        p.setPen(pal.color(QPalette::Mid));
        p.drawRect(r);
        if (current) {
            p.setPen(QPen(pal.color(QPalette::Highlight), 2));
            p.drawLine(r.left() + 1, r.top() + 1, r.right(), r.top() + 1);
        }
        const bool hasIcon = !m_tabs[i].icon.isNull();
        if (hasIcon) {
            const QRect iconRect(r.left() + padding, r.top() + (r.height() - iconSize) / 2,
                                 iconSize, iconSize);
            m_tabs[i].icon.paint(&p, iconRect, Qt::AlignCenter,
                                 isEnabled() ? QIcon::Normal : QIcon::Disabled);
        }
        QFont font;
        QColor color;
        // The same call tabHeight() measures with, so a larger font from the hook is counted in
        // the row height.
        styleFor(i, font, color);
        p.setFont(font);
        // A disabled bar ignores the hook's colour.
        p.setPen(isEnabled() ? color : pal.color(QPalette::Disabled, QPalette::WindowText));
        p.drawText(textRect(r, hasIcon), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                   m_tabs[i].text);
        if (current && hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = r.adjusted(2, 3, -2, -2);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
        }
    }
}

void WrapTabBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int index = tabAt(event->position().toPoint());
    if (index >= 0)
        setCurrentIndex(index);
    // A left click is consumed even beside the tabs and does not reach the parent.
    event->accept();
}

void WrapTabBar::mouseMoveEvent(QMouseEvent *event)
{
    const int index = tabAt(event->position().toPoint());
    // Moves within one tab cause no repaint.
    if (index != m_hover) {
        m_hover = index;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void WrapTabBar::leaveEvent(QEvent *event)
{
    m_hover = -1;
    update();
    QWidget::leaveEvent(event);
}

void WrapTabBar::keyPressEvent(QKeyEvent *event)
{
    // Combinations with Ctrl or Alt are left to the parents.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int per = perRow(width());
    int target = -1;
    switch (event->key()) {
    case Qt::Key_Left:
        target = m_current - 1;
        break;
    case Qt::Key_Right:
        target = m_current + 1;
        break;
    case Qt::Key_Up:
        // Up and Down keep the column: at 3 per row, Up from tab 4 goes to 1.
        target = m_current - per;
        break;
    case Qt::Key_Down:
        target = m_current + per;
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = count() - 1;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // In a single row, a step of a whole row would lead nowhere, so Up and Down act as Left and
    // Right.
    if (rowCount() <= 1 && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down))
        target = m_current + (event->key() == Qt::Key_Up ? -1 : 1);
    // No wrapping round: with 7 tabs at 3 per row, Down from tab 5 would be 8, and the current tab
    // stays. The key is consumed all the same.
    if (target >= 0 && target < count())
        setCurrentIndex(target);
    event->accept();
}

void WrapTabBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        relayout();
}

bool WrapTabBar::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int index = tabAt(help->pos());
        if (index >= 0) {
            QFont font;
            QColor color;
            styleFor(index, font, color);
            const QRect text = textRect(tabRect(index), !m_tabs[index].icon.isNull());
            const QRect needed = QFontMetrics(font).boundingRect(
                QRect(0, 0, text.width(), 1000), Qt::TextWordWrap, m_tabs[index].text);
            // The caption appears as a tip only where it does not fit its tab, for example when a
            // single word is wider than the tab and cannot be wrapped.
            if (needed.width() > text.width() || needed.height() > text.height()) {
                QToolTip::showText(help->globalPos(), m_tabs[index].text, this, tabRect(index));
                return true;
            }
        }
        QToolTip::hideText();
        // Returning true without calling the base class also keeps a tool tip set on the bar
        // itself from showing.
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

// --- WrapTabWidget --------------------------------------------------------------------

WrapTabWidget::WrapTabWidget(QWidget *parent)
    : QWidget(parent)
{
    m_bar = new WrapTabBar(this);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("pages"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_stack, 1);
    // Signal to signal, so the bar's allow reaches this widget's listeners and their answer goes
    // back to the bar.
    connect(m_bar, &WrapTabBar::currentAboutToChange, this, &WrapTabWidget::currentAboutToChange);
    connect(m_bar, &WrapTabBar::currentChanged, this, [this](int index) {
        // The page is switched before the signal goes on, so listeners find the new
        // currentWidget(). The index is -1 once the last tab is gone.
        if (index >= 0 && index < m_stack->count())
            m_stack->setCurrentIndex(index);
        emit currentChanged(index);
    });
    auto *next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    // Works while the focus is on the bar or anywhere inside a page.
    next->setContext(Qt::WidgetWithChildrenShortcut);
    connect(next, &QShortcut::activated, this, [this] { step(1); });
    // Shift with Tab may be reported as Tab or as Backtab, with or without the Shift, so each form
    // gets its own shortcut.
    for (const QKeySequence &seq : {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                                    QKeySequence(Qt::CTRL | Qt::Key_Backtab)}) {
        auto *prior = new QShortcut(seq, this);
        prior->setContext(Qt::WidgetWithChildrenShortcut);
        connect(prior, &QShortcut::activated, this, [this] { step(-1); });
    }
}

int WrapTabWidget::addTab(QWidget *page, const QIcon &icon, const QString &text)
{
    return insertTab(count(), page, icon, text);
}

int WrapTabWidget::insertTab(int index, QWidget *page, const QIcon &icon, const QString &text)
{
    if (!page)
        return -1;
    // Clamped here so that stack and bar get the same index.
    index = std::clamp(index, 0, count());
    // The page goes in first: for the first tab the bar emits currentChanged(0) from within
    // insertTab(), and the handler needs the page to be there.
    m_stack->insertWidget(index, page);
    const int at = m_bar->insertTab(index, icon, text);
    // The stack chooses a current page by its own rules, so it is set to the bar's choice.
    m_stack->setCurrentIndex(m_bar->currentIndex());
    return at;
}

void WrapTabWidget::removeTab(int index)
{
    QWidget *page = widget(index);
    if (!page)
        return;
    // Taken out before the bar signals, so that the new index already fits the stack. The page is
    // not deleted and stays a child of the stack; what becomes of it is up to the caller.
    m_stack->removeWidget(page);
    m_bar->removeTab(index);
    if (m_bar->currentIndex() >= 0)
        m_stack->setCurrentIndex(m_bar->currentIndex());
}

int WrapTabWidget::count() const
{
    return m_bar->count();
}

QWidget *WrapTabWidget::widget(int index) const
{
    return m_stack->widget(index);
}

int WrapTabWidget::indexOf(QWidget *page) const
{
    return m_stack->indexOf(page);
}

QWidget *WrapTabWidget::currentWidget() const
{
    return m_stack->currentWidget();
}

int WrapTabWidget::currentIndex() const
{
    return m_bar->currentIndex();
}

bool WrapTabWidget::setCurrentIndex(int index)
{
    return m_bar->setCurrentIndex(index);
}

bool WrapTabWidget::setCurrentWidget(QWidget *page)
{
    // A page that is not in the stack has index -1, which the bar turns down with false.
    return setCurrentIndex(indexOf(page));
}

void WrapTabWidget::step(int delta)
{
    if (count() < 2)
        return;
    // Adding count() keeps the left side from going negative: with 3 tabs, back from 0 is (0 - 1 +
    // 3) % 3 = 2, and on from 2 is 6 % 3 = 0.
    setCurrentIndex((currentIndex() + delta + count()) % count());
}

} // namespace ui
