// The template reader together with the layout of a small quotation: any
// bytes as a template file, laid out over three quotation lines. Whatever it
// does not refuse must lay out, and write and read back the same.
#include "FuzzTarget.h"

#include "report/Error.h"
#include "report/Limits.h"
#include "report/TemplateFile.h"

VELMORA_FUZZ_TARGET(template)
{
    using velmora::fuzz::check;
    const QByteArray xml(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const report::Document doc = report::layoutSampleQuotation(xml, 3);
        check("template.has-a-page", doc.pageCount() >= 1, QString::number(doc.pageCount()));
        velmora::fuzz::outcome() = QStringLiteral("ok: %1 pages").arg(doc.pageCount());
    } catch (const report::Error &e) {
        velmora::fuzz::outcome() = QStringLiteral("refused: ") + QString::fromUtf8(e.what());
        return 0;
    }
    // What was laid out can be saved and read again, unchanged.
    try {
        const report::Template t = report::readTemplate(xml);
        QByteArray written;
        try {
            written = report::writeTemplate(t);
        } catch (const report::Error &) {
            return 0; // texts XML cannot carry are refused on writing, never written in half
        }
        const QByteArray again = report::writeTemplate(report::readTemplate(written));
        check("template.round-trip", again == written,
              QString::fromUtf8(written.left(200)) + QStringLiteral(" | ") +
                  QString::fromUtf8(again.left(200)));
    } catch (const report::Error &e) {
        check("template.round-trip", false,
              QStringLiteral("a template that laid out failed to read back: ") +
                  QString::fromUtf8(e.what()));
    }
    return 0;
}
