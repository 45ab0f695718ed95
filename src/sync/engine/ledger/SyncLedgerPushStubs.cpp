// Temporary: replaced piece by piece by the push side's own files.

#include "sync/engine/ledger/SyncLedger.h"

#include "sync/MutationEnvelope.h"
#include "sync/protocol/PushOperation.h"
#include "sync/protocol/PushResult.h"

#include <stdexcept>

namespace {
// Control never returns from here, which is why the members below that promise a value compile
// without a return statement.
[[noreturn]] void pushNotBuilt() { throw std::logic_error("not built yet"); }
} // namespace

// An empty list would tell the caller that nothing is waiting to be sent, so the call throws
// instead.
QList<PushOperation> SyncLedger::preparePush(const QSet<QUuid> &, int, const QUuid &, const QSet<SyncEntityType> &, const std::optional<QSet<qint64>> &) { pushNotBuilt(); }
QList<std::pair<SyncEntityType, QUuid>> SyncLedger::parents(const MutationEnvelope &) { pushNotBuilt(); }
PushOperation SyncLedger::makeRequest(const PendingMutationMO &, std::optional<qint64>) { pushNotBuilt(); }
QString SyncLedger::requestHash(const PushOperation &) { pushNotBuilt(); }
// A default PushRoundSummary has zero counts and retryLater false, which would pass for a batch
// that was answered without effect; throwing keeps the two apart.
PushRoundSummary SyncLedger::applyPushResults(const QList<PushResult> &, const QList<PushOperation> &, const QUuid &) { pushNotBuilt(); }
// Operations in "sending" stay in that state when this throws; the next prepare puts them back to
// "pending", except the excluded ones.
void SyncLedger::revertSending(const QList<PushOperation> &, const QString &, const QUuid &) { pushNotBuilt(); }
void SyncLedger::acknowledge(PendingMutationMO &, SyncDeliveryMO &, qint64, qint64, SyncEntityType, const QUuid &, const QDateTime &) { pushNotBuilt(); }
bool SyncLedger::resolveIfIdentical(SyncConflictMO &, SyncEntityType, const QUuid &, const CommitContext &) { pushNotBuilt(); }
void SyncLedger::closeAfterDeletion(SyncEntityType, const QUuid &, const QDateTime &) { pushNotBuilt(); }
void SyncLedger::closeAfterPurge(SyncEntityType, const QUuid &, const QDateTime &) { pushNotBuilt(); }
void SyncLedger::closeAfterVoid(const QUuid &, const QDateTime &) { pushNotBuilt(); }
