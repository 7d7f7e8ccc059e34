/*
 * Turns a failed connection into one Turkish sentence the user can act on. The overload that takes
 * the exception gathers the facts from the error text, the file's access rights and its disk, and
 * hands them to the overload that decides. That one touches no file and returns at the first cause
 * that fits, so the order of its tests is part of the result.
 */
#include "app/ConnectionProblem.h"

#include "common/uHata.h"
#include "db/Error.h"

#include <QFileInfo>
#include <QStorageInfo>

#include <unistd.h>

namespace {

// Asks the kernel rather than reading permission bits, so the answer is for the real user running
// the process.
bool accessible(const QString &path, int mode)
{
    return ::access(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace

// Several facts can hold at once, and the earliest test wins. A path in a missing folder also has
// FolderWritable false, yet the missing file is what gets reported.
QString ConnectionProblemText(const TConnectionFacts &Facts)
{
    const QString &text = Facts.EngineText;
    if (Facts.ClientLibraryFailed)
        return QStringLiteral("Veri tabanı motoru yüklenemedi: program klasöründeki FbDb503 "
                              "dosyaları eksik ya da bozuk.");
    // Has to precede the permission tests: for a missing file the collecting overload leaves
    // FileReadable and FileWritable at their default of true.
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
    // Reached only when the file and folder checks found nothing wrong but the engine was still
    // refused.
    if (text.contains(QLatin1String("Permission denied")))
        return QStringLiteral("Veri tabanı dosyasına erişim izniniz yok.");
    return QStringLiteral("Veri tabanına bağlanılamadı.");
}

QString ConnectionProblemText(const QString &Path, const std::exception &Error)
{
    TConnectionFacts facts;
    facts.EngineText = ErrorText(Error);
    // The data layer's own words when the engine's library cannot be used.
    if (const auto *dbError = dynamic_cast<const db::Error *>(&Error)) {
        const QString &t = facts.EngineText;
        // The wording counts only with engine code 0; the same words under a real engine code go
        // on to the later tests.
        facts.ClientLibraryFailed =
            dbError->gdsCode() == 0 && (t.startsWith(QLatin1String("Cannot load")) ||
                                        t.contains(QLatin1String("lock folder")) ||
                                        t.contains(QLatin1String("master interface")) ||
                                        t.startsWith(QLatin1String("No Firebird client library")));
    }
    const QFileInfo file(Path);
    facts.FileExists = file.exists();
    if (facts.FileExists) {
        facts.FileReadable = accessible(Path, R_OK);
        facts.FileWritable = accessible(Path, W_OK);
    }
    facts.FolderWritable = accessible(file.absolutePath(), W_OK);
    const QStorageInfo storage(file.absolutePath());
    // A read-only volume may well report 0 bytes free. It is kept out here so that it is reported
    // as read-only, not as a full disk.
    facts.DiskFull = storage.isValid() && !storage.isReadOnly() && storage.bytesAvailable() == 0;
    // On a read-only mount both flags are forced off, whatever access() answered.
    if (storage.isValid() && storage.isReadOnly())
        facts.FileWritable = facts.FolderWritable = false;
    return ConnectionProblemText(facts);
}
