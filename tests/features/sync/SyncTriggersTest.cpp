/*
 * Checks which window shows, activations, network changes and commits make the sync engine start a
 * pass, by comparing the harness's pass count. A test makes the engine first and then calls
 * attach(), which dereferences it. shownAndSynchronized() does both and leaves one pass behind, so
 * the tests that use it count on from 1. Where nothing may happen, the event loop is turned before
 * the comparison, which gives a queued pass the chance to show up.
 */
#include "features/sync/SyncTriggers.h"

#include "SyncTriggersHarness.h"
#include "domain/clients/ClientDraft.h"
#include "features/session/AppSession.h"
#include "features/shared/forms/OpenFormRegistry.h"
#include "platform/network/NetworkReachability.h"
#include "engine/SyncEngine.h"
#include "engine/tokens/SyncProvisioning.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// The triggers of a window over a sync-test A store, with a session and a provisioning folder.
class SyncTriggersTest : public testing::Test
{
protected:
    explicit SyncTriggersTest(SyncTriggersHarness::Server reach = SyncTriggersHarness::Server::Reachable)
        : harness(reach)
    {
    }

    SyncTriggers &attach()
    {
        triggers = std::make_unique<SyncTriggers>(*harness.engine, &session, reachability);
        triggers->setProvisioningFolder(provisioningFolder.path());
        // With a settle time of 0 ms the activation tests have no real delay to wait out.
        triggers->setActivationSettle(std::chrono::milliseconds(0));
        return *triggers;
    }
    /** A configured engine whose first pass has run. */
    void shownAndSynchronized()
    {
        // The token goes in before the engine is made, because the engine asks for it right away.
        harness.storeToken();
        harness.makeEngine();
        attach().windowShown();
        harness.awaitPasses(1);
        ASSERT_EQ(harness.passes(), 1);
    }
    // The default mode 0600 lets only the owner read the file; 0644 lets group and others read it
    // too, which is the case the triggers refuse.
    void provision(const QString &text, mode_t mode = 0600)
    {
        const QString path = provisioningFolder.filePath(u"Profil-A.token"_s);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        file.close();
        // The permissions of a newly created file depend on the process's umask, so the mode is
        // set explicitly.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    }

    SyncTriggersHarness harness;
    OpenFormRegistry forms;
    AppSession session{AppLaunchState::testHost(), StoreSelection::SyncTestA, forms,
                       harness.sandbox.defaults(), AppSession::Options{AppFlavor::Development, {}, {}, {}}};
    QTemporaryDir provisioningFolder;
    NetworkReachability reachability{NetworkReachability::Backend::None};
    // Declared last and so destroyed first, while the engine, session and reachability it was
    // given still exist.
    std::unique_ptr<SyncTriggers> triggers;
};

struct SyncTriggersFirstShowRow
{
    const char *name;
    bool tokenStored;
    bool provisioned;
    bool withSession;
    /** The keychain answered before the window was shown. */
    bool presenceKnownFirst;
    int passes;
};

class SyncTriggersFirstShow : public SyncTriggersTest, public testing::WithParamInterface<SyncTriggersFirstShowRow>
{
};

TEST_P(SyncTriggersFirstShow, RunsOnePassWhenTheEngineIsConfiguredInTime)
{
    const SyncTriggersFirstShowRow &row = GetParam();
    if (row.tokenStored)
        harness.storeToken();
    if (row.provisioned)
        provision(QString(SyncTriggersHarness::token));
    harness.makeEngine();
    if (row.presenceKnownFirst)
        harness.awaitTokenPresence();
    // In the row that does not wait, the event loop has not turned since makeEngine(), so the
    // answer is still outstanding and the window is shown before it arrives.
    EXPECT_EQ(harness.engine->tokenPresenceKnown(), row.presenceKnownFirst);
    attach();
    // Sits on the same engine as `triggers`, but has a null session and no provisioning folder.
    // Only the one picked as `shown` gets the window events.
    SyncTriggers sessionless(*harness.engine, nullptr, reachability);
    SyncTriggers &shown = row.withSession ? *triggers : sessionless;

    shown.windowShown();
    // The second show must not add a pass: a configured engine still ends at 1.
    shown.windowShown();
    harness.awaitPasses(row.passes);

    EXPECT_EQ(harness.passes(), row.passes);
    // The provisioned row has no stored token, so its file alone configures the engine and is gone
    // afterwards. The row without a session has both, keeps its file and is configured by the
    // stored token.
    EXPECT_EQ(harness.engine->isConfigured(), row.tokenStored || row.provisioned);
    // Without a session no provisioning file is looked at.
    EXPECT_EQ(QFile::exists(provisioningFolder.filePath(u"Profil-A.token"_s)),
              row.provisioned && !row.withSession);
    EXPECT_EQ(shown.provisioningProblem(), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SyncTriggersFirstShow,
    testing::Values(SyncTriggersFirstShowRow{"configured", true, false, true, true, 1},
                    SyncTriggersFirstShowRow{"unconfigured", false, false, true, true, 0},
                    SyncTriggersFirstShowRow{"provisioned", false, true, true, true, 1},
                    SyncTriggersFirstShowRow{"presenceAnsweredAfterShowWithoutSession", true, true, false, false, 1}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(SyncTriggersTest, RefusedProvisioningFileIsReportedAndTheEngineStaysUnconfigured)
{
    provision(QString(SyncTriggersHarness::token), 0644);
    harness.makeEngine();
    attach();
    // The spy has to listen before the window is shown, or it could miss the report.
    QSignalSpy problems(triggers.get(), &SyncTriggers::provisioningProblemChanged);

    triggers->windowShown();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !problems.isEmpty(); }));
    // The problem may be reported before everything queued has run, so a pass started after it
    // would still be counted below.
    harness.settle();

    EXPECT_TRUE(triggers->provisioningProblem().startsWith(
        u"Die Datei „Profil-A.token“ darf auch von anderen Benutzern gelesen werden"_s));
    EXPECT_EQ(harness.passes(), 0);
    EXPECT_FALSE(harness.engine->isConfigured());
}

TEST_F(SyncTriggersTest, ActivationsAreCoalescedIntoOnePass)
{
    shownAndSynchronized();

    triggers->applicationActivated();
    triggers->applicationActivated();
    triggers->applicationActivated();
    // One pass from shownAndSynchronized() and one for the three activations together make 2; a
    // pass for each activation would make 4.
    harness.awaitPasses(2);

    EXPECT_EQ(harness.passes(), 2);
}

TEST_F(SyncTriggersTest, ActivationWhileAPassRunsQueuesNothing)
{
    shownAndSynchronized();
    harness.engine->run(false, false);
    // The activation has to meet a pass under way, so the test stops here if none has begun.
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness.engine->isRunning(); }));

    triggers->applicationActivated();
    // The pass started by hand is already the second, so a queued one would bring the count to 3.
    harness.awaitPasses(2);

    EXPECT_EQ(harness.passes(), 2);
}

