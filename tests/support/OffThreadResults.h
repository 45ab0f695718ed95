#pragma once

#include "base/thread/OffThread.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QThreadPool>

/**
 * Waits until the work on the work threads has ended and hands what it sent back to this
 * thread (the `done` of OffThread::run) to its receivers, as the event loop would. Work that those
 * results start in turn is not waited for. False when the work is still running after
 * `timeoutMs`.
 */
[[nodiscard]] inline bool applyOffThreadResults(int timeoutMs = 5000)
{
    if (!OffThread::pool().waitForDone(timeoutMs))
        return false;
    // Each piece of work posts its result before its thread counts as free.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    return true;
}
