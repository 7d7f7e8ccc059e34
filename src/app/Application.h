#pragma once

#include <QApplication>
#include <QIcon>

// The application object: shows any exception that escapes an event handler
// in the standard error box, so nothing crosses the event loop unhandled.
class TVelmoraApplication : public QApplication
{
    Q_OBJECT

public:
    TVelmoraApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Names the program for the toolkit, with its version and the icon every
    // window wears. No display name is set: the toolkit would append it to
    // every window caption.
    static void SetIdentity();

    // The menu entry's icon, which the windows wear too.
    static QIcon ProgramIcon();

    // SIGTERM, SIGINT or SIGHUP: the login ends as by "Çıkış", the main
    // window as by "Programı Kapat" (which may still ask about unsaved work).
    static void ExitSignalReceived(int Signal);
};
