#pragma once

#include "domain/sync/StoreEnvironment.h"
#include "domain/sync/SyncEntityType.h"
#include "domain/trash/TrashMember.h"
#include "engine/ledger/PullPageSummary.h"
#include "engine/ledger/PushRoundSummary.h"
#include "engine/ledger/SyncConflictRecord.h"
#include "engine/ledger/SyncCounts.h"
#include "engine/ledger/SyncFailedOperation.h"
#include "engine/ledger/SyncIdentity.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <exception>
#include <functional>
#include <optional>

struct ChangeEvent;
struct ChangesResponse;
struct CommitContext;
class Condition;
class CRMRepository;
class JSONValue;
struct MutationEnvelope;
class PendingMutationMO;
struct PushOperation;
struct PushResult;
struct SessionResponse;
class StoreContext;
class StoreValue;
class SyncConflictMO;
class SyncDeliveryMO;
class SyncServerCopyMO;
class SyncShadowMO;
class SyncStateMO;

/**
 * The sync bookkeeping of one store, kept in rows of the store itself. Made afresh for every
 * call over the open repository; it holds nothing between calls. Main thread only: reads use
 * the repository's context directly, every write is one commit of the repository.
 */
class SyncLedger
{
public:
    /** For what a session of every capability this build declares would bring. */
    explicit SyncLedger(CRMRepository &repository);
    /**
     * `sessionFeatures` are the capabilities of the session the server states this ledger takes
     * in came with: they tell a field the server keeps empty from one it did not send.
     */
    SyncLedger(CRMRepository &repository, QSet<QString> sessionFeatures);

    /**
     * Makes the store ready for sync: in one commit creates the state row with a new local
     * store id when there is none, and puts operations a broken-off pass left in "sending"
     * back to "pending" (shop operations excepted). Throws SyncLedgerError::environmentNotAllowed
     * for a store that is neither sync test nor production, writing nothing.
     */
    SyncIdentity prepare();
    /** Throws SyncLedgerError::storeChanged when the state row or its local store id is missing. */
    SyncIdentity identity();

    /**
     * Binds the store to the server of `session` at `origin`, or makes sure it is still that
     * one, in one commit. Throws environmentNotAllowed and serverEnvironmentMismatch before
     * anything is written; storeChanged, originChanged, instanceChanged and deviceChanged from
     * the commit, which then saves nothing. A later binding may only refresh the device label.
     */
    void bind(const SessionResponse &session, const QString &origin, const QUuid &expectedStoreID);
    /** None when nothing is stored or the text is not a JSON array of strings. */
    std::optional<QSet<QString>> capabilityCoverage();
    /** The names sorted ascending as a compact JSON array. */
    static QString encodeCoverage(const QSet<QString> &names);
    SyncCounts counts();
    /**
     * The open operations that wait because the server does not take their kind (`types`) or,
     * when `allowedSchemas` is given, their payload schema yet; shop operations never count.
     */
    int heldOperationCount(const QSet<SyncEntityType> &types,
                           const std::optional<QSet<qint64>> &allowedSchemas);
    /** The pending operations that wait because their record lies in a trash entry the server knows. */
    int trashHeldOperationCount();
    /**
     * The operation keys of the pending operations on records inside a trashed entry that the
     * server holds and that has no unsent change of its own: the server would refuse them.
     */
    QSet<QString> heldInTrashKeys(const QList<PendingMutationMO *> &all);

    /** The state row, or null. */
    SyncStateMO *fetchState();
    /**
     * The state row when it carries `expectedStoreID`; SyncLedgerError::storeChanged otherwise,
     * so that a pass never writes into a store that was switched or recreated under it.
     */
    SyncStateMO &requireState(const QUuid &expectedStoreID);

    /** The entity type text, "/" and the upper-case entity id; either part empty when absent. */
    static QString key(const PendingMutationMO &operation);
    /** Shop kinds and shop payload schemas are never pushed and are counted apart. */
    static bool isExcluded(const PendingMutationMO &operation);
    /** Outbox rows in local sequence order. */
    QList<PendingMutationMO *> operations(const Condition &condition);

    // Rows shared by the push and the pull side (SyncLedgerRows.cpp). Inside the caller's
    // commit where they write; none of them saves.

