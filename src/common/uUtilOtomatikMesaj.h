#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QTimer;

// A small self-closing notice: dark, rounded, on top, without a frame or a
// taskbar entry. Its timer runs from creation, so the delay counts from
// there; a closed notice deletes itself and never shows again.
class TfrmOtomatikMesaj : public QWidget
{
    Q_OBJECT

public:
    // A notice that is not yet visible, centred on the screen, its timer
    // running. A widget owner becomes its parent (the notice stays a window
    // of its own); any other owner deletes it when it goes away.
    static TfrmOtomatikMesaj *CreateMsg(QObject *AOwner, const QString &AText, int ADelayMs);

    // The window notices are centred on. Without one, the first visible
    // top-level QMainWindow is used, then the active window.
    static void SetMainWindow(QWidget *window);
    static QWidget *MainWindow();

    QString Text() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    TfrmOtomatikMesaj(QWidget *parent, const QString &text, int delayMs);
    void TimerTick();

    QLabel *FLabel = nullptr;
    QTimer *FTimer = nullptr;
};

// Shows a notice centred on the main window without waiting for it.
void OtomatikMesajGoster(const QString &AText, int ADelayMs);
