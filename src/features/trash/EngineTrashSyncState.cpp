/*
 * Answers the trash gate's questions by reading the sync engine at each call.
 */
#include "features/trash/EngineTrashSyncState.h"

#include "engine/SyncEngine.h"

std::optional<QSet<QString>> EngineTrashSyncState::serverFeatures() const
{
    return m_engine.sessionFeatures();
}

std::optional<QSet<QString>> EngineTrashSyncState::coverage() const
{
    const std::optional<QStringList> names = m_engine.capabilityCoverage();
    // No record stays distinct from a recorded but empty set.
    if (!names)
        return std::nullopt;
    return QSet<QString>(names->cbegin(), names->cend());
}
