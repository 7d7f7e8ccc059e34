#pragma once

#include "report/Template.h"

#include <QImage>
#include <QString>

namespace report {

// The file an image object names, made absolute against folder.
QString imagePath(const TextObject &o, const QString &folder);

// The picture of an image object: its embedded bytes, else its file. A null
// image and an empty *error when it has neither; a null image and a Turkish
// *error naming the object when it cannot be read or is beyond the limits.
QImage objectImage(const TextObject &o, const QString &folder, QString *error);

// Reads an image file to embed it; throws report::Error naming the object.
QByteArray readImageFile(const QString &path, const QString &objectName);

// The part of rect (any unit) an image of that size fills.
QRectF imageTarget(const QRectF &rect, const QSize &size, bool keepAspect);

} // namespace report
