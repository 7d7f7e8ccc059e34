// The settings file: any bytes as the program's settings file, read through
// the program's own format as every setting it uses is read. A crafted
// serialised value must stay text and never make the reader allocate more
// than the file holds.
#include "FuzzTarget.h"

#include "data/Settings.h"

#include <QSettings>
#include <QTemporaryDir>

VELMORA_FUZZ_TARGET(settings)
{
    using velmora::fuzz::check;
    static QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Velmora.conf");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    QSettings settings(path, Settings::FileFormat());
    qsizetype longest = 0;
    const QStringList keys = settings.allKeys();
    for (const QString &key : keys) {
        const QVariant value = settings.value(key);
        check("settings.plain-text", value.typeId() == QMetaType::QString || !value.isValid(),
              key + QStringLiteral(" reads as ") + QString::fromLatin1(value.typeName()));
        longest = qMax(longest, value.toString().size());
    }
    for (const char *key : {"Database/Password", "Vendor/WebAddress", "Backup/Automatic",
                            "Backup/Keep", "Backup/LastAutomatic", "Users/SeedInitialPassword"})
        longest = qMax(longest, settings.value(QLatin1String(key)).toString().size());
    check("settings.bounded", longest <= qsizetype(size),
          QStringLiteral("a value of %1 characters from %2 bytes").arg(longest).arg(size));
    velmora::fuzz::outcome() = QStringLiteral("ok: %1 keys").arg(keys.size());
    return 0;
}
