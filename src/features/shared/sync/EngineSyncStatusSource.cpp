/*
 * Builds a fresh snapshot from the engine on each status call and keeps the last one announced.
 * When the engine signals, the two are compared, and changed goes out only if they differ.
 */
#include "features/shared/sync/EngineSyncStatusSource.h"

#include "engine/SyncEngine.h"

// m_shown is filled by calling status(), which needs m_engine; that works because m_engine is
// declared, and so bound, first. This status() returns a snapshot in every case, so dereferencing
// it is valid.
EngineSyncStatusSource::EngineSyncStatusSource(SyncEngine &engine, QObject *parent)
    : SyncStatusSource(parent), m_engine(engine), m_shown(*status())
{
    connect(&engine, &SyncEngine::changed, this, &EngineSyncStatusSource::engineChanged);
}

std::optional<SyncStatusSnapshot> EngineSyncStatusSource::status() const
{
    const SyncCounts &counts = m_engine.counts();
    const std::optional<SyncIdentity> &identity = m_engine.identity();
    return SyncStatusSnapshot{m_engine.phase().germanText(),
                              m_engine.phase().systemImage(),
                              identity ? identity->lastCompletedSyncAt : std::nullopt,
                              counts.pending,
                              counts.failed,
                              counts.conflicts,
                              counts.parkedEvents};
}

void EngineSyncStatusSource::engineChanged()
{
    // The engine also announces values no screen shows here.
    SyncStatusSnapshot now = *status();
    if (now == m_shown)
        return;
    m_shown = std::move(now);
    Q_EMIT changed();
}

#include "moc_EngineSyncStatusSource.cpp"
