/*
 * Keeps secrets in memory and answers through callbacks. Reading, writing and removing settle
 * their outcome at once, and only the callback waits for the event loop. While m_failure is set,
 * these three report it and leave the stored secrets alone; secret() looks directly and ignores
 * it.
 */
#include "platform/keychain/InMemoryKeychain.h"

#include "platform/keychain/KeychainItem.h"

#include <QtCore/QObject>

namespace {

// Service and account joined by a character neither can hold in practice.
QString inMemoryKeychainKey(const QString &service, const QString &account)
{
    // Without a separator, "ab" with "c" and "a" with "bc" would share one entry.
    return service + QChar(u'\0') + account;
}

template <typename Answer>
void inMemoryKeychainAnswerLater(QObject *context, Answer answer)
{
    // Queued, so the callback never runs inside the call that asked. It runs in the thread of the
    // context object and is dropped if that object is destroyed first.
    QMetaObject::invokeMethod(context, std::move(answer), Qt::QueuedConnection);
}

} // namespace

void InMemoryKeychain::read(const KeychainItem &item, QObject *context, ReadDone done)
{
    // Counted before the outcome is known, so failed reads count too.
    ++m_reads;
    ReadResult result = KeychainError(KeychainError::Status::NotFound);
    if (m_failure)
        result = KeychainError(*m_failure);
    else if (const auto found = secret(item.service, item.account))
        result = *found;
    // The result is captured by value, so a write made before delivery does not alter this answer.
    inMemoryKeychainAnswerLater(context, [done = std::move(done), result] { done(result); });
}

void InMemoryKeychain::write(const KeychainItem &item, const QByteArray &secret, QObject *context,
                             Done done)
{
    std::optional<KeychainError> error;
    if (m_failure)
        error = KeychainError(*m_failure);
    else
        m_secrets.insert(inMemoryKeychainKey(item.service, item.account), secret);
    inMemoryKeychainAnswerLater(context, [done = std::move(done), error] { done(error); });
}

void InMemoryKeychain::remove(const KeychainItem &item, QObject *context, Done done)
{
    std::optional<KeychainError> error;
    // A set failure skips the removal; otherwise a count of zero removed entries becomes NotFound.
    if (m_failure)
        error = KeychainError(*m_failure);
    else if (m_secrets.remove(inMemoryKeychainKey(item.service, item.account)) == 0)
        error = KeychainError(KeychainError::Status::NotFound);
    inMemoryKeychainAnswerLater(context, [done = std::move(done), error] { done(error); });
}

std::optional<QByteArray> InMemoryKeychain::secret(const QString &service,
                                                   const QString &account) const
{
    const auto found = m_secrets.constFind(inMemoryKeychainKey(service, account));
    // A missing entry gives no value, which keeps it distinct from a stored empty secret.
    if (found == m_secrets.cend())
        return std::nullopt;
    return *found;
}
