#pragma once

#include "features/trash/TrashSyncState.h"

class SyncEngine;

/** The trash gate's view of the open store's sync engine. */
class EngineTrashSyncState final : public TrashSyncState
{
public:
    /** `engine` must outlive the state. */
    explicit EngineTrashSyncState(const SyncEngine &engine) : m_engine(engine) {}

    /** Only after a session of this engine succeeded. */
    std::optional<QSet<QString>> serverFeatures() const override;
    /** The store's recorded coverage; none while nothing is recorded or the store is closed. */
    std::optional<QSet<QString>> coverage() const override;
    bool hasServer() const override { return true; }

private:
    const SyncEngine &m_engine;
};
