#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QRunnable>
#include <QtCore/QThreadPool>
#include <QtCore/QtGlobal>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

/**
 * The one way work leaves the thread it was asked on. Everything runs on one pool of our own,
 * so the program keeps one set of threads (and of allocator heaps) however often it works. It
 * is not Qt's global pool: Qt's painting fills large areas on that one and waits for them, so
 * work holding every global thread would stop the window from painting until it ends.
 *
 * - `run`: one job whose value goes to an object on the application's thread (a window's read).
 * - `Pending`: one job whose value the starting thread takes itself later, doing other work
 *   meanwhile (a fingerprint beside a read).
 * - `forEachIndex`/`forEachChunk`: one large job in independent pieces, the calling thread among
 *   the workers (decoding thousands of rows).
 * - `post`: a call back to an object on the application's thread, such as progress.
 * - `release`: a large value freed where its milliseconds do not hold up the window.
 *
 * A caller that waits (`Pending`, the loops) never waits for a job no pool thread has taken:
 * it takes such a job back and runs it itself, so work nested on the pool cannot deadlock.
 *
 * At the program's end `stop` lets no further job begin and asks the running ones to end, so
 * that nothing of the program still runs when `main` returns and its statics go.
 */
class OffThread
{
    /**
     * A one-time signal from a pool thread to a waiting one. done() is the last its thread
     * does with it, so the waiter may destroy it as soon as wait() returns.
     */
    class Completion
    {
    public:
        void done();
        void wait();

    private:
        std::mutex m_lock;
        std::condition_variable m_changed;
        bool m_done = false;
    };

public:
    OffThread() = delete;

    /** What a job asked to end early throws; nobody waits for its value any more. */
    class Stopped : public std::exception
    {
    public:
        const char *what() const noexcept override { return "work stopped at the program's end"; }
    };

    /**
     * From now on a job of `run` or `post` that has not begun is dropped, `release` frees where
     * it is called, loops hand out no further piece, and long jobs that call throwIfStopped()
     * end there. Safe from any thread; for the program's end only, there is no undoing it.
     */
    static void stop();
    static bool isStopped();
    /** Long jobs call this between their steps. Throws Stopped after stop(), off the application's thread. */
    static void throwIfStopped();
    /** Waits up to `msecs` for the jobs still running; whether none is left. */
    static bool waitForJobs(int msecs);

    /** More rarely pays: the pieces then mostly wait for memory and the allocator. */
    static constexpr int maxLoopThreads = 4;

    /** The threads every job here runs on. */
    static QThreadPool &pool();

