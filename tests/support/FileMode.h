#pragma once

#include <QFile>
#include <QString>

#include <sys/stat.h>

namespace velmora::test {

// The permission bits of a file (0600), or -1 when it cannot be read.
inline int fileMode(const QString &path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// The umask of most desktops, so a test of a file's mode does not pass on
// the strict umask of the machine it happens to run on.
inline void usePermissiveUmask()
{
    ::umask(0022);
}

} // namespace velmora::test
