// Report expressions: a cell's text split into literal runs and
// [expressions]. Every text is either refused with report::Error or split
// into segments that name what they read.
#include "FuzzTarget.h"

#include "report/Error.h"
#include "report/Expression.h"

VELMORA_FUZZ_TARGET(expression)
{
    using report::Segment;
    using velmora::fuzz::check;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const report::ParsedText parsed = report::parseText(text, QStringLiteral("Metin1"));
        bool expressions = false;
        for (const Segment &s : parsed.segments) {
            if (s.kind != Segment::Kind::Literal)
                expressions = true;
            // COUNT may count a band's rows without a field.
            if (s.kind == Segment::Kind::Field || s.kind == Segment::Kind::Sum) {
                check("expression.names-its-field", !s.field.isEmpty(), s.text);
            }
        }
        check("expression.kinds", parsed.hasExpressions() == expressions, text);
        velmora::fuzz::outcome() =
            QStringLiteral("ok: %1 segments").arg(qsizetype(parsed.segments.size()));
    } catch (const report::Error &e) {
        velmora::fuzz::outcome() = QStringLiteral("refused: ") + QString::fromUtf8(e.what());
    }
    return 0;
}
