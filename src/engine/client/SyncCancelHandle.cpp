/*
 * Runs the current step's cancel action once, even if the cancel came before that step was set.
 */
#include "engine/client/SyncCancelHandle.h"

#include <utility>

void SyncCancelHandle::cancel()
{
    if (m_cancelled)
        return;
    // Set before the action runs, so a nested cancel() returns early.
    m_cancelled = true;
    if (const std::function<void()> action = std::exchange(m_onCancel, {}))
        action();
}

void SyncCancelHandle::setOnCancel(std::function<void()> action)
{
    if (m_cancelled) {
        if (action)
            action();
        return;
    }
    m_onCancel = std::move(action);
}
