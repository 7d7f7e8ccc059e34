/*
 * Keeps the program folder in one shared string, filled with the executable's folder on first use
 * unless SetAppFolder has set it before.
 */
#include "data/AppFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString &folderSlot()
{
    static QString folder;
    return folder;
}
} // namespace

QString AppFolder()
{
    if (folderSlot().isEmpty())
        folderSlot() = ExecutableFolder();
    return folderSlot();
}

void SetAppFolder(const QString &folder)
{
    // cleanPath drops a trailing slash, which is then put back; the root "/" keeps its own.
    QString f = QDir::cleanPath(QDir(folder).absolutePath());
    if (!f.endsWith(u'/'))
        f += u'/';
    folderSlot() = f;
}

QString ExecutableFolder()
{
    QString f = QCoreApplication::applicationDirPath();
    if (!f.endsWith(u'/'))
        f += u'/';
    return f;
}
