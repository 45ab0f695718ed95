/*
 * Finds the store's bookkeeping row and, through prepare, checks it against the expected
 * environment, updates its model version or creates it. Changes are made on the StoreContext and
 * written by saveOrRefuse, which rolls them back if the save fails, so no half-made row stays
 * pending.
 */
#include "persistence/model/StoreMetadataAccess.h"

#include "persistence/errors/CRMError.h"
#include "persistence/errors/PersistenceError.h"
#include "persistence/model/StoreMetadataMO.h"
#include "persistence/model/StoreModel.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/store/StoreContext.h"

using namespace Qt::StringLiterals;

namespace StoreMetadataAccess {

namespace {

/** Saves, or rolls back and reports the failure as a failed set-up. */
void saveOrRefuse(StoreContext &context)
{
    try {
        context.save();
    } catch (const TandorError &error) {
        context.rollback();
        throw PersistenceError::metadataSetupFailed(ErrorSummary::of(error));
    }
}

// Sorts by localSequence in descending order and reads one row; an empty outbox counts as 0.
qint64 highestOutboxSequence(StoreContext &context)
{
    const auto newest = context.fetch<PendingMutationMO>(FetchRequest(
        PendingMutationMO::entityName, {}, {{u"localSequence"_s, false}}, 1));
    return newest.isEmpty() ? 0 : newest.first()->localSequence();
}

} // namespace

StoreMetadataMO *fetch(StoreContext &context)
{
    const auto rows = context.fetch<StoreMetadataMO>(
        FetchRequest(StoreMetadataMO::entityName,
                     Condition::equals(u"key"_s, StoreMetadataMO::mainKey), {}, 1));
    return rows.isEmpty() ? nullptr : rows.first();
}

void prepare(StoreEnvironment environment, StoreContext &context, const QDateTime &now)
{
    if (StoreMetadataMO *row = fetch(context)) {
        // The environment is checked before anything is set, so a mismatch leaves the row as it
        // was.
        const QString found = row->environment().value_or(QString());
        if (found != enumRawValue(environment))
            throw PersistenceError::environmentMismatch(environment, found);
        // A missing version also differs from the current name, so such a row is updated; a
        // current one returns without a save.
        if (row->modelVersion() == StoreModel::currentVersionName())
            return;
        row->setModelVersion(StoreModel::currentVersionName());
        saveOrRefuse(context);
        return;
    }

    // Read before the insert, so a failing fetch leaves no new row pending.
    const qint64 highest = highestOutboxSequence(context);
    auto *row = context.insert<StoreMetadataMO>(StoreMetadataMO::entityName);
    if (!row) {
        context.rollback();
        throw PersistenceError::metadataSetupFailed(
            ErrorSummary::of(CRMError::modelMisconfigured(StoreMetadataMO::entityName)));
    }
    row->setKey(StoreMetadataMO::mainKey);
    row->setEnvironment(enumRawValue(environment));
    row->setModelVersion(StoreModel::currentVersionName());
    // Continues after the outbox rows found: a highest sequence of 41 gives 42, an empty outbox
    // gives 1.
    row->setNextMutationSequence(highest + 1);
    row->setCreatedAt(now);
    saveOrRefuse(context);
}

} // namespace StoreMetadataAccess
