/*
 * The first process to listen on the name becomes the holder; a later one fails to listen and can
 * connect to the same name to send a raise request instead. The holder reads each connection
 * through the event loop and emits raiseRequested() on an exact match. The sending side blocks and
 * needs no event loop. Both sides take the bytes from raiseRequest(), so they cannot drift apart.
 */
#include "os/SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

namespace os {

namespace {
// Must stay at least as large as the request, which is 6 bytes.
constexpr int MaxRequestBytes = 16;
}

SingleInstance::SingleInstance(QString name, QObject *parent)
    : QObject(parent)
    , m_name(std::move(name))
{}

SingleInstance::~SingleInstance() = default;

QByteArray SingleInstance::raiseRequest()
{
    return QByteArrayLiteral("raise\n");
}

bool SingleInstance::tryAcquire()
{
    // Calling again while holding the lock succeeds without a second listen().
    if (m_server)
        return true;
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    server->setMaxPendingConnections(4);
    if (!server->listen(m_name)) {
        delete server;
        return false;
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    return true;
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        QPointer<QLocalSocket> guard(socket);
        // A peer gets a short time to send the request; anything else is dropped.
        QTimer::singleShot(2000, socket, [guard] {
            if (guard)
                guard->abort();
        });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() > MaxRequestBytes) {
                socket->abort();
                return;
            }
            const QByteArray expected = raiseRequest();
            // A partial request, say 3 of 6 bytes, stays buffered until the next readyRead.
            if (socket->bytesAvailable() < expected.size())
                return;
            const QByteArray data = socket->readAll();
            socket->disconnectFromServer();
            if (data == expected)
                emit raiseRequested();
        });
    }
}

bool SingleInstance::requestRaise(int timeoutMs) const
{
    QLocalSocket socket;
    // Must match the server's option, or the name would be looked up elsewhere.
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(m_name);
    // The timeout applies to each wait separately, so the call can block for up to three times
    // timeoutMs.
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(raiseRequest());
    const bool written = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return written;
}

} // namespace os
