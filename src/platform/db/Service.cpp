/*
 * Drives the Firebird service manager to back up, restore and validate databases and to set
 * whether their pages reserve space. Each action loads the client library, builds a start block
 * and passes it to run(), which attaches to the service, starts the action and collects its output
 * until it ends. The library must be loaded before a block is built, and run() relies on its
 * caller for that. restore() and validate() also read the text of the output or of the error to
 * decide the result.
 */
#include "db/Service.h"

#include "db/Client.h"
#include "db/FbCommon.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace db {

namespace {

// Disposes the builder however the block is left. Copying is off because two guards would dispose
// the same builder twice.
struct XpbGuard
{
    explicit XpbGuard(Firebird::IXpbBuilder *b)
        : builder(b)
    {}
    ~XpbGuard() { builder->dispose(); }
    Firebird::IXpbBuilder *builder;
    XpbGuard(const XpbGuard &) = delete;
    XpbGuard &operator=(const XpbGuard &) = delete;
};

// Returns a copy, because the bytes belong to the builder and go away when it is disposed.
QByteArray bufferOf(Firebird::IXpbBuilder *builder, fb::Status &status)
{
    const unsigned length = builder->getBufferLength(&status);
    const unsigned char *data = builder->getBuffer(&status);
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(length));
}

// Starts a block with the action's tag, which has to come before its arguments. The caller owns
// the returned builder and puts it in an XpbGuard; until then no guard holds it, so a failing
// insertTag() disposes it here.
Firebird::IXpbBuilder *startBuilder(fb::Status &status, unsigned char action)
{
    Firebird::IUtil *util = Client::instance().util();
    Firebird::IXpbBuilder *spb =
        util->getXpbBuilder(&status, Firebird::IXpbBuilder::SPB_START, nullptr, 0);
    try {
        spb->insertTag(&status, action);
    } catch (...) {
        spb->dispose();
        throw;
    }
    return spb;
}

// Points standard input at /dev/null while it lives.
class StdinDetached
{
public:
    StdinDetached()
    {
        const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        // m_saved stays -1 here, so standard input is untouched and the destructor has nothing to
        // restore.
        if (null < 0)
            return;
        // The saved copy is close-on-exec, so a program started meanwhile does not inherit it.
        m_saved = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
        ::dup2(null, STDIN_FILENO);
        ::close(null);
    }
    ~StdinDetached()
    {
        if (m_saved >= 0) {
            ::dup2(m_saved, STDIN_FILENO);
            ::close(m_saved);
        }
    }
    StdinDetached(const StdinDetached &) = delete;
    StdinDetached &operator=(const StdinDetached &) = delete;

private:
    int m_saved = -1;
};

// Reads two bytes, low byte first: 0x2C 0x01 gives 44 + 256 = 300. The caller checks that both
// bytes are there.
unsigned readShort(const unsigned char *p)
{
    return unsigned(p[0]) | (unsigned(p[1]) << 8);
}

} // namespace

void Service::backup(const QString &database, const QString &backupFile,
                     const Progress &progress) const
{
    Client::instance().load(m_clientLibrary);
    fb::Status status;
    XpbGuard spb{startBuilder(status, isc_action_svc_backup)};
    spb.builder->insertString(&status, isc_spb_dbname, database.toUtf8().constData());
    spb.builder->insertString(&status, isc_spb_bkp_file, backupFile.toUtf8().constData());
    // Asks the engine for its step-by-step lines, which run() hands to progress.
    spb.builder->insertTag(&status, isc_spb_verbose);
    run(bufferOf(spb.builder, status), progress);
}

