#pragma once

#include "report/Layout.h"
#include "report/Template.h"

#include <QByteArray>

namespace report {

// What a template may ask of the layout. Beyond these a template is refused
// with an error naming the object, so that a damaged or hostile file can
// neither hang the program nor overflow its arithmetic.
namespace limits {
constexpr int minPaperSide = mm(20);
constexpr int maxPaperSide = mm(1500);
constexpr int minContentSide = mm(10);  // the paper less its margins
constexpr int maxLength = maxPaperSide; // band heights, object sizes and offsets
constexpr int maxFrameWidth = mm(10);
constexpr int minFontSize = 1;   // px
constexpr int maxFontSize = 400; // px, about 106 mm
constexpr int maxFormatLength = 100;
constexpr int maxTextLength = 5000;    // one object's text, and a value as printed
constexpr int maxTemplateText = 20000; // all objects' texts together
constexpr int maxObjects = 500;
constexpr int maxBands = 100;
constexpr int maxImageBytes = 8 * 1024 * 1024;
constexpr int maxImageSide = 10000; // pixels
} // namespace limits

// Throws report::Error for the first thing beyond the limits.
void checkLimits(const Template &t);
void checkLimits(const PageSettings &page);

// Reads a template from bytes and lays it out over a small quotation (the
// fields of dbTeklif: Ebat, SatisFiyat, Miktar, NetTutar). Throws
// report::Error for anything it refuses; for tests and fuzzing.
Document layoutSampleQuotation(const QByteArray &templateXml, int lines = 3);

} // namespace report
