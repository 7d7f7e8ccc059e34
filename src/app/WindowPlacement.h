#pragma once

class QWidget;

// Centres a top-level window on the window that owns it (or on its screen).
void CenterOnOwner(QWidget *Window);
