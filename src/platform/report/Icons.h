#pragma once

#include <QIcon>

namespace report {

// A Breeze icon, or our own drawing (":/report/icons/<fallback>.svg") where
// the theme has none.
QIcon icon(const QString &themeName, const QString &fallback);

} // namespace report
