/*
 * Builds a fixed-size contact window whose texts come from Settings, with the version and the open
 * database file at its foot. The constructor does nearly all the work: it fills a scrollable panel
 * with labels from two local helpers, lays them out, and calls FormCreate last to fix the size.
 * The database state is read once during construction, so an open window does not follow a later
 * change of connection. Closing runs through closeEvent into FormClose, and the first show centres
 * the window on its owner.
 */
#include "app/uHakkimizda.h"

#include "app/CommandLine.h"
#include "app/WindowPlacement.h"
#include "data/Settings.h"
#include "data/uDM.h"
#include "db/Connection.h"
#include "ui/Skin.h"

#include <QCloseEvent>
#include <QDir>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

const QColor navy(0, 0, 128);

QFont arial(int pixels, bool underline = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixels);
    f.setBold(true);
    f.setUnderline(underline);
    return f;
}

// The caller gives only the horizontal alignment; vertical centring is added here. An invalid
// colour, the default, leaves the palette alone, so the text keeps the colour it inherits. Word
// wrap is turned on, and a caller that wants a single line has to turn it off again.
QLabel *textLabel(QWidget *parent, const char *name, const QString &text, const QFont &font,
                  Qt::Alignment alignment, const QColor &color = QColor())
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(font);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    if (color.isValid()) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, color);
        label->setPalette(p);
    }
    return label;
}

QLabel *picture(QWidget *parent, const char *name, const char *resource, const QString &what)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFixedSize(57, 56);
    label->setPixmap(QIcon(QLatin1String(resource)).pixmap(QSize(57, 56)));
    label->setScaledContents(true);
    label->setAccessibleName(what);
    return label;
}

} // namespace

