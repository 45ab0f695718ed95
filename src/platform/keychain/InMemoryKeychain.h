#pragma once

#include "platform/keychain/Keychain.h"

#include <QtCore/QHash>
#include <QtCore/QString>

/**
 * A keychain that lives as long as the object, for setups that must not touch the user's
 * keychain. It can be made to fail every operation, as a missing or locked keychain does.
 */
class InMemoryKeychain : public Keychain
{
public:
    void read(const KeychainItem &item, QObject *context, ReadDone done) override;
    void write(const KeychainItem &item, const QByteArray &secret, QObject *context,
               Done done) override;
    void remove(const KeychainItem &item, QObject *context, Done done) override;

    /** Every later operation fails with this status until it is cleared. */
    void setFailure(std::optional<KeychainError::Status> failure) { m_failure = failure; }

    /** The secret held for service and account, read at once. */
    std::optional<QByteArray> secret(const QString &service, const QString &account) const;
    qsizetype count() const { return m_secrets.size(); }
    /** How many reads were asked for, failed ones included. */
    int reads() const { return m_reads; }

private:
    QHash<QString, QByteArray> m_secrets;
    std::optional<KeychainError::Status> m_failure;
    int m_reads = 0;
};
