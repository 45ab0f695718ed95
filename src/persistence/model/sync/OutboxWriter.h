#pragma once

#include "domain/sync/MutationOperation.h"
#include "sync/payloads/EntityPayload.h"

#include <QtCore/QStringList>

#include <optional>

struct CommitContext;

/** The one place where a local change becomes a pending mutation in the outbox. */
namespace OutboxWriter {

/**
 * Inserts one outbox row for the changed record into the commit's context: the change's
 * envelope (written by the canonical JSON writer), the next local sequence of the metadata
 * row, which it raises by one, the commit's time and origin. Does not save: the row and the
 * record change are saved or rolled back together by the caller's commit.
 *
 * Throws CRMError::payloadEncodingFailed when the envelope cannot be written (and when the
 * sequence counter is exhausted), CRMError::modelMisconfigured when the outbox entity is not
 * of its class; in both cases nothing is inserted and the counter stays.
 */
void enqueue(const EntityPayload &payload, MutationOperation operation,
             const QStringList &changedFields, std::optional<qint64> baseServerRevision,
             qint64 entityLocalVersion, const CommitContext &commit);

} // namespace OutboxWriter
