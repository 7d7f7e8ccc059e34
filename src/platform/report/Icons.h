#pragma once

#include <QIcon>

namespace report {

// A theme icon with our own drawing as fallback (":/report/icons/<fallback>.svg").
QIcon icon(const QString &themeName, const QString &fallback);

} // namespace report
