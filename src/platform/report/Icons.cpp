#include "report/Icons.h"

namespace report {

QIcon icon(const QString &themeName, const QString &fallback)
{
    return QIcon::fromTheme(themeName,
                            QIcon(QStringLiteral(":/report/icons/%1.svg").arg(fallback)));
}

} // namespace report
