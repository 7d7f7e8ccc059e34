/*
 * Loads the Firebird client library with dlopen into one process-wide object and hands out its
 * master, utility and provider interfaces. load() comes first: it prepares the environment
 * variables the engine reads, opens the library and records the file's identity, by which later
 * calls recognise the same library. The interface getters throw until that has succeeded, and
 * again after shutdown(), which is final for the process.
 */
#include "db/Client.h"

#include "db/Error.h"
#include "db/FbCommon.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

namespace {

QString dlErrorText()
{
    // dlerror() forgets its message once read, so it is called a single time here, straight after
    // the call that failed.
    const char *e = dlerror();
    return e ? QString::fromLocal8Bit(e) : QStringLiteral("unknown error");
}

bool codesetIsUtf8()
{
    // Reports the codeset of the current LC_CTYPE, so the answer can change after each setlocale()
    // call.
    const char *cs = nl_langinfo(CODESET);
    return cs && (qstricmp(cs, "UTF-8") == 0 || qstricmp(cs, "utf8") == 0);
}

// The engine converts file names through the C library's multibyte
// functions, so a non-ASCII path needs a UTF-8 LC_CTYPE.
void ensureUtf8Ctype()
{
    if (codesetIsUtf8())
        return;
    // The first name that both exists and really yields UTF-8 stays in force. If none does, the
    // program goes on with a warning, since ASCII paths still work.
    for (const char *name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
        if (std::setlocale(LC_CTYPE, name) && codesetIsUtf8())
            return;
    }
    qWarning("db: no UTF-8 locale available; non-ASCII database paths will fail");
}

// A folder only this user can use: the engine's lock files live there.
void ensurePrivateFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // EEXIST is the normal case after an earlier run; the checks below decide whether that folder
    // may be used.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        throw Error(QStringLiteral("Cannot create the Firebird lock folder %1: %2")
                        .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    struct stat st = {};
    // lstat() does not follow a symbolic link, so a link at this path is refused even when it
    // leads to a proper folder.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        throw Error(
            QStringLiteral("The Firebird lock folder %1 is not a folder of this user").arg(path));
    }
    // A folder that already existed may carry wider permissions, such as 0755.
    if ((st.st_mode & 0777) != 0700)
        ::chmod(native.constData(), 0700);
}

QString defaultLockFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // Creating a folder inside needs both write and search permission. The fallback name ends in
    // the user id, for example velmora-firebird-1000, so users sharing one temporary folder do not
    // collide.
    if (!runtime.isEmpty() && ::access(runtime.constData(), W_OK | X_OK) == 0)
        return QFile::decodeName(runtime) + QStringLiteral("/velmora-firebird");
    return QDir::tempPath() + QStringLiteral("/velmora-firebird-%1").arg(::geteuid());
}

void shutdownAtExit()
{
    Client::shutdown();
}

} // namespace

Client &Client::instance()
{
    // Built on the first call, so before load() can register the exit handler. Handlers run in
    // reverse order, hence shutdown() still finds this object alive.
    static Client client;
    return client;
}

namespace {

QByteArray fileDigest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

} // namespace

bool Client::sameLibrary(const QString &path) const
{
    // The tests go from cheap to costly: same path, same device and inode, and only for equal
    // sizes a digest of the whole file.
    if (path == m_libraryPath)
        return true;
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    if (quint64(st.st_dev) == m_device && quint64(st.st_ino) == m_inode)
        return true;
    // A copied program folder carries the very same library.
    return qint64(st.st_size) == m_size && fileDigest(path) == m_digest;
}

void Client::prepareEnvironment(const QString &bundleFolder)
{
    // Runs before the library is opened, so that locale and variables are in place when the engine
    // first looks at them.
    ensureUtf8Ctype();
    const QByteArray root = QFile::encodeName(QDir::toNativeSeparators(bundleFolder));
    qputenv("FIREBIRD", root);
    qputenv("FIREBIRD_MSG", root);
    m_lockFolder = defaultLockFolder();
    ensurePrivateFolder(m_lockFolder);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(m_lockFolder));
}