    /** The outbox row of that operation, or null. */
    PendingMutationMO *fetchOperation(const QUuid &operationID);
    /** Delivery rows by operation id; of two with one id the one fetched last wins. */
    QHash<QUuid, SyncDeliveryMO *> deliveryMap();
    /** A new delivery row with only the operation id and no attempts. */
    SyncDeliveryMO &insertDelivery(const QUuid &operationID);
    /**
     * A server state that came with this ledger's session as the whole record it stands for:
     * a field the server would have sent and left out is null (empty there), one it would not
     * have sent stays out (unknown). Kept states are stored in this form.
     */
    JSONValue wholeRecord(SyncEntityType type, const JSONValue &state) const;
    /** The record's shadow row, or null. */
    SyncShadowMO *fetchShadow(SyncEntityType type, const QUuid &id);
    /**
     * Keeps `snapshot` as the record's server state at `revision` in its shadow, unless the
     * shadow already holds that revision or a newer one.
     */
    void keepServerVersion(SyncEntityType type, const QUuid &id, qint64 revision, qint64 cursor,
                           const JSONValue &snapshot, const QDateTime &now);
    /**
     * Writes the shadow's server state into the record when the record is here, and drops the
     * shadow. A shadow the applier refuses or that does not read stays; false then.
     */
    bool applyShadow(SyncShadowMO &shadow, SyncEntityType type, const QUuid &id);
    /**
     * Keeps `snapshot`, a whole record as the server holds it at `revision`, as the record's
     * server copy, unless the copy is of a newer revision.
     */
    void keepServerCopy(SyncEntityType type, const QUuid &id, qint64 revision, const JSONValue &snapshot);
    /** The server took `operation` at `revision`: its values go into the record's server copy. */
    void keepAcknowledgedCopy(const PendingMutationMO &operation, SyncEntityType type, const QUuid &id,
                              qint64 revision);
    /** A fields backfill brought those of `fields` that `snapshot` holds: the copy knows them now. */
    void keepBackfilledFields(SyncEntityType type, const QUuid &id, const QStringList &fields,
                              const JSONValue &snapshot);
    /**
     * The record as the server holds it at `revision`, when that is the copy kept here. It is
     * kept whole (wholeRecord()): a later field it leaves out is one it does not know.
     */
    std::optional<JSONValue> serverCopy(SyncEntityType type, const QUuid &id, qint64 revision);
    /** Whether the record has an operation in state pending, sending, failed or conflict. */
    bool hasOpenOperations(SyncEntityType type, const QUuid &id);
    /** The operations in state pending, sending, failed or conflict of those kinds and ids. */
    static Condition openOperationsOf(const QList<StoreValue> &types, const QList<StoreValue> &ids);
    /** The four open states as stored texts. */
    static const QList<StoreValue> &openStates();
    /**
     * Closes the operations unapplied: superseded, their deliveries (made when missing) stamped
     * now and marked by `mark` with why. Operations without an id are left alone.
     */
    void supersedeOperations(const QList<PendingMutationMO *> &operations, const QDateTime &now,
                             const std::function<void(SyncDeliveryMO &)> &mark);

    // Push preparation (SyncLedgerPush.cpp)

    /**
     * One commit: the next batch of at most `limit` operations in send order, frozen in their
     * delivery rows and marked sending. One operation per record; an update only after its
     * predecessor is acknowledged; a create only after the creates of its parents; nothing the
     * trash holds or the server cannot take yet (`heldTypes`, `allowedSchemas`). An operation
     * that no longer reads is marked failed ("corrupt_outbox_entry") and the rest go on. Reads the
     * pending rows in pieces until the batch is full, and per row only its own record's
     * predecessor, parents and delivery, so a long outbox is not read whole for every batch.
     */
    QList<PushOperation> preparePush(const QSet<QUuid> &excluding, int limit,
                                     const QUuid &expectedStoreID,
                                     const QSet<SyncEntityType> &heldTypes,
                                     const std::optional<QSet<qint64>> &allowedSchemas);
    /** The records the envelope's payload points to, in the order they are checked. */
    static QList<std::pair<SyncEntityType, QUuid>> parents(const MutationEnvelope &envelope);
    /** The same for a stored operation; none when its envelope does not read. */
    static QList<std::pair<SyncEntityType, QUuid>> parentsOf(const PendingMutationMO &operation);
    /** The record's create operations, in outbox order. */
    QList<PendingMutationMO *> createsOf(SyncEntityType type, const QUuid &id);
    /** The wire form of an outbox row; CRMError::corruptOutboxEntry when a value is missing. */
    static PushOperation makeRequest(const PendingMutationMO &row, std::optional<qint64> expected);
    /** Lower-case hex SHA-256 of the request's sorted-keys JSON. */
    static QString requestHash(const PushOperation &request);

    // Push results (SyncLedgerPushResults.cpp)

