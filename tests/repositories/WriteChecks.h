#pragma once

#include "domain/sync/MutationOperation.h"
#include "domain/sync/SyncEntityType.h"
#include "sync/payloads/EntityPayload.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

#include <functional>
#include <optional>
#include <ostream>

class CRMError;
class RepositoryStore;
class StoreContext;

/** What one outbox row says about its change, read back from its envelope. */
struct SavedMutation
{
    MutationOperation operation = MutationOperation::Create;
    QStringList changedFields;
    int schemaVersion = 0;
    std::optional<qint64> baseServerRevision;
    qint64 entityLocalVersion = 0;
    EntityPayload payload;

    friend bool operator==(const SavedMutation &, const SavedMutation &) = default;
};

void PrintTo(const SavedMutation &mutation, std::ostream *out);

/** The context's outbox rows in their local sequence. */
QList<SavedMutation> savedMutations(StoreContext &context);

/**
 * Expects `run` to fail with `expected`, whose German text is `text`, and to leave the store as
 * it was: no unsaved change, no new row of `entity`, no new outbox row, the same revision.
 */
void expectRefused(RepositoryStore &store, const QString &entity, const std::function<void()> &run,
                   const CRMError &expected, const QString &text);
