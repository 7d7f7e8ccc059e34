/*
 * Turns a failed connect into a Turkish message that says what to check. The overload taking an
 * exception gathers the facts: the engine's text and code, the parsed location setting and, for a
 * local file, what the file system says. The overload taking facts then decides without touching
 * disk or network. The first matching test wins, so the order of the tests is part of the logic
 * and a narrow cause has to stand before a wider one.
 */
#include "app/ConnectionProblem.h"

#include "common/uHata.h"
#include "data/DatabaseServer.h"
#include "data/Settings.h"
#include "db/Error.h"

#include <QFileInfo>
#include <QStorageInfo>

#include <unistd.h>

namespace {

// Asks the kernel instead of reading permission bits, for R_OK or W_OK. A path that does not exist
// gives false as well.
bool accessible(const QString &path, int mode)
{
    return ::access(QFile::encodeName(path).constData(), mode) == 0;
}

// The engine's codes a server connection fails with.
constexpr long gdsLogin = 335544472;         // user name and password are not defined
constexpr long gdsIoError = 335544344;       // I/O error (the file or alias on the server)
constexpr long gdsNotDatabase = 335544323;   // file is not a valid database
constexpr long gdsNetworkError = 335544721;  // unable to complete network request
constexpr long gdsConnectReject = 335544421; // connection rejected by remote interface

// For most causes either the code or the engine's English text is enough, so a telling text is
// still recognised when the code is 0 or a different one.
QString serverProblemText(const TConnectionFacts &Facts)
{
    const QString &text = Facts.EngineText;
    const QString forms = QStringLiteral("Beklenen biçim: sunucu:/yol/VELMORA.FDB ya da "
                                         "sunucu/3050:takma-ad.");
    // Tested first: the later messages quote the host or database taken from the location, which
    // mean nothing when it could not be parsed.
    if (!Facts.LocationValid)
        return QStringLiteral("Veri tabanı konumu (Database/Location) bir sunucu adresi değil: "
                              "\"%1\".\n")
                   .arg(Facts.Location) +
               forms;
    if (Facts.GdsCode == gdsLogin || text.contains(QLatin1String("user name and password")))
        return QStringLiteral("Sunucu \"%1\" kullanıcı adını ya da parolayı kabul etmedi. "
                              "Database/User ve Database/ServerPassword ayarlarını denetleyin.")
            .arg(Facts.Host);
    if (Facts.GdsCode == gdsNetworkError ||
        text.contains(QLatin1String("Unable to complete network request"))) {
        // An unknown host name is the narrower case of a network error and gets the hint about the
        // address format; otherwise the machine, its service or the port is to be checked.
        if (text.contains(QLatin1String("Failed to locate host machine")))
            return QStringLiteral(
                       "Sunucu bulunamadı: \"%1\" adı ağda tanınmıyor. Database/Location "
                       "ayarındaki sunucu adını denetleyin.\n")
                       .arg(Facts.Host) +
                   forms;
        return QStringLiteral("Sunucuya ulaşılamadı ya da sunucu bağlantıyı reddetti: \"%1\". "
                              "Sunucu makinesinin açık, Firebird'ün orada çalıştığını, adresin ve "
                              "portun doğru olduğunu denetleyip \"Tekrar Dene\" düğmesine basın.")
            .arg(Facts.Host);
    }
    if (Facts.GdsCode == gdsConnectReject)
        return QStringLiteral("Sunucu \"%1\" bağlantıyı reddetti.").arg(Facts.Host);
    // By now login and network causes are ruled out, so the path or alias is what remains to
    // blame.
    if (Facts.GdsCode == gdsIoError || text.contains(QLatin1String("Error while trying to open")))
        return QStringLiteral("Sunucuda böyle bir veri tabanı ya da takma ad yok: \"%1\". "
                              "Database/Location ayarındaki yolu ya da takma adı denetleyin.\n")
                   .arg(Facts.Database) +
               forms;
    if (Facts.GdsCode == gdsNotDatabase)
        return QStringLiteral("Sunucudaki \"%1\" dosyası bir veri tabanı değil.")
            .arg(Facts.Database);
    return QStringLiteral("Veri tabanı sunucusuna bağlanılamadı.");
}

} // namespace

