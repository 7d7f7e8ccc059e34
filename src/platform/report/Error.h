#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace report {

// Every failure of the report engine: a template that cannot be read or
// written, an expression naming something unknown, an output that cannot be
// opened. line and column point into the template file when known (from 1).
class Error : public std::exception
{
public:
    explicit Error(QString message, int line = 0, int column = 0);

    const QString &message() const { return m_message; }
    int line() const { return m_line; }
    int column() const { return m_column; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    int m_line;
    int m_column;
    QByteArray m_utf8;
};

} // namespace report
