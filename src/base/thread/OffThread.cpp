#include "base/thread/OffThread.h"

#include <QtCore/QThread>

#include <vector>

namespace {

std::atomic<bool> stopped = false;

} // namespace

QThreadPool &OffThread::pool()
{
    static QThreadPool threads;
    return threads;
}

int OffThread::wideLoopThreads()
{
    return std::max(maxLoopThreads, QThread::idealThreadCount() - 1);
}

void OffThread::stop()
{
    // Not QThreadPool::clear(): a waiting owner takes its unbegun job back from the queue.
    stopped = true;
}

bool OffThread::isStopped()
{
    return stopped.load(std::memory_order_relaxed);
}

void OffThread::throwIfStopped()
{
    if (!isStopped())
        return;
    // What runs on the application's thread at the end is the ending itself.
    const QCoreApplication *application = QCoreApplication::instance();
    if (application && QThread::currentThread() == application->thread())
        return;
    throw Stopped();
}

bool OffThread::waitForJobs(int msecs)
{
    return pool().waitForDone(msecs);
}

void OffThread::Completion::done()
{
    // Notified under the lock: the waiter can only return, and destroy this, after unlocking.
    const std::lock_guard lock(m_lock);
    m_done = true;
    m_changed.notify_all();
}

void OffThread::Completion::wait()
{
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [this] { return m_done; });
}

void OffThread::drainTogether(int threads, const std::function<void()> &drain)
{
    struct Helper : QRunnable
    {
        explicit Helper(const std::function<void()> &drain) : drain(drain) { setAutoDelete(false); }
        void run() override
        {
            drain();
            finished.done();
        }
        const std::function<void()> &drain;
        Completion finished;
    };
    QThreadPool &workers = pool();
    std::vector<std::unique_ptr<Helper>> helpers;
    for (int t = 1; t < threads; ++t) {
        helpers.push_back(std::make_unique<Helper>(drain));
        workers.start(helpers.back().get());
    }
    drain();
    // A helper no pool thread has begun would find nothing left to do.
    for (const std::unique_ptr<Helper> &helper : helpers) {
        if (!workers.tryTake(helper.get()))
            helper->finished.wait();
    }
}
