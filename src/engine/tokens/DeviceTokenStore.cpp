/*
 * Reads and writes device tokens in the keychain and puts the operations of each store in a queue.
 * The public methods wrap their keychain call in an operation and hand it to enqueue; startFront
 * runs the front one and gives it a callback that starts the next. An operation must call that
 * callback once it has answered, or the queue for that store stands still. Different stores do not
 * wait for each other.
 */
#include "engine/tokens/DeviceTokenStore.h"

#include "base/app/AppIdentity.h"
#include "base/text/UuidText.h"
#include "platform/keychain/Keychain.h"
#include "platform/keychain/KeychainItem.h"
#include "engine/tokens/DeviceToken.h"

using namespace Qt::StringLiterals;

// Every environment other than Production shares the test names. Service and account prefix go
// into each keychain item, so changing either text means that tokens stored earlier are no longer
// found.
DeviceTokenStore::DeviceTokenStore(Keychain &keychain, StoreEnvironment environment,
                                   QObject *parent)
    : QObject(parent)
    , m_keychain(keychain)
{
    // Fixed texts: they stay the same when the program runs under another identifier.
    if (environment == StoreEnvironment::Production) {
        m_service = AppIdentity::bundleIdentifier + u".device-token.production"_s;
        m_accountPrefix = u"production:"_s;
        m_label = u"Tandor Gerätezugang (Produktiv)"_s;
    } else {
        m_service = AppIdentity::bundleIdentifier + u".synctest.device-token.test.v3"_s;
        m_accountPrefix = u"test:"_s;
        m_label = u"Tandor Sync-TEST Gerätezugang"_s;
    }
}

DeviceTokenStore::~DeviceTokenStore() = default;

KeychainItem DeviceTokenStore::item(const QUuid &localStoreID) const
{
    return KeychainItem{m_service, m_accountPrefix + uuidUpperText(localStoreID), m_label};
}

void DeviceTokenStore::token(const QUuid &localStoreID, TokenDone done)
{
    enqueue(localStoreID, [this, localStoreID, done = std::move(done)](auto finished) {
        m_keychain.read(item(localStoreID), this,
                        [done, finished](Keychain::ReadResult result) {
                            if (const auto *secret = std::get_if<QByteArray>(&result)) {
                                // Found without data is a keychain fault, not a missing token.
                                if (secret->isEmpty())
                                    done(DeviceTokenError::keychain(KeychainError::Status::Failed));
                                else
                                    done(std::optional(QString::fromUtf8(*secret)));
                            } else if (const auto error = std::get<KeychainError>(result);
                                       error.status() == KeychainError::Status::NotFound) {
                                // A missing item is an ordinary answer without a token, not an
                                // error.
                                done(std::optional<QString>());
                            } else {
                                done(DeviceTokenError::keychain(error));
                            }
                            // Called after done, so a request made inside done for the same store
                            // joins the queue behind this operation and is started from here.
                            finished();
                        });
    });
}

void DeviceTokenStore::setToken(const QString &token, const QUuid &localStoreID, Done done)
{
    const auto normalized = DeviceToken::normalized(token);
    if (!normalized) {
        // Queued, so the caller gets the refusal after setToken has returned, as with the other
        // answers. It does not wait for operations already in the queue.
        QMetaObject::invokeMethod(
            this, [done = std::move(done)] { done(DeviceTokenError::malformedToken()); },
            Qt::QueuedConnection);
        return;
    }
    enqueue(localStoreID,
            [this, localStoreID, secret = normalized->toUtf8(), done = std::move(done)](
                auto finished) {
                m_keychain.write(item(localStoreID), secret, this,
                                 [done, finished](std::optional<KeychainError> error) {
                                     if (error)
                                         done(DeviceTokenError::keychain(*error));
                                     else
                                         done(std::nullopt);
                                     finished();
                                 });
            });
}

void DeviceTokenStore::enqueue(const QUuid &localStoreID, Operation operation)
{
    std::deque<Operation> &queue = m_queues[localStoreID];
    queue.push_back(std::move(operation));
    // A size of 1 means nothing was running, so the new operation starts at once. With more, the
    // running one starts it when its turn comes.
    if (queue.size() == 1)
        startFront(localStoreID);
}

// Needs a non-empty queue for this store. The running operation stays at the front until it
// finishes, which is how enqueue can tell that the store is busy.
void DeviceTokenStore::startFront(const QUuid &localStoreID)
{
    // Must run exactly once per operation. With A running and B waiting, the first call removes A
    // and starts B; a second would remove B while it is still at work.
    const auto finished = [this, localStoreID] {
        auto found = m_queues.find(localStoreID);
        if (found == m_queues.end())
            return;
        found->pop_front();
        if (found->empty())
            m_queues.erase(found);
        else
            startFront(localStoreID);
    };
    // A copy, so the operation outlives its queue entry should it finish at once.
    const Operation operation = m_queues[localStoreID].front();
    operation(finished);
}

#include "moc_DeviceTokenStore.cpp"
