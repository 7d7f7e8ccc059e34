/*
 * Waits for database events and turns the engine's running counts into posted() signals. start()
 * zeroes the counts in the parameter block and queues a wait; the engine's callback copies the new
 * block and posts it to the listener's thread, where deliver() compares it with the stored one,
 * emits the differences and queues the next wait. The shared state's mutex covers the handover
 * between the two threads, and stop() clears that state before cancelling the wait. A separate
 * helper builds the statement that posts an event.
 */
#include "db/Events.h"

#include "db/Connection.h"
#include "db/Error.h"
#include "db/FbCommon.h"

#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>

namespace db {

namespace fb {

// What the engine's thread and the listener's thread share: the listener is
// cleared under the lock before it goes, so a late callback finds nobody.
class EventState
{
public:
    std::mutex mutex;
    QObject *context = nullptr;
    std::function<void(const QByteArray &)> handler;
};

namespace {

class Callback final : public Firebird::IEventCallbackImpl<Callback, Firebird::ThrowStatusWrapper>
{
public:
    explicit Callback(std::shared_ptr<EventState> state)
        : m_state(std::move(state))
    {}

    void addRef() override { ++m_refs; }
    int release() override
    {
        if (--m_refs == 0) {
            delete this;
            return 0;
        }
        return 1;
    }

    // On the engine's thread: copy, then hand over to the listener's thread.
    void eventCallbackFunction(unsigned length, const unsigned char *events) override
    {
        const QByteArray copy(reinterpret_cast<const char *>(events), qsizetype(length));
        // Held until the call is queued, so stop() cannot clear the context, and the listener
        // cannot go, between the check and invokeMethod().
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (!m_state->context)
            return;
        QMetaObject::invokeMethod(
            m_state->context,
            [state = m_state, copy] {
                // The handler is copied out and run without the lock: deliver() emits signals, and
                // a slot that calls stop() would lock the same mutex again and deadlock. A
                // delivery queued before stop() finds an empty handler here and is dropped.
                std::function<void(const QByteArray &)> handler;
                {
                    std::lock_guard<std::mutex> inner(state->mutex);
                    handler = state->handler;
                }
                if (handler)
                    handler(copy);
            },
            Qt::QueuedConnection);
    }

private:
    // Starts at one for the reference the listener holds, which stop() gives back; the object
    // deletes itself on whichever release comes last.
    std::atomic<int> m_refs{1};
    std::shared_ptr<EventState> m_state;
};

quint32 readCount(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    // Counts are stored low byte first, whatever the host's byte order: 02 01 00 00 reads as 2 +
    // 256 = 258.
    return quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24;
}

// Accepts ASCII letters, digits and underscores only, because postEventText() pastes the name
// between quotes and an apostrophe would end the literal early.
bool validName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        if (!((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
              u == '_'))
            return false;
    }
    return true;
}

} // namespace
} // namespace fb

