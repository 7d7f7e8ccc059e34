#include "app/Application.h"

#include "common/uHata.h"

#include <exception>

TVelmoraApplication::TVelmoraApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{}

bool TVelmoraApplication::notify(QObject *receiver, QEvent *event)
{
    // The last net: handlers connect through Guarded(), so this only sees what
    // escapes an event handler directly.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        ShowErrorBox(ErrorText(e));
    } catch (...) {
        ShowErrorBox(QStringLiteral("Beklenmeyen bir hata oluştu."));
    }
    return false;
}
