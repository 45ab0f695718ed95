/*
 * Checks which server and device a sync store may be tied to, and what a refused attempt leaves
 * behind. A store is prepared first, which yields its local ID, and that ID goes into bind
 * together with a session and an origin. The parameterized tests bind once, alter a copy of the
 * session or the origin, bind again and then compare the stored identity, epoch and origin with
 * the first binding. Each step makes a new SyncLedger, so what is compared has passed through the
 * store and not through a ledger kept between calls.
 */
#include "engine/ledger/SyncLedger.h"

#include "persistence/model/sync/SyncStateMO.h"
#include "repositories/RepositoryStore.h"
#include "engine/ledger/SyncLedgerError.h"
#include "sync/protocol/SessionResponse.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using Kind = SyncLedgerError::Kind;

const QString bindOrigin = u"https://sync.salon.example"_s;

// The session that the cases start from and change in one or two fields. Its environment fits a
// sync-test store, so a production store needs that field replaced before the first bind.
SessionResponse bindSession()
{
    SessionResponse session;
    session.environment = u"test"_s;
    session.protocolVersion = 5;
    session.instanceID = u"instance-1"_s;
    session.datasetID = u"dataset-1"_s;
    session.epoch = 3;
    session.deviceID = u"device-1"_s;
    session.deviceLabel = u"Empfang"_s;
    return session;
}

TEST(SyncLedgerBind, FirstBindingStoresTheServerAndDevice)
{
    RepositoryStore store(StoreEnvironment::SyncTest);
    const QUuid id = SyncLedger(store.repository).prepare().localStoreID;
    SyncLedger(store.repository).bind(bindSession(), bindOrigin, id);

    const SyncStateMO *state = SyncLedger(store.repository).fetchState();
    EXPECT_EQ(state->boundOrigin(), bindOrigin);
    EXPECT_EQ(state->epoch(), 3);
    const SyncIdentity identity = SyncLedger(store.repository).identity();
    EXPECT_EQ(identity.localStoreID, id);
    EXPECT_EQ(identity.instanceID, u"instance-1"_s);
    EXPECT_EQ(identity.datasetID, u"dataset-1"_s);
    EXPECT_EQ(identity.deviceID, u"device-1"_s);
    EXPECT_EQ(identity.deviceLabel, u"Empfang"_s);
}

// One second bind: `change` edits the session and origin in place after the new epoch and label
// are set, and `refusal` names the expected error.
struct BindRow
{
    const char *name;
    StoreEnvironment environment;
    std::function<void(SessionResponse &, QString &origin)> change;
    std::optional<Kind> refusal; // none: still bound, with the new device label
};

class SyncLedgerRebind : public testing::TestWithParam<BindRow>
{
};

// The store is bound once; the row changes the second bind, and nothing of a refused one stays.
TEST_P(SyncLedgerRebind, ChecksTheBindingAndMayOnlyRenameTheDevice)
{
    const BindRow &row = GetParam();
    RepositoryStore store(row.environment);
    SessionResponse first = bindSession();
    // Without this the first bind would itself be refused on a production store, since the session
    // says "test".
    if (row.environment == StoreEnvironment::Production)
        first.environment = u"production"_s;
    const QUuid id = SyncLedger(store.repository).prepare().localStoreID;
    SyncLedger(store.repository).bind(first, bindOrigin, id);
    // Taken before the second attempt, so it serves as the expected value for refused and accepted
    // binds alike.
    const SyncIdentity bound = SyncLedger(store.repository).identity();

    SessionResponse second = first;
    QString origin = bindOrigin;
    // Epoch and label differ in every case, including those that are accepted, so the checks below
    // can tell which of the two a rebind may change.
    second.epoch = 9;
    second.deviceLabel = u"Salon hinten"_s;
    row.change(second, origin);
    const auto refused = thrownBy<SyncLedgerError>(
        [&] { SyncLedger(store.repository).bind(second, origin, id); });

    // A refused bind must leave the whole identity as it was. An accepted one is recognised by the
    // new label, the one field allowed to differ.
    SyncIdentity expected = bound;
    if (row.refusal)
        EXPECT_EQ(refused, SyncLedgerError::plain(*row.refusal));
    else
        expected.deviceLabel = u"Salon hinten"_s;
    EXPECT_EQ(SyncLedger(store.repository).identity(), expected);
    // Still 3 and not 9, even when the bind succeeds: binding again to the same server does not
    // take over the session's epoch.
    EXPECT_EQ(SyncLedger(store.repository).fetchState()->epoch(), 3);
    EXPECT_EQ(SyncLedger(store.repository).fetchState()->boundOrigin(), bindOrigin);
}