TEST_F(SyncTriggersTest, ActivationOfAnUnconfiguredEngineRunsNothing)
{
    harness.makeEngine();
    attach().windowShown();
    // Turning the loop here keeps the effects of the show apart from those of the activation.
    harness.settle();

    triggers->applicationActivated();
    harness.settle();

    EXPECT_EQ(harness.passes(), 0);
}

struct SyncTriggersReachabilityRow
{
    const char *name;
    bool from;
    bool to;
    int passes;
};

class SyncTriggersReachability : public SyncTriggersTest,
                                 public testing::WithParamInterface<SyncTriggersReachabilityRow>
{
};

TEST_P(SyncTriggersReachability, OnlyARegainedNetworkStartsAPass)
{
    const SyncTriggersReachabilityRow &row = GetParam();
    // Set before the triggers exist, so this is their starting state; the change under test is the
    // second setSatisfied(). The first pass is expected even when this state is false, as showing
    // the window does not wait for the network.
    reachability.setSatisfied(row.from);
    shownAndSynchronized();

    reachability.setSatisfied(row.to);
    harness.awaitPasses(row.passes);

    EXPECT_EQ(harness.passes(), row.passes);
}

// Both rows begin with the pass of the first show. Losing the network adds none, so 1 remains;
// regaining it adds one, which makes 2.
INSTANTIATE_TEST_SUITE_P(Cases, SyncTriggersReachability,
                         testing::Values(SyncTriggersReachabilityRow{"lost", true, false, 1},
                                         SyncTriggersReachabilityRow{"regained", false, true, 2}),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(SyncTriggersTest, CommitWhileOfflineRefreshesTheCountersAndSchedulesNothing)
{
    shownAndSynchronized();
    // Without a delay, a pass scheduled by the commit would fall within settle() and be counted; a
    // longer delay would hide it.
    harness.engine->setAfterSaveDelay(std::chrono::milliseconds(0));
    reachability.setSatisfied(false);

    harness.store.repository.createClient(ClientDraft{u"Familie Berger"_s, {}, {}, {}});
    harness.settle();

    // The new client is counted as pending although no pass ran, so the counter does not depend on
    // a pass.
    EXPECT_EQ(harness.engine->counts().pending, 1);
    EXPECT_EQ(harness.passes(), 1);
}

TEST_F(SyncTriggersTest, CommitsAndRendersReadTheKeychainNoMore)
{
    harness.storeToken();
    harness.makeEngine();
    // An hour keeps a pass after saving out of this test, so the 20 commits stay pending and no
    // pass touches the keychain.
    harness.engine->setAfterSaveDelay(std::chrono::hours(1));
    harness.awaitTokenPresence();
    // Covers storeToken() as well as the engine's own question, and is expected to be 1 in total.
    // Later reads would raise it above this mark.
    const int presenceReads = harness.keychain.reads();
    attach();

    for (int i = 0; i < 20; ++i)
        harness.store.repository.createClient(ClientDraft{u"Familie %1"_s.arg(i), {}, {}, {}});
    harness.settle();
    // ASSERT ends the test at the first failure instead of reporting up to 1000 of them.
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(harness.engine->isConfigured());

    EXPECT_EQ(presenceReads, 1);
    EXPECT_EQ(harness.keychain.reads(), presenceReads);
    EXPECT_EQ(harness.engine->counts().pending, 20);
}

} // namespace
