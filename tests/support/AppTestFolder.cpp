/*
 * Prepares a temporary program folder with a database and points the process at it, through the
 * application folder and an environment variable. create() comes first; the data module is then
 * made on demand and kept until it is destroyed. exec() depends on that state: it goes through the
 * module's connection while that is open and through a short-lived one otherwise.
 */
#include "support/AppTestFolder.h"

#include "data/AppFolder.h"
#include "data/DatabaseBuilder.h"
#include "data/uDM.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/ScriptRunner.h"
#include "db/Transaction.h"

namespace velmora::test {

AppTestFolder::AppTestFolder() = default;

// The module goes first, while the folder holding its database still exists.
AppTestFolder::~AppTestFolder()
{
    destroyDataModule();
}

bool AppTestFolder::create(Content content)
{
    if (!m_base.create()) {
        m_error = m_base.errorString();
        return false;
    }
    if (content == Content::FirstRelease) {
        try {
            // The connection is a temporary and closes at the end of this statement, before
            // anything else opens the file.
            db::runScript(*m_base.connect(), SchemaScript());
        } catch (const std::exception &e) {
            m_error = QString::fromUtf8(e.what());
            return false;
        }
        SetAppFolder(m_base.folder());
        pointProgramHere();
        return true;
    }
    DatabaseBuildOptions options;
    options.databasePath = m_base.databasePath();
    options.clientLibrary = m_base.clientLibraryPath();
    options.password = QStringLiteral("masterkey");
    options.withContent = content == Content::Delivered;
    // m_base.create() has already made an empty database at this path, which the build has to
    // replace.
    options.overwrite = true;
    try {
        BuildDatabase(options);
    } catch (const std::exception &e) {
        m_error = QString::fromUtf8(e.what());
        return false;
    }
    SetAppFolder(m_base.folder());
    pointProgramHere();
    return true;
}

void AppTestFolder::pointProgramHere() const
{
    // Set even when empty: the desk's own Database/Location never leaks in.
    qputenv("VELMORA_DATABASE_LOCATION", m_base.location().toUtf8());
}

TDM *AppTestFolder::createDataModule()
{
    if (!m_dm) {
        // Both settings are process-wide, so they are set again in case another folder has changed
        // them since create().
        SetAppFolder(m_base.folder());
        pointProgramHere();
        m_dm = std::make_unique<TDM>();
    }
    return m_dm.get();
}

TDM *AppTestFolder::connectDataModule()
{
    TDM *dm = createDataModule();
    if (!dm->ConFbVelmora->isConnected())
        dm->ConFbVelmora->connect();
    return dm;
}

// Pointers handed out earlier are invalid after this; the next createDataModule() makes a new
// module.
void AppTestFolder::destroyDataModule()
{
    m_dm.reset();
}

void AppTestFolder::exec(const QString &sql)
{
    if (m_dm && m_dm->ConFbVelmora->isConnected()) {
        // Super mode allows one attachment per process file; reuse the module's.
        db::Query q;
        q.setConnection(m_dm->ConFbVelmora);
        q.setTransaction(m_dm->TransFbUpdate);
        q.setSql(sql);
        q.execute();
        return;
    }
    // Declared in this order so that the query is destroyed first, then the transaction, and the
    // connection they use last.
    std::unique_ptr<db::Connection> connection = m_base.connect();
    db::Transaction write;
    write.setConnection(connection.get());
    db::Query q;
    q.setConnection(connection.get());
    q.setTransaction(&write);
    q.setSql(sql);
    q.execute();
}

} // namespace velmora::test
