/*
 * Converts the message to UTF-8 up front, so what() need not allocate.
 */
#include "report/Error.h"

namespace report {

Error::Error(QString message, int line, int column)
    : m_message(std::move(message))
    , m_line(line)
    , m_column(column)
    , m_utf8(m_message.toUtf8())
{}

} // namespace report
