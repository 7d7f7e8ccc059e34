#pragma once

#include <QString>

// The executable's folder with a trailing separator; every relative path of
// the program starts from it. The main window fixes it at creation; tests set
// it to their temporary program folder.
QString AppFolder();
void SetAppFolder(const QString &folder);
// The executable's folder with a trailing separator.
QString ExecutableFolder();
