#pragma once

#include <QIcon>
#include <QPalette>
#include <QString>

class QApplication;
class QWidget;

namespace ui {

// The program's one skin.
inline const QString &lilianSkinName()
{
    static const QString name = QStringLiteral("Lilian");
    return name;
}

// Fusion style, the skin's light palette and style sheet, Arial as the
// application font (Liberation Sans stands in for it), Segoe UI and Tahoma
// mapped to faces that exist here, and the Breeze icon theme.
void applySkin(QApplication &app);

// Applies a skin by name to one widget and its children, as components that
// name their skin do. Returns false (and changes nothing) for an unknown
// name. Where the application already runs the skin only the name is kept.
bool applySkin(QWidget *widget, const QString &name);

// The widget's skin name as last applied, empty when none.
QString skinOf(const QWidget *widget);

// The skin's style sheet and palette; empty / default for an unknown name.
QString skinStyleSheet(const QString &name = lilianSkinName());
QPalette skinPalette();

// An icon of the Breeze theme, or the built-in resource when the theme has
// no icon of that name (or is not installed).
QIcon themeIcon(const QString &name, const QString &fallbackResource);

} // namespace ui
