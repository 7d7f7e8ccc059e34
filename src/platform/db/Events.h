#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

namespace db {

class Connection;

namespace fb {
class EventState;
}

// Listens for Firebird events (POST_EVENT) on a connection's database. The
// engine calls back on a thread of its own; the counts are handed over to
// the thread this object lives on, where posted() is emitted, and the wait
// is queued again from there. The first delivery after start() only sets
// the baseline (it reports what was counted before), so posted() means
// "posted since start()". Stops by itself before the connection detaches.
class EventListener : public QObject
{
    Q_OBJECT

public:
    // At most 15 names (one event block), each at most 255 bytes.
    EventListener(Connection *connection, const QStringList &names, QObject *parent = nullptr);
    ~EventListener() override;

    // Throws db::Error when the connection is closed or the engine refuses.
    void start();
    void stop();
    bool isListening() const { return m_events != nullptr; }
    // The engine has confirmed the wait (its first delivery came): what is
    // posted from now on is reported.
    bool isReady() const { return m_state && !m_baseline; }
    const QStringList &names() const { return m_names; }

signals:
    void ready();
    // Count: how many times name was posted (and committed) since the last signal.
    void posted(const QString &name, int count);

private:
    void deliver(const QByteArray &result);
    void queue();

    Connection *m_connection;
    QStringList m_names;
    QByteArray m_buffer; // event parameter block with the counts seen so far
    bool m_baseline = true;
    std::shared_ptr<fb::EventState> m_state;
    void *m_events = nullptr;   // Firebird::IEvents
    void *m_callback = nullptr; // the engine's way back, one for every wait
};

// The statement "EXECUTE BLOCK AS BEGIN POST_EVENT 'name'; END": run in a
// transaction, the event reaches listeners when that commits. Name: letters,
// digits and "_" only (db::Error otherwise).
QString postEventText(const QString &name);

} // namespace db