    /**
     * One commit: records the server's answer to the batch `sent`, result by position. An
     * error rolls the whole batch back; its operations stay sending until the next prepare().
     */
    PushRoundSummary applyPushResults(const QList<PushResult> &results,
                                      const QList<PushOperation> &sent,
                                      const QUuid &expectedStoreID);
    /** The operations the next batch leaves out, after the answer to the one before; none to stop. */
    using NextPushExclusions = std::function<std::optional<QSet<QUuid>>(const PushRoundSummary &)>;
    struct PushStep
    {
        PushRoundSummary summary;
        /** Empty when `next` stopped or nothing more goes. */
        QList<PushOperation> batch;
        /** Why the next batch could not be prepared once the answer was recorded on its own. */
        std::exception_ptr preparationFailed;
    };
    /**
     * One commit: applyPushResults() and, unless `next` stops, the next batch as preparePush()
     * makes it, so that an answer and the next request are written at once. `next` sees the
     * answer inside the commit, must not write, and may be asked twice: should the commit fail,
     * the answer is recorded on its own and the batch prepared after it, each as those do. A
     * preparation that then fails comes back in the step, with the answer that was recorded.
     */
    PushStep applyPushResultsAndPrepare(const QList<PushResult> &results,
                                        const QList<PushOperation> &sent,
                                        const QUuid &expectedStoreID,
                                        const NextPushExclusions &next, int limit,
                                        const QSet<SyncEntityType> &heldTypes,
                                        const std::optional<QSet<qint64>> &allowedSchemas);
    /** One commit: the batch's sending operations go back to pending with `error` as code. */
    void revertSending(const QList<PushOperation> &sent, const QString &error,
                       const QUuid &expectedStoreID);
    /**
     * Inside a commit: the operation is acknowledged at `revision` and `cursor`, the record's
     * server revision raised, and an older shadow dropped (a newer one of a pet fact, intake or
     * trash entry without open operations is applied). Without `keepsChangeCopy` the server
     * copy is left to the caller, who keeps the server's own right after.
     */
    void acknowledge(PendingMutationMO &row, SyncDeliveryMO &delivery, qint64 revision,
                     qint64 cursor, SyncEntityType type, const QUuid &id, const QDateTime &now,
                     bool keepsChangeCopy = true);

    /**
     * Inside a commit: after our own change came back at `revision` carrying the server's
     * `entity`, writes that entity when it differs from the local record, no local operation of
     * the record is open and the record holds no newer server state. Whether it was written.
     */
    bool adoptServerEntity(SyncEntityType type, const QUuid &id, qint64 revision,
                           const JSONValue &entity, const QDateTime &now);

    // Failed operations (SyncLedgerFailed.cpp). A failed operation stays visible with its
    // reason until the user sends it again or lets it go; it never holds its record forever.

    /**
     * The failed operations outside the shop, in outbox order, then the records that live on
     * this computer only (localOnlyRecords()); read only.
     */
    QList<SyncFailedOperation> failedOperations();
    /**
     * One commit: the failed operation goes back to pending and is sent again with its
     * frozen request; for a record listed as living here only, its create is queued afresh. A record it waits for goes again with it: a failed create is sent again,
     * a create that was let go is queued afresh from the record as it is now (and takes the
     * record's unsendable changes along). The changes that waited for this record go again too.
     * False, writing nothing, when it is not failed (any more).
     */
    bool retryFailed(const QUuid &operationID);
    /**
     * One commit: the failed operation is superseded ("discarded") and nothing more is sent for
     * it. The updatable fields it changed, unless a later open change of the record changes them
     * too, take the server's values: from the record's shadow, from the acknowledged change the
     * refused one followed when nothing else has written the record since, or else from the
     * server copy kept of every record the server sent or took (keepServerCopy). With no
     * later open change and a newer shadow the whole record takes the shadow. Later changes of
     * the record still go, queued afresh so they no longer carry the refused values. Only when
     * the server's values are not known here are the fields queued again as they are now; a
     * trash entry goes back to the state it had before the refused change.
     * For a record the server never had, the record's open operations and the creates that
     * hang on it are let go as well; the records stay here, unsent and listed as living here
     * only (a trash entry the server never had goes, so its records come back). Letting go of
     * such a listed record removes it with what hangs on it. False, writing nothing, when it is
     * neither failed nor listed.
     */
    bool discardFailed(const QUuid &operationID);
    /** The reason of a record listed because it lives on this computer only. */
    static const QString localOnlyCode;
    /**
     * The records the server never took whose create was let go and that have no open
     * operation: nothing would ever send them. Listed with the failed operations under
     * localOnlyCode, each by its last create; "sending again" and "letting go" take that id.
     */
    QList<SyncFailedOperation> localOnlyRecords();
    /** The last creates of those records, in outbox order. */
    QList<PendingMutationMO *> localOnlyCreates();
    /** Whether `create` is the let-go last create of a record that lives here only. */
    bool isLocalOnly(const PendingMutationMO &create);
    /**
     * Inside a commit: a record that lives here only is let go for good: it is removed with what
     * hangs on it, as nothing else has it.
     */
    void removeLocalOnly(PendingMutationMO &create, const QDateTime &now);
    /** The ledger's reason for a create that waits for a record whose create failed or went. */
    static QString parentNotTakenCode(SyncEntityType type, const QUuid &id);
    /** The record of a parentNotTakenCode(), none for another code. */
    static std::optional<std::pair<SyncEntityType, QUuid>> parentNotTaken(const QString &code);
    /**
     * One commit, after a pass's pull: of the operations the server answered with a missing
     * parent, those whose parent this store removed for good are closed (a trash entry the
     * server never had goes); those whose parent's create is still open here stay pending and
     * wait for it; the others are failed, so the user sees them.
     */
    void settleMissingParents(const QSet<QUuid> &operationIDs, const QUuid &expectedStoreID);
    /**
     * Inside a commit: closes an operation whose parent is gone for good. A trash entry the
     * server never had goes with it, or takes the server's state kept in its shadow.
     */
    void closeOrphan(PendingMutationMO &operation, const QDateTime &now);
    /** Whether a create of the record is open here: pending, held, sending, failed or in conflict. */
    bool hasOpenCreate(SyncEntityType type, const QUuid &id);
    /** Whether the record was removed here for good or is not here at all. */
    bool isGone(SyncEntityType type, const QUuid &id);

