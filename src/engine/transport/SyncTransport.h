#pragma once

#include "engine/transport/SyncHTTP.h"
#include "engine/transport/SyncURLError.h"

#include <functional>
#include <memory>
#include <variant>

/** A request on its way; cancel() ends it with SyncURLError::cancelled unless it has ended. */
class SyncTransfer
{
public:
    virtual ~SyncTransfer() = default;
    virtual void cancel() = 0;
};

/**
 * The one road to the sync server. An answer or an error comes back through `done`, exactly
 * once and always later: on the event loop of the thread that called send(), never inside
 * send() itself. A transport destroyed first ends what it still runs with cancelled.
 */
class SyncTransport
{
public:
    using Result = std::variant<SyncHTTPResponse, SyncURLError>;
    using Done = std::function<void(Result)>;

    virtual ~SyncTransport() = default;

    virtual std::shared_ptr<SyncTransfer> send(const SyncHTTPRequest &request, Done done) = 0;
};
