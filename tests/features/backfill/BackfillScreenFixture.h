#pragma once

#include "domain/backfill/LegacyBackfillApplyResult.h"
#include "domain/backfill/LegacyBackfillPlan.h"
#include "features/backfill/LegacyBackfillServer.h"
#include "features/backfill/LegacyBackfillStore.h"
#include "import/backfill/LegacyBackfillGate.h"
#include "engine/ledger/SyncCounts.h"

#include <QtCore/QHash>
#include <QtCore/QList>

#include <exception>
#include <optional>

/** A weight item of the "Rasse" column of a pet named by its row. */
LegacyFactItem backfillWeight(const QString &sourceKey, LegacyFactOutcome::Kind kind,
                              const QString &reason = {});
/** The same item with a note weight's review reason, waiting for a choice. */
LegacyFactItem backfillNoteWeight(const QString &sourceKey);
/** A fact planned from an item, with this status. */
PlannedLegacyFact backfillFact(const LegacyFactItem &item, PetFactStatusValue status);

/**
 * A store of one plan that the test shapes: its reads fail when told, a choice moves an item
 * between waiting and decided as the planner would, and every write raises the revision.
 */
class BackfillTestStore final : public LegacyBackfillStore
{
public:
    qint64 revision() const override { return m_revision; }
    StoreEnvironment environment() const override { return environmentValue; }
    LegacyBackfillPlan readPlan() override;
    SyncCounts readCounts() override;
    void setDecision(const QString &key, std::optional<LegacyReviewChoice> choice) override;
    LegacyBackfillApplyResult apply(const LegacyBackfillGate &gate) override;

    /** A commit somewhere else. */
    void commit();

    StoreEnvironment environmentValue = StoreEnvironment::SyncTest;
    LegacyBackfillPlan plan;
    SyncCounts counts;
    std::exception_ptr planError;
    std::exception_ptr countsError;
    std::exception_ptr applyError;
    int planReads = 0;
    int countReads = 0;
    QHash<QString, std::optional<LegacyReviewChoice>> decisions;
    /** The gate of each apply. */
    QList<LegacyBackfillGate> applies;
    LegacyBackfillApplyResult applyResult;

private:
    qint64 m_revision = 1;
};

/** A server whose features a test sets; it counts the passes started. */
class BackfillTestServer final : public LegacyBackfillServer
{
public:
    std::optional<QSet<QString>> serverFeatures() const override { return features; }
    void startPass() override { ++passes; }

    std::optional<QSet<QString>> features = QSet<QString>{QStringLiteral("bookings"), QStringLiteral("legacyRejections")};
    int passes = 0;
};
