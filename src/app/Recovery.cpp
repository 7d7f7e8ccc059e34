/*
 * Carries the unsaved work of the work window over the end of the program. KurtarmaYaz writes it
 * to one file, KurtarmaTeklifEt offers that file back after a login, and OturumSonuSor puts the
 * questions at a session end. The letGo flag links them: the session question sets it, and
 * KurtarmaYaz then treats the work as empty. The file is removed once it has been loaded, declined
 * or found unreadable, and stays when the work window does not open.
 */
#include "app/Recovery.h"

#include "app/uMain.h"
#include "common/uHata.h"
#include "os/PrivateFiles.h"
#include "ui/GridView.h"
#include "ui/MessageBox.h"
#include "work/RecoveryFile.h"
#include "work/uZelvaran.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kCaption = QStringLiteral("Kaydedilmemiş Çalışma");
// The user let the work go at the session end's question.
bool letGo = false;

// write() may take less than it is given: of 10000 bytes it may accept 4096, and the next round
// sends the other 5904 from offset 4096. An interrupted call is repeated; another error returns
// false with errno left for the caller.
bool writeAll(int Fd, const QByteArray &Data)
{
    qsizetype done = 0;
    while (done < Data.size()) {
        const ssize_t n = ::write(Fd, Data.constData() + done, size_t(Data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

namespace Kurtarma {

QString KurtarmaDosyasi()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/kaydedilmemis-calisma.txt");
}

bool KurtarmaYaz(TfrmMain *Main)
{
    const QString file = KurtarmaDosyasi();
    try {
        // Without a main window or an open work window this is null, and the function ends below
        // with nothing to write.
        auto *work = Main ? qobject_cast<TfrmZelvaran *>(Main->ZelvaranForm.data()) : nullptr;
        TTabBilgi tab;
        if (work && work->GetActiveTabInfo(tab) && tab.View) {
            // A price still in the cell editor counts as typed; one that
            // does not read as a number stays out.
            try {
                tab.View->postEditor();
            } catch (const std::exception &) {
            }
        }
        const TRecoveryWork unsaved =
            work && !letGo ? work->KaydedilmemisCalisma() : TRecoveryWork();
        if (unsaved.IsEmpty())
            return false;
        const os::PrivateFileScope privateFiles;
        if (!QDir().mkpath(QFileInfo(file).absolutePath()))
            throw EHata(QStringLiteral("klasör yapılamadı"));
        // The temporary file lies in the same folder because rename() replaces a file in one step
        // only within one file system. With fsync() before it, an interruption leaves the earlier
        // recovery file whole.
        const QByteArray part = QFile::encodeName(file + QStringLiteral(".yaziliyor"));
        // The mode given here applies only to a newly created file. A leftover from an earlier try
        // keeps its own mode, hence the fchmod() before the content is written.
        const int fd = ::open(part.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            throw EHata(QString::fromLocal8Bit(std::strerror(errno)));
        // Its prices are the user's alone, whatever the file was before.
        const bool ok =
            ::fchmod(fd, 0600) == 0 && writeAll(fd, WriteRecoveryText(unsaved)) && ::fsync(fd) == 0;
        // Saved before close(), which may overwrite errno.
        const int error = errno;
        ::close(fd);
        if (!ok || ::rename(part.constData(), QFile::encodeName(file).constData()) != 0) {
            ::unlink(part.constData());
            throw EHata(QString::fromLocal8Bit(std::strerror(ok ? errno : error)));
        }
        return true;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "Velmora: the unsaved work could not be kept in %s: %s\n",
                     qPrintable(file), qPrintable(ErrorText(e)));
    }
    return false;
}

bool OturumSonuSor(TfrmMain *Main)
{
    auto *work = Main ? qobject_cast<TfrmZelvaran *>(Main->ZelvaranForm.data()) : nullptr;
    if (!work)
        return true;
    // Taken before the questions, since answering them may save or drop the work.
    const bool hadWork = !work->KaydedilmemisCalisma().IsEmpty();
    if (!work->ConfirmClose())
        return false;
    letGo = hadWork;
    return true;
}

void KurtarmaTeklifEt(TfrmMain *Main)
{
    const QString path = KurtarmaDosyasi();
    QFile file(path);
    if (!Main || !file.exists())
        return;
    std::optional<TRecoveryWork> work;
    // The extra byte tells a file over 64 MiB from one of exactly that size, while the read stays
    // bounded. A file that cannot be opened leaves work empty, like one that does not parse.
    if (file.open(QIODevice::ReadOnly))
        work = ReadRecoveryText(file.read(64 * 1024 * 1024 + 1));
    file.close();
    if (!work) {
        ui::messageBox(Main,
                       QStringLiteral("Kaydedilmemiş çalışma dosyası okunamadı; silindi.\n\n%1")
                           .arg(QDir::toNativeSeparators(path)),
                       kCaption, QMessageBox::Warning);
        QFile::remove(path);
        return;
    }
    const QString when = QLocale().toString(work->Written, QLocale::ShortFormat);
    const auto answer = ui::messageBox(
        Main, QStringLiteral("Kaydedilmemiş çalışma bulundu (%1). Geri yüklensin mi?").arg(when),
        kCaption, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes) {
        QFile::remove(path);
        return;
    }
    Main->barZelvaranClick();
    // Read only after the click handler has run, as that is what opens the work window.
    auto *form = qobject_cast<TfrmZelvaran *>(Main->ZelvaranForm.data());
    if (!form)
        return; // the file stays for the next login
    // The file is removed after the load has returned, so an exception during it keeps the work
    // for another try.
    const QStringList leftAlone = form->KaydedilmemisCalismayiYukle(*work);
    QFile::remove(path);
    if (!leftAlone.isEmpty()) {
        ui::messageBox(form,
                       QStringLiteral("Şu fiyatlar bırakıldıktan sonra veritabanında "
                                      "değişmiş; geri yüklenmedi, kontrol edin:\n\n%1")
                           .arg(leftAlone.join(u'\n')),
                       kCaption, QMessageBox::Warning);
    }
}

} // namespace Kurtarma
