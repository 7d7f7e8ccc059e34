/*
 * Builds the exception complete, encoding the stored message as UTF-8 up front so what() can hand
 * out a pointer without allocating.
 */
#include "db/Error.h"

namespace db {

Error::Error(QString message, QString className, long gdsCode, int sqlCode)
    : m_message(std::move(message))
    , m_className(std::move(className))
    , m_gdsCode(gdsCode)
    , m_sqlCode(sqlCode)
    , m_utf8(m_message.toUtf8())
{}

} // namespace db