    // Closing refused and identical pushes (SyncLedgerClosing.cpp), inside the results' commit.

    /** Resolves a new conflict when both sides carry the same content (always for trash). */
    bool resolveIfIdentical(SyncConflictMO &conflict, SyncEntityType type, const QUuid &id,
                            const CommitContext &commit);
    void closeAfterDeletion(SyncEntityType type, const QUuid &id, const QDateTime &now);
    void closeAfterPurge(SyncEntityType type, const QUuid &id, const QDateTime &now);
    void closeAfterVoid(const QUuid &saleID, const QDateTime &now);

    // Change events and parking (SyncLedgerPull.cpp)

    /**
     * One commit: applies one page pulled after `from` and moves the cursor to the page's
     * next cursor. storeChanged when the stored cursor is not `from`; nothing is written then.
     * Events that cannot be applied yet are parked in the inbox, the page goes on.
     */
    PullPageSummary applyChanges(const ChangesResponse &page, qint64 from,
                                 const QUuid &expectedStoreID);
    /** One commit: a backfill page; with `completing` the coverage becomes those names. */
    PullPageSummary applyBackfill(const ChangesResponse &page,
                                  const std::optional<QSet<QString>> &completing,
                                  const QUuid &expectedStoreID);
    /** One commit: tries the parked events again in cursor order; how many left the inbox. */
    int retryParkedEvents(const QUuid &expectedStoreID);
    /** One commit. */
    void setCapabilityCoverage(const QSet<QString> &names, const QUuid &expectedStoreID);
    /** One commit: the last complete pass ended now. */
    void markCompleted(const QUuid &expectedStoreID);

    // Conflicts (SyncLedgerConflicts.cpp)

    /** The conflicts outside the shop, oldest first; read only. */
    QList<SyncConflictRecord> conflicts(bool includeResolved);
    /** One commit: the user's decision; "keepLocal" or "takeServer" is recorded. */
    void resolve(const QUuid &conflictID, bool keepLocal);
    /**
     * Inside a commit: carries out a decision on an open conflict; every open operation of the
     * record is superseded, a keep-local decision queues the differing updatable fields again.
     */
    void resolve(SyncConflictMO &conflict, bool keepLocal, const QString &resolution,
                 const CommitContext &commit);
    /** The conflict's server version, or a newer shadow's. */
    std::pair<qint64, JSONValue> latestServerVersion(const SyncConflictMO &conflict);
    /** The record's local payload, or none when it is not in the store. */
    std::optional<JSONValue> currentLocal(SyncEntityType type, const QUuid &id);
    /** The differing fields of two payloads, bookkeeping keys left out, sorted by name. */
    static QList<SyncConflictRecord::Field> differences(const JSONValue &local,
                                                        const JSONValue &server);
    /** Supersedes the record's open operations, naming the conflict in their deliveries. */
    void supersede(SyncEntityType type, const QUuid &id, const QUuid &conflictID,
                   const QDateTime &now);
    /** Whether both sides describe the one stock movement whose name-based id is `id`. */
    static bool isSameDerivedMovement(const JSONValue &local, const JSONValue &server,
                                      const QUuid &id);

