// Push preparation: which pending operations go in the next batch, in which order, and the
// request each one is frozen with.

#include "engine/ledger/SyncLedger.h"

#include "base/app/Logging.h"
#include "base/error/DecodingError.h"
#include "base/hash/Sha256.h"
#include "domain/sync/MutationState.h"
#include "domain/trash/DeletionIndex.h"
#include "domain/trash/TrashState.h"
#include "persistence/errors/CRMError.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/model/shop/ShopSaleLineMO.h"
#include "persistence/model/shop/ShopStockMovementMO.h"
#include "persistence/model/sync/SyncDeliveryMO.h"
#include "persistence/model/trash/TrashEntryMO.h"
#include "persistence/model/trash/TrashStore.h"
#include "persistence/store/Condition.h"
#include "persistence/store/FetchRequest.h"
#include "persistence/store/RowScan.h"
#include "persistence/store/StoreContext.h"
#include "repositories/CRMRepository.h"
#include "sync/MutationEnvelope.h"
#include "engine/applier/SnapshotApplier.h"
#include "engine/ledger/SyncDeliveryLookup.h"
#include "sync/protocol/PushOperation.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Pending rows are read in pieces of what the batch still lacks, but not fewer than this: most
// rows go, and rows read beyond the batch would be read again for the next one.
constexpr qint64 pushPrepareMinChunk = 32;
constexpr qint64 pushPrepareMaxAttempts = 32767;

struct PushPrepareCandidate
{
    PendingMutationMO *row = nullptr;
    std::optional<qint64> expected;
    PushOperation request;
};

QString pushPrepareState(MutationState state)
{
    return enumRawValue(state);
}

/** The rows of the same record as `row`, matched on the stored texts as its key is. */
Condition pushPrepareSameRecord(const PendingMutationMO &row)
{
    return Condition::equals(u"entityType"_s, StoreValue::fromOptional(row.entityType()))
        && Condition::equals(u"entityID"_s, StoreValue::fromOptional(row.entityID()));
}

std::optional<SyncEntityType> pushPrepareType(const QString &text)
{
    return enumFromRawValue<SyncEntityType>(text);
}

/** How the creates on a record stand for a row that depends on it. */
enum class PushPrepareCreates {
    /** Each is acknowledged, chosen earlier in this batch, or superseded with a server copy. */
    Settled,
    /** One is still on its way or waits for the user's decision on a conflict. */
    Waiting,
    /** One failed or was let go, and none is on its way: nothing will bring the record. */
    Stranded,
};

PushPrepareCreates pushPrepareCreates(StoreContext &context, SyncEntityType type, const QUuid &id,
                                      const QSet<QUuid> *selected)
{
    const Condition creates = Condition::equals(u"entityType"_s, enumRawValue(type))
        && Condition::equals(u"entityID"_s, id)
        && Condition::equals(u"operationType"_s, enumRawValue(MutationOperation::Create));
    const QList<PendingMutationMO *> rows = context.fetch<PendingMutationMO>(FetchRequest(
        PendingMutationMO::entityName, creates, {SortKey{u"localSequence"_s, true}}));
    bool stranded = false;
    bool waiting = false;
    for (const PendingMutationMO *row : rows) {
        const std::optional<QString> state = row->state();
        if (state == pushPrepareState(MutationState::Acknowledged))
            continue;
        const std::optional<QUuid> operationID = row->operationID();
        if (selected && operationID && selected->contains(*operationID))
            continue;
        if (state == pushPrepareState(MutationState::Superseded)) {
            // A create let go and queued afresh since is no longer the one that brings it.
            if (row != rows.constLast())
                continue;
            const StoredObject *record = SnapshotApplier::fetch(type, id, context);
            if (record && SnapshotApplier::serverRevision(*record))
                continue;
            stranded = true;
        } else if (state == pushPrepareState(MutationState::Failed)) {
            stranded = true;
        } else {
            waiting = true;
        }
    }
    if (waiting)
        return PushPrepareCreates::Waiting;
    return stranded ? PushPrepareCreates::Stranded : PushPrepareCreates::Settled;
}