EventListener::EventListener(Connection *connection, const QStringList &names, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
    , m_names(names)
{
    if (names.isEmpty() || names.size() > 15)
        throw Error(QStringLiteral("An event listener takes 1 to 15 names"));
    m_buffer.append(char(1)); // EPB_version1
    for (const QString &name : names) {
        const QByteArray bytes = name.toUtf8();
        // The limit is on UTF-8 bytes, not characters, since the length has to fit the single byte
        // written in front of the name.
        if (bytes.isEmpty() || bytes.size() > 255)
            throw Error(QStringLiteral("Invalid event name '%1'").arg(name));
        // Each entry is a length byte, the name and a four-byte count: "abc" takes 1 + 3 + 4 = 8
        // bytes, so with the version byte a block for it alone is 9 bytes long and its count
        // starts at offset 5.
        m_buffer.append(char(bytes.size()));
        m_buffer.append(bytes);
        m_buffer.append(4, '\0');
    }
    if (connection) {
        QObject::connect(connection, &Connection::aboutToDisconnect, this, &EventListener::stop);
    }
}

EventListener::~EventListener()
{
    // Must come before the members are destroyed: it detaches the handler, which captures a plain
    // pointer to this object.
    stop();
}

void EventListener::start()
{
    if (isListening())
        return;
    if (!m_connection || !m_connection->attachment())
        throw Error(QStringLiteral("The connection to the database is not open"));
    // Counts from nothing, as on the first start: the engine answers at once
    // with what it has counted, which becomes the baseline.
    for (int pos = 1; pos < m_buffer.size();) {
        // Read as unsigned, because where char is signed a length of 200 would come out as -56 and
        // the walk would go astray.
        const int length = quint8(m_buffer.at(pos));
        std::fill_n(m_buffer.data() + pos + 1 + length, 4, '\0');
        pos += 1 + length + 4;
    }
    m_state = std::make_shared<fb::EventState>();
    m_state->context = this;
    m_state->handler = [this](const QByteArray &result) { deliver(result); };
    m_baseline = true;
    queue();
}

void EventListener::queue()
{
    // One callback for every wait, held until the listener stops, so a call
    // still running on the engine's thread never meets a freed object.
    if (!m_callback)
        m_callback = new fb::Callback(m_state);
    fb::Status status;
    // The status wrapper throws on an engine error before the assignment happens, so m_events
    // stays null and isListening() stays false after a refused wait.
    m_events = m_connection->attachment()->queEvents(
        &status, static_cast<fb::Callback *>(m_callback), unsigned(m_buffer.size()),
        reinterpret_cast<const unsigned char *>(m_buffer.constData()));
}

void EventListener::stop()
{
    if (m_state) {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->context = nullptr;
        m_state->handler = nullptr;
    }
    // Done only after the lock's scope has closed, because dropping the last reference destroys
    // the mutex.
    m_state.reset();
    if (auto *events = static_cast<Firebird::IEvents *>(m_events)) {
        m_events = nullptr;
        try {
            // A successful cancel() also lets go of the interface; release() is therefore called
            // only when it fails.
            fb::Status status;
            events->cancel(&status);
        } catch (const Error &) {
            // Already delivered or the attachment is gone: only let go.
            events->release();
        }
    }
    if (m_callback) {
        static_cast<fb::Callback *>(m_callback)->release();
        m_callback = nullptr;
    }
}

void EventListener::deliver(const QByteArray &result)
{
    if (!m_state)
        return;
    // The wait that just fired is spent.
    if (auto *events = static_cast<Firebird::IEvents *>(m_events)) {
        m_events = nullptr;
        events->release();
    }
    QList<std::pair<QString, int>> counts;
    // The offsets come from the stored block, so a result of another size is not read: no counts
    // are reported and the old block is kept.
    if (result.size() == m_buffer.size()) {
        int pos = 1;
        for (const QString &name : std::as_const(m_names)) {
            const int length = quint8(m_buffer.at(pos));
            const int at = pos + 1 + length;
            const quint32 before = fb::readCount(m_buffer.constData() + at);
            const quint32 now = fb::readCount(result.constData() + at);
            // A stored 3 and a new 5 report 2. The baseline delivery reports nothing here, but its
            // counts are still stored below.
            if (now > before && !m_baseline)
                counts.append({name, int(now - before)});
            pos = at + 4;
        }
        // The next wait is queued with these counts, so later differences are measured from this
        // delivery.
        m_buffer = result;
    }
    const bool first = m_baseline;
    // Cleared before ready() is emitted, so a slot that asks isReady() already gets true.
    m_baseline = false;
    // A slot may delete or stop the listener. The guarded pointer detects the first and an empty
    // m_state the second, and members are not touched again after a deletion.
    QPointer<EventListener> self(this);
    if (first) {
        emit ready();
        if (!self || !m_state)
            return;
    }
    for (const auto &c : std::as_const(counts)) {
        emit posted(c.first, c.second);
        if (!self || !m_state)
            return;
    }
    if (m_connection && m_connection->attachment()) {
        try {
            queue();
        } catch (const Error &e) {
            qWarning("db: cannot wait for events again: %s", e.what());
        }
    }
}

QString postEventText(const QString &name)
{
    if (!fb::validName(name))
        throw Error(QStringLiteral("Invalid event name '%1'").arg(name));
    return QStringLiteral("EXECUTE BLOCK AS BEGIN POST_EVENT '%1'; END").arg(name);
}

} // namespace db
