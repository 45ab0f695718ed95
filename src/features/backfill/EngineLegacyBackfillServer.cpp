/*
 * Passes the backfill page's calls on to the sync engine; the QPointer turns null with the engine,
 * leaving no features and no pass.
 */
#include "features/backfill/EngineLegacyBackfillServer.h"

#include "engine/SyncEngine.h"

EngineLegacyBackfillServer::EngineLegacyBackfillServer(SyncEngine &engine) : m_engine(&engine) {}

std::optional<QSet<QString>> EngineLegacyBackfillServer::serverFeatures() const
{
    return m_engine ? m_engine->sessionFeatures() : std::nullopt;
}

void EngineLegacyBackfillServer::startPass()
{
    if (m_engine)
        m_engine->run(false, false);
}
