#pragma once

#include <QMap>
#include <QPointer>
#include <QWidget>

class QLabel;
class QToolButton;

namespace ui {

class GridView;

// Record navigator for a GridView: buttons over the rows the grid shows and
// an information text. Each grid chooses its buttons; the hints are Turkish
// by default and settable.
class GridNavigator : public QWidget
{
    Q_OBJECT

public:
    enum Button {
        First = 0x01,
        PriorPage = 0x02,
        Prior = 0x04,
        Next = 0x08,
        NextPage = 0x10,
        Last = 0x20,
        Delete = 0x40,
        Refresh = 0x80,
    };
    Q_DECLARE_FLAGS(Buttons, Button)
    Q_FLAG(Buttons)

    static constexpr Buttons MoveButtons =
        Buttons(First | PriorPage | Prior | Next | NextPage | Last);

    explicit GridNavigator(GridView *grid, QWidget *parent = nullptr);

    GridView *grid() const { return m_grid; }
    void setButtons(Buttons buttons);
    Buttons buttons() const { return m_buttons; }
    QToolButton *button(Button button) const { return m_buttonWidgets.value(button); }
    void setButtonHint(Button button, const QString &hint);
    QString buttonHint(Button button) const;

    // "[RecordIndex]" becomes the focused row's number among the rows shown
    // (0 when none), "[RecordCount]" the number of rows shown.
    void setInfoMask(const QString &mask);
    QString infoMask() const { return m_mask; }
    void setInfoVisible(bool visible);
    bool infoVisible() const;
    QString infoText() const;

    // Runs a button's action as a click would.
    void trigger(Button button);

private:
    void updateState();

    QPointer<GridView> m_grid;
    Buttons m_buttons = MoveButtons;
    QMap<Button, QToolButton *> m_buttonWidgets;
    QLabel *m_info = nullptr;
    QString m_mask = QStringLiteral("[RecordIndex] / [RecordCount]");
};

} // namespace ui

Q_DECLARE_OPERATORS_FOR_FLAGS(ui::GridNavigator::Buttons)
