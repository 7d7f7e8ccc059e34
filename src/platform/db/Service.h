#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace db {

// Firebird's service manager ("service_mgr") on the engine the client library
// of the program folder brings: the embedded engine in this process, so a
// backup reads the database through the engine itself, consistently, while
// the program stays attached to it. Every call attaches, runs one action to
// its end and detaches; engine errors throw db::Error with the engine's text.
class Service
{
public:
    // Called with each line the running action prints, and with an empty
    // line whenever a second passes without output, so a caller can keep
    // its window painted.
    using Progress = std::function<void(const QString &line)>;

    Service() = default;

    void setClientLibrary(const QString &path) { m_clientLibrary = path; }
    QString clientLibrary() const { return m_clientLibrary; }
    void setUserName(const QString &name) { m_userName = name; }
    void setPassword(const QString &password) { m_password = password; }

    // Writes a backup of database to backupFile (an existing file is
    // overwritten by the engine).
    void backup(const QString &database, const QString &backupFile,
                const Progress &progress = {}) const;

    // Builds database from backupFile. Without replace an existing database
    // file is refused; with it, the file is overwritten.
    void restore(const QString &backupFile, const QString &database, bool replace,
                 const Progress &progress = {}) const;

    // Whether data pages keep room for the older versions of their records
    // (the engine's default) or are filled completely, as for a database
    // that is only read.
    void setReserveSpace(const QString &database, bool reserve) const;

    // Full validation of a database no one else has open; returns the
    // engine's report, empty when it found nothing wrong. Its lines read
    // "Number of <what> errors : n" or "... warnings : n" (warnings are
    // leftovers the engine mends itself, such as free-space marks after a
    // crash).
    QStringList validate(const QString &database) const;
    // The lines of such a report that count errors, not warnings.
    static QStringList validationErrors(const QStringList &report);

private:
    QStringList run(const QByteArray &startBlock, const Progress &progress) const;

    QString m_clientLibrary;
    QString m_userName = QStringLiteral("SYSDBA");
    QString m_password;
};

} // namespace db
