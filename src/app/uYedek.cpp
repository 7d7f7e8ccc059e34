/*
 * Backs up, prunes and restores the local database through the engine's service, with a modal
 * progress window fed by the engine's output lines. A backup is written under a temporary name,
 * synced, renamed and given a checksum file. A restore builds a second database beside the live
 * one, checks it, takes a safety backup, disconnects, renames the copy over the live file and asks
 * for a new login. All of this works on the shared DM connection and CurrentUser, so the steps
 * that need the open database come before the disconnect. A menu function wires the commands and
 * the automatic backup at exit.
 */
#include "app/uYedek.h"

#include "app/CurrentUser.h"
#include "app/ExitSignals.h"
#include "app/uMain.h"
#include "app/uYedekAyar.h"
#include "common/uHata.h"
#include "data/DataLocation.h"
#include "data/SchemaCheck.h"
#include "data/Settings.h"
#include "data/uDM.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/Service.h"
#include "db/Transaction.h"
#include "os/PrivateFiles.h"
#include "ui/MessageBox.h"
#include "ui/Skin.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kYedekle = QStringLiteral("Veritabanı Yedekle");
const QString kGeriYukle = QStringLiteral("Yedekten Geri Yükle");
const QString kOtomatik = QStringLiteral("Otomatik Yedek");
// Added to the full backup name, so "x.fbk" gets "x.fbk.sha256". That name does not match "*.fbk",
// which keeps checksum files out of the list that pruning counts.
const QString kChecksumSuffix = QStringLiteral(".sha256");
// Both the restore and YarimKalanGeriYuklemeyiSil append this to the database path, so a copy left
// by an interrupted restore can be found again.
const QString kRestoringSuffix = QStringLiteral(".geri-yukleniyor");

// Holds the function that asks for the backup file. It is returned by reference so that
// SetDosyaSecici can replace the default, a file dialog that gives an empty string on cancel.
Yedek::TDosyaSecici &dosyaSecici()
{
    static Yedek::TDosyaSecici secici = [](QWidget *Parent, const QString &Folder) {
        return QFileDialog::getOpenFileName(
            Parent, QStringLiteral("Geri Yüklenecek Yedeği Seçin"), Folder,
            QStringLiteral("Veritabanı yedekleri (*.fbk);;Tüm dosyalar (*)"));
    };
    return secici;
}

Yedek::TYenidenGiris &yenidenGiris()
{
    static Yedek::TYenidenGiris giris = [](TfrmMain *Main) { Main->FormShow(); };
    return giris;
}

// User type 1 passes silently; any other type gets a warning. Callers test this first, so a user
// without the right sees this message alone and not the connection one as well.
bool yonetici(QWidget *Parent, const QString &Caption)
{
    if (CurrentUser.UserType == 1)
        return true;
    ui::messageBox(
        Parent, QStringLiteral("Veritabanı yedekleme işlemleri için yönetici yetkisi gereklidir."),
        Caption, QMessageBox::Warning);
    return false;
}

// The file is on this computer: the embedded engine opens it itself.
bool yerelVeritabani()
{
    // A missing Protocol option counts as local. DM is used unchecked here, so callers test it
    // beforehand.
    const QString protocol = DM->ConFbVelmora->option(QStringLiteral("Protocol"));
    return protocol.isEmpty() || protocol.compare(u"Local", Qt::CaseInsensitive) == 0;
}

// Existence and connection are tested before the protocol, since yerelVeritabani reads through DM.
// Shows its own message on failure, so callers just return.
bool baglantiVar(QWidget *Parent, const QString &Caption)
{
    if (!DM || !DM->ConFbVelmora->isConnected()) {
        ui::messageBox(Parent, QStringLiteral("Veritabanı bağlantısı açık değil."), Caption,
                       QMessageBox::Warning);
        return false;
    }
    if (!yerelVeritabani()) {
        // The server's backup service would write the file on the server.
        ui::messageBox(Parent,
                       QStringLiteral("Veritabanı bir sunucuda. Yedeği sunucunun kendisinde "
                                      "alın veya geri yükleyin."),
                       Caption, QMessageBox::Warning);
        return false;
    }
    return true;
}

// Made absolute, because the folder and file names derived from it must not depend on the current
// directory.
QString veritabani()
{
    return QFileInfo(DM->ConFbVelmora->database()).absoluteFilePath();
}

