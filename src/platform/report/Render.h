#pragma once

#include "report/Layout.h"

class QIODevice;
class QPainter;
class QPrinter;

namespace report {

// Painting is the layout scaled: the painter works in 1/1200 inch and fonts
// get the same pixel size on every device, so screen, printer and PDF show
// the same lines, breaks and word positions.

// Paints one page with the painter's origin at the paper's top left corner
// (the device's margins are taken out when it is in standard page mode).
void paintPage(QPainter &painter, const Page &page);
// Paints one item; the painter must already work in 1/1200 inch.
void paintItem(QPainter &painter, const PlacedText &item);
// Font for a style on the painter's device, under a 1/1200-inch transform.
QFont deviceFont(const TextStyle &style, const QPainter &painter);

// Prints to a printer set up by the caller (or a print dialog), honouring
// its page range and, where the printer cannot, its copy count. Throws
// report::Error when the printer cannot be opened.
void printDocument(const Document &doc, QPrinter *printer);

// Writes the document as PDF (QPdfWriter, full-page layout of the report).
void writePdf(const Document &doc, QIODevice *device, int resolution = 1200,
              const QString &title = QString());
// The same into a file, replaced only when the whole PDF was written.
void exportPdf(const Document &doc, const QString &path, int resolution = 1200,
               const QString &title = QString());

} // namespace report
