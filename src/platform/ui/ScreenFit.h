#pragma once

class QWidget;

namespace ui {

// Makes a top-level window no larger than the available area of its screen
// (its owner's screen while it has none of its own), less the frame the
// window manager adds, and moves it inside that area once it has a place
// (a dialog not shown yet is placed by Qt, within the screen). Never below
// the window's minimum size.
void fitToScreen(QWidget *window);

} // namespace ui