QString ConnectionProblemText(const TConnectionFacts &Facts)
{
    const QString &text = Facts.EngineText;
    // A client library that did not load outranks the server: no server was contacted, so its
    // messages would mislead.
    if (Facts.Server && !Facts.ClientLibraryFailed)
        return serverProblemText(Facts);
    if (Facts.ClientLibraryFailed)
        return QStringLiteral("Veri tabanı motoru yüklenemedi: program klasöründeki FbDb503 "
                              "dosyaları eksik ya da bozuk.");
    // Stands before the permission tests, because the read and write flags keep their default of
    // true for a missing file.
    if (!Facts.FileExists)
        return QStringLiteral("Veri tabanı dosyası bulunamadı. Dosyayı yerine koyup "
                              "\"Tekrar Dene\" düğmesine basın.");
    if (text.contains(QLatin1String("already opened with engine instance")) ||
        text.contains(QLatin1String("during \"lock\" operation")))
        return QStringLiteral("Veri tabanı dosyası başka bir program tarafından kullanılıyor. O "
                              "programı kapatıp \"Tekrar Dene\" düğmesine basın.");
    if (Facts.DiskFull || text.contains(QLatin1String("No space left on device")))
        return QStringLiteral("Diskte yer kalmadı. Yer açıp \"Tekrar Dene\" düğmesine basın.");
    if (!Facts.FileReadable)
        return QStringLiteral("Veri tabanı dosyasını okuma izniniz yok.");
    if (!Facts.FileWritable || text.contains(QLatin1String("no permission for read-write")) ||
        text.contains(QLatin1String("Read-only file system")))
        return QStringLiteral("Veri tabanı dosyası salt okunur: program fiyatları ve "
                              "kullanıcıları kaydedemez. Dosyanın yazma iznini açın.");
    if (!Facts.FolderWritable)
        return QStringLiteral("Veri tabanının klasörü salt okunur: program fiyatları ve "
                              "kullanıcıları kaydedemez. Klasörün yazma iznini açın.");
    // Reached when the flags found nothing wrong but the engine was still refused.
    if (text.contains(QLatin1String("Permission denied")))
        return QStringLiteral("Veri tabanı dosyasına erişim izniniz yok.");
    return QStringLiteral("Veri tabanına bağlanılamadı.");
}

QString ConnectionProblemText(const QString &Path, const std::exception &Error)
{
    TConnectionFacts facts;
    facts.EngineText = ErrorText(Error);
    const QString location = Settings::DatabaseLocation();
    const TVeriTabaniKonumu konum = VeriTabaniKonumuCoz(location);
    facts.Server = konum.Sunucu;
    facts.LocationValid = konum.Gecerli;
    facts.Location = location.trimmed();
    facts.Host = konum.Host;
    facts.Database = konum.Dosya;
    // The data layer's own words when the engine's library cannot be used.
    if (const auto *dbError = dynamic_cast<const db::Error *>(&Error)) {
        // Code 0 is required because an error reported by a loaded engine carries a code; "Cannot
        // load" together with a nonzero code does not count as a library failure.
        facts.GdsCode = dbError->gdsCode();
        const QString &t = facts.EngineText;
        facts.ClientLibraryFailed =
            dbError->gdsCode() == 0 && (t.startsWith(QLatin1String("Cannot load")) ||
                                        t.contains(QLatin1String("lock folder")) ||
                                        t.contains(QLatin1String("master interface")) ||
                                        t.startsWith(QLatin1String("No Firebird client library")));
    }
    // The file is on another machine, so looking at Path here would say nothing about it.
    if (facts.Server)
        return ConnectionProblemText(facts);
    const QFileInfo file(Path);
    facts.FileExists = file.exists();
    if (facts.FileExists) {
        facts.FileReadable = accessible(Path, R_OK);
        facts.FileWritable = accessible(Path, W_OK);
    }
    // absolutePath() is the containing folder, /a/b for /a/b/VELMORA.FDB, so this works for a
    // missing file too.
    facts.FolderWritable = accessible(file.absolutePath(), W_OK);
    const QStorageInfo storage(file.absolutePath());
    // A read-only file system can report 0 bytes free without being full, so it is left out here
    // and handled as not writable below.
    facts.DiskFull = storage.isValid() && !storage.isReadOnly() && storage.bytesAvailable() == 0;
    if (storage.isValid() && storage.isReadOnly())
        facts.FileWritable = facts.FolderWritable = false;
    return ConnectionProblemText(facts);
}
