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
};
