#pragma once

#include "engine/client/RetryPolicy.h"
#include "engine/transport/SyncTransport.h"

#include <functional>
#include <memory>

class SyncCancelHandle;

/**
 * The two steps every request of the wire side is made of, each ended by the caller's cancel
 * handle at once: a cancelled send ends with SyncURLError::cancelled (a later answer of the
 * transport is dropped), a cancelled wait with `cancelled`.
 */
class SyncSteps
{
public:
    SyncSteps() = delete;

    static void send(SyncTransport &transport, const SyncHTTPRequest &request,
                     const std::shared_ptr<SyncCancelHandle> &handle, SyncTransport::Done done);
    static void wait(const RetryPolicy::Wait &wait, std::chrono::milliseconds delay,
                     const std::shared_ptr<SyncCancelHandle> &handle, std::function<void()> elapsed,
                     std::function<void()> cancelled);
};
