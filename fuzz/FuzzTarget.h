#pragma once

// What every fuzz target shares. A target file defines its entry with
//
//   VELMORA_FUZZ_TARGET(paste) { ... return 0; }
//
// Built by scripts/fuzz.sh (clang, libFuzzer, ASan, UBSan) the entry is
// LLVMFuzzerTestOneInput; included by the replay tests of the normal suite
// (VELMORA_FUZZ_REPLAY) it is a plain function those tests call with every
// committed seed and reproducer.
//
// Targets state the properties they hold to with check(). A property whose
// fix has not landed yet is listed in fuzz/pending.txt and only logged, so
// the fuzzing in CI stays green until the fix arrives; removing the line
// switches the check on.

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#ifndef VELMORA_SOURCE_DIR
#error "VELMORA_SOURCE_DIR must name the source folder (for fuzz/pending.txt)"
#endif

namespace velmora::fuzz {

using Target = int (*)(const std::uint8_t *data, std::size_t size);

// The entries of fuzz/pending.txt: check names and reproducer paths
// (relative to fuzz/), one a line, '#' starts a comment.
inline const QSet<QString> &pending()
{
    static const QSet<QString> entries = [] {
        QSet<QString> set;
        const QByteArray overridePath = qgetenv("VELMORA_FUZZ_PENDING");
        QFile file(overridePath.isEmpty() ? QStringLiteral(VELMORA_SOURCE_DIR "/fuzz/pending.txt")
                                          : QString::fromLocal8Bit(overridePath));
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            while (!file.atEnd()) {
                QString line = QString::fromUtf8(file.readLine());
                line = line.left(line.indexOf(u'#')).trimmed();
                if (!line.isEmpty())
                    set.insert(line.section(u' ', 0, 0));
            }
        }
        return set;
    }();
    return entries;
}

inline bool isPending(const QString &name)
{
    return pending().contains(name);
}

// What the last input came to ("refused: …", "stopped: …", "ok: …"); a
// reproducer's .expect file names the start the replay test requires.
inline QString &outcome()
{
    static QString text;
    return text;
}

// Failed checks of the current input (replay only; the fuzzer aborts at once).
inline QStringList &failures()
{
    static QStringList list;
    return list;
}

inline void check(const char *name, bool holds, const QString &detail = QString())
{
    if (holds)
        return;
    const QString what = QStringLiteral("%1: %2").arg(QLatin1String(name), detail.left(300));
    if (isPending(QLatin1String(name))) {
        static QSet<QString> reported;
        if (!reported.contains(QLatin1String(name))) {
            reported.insert(QLatin1String(name));
            std::fprintf(stderr, "pending check failed (fix not in yet): %s\n", qPrintable(what));
        }
        return;
    }
#ifdef VELMORA_FUZZ_REPLAY
    failures() << what;
#else
    std::fprintf(stderr, "check failed: %s\n", qPrintable(what));
    std::abort();
#endif
}

// Widgets and fonts need an application object; the fuzzer has none of its own.
inline void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    static int argc = 1;
    static char name[] = "velmora-fuzz";
    static char *argv[] = {name, nullptr};
    static QApplication *app = new QApplication(argc, argv);
    Q_UNUSED(app);
}

} // namespace velmora::fuzz

#ifdef VELMORA_FUZZ_REPLAY
#define VELMORA_FUZZ_TARGET(Name) int velmoraFuzz_##Name(const std::uint8_t *data, std::size_t size)
#else
#define VELMORA_FUZZ_TARGET(Name)                                                                  \
    static int velmoraFuzz_##Name(const std::uint8_t *data, std::size_t size);                     \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)              \
    {                                                                                              \
        velmora::fuzz::ensureApplication();                                                        \
        velmora::fuzz::outcome().clear();                                                          \
        return velmoraFuzz_##Name(data, size);                                                     \
    }                                                                                              \
    static int velmoraFuzz_##Name(const std::uint8_t *data, std::size_t size)
#endif
