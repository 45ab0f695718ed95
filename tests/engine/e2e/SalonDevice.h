#pragma once

#include "platform/keychain/InMemoryKeychain.h"
#include "repositories/RepositoryStore.h"
#include "engine/SyncPhase.h"
#include "engine/tokens/DeviceTokenStore.h"
#include "sync/enrollment/VelmoEnrollment.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <memory>
#include <optional>

class SyncEngine;

/**
 * One computer of the salon: its own sync-test store, keychain and engine, paired with the
 * salon's server at `enrollment` under `token`. Retries of the engine wait no time at all.
 */
class SalonDevice
{
public:
    /** With `storeFile`, the store is a copy of that file, as the app finds it started again. */
    SalonDevice(const VelmoEnrollment &enrollment, const QString &token, const QString &storeFile = {});
    /** Paired by an invitation code, as the pairing screen pairs it; throws when that fails. */
    explicit SalonDevice(const QString &invitationCode);
    ~SalonDevice();
    SalonDevice(const SalonDevice &) = delete;
    SalonDevice &operator=(const SalonDevice &) = delete;

    /** A full pass, waited for. */
    SyncPhase sync();
    /** The engine the store gets after the last one was invalidated, as a reopened window gets it. */
    void replaceEngine();

    QUuid createClient(const QString &name, const QString &city);
    void editClient(const QUuid &id, const QString &name, const QString &city);
    /** Name and city, or none when the client is not in the store. */
    std::optional<std::pair<QString, QString>> client(const QUuid &id);

    SyncEngine &engine() { return *m_engine; }

    RepositoryStore store;

private:
    void configure();

    VelmoEnrollment m_enrollment;
    QString m_token;
    InMemoryKeychain m_keychain;
    DeviceTokenStore m_tokens{m_keychain, StoreEnvironment::SyncTest};
    std::unique_ptr<SyncEngine> m_engine;
};
