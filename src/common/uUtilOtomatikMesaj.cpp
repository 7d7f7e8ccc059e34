/*
 * Shows short notices that close and delete themselves. OtomatikMesajGoster builds one through
 * CreateMsg with the application object as owner, moves it over the window MainWindow finds and
 * shows it. The constructor has already started the timer, whose tick closes the widget, and
 * closing deletes it. The window set by SetMainWindow is the only state the notices share.
 */
#include "common/uUtilOtomatikMesaj.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 80;
constexpr qreal kCornerRadius = 8; // 16-pixel corner ellipses
const QColor kBackground(0x2D, 0x2D, 0x2D);
constexpr qreal kOpacity = 235.0 / 255.0;

// A QPointer turns null when its window is destroyed, so MainWindow then falls back to its search
// instead of returning a dangling pointer.
QPointer<QWidget> &mainWindowSlot()
{
    static QPointer<QWidget> window;
    return window;
}

} // namespace

TfrmOtomatikMesaj::TfrmOtomatikMesaj(QWidget *parent, const QString &text, int delayMs)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmOtomatikMesaj"));
    // The notice frees itself after close(), so a pointer to it must not be used once the delay
    // may have passed.
    setAttribute(Qt::WA_DeleteOnClose);
    // A notice must not take the keyboard away from the window that raised it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(kWidth, kHeight);
    // On a 1920 by 1080 screen starting at 0,0 this gives the position 800,500. Without a screen
    // the notice keeps its default position.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.left() + (area.width() - kWidth) / 2, area.top() + (area.height() - kHeight) / 2);
    }
    setWindowOpacity(kOpacity);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBackground);
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    // paintEvent draws the rounded background itself.
    setAutoFillBackground(false);

    FLabel = new QLabel(text, this);
    FLabel->setObjectName(QStringLiteral("FLabel"));
    FLabel->setAlignment(Qt::AlignCenter);
    FLabel->setWordWrap(true);
    QFont font = FLabel->font();
    font.setPointSize(11);
    font.setBold(true);
    FLabel->setFont(font);
    QPalette labelPal = FLabel->palette();
    labelPal.setColor(QPalette::WindowText, Qt::white);
    FLabel->setPalette(labelPal);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(FLabel);
    setAccessibleName(text);
    setWindowTitle(text);

    FTimer = new QTimer(this);
    FTimer->setObjectName(QStringLiteral("FTimer"));
    // Never early: a notice stays at least as long as it was asked to.
    FTimer->setTimerType(Qt::PreciseTimer);
    FTimer->setInterval(delayMs);
    connect(FTimer, &QTimer::timeout, this, &TfrmOtomatikMesaj::TimerTick);
    FTimer->start();
}

TfrmOtomatikMesaj *TfrmOtomatikMesaj::CreateMsg(QObject *AOwner, const QString &AText, int ADelayMs)
{
    auto *ownerWidget = qobject_cast<QWidget *>(AOwner);
    auto *notice = new TfrmOtomatikMesaj(ownerWidget, AText, ADelayMs);
    // Only a widget can be the parent, so another kind of owner is tied by a signal instead. The
    // notice is also the context of the connection, which therefore ends with it: a notice already
    // closed by its timer is not deleted twice.
    if (!ownerWidget && AOwner) {
        if (AOwner == QCoreApplication::instance()) {
            // The application object outlives every window; a notice still
            // open when the event loop ends goes with it.
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, notice,
                             [notice] { delete notice; });
        } else {
            QObject::connect(AOwner, &QObject::destroyed, notice, [notice] { delete notice; });
        }
    }
    return notice;
}

void TfrmOtomatikMesaj::SetMainWindow(QWidget *window)
{
    mainWindowSlot() = window;
}

QWidget *TfrmOtomatikMesaj::MainWindow()
{
    if (QWidget *window = mainWindowSlot())
        return window;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (qobject_cast<QMainWindow *>(w) && w->isVisible())
            return w;
    }
    return QApplication::activeWindow();
}

QString TfrmOtomatikMesaj::Text() const
{
    return FLabel->text();
}

void TfrmOtomatikMesaj::TimerTick()
{
    // The timer repeats by default, so it is stopped before the close.
    FTimer->stop();
    close();
}

void TfrmOtomatikMesaj::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, width(), height()), kCornerRadius, kCornerRadius);
    // The mask cuts the corners off the window itself and depends on its size, so it is rebuilt on
    // each resize.
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void TfrmOtomatikMesaj::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBackground);
    painter.drawRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
}

void OtomatikMesajGoster(const QString &AText, int ADelayMs)
{
    TfrmOtomatikMesaj *notice =
        TfrmOtomatikMesaj::CreateMsg(QCoreApplication::instance(), AText, ADelayMs);
    // Replaces the screen position from the constructor; without any window found, that one stays.
    if (QWidget *main = TfrmOtomatikMesaj::MainWindow()) {
        const QPoint centre = main->frameGeometry().center();
        notice->move(centre.x() - notice->width() / 2, centre.y() - notice->height() / 2);
    }
    notice->show();
}
