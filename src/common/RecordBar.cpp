/*
 * Makes the tool bar of a record window and tells whether its inputs were changed. The change test
 * compares two snapshots from RecordInputs(): the one the caller kept and one taken on closing.
 */
#include "common/RecordBar.h"

#include "common/Look.h"
#include "ui/LookupCombo.h"
#include "ui/MessageBox.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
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

// An Image outside the list gives an empty icon, because value() returns a default there.
QAction *AddRecordBarCommand(QToolBar *Bar, const QString &Name, const QString &Caption, int Image)
{
    QAction *action = Bar->addAction(Look::BarSvg24().value(Image), Caption);
    action->setObjectName(Name);
    if (QWidget *button = Bar->widgetForAction(action))
        button->setFocusPolicy(Qt::StrongFocus);
    return action;
}

// The first matching type decides what a widget adds. The values carry no names and follow child
// order, so adding or removing an input between two snapshots counts as a change. A combo box adds
// its text as well as its index, since typed text can differ while the index stays.
QVariantList RecordInputs(const QWidget *Window)
{
    QVariantList values;
    for (const QWidget *w : Window->findChildren<QWidget *>()) {
        if (auto *combo = qobject_cast<const ui::LookupCombo *>(w))
            values << combo->value();
        else if (auto *combo = qobject_cast<const QComboBox *>(w))
            values << combo->currentIndex() << combo->currentText();
        else if (auto *edit = qobject_cast<const QLineEdit *>(w))
            values << edit->text();
        else if (auto *box = qobject_cast<const QAbstractButton *>(w); box && box->isCheckable())
            values << box->isChecked();
        else if (auto *spin = qobject_cast<const QAbstractSpinBox *>(w))
            values << spin->text();
    }
    return values;
}

// Saved must come from RecordInputs() on the same window. Any answer but Yes returns false.
bool MayCloseRecordWindow(QWidget *Window, const QVariantList &Saved)
{
    if (RecordInputs(Window) == Saved)
        return true;
    return ui::messageBox(Window,
                          QStringLiteral("Kaydedilmemiş değişiklikler var. Kaydetmeden "
                                         "kapatılsın mı?"),
                          Window->windowTitle(), QMessageBox::Question,
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}
