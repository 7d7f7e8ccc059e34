/*
 * Finds, checks and decodes the pictures of image objects. objectImage takes the embedded bytes if
 * there are some, else the file that imagePath resolves, and passes either as a device to decode,
 * which applies the limit on the sides. Failures come back through *error, while readImageFile,
 * which fetches bytes for embedding, runs them through the same checks and throws instead.
 */
#include "report/Image.h"

#include "report/Error.h"
#include "report/Limits.h"
#include "report/Texts.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace report {

namespace {

// The size is asked first, so that a small file claiming a huge picture
// is refused before anything is allocated.
QImage decode(QIODevice *device, const TextObject &o, QString *error)
{
    QImageReader reader(device);
    const QSize size = reader.size();
    if (size.isValid() &&
        (size.width() > limits::maxImageSide || size.height() > limits::maxImageSide)) {
        *error = texts()
                     .imageTooLarge.arg(o.name)
                     .arg(size.width())
                     .arg(size.height())
                     .arg(limits::maxImageSide);
        return QImage();
    }
    QImage image = reader.read();
    if (image.isNull()) {
        *error = texts().imageUnreadable.arg(o.name, reader.errorString());
        return QImage();
    }
    // Checked again on the decoded picture: a format may be unable to tell its size beforehand,
    // and the first test is then skipped.
    if (image.width() > limits::maxImageSide || image.height() > limits::maxImageSide) {
        *error = texts()
                     .imageTooLarge.arg(o.name)
                     .arg(image.width())
                     .arg(image.height())
                     .arg(limits::maxImageSide);
        return QImage();
    }
    return image;
}

} // namespace

QString imagePath(const TextObject &o, const QString &folder)
{
    if (o.imageFile.isEmpty())
        return QString();
    const QString file = QDir::fromNativeSeparators(o.imageFile);
    // With folder /a/b, "../logo.png" becomes /a/logo.png; without a folder a relative path stays
    // relative.
    if (QFileInfo(file).isAbsolute() || folder.isEmpty())
        return QDir::cleanPath(file);
    return QDir::cleanPath(QDir(folder).filePath(file));
}

QImage objectImage(const TextObject &o, const QString &folder, QString *error)
{
    // Cleared first, so that a null image with an empty error can mean that the object has no
    // picture.
    error->clear();
    if (!o.imageData.isEmpty()) {
        if (o.imageData.size() > limits::maxImageBytes) {
            *error = texts().imageFileTooLarge.arg(o.name).arg(limits::maxImageBytes / 1048576);
            return QImage();
        }
        QBuffer buffer;
        buffer.setData(o.imageData);
        buffer.open(QIODevice::ReadOnly);
        return decode(&buffer, o, error);
    }
    const QString path = imagePath(o, folder);
    if (path.isEmpty())
        return QImage();
    // Regular files with something in them only: a pipe, a device or a
    // kernel file (sizes 0) named here must not block.
    QFile file(path);
    const QFileInfo info(path);
    // The order of the tests matters: open() is reached only once the path is known to be a
    // regular file with content.
    if (!info.isFile() || info.size() <= 0 || !file.open(QIODevice::ReadOnly)) {
        *error = texts().imageUnreadable.arg(o.name, QDir::toNativeSeparators(path) +
                                                         QStringLiteral(": ") + file.errorString());
        return QImage();
    }
    if (file.size() > limits::maxImageBytes) {
        *error = texts().imageFileTooLarge.arg(o.name).arg(limits::maxImageBytes / 1048576);
        return QImage();
    }
    return decode(&file, o, error);
}

QByteArray readImageFile(const QString &path, const QString &objectName)
{
    TextObject o;
    o.name = objectName;
    QFile file(path);
    const QFileInfo info(path);
    if (!info.isFile() || info.size() <= 0 || !file.open(QIODevice::ReadOnly))
        throw Error(texts().imageUnreadable.arg(objectName, QDir::toNativeSeparators(path) +
                                                                QStringLiteral(": ") +
                                                                file.errorString()));
    if (file.size() > limits::maxImageBytes)
        throw Error(texts().imageFileTooLarge.arg(objectName).arg(limits::maxImageBytes / 1048576));
    const QByteArray data = file.readAll();
    // An object with just a name and bytes is enough for objectImage() to decode them as it would
    // once they are embedded.
    o.imageData = data;
    QString error;
    // The error is empty if no bytes could be read: objectImage() then finds neither data nor a
    // file name.
    if (objectImage(o, QString(), &error).isNull())
        throw Error(error.isEmpty() ? texts().imageUnreadable.arg(objectName, path) : error);
    return data;
}

QRectF imageTarget(const QRectF &rect, const QSize &size, bool keepAspect)
{
    if (!keepAspect || size.isEmpty() || rect.isEmpty())
        return rect;
    // A 100 x 100 picture in a 200 x 100 rect stays 100 x 100 and moves right by 50.
    const QSizeF fitted = QSizeF(size).scaled(rect.size(), Qt::KeepAspectRatio);
    return QRectF(rect.x() + (rect.width() - fitted.width()) / 2,
                  rect.y() + (rect.height() - fitted.height()) / 2, fitted.width(),
                  fitted.height());
}

} // namespace report
