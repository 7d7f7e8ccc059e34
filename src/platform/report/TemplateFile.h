#pragma once

#include "report/Template.h"

#include <QByteArray>

namespace report {

// The template file: XML of our own, <report version="1"> holding an
// optional <page> and the <band>s with their <text> and <image> objects
// (an image's picture as base64 inside it, or a file="…" beside the
// template). Lengths are millimetres in the C locale, enums are written by
// name, defaults are left out, so files without the newer objects and band
// options read and write exactly as before. Reading throws report::Error
// carrying the line and column.
constexpr int templateFileVersion = 1;

Template readTemplate(const QByteArray &xml, const QString &fileName = QString());
// Throws report::Error when a text cannot be written as XML (control
// characters), never writing half a document.
QByteArray writeTemplate(const Template &t);

// Reads path into *out. A missing file is not an error: *out becomes an
// empty template and the result is false. Unreadable or malformed files throw.
bool loadTemplateFile(const QString &path, Template *out);
// Writes through QSaveFile: the old file stays intact when anything fails.
void saveTemplateFile(const QString &path, const Template &t);

// The built-in default template (a resource compiled into the program).
QString defaultTemplateResource();
Template defaultTemplate();

} // namespace report
