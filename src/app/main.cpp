#include "app/Application.h"
#include "app/SingleInstance.h"
#include "app/uMain.h"
#include "data/uDM.h"
#include "db/Client.h"
#include "ui/QtTranslations.h"
#include "ui/Skin.h"

#include <QLocale>

int main(int argc, char *argv[])
{
    TVelmoraApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setOrganizationName(QStringLiteral("Kestrav"));
    // Numbers follow the user's regional settings; a machine with none set
    // (the C locale) gets the Turkish ones the program is written for.
    if (QLocale::system().language() == QLocale::C)
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // Qt's own dialogs in Turkish; the language file, installed later by the
    // main window, wins where it has a text of its own.
    ui::installQtTranslations(&app, QLocale(QLocale::Turkish, QLocale::Turkey));
    // The look first: the single-instance warning already wears it.
    ui::applySkin(app);

    CheckSingleInstance(QStringLiteral("Velmora"), QStringLiteral("Tarvenis"),
                        QStringLiteral("TfrmGiris"));

    // Owned by the application object; not connected until the login.
    new TDM(&app);
    QApplication::setApplicationDisplayName(QStringLiteral("Tarvenis"));
    // Ties the windows to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("tr.com.kestravyazilim.Velmora"));

    auto *frmMain = new TfrmMain();
    frmMain->show();

    app.exec();

    delete frmMain;
    delete DM;
    db::Client::shutdown();
    return 0;
}
