#include "app/Application.h"
#include "app/SingleInstance.h"
#include "data/uDM.h"
#include "db/Client.h"

#include <QMainWindow>

int main(int argc, char *argv[])
{
    TVelmoraApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setOrganizationName(QStringLiteral("Kestrav"));

    CheckSingleInstance(QStringLiteral("Velmora"), QStringLiteral("Tarvenis"),
                        QStringLiteral("TfrmGiris"));

    auto *dm = new TDM(&app);
    QApplication::setApplicationDisplayName(QStringLiteral("Tarvenis"));

    QMainWindow mainWindow;
    mainWindow.setWindowTitle(QStringLiteral("VELMORA -  Tarvenis"));
    mainWindow.showMaximized();

    app.exec();

    delete dm;
    db::Client::shutdown();
    return 0;
}