bool pushPrepareCreatesSettled(StoreContext &context, SyncEntityType type, const QUuid &id,
                               const QSet<QUuid> *selected)
{
    return pushPrepareCreates(context, type, id, selected) == PushPrepareCreates::Settled;
}

/**
 * Whether the row's parents are on the server; a parent whose create failed or was let go is
 * put into `stranded`, as the row cannot go until the user decides on that record.
 */
bool pushPrepareParentsReady(StoreContext &context, const PendingMutationMO &row,
                             const QSet<QUuid> &selected,
                             std::optional<std::pair<SyncEntityType, QUuid>> &stranded)
{
    const std::optional<QByteArray> payload = row.payload();
    if (row.operationType() != enumRawValue(MutationOperation::Create) || !payload)
        return true;
    const MutationEnvelope envelope = MutationEnvelope::decodeStored(*payload);
    for (const auto &[type, id] : SyncLedger::parents(envelope)) {
        switch (pushPrepareCreates(context, type, id, &selected)) {
        case PushPrepareCreates::Settled:
            continue;
        case PushPrepareCreates::Waiting:
            return false;
        case PushPrepareCreates::Stranded:
            stranded = {type, id};
            return false;
        }
    }
    return true;
}

/** Sale changes wait for the sale's lines and movements; a void's movement for the sale. */
bool pushPrepareShopOrderReady(SyncLedger &ledger, const PendingMutationMO &row)
{
    StoreContext &context = ledger.context();
    const std::optional<SyncEntityType> type = pushPrepareType(row.entityType().value_or(QString()));
    if (!type)
        return true;
    const std::optional<QString> operation = row.operationType();
    const std::optional<QByteArray> payload = row.payload();
    if (*type == SyncEntityType::ShopStockMovement
        && operation == enumRawValue(MutationOperation::Create) && payload) {
        const MutationEnvelope envelope = MutationEnvelope::decodeStored(*payload);
        const auto &movement = envelope.shopStockMovement;
        if (movement && movement->reason == u"saleVoid"_s && movement->saleID)
            return !ledger.hasOpenOperations(SyncEntityType::ShopSale, *movement->saleID);
        return true;
    }
    const std::optional<QUuid> saleID = row.entityID();
    if (*type != SyncEntityType::ShopSale || operation != enumRawValue(MutationOperation::Update)
        || !saleID)
        return true;
    QList<std::pair<SyncEntityType, QUuid>> members = {{SyncEntityType::ShopSale, *saleID}};
    for (const ShopSaleLineMO *line : context.fetch<ShopSaleLineMO>(FetchRequest(
             ShopSaleLineMO::entityName, Condition::equals(u"saleID"_s, *saleID)))) {
        if (const std::optional<QUuid> id = line->id())
            members.append({SyncEntityType::ShopSaleLine, *id});
    }
    const Condition saleMovements = Condition::equals(u"saleID"_s, *saleID)
        && Condition::equals(u"reason"_s, u"sale"_s);
    for (const ShopStockMovementMO *movement : context.fetch<ShopStockMovementMO>(
             FetchRequest(ShopStockMovementMO::entityName, saleMovements))) {
        if (const std::optional<QUuid> id = movement->id())
            members.append({SyncEntityType::ShopStockMovement, *id});
    }
    return std::all_of(members.cbegin(), members.cend(), [&](const auto &member) {
        return pushPrepareCreatesSettled(context, member.first, member.second, nullptr);
    });
}

/**
 * What the trash holds back: records inside a trashed entry the server knows that has no
 * unsent change of its own. Read only when such an entry exists.
 */
