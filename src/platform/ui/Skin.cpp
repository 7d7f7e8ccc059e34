/*
 * Gives the application, or a single widget, one light look. The palette and style sheet functions
 * feed both applySkin() overloads; the application one adds a style, fonts and an icon theme. Each
 * overload leaves the skin's name in a dynamic property: the widget overload reads the
 * application's copy to tell whether the look is already in force, and skinOf() reads the
 * widget's. Icons come through themeIcon(), which sets up the theme itself when none is named yet.
 */
#include "ui/Skin.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QWidget>

namespace ui {

namespace {

const char *const skinProperty = "ui_skin";

bool isLilian(const QString &name)
{
    return name.compare(lilianSkinName(), Qt::CaseInsensitive) == 0;
}

void useBreezeTheme()
{
    QStringList paths = QIcon::themeSearchPaths();
    const QStringList dataDirs =
        QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                  QStandardPaths::LocateDirectory);
    for (const QString &dir : dataDirs) {
        // Existing paths keep their place and new ones go to the end, so a second call adds no
        // duplicates.
        if (!paths.contains(dir))
            paths << dir;
    }
    if (!paths.contains(QStringLiteral("/usr/share/icons")) &&
        QDir(QStringLiteral("/usr/share/icons")).exists())
        paths << QStringLiteral("/usr/share/icons");
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(QStringLiteral("breeze"));
    QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
}

} // namespace

QPalette skinPalette()
{
    QPalette p;
    const QColor text(0x1f, 0x23, 0x28);
    const QColor disabled(0x9a, 0xa1, 0xaa);
    p.setColor(QPalette::Window, QColor(0xf4, 0xf6, 0xf9));
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(0xf6, 0xf8, 0xfb));
    p.setColor(QPalette::ToolTipBase, QColor(0xff, 0xff, 0xe1));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(0x8c, 0x93, 0x9d));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0xf3, 0xf5, 0xf8));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Light, Qt::white);
    p.setColor(QPalette::Midlight, QColor(0xe9, 0xed, 0xf2));
    p.setColor(QPalette::Mid, QColor(0xc5, 0xcc, 0xd6));
    p.setColor(QPalette::Dark, QColor(0x9a, 0xa3, 0xae));
    p.setColor(QPalette::Shadow, QColor(0x6b, 0x74, 0x80));
    p.setColor(QPalette::Highlight, QColor(0x3b, 0x7d, 0xd8));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x2b, 0x6f, 0xd6));
    p.setColor(QPalette::LinkVisited, QColor(0x5a, 0x4f, 0xb0));
    // setColor() without a group writes to all groups, so the Disabled overrides must come after
    // the general colours or they would be overwritten.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    p.setColor(QPalette::Disabled, QPalette::Base, QColor(0xf1, 0xf3, 0xf5));
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0xc5, 0xcc, 0xd6));
    return p;
}

QString skinStyleSheet(const QString &name)
{
    if (!isLilian(name))
        return QString();
    // Read once per process, on first use. A failed open is remembered too: later calls then
    // return the same empty sheet.
    static const QString sheet = [] {
        QFile file(QStringLiteral(":/ui/lilian.qss"));
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(file.readAll());
    }();
    return sheet;
}

void applySkin(QApplication &app)
{
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    // Substitutions apply when a family is not installed, so asking for Arial below still finds a
    // face.
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Segoe UI"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(9);
    QApplication::setFont(font);
    QApplication::setPalette(skinPalette());
    app.setStyleSheet(skinStyleSheet());
    // Marks the whole application as skinned; applySkin() for a widget compares against this
    // value.
    app.setProperty(skinProperty, lilianSkinName());
    useBreezeTheme();
}

bool applySkin(QWidget *widget, const QString &name)
{
    if (!widget || !isLilian(name))
        return false;
    // Stores the canonical spelling, so "LILIAN" is kept as "Lilian" and skinOf() gives one form.
    widget->setProperty(skinProperty, lilianSkinName());
    // The application's palette and sheet already reach this widget, so setting them again would
    // only repeat the styling work.
    if (qApp && qApp->property(skinProperty).toString() == lilianSkinName())
        return true;
    widget->setPalette(skinPalette());
    widget->setStyleSheet(skinStyleSheet());
    return true;
}

QString skinOf(const QWidget *widget)
{
    return widget ? widget->property(skinProperty).toString() : QString();
}

QIcon themeIcon(const QString &name, const QString &fallbackResource)
{
    // Covers icons requested before applySkin() has run on a platform that names no theme.
    if (QIcon::themeName().isEmpty())
        useBreezeTheme();
    if (QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    return QIcon(fallbackResource);
}

} // namespace ui
