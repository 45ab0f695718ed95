/*
 * Helpers for repository tests that read queued mutations back in decoded form and check that a
 * refused write changed nothing. Both look at the saved outbox, one for its contents and the other
 * for its size before and after an attempt.
 */
#include "WriteChecks.h"

#include "RepositoryStore.h"

#include "persistence/errors/CRMError.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/store/StoreContext.h"
#include "support/TestSupport.h"
#include "sync/MutationEnvelope.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

void PrintTo(const SavedMutation &mutation, std::ostream *out)
{
    *out << enumRawValue(mutation.payload.entityType()).toStdString() << ' '
         << enumRawValue(mutation.operation).toStdString() << " [" << mutation.changedFields.join(u',').toStdString()
         << "] schema " << mutation.schemaVersion << " version " << mutation.entityLocalVersion << ' '
         << mutation.payload.toJson().toJson().toStdString();
}

// Returns the rows sorted by localSequence, so tests can compare them by position.
QList<SavedMutation> savedMutations(StoreContext &context)
{
    QList<SavedMutation> mutations;
    const auto rows = context.fetch<PendingMutationMO>(
        FetchRequest(PendingMutationMO::entityName, {}, {{u"localSequence"_s}}));
    for (const PendingMutationMO *row : rows) {
        const PendingMutationRecord record = row->makeRecord();
        const MutationEnvelope envelope = MutationEnvelope::decodeStored(record.payload);
        // The payload is looked up by the row's entity type and dereferenced unchecked, so the
        // envelope must hold a payload of that type.
        mutations.append({record.operation, envelope.changedFields, record.payloadSchemaVersion,
                          record.baseServerRevision, record.entityLocalVersion,
                          *envelope.payload(record.entityType)});
    }
    return mutations;
}

// Takes its counts before the attempt, so the store may already hold rows and queued mutations.
void expectRefused(RepositoryStore &store, const QString &entity, const std::function<void()> &run,
                   const CRMError &expected, const QString &text)
{
    const qint64 rows = store.savedCount(entity);
    const qint64 outbox = store.savedCount(PendingMutationMO::entityName);
    const qint64 revision = store.repository.revision();
    const std::optional<CRMError> error = thrownBy<CRMError>(run);
    // Leaves only this helper; the calling test carries on after the failure.
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, expected);
    EXPECT_EQ(error->germanDescription(), text);
    EXPECT_FALSE(store.context().hasChanges());
    EXPECT_EQ(store.savedCount(entity), rows);
    EXPECT_EQ(store.savedCount(PendingMutationMO::entityName), outbox);
    EXPECT_EQ(store.repository.revision(), revision);
}