class PushPrepareTrashHold
{
public:
    explicit PushPrepareTrashHold(StoreContext &context) : m_context(context)
    {
        QSet<QUuid> unsent;
        const Condition openEntries =
            Condition::equals(u"entityType"_s, enumRawValue(SyncEntityType::TrashEntry))
            && Condition::in(u"state"_s, SyncLedger::openStates());
        for (const PendingMutationMO *operation : context.fetch<PendingMutationMO>(
                 FetchRequest(PendingMutationMO::entityName, openEntries))) {
            if (const std::optional<QUuid> id = operation->entityID())
                unsent.insert(*id);
        }
        QSet<QUuid> known;
        for (const TrashEntryMO *entry : TrashStore::entries(context, {TrashState::Trashed})) {
            const std::optional<QUuid> id = entry->id();
            if (id && entry->serverRevision() && !unsent.contains(*id))
                known.insert(*id);
        }
        if (!known.isEmpty())
            m_index = TrashStore::index(context, std::nullopt, known);
    }

    bool holds(const PendingMutationMO &row) const
    {
        if (!m_index)
            return false;
        const std::optional<SyncEntityType> type =
            pushPrepareType(row.entityType().value_or(QString()));
        const std::optional<QUuid> id = row.entityID();
        return type && id && TrashStore::hides(*type, *id, *m_index, m_context);
    }

private:
    StoreContext &m_context;
    std::optional<DeletionIndex> m_index;
};

/**
 * A local sequence below which no outbox row is pending, kept from one batch to the next: the
 * walk then reads along the sequence from there instead of every pending row to sort them. The
 * rows saves changed since are read to lower it where one of them is pending again or new.
 */
class PushPrepareFloor
{
public:
    /** None when nothing is kept for this context or the store cannot tell what changed. */
    static std::optional<qint64> read(StoreContext &context)
    {
        Kept &kept = PushPrepareFloor::kept();
        if (!kept.floor || kept.context != context.serial())
            return std::nullopt;
        const std::optional<QList<qint64>> changed =
            context.changedRowsSince(PendingMutationMO::entityName, kept.stamp);
        if (!changed)
            return std::nullopt;
        qint64 floor = *kept.floor;
        if (!changed->isEmpty()) {
            const QString pending = pushPrepareState(MutationState::Pending);
            RowScan rows = context.scan(PendingMutationMO::entityName,
                                        {u"localSequence"_s, u"state"_s}, *changed);
            while (rows.next()) {
                const std::optional<qint64> sequence = rows.int64(0);
                if (rows.text(1) != pending)
                    continue;
                if (!sequence)
                    return std::nullopt;
                floor = std::min(floor, *sequence);
            }
        }
        return floor;
    }

    /** `floor` holds for the rows as saved at `stamp`. */
    static void keep(const StoreContext &context, qint64 stamp, qint64 floor)
    {
        kept() = {context.serial(), stamp, floor};
    }

private:
    struct Kept
    {
        quint64 context = 0;
        qint64 stamp = 0;
        std::optional<qint64> floor;
    };

    // The context lives on the main thread only, and so does this.
    static Kept &kept()
    {
        static Kept kept;
        return kept;
    }
};

/** The walk over the pending rows that picks one batch; reads only what each row needs. */
class PushPrepareWalk
{
public:
    PushPrepareWalk(SyncLedger &ledger, const QDateTime &now, const QSet<QUuid> &excluding,
                    const QSet<SyncEntityType> &heldTypes,
                    const std::optional<QSet<qint64>> &allowedSchemas)
        : m_ledger(ledger), m_context(ledger.context()), m_now(now), m_excluding(excluding),
          m_heldTypes(heldTypes), m_allowedSchemas(allowedSchemas), m_trash(m_context)
    {
    }