TfrmHakkimizda::TfrmHakkimizda(QWidget *Owner)
    : QDialog(Owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmHakkimizda"));
    setWindowTitle(QStringLiteral("Hakkımızda"));

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sbHakkimizda"));
    scroll->setAccessibleName(QStringLiteral("Hakkımızda"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The panel grows with the viewport but not below its 560 by 380 minimum; a smaller viewport
    // would get scroll bars. The 600 by 420 window leaves room for it.
    scroll->setWidgetResizable(true);

    pnlHakkimizda = new QWidget;
    pnlHakkimizda->setObjectName(QStringLiteral("pnlHakkimizda"));
    pnlHakkimizda->setMinimumSize(560, 380);
    ui::applySkin(pnlHakkimizda, ui::lilianSkinName());
    pnlHakkimizda->setAutoFillBackground(true);
    QPalette bg = pnlHakkimizda->palette();
    bg.setColor(QPalette::Window, QColor(0xf7, 0xf9, 0xfc));
    pnlHakkimizda->setPalette(bg);
    scroll->setWidget(pnlHakkimizda);

    lblBaslik = textLabel(pnlHakkimizda, "lblBaslik", Settings::VendorNotice(), arial(27),
                          Qt::AlignHCenter);
    lblIletisim = textLabel(pnlHakkimizda, "lblIletisim", QStringLiteral("İletişim için"),
                            arial(24, true), Qt::AlignHCenter, navy);

    imgTelefon1 =
        picture(pnlHakkimizda, "imgTelefon1", ":/app/images/phone.svg", QStringLiteral("Telefon"));
    lblTelefon1 = textLabel(pnlHakkimizda, "lblTelefon1", Settings::VendorPhone1(), arial(19),
                            Qt::AlignLeft, navy);
    imgTelefon2 =
        picture(pnlHakkimizda, "imgTelefon2", ":/app/images/mobile.svg", QStringLiteral("Telefon"));
    lblTelefon2 = textLabel(pnlHakkimizda, "lblTelefon2", Settings::VendorPhone2(), arial(19),
                            Qt::AlignLeft, navy);
    imgEposta =
        picture(pnlHakkimizda, "imgEposta", ":/app/images/email.svg", QStringLiteral("E-posta"));
    lblEposta = textLabel(pnlHakkimizda, "lblEposta", Settings::VendorEmail(), arial(19),
                          Qt::AlignLeft, navy);
    imgWeb =
        picture(pnlHakkimizda, "imgWeb", ":/app/images/web.svg", QStringLiteral("Web Sayfası"));
    lblWeb = textLabel(pnlHakkimizda, "lblWeb", Settings::VendorWebAddress(), arial(19),
                       Qt::AlignLeft, navy);
    // The web row looks clickable, as it always has; clicking does nothing.
    imgWeb->setCursor(Qt::PointingHandCursor);
    lblWeb->setCursor(Qt::PointingHandCursor);

    auto *rows = new QGridLayout;
    rows->setHorizontalSpacing(18);
    rows->setVerticalSpacing(10);
    rows->setColumnStretch(1, 1);
    const QList<QPair<QLabel *, QLabel *>> contact = {
        {imgTelefon1, lblTelefon1},
        {imgTelefon2, lblTelefon2},
        {imgEposta, lblEposta},
        {imgWeb, lblWeb},
    };
    // The position in the list is the grid row: picture in column 0, text in column 1. Each text
    // takes its picture's accessible name, so a screen reader can tell what kind of contact it is.
    for (int r = 0; r < contact.size(); ++r) {
        rows->addWidget(contact.at(r).first, r, 0);
        rows->addWidget(contact.at(r).second, r, 1);
        contact.at(r).second->setAccessibleName(contact.at(r).first->accessibleName());
    }

    // Which database this copy of the program works on: the folder beside
    // it, or the user's own copy of an installed program.
    const bool open = DM && DM->ConFbVelmora->isConnected();
    const QString database =
        open ? QDir::toNativeSeparators(DM->ConFbVelmora->database()) : QString();
    QFont small = arial(12);
    small.setBold(false);
    const QString caption = QStringLiteral("Veri Tabanı: ");
    // A long path loses its middle, never its file name; the tooltip has it whole.
    const int room = 600 - 2 * 36 - QFontMetrics(small).horizontalAdvance(caption) - 8;
    // The width comes from constants because the layout has not run yet: 600 for the window less
    // 36 on both sides leaves 528, from which the caption's width and 8 spare pixels are taken.
    // Changing the fixed size in FormCreate or the column's margins means changing this sum too.
    lblVeriTabani =
        textLabel(pnlHakkimizda, "lblVeriTabani",
                  caption + (open ? QFontMetrics(small).elidedText(database, Qt::ElideMiddle, room)
                                  : QStringLiteral("açık değil")),
                  small, Qt::AlignLeft);
    lblVeriTabani->setWordWrap(false);
    lblVeriTabani->setToolTip(database);
    lblVeriTabani->setAccessibleName(QStringLiteral("Veri Tabanı"));
    lblSurum = textLabel(pnlHakkimizda, "lblSurum", VersionText(), small, Qt::AlignLeft);
    lblSurum->setAccessibleName(QStringLiteral("Sürüm"));

    auto *column = new QVBoxLayout(pnlHakkimizda);
    column->setContentsMargins(36, 18, 36, 18);
    column->setSpacing(8);
    column->addWidget(lblBaslik);
    column->addWidget(lblIletisim);
    column->addSpacing(10);
    column->addLayout(rows);
    column->addStretch(1);
    column->addWidget(lblSurum);
    column->addWidget(lblVeriTabani);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    // Escape is sent through close(), so it takes the same way through closeEvent and FormClose as
    // the title bar's button.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    FormCreate();
}

void TfrmHakkimizda::FormCreate()
{
    // The window deletes itself once a close is accepted, so it must be created with new, and no
    // plain pointer to it may be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(600, 420);
}

void TfrmHakkimizda::FormClose(QCloseEvent *e)
{
    // Set again so that the accepted close frees the window even if the attribute was cleared
    // since FormCreate.
    setAttribute(Qt::WA_DeleteOnClose);
    e->accept();
}

void TfrmHakkimizda::closeEvent(QCloseEvent *e)
{
    FormClose(e);
}

void TfrmHakkimizda::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A show event can come more than once, for instance after minimising; only the first one
    // places the window, so a position the user chose is kept.
    if (!m_placed) {
        m_placed = true;
        CenterOnOwner(this);
    }
}
