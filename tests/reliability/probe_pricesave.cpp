// Started by the crash-during-save and disk-full tests as a real process, on
// the program folder given:
//   probe_pricesave <program folder> [save]   opens the work window, clears
//       every price of the "Profil" tab and saves it through the window's
//       own commands; prints "saving" just before the save, "saved" after it
//   probe_pricesave <program folder> backup   runs "Veritabanı Yedekle"
// Every message box is printed as "box:<text>" and answered yes; an error
// that ends the command is printed as "error:<text>".
#include "app/CurrentUser.h"
#include "app/uYedek.h"
#include "data/AppFolder.h"
#include "data/uDM.h"
#include "db/Connection.h"
#include "ui/MessageBox.h"
#include "work/uZelvaran.h"

#include <QApplication>
#include <QLocale>

#include <cstdio>

namespace {

void say(const char *what, const QString &text = QString())
{
    if (text.isEmpty())
        std::printf("%s\n", what);
    else
        std::printf("%s:%s\n", what, qPrintable(text.simplified()));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString mode = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("save");
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    SetAppFolder(QString::fromLocal8Bit(argv[1]));
    ui::setMessageBoxResponder([](const ui::MessageBoxRequest &r) {
        say("box", r.text);
        return QMessageBox::Yes;
    });
    CurrentUser.UserName = QStringLiteral("Admin");
    CurrentUser.UserType = 1;
    CurrentUser.EKLE = CurrentUser.DUZENLE = CurrentUser.SIL = CurrentUser.OKU = 1;

    TDM dm;
    int code = 0;
    try {
        dm.ConFbVelmora->connect();
        if (mode == QLatin1String("backup")) {
            const QString file = Yedek::niVeritabaniYedekleClick(nullptr);
            say(file.isEmpty() ? "not-saved" : "saved");
        } else {
            TfrmZelvaran window;
            window.show(); // the first showing loads the tab
            window.barFiyatDuzenleClick();
            window.barFiyatlariSilClick();
            say("saving");
            window.barFiyatKaydetClick();
            say("saved");
        }
    } catch (const std::exception &e) {
        say("error", QString::fromUtf8(e.what()));
        code = 1;
    }
    // A full disk may refuse the goodbye as well; that is reported, not fatal.
    try {
        dm.ConFbVelmora->disconnect();
    } catch (const std::exception &e) {
        say("disconnect-error", QString::fromUtf8(e.what()));
    }
    return code;
}
