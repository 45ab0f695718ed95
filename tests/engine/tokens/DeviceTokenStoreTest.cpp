/*
 * Checks how device tokens are kept in a keychain: under which names, in which form, with which
 * errors and in which order. Most tests go through awaitAnswer, which turns the store's callbacks
 * into return values, and use two stores of different environments on one in-memory keychain. The
 * ordering test puts a gated keychain in between, whose operations run when the test releases
 * them. Requests for one store ID wait for each other, while requests for another ID go ahead.
 */
#include "engine/tokens/DeviceTokenStore.h"

#include "platform/keychain/InMemoryKeychain.h"
#include "platform/keychain/KeychainItem.h"

#include "support/AwaitAnswer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

#include <deque>

using namespace Qt::StringLiterals;

namespace {

const QUuid storeTestFirstID = QUuid(u"6f1c2a9e-3b4d-4e5f-8a7b-1c2d3e4f5a6b"_s);
const QUuid storeTestSecondID = QUuid(u"0a1b2c3d-4e5f-4a7b-8c9d-0e1f2a3b4c5d"_s);
const QString storeTestTokenA = u"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"_s;
const QString storeTestTokenB = u"BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB"_s;

// Holds every operation until the test lets it go, so overlapping requests can be seen.
class GatedKeychain : public Keychain
{
public:
    void read(const KeychainItem &item, QObject *context, ReadDone done) override
    {
        // Captures copies of the arguments, because the caller's references may be gone by the
        // time the operation is released.
        m_held.push_back([=, this] { m_inner.read(item, context, done); });
    }
    void write(const KeychainItem &item, const QByteArray &secret, QObject *context,
               Done done) override
    {
        m_held.push_back([=, this] { m_inner.write(item, secret, context, done); });
    }
    void remove(const KeychainItem &item, QObject *context, Done done) override
    {
        m_held.push_back([=, this] { m_inner.remove(item, context, done); });
    }

    qsizetype held() const { return qsizetype(m_held.size()); }
    // Needs at least one held operation, since front() on an empty deque is undefined.
    void releaseOne()
    {
        // Taken out of the queue before it runs, because finishing one operation can make the
        // store start the next, which is pushed onto this same queue.
        auto next = std::move(m_held.front());
        m_held.pop_front();
        next();
        // Delivers answers that were posted to the event loop, so their callbacks have run before
        // the caller looks at the queue again.
        QCoreApplication::processEvents();
    }

private:
    InMemoryKeychain m_inner;
    std::deque<std::function<void()>> m_held;
};

class DeviceTokenStoreTest : public testing::Test
{
protected:
    DeviceTokenStore::TokenResult token(DeviceTokenStore &store, const QUuid &id)
    {
        return awaitAnswer<DeviceTokenStore::TokenResult>(
            [&](auto done) { store.token(id, done); });
    }
    std::optional<DeviceTokenError> setToken(DeviceTokenStore &store, const QString &text,
                                             const QUuid &id)
    {
        return awaitAnswer<std::optional<DeviceTokenError>>(
            [&](auto done) { store.setToken(text, id, done); });
    }

