#pragma once

#include <QLocale>
#include <QString>

class QCoreApplication;
class QTranslator;

namespace ui {

// Loads Qt's own catalogue for the locale (qtbase_<lang>.qm, from Debian's
// qt6-translations-l10n in Qt's translations folder, or from `folder` when
// given) and installs it in the application, which owns it. Install it before
// any translator that should win over it: Qt asks the last installed first.
// Returns nullptr when there is no catalogue for the locale.
QTranslator *installQtTranslations(QCoreApplication *app, const QLocale &locale,
                                   const QString &folder = QString());

} // namespace ui
