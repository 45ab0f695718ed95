#pragma once

#include "engine/transport/SyncTransport.h"

#include <functional>
#include <memory>
#include <variant>

class SyncCancelHandle;
struct SyncEndpoint;

/**
 * One request of the side clients (change history, pet photos): no retry; a cancel is a
 * cancellation, every other URL error offline, another origin or a redirect foreignOrigin.
 */
class SyncSideExchange
{
public:
    enum class Failure { offline, foreignOrigin, cancelled };
    using Result = std::variant<SyncHTTPResponse, Failure>;

    SyncSideExchange() = delete;

    /** A 304 passes only when `notModifiedAllowed`; every other 3xx is foreignOrigin. */
    static std::shared_ptr<SyncCancelHandle> send(const std::shared_ptr<SyncTransport> &transport,
                                                  const SyncEndpoint &endpoint,
                                                  const SyncHTTPRequest &request,
                                                  bool notModifiedAllowed,
                                                  std::function<void(Result)> done);

    /** The code of the server's error body; "unknown" when the body is not one. */
    static QString errorCode(const QByteArray &body);
};
