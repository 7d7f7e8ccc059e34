// The real program, started as a process by tst_exitsignals.
//   probe_velmora <program folder> login   logs in as "Admin" with the empty
//                                          password, then prints "ready ..."
//   probe_velmora <program folder> wait    prints "ready ..." while the login
//                                          window waits
//   probe_velmora <program folder> work    logs in, leaves two quotation lines
//                                          and one typed price unsaved in the
//                                          work window, then prints "ready ..."
// After a login "ready" waits for a recovery offer to be answered, and tells
// what the work window holds: "lines=N unsaved=0|1".
// "ready handlers=1" tells that the program's own handlers hold SIGTERM,
// SIGINT and SIGHUP. Boxes are answered with their default button and printed.
#include "app/ExitSignals.h"
#include "app/Program.h"
#include "app/Recovery.h"
#include "app/uGiris.h"
#include "app/uMain.h"
#include "db/MemTable.h"
#include "ui/DataSetModel.h"
#include "ui/GridView.h"
#include "ui/LookupCombo.h"
#include "ui/MessageBox.h"
#include "ui/NumberEdit.h"
#include "work/uZelvaran.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <csignal>
#include <cstdio>

namespace {

// Two lines priced by hand and the first profile's 200 cm price typed.
void leaveUnsavedWork()
{
    frmMain->barZelvaranClick();
    auto *form = qobject_cast<TfrmZelvaran *>(frmMain->ZelvaranForm.data());
    if (!form)
        return;
    form->txtUnvanSirket->setText(QStringLiteral("Deneme İnşaat"));
    for (const char *size : {"40x40", "50x50"}) {
        form->txtEbat->setText(QString::fromLatin1(size));
        form->txtBirimFiyat->setValue(125.5);
        form->txtMiktar->setValue(3);
        form->barTeklifeEkleClick();
    }
    form->barFiyatDuzenle->trigger();
    ui::GridView *view = form->grProfilDBTableView1;
    ui::DataSetModel *model = view->dataModel();
    model->setData(model->index(0, view->columnIndexOfField(QStringLiteral("HR_200"))), 123.45);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const bool work = qstrcmp(argv[2], "work") == 0;
    const bool logIn = work || qstrcmp(argv[2], "login") == 0;

    ui::setMessageBoxResponder([](const ui::MessageBoxRequest &r) {
        std::printf("box:%s|%s\n", qPrintable(r.caption), qPrintable(r.text));
        std::fflush(stdout);
        return r.defaultButton != QMessageBox::NoButton ? r.defaultButton : QMessageBox::Ok;
    });

    TRunOptions options;
    options.AppFolder = folder.endsWith(u'/') ? folder : folder + u'/';
    options.OnStarted = [logIn, work] {
        auto *poll = new QTimer(frmMain);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, logIn, work] {
            const bool loggedIn = frmMain && !frmMain->StatusText(1).isEmpty() &&
                                  !QFileInfo::exists(Kurtarma::KurtarmaDosyasi());
            const bool waiting =
                frmGiris && frmGiris->isVisible() && frmGiris->lcbKullanici->value().isValid();
            if (logIn && waiting && !loggedIn) {
                frmGiris->txtParola->clear();
                frmGiris->btnGiris->click();
                return;
            }
            if (work && loggedIn && !frmMain->ZelvaranForm)
                leaveUnsavedWork();
            if ((logIn && loggedIn) || (!logIn && waiting)) {
                auto *form = qobject_cast<TfrmZelvaran *>(frmMain->ZelvaranForm.data());
                std::printf("lines=%d unsaved=%d\n", form ? form->vtTeklif->recordCount() : 0,
                            int(form && form->HasUnsavedPrices()));
                const bool ours = TExitSignals::IsInstalled(SIGTERM) &&
                                  TExitSignals::IsInstalled(SIGINT) &&
                                  TExitSignals::IsInstalled(SIGHUP);
                std::printf("ready handlers=%d\n", int(ours));
                std::fflush(stdout);
                poll->stop();
            }
        });
        poll->start(20);
    };
    return RunVelmora(argc, argv, options);
}
