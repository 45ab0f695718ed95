#pragma once

#include "features/shared/sync/SyncStatusSource.h"

class SyncEngine;

/** The status of the open store's sync engine; announces only what the screens show. */
class EngineSyncStatusSource final : public SyncStatusSource
{
    Q_OBJECT

public:
    /** `engine` must outlive the source. */
    explicit EngineSyncStatusSource(SyncEngine &engine, QObject *parent = nullptr);

    std::optional<SyncStatusSnapshot> status() const override;

private:
    void engineChanged();

    SyncEngine &m_engine;
    SyncStatusSnapshot m_shown;
};
