#include "app/Application.h"

#include "app/uGiris.h"
#include "app/uMain.h"
#include "common/uHata.h"

#include "VelmoraVersion.h"

#include <QCoreApplication>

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
        ShowErrorBox(e);
    } catch (...) {
        ShowErrorBox(QStringLiteral("Beklenmeyen bir hata oluştu."));
    }
    return false;
}

void TVelmoraApplication::SetIdentity()
{
    QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
    QCoreApplication::setOrganizationName(QStringLiteral("Kestrav"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    QApplication::setWindowIcon(ProgramIcon());
}

QIcon TVelmoraApplication::ProgramIcon()
{
    // The same file is installed as the menu entry's icon (cmake/Install.cmake).
    return QIcon(QStringLiteral(":/app/icons/velmora.svg"));
}

void TVelmoraApplication::ExitSignalReceived(int Signal)
{
    Q_UNUSED(Signal);
    // A second signal while the first one's questions are open changes nothing.
    static bool closing = false;
    if (closing)
        return;
    closing = true;
    try {
        if (frmGiris && frmGiris->isVisible())
            frmGiris->btnCikisClick();
        else if (frmMain)
            frmMain->smiProgramiKapatClick();
        else
            QCoreApplication::exit(0);
    } catch (const std::exception &e) {
        ShowErrorBox(e);
        QCoreApplication::exit(0);
    }
    closing = false;
}
