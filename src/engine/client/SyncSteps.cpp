/*
 * Runs a transfer or a delay so that it ends exactly once, either by its own completion or by the
 * cancel handle. Both outcomes share one `ended` flag; whichever sets it first calls its
 * continuation, and the other returns without effect. The transport and timer callbacks hold the
 * handle weakly, while the handle's cancel action holds what is needed to stop the step.
 */
#include "engine/client/SyncSteps.h"

#include "engine/client/SyncCancelHandle.h"

namespace {

// The cancel action holds the step's continuation, which may hold the handle: drop it once the
// step is over, so the two do not keep each other alive.
void syncStepsRelease(const std::weak_ptr<SyncCancelHandle> &owner)
{
    if (const std::shared_ptr<SyncCancelHandle> handle = owner.lock())
        handle->setOnCancel({});
}

} // namespace

void SyncSteps::send(SyncTransport &transport, const SyncHTTPRequest &request,
                     const std::shared_ptr<SyncCancelHandle> &handle, SyncTransport::Done done)
{
    // A handle cancelled earlier ends the step here, before anything is sent; `done` then runs
    // before send() returns.
    if (handle->isCancelled()) {
        done(SyncURLError::cancelled);
        return;
    }
    auto ended = std::make_shared<bool>(false);
    auto finish = std::make_shared<SyncTransport::Done>(std::move(done));
    const std::shared_ptr<SyncTransfer> transfer = transport.send(
        request, [ended, finish, owner = std::weak_ptr<SyncCancelHandle>(handle)](SyncTransport::Result result) {
            if (std::exchange(*ended, true))
                return;
            // Released before the continuation runs, because that may start the next step on the
            // same handle, whose cancel action must not be wiped.
            syncStepsRelease(owner);
            (*finish)(std::move(result));
        });
    handle->setOnCancel([ended, finish, transfer] {
        // The flag is set before the transfer is cancelled, so an answer delivered from within
        // cancel() is dropped and the continuation runs once.
        if (std::exchange(*ended, true))
            return;
        if (transfer)
            transfer->cancel();
        (*finish)(SyncURLError::cancelled);
    });
}

void SyncSteps::wait(const RetryPolicy::Wait &wait, std::chrono::milliseconds delay,
                     const std::shared_ptr<SyncCancelHandle> &handle, std::function<void()> elapsed,
                     std::function<void()> cancelled)
{
    if (handle->isCancelled()) {
        cancelled();
        return;
    }
    if (delay.count() <= 0) {
        elapsed();
        return;
    }
    auto ended = std::make_shared<bool>(false);
    // An empty `wait` falls back to the timer; the reference binds to a temporary, which lives
    // until this function ends.
    const RetryPolicy::Wait &start = wait ? wait : RetryPolicy::Wait(&RetryPolicy::timerWait);
    const std::function<void()> stop =
        start(delay, [ended, elapsed = std::move(elapsed), owner = std::weak_ptr<SyncCancelHandle>(handle)] {
            if (std::exchange(*ended, true))
                return;
            syncStepsRelease(owner);
            elapsed();
        });
    handle->setOnCancel([ended, stop, cancelled = std::move(cancelled)] {
        if (std::exchange(*ended, true))
            return;
        // A wait may return no stop function, and calling an empty std::function would throw.
        if (stop)
            stop();
        cancelled();
    });
}
