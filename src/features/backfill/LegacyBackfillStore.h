#pragma once

#include "domain/backfill/LegacyReviewChoice.h"
#include "domain/sync/StoreEnvironment.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <optional>

struct LegacyBackfillApplyResult;
struct LegacyBackfillGate;
struct LegacyBackfillPlan;
struct SyncCounts;

/**
 * What the backfill page reads and writes of the open store: the plan made from its source
 * rows, the outbox counts, the review choices and the apply. Every call but revision() and
 * environment() may throw the store's errors.
 */
class LegacyBackfillStore : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual qint64 revision() const = 0;
    virtual StoreEnvironment environment() const = 0;
    /** Reads the input and plans it. */
    virtual LegacyBackfillPlan readPlan() = 0;
    virtual SyncCounts readCounts() = 0;
    /** Stores a choice under the decision key, or clears it for none. */
    virtual void setDecision(const QString &key, std::optional<LegacyReviewChoice> choice) = 0;
    /** Plans afresh and writes the facts in one commit; refuses with the first blocker. */
    virtual LegacyBackfillApplyResult apply(const LegacyBackfillGate &gate) = 0;

Q_SIGNALS:
    /** A commit raised the revision. */
    void revisionChanged();
};
