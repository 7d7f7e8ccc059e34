/*
 * Builds the shared look of the windows: icon lists, fonts, grid styles and ready-made search
 * panels. Two tables of icon names pass through themed() and iconList() to become lists that
 * callers index by enum position. Those lists and the styles are created on the first call, kept
 * in function statics and returned by reference, so the application object must exist before that
 * call. The panel helpers build on one another, and the widgets they make belong to the Qt parent
 * passed in.
 */
#include "common/Look.h"

#include "ui/EditorLook.h"
#include "ui/GridView.h"
#include "ui/Skin.h"
#include "ui/WrapTabWidget.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QTabBar>
#include <QTabWidget>

namespace {

struct IconName
{
    const char *theme;    // Breeze
    const char *fallback; // our own drawing
};

// In TIconIndex order.
constexpr IconName commandIcons[] = {
    {"document-new", "new"},
    {"document-save", "save"},
    {"document-edit", "edit"},
    {"edit-delete", "delete"},
    {"view-refresh", "refresh"},
    {"edit-find", "find"},
    {"document-print", "print"},
    {"document-print-preview", "print-preview"},
    {"dialog-cancel", "cancel"},
    {"dialog-ok", "ok"},
    {"window-close", "close"},
    {"edit-paste", "paste"},
    {"edit-clear", "clear"},
    {"view-visible", "show"},
    {"view-hidden", "hide"},
    {"help-contents", "help"},
    {"dialog-ok-apply", "login"},
    {"application-exit", "exit"},
    {"system-users", "users"},
    {"internet-web-browser", "web"},
    {"help-about", "about"},
    {"list-add", "add"},
    {"list-remove", "remove"},
    {"document-properties", "design"},
    {"accessories-calculator", "calculator"},
    {"view-list-details", "pricelist"},
};
// Ties the table's length to the last enumerator: 25 + 1 = 26 rows. Adding a row or an enumerator
// alone stops the build, but two swapped rows still compile, so the order has to be kept by hand.
static_assert(std::size(commandIcons) == iiFiyatListesi + 1);

// In TMenuIconIndex order.
constexpr IconName menuIcons[] = {
    {"go-home", "companies"},   {"view-list-details", "pricelist"},
    {"configure", "tools"},     {"system-users", "users"},
    {"help-about", "about"},    {"internet-web-browser", "web"},
    {"system-log-out", "exit"}, {"application-exit", "exit"},
};
// Eight rows for positions 0 to 7. The last two share the "exit" drawing but have different theme
// names.
static_assert(std::size(menuIcons) == miProgramiKapat + 1);

// The second name becomes a resource path, so "save" gives ":/app/icons/save.svg"; a new row needs
// a drawing under that path.
QIcon themed(const IconName &name)
{
    return ui::themeIcon(QLatin1String(name.theme),
                         QStringLiteral(":/app/icons/%1.svg").arg(QLatin1String(name.fallback)));
}

// Turns a name table into icons at the same positions. N is deduced from the array, so the table
// must be passed as an array and not as a pointer.
template<std::size_t N> QList<QIcon> iconList(const IconName (&names)[N], int size)
{
    QList<QIcon> icons;
    icons.reserve(qsizetype(N));
    for (const IconName &name : names) {
        const QIcon source = themed(name);
        // Pixmaps at the list's size, so every window draws the same picture.
        QIcon sized;
        // One pixmap for normal screens and one for a device pixel ratio of 2: at size 24 these
        // are up to 24 and 48 pixels wide.
        for (int scale : {1, 2})
            sized.addPixmap(source.pixmap(QSize(size, size), qreal(scale)));
        // Null pixmaps add nothing to an icon, so a source that cannot be rendered leaves sized
        // null and is stored itself. An entry is appended either way, otherwise all later icons
        // would move off their enum positions.
        icons << (sized.isNull() ? source : sized);
    }
    return icons;
}

QFont arialBold(int pixels)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixels);
    f.setBold(true);
    return f;
}

} // namespace

// The header's text colour is read from the application palette once, on the first call; a palette
// set afterwards does not change it.
const TStyleRepository &Look::stylRepos()
{
    static const TStyleRepository styles = [] {
        TStyleRepository s;
        QFont header;
        header.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("Arial")});
        header.setPixelSize(13);
        header.setBold(true);
        s.GridHeader = {header, QApplication::palette().color(QPalette::WindowText), QColor()};
        // The font only: the skin's selection colours stay (dark text on the
        // light highlight of its grids; a style sheet would ignore others).
        s.GridSelection = {header, QColor(), QColor()};
        QFont price(QStringLiteral("Arial"));
        price.setPixelSize(13);
        price.setBold(true);
        s.cxStyleFiyatDuzenle = {price, QColor(128, 0, 0), QColor()};
        return s;
    }();
    return styles;
}

const QList<QIcon> &Look::svgMm()
{
    static const QList<QIcon> icons = iconList(menuIcons, 16);
    return icons;
}

const QList<QIcon> &Look::BarSvg24()
{
    static const QList<QIcon> icons = iconList(commandIcons, 24);
    return icons;
}

const QList<QIcon> &Look::ButtonSvg20()
{
    static const QList<QIcon> icons = iconList(commandIcons, 20);
    return icons;
}

