#include "base/thread/OffThread.h"

#include "support/OffThreadResults.h"

#include <gtest/gtest.h>

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QThreadPool>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

/** Opened once by one thread, waited for by others; waits end after a minute regardless. */
class Gate
{
public:
    void open()
    {
        const std::lock_guard lock(m_lock);
        m_open = true;
        m_opened.notify_all();
    }
    bool waitOpen(std::chrono::milliseconds bound = std::chrono::minutes(1))
    {
        std::unique_lock lock(m_lock);
        return m_opened.wait_for(lock, bound, [this] { return m_open; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_opened;
    bool m_open = false;
};

/**
 * Starts a job on every work thread that waits until `release` opens, longer than any wait of
 * a test meanwhile; true once all of them run.
 */
bool holdEveryWorkThread(Gate &release)
{
    struct Busy
    {
        Gate all;
        std::atomic<int> occupied = 0;
    };
    const auto busy = std::make_shared<Busy>();
    const int threads = OffThread::pool().maxThreadCount();
    for (int t = 0; t < threads; ++t) {
        OffThread::pool().start([busy, threads, &release] {
            if (++busy->occupied == threads)
                busy->all.open();
            release.waitOpen(std::chrono::minutes(3));
        });
    }
    return busy->all.waitOpen();
}

struct LoopCase
{
    qsizetype count;
    std::vector<qsizetype> failing;
    qsizetype thrown; // -1: nothing thrown
};

class OffThreadLoop : public testing::TestWithParam<LoopCase>
{
};

} // namespace

TEST_P(OffThreadLoop, CallsEveryIndexOnceAndThrowsWhatALoopInOrderWould)
{
    const LoopCase &loop = GetParam();
    // In index order, and begun from the last index on every core but one: either way the
    // lowest failing index is what is thrown.
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "begun backwards" : "in order");
        std::vector<std::atomic<int>> calls(size_t(loop.count));
        const auto work = [&](qsizetype i) {
            ++calls[size_t(i)];
            if (std::find(loop.failing.begin(), loop.failing.end(), i) != loop.failing.end())
                throw std::runtime_error(std::to_string(i));
        };
        qsizetype thrown = -1;
        try {
            if (reversed)
                OffThread::forEachIndexLargestFirst(
                    loop.count, [](qsizetype i) { return i; }, work, OffThread::wideLoopThreads());
            else
                OffThread::forEachIndex(loop.count, work);
        } catch (const std::runtime_error &error) {
            thrown = std::stoll(error.what());
        }
        EXPECT_EQ(thrown, loop.thrown);
        for (const std::atomic<int> &count : calls)
            EXPECT_EQ(count.load(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OffThreadLoop,
                         testing::Values(LoopCase{0, {}, -1}, LoopCase{1, {}, -1}, LoopCase{1000, {}, -1},
                                         LoopCase{1000, {999, 17, 400}, 17}, LoopCase{3, {0}, 0}));

TEST(OffThread, ChunksCoverTheRangeWithoutGapsOrOverlaps)
{
    std::vector<std::atomic<int>> calls(1001);
    OffThread::forEachChunk(calls.size(), 10, [&](size_t first, size_t end) {
        for (size_t i = first; i < end; ++i)
            ++calls[i];
    });
    for (const std::atomic<int> &count : calls)
        EXPECT_EQ(count.load(), 1);
}

// Every pool thread busy with a job that waits for more work on the pool: the waiters take the
// work no thread has begun back and do it themselves.
TEST(OffThread, WorkNestedOnABusyPoolFinishes)
{
    const int jobs = OffThread::pool().maxThreadCount() * 2;
    std::atomic<int> done = 0;
    std::vector<OffThread::Pending<int>> outer;
    for (int j = 0; j < jobs; ++j) {
        outer.emplace_back([&done] {
            OffThread::Pending<int> inner([] { return 1; });
            OffThread::forEachIndex(8, [&done](qsizetype) { ++done; });
            return inner.take();
        });
    }
    int sum = 0;
    for (OffThread::Pending<int> &job : outer)
        sum += job.take();
    EXPECT_EQ(sum, jobs);
    EXPECT_EQ(done.load(), jobs * 8);
}

TEST(OffThread, PendingHandsOverItsValueOrWhatItThrew)
{
    OffThread::Pending<int> value([] { return 42; });
    EXPECT_EQ(value.take(), 42);
    OffThread::Pending<int> failing([]() -> int { throw std::runtime_error("kaputt"); });
    EXPECT_THROW(failing.take(), std::runtime_error);
}

TEST(OffThread, APendingJobRunningWhenDroppedIsWaitedForBeforeWhatItUsesGoesAway)
{
    auto begun = std::make_unique<Gate>();
    auto flag = std::make_unique<std::atomic<bool>>(false);
    {
        OffThread::Pending<bool> job([&begun, &flag] {
            begun->open();
            // Long enough that the drop below comes while it runs.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            flag->store(true);
            return true;
        });
        ASSERT_TRUE(begun->waitOpen());
    }
    EXPECT_TRUE(flag->load());
}

// A broken archive's error need not wait for its fingerprint: a job nobody wants any more and
// no thread has begun is let go unrun, when dropped and when replaced alike.
TEST(OffThread, APendingJobDroppedBeforeAnyThreadBeganItNeverRuns)
{
    Gate release;
    ASSERT_TRUE(holdEveryWorkThread(release));

    std::atomic<int> ran = 0;
    {
        OffThread::Pending<int> replaced([&ran] { return ++ran; });
        replaced = OffThread::Pending<int>([&ran] { return ++ran; });
    }
    // Taken, a job no thread has begun runs here.
    OffThread::Pending<int> taken([] { return 7; });
    EXPECT_EQ(taken.take(), 7);

    release.open();
    ASSERT_TRUE(OffThread::pool().waitForDone(60000));
    EXPECT_EQ(ran.load(), 0);
}

// Qt's painting fills large areas on its global pool and waits for them: work holding every
// thread of its own leaves that pool free.
TEST(OffThread, WorkHoldingEveryThreadLeavesQtsGlobalPoolFree)
{
    Gate release;
    ASSERT_TRUE(holdEveryWorkThread(release));

    Gate painted;
    QThreadPool::globalInstance()->start([&painted] { painted.open(); });
    EXPECT_TRUE(painted.waitOpen());

    release.open();
    ASSERT_TRUE(OffThread::pool().waitForDone(60000));
}

TEST(OffThread, ResultsAndPostsReachOnlyReceiversThatStillExist)
{
    auto alive = std::make_unique<QObject>();
    auto gone = std::make_unique<QObject>();
    std::vector<int> delivered;
    OffThread::run<int>(alive.get(), [] { return 1; },
                        [&delivered](std::optional<int> value, std::exception_ptr) { delivered.push_back(*value); });
    OffThread::run<int>(gone.get(), [] { return 2; },
                        [&delivered](std::optional<int> value, std::exception_ptr) { delivered.push_back(*value); });
    OffThread::post(QPointer<QObject>(gone.get()), [&delivered](QObject &) { delivered.push_back(3); });
    OffThread::post(QPointer<QObject>(alive.get()), [&delivered](QObject &) { delivered.push_back(4); });
    gone.reset();
    ASSERT_TRUE(applyOffThreadResults());
    std::sort(delivered.begin(), delivered.end());
    EXPECT_EQ(delivered, (std::vector<int>{1, 4}));
}
