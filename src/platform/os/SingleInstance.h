#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace os {

// A machine-wide lock held for the life of the process: a listening socket in
// Linux's abstract namespace. Only one process can listen on a name, the
// kernel frees it when the holder dies (also by a crash), and it needs no file.
// The holder accepts one short fixed request that asks it to come forward.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(QString name, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process now holds the lock.
    bool tryAcquire();
    bool isHolder() const { return m_server != nullptr; }

    // Asks the holder to come forward; true when the request was delivered.
    bool requestRaise(int timeoutMs = 1000) const;

    static QByteArray raiseRequest();

signals:
    void raiseRequested();

private:
    void onNewConnection();

    QString m_name;
    QLocalServer *m_server = nullptr;
};

} // namespace os
