#pragma once

#include <QSettings>
#include <QString>
#include <QTemporaryDir>

namespace velmora::test {

// Points the program's settings at a temporary folder, so tests never read
// or write the user's own; call before the first setting is read.
inline void sandboxSettings(const QTemporaryDir &dir)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
}

} // namespace velmora::test
