// Started by the crash-during-save test as a real process: opens the work
// window on the program folder given, clears every price of the "Profil"
// tab and saves it through the window's own commands.
//   probe_pricesave <program folder>
// Prints "saving" just before the save starts and "saved" after it ended.
#include "app/CurrentUser.h"
#include "data/AppFolder.h"
#include "data/uDM.h"
#include "db/Connection.h"
#include "ui/MessageBox.h"
#include "work/uZelvaran.h"

#include <QApplication>
#include <QLocale>

#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    SetAppFolder(QString::fromLocal8Bit(argv[1]));
    // The confirmation of "Fiyatları Sil" is answered yes; every box is echoed.
    ui::setMessageBoxResponder([](const ui::MessageBoxRequest &r) {
        std::printf("box:%s\n", qPrintable(r.text.simplified()));
        std::fflush(stdout);
        return QMessageBox::Yes;
    });
    CurrentUser.UserName = QStringLiteral("Admin");
    CurrentUser.UserType = 1;
    CurrentUser.EKLE = CurrentUser.DUZENLE = CurrentUser.SIL = CurrentUser.OKU = 1;

    TDM dm;
    try {
        dm.ConFbVelmora->connect();
        TfrmZelvaran window;
        window.show(); // the first showing loads the tab
        window.barFiyatDuzenleClick();
        window.barFiyatlariSilClick();
        std::printf("saving\n");
        std::fflush(stdout);
        window.barFiyatKaydetClick();
        std::printf("saved\n");
        std::fflush(stdout);
    } catch (const std::exception &e) {
        std::printf("error:%s\n", e.what());
        std::fflush(stdout);
        return 1;
    }
    return 0;
}
