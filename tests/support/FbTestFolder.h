#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace db {
class Connection;
}

namespace velmora::test {

// A fresh temporary program folder: FbDb503/ (hard links to, or copies of,
// the build's bundle; real files, never symlinks), datalar/ and an empty
// database datalar/VELMORA.FDB created through the db layer, optionally with
// a script run into it. Removed with the object.
class FbTestFolder
{
public:
    FbTestFolder();
    ~FbTestFolder();
    FbTestFolder(const FbTestFolder &) = delete;
    FbTestFolder &operator=(const FbTestFolder &) = delete;

    // Lays the folder and creates the database; false with errorString() on failure.
    bool create(const QString &scriptPath = QString());
    QString errorString() const { return m_error; }

    QString folder() const; // with a trailing '/'
    QString bundlePath() const { return folder() + QStringLiteral("FbDb503/"); }
    QString clientLibraryPath() const { return bundlePath() + QStringLiteral("libfbclient.so.2"); }
    QString databasePath() const { return folder() + QStringLiteral("datalar/VELMORA.FDB"); }

    // Sets the options the program uses for this folder's database: the
    // embedded file, or the same file through the test server when one runs.
    void configure(db::Connection &connection) const;
    // What the program's Database/Location would say for this folder's
    // database: empty (embedded) or "host/port:/path" on the test server.
    QString location() const;

    // The private server the database tests also run against
    // ("127.0.0.1/port", set by scripts/fbserver.sh run), empty when none.
    static QString testServer();
    static QString testServerPassword();
    // A connected connection with auto-commit on and a read-only default
    // transaction (its child). Throws db::Error when it cannot connect.
    std::unique_ptr<db::Connection> connect() const;

private:
    QTemporaryDir m_dir;
    QString m_error;
};

} // namespace velmora::test
