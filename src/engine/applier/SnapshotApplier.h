#pragma once

#include "domain/sync/SyncEntityType.h"

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <optional>

class JSONValue;
class ShopSaleMO;
class StoreContext;
class StoredObject;

/**
 * Writes the server's snapshot of one record into the store, inside the caller's commit; it
 * never saves. Every check of an incoming snapshot and every value conversion happens before
 * the first write, so a refused snapshot (SyncLedgerError invalidSnapshot, parentMissing,
 * sourceKeyTaken) leaves the context as it was and the caller may park the event and go on.
 * Main thread only; no state.
 */
class SnapshotApplier
{
public:
    enum class Outcome { Written, Stale };

    SnapshotApplier() = delete;

    /**
     * Writes the snapshot unless the local row already carries this server revision or a
     * newer one (`force` writes anyway). Shop kinds are refused with excludedEntityType before
     * any lookup. New rows get local version 1 and the server's creation time; every write
     * raises the local version by one and sets updatedAt and serverRevision. A wrapped visit
     * field the snapshot leaves out keeps its value, as one of an older schema would.
     */
    static Outcome apply(SyncEntityType type, const QUuid &id, qint64 revision,
                         const JSONValue &snapshot, StoreContext &context, bool force);

    /**
     * A server state as the whole record it stands for, as the ledger keeps it: a later field
     * (a visit's payment method, care products, clipper blades) that the server would have sent
     * with `features`, the capabilities of the session the state came with, and left out is
     * empty there, so it becomes null and is cleared. One whose capability the session lacked
     * stays out: its value on the server is unknown and the stored one stays. The schema version
     * does not decide: a server sends its whole record, whatever schema its last writer used.
     */
    static JSONValue wholeRecord(SyncEntityType type, const JSONValue &snapshot,
                                 const QSet<QString> &features);
    /** The later fields of the kind that a kept server state does not know. */
    static QStringList unknownFields(SyncEntityType type, const JSONValue &server);

    /** The row of that kind and id, or null; store errors are thrown. */
    static StoredObject *fetch(SyncEntityType type, const QUuid &id, StoreContext &context);
    /** The entity the kind's rows live in, e.g. "Client". */
    static QString entityName(SyncEntityType type);
    /** The row's server revision, none when it holds no number. */
    static std::optional<qint64> serverRevision(const StoredObject &row);

    /**
     * The sale writer on its own: a new sale, or only the void fields of an existing one whose
     * fixed fields agree. Also used when the ledger closes a voided sale.
     */
    static void applyShopSale(const QUuid &id, const JSONValue &snapshot, ShopSaleMO *existing,
                              qint64 revision, StoreContext &context);

    /**
     * A field backfill: writes exactly the named attributes from the snapshot into the row,
     * converted to the attribute's type, and raises its local version when something was
     * written. Names outside the entity, bookkeeping names and unconvertible values refuse the
     * whole backfill with invalidSnapshot before anything is written.
     */
    static void applyFields(const QStringList &names, const JSONValue &snapshot, StoredObject &row,
                            SyncEntityType type);
    /** "id", "serverRevision", "localVersion", "createdAt", "updatedAt", "isDemoRecord". */
    static const QStringList &notBackfillable();

    /** The row's payload as this device pushes it, as a JSON tree; invalidSnapshot for a row of another kind. */
    static JSONValue localPayload(SyncEntityType type, const StoredObject &row);
};
