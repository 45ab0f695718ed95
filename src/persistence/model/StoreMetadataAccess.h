#pragma once

#include "domain/sync/StoreEnvironment.h"

#include <QtCore/QDateTime>

class StoreContext;
class StoreMetadataMO;

/** Reads and sets up the one bookkeeping row (key "main") of a store. */
namespace StoreMetadataAccess {

/** The row, or null when the store has none. Fetch failures are passed on. */
StoreMetadataMO *fetch(StoreContext &context);

/**
 * Makes sure the row exists and belongs to `environment`: a new row continues the sequence of
 * the outbox rows already there and is stamped with `now`; an existing row of another
 * environment is refused untouched; an older model version is brought up to the current one.
 * Throws PersistenceError (environmentMismatch, metadataSetupFailed) or passes fetch failures on.
 */
void prepare(StoreEnvironment environment, StoreContext &context, const QDateTime &now);

} // namespace StoreMetadataAccess
