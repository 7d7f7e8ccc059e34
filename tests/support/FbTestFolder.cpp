/*
 * Lays out a temporary program folder with its own copy of the engine and an empty database, and
 * hands out connections to it. Creation always goes through the embedded engine; configure() and
 * connect() then switch to a server when the environment names one. Both routes use the same
 * database file, so tests need not know which is active.
 */
#include "support/FbTestFolder.h"

#include "db/Connection.h"
#include "db/Error.h"
#include "db/ScriptRunner.h"
#include "db/Transaction.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace velmora::test {

namespace {

// Hard links where the file system allows, copies otherwise; links are
// resolved, since the engine refuses a symlinked plugin.
bool copyTree(const QString &from, const QString &to, QString *error)
{
    // Walks the tree and rebuilds each entry under its relative path: plugins/x below from becomes
    // plugins/x below to. Stops at the first failure, leaving what was already laid in place.
    if (!QDir().mkpath(to)) {
        *error = QStringLiteral("cannot create %1").arg(to);
        return false;
    }
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString target = to + u'/' + QDir(from).relativeFilePath(info.filePath());
        if (info.isDir()) {
            if (!QDir().mkpath(target)) {
                *error = QStringLiteral("cannot create %1").arg(target);
                return false;
            }
            continue;
        }
        const QString source = info.canonicalFilePath();
        // A link fails across file systems, for example, and the copy then takes over. Neither
        // replaces an existing file, so a second create() on the same object fails here. Linked
        // files share their content with the build's bundle, so they must not be edited in place.
        if (::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) ==
                0 ||
            QFile::copy(source, target))
            continue;
        *error = QStringLiteral("cannot copy %1 to %2").arg(source, target);
        return false;
    }
    return true;
}

} // namespace

FbTestFolder::FbTestFolder() = default;
FbTestFolder::~FbTestFolder() = default;

QString FbTestFolder::folder() const
{
    // The path is empty when the temporary folder could not be made, which would turn this into
    // "/"; create() checks isValid() before using it.
    return m_dir.path() + u'/';
}

bool FbTestFolder::create(const QString &scriptPath)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder: %1").arg(m_dir.errorString());
        return false;
    }
    const QString bundle = QStringLiteral(VELMORA_BUILD_APPFOLDER "/FbDb503");
    // Checked first so that an unbuilt bundle is reported as such, not as a failed copy or a
    // library that will not load.
    if (!QFileInfo::exists(bundle + QStringLiteral("/libfbclient.so.2"))) {
        m_error = QStringLiteral("the build has not laid %1").arg(bundle);
        return false;
    }
    if (!copyTree(bundle, folder() + QStringLiteral("FbDb503"), &m_error))
        return false;
    if (!QDir().mkpath(folder() + QStringLiteral("datalar"))) {
        m_error = QStringLiteral("cannot create datalar/");
        return false;
    }
    try {
        // Made by the embedded engine, which lets go of the file on detach;
        // a server then opens it like any other.
        db::Connection connection;
        configure(connection);
        // These two lines override what configure() may have chosen for a server, so they must
        // come after it and before createDatabase().
        connection.setDatabase(databasePath());
        connection.setOption(QStringLiteral("Protocol"), QStringLiteral("Local"));
        connection.createDatabase();
        if (!scriptPath.isEmpty()) {
            QFile script(scriptPath);
            if (!script.open(QIODevice::ReadOnly)) {
                m_error =
                    QStringLiteral("cannot read %1: %2").arg(scriptPath, script.errorString());
                return false;
            }
            db::runScript(connection, QString::fromUtf8(script.readAll()));
        }
        connection.disconnect();
    } catch (const db::Error &e) {
        m_error = e.message();
        return false;
    }
    return true;
}

QString FbTestFolder::testServer()
{
    // A value of blanks alone counts as no server.
    return qEnvironmentVariable("VELMORA_TEST_SERVER").trimmed();
}

QString FbTestFolder::testServerPassword()
{
    const QString password = qEnvironmentVariable("VELMORA_TEST_SERVER_PASSWORD");
    return password.isEmpty() ? QStringLiteral("masterkey") : password;
}

QString FbTestFolder::location() const
{
    const QString server = testServer();
    return server.isEmpty() ? QString() : server + u':' + databasePath();
}

// Only sets options and does not connect, so a caller can still change them, as create() does. The
// client library is the folder's own copy in both modes; the password is set only for a server.
void FbTestFolder::configure(db::Connection &connection) const
{
    const bool remote = !testServer().isEmpty();
    connection.setProviderName(QStringLiteral("InterBase"));
    connection.setUserName(QStringLiteral("SYSDBA"));
    if (remote)
        connection.setPassword(testServerPassword());
    connection.setDatabase(remote ? location() : databasePath());
    connection.setOption(QStringLiteral("ClientLibrary"), clientLibraryPath());
    connection.setOption(QStringLiteral("Charset"), QStringLiteral("UTF8"));
    connection.setOption(QStringLiteral("Protocol"),
                         remote ? QStringLiteral("Remote") : QStringLiteral("Local"));
    connection.setOption(QStringLiteral("UseUnicode"), QStringLiteral("True"));
    connection.setLoginPrompt(false);
    connection.setAutoCommit(true);
}

std::unique_ptr<db::Connection> FbTestFolder::connect() const
{
    auto connection = std::make_unique<db::Connection>();
    configure(*connection);
    // The connection is the parent and deletes it, so the raw pointer needs no other owner. Being
    // read-only, it cannot carry writes; those need a transaction of their own, as in
    // AppTestFolder::exec().
    auto *readOnly = new db::Transaction(connection.get());
    readOnly->setObjectName(QStringLiteral("defaultTransaction"));
    readOnly->setReadOnly(true);
    connection->setDefaultTransaction(readOnly);
    connection->connect();
    return connection;
}

} // namespace velmora::test
