/*
 * Looks up Qt's own message catalogue for a locale and returns its translator only once it is both
 * loaded and installed.
 */
#include "ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace ui {

QTranslator *installQtTranslations(QCoreApplication *app, const QLocale &locale,
                                   const QString &folder)
{
    const QString where =
        folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    auto *translator = new QTranslator(app);
    translator->setObjectName(QStringLiteral("qtbaseTranslator"));
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), where) ||
        !QCoreApplication::installTranslator(translator)) {
        // Its parent is app, so without this a failed attempt would stay until app goes.
        delete translator;
        return nullptr;
    }
    return translator;
}

} // namespace ui
