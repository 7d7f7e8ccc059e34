#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace Firebird {
class IMaster;
class IUtil;
class IProvider;
} // namespace Firebird

namespace db {

// The Firebird client library of the program folder, loaded once per process
// with dlopen and never unloaded. The folder holding the library is the
// engine's root: its firebird.conf, plugins.conf, plugins/ and messages.
class Client
{
public:
    static Client &instance();

    // Loads the library at the given path. Loading the same library again is
    // a no-op, also from another folder (the same file linked or copied: the
    // first folder stays the engine's root); a different library after one is
    // loaded throws db::Error.
    void load(const QString &clientLibraryPath);
    bool isLoaded() const { return m_master && !m_shutDown; }
    bool isShutDown() const { return m_shutDown; }

    QString libraryPath() const { return m_libraryPath; }
    QString bundleFolder() const { return m_bundleFolder; }
    QString lockFolder() const { return m_lockFolder; }

    // Throw db::Error when the library is not loaded.
    Firebird::IMaster *master() const;
    Firebird::IUtil *util() const;
    Firebird::IProvider *provider() const;

    // SQLCODE of an engine status vector (isc_sqlcode), 0 when unavailable.
    int sqlCode(const std::intptr_t *statusVector) const;

    // Stops the engine once every connection is gone; also run at exit.
    static void shutdown();

    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;

private:
    Client() = default;
    void prepareEnvironment(const QString &bundleFolder);
    bool sameLibrary(const QString &path) const;

    using SqlCodeFn = int (*)(const std::intptr_t *);

    Firebird::IMaster *m_master = nullptr;
    Firebird::IUtil *m_util = nullptr;
    Firebird::IProvider *m_provider = nullptr;
    SqlCodeFn m_sqlCode = nullptr;
    QString m_libraryPath;
    // Identity of the loaded file, which may be deleted later (a test folder).
    quint64 m_device = 0;
    quint64 m_inode = 0;
    qint64 m_size = -1;
    QByteArray m_digest;
    QString m_bundleFolder;
    QString m_lockFolder;
    bool m_shutDown = false;
};

} // namespace db
