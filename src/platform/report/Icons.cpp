/*
 * Builds the fallback's resource path and leaves the choice to ui::themeIcon.
 */
#include "report/Icons.h"

#include "ui/Skin.h"

namespace report {

QIcon icon(const QString &themeName, const QString &fallback)
{
    return ui::themeIcon(themeName, QStringLiteral(":/report/icons/%1.svg").arg(fallback));
}

} // namespace report
