// Temporary: replaced piece by piece by the applier's own files.

#include "sync/engine/applier/SnapshotApplier.h"
#include "sync/engine/applier/SyncFieldRules.h"

#include "base/json/JSONValue.h"

#include <stdexcept>

namespace {
// Ends in std::logic_error for whatever input, so a caller never gets a made-up null, empty or
// zero result to act on.
[[noreturn]] void applierNotBuilt() { throw std::logic_error("not built yet"); }
} // namespace

SnapshotApplier::Outcome SnapshotApplier::apply(SyncEntityType, const QUuid &, qint64, const JSONValue &, StoreContext &, bool) { applierNotBuilt(); }
// SyncLedger::discardFailed calls this before it changes any row, so the exception leaves the
// commit with nothing yet marked superseded.
StoredObject *SnapshotApplier::fetch(SyncEntityType, const QUuid &, StoreContext &) { applierNotBuilt(); }
QString SnapshotApplier::entityName(SyncEntityType) { applierNotBuilt(); }
std::optional<qint64> SnapshotApplier::serverRevision(const StoredObject &) { applierNotBuilt(); }
void SnapshotApplier::applyShopSale(const QUuid &, const JSONValue &, ShopSaleMO *, qint64, StoreContext &) { applierNotBuilt(); }
void SnapshotApplier::applyFields(const QStringList &, const JSONValue &, StoredObject &, SyncEntityType) { applierNotBuilt(); }
const QStringList &SnapshotApplier::notBackfillable() { applierNotBuilt(); }
JSONValue SnapshotApplier::localPayload(SyncEntityType, const StoredObject &) { applierNotBuilt(); }
// The result is held by reference, as failedOperationFields does across its loop, so the set must
// outlive the call.
const QSet<QString> &SyncFieldRules::updatable(SyncEntityType) { applierNotBuilt(); }
