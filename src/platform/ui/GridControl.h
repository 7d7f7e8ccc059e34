#pragma once

#include <QFrame>
#include <QPointer>

class QScrollBar;

namespace ui {

class GridNavigator;
class GridView;

// The footer row of a GridView's summaries, kept aligned with its columns.
class GridFooter : public QWidget
{
    Q_OBJECT

public:
    explicit GridFooter(GridView *grid, QWidget *parent = nullptr);
    GridView *grid() const { return m_grid; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<GridView> m_grid;
};

// Frames a GridView with its footer row, its record navigator and the
// horizontal scroll bar beside the navigator, so they look like one control.
// The view, footer and navigator are children of the control.
class GridControl : public QFrame
{
    Q_OBJECT

public:
    explicit GridControl(QWidget *parent = nullptr);
    ~GridControl() override;

    GridView *view() const { return m_view; }
    GridFooter *footer() const { return m_footer; }
    GridNavigator *navigator() const { return m_navigator; }

    void setFooterVisible(bool visible);
    bool footerVisible() const;
    void setNavigatorVisible(bool visible);
    bool navigatorVisible() const;

private:
    void syncScrollBar();

    GridView *m_view;
    GridFooter *m_footer;
    GridNavigator *m_navigator;
    QScrollBar *m_hbar;
};

} // namespace ui