    QList<PushPrepareCandidate> choose(int limit)
    {
        m_stamp = m_context.changeStamp(PendingMutationMO::entityName);
        const QString pendingState = pushPrepareState(MutationState::Pending);
        // Key-set paging on the local sequence; rows of an equal sequence already looked at
        // are skipped by identity, as the context keeps one object per row.
        std::optional<qint64> from = PushPrepareFloor::read(m_context);
        // From a floor the rows are read along the sequence whatever their state, as long as
        // most of them are pending; the state's index would find every pending row to sort.
        bool alongSequence = from.has_value();
        std::optional<qint64> firstPending;
        bool readToEnd = false;
        QSet<const PendingMutationMO *> lookedAtFrom;
        QList<const PendingMutationMO *> lookedAt;
        while (m_candidates.size() < limit) {
            Condition condition = alongSequence ? Condition() : Condition::equals(u"state"_s, pendingState);
            if (from) {
                const Condition onward = Condition::greaterOrEqual(u"localSequence"_s, *from);
                condition = alongSequence ? onward : condition && onward;
            }
            const qint64 asked = std::max(qint64(limit - m_candidates.size()), pushPrepareMinChunk)
                + lookedAtFrom.size();
            const QList<PendingMutationMO *> rows = m_context.fetch<PendingMutationMO>(
                FetchRequest(PendingMutationMO::entityName, condition,
                             {SortKey{u"localSequence"_s, true}}, asked));
            QList<PendingMutationMO *> pending;
            QList<QUuid> ids;
            for (PendingMutationMO *row : rows) {
                if (row->state() != pendingState)
                    continue;
                pending.append(row);
                if (const std::optional<QUuid> id = row->operationID())
                    ids.append(*id);
            }
            if (alongSequence && pending.size() * 2 < rows.size())
                alongSequence = false;
            if (!firstPending && !pending.isEmpty())
                firstPending = pending.first()->localSequence();
            m_deliveries.insert(SyncDeliveryLookup::byOperation(m_context, ids));
            for (PendingMutationMO *row : rows) {
                if (m_candidates.size() >= limit)
                    break;
                if (from == row->localSequence() && lookedAtFrom.contains(row))
                    continue;
                if (from != row->localSequence()) {
                    from = row->localSequence();
                    lookedAtFrom.clear();
                }
                lookedAtFrom.insert(row);
                if (row->state() == pendingState) {
                    lookedAt.append(row);
                    consider(*row);
                }
            }
            if (rows.size() < asked) {
                readToEnd = true;
                break;
            }
        }
        // The walk read in sequence order from below every pending row: the first pending row
        // it met is the lowest, and when it met none up to the end there is none.
        if (firstPending)
            PushPrepareFloor::keep(m_context, m_stamp, *firstPending);
        else if (readToEnd && from)
            PushPrepareFloor::keep(m_context, m_stamp, *from);
        // Once the batch is saved as sending, the first row it left pending is the lowest; else
        // the rows beyond the last one looked at.
        for (const PendingMutationMO *row : std::as_const(lookedAt)) {
            const std::optional<QUuid> id = row->operationID();
            if (row->state() == pendingState && !(id && m_chosen.contains(*id))) {
                m_floorAfter = row->localSequence();
                break;
            }
        }
        if (!m_floorAfter)
            m_floorAfter = from;
        return m_candidates;
    }

    /** The delivery rows of every pending row the walk looked at, the chosen ones among them. */
    const QHash<QUuid, SyncDeliveryMO *> &deliveries() const { return m_deliveries; }