QFont Look::MainFont()
{
    return arialBold(13);
}

QFont Look::BarFont()
{
    return arialBold(12);
}

// Layout must not be null, since the new row is stored through it. The style sheet selects by
// object name because QLabel is also a QFrame: a bare QFrame rule would draw the bottom border
// under the labels inside the panel too.
QFrame *Look::NewSearchPanel(QWidget *Parent, QHBoxLayout **Layout)
{
    auto *panel = new QFrame(Parent);
    panel->setObjectName(QStringLiteral("gbBulPanel"));
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, QColor(0xb0, 0xc4, 0xde)); // light steel blue
    panel->setPalette(palette);
    panel->setStyleSheet(QStringLiteral("QFrame#gbBulPanel { background-color: #b0c4de;"
                                        " border-bottom: 1px solid #8fa6c4; }"));
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(8);
    *Layout = layout;
    return panel;
}

ui::WrapTabBar *Look::NewFilterTabs(QWidget *Parent, const QString &Name,
                                    const QString &AccessibleName, const QStringList &Tabs,
                                    int Width)
{
    auto *tabs = new ui::WrapTabBar(Parent);
    tabs->setObjectName(Name);
    tabs->setAccessibleName(AccessibleName);
    tabs->setTabWidth(Width);
    for (const QString &caption : Tabs)
        tabs->addTab(QIcon(), caption);
    // Two extra pixels are allowed for each tab: two tabs of 65 give 130 + 4 = 134.
    tabs->setFixedWidth(int(Tabs.size()) * Width + 2 * int(Tabs.size()));
    return tabs;
}

// Layout is required, while Label may be null when the caller has no use for the caption.
QLineEdit *Look::NewGridSearchBox(QWidget *Parent, QHBoxLayout *Layout, QLabel **Label)
{
    auto *label = new QLabel(QStringLiteral("Kayıt Ara"), Parent);
    label->setObjectName(QStringLiteral("lblGridBul"));
    label->setFont(BarFont());
    auto *edit = new QLineEdit(Parent);
    edit->setObjectName(QStringLiteral("txtGridBul"));
    edit->setFixedWidth(160);
    edit->setClearButtonEnabled(true);
    ui::applyEditorLook(edit);
    label->setBuddy(edit);
    edit->setAccessibleName(label->text());
    Layout->addWidget(label);
    Layout->addWidget(edit);
    if (Label)
        *Label = label;
    return edit;
}

// Finds the control's current index by trying the known tab classes first, then a "currentIndex"
// property. Font and Color are left untouched when Control is null, has no such property, or Tab
// is not the current one.
void HighlightActiveTab(const QObject *Control, int Tab, QFont &Font, QColor &Color)
{
    if (!Control)
        return;
    int active = -1;
    if (auto *pages = qobject_cast<const QTabWidget *>(Control))
        active = pages->currentIndex();
    else if (auto *tabs = qobject_cast<const QTabBar *>(Control))
        active = tabs->currentIndex();
    else if (auto *wrap = qobject_cast<const ui::WrapTabWidget *>(Control))
        active = wrap->currentIndex();
    else if (auto *wrapBar = qobject_cast<const ui::WrapTabBar *>(Control))
        active = wrapBar->currentIndex();
    else {
        const QVariant index = Control->property("currentIndex");
        if (!index.isValid())
            return;
        active = index.toInt();
    }
    if (Tab != active)
        return;
    Font.setBold(true);
    // A point size replaces any pixel size the font had.
    Font.setPointSize(10);
    Color = QColor(0, 0, 255);
    Font.setUnderline(true);
}
// Tabs and Search must not be null; Label may be, as NewGridSearchBox checks it.
QFrame *Look::NewActivePassiveSearchPanel(QWidget *Parent, ui::WrapTabBar **Tabs,
                                          QLineEdit **Search, QLabel **Label)
{
    QHBoxLayout *layout = nullptr;
    QFrame *panel = NewSearchPanel(Parent, &layout);
    *Tabs = NewFilterTabs(panel, QStringLiteral("tcAktifPasif"), QStringLiteral("Aktif / Pasif"),
                          {QStringLiteral("Aktif"), QStringLiteral("Pasif")}, 65);
    layout->addWidget(*Tabs, 0, Qt::AlignBottom);
    layout->addSpacing(12);
    *Search = NewGridSearchBox(panel, layout, Label);
    // The stretch takes up the spare width, which keeps the tabs and the box at the left.
    layout->addStretch(1);
    panel->setVisible(false);
    return panel;
}

// Both styles are copied out of stylRepos() here, so a view set up this way holds its own values.
void Look::SetUpListView(ui::GridView *View, const QString &Caption, const QString &EmptyText)
{
    View->setCaption(Caption);
    View->setEditingEnabled(false);
    View->setRowSelect(true);
    View->setIndicatorVisible(true);
    View->setFilterButtonsVisible(true);
    View->setColumnChooserEnabled(true);
    View->setEmptyText(EmptyText);
    View->setHeaderStyle(Look::stylRepos().GridHeader.ToGridStyle());
    View->setSelectionStyle(Look::stylRepos().GridSelection.ToGridStyle());
}
