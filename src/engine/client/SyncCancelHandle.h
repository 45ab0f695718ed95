#pragma once

#include <functional>

/**
 * The caller's hold on a running request: cancel() ends it at once with a cancellation, in a
 * transfer or in a retry wait. The operation names what cancelling its current step means.
 */
class SyncCancelHandle
{
public:
    /** Runs the current step's action once; later calls do nothing. */
    void cancel();
    bool isCancelled() const { return m_cancelled; }

    /** Replaces the action of the step before; runs it at once when already cancelled. */
    void setOnCancel(std::function<void()> action);

private:
    bool m_cancelled = false;
    std::function<void()> m_onCancel;
};
