// Temporary: replaced piece by piece by the pull side's own files.

#include "sync/engine/ledger/SyncLedger.h"

#include "sync/protocol/ChangeEvent.h"
#include "sync/protocol/ChangesResponse.h"

#include <stdexcept>

namespace {
// Takes no arguments and touches no row, so a call from any member below leaves the state row and
// the outbox as they were.
[[noreturn]] void pullNotBuilt() { throw std::logic_error("not built yet"); }
} // namespace

// The exception leaves before the state row is touched, so the stored cursor stays where it was
// and the page does not count as applied.
PullPageSummary SyncLedger::applyChanges(const ChangesResponse &, qint64, const QUuid &) { pullNotBuilt(); }
PullPageSummary SyncLedger::applyBackfill(const ChangesResponse &, const std::optional<QSet<QString>> &, const QUuid &) { pullNotBuilt(); }
// Throws instead of returning 0, which would read as a finished pass over the parked events.
int SyncLedger::retryParkedEvents(const QUuid &) { pullNotBuilt(); }
void SyncLedger::setCapabilityCoverage(const QSet<QString> &, const QUuid &) { pullNotBuilt(); }
void SyncLedger::markCompleted(const QUuid &) { pullNotBuilt(); }
void SyncLedger::handlePurge(const ChangeEvent &, const QDateTime &, PullPageSummary &) { pullNotBuilt(); }
void SyncLedger::purgeIfPurged(const QUuid &, const QDateTime &) { pullNotBuilt(); }
void SyncLedger::purgeLocally(const QList<TrashMember> &, const QDateTime &) { pullNotBuilt(); }
void SyncLedger::closeOperations(SyncEntityType, const QUuid &, const QString &, const QDateTime &) { pullNotBuilt(); }