    /** Keeps the floor that holds once this batch is saved, unless the commit rolls back. */
    void keepFloorAfterSave(const CommitContext &commit) const
    {
        if (!m_floorAfter)
            return;
        StoreContext &context = m_context;
        commit.afterSave([&context, stamp = m_stamp, floor = *m_floorAfter] {
            PushPrepareFloor::keep(context, stamp, floor);
        });
    }

private:
    void consider(PendingMutationMO &row)
    {
        const std::optional<QUuid> operationID = row.operationID();
        if (!operationID || m_excluding.contains(*operationID) || SyncLedger::isExcluded(row))
            return;
        const std::optional<SyncEntityType> type =
            pushPrepareType(row.entityType().value_or(QString()));
        if (type && m_heldTypes.contains(*type))
            return;
        if (m_allowedSchemas && !m_allowedSchemas->contains(row.payloadSchemaVersion()))
            return;
        if (m_trash.holds(row))
            return;
        // From here on a row passed over keeps every later row of its record out of the batch.
        const QString key = SyncLedger::key(row);
        if (m_seen.contains(key))
            return;
        m_seen.insert(key);
        try {
            const std::optional<std::optional<qint64>> expected = expectedRevision(row, *operationID);
            if (!expected)
                return;
            std::optional<std::pair<SyncEntityType, QUuid>> stranded;
            if (!pushPrepareParentsReady(m_context, row, m_chosen, stranded)) {
                // Waiting unseen for a record that will not come would hold it for good.
                if (stranded && m_ledger.isGone(stranded->first, stranded->second))
                    m_ledger.closeOrphan(row, m_now);
                else if (stranded)
                    markFailed(row, *operationID,
                               SyncLedger::parentNotTakenCode(stranded->first, stranded->second));
                return;
            }
            if (!pushPrepareShopOrderReady(m_ledger, row))
                return;
            m_candidates.append({&row, *expected, SyncLedger::makeRequest(row, *expected)});
            m_chosen.insert(*operationID);
        } catch (const DecodingError &) {
            markCorrupt(row, *operationID);
        } catch (const MutationEnvelope::DecodingFailure &) {
            markCorrupt(row, *operationID);
        } catch (const CRMError &error) {
            if (error.kind() != CRMError::Kind::CorruptOutboxEntry)
                throw;
            markCorrupt(row, *operationID);
        }
    }

    // One broken row must not hold up the rest of the outbox, nor the pull after it.
    void markCorrupt(PendingMutationMO &row, const QUuid &operationID)
    {
        qCWarning(lcSync, "Sync outbox entry unreadable, marked failed");
        markFailed(row, operationID, u"corrupt_outbox_entry"_s);
    }

    void markFailed(PendingMutationMO &row, const QUuid &operationID, const QString &code)
    {
        SyncDeliveryMO *delivery = m_deliveries.value(operationID);
        SyncDeliveryMO &failed = delivery ? *delivery : m_ledger.insertDelivery(operationID);
        m_deliveries.insert(operationID, &failed);
        failed.setLastErrorCode(code);
        row.setState(pushPrepareState(MutationState::Failed));
    }

    /** The revision the request expects; none when the row cannot go now. */
    std::optional<std::optional<qint64>> expectedRevision(PendingMutationMO &row,
                                                          const QUuid &operationID)
    {
        SyncDeliveryMO *delivery = m_deliveries.value(operationID);
        if (delivery && delivery->frozenAt())
            return delivery->expectedRevision();
        if (row.operationType() == enumRawValue(MutationOperation::Create))
            return std::optional<qint64>();
        const std::optional<qint64> base = row.baseServerRevision();
        // A superseded row was never applied, so it is no predecessor.
        const Condition earlier = pushPrepareSameRecord(row)
            && Condition::less(u"localSequence"_s, row.localSequence())
            && (Condition::notEquals(u"state"_s, pushPrepareState(MutationState::Superseded))
                || Condition::isNull(u"state"_s));
        StoredObject *found = m_context.fetchFirst(FetchRequest(
            PendingMutationMO::entityName, earlier, {SortKey{u"localSequence"_s, false}}, 1));
        if (const auto *predecessor = dynamic_cast<const PendingMutationMO *>(found)) {
            const std::optional<QUuid> predecessorID = predecessor->operationID();
            if (predecessor->state() != pushPrepareState(MutationState::Acknowledged)
                || !predecessorID)
                return std::nullopt;
            const SyncDeliveryMO *acknowledged =
                SyncDeliveryLookup::byOperation(m_context, {*predecessorID}).value(*predecessorID);
            const std::optional<qint64> ackRevision =
                acknowledged ? acknowledged->ackRevision() : std::nullopt;
            if (!ackRevision)
                return std::nullopt;
            return std::optional<qint64>(std::max(*ackRevision, base.value_or(*ackRevision)));
        }
        if (base)
            return std::optional<qint64>(base);
        // Nothing on the server to base this update on: it can never go.
        markFailed(row, operationID, u"no_base_revision"_s);
        return std::nullopt;
    }