    // Purge and tombstones (SyncLedgerPurge.cpp), inside the caller's commit.

    /** A "purge" event: the record and what hangs on it are removed for good. */
    void handlePurge(const ChangeEvent &event, const QDateTime &now, PullPageSummary &summary);
    /** When the trash entry is purged, removes its root's subtree for good. */
    void purgeIfPurged(const QUuid &entryID, const QDateTime &now);
    /**
     * Closes what the ledger holds for the members (operations, shadows, conflicts, parked
     * events), deletes their records leaving tombstones, and remembers their keys.
     */
    void purgeLocally(const QList<TrashMember> &members, const QDateTime &now);
    /** Supersedes the record's open operations with `reason` as delivery code. */
    void closeOperations(SyncEntityType type, const QUuid &id, const QString &reason,
                         const QDateTime &now);

    /** Record keys of records removed for good, as far as this ledger has read or made them. */
    const QSet<QString> &tombstones() const { return m_tombstones; }

    /** The open store's one context; helpers of the ledger's files take it. */
    StoreContext &context();
    CRMRepository &repository() const { return m_repository; }

private:
    StoreEnvironment requireSyncEnvironment() const;

    // Push side, private.

    /** Inside a commit: what preparePush() does once the state is checked. */
    QList<PushOperation> prepareBatch(const CommitContext &commit, const QSet<QUuid> &excluding,
                                      int limit, const QSet<SyncEntityType> &heldTypes,
                                      const std::optional<QSet<qint64>> &allowedSchemas);
    /** Inside a commit: what applyPushResults() does once the state is checked. */
    PushRoundSummary recordPushResults(const CommitContext &commit, const QList<PushResult> &results,
                                       const QList<PushOperation> &sent);

    // Pull side, private.

    /**
     * One event: an echo acknowledges, a purge removes, a snapshot or field backfill is
     * applied or deferred. What cannot be applied yet, on any of these paths, is parked (on a
     * retry: thrown on) and later events of the same record wait behind it in `parkedKeys`.
     */
    void handle(const ChangeEvent &event, const QDateTime &now,
                const std::optional<QString> &deviceID, QSet<QString> &parkedKeys,
                PullPageSummary &summary, bool isRetry);
    /** The page's events in order, behind the events parked already. */
    PullPageSummary handlePage(const ChangesResponse &page, const QDateTime &now,
                               const std::optional<QString> &deviceID);
    /** Whether an open operation of the record creates it or changes one of `fields`. */
    bool openOperationsChange(SyncEntityType type, const QUuid &id, const QSet<QString> &fields);

    // Conflicts, private.

    // Purge, private.

    /** The record's server copy row, from the page's copies while a page is handled. */
    SyncServerCopyMO *serverCopyRow(SyncEntityType type, const QUuid &id);
    SyncServerCopyMO &insertServerCopy(SyncEntityType type, const QUuid &id);
    /** The server copies of those records, kept for serverCopyRow() until m_pageCopies is reset. */
    void readServerCopies(const QList<StoreValue> &keys);
    /** The shadows of the records readServerCopies() was given. */
    void readPageShadows();
    /**
     * The outbox rows of those operations and the open operations of those records, kept for
     * fetchOperation() and hasOpenOperations() until m_pageRows is reset. Only for steps that
     * add no outbox row and open none again: what they close shows in the rows' states.
     */
    void readPageRows(const QList<QUuid> &operationIDs,
                      const QList<std::pair<SyncEntityType, QUuid>> &records);

    CRMRepository &m_repository;
    QSet<QString> m_sessionFeatures;
    QSet<QString> m_tombstones;
    /** While a pulled page is handled: the server copies of its records, read in one go. */
    std::optional<QHash<QString, SyncServerCopyMO *>> m_pageCopies;
    /** The same records' shadows, null for none, read by readPageShadows() when first asked. */
    std::optional<QStringList> m_pageShadowKeys;
    std::optional<QHash<QString, SyncShadowMO *>> m_pageShadows;
    /** While a pulled page or a push answer is handled: the rows readPageRows() read. */
    struct PageRows
    {
        QHash<QUuid, PendingMutationMO *> operations;
        /** Every record asked for, with its operations that were open when read. */
        QHash<QString, QList<PendingMutationMO *>> open;
    };
    std::optional<PageRows> m_pageRows;
};
