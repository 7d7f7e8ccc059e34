// velmora-dbinit: creates the delivered database from the schema and the
// delivered price lists.
//   velmora-dbinit [--force] [--empty] [--bundle DIR] FILE.FDB
//   velmora-dbinit --upgrade [--bundle DIR] FILE.FDB   adds the later tables
//   velmora-dbinit --desk-user NAME [--admin-user SYSDBA] [--bundle DIR] SERVER-LOCATION
//       the desks' server account with exactly the program's rights; the
//       administrator's password and then the account's are read from
//       standard input, one a line (asked without echo on a terminal)
#include "data/DataLocation.h"
#include "data/DatabaseBuilder.h"
#include "data/DeskAccount.h"
#include "data/Settings.h"
#include "db/Client.h"
#include "db/Error.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <iostream>
#include <string>

#include <termios.h>
#include <unistd.h>

namespace {

// The installation's FbDb503/ beside bin/, or the build's program folder.
QString defaultBundle()
{
    const QString here = QCoreApplication::applicationDirPath();
    // A program in /opt/velmora/bin is tested through its parent folder and, when that is an
    // installation, gets /opt/velmora/FbDb503, the ".." folded away by cleanPath.
    if (IsInstalledFolder(here + QStringLiteral("/..")))
        return QDir::cleanPath(here + QStringLiteral("/../FbDb503"));
    return here + QStringLiteral("/AppFolder/FbDb503");
}

// One line of standard input; on a terminal asked for without echo, so a
// password is never on the command line, in the shell's history or shown.
QString readSecret(const char *prompt)
{
    const bool terminal = ::isatty(STDIN_FILENO) == 1;
    termios saved{};
    if (terminal) {
        // The prompt goes to standard error, which keeps standard output for results, and is
        // flushed because it ends without a newline.
        std::fprintf(stderr, "%s: ", prompt);
        std::fflush(stderr);
        if (::tcgetattr(STDIN_FILENO, &saved) == 0) {
            // Only the echo bit is cleared, and in a copy: line editing such as backspace keeps
            // working, and the settings read from the terminal stay in saved for the restore after
            // the read.
            termios quiet = saved;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
        }
    }
    std::string line;
    std::getline(std::cin, line);
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        // The user's Enter was not echoed either, so the cursor is still on the prompt's line.
        std::fprintf(stderr, "\n");
    }
    // getline drops the "\n" only; piped text with Windows line ends would otherwise leave "\r" as
    // the password's last character.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

} // namespace

// Runs one of three jobs: --desk-user is looked at first, then --upgrade, and without either a
// database is built. The exit code is 0 on success, 1 after a db::Error and 2 for a wrong number
// of positional arguments.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora-dbinit"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Velmora veritabanını oluşturur."));
    parser.addHelpOption();
    const QCommandLineOption force(QStringLiteral("force"),
                                   QStringLiteral("Var olan dosyanın üzerine yaz."));
    const QCommandLineOption empty(QStringLiteral("empty"),
                                   QStringLiteral("Yalnızca tablolar, içerik yok."));
    // The default is worked out here, and applicationDirPath needs the application object, so the
    // options must be declared after app.
    const QCommandLineOption bundle(QStringLiteral("bundle"), QStringLiteral("FbDb503 klasörü."),
                                    QStringLiteral("DIR"), defaultBundle());
    const QCommandLineOption upgrade(
        QStringLiteral("upgrade"),
        QStringLiteral("Var olan dosyaya eksik tabloları ekle (önce dosyayı yedekler)."));
    const QCommandLineOption deskUser(
        QStringLiteral("desk-user"),
        QStringLiteral("Sunucudaki veritabanında masaların hesabını kur (parolalar standart "
                       "girdiden: önce yöneticininki, sonra hesabınki)."),
        QStringLiteral("NAME"));
    const QCommandLineOption adminUser(QStringLiteral("admin-user"),
                                       QStringLiteral("Sunucunun yönetici hesabı."),
                                       QStringLiteral("NAME"), QStringLiteral("SYSDBA"));
    parser.addOptions({force, empty, bundle, upgrade, deskUser, adminUser});
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("Oluşturulacak .FDB dosyası."));
    // Ends the process itself for --help and for an unknown option.
    parser.process(app);
    // showHelp does not return, so the calls to first() below always find an element.
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    // This branch returns on its own, so --force, --empty and --upgrade have no effect beside
    // --desk-user.
    if (parser.isSet(deskUser)) {
        DeskAccountOptions desk;
        // Passed on as typed: a location such as "host:alias" is no local path and must not be
        // made absolute.
        desk.database = parser.positionalArguments().first();
        desk.clientLibrary =
            QDir(parser.value(bundle)).absoluteFilePath(QStringLiteral("libfbclient.so.2"));
        desk.adminUser = parser.value(adminUser);
        desk.deskUser = parser.value(deskUser);
        // The order of the two reads is the input's contract: a script pipes the administrator's
        // password on the first line and the account's on the second.
        desk.adminPassword = readSecret("Yönetici parolası");
        desk.deskPassword = readSecret("Masa hesabının parolası");
        int rc = 0;
        try {
            SetUpDeskAccount(desk);
            std::printf("%s: %s hesabı kuruldu\n", qPrintable(desk.database),
                        qPrintable(desk.deskUser.toUpper()));
        } catch (const db::Error &e) {
            std::fprintf(stderr, "velmora-dbinit: %s\n", e.what());
            rc = 1;
        }
        // Placed after the try block so that the engine is stopped after success and after a
        // db::Error alike.
        db::Client::shutdown();
        return rc;
    }

    DatabaseBuildOptions options;
    // A relative name is taken from the current folder: "../a.fdb" given in /data/new becomes
    // /data/a.fdb.
    options.databasePath =
        QDir::cleanPath(QDir::current().absoluteFilePath(parser.positionalArguments().first()));
    options.clientLibrary =
        QDir(parser.value(bundle)).absoluteFilePath(QStringLiteral("libfbclient.so.2"));
    options.password = Settings::DatabasePassword();
    options.withContent = !parser.isSet(empty);
    options.overwrite = parser.isSet(force);
    int rc = 0;
    try {
        if (parser.isSet(upgrade)) {
            const DatabaseUpgradeResult result = UpgradeDatabase(options);
            if (result.addedTables.isEmpty()) {
                std::printf("%s: güncel, değişiklik yok\n", qPrintable(options.databasePath));
            } else {
                // The temporary strings behind qPrintable live until the end of this statement, so
                // the pointers may be used here but not kept.
                std::printf("%s: yedek %s; eklenen tablolar ve sütunlar: %s\n",
                            qPrintable(options.databasePath), qPrintable(result.backupPath),
                            qPrintable(result.addedTables.join(QStringLiteral(", "))));
            }
        } else {
            BuildDatabase(options);
            std::printf("%s\n", qPrintable(options.databasePath));
        }
    } catch (const db::Error &e) {
        std::fprintf(stderr, "velmora-dbinit: %s\n", e.what());
        rc = 1;
    }
    db::Client::shutdown();
    return rc;
}
