#pragma once

#include <QIcon>
#include <QList>
#include <QWidget>

#include <functional>

class QStackedWidget;

namespace ui {

// Tabs of a fixed width that wrap onto further rows when they do not fit
// (Qt's QTabBar scrolls instead). Captions may span several lines, by '\n'
// or by wrapping within the tab.
class WrapTabBar : public QWidget
{
    Q_OBJECT

public:
    // Called for each tab while it is measured and drawn, with the bar's
    // font and text colour, so the owner can highlight the active one.
    using FontHook = std::function<void(int index, QFont &font, QColor &color)>;

    explicit WrapTabBar(QWidget *parent = nullptr);

    int addTab(const QIcon &icon, const QString &text);
    int insertTab(int index, const QIcon &icon, const QString &text);
    void removeTab(int index);
    int count() const { return int(m_tabs.size()); }
    QString tabText(int index) const;
    void setTabText(int index, const QString &text);
    QIcon tabIcon(int index) const;
    void setTabIcon(int index, const QIcon &icon);

    void setTabWidth(int width);
    int tabWidth() const { return m_tabWidth; }
    void setFontHook(FontHook hook);

    int currentIndex() const { return m_current; }
    // Asks currentAboutToChange first; returns whether the tab changed.
    bool setCurrentIndex(int index);

    int rowCount() const { return rowsFor(width()); }
    QRect tabRect(int index) const;
    int tabAt(const QPoint &pos) const;
    int tabHeight() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    // Emitted before the current tab changes; clearing allow keeps it.
    void currentAboutToChange(int to, bool &allow);
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Tab
    {
        QIcon icon;
        QString text;
    };
    int perRow(int width) const;
    int rowsFor(int width) const;
    void styleFor(int index, QFont &font, QColor &color) const;
    QRect textRect(const QRect &tab, bool hasIcon) const;
    void relayout();

    QList<Tab> m_tabs;
    int m_current = -1;
    int m_hover = -1;
    int m_tabWidth = 140;
    FontHook m_hook;
};

// A page stack under a WrapTabBar, with the tab widget's usual interface.
// Ctrl+Tab and Ctrl+Shift+Tab step through the tabs from anywhere inside;
// the arrow keys do so on the bar.
class WrapTabWidget : public QWidget
{
    Q_OBJECT

public:
    explicit WrapTabWidget(QWidget *parent = nullptr);

    WrapTabBar *tabBar() const { return m_bar; }
    int addTab(QWidget *page, const QIcon &icon, const QString &text);
    int addTab(QWidget *page, const QString &text) { return addTab(page, QIcon(), text); }
    int insertTab(int index, QWidget *page, const QIcon &icon, const QString &text);
    // Takes the tab away; the page is not deleted.
    void removeTab(int index);
    int count() const;
    QWidget *widget(int index) const;
    int indexOf(QWidget *page) const;
    QWidget *currentWidget() const;
    int currentIndex() const;
    bool setCurrentIndex(int index);
    bool setCurrentWidget(QWidget *page);
    QString tabText(int index) const { return m_bar->tabText(index); }
    void setTabText(int index, const QString &text) { m_bar->setTabText(index, text); }
    QIcon tabIcon(int index) const { return m_bar->tabIcon(index); }
    void setTabIcon(int index, const QIcon &icon) { m_bar->setTabIcon(index, icon); }
    void setTabWidth(int width) { m_bar->setTabWidth(width); }
    int tabWidth() const { return m_bar->tabWidth(); }
    void setTabFontHook(WrapTabBar::FontHook hook) { m_bar->setFontHook(std::move(hook)); }

signals:
    void currentAboutToChange(int to, bool &allow);
    void currentChanged(int index);

private:
    void step(int delta);

    WrapTabBar *m_bar;
    QStackedWidget *m_stack;
};

} // namespace ui
