#pragma once

#include "domain/sync/StoreEnvironment.h"
#include "engine/tokens/DeviceTokenError.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <deque>
#include <functional>
#include <optional>
#include <variant>

class Keychain;
struct KeychainItem;

/**
 * The device token of each local store, one keychain item per local store id, kept apart per
 * environment. Answers come later from the event loop; operations on one store run one after
 * the other in the order they were asked for, never interleaved.
 */
class DeviceTokenStore : public QObject
{
    Q_OBJECT

public:
    using TokenResult = std::variant<std::optional<QString>, DeviceTokenError>;
    using TokenDone = std::function<void(TokenResult)>;
    /** No error when the token was stored. */
    using Done = std::function<void(std::optional<DeviceTokenError>)>;

    DeviceTokenStore(Keychain &keychain, StoreEnvironment environment, QObject *parent = nullptr);
    ~DeviceTokenStore() override;

    const QString &service() const { return m_service; }
    const QString &accountPrefix() const { return m_accountPrefix; }
    const QString &label() const { return m_label; }
    KeychainItem item(const QUuid &localStoreID) const;

    /** The token as stored, or none when the store never got one. */
    void token(const QUuid &localStoreID, TokenDone done);
    /** Normalizes and stores the token; a malformed one is refused before the keychain is touched. */
    void setToken(const QString &token, const QUuid &localStoreID, Done done);

private:
    using Operation = std::function<void(std::function<void()> finished)>;

    void enqueue(const QUuid &localStoreID, Operation operation);
    void startFront(const QUuid &localStoreID);

    Keychain &m_keychain;
    QString m_service;
    QString m_accountPrefix;
    QString m_label;
    // Per store: the running operation at the front, the waiting ones behind it.
    QHash<QUuid, std::deque<Operation>> m_queues;
};