// Two cases break two rules at once to fix the order of the checks: a changed origin is reported
// before a changed instance, and a changed dataset, which counts as a changed instance, before a
// changed device. The environment cases run both ways, a production server for a test store and a
// test server for a production store.
INSTANTIATE_TEST_SUITE_P(
    Cases, SyncLedgerRebind,
    testing::Values(
        BindRow{"sameServer", StoreEnvironment::SyncTest, [](SessionResponse &, QString &) {},
                std::nullopt},
        BindRow{"production", StoreEnvironment::Production, [](SessionResponse &, QString &) {},
                std::nullopt},
        BindRow{"otherDataset", StoreEnvironment::SyncTest,
                [](SessionResponse &s, QString &) { s.datasetID = u"dataset-2"_s; },
                Kind::InstanceChanged},
        BindRow{"otherInstance", StoreEnvironment::SyncTest,
                [](SessionResponse &s, QString &) { s.instanceID = u"instance-2"_s; },
                Kind::InstanceChanged},
        BindRow{"otherDevice", StoreEnvironment::SyncTest,
                [](SessionResponse &s, QString &) { s.deviceID = u"device-2"_s; },
                Kind::DeviceChanged},
        BindRow{"originBeforeInstance", StoreEnvironment::SyncTest,
                [](SessionResponse &s, QString &origin) {
                    origin = u"https://other.example"_s;
                    s.instanceID = u"instance-2"_s;
                },
                Kind::OriginChanged},
        BindRow{"instanceBeforeDevice", StoreEnvironment::SyncTest,
                [](SessionResponse &s, QString &) {
                    s.datasetID = u"dataset-2"_s;
                    s.deviceID = u"device-2"_s;
                },
                Kind::InstanceChanged},
        BindRow{"serverOfProduction", StoreEnvironment::SyncTest,
                [](SessionResponse &s, QString &) { s.environment = u"production"_s; },
                Kind::ServerEnvironmentMismatch},
        BindRow{"serverOfTest", StoreEnvironment::Production,
                [](SessionResponse &s, QString &) { s.environment = u"test"_s; },
                Kind::ServerEnvironmentMismatch}),
    [](const testing::TestParamInfo<BindRow> &param) { return std::string(param.param.name); });

TEST(SyncLedgerBind, RefusesWrongEnvironmentAndAnotherStore)
{
    RepositoryStore development(StoreEnvironment::Development);
    EXPECT_EQ(thrownBy<SyncLedgerError>([&] {
                  // This store was not prepared and the ID is null, yet the expected error is the
                  // one about the environment, so that check has to win over the store ID.
                  SyncLedger(development.repository).bind(bindSession(), bindOrigin, QUuid());
              }),
              SyncLedgerError::environmentNotAllowed());

    RepositoryStore store(StoreEnvironment::SyncTest);
    SyncLedger(store.repository).prepare();
    EXPECT_EQ(thrownBy<SyncLedgerError>([&] {
                  // A random ID stands for a store other than the prepared one; the missing
                  // instance ID below shows that nothing was bound.
                  SyncLedger(store.repository).bind(bindSession(), bindOrigin, QUuid::createUuid());
              }),
              SyncLedgerError::storeChanged());
    EXPECT_EQ(SyncLedger(store.repository).identity().instanceID, std::nullopt);
}

} // namespace
