// The include rules between layers, run on small source trees laid out like
// src/ and on the real one: a wrong include must stop the build.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The pure-logic units as the build names them.
const QString logicUnits = QStringLiteral(VELMORA_LOGIC_UNITS);

// The defaults double as the result of a run that never finished. Code -1 with empty output fails
// an allowed row on the code and a refused row on the missing file name, so a hung script cannot
// pass for a refusal.
struct CheckResult
{
    int exitCode = -1;
    QString output;
};

// Runs CheckLayers.cmake in CMake's script mode against the tree at sourceDir. The -D definitions
// stand before -P because CMake needs them set before it runs the script.
CheckResult runCheck(const QString &sourceDir)
{
    QProcess cmake;
    // CMake writes its errors to stderr; merging the channels lets one readAll() fetch them along
    // with stdout.
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    cmake.start(QStringLiteral(VELMORA_CMAKE_COMMAND),
                {QStringLiteral("-DSOURCE_DIR=") + sourceDir,
                 QStringLiteral("-DLOGIC_UNITS=") + logicUnits, QStringLiteral("-P"),
                 QStringLiteral(VELMORA_SOURCE_DIR "/cmake/CheckLayers.cmake")});
    // Also false when cmake could not be started, so a bad command path ends in -1 as a timeout of
    // 60 seconds does.
    if (!cmake.waitForFinished(60000))
        return {};
    // After a crash exitCode() means nothing, hence the fixed -1.
    return {cmake.exitStatus() == QProcess::NormalExit ? cmake.exitCode() : -1,
            QString::fromUtf8(cmake.readAll())};
}

// Creates the parent folders first, since QFile::open() does not. A failed mkpath() shows up as a
// failed open, and a short or failed write as a size mismatch.
bool writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

} // namespace

class TestLayers : public QObject
{
    Q_OBJECT

private slots:
    void realTreeHolds();
    void include_data();
    void include();
};

void TestLayers::realTreeHolds()
{
    const CheckResult r = runCheck(QStringLiteral(VELMORA_SOURCE_DIR));
    QVERIFY2(r.exitCode == 0, qPrintable(r.output));
}

