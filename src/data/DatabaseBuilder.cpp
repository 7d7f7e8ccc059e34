/*
 * Builds the program's database file from scratch or brings an existing one up to date. Both
 * public routes put their options through one connection setup. A build runs the base schema, then
 * the schema additions, then optionally the delivered rows, and removes the file again if a step
 * fails. An upgrade first asks which additions are missing and copies the file only when there are
 * some, with the connection closed during the copy. UpgradeOptionsFor turns a connection that is
 * already set up into the options for that second route.
 */
#include "data/DatabaseBuilder.h"

#include "data/DeliveredContent.h"
#include "data/SchemaAdditions.h"
#include "data/Settings.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/ScriptRunner.h"
#include "db/Transaction.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

QString SchemaScript()
{
    QFile f(QStringLiteral(":/data/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw db::Error(QStringLiteral("Veritabanı şeması okunamadı: %1").arg(f.errorString()));
    return QString::fromUtf8(f.readAll());
}

namespace {

// The Local protocol opens databasePath as a file through the given client library, without a
// server. The charset is UTF8 to match SchemaScript, which decodes the script as UTF-8.
void prepareConnection(db::Connection &connection, const DatabaseBuildOptions &options)
{
    connection.setUserName(QStringLiteral("SYSDBA"));
    connection.setPassword(options.password);
    connection.setDatabase(options.databasePath);
    connection.setOption(QStringLiteral("ClientLibrary"), options.clientLibrary);
    connection.setOption(QStringLiteral("Charset"), QStringLiteral("UTF8"));
    connection.setOption(QStringLiteral("Protocol"), QStringLiteral("Local"));
}

// Tries the plain dated name first, then the same name with -2, -3 and so on, until one is not on
// disk. A second upgrade on the same day therefore keeps the first backup, and QFile::copy, which
// refuses an existing target, can go ahead.
QString freeBackupPath(const QString &path)
{
    const QString base =
        path + QStringLiteral(".yedek-") + QDate::currentDate().toString(Qt::ISODate);
    QString candidate = base;
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = base + u'-' + QString::number(n);
    return candidate;
}

// One transaction spans the tables, so the delivered rows arrive together or not at all. Each
// table's INSERT is prepared once and executed for each of its rows.
void insertContent(db::Connection &connection)
{
    db::Transaction transaction;
    transaction.setConnection(&connection);
    transaction.start();
    db::Query query;
    query.setConnection(&connection);
    query.setTransaction(&transaction);
    for (const ContentTable &table : DeliveredContent()) {
        QStringList params;
        for (const QString &c : table.columns)
            params << u':' + c;
        query.setSql(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(table.table, table.columns.join(QStringLiteral(", ")),
                              params.join(QStringLiteral(", "))));
        query.prepare();
        for (const QVariantList &row : table.rows) {
            // Values pair with columns by position. For a row shorter than the column list,
            // row.value(i) gives an invalid QVariant instead of reading past the end.
            for (int i = 0; i < table.columns.size(); ++i)
                query.paramByName(table.columns.at(i)).setValue(row.value(i));
            query.execute();
        }
    }
    transaction.commit();
}

} // namespace

void BuildDatabase(const DatabaseBuildOptions &options)
{
    const QFileInfo target(options.databasePath);
    if (target.exists()) {
        if (!options.overwrite) {
            throw db::Error(QStringLiteral("%1 zaten var; üzerine yazmak için --force verin.")
                                .arg(options.databasePath));
        }
        if (!QFile::remove(options.databasePath))
            throw db::Error(QStringLiteral("%1 silinemedi.").arg(options.databasePath));
    }

    db::Connection connection;
    prepareConnection(connection, options);
    try {
        connection.createDatabase();
        db::runScript(connection, SchemaScript());
        // The additions follow the base schema, so a new file already holds what UpgradeDatabase
        // would add to an older one.
        for (const SchemaAddition &addition : SchemaAdditions())
            db::runScript(connection, addition.script);
        if (options.withContent)
            insertContent(connection);
        connection.disconnect();
    } catch (...) {
        // The engine must let go of the file before it is removed.
        connection.disconnect();
        QFile::remove(options.databasePath);
        throw;
    }
}

DatabaseUpgradeResult UpgradeDatabase(const DatabaseBuildOptions &options)
{
    if (!QFileInfo(options.databasePath).isFile())
        throw db::Error(QStringLiteral("%1 bulunamadı.").arg(options.databasePath));
    DatabaseUpgradeResult result;
    db::Connection connection;
    prepareConnection(connection, options);
    try {
        connection.connect();
        // With nothing to add, the result goes back with both fields empty, which tells the caller
        // that no copy was made.
        if (MissingSchemaAdditions(connection).isEmpty()) {
            connection.disconnect();
            return result;
        }
        // The copy is of the file as it was, so the engine lets go of it first.
        connection.disconnect();
        result.backupPath = freeBackupPath(options.databasePath);
        if (!QFile::copy(options.databasePath, result.backupPath)) {
            throw db::Error(QStringLiteral("%1, %2 olarak yedeklenemedi; dosyaya dokunulmadı.")
                                .arg(options.databasePath, result.backupPath));
        }
        connection.connect();
        for (const QString &marker : AddMissingSchemaAdditions(connection))
            result.addedTables << SchemaAdditionTables(marker);
        connection.disconnect();
    } catch (...) {
        // The backup stays on disk after a failure, so the state before the upgrade can still be
        // restored by hand.
        connection.disconnect();
        throw;
    }
    return result;
}

DatabaseBuildOptions UpgradeOptionsFor(const db::Connection &connection)
{
    DatabaseBuildOptions options;
    options.databasePath = connection.database();
    options.clientLibrary = connection.option(QStringLiteral("ClientLibrary"));
    options.password = Settings::DatabasePassword();
    options.withContent = false;
    return options;
}
