#pragma once

#include <QColor>

class QLineEdit;

namespace ui {

// The look every one-line editor of the program shares: beige (RGB 245, 245,
// 220) and left out of the Tab order while read-only; the tooltip background
// (QPalette::ToolTipBase) while it has the focus; the window colour
// otherwise. The blue focus border comes from the skin. The look follows
// setReadOnly() by itself.
void applyEditorLook(QLineEdit *edit);

// Takes the look off again (cell editors inside a grid keep the grid's look).
void removeEditorLook(QLineEdit *edit);

// Leaves an editable editor out of the Tab order (click focus only).
void setSkipByTab(QLineEdit *edit, bool skip);
bool skipByTab(const QLineEdit *edit);

QColor readOnlyBackground();

} // namespace ui
