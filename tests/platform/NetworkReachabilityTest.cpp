/*
 * Checks that the reachability object signals a change only when its state really flips, and that
 * it works with or without a system backend.
 */
#include "platform/network/NetworkReachability.h"

#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>

namespace {

TEST(NetworkReachabilityTest, AnnouncesOnlyRealChanges)
{
    NetworkReachability reachability(NetworkReachability::Backend::None);
    EXPECT_TRUE(reachability.isSatisfied());
    EXPECT_FALSE(reachability.hasBackend());
    QSignalSpy spy(&reachability, &NetworkReachability::satisfiedChanged);

    // The state starts as true, so only the second and fourth calls change it: to false, then back
    // to true. That makes two signals.
    reachability.setSatisfied(true);
    reachability.setSatisfied(false);
    reachability.setSatisfied(false);
    reachability.setSatisfied(true);

    ASSERT_EQ(spy.count(), 2);
    EXPECT_FALSE(spy.at(0).at(0).toBool());
    EXPECT_TRUE(spy.at(1).at(0).toBool());
}

TEST(NetworkReachabilityTest, SystemBackendIsOptional)
{
    // Whether a backend loads depends on the machine; without one the path counts as usable.
    NetworkReachability reachability(NetworkReachability::Backend::System);
    if (!reachability.hasBackend()) {
        EXPECT_TRUE(reachability.isSatisfied());
    }
    QSignalSpy spy(&reachability, &NetworkReachability::satisfiedChanged);
    // Inverting whatever the machine reports guarantees a real change, so exactly one signal is
    // due from either starting state.
    const bool flipped = !reachability.isSatisfied();
    reachability.setSatisfied(flipped);
    EXPECT_EQ(reachability.isSatisfied(), flipped);
    EXPECT_EQ(spy.count(), 1);
}

} // namespace