    SyncLedger &m_ledger;
    StoreContext &m_context;
    const QDateTime &m_now;
    const QSet<QUuid> &m_excluding;
    const QSet<SyncEntityType> &m_heldTypes;
    const std::optional<QSet<qint64>> &m_allowedSchemas;
    PushPrepareTrashHold m_trash;
    QHash<QUuid, SyncDeliveryMO *> m_deliveries;
    QList<PushPrepareCandidate> m_candidates;
    QSet<QUuid> m_chosen;
    QSet<QString> m_seen;
    qint64 m_stamp = 0;
    std::optional<qint64> m_floorAfter;
};

} // namespace

QList<PushOperation> SyncLedger::preparePush(const QSet<QUuid> &excluding, int limit,
                                             const QUuid &expectedStoreID,
                                             const QSet<SyncEntityType> &heldTypes,
                                             const std::optional<QSet<qint64>> &allowedSchemas)
{
    return m_repository.performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        requireState(expectedStoreID);
        return prepareBatch(commit, excluding, limit, heldTypes, allowedSchemas);
    });
}

QList<PushOperation> SyncLedger::prepareBatch(const CommitContext &commit,
                                              const QSet<QUuid> &excluding, int limit,
                                              const QSet<SyncEntityType> &heldTypes,
                                              const std::optional<QSet<qint64>> &allowedSchemas)
{
    PushPrepareWalk walk(*this, commit.now, excluding, heldTypes, allowedSchemas);
    QList<PushPrepareCandidate> candidates = walk.choose(limit);
    walk.keepFloorAfterSave(commit);
    const QHash<QUuid, SyncDeliveryMO *> &deliveries = walk.deliveries();
    QList<PushOperation> batch;
    for (PushPrepareCandidate &candidate : candidates) {
        PendingMutationMO &row = *candidate.row;
        const QUuid operationID = *row.operationID();
        SyncDeliveryMO *found = deliveries.value(operationID);
        SyncDeliveryMO &delivery = found ? *found : insertDelivery(operationID);
        PushOperation request = std::move(candidate.request);
        // Written once for its hash and the push body.
        request.keepEncoded();
        // Frozen once: a retried request carries the same expected revision and hash.
        if (!delivery.frozenAt()) {
            delivery.setExpectedRevision(candidate.expected);
            delivery.setFrozenAt(commit.now);
            delivery.setRequestHash(requestHash(request));
        }
        delivery.setAttemptCount(delivery.attemptCount() + 1);
        delivery.setLastAttemptAt(commit.now);
        row.setState(pushPrepareState(MutationState::Sending));
        row.setAttemptCount(std::min(row.attemptCount() + 1, pushPrepareMaxAttempts));
        row.setLastAttemptAt(commit.now);
        batch.append(std::move(request));
    }
    return batch;
}

