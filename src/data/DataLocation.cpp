#include "data/DataLocation.h"

#include "data/AppFolder.h"
#include "db/Error.h"
#include "os/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

QString DatabaseRelativePath()
{
    return QStringLiteral("datalar/VELMORA.FDB");
}

QString TemplateRelativePath()
{
    return QStringLiteral("RAPORLAR/rpZelvaranTeklif.fr3");
}

QString FormalTemplateRelativePath()
{
    return QStringLiteral("RAPORLAR/rpZelvaranResmiTeklif.fr3");
}

QString InstallMarkerName()
{
    return QStringLiteral("kurulum");
}

namespace {

QString withSeparator(const QString &folder)
{
    QString f = QDir::cleanPath(QDir(folder).absolutePath());
    if (!f.endsWith(u'/'))
        f += u'/';
    return f;
}

// Through a temporary name and a rename: a start that is cut short leaves no
// half-copied database that the next start would take for the user's own.
QString copyOriginal(const QString &from, const QString &to)
{
    const QString partial = to + QStringLiteral(".kopya");
    QFile::remove(partial);
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return QStringLiteral("%1 dosyası okunamadı: %2").arg(from, source.errorString());
    // Not QFile::copy: that gives the copy the original's mode for a moment.
    // The copy holds prices and password hashes: the user's alone from the start.
    QFile target(partial);
    {
        const os::PrivateFileScope privateFiles;
        if (!QDir().mkpath(QFileInfo(to).absolutePath()))
            return QStringLiteral("Klasör oluşturulamadı: %1").arg(QFileInfo(to).absolutePath());
        if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            return QStringLiteral("%1 dosyası %2 konumuna kopyalanamadı: %3")
                .arg(from, to, target.errorString());
        }
    }
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            break;
        if (target.write(chunk) != chunk.size())
            break;
    }
    if (source.error() != QFileDevice::NoError || target.error() != QFileDevice::NoError ||
        !target.flush()) {
        const QString reason =
            source.error() != QFileDevice::NoError ? source.errorString() : target.errorString();
        target.close();
        QFile::remove(partial);
        return QStringLiteral("%1 dosyası %2 konumuna kopyalanamadı: %3").arg(from, to, reason);
    }
    target.close();
    if (!QFile::rename(partial, to)) {
        QFile::remove(partial);
        return QStringLiteral("%1 dosyası oluşturulamadı.").arg(to);
    }
    return QString();
}

} // namespace

TDataLocation ResolveDataLocation(const QString &ProgramFolder, bool Installed,
                                  const QString &UserDataFolder)
{
    TDataLocation place;
    const QString program = withSeparator(ProgramFolder);
    if (!Installed || UserDataFolder.isEmpty()) {
        place.Folder = program;
        return place;
    }
    place.Folder = withSeparator(UserDataFolder);
    place.PerUser = true;
    // Copies one original unless the user has his copy; false after a failed
    // copy. An optional file (a template delivered later, which the program
    // can print without) is never counted as missing.
    auto take = [&](const QString &file, bool needed) {
        const QString target = place.Folder + file;
        if (QFileInfo::exists(target))
            return true;
        const QString original = program + file;
        if (!QFileInfo(original).isFile()) {
            if (needed)
                place.Missing << file;
            return true;
        }
        const QString error = copyOriginal(original, target);
        if (!error.isEmpty()) {
            place.Error = error;
            return false;
        }
        place.Copied << file;
        return true;
    };
    for (const QString &file : {DatabaseRelativePath(), TemplateRelativePath()}) {
        if (!take(file, true))
            return place;
    }
    if (!take(FormalTemplateRelativePath(), false))
        return place;
    // Without a template the report falls back to its built-in one; without
    // a database there is nothing to open, and the user's folder is the wrong
    // place to look for the cause.
    if (place.Missing.contains(DatabaseRelativePath()))
        place.Error = QStringLiteral("Veri tabanı bulunamadı: %1 (kurulumla gelen dosya eksik).")
                          .arg(program + DatabaseRelativePath());
    return place;
}

bool IsInstalledFolder(const QString &Folder)
{
    return QFileInfo(QDir(Folder).filePath(InstallMarkerName())).isFile();
}

QString DataFolder()
{
    static QString resolvedFor;
    static QString folder;
    const QString program = AppFolder();
    if (resolvedFor == program && !folder.isEmpty())
        return folder;
    const TDataLocation place =
        ResolveDataLocation(program, IsInstalledFolder(program),
                            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    if (!place.Error.isEmpty())
        throw db::Error(place.Error);
    resolvedFor = program;
    folder = place.Folder;
    return folder;
}

QString DatabaseFile()
{
    return DataFolder() + DatabaseRelativePath();
}
