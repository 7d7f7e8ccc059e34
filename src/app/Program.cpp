#include "app/Program.h"

#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/ExitSignals.h"
#include "app/Recovery.h"
#include "app/SingleInstance.h"
#include "app/uMain.h"
#include "app/uYedek.h"
#include "data/uDM.h"
#include "db/Client.h"
#include "db/Connection.h"
#include "ui/NumberEdit.h"
#include "ui/QtTranslations.h"
#include "ui/Skin.h"

#include <QGuiApplication>
#include <QSessionManager>

#include <QLocale>

#include <cstdio>
#include <exception>

namespace {

// End-of-program steps never let an error out: the process still ends with 0.
template<typename Fn> void atEnd(const char *what, Fn fn)
{
    try {
        fn();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "Velmora: %s: %s\n", what, e.what());
    } catch (...) {
        std::fprintf(stderr, "Velmora: %s failed\n", what);
    }
}

} // namespace

int RunVelmora(int &argc, char **argv, const TRunOptions &Options)
{
    if (const std::optional<int> answered = AnswerInfoOption(argc, argv, stdout))
        return *answered;
    TVelmoraApplication app(argc, argv);
    TVelmoraApplication::SetIdentity();
    // Numbers follow the user's regional settings; a machine with none set
    // (the C locale) gets the Turkish ones the program is written for.
    if (QLocale::system().language() == QLocale::C)
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // Qt's own dialogs in Turkish; the language file, installed later by the
    // main window, wins where it has a text of its own.
    ui::installQtTranslations(&app, QLocale(QLocale::Turkish, QLocale::Turkey));
    // Every number editor tells why a typed point went in as the comma.
    ui::NumberEdit::setPointTip(QStringLiteral("Nokta ondalık ayraç olarak alındı."));
    // The look first: the single-instance warning already wears it.
    ui::applySkin(app);

    QObject::connect(TExitSignals::Instance(), &TExitSignals::received, &app,
                     &TVelmoraApplication::ExitSignalReceived, Qt::QueuedConnection);

    CheckSingleInstance(QStringLiteral("Velmora"), QStringLiteral("Tarvenis"),
                        QStringLiteral("TfrmGiris"));

    // Owned by the application object; not connected until the login.
    auto *dm = new TDM(&app);
    // Ties the windows to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("tr.com.kestravyazilim.Velmora"));
    // The engine puts its own signal handlers in place when it attaches.
    QObject::connect(dm->ConFbVelmora, &db::Connection::connected, &app,
                     [] { TExitSignals::Reinstall(); });

    // The desktop's session end asks as "Programı Kapat" would; one that may
    // not ask keeps the unsaved work in the recovery file instead.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app, [](QSessionManager &Manager) {
        if (!frmMain)
            return;
        if (!Manager.allowsInteraction()) {
            Kurtarma::KurtarmaYaz(frmMain);
            return;
        }
        bool mayEnd = true;
        try {
            mayEnd = Kurtarma::OturumSonuSor(frmMain);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "Velmora: session end: %s\n", e.what());
        }
        Manager.release();
        if (!mayEnd)
            Manager.cancel();
    });

    auto *mainWindow = new TfrmMain(nullptr, Options.AppFolder);
    // The program folder is known now, and nothing is attached yet.
    Yedek::YarimKalanGeriYuklemeyiSil();
    mainWindow->show();
    if (Options.OnStarted)
        Options.OnStarted();

    atEnd("event loop", [&] { app.exec(); });

    atEnd("closing the windows", [&] { delete mainWindow; });
    atEnd("closing the database", [] { delete DM; });
    atEnd("stopping the engine", [] { db::Client::shutdown(); });
    return 0;
}