QList<std::pair<SyncEntityType, QUuid>> SyncLedger::parents(const MutationEnvelope &envelope)
{
    using Parents = QList<std::pair<SyncEntityType, QUuid>>;
    const auto owner = [](const QString &ownerType, const QUuid &ownerID) {
        const std::optional<SyncEntityType> type = pushPrepareType(ownerType);
        return type ? Parents{{*type, ownerID}} : Parents{};
    };
    const auto optional = [](Parents &parents, SyncEntityType type, const std::optional<QUuid> &id) {
        if (id)
            parents.append({type, *id});
    };
    if (envelope.contact)
        return {{SyncEntityType::Client, envelope.contact->clientID}};
    if (envelope.pet)
        return {{SyncEntityType::Client, envelope.pet->clientID}};
    if (envelope.visit)
        return {{SyncEntityType::Pet, envelope.visit->petID}};
    if (envelope.customSection)
        return owner(envelope.customSection->ownerType, envelope.customSection->ownerID);
    if (const auto &source = envelope.importSourceRecord) {
        Parents parents = {{SyncEntityType::ImportBatch, source->firstBatchID},
                           {SyncEntityType::ImportBatch, source->lastBatchID}};
        optional(parents, SyncEntityType::ImportBatch, source->pendingChangeBatchID);
        optional(parents, SyncEntityType::Client, source->clientID);
        optional(parents, SyncEntityType::Pet, source->petID);
        optional(parents, SyncEntityType::Visit, source->visitID);
        return parents;
    }
    if (const auto &assignment = envelope.tagAssignment) {
        return Parents{{SyncEntityType::TagDefinition, assignment->definitionID}}
            + owner(assignment->ownerType, assignment->ownerID);
    }
    if (const auto &observation = envelope.petObservation) {
        Parents parents = {{SyncEntityType::Pet, observation->petID}};
        optional(parents, SyncEntityType::Visit, observation->visitID);
        return parents;
    }
    if (const auto &sale = envelope.shopSale) {
        Parents parents;
        optional(parents, SyncEntityType::Client, sale->clientID);
        optional(parents, SyncEntityType::Visit, sale->visitID);
        return parents;
    }
    if (const auto &line = envelope.shopSaleLine) {
        return {{SyncEntityType::ShopSale, line->saleID},
                {SyncEntityType::ShopProduct, line->productID}};
    }
    if (const auto &movement = envelope.shopStockMovement) {
        Parents parents = {{SyncEntityType::ShopProduct, movement->productID}};
        optional(parents, SyncEntityType::ShopSale, movement->saleID);
        return parents;
    }
    if (const auto &entry = envelope.trashEntry) {
        const std::optional<SyncEntityType> root = pushPrepareType(entry->rootType);
        if (root == SyncEntityType::Client || root == SyncEntityType::Pet
            || root == SyncEntityType::Visit)
            return {{*root, entry->rootID}};
    }
    return {};
}

QList<std::pair<SyncEntityType, QUuid>> SyncLedger::parentsOf(const PendingMutationMO &operation)
{
    try {
        return parents(MutationEnvelope::decodeStored(operation.payload().value_or(QByteArray())));
    } catch (const DecodingError &) {
    } catch (const MutationEnvelope::DecodingFailure &) {
    }
    return {};
}

QList<PendingMutationMO *> SyncLedger::createsOf(SyncEntityType type, const QUuid &id)
{
    return operations(Condition::equals(u"entityType"_s, enumRawValue(type))
                      && Condition::equals(u"entityID"_s, id)
                      && Condition::equals(u"operationType"_s, enumRawValue(MutationOperation::Create)));
}

PushOperation SyncLedger::makeRequest(const PendingMutationMO &row, std::optional<qint64> expected)
{
    const std::optional<QUuid> operationID = row.operationID();
    const std::optional<SyncEntityType> type =
        enumFromRawValue<SyncEntityType>(row.entityType().value_or(QString()));
    const std::optional<QUuid> entityID = row.entityID();
    const std::optional<MutationOperation> operation =
        enumFromRawValue<MutationOperation>(row.operationType().value_or(QString()));
    const std::optional<QByteArray> payload = row.payload();
    if (!operationID || !type || !entityID || !operation || !payload)
        throw CRMError::corruptOutboxEntry();
    PushOperation request;
    request.operationID = *operationID;
    request.entityType = *type;
    request.entityID = *entityID;
    request.operation = *operation;
    request.payloadSchemaVersion = row.payloadSchemaVersion();
    request.setEnvelope(*payload);
    request.localSequence = row.localSequence();
    request.entityLocalVersion = row.entityLocalVersion();
    request.expectedRevision = expected;
    return request;
}

QString SyncLedger::requestHash(const PushOperation &request)
{
    return Sha256::hexDigest(request.encoded());
}