    // Shared by both stores, so tests can see that environments do not overwrite each other. It is
    // declared first because the stores are built on it.
    InMemoryKeychain keychain;
    DeviceTokenStore production{keychain, StoreEnvironment::Production};
    DeviceTokenStore syncTest{keychain, StoreEnvironment::SyncTest};
};

// The ID is given in lower case and appears in upper case without braces, after the environment's
// name. The literals pin the names under which tokens are looked up.
TEST_F(DeviceTokenStoreTest, ItemsAreNamedByEnvironmentAndStoreID)
{
    const KeychainItem item = production.item(storeTestFirstID);
    EXPECT_EQ(item.service, u"de.tandor.crm.device-token.production"_s);
    EXPECT_EQ(item.account, u"production:6F1C2A9E-3B4D-4E5F-8A7B-1C2D3E4F5A6B"_s);
    EXPECT_EQ(item.label, u"Tandor Gerätezugang (Produktiv)"_s);

    const KeychainItem test = syncTest.item(storeTestFirstID);
    EXPECT_EQ(test.service, u"de.tandor.crm.synctest.device-token.test.v3"_s);
    EXPECT_EQ(test.account, u"test:6F1C2A9E-3B4D-4E5F-8A7B-1C2D3E4F5A6B"_s);
    EXPECT_EQ(test.label, u"Tandor Sync-TEST Gerätezugang"_s);
}

TEST_F(DeviceTokenStoreTest, StoresTheNormalizedTokenOneItemPerStoreAndEnvironment)
{
    // No stored token is a successful answer holding nullopt, not an error.
    EXPECT_EQ(token(production, storeTestFirstID), DeviceTokenStore::TokenResult(std::nullopt));

    // The surrounding blanks and line break do not count against the expected length, so this is
    // accepted.
    EXPECT_EQ(setToken(production, u"  "_s + storeTestTokenA + u"\n"_s, storeTestFirstID),
              std::nullopt);
    EXPECT_EQ(setToken(production, storeTestTokenB, storeTestFirstID), std::nullopt);
    EXPECT_EQ(setToken(production, storeTestTokenA, storeTestSecondID), std::nullopt);
    EXPECT_EQ(setToken(syncTest, storeTestTokenA, storeTestFirstID), std::nullopt);

    EXPECT_EQ(token(production, storeTestFirstID),
              DeviceTokenStore::TokenResult(std::optional(storeTestTokenB)));
    EXPECT_EQ(token(production, storeTestSecondID),
              DeviceTokenStore::TokenResult(std::optional(storeTestTokenA)));
    EXPECT_EQ(token(syncTest, storeTestFirstID),
              DeviceTokenStore::TokenResult(std::optional(storeTestTokenA)));
    // Four writes leave three items: the second write to the first production ID replaced token A
    // with B, and the other two have their own ID or environment.
    EXPECT_EQ(keychain.count(), 3);
}

TEST_F(DeviceTokenStoreTest, MalformedTokenIsRefusedWithoutTouchingTheKeychain)
{
    // The keychain would fail if it were asked, so getting the format error instead shows that the
    // text is checked first.
    keychain.setFailure(KeychainError::Status::Unavailable);

    // 42 letters and "=" make 43 characters, so the length is right and the padding character
    // alone is the reason for refusal.
    const auto error = setToken(production, storeTestTokenA.left(42) + u"="_s, storeTestFirstID);

    ASSERT_EQ(error, DeviceTokenError::malformedToken());
    EXPECT_EQ(error->errorDescription(),
              u"Der Gerätezugang hat nicht das erwartete Format (43 Zeichen)."_s);
    EXPECT_EQ(keychain.count(), 0);
}

TEST_F(DeviceTokenStoreTest, AMissingOrLockedKeychainSaysTheTokenWasNotKept)
{
    // Both states carry their own status in the error but share one message for the user.
    for (const auto status : {KeychainError::Status::Unavailable, KeychainError::Status::AccessDenied}) {
        SCOPED_TRACE(static_cast<int>(status));
        keychain.setFailure(status);
        const DeviceTokenError expected = DeviceTokenError::keychain(status);

        EXPECT_EQ(token(production, storeTestFirstID), DeviceTokenStore::TokenResult(expected));
        const auto written = setToken(production, storeTestTokenA, storeTestFirstID);
        ASSERT_EQ(written, expected);
        EXPECT_EQ(written->errorDescription(),
                  u"Der Schlüsselbund ist nicht erreichbar oder gesperrt. Der Gerätezugang wurde "
                  u"nicht gespeichert."_s);
    }
}

TEST_F(DeviceTokenStoreTest, OperationsOnOneStoreRunOneAfterTheOther)
{
    GatedKeychain gated;
    DeviceTokenStore store(gated, StoreEnvironment::Production);
    std::vector<QString> log;
    store.setToken(storeTestTokenA, storeTestFirstID, [&](auto) { log.push_back(u"set A"_s); });
    store.token(storeTestFirstID, [&](DeviceTokenStore::TokenResult result) {
        // Logs the first letter of the token, enough to tell A from B. Reading A shows that the
        // later write of B had not overtaken this read.
        log.push_back(u"read "_s + std::get<std::optional<QString>>(result).value_or(QString()).left(1));
    });
    store.setToken(storeTestTokenB, storeTestFirstID, [&](auto) { log.push_back(u"set B"_s); });
    store.token(storeTestSecondID, [&](auto) { log.push_back(u"read other"_s); });

    // The other store's read goes ahead; the first store's second and third wait.
    EXPECT_EQ(gated.held(), 2);
    // The count is checked afresh each time because a release can add work. Releasing set A queues
    // the first store's read behind the other store's, then that read queues set B, which gives
    // the order below.
    while (gated.held() > 0)
        gated.releaseOne();

    EXPECT_EQ(log, (std::vector<QString>{u"set A"_s, u"read other"_s, u"read A"_s, u"set B"_s}));
}

} // namespace
