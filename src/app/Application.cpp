#include "app/Application.h"

#include "app/ExitSignals.h"
#include "app/Recovery.h"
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
    // Whoever sends it (a logout, kill, a closed terminal) waits for no
    // answer: the unsaved work goes to the recovery file, no question is
    // asked, and the program ends at once.
    if (TExitSignals::EndingForSignal())
        return;
    Kurtarma::KurtarmaYaz(frmMain);
    TExitSignals::EndForSignal();
}
