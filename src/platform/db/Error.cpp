#include "db/Error.h"

namespace db {

Error::Error(QString message, QString className, long gdsCode, int sqlCode)
    : m_message(std::move(message))
    , m_className(std::move(className))
    , m_gdsCode(gdsCode)
    , m_sqlCode(sqlCode)
    , m_utf8(m_message.toUtf8())
{}

bool isConnectionLoss(long gdsCode)
{
    switch (gdsCode) {
    case 335544528: // database shut down
    case 335544721: // unable to complete network request
    case 335544726: // error reading data from the connection
    case 335544727: // error writing data to the connection
    case 335544741: // connection lost to database
    case 335544856: // connection shutdown
        return true;
    default:
        return false;
    }
}

} // namespace db
