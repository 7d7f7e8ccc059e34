// The recovery file: any bytes as the file a signal left, read as the next
// start reads it. What reads must write back to the same text (nothing of
// the work is lost or changed on the way), and nothing is read from a file
// that does not end with its end mark.
#include "FuzzTarget.h"

#include "work/RecoveryFile.h"

VELMORA_FUZZ_TARGET(recoveryfile)
{
    using velmora::fuzz::check;
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<TRecoveryWork> work = ReadRecoveryText(text);
    if (!work) {
        velmora::fuzz::outcome() = QStringLiteral("refused");
        return 0;
    }
    const QByteArray written = WriteRecoveryText(*work);
    const std::optional<TRecoveryWork> again = ReadRecoveryText(written);
    check("recoveryfile.reads-back", again.has_value(), QString::fromUtf8(written.left(200)));
    if (again) {
        check("recoveryfile.stable", WriteRecoveryText(*again) == written,
              QString::fromUtf8(written.left(200)));
        check("recoveryfile.same-work",
              again->Lines.size() == work->Lines.size() &&
                  again->PriceEdits.size() == work->PriceEdits.size() &&
                  again->Header == work->Header && again->Written == work->Written,
              QString::fromUtf8(written.left(200)));
    }
    check("recoveryfile.bounded",
          work->Lines.size() + work->PriceEdits.size() + work->Header.size() <= qsizetype(size),
          QStringLiteral("%1 records from %2 bytes")
              .arg(work->Lines.size() + work->PriceEdits.size())
              .arg(size));
    velmora::fuzz::outcome() = QStringLiteral("ok: %1 lines, %2 prices")
                                   .arg(work->Lines.size())
                                   .arg(work->PriceEdits.size());
    return 0;
}