void TestLayers::include_data()
{
    // Each row is one source file holding one include. The include column carries its own quotes
    // or angle brackets, so both forms can be tested.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("include");
    QTest::addColumn<bool>("allowed");

    // Downwards is fine.
    QTest::newRow("work uses common") << "src/work/uX.cpp"
                                      << "\"common/uHata.h\"" << true;
    QTest::newRow("app uses work") << "src/app/uX.cpp"
                                   << "\"work/uZelvaran.h\"" << true;
    QTest::newRow("data uses platform") << "src/data/uX.cpp"
                                        << "<db/Query.h>" << true;
    QTest::newRow("logic uses fmt") << "src/work/QuoteMath.cpp"
                                    << "\"fmt/TextRules.h\"" << true;
    // Folder and header match the refused row "data uses common"; only the file name differs, so
    // logic units answer to a rule of their own.
    QTest::newRow("logic raises EHata") << "src/data/PriceLists.cpp"
                                        << "\"common/uHata.h\"" << true;
    // The permission is for this header, not for the app folder: "users uses login" is refused.
    QTest::newRow("users reads current user") << "src/users/uX.cpp"
                                              << "\"app/CurrentUser.h\"" << true;
    QTest::newRow("same folder") << "src/platform/ui/X.cpp"
                                 << "\"GridParts_p.h\"" << true;
    QTest::newRow("same folder by ./") << "src/platform/ui/X.cpp"
                                       << "\"./GridParts_p.h\"" << true;
    QTest::newRow("down by a relative path") << "src/work/uX.cpp"
                                             << "\"../common/uHata.h\"" << true;
    QTest::newRow("Qt header") << "src/platform/fmt/X.cpp"
                               << "<QString>" << true;

    // Upwards or sideways is refused.
    QTest::newRow("work uses main window") << "src/work/uX.cpp"
                                           << "\"app/uMain.h\"" << false;
    QTest::newRow("users uses login") << "src/users/uX.h"
                                      << "\"app/uGiris.h\"" << false;
    QTest::newRow("work uses users") << "src/work/uX.cpp"
                                     << "\"users/uUsers.h\"" << false;
    QTest::newRow("data uses common") << "src/data/uX.cpp"
                                      << "\"common/uHata.h\"" << false;
    QTest::newRow("data uses app") << "src/data/uX.cpp"
                                   << "<app/uMain.h>" << false;
    QTest::newRow("common uses work") << "src/common/uX.cpp"
                                      << "\"work/uZelvaran.h\"" << false;
    QTest::newRow("platform uses data") << "src/platform/db/X.cpp"
                                        << "\"data/uDM.h\"" << false;
    QTest::newRow("fmt uses ui") << "src/platform/fmt/X.cpp"
                                 << "\"ui/GridView.h\"" << false;
    QTest::newRow("logic uses data module") << "src/work/PasteParser.cpp"
                                            << "\"data/uDM.h\"" << false;
    // Being in the same folder does not help a logic unit.
    QTest::newRow("logic uses a window") << "src/work/QuoteMath.h"
                                         << "\"work/uZelvaran.h\"" << false;
    QTest::newRow("dbinit uses app") << "src/data/dbinit/main.cpp"
                                     << "\"app/uMain.h\"" << false;
    QTest::newRow("up by a relative path") << "src/data/uX.cpp"
                                           << "\"../app/uMain.h\"" << false;
    // Begins with the file's own folder but collapses to app/uMain.h, so looking at the first path
    // segment alone would let it through.
    QTest::newRow("up through own folder") << "src/work/uX.cpp"
                                           << "\"work/../app/uMain.h\"" << false;
    QTest::newRow("up behind ./") << "src/work/uX.cpp"
                                  << "\"./../app/uMain.h\"" << false;
    QTest::newRow("root behind ./") << "src/work/uX.cpp"
                                    << "<./app/uMain.h>" << false;
    // Taken from src/platform, the two steps up from fmt land in src, giving src/app/uMain.h.
    QTest::newRow("up through platform root") << "src/platform/fmt/X.cpp"
                                              << "\"fmt/../../app/uMain.h\"" << false;
    // Resolves to tests/support/X.h beside src, a file that include() does not create.
    QTest::newRow("out of src") << "src/work/uX.cpp"
                                << "\"../../tests/support/X.h\"" << false;
    QTest::newRow("out of src from a root") << "src/common/uX.cpp"
                                            << "<common/../../CMakeLists.txt>" << false;
}

void TestLayers::include()
{
    QFETCH(QString, file);
    QFETCH(QString, include);
    QFETCH(bool, allowed);

    // A fresh tree for each row, removed on return, so no row sees another's source file.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The headers named above, so relative and same-folder includes resolve.
    for (const char *header :
         {"src/app/uMain.h", "src/app/uGiris.h", "src/app/CurrentUser.h", "src/common/uHata.h",
          "src/data/uDM.h", "src/work/uZelvaran.h", "src/users/uUsers.h", "src/platform/db/Query.h",
          "src/platform/ui/GridView.h", "src/platform/ui/GridParts_p.h",
          "src/platform/fmt/TextRules.h"})
        QVERIFY(writeFile(dir.filePath(QLatin1String(header)), "#pragma once\n"));
    // The only file in the tree with an include, so whatever the check objects to comes from this
    // row.
    QVERIFY(writeFile(dir.filePath(file), "#include " + include.toUtf8() + "\n"));

    const CheckResult r = runCheck(dir.path());
    if (allowed) {
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
    } else {
        QVERIFY2(r.exitCode != 0, qPrintable(r.output));
        // A nonzero code could also come from a script that broke for another reason; the path in
        // the output ties the refusal to this file.
        QVERIFY2(r.output.contains(file), qPrintable(r.output));
    }
}

QTEST_GUILESS_MAIN(TestLayers)
#include "tst_layers.moc"
