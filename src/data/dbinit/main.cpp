// velmora-dbinit: creates the delivered database from the schema and the
// delivered price lists.
//   velmora-dbinit [--force] [--empty] [--bundle DIR] FILE.FDB
//   velmora-dbinit --upgrade [--bundle DIR] FILE.FDB   adds the later tables
#include "data/DataLocation.h"
#include "data/DatabaseBuilder.h"
#include "data/Settings.h"
#include "db/Client.h"
#include "db/Error.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {

// The installation's FbDb503/ beside bin/, or the build's program folder.
QString defaultBundle()
{
    const QString here = QCoreApplication::applicationDirPath();
    if (IsInstalledFolder(here + QStringLiteral("/..")))
        return QDir::cleanPath(here + QStringLiteral("/../FbDb503"));
    return here + QStringLiteral("/AppFolder/FbDb503");
}

} // namespace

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
    const QCommandLineOption bundle(QStringLiteral("bundle"), QStringLiteral("FbDb503 klasörü."),
                                    QStringLiteral("DIR"), defaultBundle());
    const QCommandLineOption upgrade(
        QStringLiteral("upgrade"),
        QStringLiteral("Var olan dosyaya eksik tabloları ekle (önce dosyayı yedekler)."));
    parser.addOptions({force, empty, bundle, upgrade});
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("Oluşturulacak .FDB dosyası."));
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    DatabaseBuildOptions options;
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