void Service::restore(const QString &backupFile, const QString &database, bool replace,
                      const Progress &progress) const
{
    Client::instance().load(m_clientLibrary);
    fb::Status status;
    XpbGuard spb{startBuilder(status, isc_action_svc_restore)};
    spb.builder->insertString(&status, isc_spb_bkp_file, backupFile.toUtf8().constData());
    spb.builder->insertString(&status, isc_spb_dbname, database.toUtf8().constData());
    // With create the engine refuses a database that already exists; with replace it overwrites
    // it.
    spb.builder->insertInt(&status, isc_spb_options,
                           replace ? isc_spb_res_replace : isc_spb_res_create);
    // Needed even without a progress callback, since the completeness check below looks at the
    // last verbose line.
    spb.builder->insertTag(&status, isc_spb_verbose);

    // A backup that ends early makes the engine ask the console for its next
    // volume; with no console to read it gives up at once instead of waiting.
    StdinDetached detached;
    // Has to be read before the run, as the restore itself creates the file. After an incomplete
    // restore only a file that was not there before is removed.
    const bool existed = QFileInfo::exists(database);
    const QStringList lines = run(bufferOf(spb.builder, status), progress);
    // The engine does not report every failed restore as an error; a restore
    // is whole only when its last step ran.
    const bool complete =
        !lines.isEmpty() &&
        lines.last().contains(QLatin1String("adjusting the ONLINE and FORCED WRITES")) &&
        lines.filter(QLatin1String("ERROR"), Qt::CaseSensitive).isEmpty();
    if (!complete) {
        if (!existed)
            QFile::remove(database);
        throw Error(QStringLiteral("The restore of %1 stopped before its end: %2")
                        .arg(backupFile, lines.isEmpty() ? QStringLiteral("no output")
                                                         : lines.last().trimmed()));
    }
}

void Service::setReserveSpace(const QString &database, bool reserve) const
{
    Client::instance().load(m_clientLibrary);
    fb::Status status;
    XpbGuard spb{startBuilder(status, isc_action_svc_properties)};
    spb.builder->insertString(&status, isc_spb_dbname, database.toUtf8().constData());
    const unsigned char mode = reserve ? isc_spb_prp_res : isc_spb_prp_res_use_full;
    spb.builder->insertBytes(&status, isc_spb_prp_reserve_space, &mode, 1);
    run(bufferOf(spb.builder, status), {});
}

QStringList Service::validate(const QString &database) const
{
    Client::instance().load(m_clientLibrary);
    fb::Status status;
    XpbGuard spb{startBuilder(status, isc_action_svc_repair)};
    spb.builder->insertString(&status, isc_spb_dbname, database.toUtf8().constData());
    spb.builder->insertInt(&status, isc_spb_options, isc_spb_rpr_validate_db | isc_spb_rpr_full);
    const QByteArray block = bufferOf(spb.builder, status);
    // Now and then the engine sends the summary without the counts after it;
    // validation is only read, so it is asked again for the whole report.
    QStringList report;
    // A run that ends without an error returns its lines at once, and an error other than the
    // validation summary is passed on. A summary followed by at least one more line is returned as
    // the report; a summary alone leads to another run, and after the fourth it is returned as it
    // is.
    for (int attempt = 0; attempt < 4; ++attempt) {
        try {
            return run(block, {});
        } catch (const Error &e) {
            // What validation found comes back as the action's failure: the report.
            const QString text = QString::fromUtf8(e.what());
            if (!text.startsWith(QLatin1String("Summary of validation errors")))
                throw;
            report.clear();
            for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
                QString item = line.trimmed();
                // "-  Some   count: 2" becomes "Some count: 2": the dash goes, and simplified()
                // joins inner runs of blanks.
                if (item.startsWith(u'-'))
                    item = item.mid(1).trimmed();
                if (!item.isEmpty())
                    report << item.simplified();
            }
            if (report.size() > 1)
                return report;
        }
    }
    return report;
}

// Keeps what is neither the summary heading nor a warning: a heading, one warning and one other
// line give a list of one.
QStringList Service::validationErrors(const QStringList &report)
{
    QStringList errors;
    for (const QString &line : report) {
        if (line.startsWith(QLatin1String("Summary of validation")) ||
            line.contains(QLatin1String("warning"), Qt::CaseInsensitive))
            continue;
        errors << line;
    }
    return errors;
}

