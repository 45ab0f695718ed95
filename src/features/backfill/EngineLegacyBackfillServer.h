#pragma once

#include "features/backfill/LegacyBackfillServer.h"

#include <QtCore/QPointer>

class SyncEngine;

/** The backfill page's view of the open store's sync engine. */
class EngineLegacyBackfillServer final : public LegacyBackfillServer
{
public:
    explicit EngineLegacyBackfillServer(SyncEngine &engine);

    std::optional<QSet<QString>> serverFeatures() const override;
    void startPass() override;

private:
    QPointer<SyncEngine> m_engine;
};