void Client::load(const QString &clientLibraryPath)
{
    // Tested before m_master, which stays set after shutdown() and would make a repeated load look
    // successful.
    if (m_shutDown)
        throw Error(QStringLiteral("The Firebird client has already been shut down"));
    if (clientLibraryPath.trimmed().isEmpty())
        throw Error(QStringLiteral("No Firebird client library is set"));
    const QString path = QFileInfo(clientLibraryPath).absoluteFilePath();
    if (m_master) {
        if (sameLibrary(path))
            return;
        throw Error(QStringLiteral("Cannot load the Firebird client library %1: the library %2 is "
                                   "already loaded")
                        .arg(path, m_libraryPath));
    }

    const QString bundle = QFileInfo(path).absolutePath();
    prepareEnvironment(bundle);

    // The bundle's libtommath first, so the client binds to it rather than
    // to whatever the system offers.
    const QString tommath = bundle + QStringLiteral("/libtommath.so.1");
    if (QFileInfo::exists(tommath) &&
        !dlopen(QFile::encodeName(tommath).constData(), RTLD_NOW | RTLD_GLOBAL)) {
        throw Error(QStringLiteral("Cannot load the library %1: %2").arg(tommath, dlErrorText()));
    }
    void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW);
    if (!handle) {
        throw Error(QStringLiteral("Cannot load the Firebird client library %1: %2")
                        .arg(path, dlErrorText()));
    }
    using MasterFn = Firebird::IMaster *(*)();
    auto getMaster = reinterpret_cast<MasterFn>(dlsym(handle, "fb_get_master_interface"));
    if (!getMaster) {
        throw Error(
            QStringLiteral("%1 is not a Firebird 3 client library: %2").arg(path, dlErrorText()));
    }
    // This symbol is optional: without it sqlCode() returns 0.
    m_sqlCode = reinterpret_cast<SqlCodeFn>(dlsym(handle, "isc_sqlcode"));
    Firebird::IMaster *master = getMaster();
    if (!master)
        throw Error(QStringLiteral("%1 returned no master interface").arg(path));
    // Set only after the checks above have passed, so a load() that throws there leaves isLoaded()
    // false and can be tried again.
    m_master = master;
    m_util = master->getUtilInterface();
    m_provider = master->getDispatcher();
    m_libraryPath = path;
    m_bundleFolder = bundle;
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        m_device = quint64(st.st_dev);
        m_inode = quint64(st.st_ino);
        m_size = qint64(st.st_size);
    }
    m_digest = fileDigest(path);
    // Registered after the library's own exit handlers, so it runs before them.
    static const bool registered = (std::atexit(shutdownAtExit), true);
    Q_UNUSED(registered);
}

Firebird::IMaster *Client::master() const
{
    if (!isLoaded())
        throw Error(QStringLiteral("The Firebird client library is not loaded"));
    return m_master;
}

Firebird::IUtil *Client::util() const
{
    // Called only for its check, which throws when the library is not usable.
    master();
    return m_util;
}

Firebird::IProvider *Client::provider() const
{
    master();
    return m_provider;
}

int Client::sqlCode(const std::intptr_t *statusVector) const
{
    return m_sqlCode && statusVector ? m_sqlCode(statusVector) : 0;
}

void Client::shutdown()
{
    Client &c = instance();
    if (!c.m_master || c.m_shutDown)
        return;
    try {
        fb::Status status;
        c.m_provider->shutdown(&status, 0, fb_shutrsn_app_stopped);
    } catch (const Error &e) {
        // Only a warning: an exception leaving an exit handler would terminate the process. The
        // provider is released either way.
        qWarning("db: engine shutdown failed: %s", e.what());
    }
    c.m_provider->release();
    c.m_provider = nullptr;
    c.m_shutDown = true;
}

} // namespace db