    /**
     * Calls `call(receiver)` on the application object's thread, later, and only while
     * `receiver` still exists then. Safe from any thread.
     */
    template <typename Receiver, typename Call>
    static void post(const QPointer<Receiver> &receiver, Call call)
    {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [receiver, call = std::move(call)]() mutable {
                if (receiver && !isStopped())
                    call(*receiver);
            },
            Qt::QueuedConnection);
    }

    /**
     * Runs `work` on the pool and hands its value to `done` on the application object's thread,
     * only while `context` still exists. `work` must touch nothing of the caller's objects;
     * what it throws reaches `done` as the exception.
     */
    template <typename T>
    static void run(QObject *context, std::function<T()> work,
                    std::function<void(std::optional<T>, std::exception_ptr)> done)
    {
        if (isStopped())
            return;
        const QPointer<QObject> guard(context);
        pool().start([guard, work = std::move(work), done = std::move(done)]() mutable {
            if (isStopped())
                return;
            std::optional<T> value;
            std::exception_ptr error;
            try {
                value.emplace(work());
            } catch (...) {
                error = std::current_exception();
            }
            post(guard, [done = std::move(done), value = std::move(value), error](QObject &) mutable {
                done(std::move(value), error);
            });
        });
    }

    /** Lets go of `value` on the pool; the caller must hold the only reference. */
    template <typename T>
    static void release(T value)
    {
        if (isStopped())
            return;
        pool().start([value = std::move(value)]() mutable { value = T(); });
    }

    /**
     * A job started on the pool whose value the starting thread takes with take(). Dropped
     * untaken, a job no pool thread has begun never runs, as nobody wants its value; one
     * running is waited for, since it may use what its owner holds.
     */
    template <typename T>
    class Pending
    {
    public:
        Pending() = default;
        explicit Pending(std::function<T()> work) : m_job(std::make_unique<Job>(std::move(work)))
        {
            m_job->setAutoDelete(false);
            pool().start(m_job.get());
        }
        Pending(Pending &&) noexcept = default;
        Pending &operator=(Pending &&other) noexcept
        {
            drop();
            m_job = std::move(other.m_job);
            return *this;
        }
        ~Pending() { drop(); }

        /** Waits for the value, or runs the job here if no pool thread has begun it; once. */
        T take()
        {
            Q_ASSERT(m_job);
            if (pool().tryTake(m_job.get()))
                m_job->run();
            else
                m_job->finished.wait();
            const std::unique_ptr<Job> job = std::move(m_job);
            if (job->error)
                std::rethrow_exception(job->error);
            return std::move(*job->value);
        }

    private:
        struct Job : QRunnable
        {
            explicit Job(std::function<T()> work) : work(std::move(work)) {}
            void run() override
            {
                try {
                    throwIfStopped();
                    value.emplace(work());
                } catch (...) {
                    error = std::current_exception();
                }
                work = nullptr;
                finished.done();
            }
            std::function<T()> work;
            std::optional<T> value;
            std::exception_ptr error;
            Completion finished;
        };

        void drop()
        {
            if (m_job && !pool().tryTake(m_job.get()))
                m_job->finished.wait();
            m_job.reset();
        }

        std::unique_ptr<Job> m_job;
    };

    /**
     * Calls work(i) for every i below count, on up to `threads` threads, each taking the next
     * index when it is free. When calls throw, the exception of the lowest index is thrown
     * after all have ended, as a loop in order would throw it.
     */
    template <typename Work>
    static void forEachIndex(qsizetype count, const Work &work, int threads = maxLoopThreads)
    {
        forEachMappedIndex(count, [](qsizetype k) { return k; }, work, threads);
    }

    /**
     * As forEachIndex, but the indexes with the largest sizeOf(i) are begun first, so that no
     * large piece is left running alone at the end.
     */
    template <typename Size, typename Work>
    static void forEachIndexLargestFirst(qsizetype count, const Size &sizeOf, const Work &work,
                                         int threads = maxLoopThreads)
    {
        std::vector<qsizetype> order(static_cast<size_t>(count));
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&sizeOf](qsizetype a, qsizetype b) { return sizeOf(a) > sizeOf(b); });
        forEachMappedIndex(count, [&order](qsizetype k) { return order[size_t(k)]; }, work, threads);
    }

    /**
     * For loops over large pieces that mostly compute, such as pages to parse or files to
     * inflate: every core but one, and never fewer than maxLoopThreads.
     */
    static int wideLoopThreads();

    /**
     * Calls work(first, end) over [0, count) in up to maxLoopThreads chunks of at least
     * `minimum` items, side by side; what a chunk throws is thrown as forEachIndex throws it.
     */
    template <typename Work>
    static void forEachChunk(std::size_t count, std::size_t minimum, const Work &work)
    {
        if (count == 0)
            return;
        const std::size_t chunks =
            std::clamp<std::size_t>(count / std::max<std::size_t>(minimum, 1), 1, maxLoopThreads);
        forEachIndex(qsizetype(chunks), [&](qsizetype index) {
            work(count * std::size_t(index) / chunks, count * std::size_t(index + 1) / chunks);
        });
    }

private:
    template <typename Map, typename Work>
    static void forEachMappedIndex(qsizetype count, const Map &indexAt, const Work &work, int threads)
    {
        std::atomic<qsizetype> next = 0;
        std::mutex failureLock;
        qsizetype failedIndex = count;
        std::exception_ptr failure;
        const std::function<void()> drain = [&] {
            for (qsizetype k = next++; k < count; k = next++) {
                const qsizetype i = indexAt(k);
                try {
                    throwIfStopped();
                    work(i);
                } catch (...) {
                    const std::lock_guard lock(failureLock);
                    if (i < failedIndex) {
                        failedIndex = i;
                        failure = std::current_exception();
                    }
                }
            }
        };
        drainTogether(int(std::min<qsizetype>(count, threads)), drain);
        if (failure)
            std::rethrow_exception(failure);
    }

    /** Runs `drain` on this thread and on up to threads - 1 pool threads, until all return. */
    static void drainTogether(int threads, const std::function<void()> &drain);
};
