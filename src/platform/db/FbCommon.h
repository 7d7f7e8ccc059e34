#pragma once

// Internal to the db layer: the Firebird C++ interface and the status
// wrapper that turns engine errors into db::Error.

#include "db/Error.h"

#include <firebird/Interface.h>

#include <QString>

namespace db::fb {

// Builds the layer's error from an engine status: the engine's full text, the
// first GDS code and the SQLCODE.
Error errorFromStatus(Firebird::IStatus *status);

// An engine status that throws db::Error as soon as a call reports an error.
class Status : public Firebird::BaseStatusWrapper<Status>
{
public:
    Status();
    ~Status();
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;

    static void checkException(Status *status)
    {
        if (status->dirty && (status->getState() & Firebird::IStatus::STATE_ERRORS))
            throw errorFromStatus(status->status);
    }
};

// Ends an interface whose closing call (commit, rollback, close, free,
// detach) may fail: on failure the engine keeps the object alive, so the
// reference is dropped here instead and the error passed on.
template<typename Iface, typename Call> void endInterface(Iface *&object, Call call)
{
    if (!object)
        return;
    Iface *o = object;
    object = nullptr;
    try {
        call(o);
    } catch (...) {
        o->release();
        throw;
    }
}

} // namespace db::fb
