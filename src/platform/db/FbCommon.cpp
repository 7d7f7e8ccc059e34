/*
 * Connects the engine's status reporting to db::Error. A Status wraps a status object obtained
 * from the client's master interface, and errorFromStatus() formats its text and extracts the
 * codes.
 */
#include "db/FbCommon.h"

#include "db/Client.h"

#include <vector>

namespace db::fb {

Status::Status()
    : BaseStatusWrapper(Client::instance().master()->getStatus())
{}

Status::~Status()
{
    dispose();
}

namespace {

long firstGdsCode(const intptr_t *v)
{
    while (v && *v != isc_arg_end) {
        if (v[0] == isc_arg_gds)
            return long(v[1]);
        // Entries are a tag and one value, except counted strings, which take a tag, a length and
        // a pointer.
        v += v[0] == isc_arg_cstring ? 3 : 2;
    }
    return 0;
}

} // namespace

Error errorFromStatus(Firebird::IStatus *status)
{
    Client &client = Client::instance();
    const intptr_t *vector = status->getErrors();
    std::vector<char> buffer(4096);
    unsigned length = client.util()->formatStatus(buffer.data(), unsigned(buffer.size()), status);
    // A result that fills the buffer may be cut short, so the text is formatted once more with 64
    // KB.
    if (length >= buffer.size() - 1) {
        buffer.resize(65536);
        length = client.util()->formatStatus(buffer.data(), unsigned(buffer.size()), status);
    }
    length = std::min<unsigned>(length, unsigned(buffer.size()));
    QString message = QString::fromUtf8(buffer.data(), qsizetype(length)).trimmed();
    return Error(message, QStringLiteral("EIBCError"), firstGdsCode(vector),
                 client.sqlCode(vector));
}

} // namespace db::fb
