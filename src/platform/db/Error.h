#pragma once

#include <QString>
#include <exception>

namespace db {

// Every failure of the data-access layer. The message is the engine's full
// text where the engine reported it; gdsCode and sqlCode are 0 otherwise.
class Error : public std::exception
{
public:
    explicit Error(QString message, QString className = QStringLiteral("EDatabaseError"),
                   long gdsCode = 0, int sqlCode = 0);

    const QString &message() const { return m_message; }
    const QString &className() const { return m_className; }
    long gdsCode() const { return m_gdsCode; }
    int sqlCode() const { return m_sqlCode; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QString m_className;
    long m_gdsCode;
    int m_sqlCode;
    QByteArray m_utf8;
};

// The engine's codes for an attachment that is gone: the network failed on
// the way to the server or back, the server or the database was shut down.
bool isConnectionLoss(long gdsCode);

} // namespace db
