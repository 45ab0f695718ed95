#pragma once

#include <QtCore/QtGlobal>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

/** Runs the independent pieces of one large job on a few cores, the calling thread among them. */
class SeveralThreads
{
public:
    SeveralThreads() = delete;

    /** More rarely pays: the pieces then mostly wait for memory and the allocator. */
    static constexpr unsigned maxThreads = 4;

    /**
     * Calls work(i) for every i below count, each thread taking the next index when it is
     * free. When calls throw, the exception of the lowest index is thrown after every thread
     * has finished, as a loop in order would throw it.
     */
    template <typename Work>
    static void forEachIndex(qsizetype count, const Work &work)
    {
        const qsizetype threads =
            std::min<qsizetype>({count, maxThreads, std::max(1u, std::thread::hardware_concurrency())});
        std::atomic<qsizetype> next = 0;
        std::mutex failureLock;
        qsizetype failedIndex = count;
        std::exception_ptr failure;
        const auto drain = [&] {
            for (qsizetype i = next++; i < count; i = next++) {
                try {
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
        std::vector<std::thread> helpers;
        for (qsizetype t = 1; t < threads; ++t) {
            try {
                helpers.emplace_back(drain);
            } catch (const std::system_error &) {
                break; // fewer threads do the same work
            }
        }
        drain();
        for (std::thread &helper : helpers)
            helper.join();
        if (failure)
            std::rethrow_exception(failure);
    }

    /**
     * Calls work(first, end) over [0, count) in up to maxThreads chunks of at least `minimum`
     * items, side by side; what a chunk throws is thrown as forEachIndex throws it.
     */
    template <typename Work>
    static void forEachChunk(std::size_t count, std::size_t minimum, const Work &work)
    {
        const std::size_t chunks = std::clamp<std::size_t>(count / std::max<std::size_t>(minimum, 1), 1, maxThreads);
        if (count == 0)
            return;
        forEachIndex(qsizetype(chunks), [&](qsizetype index) {
            work(count * std::size_t(index) / chunks, count * std::size_t(index + 1) / chunks);
        });
    }
};
