#pragma once

#include <QApplication>

// The application object: shows any exception that escapes an event handler
// in the standard error box, so nothing crosses the event loop unhandled.
class TVelmoraApplication : public QApplication
{
    Q_OBJECT

public:
    TVelmoraApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Names the program for the toolkit. No display name is set: the toolkit
    // would append it to every window caption.
    static void SetIdentity();

    // SIGTERM, SIGINT or SIGHUP: the login ends as by "Çıkış", the main
    // window as by "Programı Kapat" (which may still ask about unsaved work).
    static void ExitSignalReceived(int Signal);
};