QStringList Service::run(const QByteArray &startBlock, const Progress &progress) const
{
    Client &client = Client::instance();
    fb::Status status;
    XpbGuard attach{
        client.util()->getXpbBuilder(&status, Firebird::IXpbBuilder::SPB_ATTACH, nullptr, 0)};
    attach.builder->insertString(&status, isc_spb_user_name, m_userName.toUtf8().constData());
    if (!m_password.isEmpty())
        attach.builder->insertString(&status, isc_spb_password, m_password.toUtf8().constData());
    // Declares the file names to be UTF-8, matching the toUtf8() calls that fill the start blocks.
    attach.builder->insertTag(&status, isc_spb_utf8_filename);
    const QByteArray attachBlock = bufferOf(attach.builder, status);

    // Stays outside the try block: if attaching throws, there is no service to detach.
    Firebird::IService *service = client.provider()->attachServiceManager(
        &status, "service_mgr", unsigned(attachBlock.size()),
        reinterpret_cast<const unsigned char *>(attachBlock.constData()));

    QStringList lines;
    try {
        service->start(&status, unsigned(startBlock.size()),
                       reinterpret_cast<const unsigned char *>(startBlock.constData()));

        // One line per call, waiting at most a second for it.
        const unsigned char send[] = {isc_info_svc_timeout, 1, 0, 0, 0};
        const unsigned char receive[] = {isc_info_svc_line};
        std::vector<unsigned char> buffer(32 * 1024);
        bool finished = false;
        while (!finished) {
            service->query(&status, sizeof send, send, sizeof receive, receive,
                           unsigned(buffer.size()), buffer.data());
            const unsigned char *p = buffer.data();
            const unsigned char *end = p + buffer.size();
            // These describe a single answer and start afresh with each query.
            bool waiting = false;
            bool gotLine = false;
            unsigned lineLength = 0;
            while (p < end && *p != isc_info_end) {
                const unsigned char item = *p++;
                if (item == isc_info_svc_line) {
                    if (end - p < 2)
                        break;
                    lineLength = readShort(p);
                    p += 2;
                    // The stated length is cut to what the buffer still holds: 500 stated with 200
                    // bytes left reads 200.
                    if (lineLength > unsigned(end - p))
                        lineLength = unsigned(end - p);
                    gotLine = true;
                    if (lineLength > 0) {
                        const QString line = QString::fromUtf8(reinterpret_cast<const char *>(p),
                                                               qsizetype(lineLength));
                        lines << line;
                        if (progress)
                            progress(line);
                    }
                    p += lineLength;
                } else if (item == isc_info_svc_timeout || item == isc_info_data_not_ready) {
                    waiting = true;
                } else if (item == isc_info_truncated) {
                    break;
                } else {
                    break; // an item this loop never asked for
                }
            }
            // The action is still running. The null string gives the caller a sign of life about
            // once a second while no line comes, and the query is repeated.
            if (waiting) {
                if (progress)
                    progress(QString());
                continue;
            }
            // A line of length 12 leads to another query; a line of length 0, or an answer with no
            // line at all, ends the loop.
            finished = !gotLine || lineLength == 0;
        }
    } catch (...) {
        // The service is detached before the error goes on to the caller; validate() depends on
        // receiving it, as it takes its report from the message. Detaching uses a status of its
        // own, apart from that of the failed call.
        fb::endInterface(service, [](Firebird::IService *s) {
            fb::Status detachStatus;
            s->detach(&detachStatus);
        });
        throw;
    }
    fb::endInterface(service, [](Firebird::IService *s) {
        fb::Status detachStatus;
        s->detach(&detachStatus);
    });
    return lines;
}

} // namespace db
