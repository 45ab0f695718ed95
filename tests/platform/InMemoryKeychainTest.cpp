/*
 * Exercises the in-memory keychain through its asynchronous interface: secrets are written,
 * replaced, read and removed, failures are simulated, and an answer is dropped once its context is
 * gone. The fixture's helpers turn each callback into a return value through awaitAnswer, so the
 * tests read as a plain sequence. For write and remove, an empty optional means success.
 */
#include "platform/keychain/InMemoryKeychain.h"
#include "platform/keychain/KeychainItem.h"

#include "support/AwaitAnswer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QObject>

using namespace Qt::StringLiterals;

namespace {

const KeychainItem inMemoryKeychainTestItem{u"de.tandor.crm.test"_s, u"test:ONE"_s, u"Label"_s};

class InMemoryKeychainTest : public testing::Test
{
protected:
    Keychain::ReadResult read(const KeychainItem &item = inMemoryKeychainTestItem)
    {
        return awaitAnswer<Keychain::ReadResult>(
            [&](auto done) { keychain.read(item, &context, done); });
    }
    std::optional<KeychainError> write(const QByteArray &secret)
    {
        return awaitAnswer<std::optional<KeychainError>>([&](auto done) {
            keychain.write(inMemoryKeychainTestItem, secret, &context, done);
        });
    }
    std::optional<KeychainError> remove()
    {
        return awaitAnswer<std::optional<KeychainError>>(
            [&](auto done) { keychain.remove(inMemoryKeychainTestItem, &context, done); });
    }

    QObject context;
    InMemoryKeychain keychain;
};

TEST_F(InMemoryKeychainTest, WrittenSecretIsReadBackAndReplacedByTheNextWrite)
{
    EXPECT_EQ(write("first"), std::nullopt);
    EXPECT_EQ(write("second"), std::nullopt);

    // std::get throws if the result holds an error instead of bytes, so a failed read also fails
    // the test.
    EXPECT_EQ(std::get<QByteArray>(read()), "second");
    EXPECT_EQ(keychain.count(), 1);
}

TEST_F(InMemoryKeychainTest, MissingItemIsNotFoundForReadAndRemove)
{
    ASSERT_EQ(write("secret"), std::nullopt);
    // Shares the service with the written item, so a match on the service alone would wrongly find
    // the secret.
    const KeychainItem otherAccount{inMemoryKeychainTestItem.service, u"test:TWO"_s, {}};

    EXPECT_EQ(std::get<KeychainError>(read(otherAccount)).status(),
              KeychainError::Status::NotFound);
    EXPECT_EQ(remove(), std::nullopt);
    // The first removal took the item out, so repeating it reports NotFound instead of succeeding
    // silently.
    EXPECT_EQ(remove(), KeychainError(KeychainError::Status::NotFound));
}

TEST_F(InMemoryKeychainTest, SimulatedFailureRefusesEveryOperationAndKeepsTheSecrets)
{
    ASSERT_EQ(write("secret"), std::nullopt);
    // The failure stays in force for every call until it is cleared with nullopt.
    keychain.setFailure(KeychainError::Status::AccessDenied);

    const KeychainError locked(KeychainError::Status::AccessDenied);
    EXPECT_EQ(std::get<KeychainError>(read()), locked);
    EXPECT_EQ(write("other"), locked);
    EXPECT_EQ(remove(), locked);

    keychain.setFailure(std::nullopt);
    EXPECT_EQ(std::get<QByteArray>(read()), "secret");
    // The refused read counts as well as the successful one; writes and removals do not.
    EXPECT_EQ(keychain.reads(), 2);
}

TEST_F(InMemoryKeychainTest, AnswerIsDroppedWhenTheContextIsGone)
{
    bool answered = false;
    {
        QObject shortLived;
        keychain.read(inMemoryKeychainTestItem, &shortLived, [&](auto) { answered = true; });
    }
    // The context is already destroyed when events are processed, so a queued answer has nobody to
    // go to. An answer given inside read itself would also have set the flag.
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered);
}

TEST(KeychainErrorText, MissingOrLockedKeychainSaysWhatTheUserCanDo)
{
    EXPECT_TRUE(KeychainError(KeychainError::Status::Unavailable)
                    .errorDescription()
                    .startsWith(u"Der Schlüsselbund ist nicht verfügbar."));
    EXPECT_TRUE(KeychainError(KeychainError::Status::AccessDenied)
                    .errorDescription()
                    .contains(u"entsperren"));
}

} // namespace
