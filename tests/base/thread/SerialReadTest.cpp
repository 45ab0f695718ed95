/*
 * Checks that reads run one at a time and that asks made during a read lead to one further read.
 */
#include "base/thread/SerialRead.h"

#include <gtest/gtest.h>

TEST(SerialRead, AsksDuringAReadBecomeOneReadAfterIt)
{
    int started = 0;
    SerialRead reads([&started] { ++started; });
    reads.ask();
    reads.ask();
    reads.ask();
    EXPECT_EQ(started, 1);
    reads.finished();
    EXPECT_EQ(started, 2);
    reads.finished();
    EXPECT_EQ(started, 2);
    EXPECT_FALSE(reads.isRunning());
}

// A store in memory is read at once, within ask().
TEST(SerialRead, AReadThatAnswersAtOnceLetsTheNextStart)
{
    int started = 0;
    // The callback needs the object it is passed to, so it reaches it through a pointer set before
    // the first ask().
    SerialRead *reads = nullptr;
    SerialRead atOnce([&] {
        ++started;
        reads->finished();
    });
    reads = &atOnce;
    atOnce.ask();
    atOnce.ask();
    EXPECT_EQ(started, 2);
    EXPECT_FALSE(atOnce.isRunning());
}
