#pragma once

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QMenu;
class QProgressBar;
class TfrmMain;

// The window shown while a backup or a restore runs: what the engine is
// doing and how many of the tables it has done.
class TfrmYedek : public QDialog
{
    Q_OBJECT

public:
    TfrmYedek(QWidget *Owner, const QString &Caption, int TableCount);

    // One line of the engine's output; an empty line only keeps the window painted.
    void Satir(const QString &Line);
    void Bitti();

    QLabel *lblDurum = nullptr;
    QProgressBar *pbYedek = nullptr;

protected:
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
};

// Backups of the program's database through the engine's backup service:
// the "Araçlar" commands, the automatic backup at program end and the rules
// for file names and how many are kept.
namespace Yedek {

// The folder the backups go to: "yedekler" beside the database file.
QString YedekKlasoru();
// A dated file name in that folder; Tur is "" (by hand), "otomatik" or
// "geri-yukleme-oncesi".
QString YedekDosyasi(const QString &Tur, const QDateTime &When);

// Writes a backup of the open database to File, showing the progress
// window; the file and its checksum appear only when the backup is whole.
// Throws on failure.
void YedekAl(QWidget *Parent, const QString &File, const QString &Caption);

// Whether an automatic backup is due on Today under the settings.
bool OtomatikYedekZamani(const QDate &Today);
// Runs the automatic backup when it is due and keeps the newest ones;
// returns the file written, empty when none was due or it failed.
QString OtomatikYedek(QWidget *Parent, const QDate &Today);
// Deletes the oldest automatic backups beyond Keep.
void EskiYedekleriSil(int Keep);

// The commands; each asks for a "Yönetici".
QString niVeritabaniYedekleClick(QWidget *Parent);
bool niYedektenGeriYukleClick(TfrmMain *Main);
void niYedekAyarlariClick(QWidget *Parent);

// Adds the commands to the menu and the automatic backup to program end.
void AddYedekCommands(TfrmMain *Main, QMenu *Menu);

// Removes what a restore cut short (the program killed) left beside the
// database file; called at the start, before anything attaches.
void YarimKalanGeriYuklemeyiSil();

// How the restore asks for the backup file (a file dialog); tests swap it.
using TDosyaSecici = std::function<QString(QWidget *Parent, const QString &Folder)>;
void SetDosyaSecici(TDosyaSecici Secici);
// What follows a restore once the file is in place: the login again; tests swap it.
using TYenidenGiris = std::function<void(TfrmMain *Main)>;
void SetYenidenGiris(TYenidenGiris Giris);

} // namespace Yedek
