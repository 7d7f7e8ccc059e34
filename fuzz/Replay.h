#pragma once

// Runs a fuzz target over its committed seeds and reproducers as a QtTest
// data table: a crash fails the test, so does a failed check, and a
// reproducer with a .expect file must come to the outcome it names.
// Reproducers listed in fuzz/pending.txt are skipped until their fix lands.

#include "FuzzTarget.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace velmora::fuzz {

inline QString fuzzFolder()
{
    return QStringLiteral(VELMORA_SOURCE_DIR "/fuzz/");
}

inline void addReplayRows(const QString &target)
{
    QTest::addColumn<QString>("path"); // relative to fuzz/
    for (const char *kind : {"corpus", "repro"}) {
        const QString folder = QLatin1String(kind) + u'/' + target + u'/';
        const QStringList files = QDir(fuzzFolder() + folder).entryList(QDir::Files, QDir::Name);
        for (const QString &file : files) {
            if (!file.endsWith(QLatin1String(".expect")))
                QTest::newRow(qPrintable(folder + file)) << folder + file;
        }
    }
}

inline void replayRow(Target target)
{
    QFETCH(QString, path);
    if (isPending(path))
        QSKIP(qPrintable(path + QStringLiteral(" waits for its fix (listed in fuzz/pending.txt)")));
    QFile file(fuzzFolder() + path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QByteArray data = file.readAll();
    outcome().clear();
    failures().clear();
    target(reinterpret_cast<const std::uint8_t *>(data.constData()), std::size_t(data.size()));
    QVERIFY2(failures().isEmpty(), qPrintable(failures().join(u'\n')));
    QFile expect(fuzzFolder() + path + QStringLiteral(".expect"));
    if (expect.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QString wanted = QString::fromUtf8(expect.readLine()).trimmed();
        QVERIFY2(outcome().startsWith(wanted),
                 qPrintable(QStringLiteral("outcome \"%1\", expected \"%2…\"")
                                .arg(outcome().left(300), wanted)));
    }
}

} // namespace velmora::fuzz
