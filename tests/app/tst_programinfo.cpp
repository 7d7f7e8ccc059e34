/*
 * Runs the answer to --version and --help at two levels and compares the version with what the
 * packaging files carry. The table-driven cases call AnswerInfoOption directly, with a temporary C
 * stream standing in for standard output. The process cases start the built executable without a
 * display, since the answer has to come before the toolkit opens one. The last case reads the
 * generated changelog and metainfo from the build folder, so those files have to exist before the
 * test runs.
 */
#include "app/CommandLine.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <cstdio>

// --version and --help, and the one version number every place shows.
class TestProgramInfo : public QObject
{
    Q_OBJECT

private slots:
    void infoOptions_data();
    void infoOptions();
    void answeredWithoutDisplayOrGuard_data();
    void answeredWithoutDisplayOrGuard();
    void packagingCarriesTheProjectVersion();
};

void TestProgramInfo::infoOptions_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode"); // -1: the program starts as usual
    QTest::addColumn<QString>("firstLine");

    const QString version = QStringLiteral("Tarvenis " VELMORA_PROJECT_VERSION);
    const QString usage = QStringLiteral("Kullanım: Velmora [--help | --version]");
    QTest::newRow("--version") << QStringList{"--version"} << 0 << version;
    QTest::newRow("-v") << QStringList{"-v"} << 0 << version;
    QTest::newRow("--help") << QStringList{"--help"} << 0 << usage;
    QTest::newRow("-h") << QStringList{"-h"} << 0 << usage;
    // The option is found behind other arguments too, so its position on the command line does not
    // matter.
    QTest::newRow("after the toolkit's own")
        << QStringList{"-platform", "offscreen", "--version"} << 0 << version;
    QTest::newRow("the first of two wins") << QStringList{"--help", "--version"} << 0 << usage;
    QTest::newRow("no option") << QStringList() << -1 << QString();
    QTest::newRow("the toolkit's own only")
        << QStringList{"-platform", "offscreen"} << -1 << QString();
    // Options are compared as whole words: --versionx merely begins with one and -help has a
    // single dash, so neither is answered.
    QTest::newRow("a longer word is not the option")
        << QStringList{"--versionx", "-help"} << -1 << QString();
}

void TestProgramInfo::infoOptions()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, firstLine);

    // argv holds plain pointers into these byte arrays, so the list is filled completely before
    // the first pointer is taken and has to outlive the call. The first entry is the program name,
    // so the case without options passes a count of 1.
    QList<QByteArray> bytes{"Velmora"};
    for (const QString &a : args)
        bytes << a.toUtf8();
    QList<const char *> argv;
    for (const QByteArray &b : bytes)
        argv << b.constData();

    std::FILE *out = std::tmpfile();
    QVERIFY(out);
    const std::optional<int> answered = AnswerInfoOption(int(argv.size()), argv.data(), out);
    // Writing left the stream position at the end; without the rewind the read below would find
    // nothing.
    std::rewind(out);
    QFile printed;
    QVERIFY(printed.open(out, QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(printed.readAll());
    // A QFile opened on an existing FILE* does not own it, so close() leaves the stream open and
    // fclose has to follow. Closing it also deletes the temporary file.
    printed.close();
    std::fclose(out);

    // When the program is to start as usual there must be no exit code and not a single character
    // printed.
    if (exitCode < 0) {
        QVERIFY(!answered.has_value());
        QVERIFY(text.isEmpty());
        return;
    }
    QCOMPARE(answered, std::optional<int>(exitCode));
    // Only the first line is compared, which leaves the rest of the help text free to change.
    QCOMPARE(text.section(u'\n', 0, 0), firstLine);
    QVERIFY(text.endsWith(u'\n'));
}

// The real program: no display to open (an X11 platform with no DISPLAY
// aborts a toolkit that tries) and nothing of the guard, whose warning
// would need one.
void TestProgramInfo::answeredWithoutDisplayOrGuard_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("expected");
    QTest::newRow("--version") << "--version"
                               << QStringLiteral("Tarvenis " VELMORA_PROJECT_VERSION "\n");
    QTest::newRow("--help") << "--help" << QString();
}

void TestProgramInfo::answeredWithoutDisplayOrGuard()
{
    QFETCH(QString, option);
    QFETCH(QString, expected);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both variables go, so that the child cannot reach the display of the session the test runs
    // in.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(VELMORA_BUILD_APPFOLDER "/Velmora"), {option});
    // The wait also fails if the program could not be started, for example because it was not
    // built; errorString() then names the cause.
    QVERIFY2(program.waitForFinished(30000), qPrintable(program.errorString()));
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    const QString err = QString::fromUtf8(program.readAllStandardError());
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == 0, qPrintable(err));
    QVERIFY2(!err.contains(QLatin1String("platform")) && !err.contains(QLatin1String("display")),
             qPrintable(err));
    // An empty expectation marks the help row: there it is enough that the text mentions
    // --version.
    if (!expected.isEmpty())
        QCOMPARE(out, expected);
    else
        QVERIFY2(out.contains(QStringLiteral("--version")), qPrintable(out));
}

// The package's changelog and AppStream release say what --version says.
void TestProgramInfo::packagingCarriesTheProjectVersion()
{
    const QString version = QStringLiteral(VELMORA_PROJECT_VERSION);
    QCOMPARE(VersionText(), QStringLiteral("Tarvenis ") + version);

    QFile changelog(QStringLiteral(VELMORA_BUILD_DIR "/packaging/changelog"));
    QVERIFY2(changelog.open(QIODevice::ReadOnly), qPrintable(changelog.fileName()));
    const QString top = QString::fromUtf8(changelog.readLine()).trimmed();
    // readLine() keeps the line break, hence the trimming above. The rest of the line has to match
    // to the letter, urgency included.
    QCOMPARE(top, QStringLiteral("velmora (%1) stable; urgency=medium").arg(version));

    QFile metainfo(
        QStringLiteral(VELMORA_BUILD_DIR "/packaging/tr.com.kestravyazilim.Velmora.metainfo.xml"));
    QVERIFY2(metainfo.open(QIODevice::ReadOnly), qPrintable(metainfo.fileName()));
    const QRegularExpression release(QStringLiteral("<release version=\"([^\"]+)\""));
    // match() stops at the first release element, so the newest release has to stand first in the
    // metainfo file.
    const QRegularExpressionMatch newest = release.match(QString::fromUtf8(metainfo.readAll()));
    QVERIFY(newest.hasMatch());
    QCOMPARE(newest.captured(1), version);
}

QTEST_GUILESS_MAIN(TestProgramInfo)
#include "tst_programinfo.moc"
