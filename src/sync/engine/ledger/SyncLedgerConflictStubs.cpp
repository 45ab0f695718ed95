// Temporary: replaced piece by piece by the conflicts' own file.

#include "sync/engine/ledger/SyncLedger.h"

#include "base/json/JSONValue.h"

#include <stdexcept>

namespace {
// Being noreturn, it can stand as the whole body of members that promise a list, pair, optional or
// bool.
[[noreturn]] void conflictsNotBuilt() { throw std::logic_error("not built yet"); }
} // namespace

// Throws instead of returning an empty list, which a caller would read as a store without
// conflicts.
QList<SyncConflictRecord> SyncLedger::conflicts(bool) { conflictsNotBuilt(); }
void SyncLedger::resolve(const QUuid &, bool) { conflictsNotBuilt(); }
void SyncLedger::resolve(SyncConflictMO &, bool, const QString &, const CommitContext &) { conflictsNotBuilt(); }
std::pair<qint64, JSONValue> SyncLedger::latestServerVersion(const SyncConflictMO &) { conflictsNotBuilt(); }
std::optional<JSONValue> SyncLedger::currentLocal(SyncEntityType, const QUuid &) { conflictsNotBuilt(); }
QList<SyncConflictRecord::Field> SyncLedger::differences(const JSONValue &, const JSONValue &) { conflictsNotBuilt(); }
void SyncLedger::supersede(SyncEntityType, const QUuid &, const QUuid &, const QDateTime &) { conflictsNotBuilt(); }
// Neither answer is given: false would claim that the two movements differ, true that they are the
// same.
bool SyncLedger::isSameDerivedMovement(const JSONValue &, const JSONValue &, const QUuid &) { conflictsNotBuilt(); }