// Gives a fresh service for each call, with the library and user name of the open connection but
// the password from Settings.
db::Service servis()
{
    db::Service s;
    s.setClientLibrary(DM->ConFbVelmora->option(QStringLiteral("ClientLibrary")));
    s.setUserName(DM->ConFbVelmora->userName());
    s.setPassword(Settings::DatabasePassword());
    return s;
}

// The tables of the open database: the progress window's steps.
int tabloSayisi()
{
    db::Query q;
    q.setConnection(DM->ConFbVelmora);
    q.setTransaction(DM->TransFbDefault);
    // A NULL system flag counts as a user table, and rows with a view definition are left out, as
    // a view has no data to copy.
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE "
                            "COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL"));
    q.open();
    const int count = q.field(0).asInteger();
    q.close();
    return count;
}

// An empty result means the file could not be read; a real SHA-256 in hex has 64 characters and is
// never empty.
QByteArray checksumOf(const QString &File)
{
    QFile file(File);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return QByteArray();
    return hash.result().toHex();
}

// Beside each backup, in the form sha256sum reads.
void writeChecksum(const QString &File)
{
    const QByteArray sum = checksumOf(File);
    QFile side(File + kChecksumSuffix);
    if (sum.isEmpty() || !side.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EHata(QStringLiteral("Yedeğin sağlama toplamı yazılamadı: ") + side.fileName());
    // Hex, two blanks and the bare file name: without a folder in it, the pair can be moved
    // elsewhere and still be checked.
    side.write(sum + "  " + QFileInfo(File).fileName().toUtf8() + '\n');
    // Buffered bytes reach the system here, so a full disk is reported now instead of passing
    // unnoticed when the file object goes.
    if (!side.flush())
        throw EHata(QStringLiteral("Yedeğin sağlama toplamı yazılamadı: ") + side.fileName());
}

// Yok means there is no checksum file, which the restore puts to the user as a question. Bozuk
// stops it outright, and also covers a checksum file that is there but cannot be opened.
enum class TChecksum { Yok, Dogru, Bozuk };

TChecksum checkChecksum(const QString &File)
{
    QFile side(File + kChecksumSuffix);
    if (!side.exists())
        return TChecksum::Yok;
    if (!side.open(QIODevice::ReadOnly))
        return TChecksum::Bozuk;
    // Takes the first word of the first line, reading 256 bytes at most, and lowers it because
    // toHex writes lower-case digits.
    const QByteArray expected = side.readLine(256).trimmed().split(' ').value(0).toLower();
    // The emptiness test matters: an unreadable backup also yields an empty sum, which would
    // otherwise equal that of an empty checksum file.
    return !expected.isEmpty() && expected == checksumOf(File) ? TChecksum::Dogru
                                                               : TChecksum::Bozuk;
}

// On disk before it takes the place of another file.
bool syncPath(const QString &Path)
{
    // Opening read-only is enough for fsync and also works on a folder, which replaceFile relies
    // on.
    const int fd = ::open(QFile::encodeName(Path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Replaces To by From in one step (both in one folder).
void replaceFile(const QString &From, const QString &To)
{
    // rename swaps the directory entry atomically, so To is at every moment either the old file or
    // the new one. Between file systems it fails, hence the single folder.
    if (::rename(QFile::encodeName(From).constData(), QFile::encodeName(To).constData()) != 0) {
        throw EHata(QStringLiteral("%1 dosyası %2 yerine konulamadı: %3")
                        .arg(From, To, QString::fromLocal8Bit(std::strerror(errno))));
    }
    // Syncing the folder makes the new name itself last through a power cut. The result is not
    // used, as the rename has already taken effect.
    syncPath(QFileInfo(To).absolutePath());
}

// The usual causes in the user's words; the engine's own text follows.
QString sebep(const QString &EngineText)
{
    // Lower-cased so that "No space left on device" matches the first pattern. Text that matches
    // nothing gives an empty string, and mesaj then adds no reason.
    const QString t = EngineText.toLower();
    if (t.contains(u"no space left") || t.contains(u"disk space exhausted"))
        return QStringLiteral("Diskte yer kalmadı.");
    if (t.contains(u"read-only file system") || t.contains(u"permission denied") ||
        t.contains(u"cannot open backup file") || t.contains(u"no permission"))
        return QStringLiteral("Dosyaya yazma izni yok veya klasör salt okunur.");
    return QString();
}

// Builds the message as text plus known cause, then the path, then the detail, with a blank line
// between them. An empty Detail leaves out both the cause and the last part.
QString mesaj(const QString &Text, const QString &Path, const QString &Detail = QString())
{
    QString m = Text;
    const QString reason = sebep(Detail);
    if (!reason.isEmpty())
        m += u' ' + reason;
    m += QStringLiteral("\n\n") + QDir::toNativeSeparators(Path);
    if (!Detail.isEmpty())
        m += QStringLiteral("\n\n") + Detail;
    return m;
}

// Whether a restored file is this program's database, before it takes the
// live one's place: the tables and columns of this release (or of an older
// one the upgrade knows), an administrator who can log in, and the engine's
// own validation. Returns what is wrong, one line each; empty when nothing.
QStringList restoredProblems(const QString &Restored)
{
    QStringList problems;
    {
        db::Connection check;
        check.setUserName(DM->ConFbVelmora->userName());
        check.setPassword(Settings::DatabasePassword());
        // The restored file is opened with the live connection's own options, so it is read under
        // the same conditions as after the swap.
        for (const char *option : {"ClientLibrary", "Charset", "Protocol", "UseUnicode"}) {
            const QString name = QLatin1String(option);
            check.setOption(name, DM->ConFbVelmora->option(name));
        }
        check.setDatabase(Restored);
        db::Transaction reader;
        reader.setReadOnly(true);
        check.setDefaultTransaction(&reader);
        check.connect();
        problems = MissingSchemaParts(check, ProgramSchemaShape());
        // The administrator check needs the user table, so it runs only when neither that table
        // nor one of its columns was reported missing.
        const bool usersReadable =
            !problems.contains(QStringLiteral("Tablo yok: SIS_USERS")) &&
            std::none_of(problems.cbegin(), problems.cend(),
                         [](const QString &p) { return p.contains(u"SIS_USERS."); });
        if (usersReadable && !HasActiveAdministrator(check))
            problems << QStringLiteral("Giriş yapabilecek etkin bir Yönetici yok.");
        // The transaction only read, so there is nothing to commit; it ends before the connection
        // closes. The enclosing block then destroys both before the validation turns to the file.
        if (reader.isActive())
            reader.rollback();
        check.disconnect();
    }
    // Validation runs only when the schema and administrator checks found nothing, so a foreign
    // database is reported by its missing parts alone.
    if (!problems.isEmpty())
        return problems;
    const QStringList errors = db::Service::validationErrors(servis().validate(Restored));
    for (const QString &line : errors)
        problems << QStringLiteral("Veritabanı denetimi: ") + line.trimmed();
    return problems;
}

} // namespace

// The window flags ask for a title but no close button. TableCount sets the bar's length and may
// be 0, which still gives a range of one step.
TfrmYedek::TfrmYedek(QWidget *Owner, const QString &Caption, int TableCount)
    : QDialog(Owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmYedek"));
    setWindowTitle(Caption);
    setModal(true);
    setMinimumWidth(460);
    auto *layout = new QVBoxLayout(this);
    lblDurum = new QLabel(QStringLiteral("Başlatılıyor…"), this);
    lblDurum->setObjectName(QStringLiteral("lblDurum"));
    lblDurum->setAccessibleName(QStringLiteral("Durum"));
    lblDurum->setWordWrap(true);
    pbYedek = new QProgressBar(this);
    pbYedek->setObjectName(QStringLiteral("pbYedek"));
    pbYedek->setAccessibleName(Caption);
    // One step for each table's data and one for the rest.
    pbYedek->setRange(0, qMax(1, TableCount + 1));
    pbYedek->setValue(0);
    layout->addWidget(lblDurum);
    layout->addWidget(pbYedek);
}

// Called for each line of engine output. A line naming a table whose data is being written or
// restored moves the bar and shows what follows the phrase; other lines only let the window
// repaint.
void TfrmYedek::Satir(const QString &Line)
{
    const QString line = Line.trimmed();
    static const QString tableSteps[] = {QStringLiteral("writing data for table "),
                                         QStringLiteral("restoring data for table ")};
    for (const QString &step : tableSteps) {
        const qsizetype at = line.indexOf(step);
        if (at < 0)
            continue;
        // The bar stops one short of its end: with 12 tables the range is 0 to 13 and this reaches
        // at most 12, leaving the last step to Bitti.
        pbYedek->setValue(qMin(pbYedek->maximum() - 1, pbYedek->value() + 1));
        lblDurum->setText(QStringLiteral("Tablo: ") + line.mid(at + step.size()).trimmed());
    }
    // Painted while the engine works; the window is modal, input waits.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Jumps to the end whatever the count so far, as the engine's lines need not have matched every
// table.
void TfrmYedek::Bitti()
{
    pbYedek->setValue(pbYedek->maximum());
    lblDurum->setText(QStringLiteral("Tamamlandı."));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The window disappears only when the local object in YedekAl or niYedektenGeriYukleClick goes out
// of scope.
void TfrmYedek::closeEvent(QCloseEvent *e)
{
    e->ignore(); // the engine's work cannot be stopped half-way
}

void TfrmYedek::keyPressEvent(QKeyEvent *e)
{
    // QDialog would take Escape as reject and hide the window while the engine is still working.
    if (e->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(e);
}

namespace Yedek {

// Ends with a slash because YedekDosyasi appends the file name directly. The folder need not exist
// yet; YedekAl creates it.
QString YedekKlasoru()
{
    return QFileInfo(veritabani()).absolutePath() + QStringLiteral("/yedekler/");
}

QString YedekDosyasi(const QString &Tur, const QDateTime &When)
{
    const QString base = QFileInfo(veritabani()).completeBaseName();
    // Year first and zero-padded, so that sorting by name is sorting by time, which
    // EskiYedekleriSil depends on.
    const QString stamp = When.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    const QString stem =
        YedekKlasoru() + base + u'_' + (Tur.isEmpty() ? QString() : Tur + u'_') + stamp;
    QString file = stem + QStringLiteral(".fbk");
    // Two backups within one second would share a name; the second becomes "…_2.fbk", the next
    // "…_3.fbk". This only looks for a free name and creates nothing.
    for (int n = 2; QFileInfo::exists(file); ++n)
        file = stem + QStringLiteral("_%1.fbk").arg(n);
    return file;
}

// Needs an open local connection, for the table count and the path. Returns with both the backup
// and its checksum file written, or throws after cleaning up; telling the user is left to the
// caller.
void YedekAl(QWidget *Parent, const QString &File, const QString &Caption)
{
    // A backup holds the prices and the password hashes; so does its folder.
    const os::PrivateFileScope privateFiles;
    const QString folder = QFileInfo(File).absolutePath();
    if (!QDir().mkpath(folder))
        throw EHata(QStringLiteral("Yedek klasörü oluşturulamadı: ") + folder);
    // Under another name until whole, so a broken backup never looks like one.
    // Those of a backup cut short before (the program killed) go now.
    QDir dir(folder);
    // Runs before this backup's own .part file exists, so it cannot remove that one.
    const QStringList stale = dir.entryList({QStringLiteral("*.fbk.part")}, QDir::Files);
    for (const QString &name : stale)
        dir.remove(name);
    const QString part = File + QStringLiteral(".part");
    TfrmYedek window(Parent, Caption, tabloSayisi());
    window.show();
    try {
        servis().backup(veritabani(), part, [&window](const QString &l) { window.Satir(l); });
        // The data must be on disk before the rename, or a power cut could leave the final name on
        // an incomplete file.
        if (!syncPath(part))
            throw EHata(QStringLiteral("Yedek dosyası diske yazılamadı: ") + part);
        replaceFile(part, File);
        writeChecksum(File);
    } catch (...) {
        QFile::remove(part);
        // If the rename worked but no checksum file came into being, the backup goes too; a
        // restore would otherwise take it for one made by other means.
        if (QFileInfo::exists(File) && !QFileInfo::exists(File + kChecksumSuffix))
            QFile::remove(File);
        throw;
    }
    window.Bitti();
}

// "off" is never due, "weekly" needs 7 days and any other mode 1. Weekly with a backup 6 days old
// gives false, 7 days true; daily gives false for a second exit on the same day.
bool OtomatikYedekZamani(const QDate &Today)
{
    const QString mode = Settings::AutomaticBackup();
    if (mode == u"off")
        return false;
    const QDate last = QDate::fromString(Settings::LastAutomaticBackup(), Qt::ISODate);
    // A date in the future would give a negative day count and hold back backups until that day
    // came. Empty or unreadable text parses as invalid and counts as due.
    if (!last.isValid() || last > Today) // never, or the clock went back
        return true;
    return last.daysTo(Today) >= (mode == u"weekly" ? 7 : 1);
}

// Returns the new file, or an empty string when nothing was made. It stays silent without a
// connection, a user or a local database, and when no backup is due; only a failed attempt shows a
// message.
QString OtomatikYedek(QWidget *Parent, const QDate &Today)
{
    if (!DM || !DM->ConFbVelmora->isConnected() || CurrentUser.UserName.isEmpty() ||
        !yerelVeritabani())
        return QString();
    if (!OtomatikYedekZamani(Today))
        return QString();
    const QString file = YedekDosyasi(QStringLiteral("otomatik"), QDateTime::currentDateTime());
    try {
        YedekAl(Parent, file, kOtomatik);
    } catch (const std::exception &e) {
        ui::messageBox(Parent,
                       mesaj(QStringLiteral("Otomatik yedek alınamadı."), file, ErrorText(e)),
                       kOtomatik, QMessageBox::Warning);
        return QString();
    }
    // The date is stored only after success, so a failed backup is tried again next time. Pruning
    // also waits until here, so a failure costs no older backup.
    Settings::SetLastAutomaticBackup(Today.toString(Qt::ISODate));
    EskiYedekleriSil(Settings::BackupKeepCount());
    return file;
}

// The pattern requires "_otomatik_" after the database name, so backups made by hand and those
// taken before a restore are left alone.
void EskiYedekleriSil(int Keep)
{
    const QString base = QFileInfo(veritabani()).completeBaseName();
    QDir dir(YedekKlasoru());
    // Dated names sort by time.
    const QStringList files =
        dir.entryList({base + QStringLiteral("_otomatik_*.fbk")}, QDir::Files, QDir::Name);
    // Deletes from the oldest until Keep remain: with 10 files and Keep 7, i runs over 0, 1 and 2.
    // A Keep of 0 or less counts as 1, so the newest stays.
    for (qsizetype i = 0; i + qMax(1, Keep) < files.size(); ++i) {
        dir.remove(files.at(i));
        dir.remove(files.at(i) + kChecksumSuffix);
    }
}

// Returns the backup's path, or an empty string when the user may not do this, there is no usable
// connection or the backup failed; each case has shown its message.
QString niVeritabaniYedekleClick(QWidget *Parent)
{
    if (!yonetici(Parent, kYedekle) || !baglantiVar(Parent, kYedekle))
        return QString();
    const QString file = YedekDosyasi(QString(), QDateTime::currentDateTime());
    try {
        YedekAl(Parent, file, kYedekle);
    } catch (const std::exception &e) {
        ui::messageBox(Parent,
                       mesaj(QStringLiteral("Veritabanı yedeği alınamadı."), file, ErrorText(e)),
                       kYedekle, QMessageBox::Critical);
        return QString();
    }
    ui::messageBox(Parent, mesaj(QStringLiteral("Veritabanı yedeği alındı."), file), kYedekle,
                   QMessageBox::Information);
    return file;
}

// True only when the live file was replaced. Every return before the disconnect leaves the live
// database and the login as they were, though child windows may already be closed; after it, a new
// login follows whatever the outcome.
bool niYedektenGeriYukleClick(TfrmMain *Main)
{
    if (!yonetici(Main, kGeriYukle) || !baglantiVar(Main, kGeriYukle))
        return false;
    const QString file = dosyaSecici()(Main, YedekKlasoru());
    if (file.isEmpty())
        return false;
    if (!QFileInfo(file).isFile()) {
        ui::messageBox(Main, mesaj(QStringLiteral("Yedek dosyası bulunamadı."), file), kGeriYukle,
                       QMessageBox::Warning);
        return false;
    }
    const QString question =
        QStringLiteral("Seçilen yedek geri yüklenecek ve veritabanındaki şimdiki bilgilerin "
                       "yerini alacak:\n\n%1\n\nÖnce şimdiki veritabanının bir güvenlik yedeği "
                       "alınır. Açık pencereler kapatılır ve yeniden giriş yapmanız istenir.\n\n"
                       "Devam edilsin mi?")
            .arg(QDir::toNativeSeparators(file));
    if (ui::messageBox(Main, question, kGeriYukle, QMessageBox::Question,
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return false;
    // Checked before any window closes, so a damaged backup costs the user nothing. A missing
    // checksum file is taken up again after the content checks.
    const TChecksum checksum = checkChecksum(file);
    if (checksum == TChecksum::Bozuk) {
        ui::messageBox(Main,
                       mesaj(QStringLiteral("Yedek dosyası bozuk: içeriği yedek alındıktan sonra "
                                            "değişmiş. Veritabanı değiştirilmedi."),
                             file),
                       kGeriYukle, QMessageBox::Critical);
        return false;
    }
    // The windows read the database that is about to go; each may still keep its work.
    const QList<QMdiSubWindow *> children = Main->tmmVelmora->subWindowList();
    for (QMdiSubWindow *sub : children) {
        // A child that refuses to close ends the restore here, before any file is touched. Those
        // closed before it stay closed.
        if (!sub->close())
            return false;
    }

    const QString database = veritabani();
    // Beside the live database, so that the final rename stays within one folder.
    const QString restored = database + kRestoringSuffix;
    // With no earlier file under this name, what is checked and swapped in below can only come
    // from this restore.
    QFile::remove(restored);
    try {
        TfrmYedek window(Main, kGeriYukle, tabloSayisi());
        window.show();
        // The engine writes to the second file while the live database stays connected and
        // unchanged.
        servis().restore(file, restored, false, [&window](const QString &l) { window.Satir(l); });
        if (!syncPath(restored))
            throw EHata(QStringLiteral("Geri yüklenen veritabanı diske yazılamadı: ") + restored);
        window.lblDurum->setText(QStringLiteral("Yedeğin içeriği denetleniyor…"));
        // An exception from these checks lands in the catch below and is reported as a failed
        // restore; problems found get their own message listing them.
        const QStringList problems = restoredProblems(restored);
        if (!problems.isEmpty()) {
            QFile::remove(restored);
            ui::messageBox(Main,
                           QStringLiteral("Bu yedek Tarvenis veritabanına ait değil; veritabanı "
                                          "değiştirilmedi.\n\n%1\n\n%2")
                               .arg(problems.join(u'\n'), QDir::toNativeSeparators(file)),
                           kGeriYukle, QMessageBox::Critical);
            return false;
        }
        window.Bitti();
    } catch (const std::exception &e) {
        QFile::remove(restored);
        ui::messageBox(Main,
                       mesaj(QStringLiteral("Yedek dosyası geri yüklenemedi; veritabanı "
                                            "değiştirilmedi."),
                             file, ErrorText(e)),
                       kGeriYukle, QMessageBox::Critical);
        return false;
    }

    // A backup made by other means than this program has no checksum: what
    // the engine and the checks above could not see may still have changed.
    if (checksum == TChecksum::Yok &&
        ui::messageBox(Main,
                       mesaj(QStringLiteral("Bu yedeğin sağlama toplamı dosyası yok; içeriğinin "
                                            "yedek alındığından beri değişmediği doğrulanamıyor. "
                                            "Veritabanı denetimden geçti.\n\nYine de geri "
                                            "yüklensin mi?"),
                             file),
                       kGeriYukle, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::No) != QMessageBox::Yes) {
        QFile::remove(restored);
        return false;
    }

    // Taken while the connection is still open, as YedekAl needs it, and only once the restored
    // copy has passed and the user has agreed. Automatic pruning does not match this name.
    const QString safety =
        YedekDosyasi(QStringLiteral("geri-yukleme-oncesi"), QDateTime::currentDateTime());
    try {
        YedekAl(Main, safety, kGeriYukle);
    } catch (const std::exception &e) {
        QFile::remove(restored);
        ui::messageBox(Main,
                       mesaj(QStringLiteral("Şimdiki veritabanının güvenlik yedeği alınamadı; "
                                            "geri yükleme yapılmadı, veritabanı değiştirilmedi."),
                             safety, ErrorText(e)),
                       kGeriYukle, QMessageBox::Critical);
        return false;
    }

    // The engine lets go of the file only once nothing is attached to it.
    const auto queries = DM->findChildren<db::Query *>(Qt::FindDirectChildrenOnly);
    // Open queries are closed before their connection goes; the search covers only those that are
    // direct children of DM.
    for (db::Query *q : queries)
        q->close();
    DM->ConFbVelmora->disconnect();
    CurrentUser = TCurrentUser();
    // Clears the first three panels, which describe the ended session; the fourth keeps its text.
    for (int panel = 1; panel <= 3; ++panel)
        Main->SetStatusText(panel, QString());
    bool replaced = true;
    try {
        // After this the previous data exists only in the safety backup. If the rename fails the
        // old file is still in place, and the login below goes back to it.
        replaceFile(restored, database);
    } catch (const std::exception &e) {
        replaced = false;
        QFile::remove(restored);
        ui::messageBox(Main,
                       mesaj(QStringLiteral("Geri yüklenen veritabanı yerine konulamadı; "
                                            "veritabanı değiştirilmedi."),
                             database, ErrorText(e)),
                       kGeriYukle, QMessageBox::Critical);
    }
    if (replaced) {
        ui::messageBox(Main,
                       mesaj(QStringLiteral("Yedek geri yüklendi. Önceki veritabanının güvenlik "
                                            "yedeği:"),
                             safety, QStringLiteral("Lütfen yeniden giriş yapın.")),
                       kGeriYukle, QMessageBox::Information);
    }
    // Runs after success and failure alike, because the connection is closed and the user cleared
    // in both cases.
    yenidenGiris()(Main);
    return replaced;
}

// Asks only for the administrator right and not for a connection, unlike the backup and restore
// commands.
void niYedekAyarlariClick(QWidget *Parent)
{
    const QString caption = QStringLiteral("Yedekleme Ayarları");
    if (!yonetici(Parent, caption))
        return;
    TfrmYedekAyar dialog(Parent);
    dialog.exec();
}

// Adds the three commands to Menu and registers the automatic backup at exit. Each call adds and
// connects them again, so it belongs once in the building of the menu.
void AddYedekCommands(TfrmMain *Main, QMenu *Menu)
{
    auto add = [Main, Menu](const char *name, const QString &caption, const QString &theme,
                            const QString &fallback, std::function<void()> handler) {
        QAction *a = Menu->addAction(ui::themeIcon(theme, fallback), caption);
        a->setObjectName(QLatin1String(name));
        // The caption carries its Alt letter; hints show it without.
        a->setToolTip(QString(caption).remove(u'&'));
        a->setStatusTip(a->toolTip());
        // The login is tested when the command is triggered, not when it is added. Main is the
        // context object, so the connection ends with it and the handler cannot run on a deleted
        // window.
        QObject::connect(a, &QAction::triggered, Main, Guarded([Main, handler] {
                             if (Main->IsLoggedIn())
                                 handler();
                         }));
        return a;
    };
    add("niVeritabaniYedekle", QStringLiteral("&Veritabanı Yedekle"),
        QStringLiteral("document-save"), QStringLiteral(":/app/icons/save.svg"),
        [Main] { niVeritabaniYedekleClick(Main); });
    add("niYedektenGeriYukle", QStringLiteral("Yedekten &Geri Yükle"),
        QStringLiteral("document-revert"), QStringLiteral(":/app/icons/refresh.svg"),
        [Main] { niYedektenGeriYukleClick(Main); });
    add("niYedekAyarlari", QStringLiteral("Yedekleme &Ayarları"), QStringLiteral("configure"),
        QStringLiteral(":/app/icons/tools.svg"), [Main] { niYedekAyarlariClick(Main); });
    // aboutToQuit comes while the window and the connection may still be in use; OtomatikYedek
    // decides itself whether a backup is possible and due.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, Main,
                     Guarded([Main] {
                         // A signal's sender waits for nobody's backup.
                         if (!TExitSignals::EndingForSignal())
                             OtomatikYedek(Main, QDate::currentDate());
                     }));
}

void YarimKalanGeriYuklemeyiSil()
{
    // One copy of the program runs at a time, so no restore is under way.
    // A data folder that cannot be resolved is the login's to explain.
    try {
        // The path comes from DatabaseFile and not from the connection, so this works before a
        // login. An empty path is skipped, as the suffix alone would name a file in the current
        // directory.
        const QString database = DatabaseFile();
        if (!database.isEmpty())
            QFile::remove(database + kRestoringSuffix);
    } catch (const std::exception &) {
    }
}

// Replaces the picker that the restore calls with the parent window and the backup folder. The new
// one must return an empty string for a cancelled choice.
void SetDosyaSecici(TDosyaSecici Secici)
{
    dosyaSecici() = std::move(Secici);
}

// The replacement is called with the connection closed and the user cleared, so it has to bring
// the user back to a login.
void SetYenidenGiris(TYenidenGiris Giris)
{
    yenidenGiris() = std::move(Giris);
}

} // namespace Yedek
