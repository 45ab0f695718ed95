/*
 * Keeps the store's sync bookkeeping: the state row that ties the store to one server, the
 * capability coverage text, and the counts over the outbox of changes still to send. prepare()
 * comes first, because identity(), bind() and capabilityCoverage() throw storeChanged while there
 * is no state row. Here only prepare() and bind() write, each in one performCommit(); the rest
 * reads through context(). Which operations are excluded is decided twice, by isExcluded() for
 * loaded rows and by a store condition in counts(), and the two must change together.
 */
#include "engine/ledger/SyncLedger.h"

#include "base/error/DecodingError.h"
#include "base/json/JSONValue.h"
#include "base/json/JsonReader.h"
#include "base/json/JsonWriter.h"
#include "base/text/UuidText.h"
#include "domain/sync/MutationState.h"
#include "domain/sync/SyncCapabilities.h"
#include "domain/sync/VelmoSyncScope.h"
#include "domain/trash/DeletionIndex.h"
#include "domain/trash/TrashState.h"
#include "persistence/model/NewRow.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/model/sync/SyncStateMO.h"
#include "persistence/model/trash/TrashEntryMO.h"
#include "persistence/model/trash/TrashStore.h"
#include "persistence/store/Condition.h"
#include "persistence/store/FetchRequest.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"
#include "engine/applier/SnapshotApplier.h"
#include "engine/ledger/SyncLedgerError.h"
#include "sync/protocol/SessionResponse.h"

#include <QtCore/QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

/** None for a text outside the sixteen kinds. */
std::optional<SyncEntityType> syncLedgerType(const PendingMutationMO &operation)
{
    // An absent type is looked up as empty text, so callers must expect none and test the result
    // before using it.
    return enumFromRawValue<SyncEntityType>(operation.entityType().value_or(QString()));
}

/** None for a text outside the six states. */
std::optional<MutationState> syncLedgerState(const PendingMutationMO &operation)
{
    return enumFromRawValue<MutationState>(operation.state().value_or(QString()));
}

} // namespace

SyncLedger::SyncLedger(CRMRepository &repository)
    : SyncLedger(repository, QSet<QString>(SyncCapabilities::declared().cbegin(),
                                           SyncCapabilities::declared().cend()))
{
}

SyncLedger::SyncLedger(CRMRepository &repository, QSet<QString> sessionFeatures)
    : m_repository(repository), m_sessionFeatures(std::move(sessionFeatures))
{
}

JSONValue SyncLedger::wholeRecord(SyncEntityType type, const JSONValue &state) const
{
    return SnapshotApplier::wholeRecord(type, state, m_sessionFeatures);
}

// Asked of the repository on each call rather than kept as a member. fetchState() reads through it
// inside commits too, so prepare() and bind() rely on it being the context the commit works in.
StoreContext &SyncLedger::context()
{
    return m_repository.persistence().context();
}

StoreEnvironment SyncLedger::requireSyncEnvironment() const
{
    // Handing the checked value back lets bind() choose the server's environment name from the
    // same reading.
    const StoreEnvironment environment = m_repository.persistence().environment();
    if (environment != StoreEnvironment::SyncTest && environment != StoreEnvironment::Production)
        throw SyncLedgerError::environmentNotAllowed();
    return environment;
}

SyncIdentity SyncLedger::prepare()
{
    requireSyncEnvironment();
    m_repository.performCommit(MutationOrigin::User, [this](const CommitContext &commit) {
        // Looked up inside the commit, so a repeated prepare() finds the first one's row and keeps
        // its store id. A fresh id would make requireState() refuse every caller that still holds
        // the old one.
        if (!fetchState()) {
            SyncStateMO &state = NewRow::insert<SyncStateMO>(commit.context);
            state.setKey(SyncStateMO::mainKey);
            state.setLocalStoreID(QUuid::createUuid());
            state.setCreatedAt(commit.now);
        }
        // A pass that broke off left these in flight; their delivery rows keep the frozen
        // request, so they go out again unchanged.
        const QString sending = enumRawValue(MutationState::Sending);
        // The list is complete before the first setState(), so rows that stop matching the
        // condition do not disturb the loop.
        for (PendingMutationMO *operation :
             operations(Condition::equals(u"state"_s, sending))) {
            if (!isExcluded(*operation))
                operation->setState(enumRawValue(MutationState::Pending));
        }
    });
    // Read back after the commit, so a row just made is included. A row that was there without a
    // store id is not filled in above, and identity() then throws storeChanged.
    return identity();
}

SyncIdentity SyncLedger::identity()
{
    const SyncStateMO *state = fetchState();
    // Folds two cases into one: no row and a row without an id both give none. Past the throw,
    // `state` is therefore not null.
    const std::optional<QUuid> localStoreID = state ? state->localStoreID() : std::nullopt;
    if (!localStoreID)
        throw SyncLedgerError::storeChanged();
    return SyncIdentity{*localStoreID,
                        state->instanceID(),
                        state->datasetID(),
                        state->deviceID(),
                        state->deviceLabel(),
                        state->cursor(),
                        state->lastHighWatermark(),
                        state->lastCompletedSyncAt()};
}

void SyncLedger::bind(const SessionResponse &session, const QString &origin,
                      const QUuid &expectedStoreID)
{
    // requireSyncEnvironment() lets only two environments through, so whatever is not SyncTest
    // here is Production. A third allowed environment would need its own name in this choice.
    const QString serverEnvironment =
        requireSyncEnvironment() == StoreEnvironment::SyncTest ? u"test"_s : u"production"_s;
    if (session.environment != serverEnvironment)
        throw SyncLedgerError::plain(SyncLedgerError::Kind::ServerEnvironmentMismatch);
    m_repository.performCommit(MutationOrigin::User, [&](const CommitContext &) {
        // Checked inside the commit, so the id is compared on the very row that is written below.
        SyncStateMO &state = requireState(expectedStoreID);
        const std::optional<QString> boundOrigin = state.boundOrigin();
        // A row without a bound origin passes. The comparison is on the exact text: the same
        // address with a trailing slash added counts as another origin.
        if (boundOrigin && *boundOrigin != origin)
            throw SyncLedgerError::plain(SyncLedgerError::Kind::OriginChanged);
        // The instance id marks a store as bound. While it is absent, all six values are taken
        // from this session and the checks below are skipped; once it is set, none but the label
        // is written again. The epoch is neither compared nor renewed on a later binding.
        if (!state.instanceID()) {
            state.setBoundOrigin(origin);
            state.setInstanceID(session.instanceID);
            state.setDatasetID(session.datasetID);
            state.setEpoch(session.epoch);
            state.setDeviceID(session.deviceID);
            state.setDeviceLabel(session.deviceLabel);
            return;
        }
        // Either difference is enough: the same instance with another dataset is refused too.
        if (state.instanceID() != session.instanceID || state.datasetID() != session.datasetID)
            throw SyncLedgerError::plain(SyncLedgerError::Kind::InstanceChanged);
        if (state.deviceID() != session.deviceID)
            throw SyncLedgerError::plain(SyncLedgerError::Kind::DeviceChanged);
        // The server may rename the device; a row bound before origins were kept stays without one.
        state.setDeviceLabel(session.deviceLabel);
    });
}

std::optional<QSet<QString>> SyncLedger::capabilityCoverage()
{
    // Only a missing state row throws. Text that is absent or does not read gives none, while a
    // stored "[]" gives an empty set, so callers can tell "not known" from "known to be empty".
    const SyncStateMO *state = fetchState();
    if (!state)
        throw SyncLedgerError::storeChanged();
    const std::optional<QString> text = state->capabilityCoverage();
    if (!text)
        return std::nullopt;
    JSONValue parsed;
    try {
        parsed = JsonReader::parse(text->toUtf8());
    } catch (const DecodingError &) {
        return std::nullopt;
    }
    const JSONValue::Array *names = parsed.asArray();
    if (!names)
        return std::nullopt;
    QSet<QString> coverage;
    for (const JSONValue &name : *names) {
        const QString *nameText = name.asString();
        // One wrong element discards the whole list: ["a", 1] gives none, not the set with "a", so
        // a damaged text never passes for a smaller coverage.
        if (!nameText)
            return std::nullopt;
        coverage.insert(*nameText);
    }
    return coverage;
}

QString SyncLedger::encodeCoverage(const QSet<QString> &names)
{
    QStringList sorted(names.begin(), names.end());
    // A QSet iterates in no fixed order; sorting gives equal sets the same text. The order is
    // case-sensitive, so "B" comes before "a".
    sorted.sort();
    JSONValue::Array array;
    for (const QString &name : std::as_const(sorted))
        array.append(JSONValue::fromString(name));
    return QString::fromUtf8(JsonWriter::encode(JSONValue::fromArray(array)));
}

SyncCounts SyncLedger::counts()
{
    // Counted in the store: reading every row of a long outbox after each commit is too slow.
    const QString outbox = PendingMutationMO::entityName;
    const auto counted = [&](const Condition &condition) {
        return int(context().count(outbox, condition));
    };
    QList<StoreValue> excludedSchemas;
    for (const qint64 schema : VelmoSyncScope::excludedPayloadSchemas())
        excludedSchemas.append(schema);
    QList<StoreValue> excludedTypes;
    for (const SyncEntityType type : VelmoSyncScope::excludedTypes())
        excludedTypes.append(enumRawValue(type));
    const Condition shop = Condition::in(u"entityType"_s, excludedTypes);
    // A row without a type is excluded only by its schema: NULL matches neither side.
    const Condition excludedRow = shop
        || Condition::in(u"payloadSchemaVersion"_s, excludedSchemas);
    const Condition inFlight = Condition::in(
        u"state"_s, {enumRawValue(MutationState::Pending), enumRawValue(MutationState::Sending)});
    const Condition failed = Condition::equals(u"state"_s, enumRawValue(MutationState::Failed));

    SyncCounts counts;
    const int excludedInFlight = counted(inFlight && excludedRow);
    const int excludedFailed = counted(failed && excludedRow);
    // Subtracted instead of counted with a negated excludedRow, because a row without a type would
    // match neither the condition nor its negation and drop out. With 10 rows in flight, 3 of them
    // excluded, pending is 7.
    counts.pending = counted(inFlight) - excludedInFlight;
    counts.failed = counted(failed) - excludedFailed;
    counts.excluded = excludedInFlight + excludedFailed;
    // Not split: acknowledged rows of excluded kinds are in this number, unlike in pending and
    // failed.
    counts.acknowledged =
        counted(Condition::equals(u"state"_s, enumRawValue(MutationState::Acknowledged)));
    // A row without a type is no shop row.
    const Condition notShop = !shop || Condition::isNull(u"entityType"_s);
    const Condition open = Condition::isNull(u"resolvedAt"_s);
    const QString conflicts = u"SyncConflict"_s;
    const QString inbox = u"SyncInboxEvent"_s;
    // Conflicts and parked events are divided by type alone; the payload schema plays no part.
    // Resolved conflicts are left out, while inbox rows have no such filter.
    counts.conflicts = int(context().count(conflicts, open && notShop));
    counts.excludedConflicts = int(context().count(conflicts, open && shop));
    counts.parkedEvents = int(context().count(inbox, notShop));
    counts.excludedParkedEvents = int(context().count(inbox, shop));
    // A record that lives here only is as unsent as a failed change.
    counts.localOnly = int(localOnlyCreates().size());
    // From here on failed contains localOnly: 2 failed changes and 1 such record give failed 3 and
    // localOnly 1. Adding the two fields together would count the record twice.
    counts.failed += counts.localOnly;
    return counts;
}

int SyncLedger::heldOperationCount(const QSet<SyncEntityType> &types,
                                   const std::optional<QSet<qint64>> &allowedSchemas)
{
    const QList<StoreValue> inFlight = {enumRawValue(MutationState::Pending),
                                        enumRawValue(MutationState::Sending)};
    int held = 0;
    for (const PendingMutationMO *operation : operations(Condition::in(u"state"_s, inFlight))) {
        if (isExcluded(*operation))
            continue;
        const std::optional<SyncEntityType> type = syncLedgerType(*operation);
        // The else keeps an operation held for both reasons at one count. An operation whose type
        // does not read can still be held by its schema. No `allowedSchemas` means no schema
        // limit, whereas an empty set holds every operation that is not excluded.
        if (type && types.contains(*type))
            ++held;
        else if (allowedSchemas && !allowedSchemas->contains(operation->payloadSchemaVersion()))
            ++held;
    }
    return held;
}

// `all` must be the outbox in every state, not just the pending rows: the first loop looks for any
// open operation of a trash entry, and a missed one would make its entry count as settled.
QSet<QString> SyncLedger::heldInTrashKeys(const QList<PendingMutationMO *> &all)
{
    // An entry with a change of its own still to send is not settled on the server yet.
    QSet<QUuid> unsentEntries;
    const QString trashEntryType = enumRawValue(SyncEntityType::TrashEntry);
    for (const PendingMutationMO *operation : all) {
        const std::optional<MutationState> state = syncLedgerState(*operation);
        if (operation->entityType() == trashEntryType && state && isOpen(*state)
            && operation->entityID())
            unsentEntries.insert(*operation->entityID());
    }
    QSet<QUuid> known;
    for (const TrashEntryMO *entry : TrashStore::entries(context(), {TrashState::Trashed})) {
        const std::optional<QUuid> id = entry->id();
        if (id && entry->serverRevision() && !unsentEntries.contains(*id))
            known.insert(*id);
    }
    if (known.isEmpty())
        return {};
    const DeletionIndex index = TrashStore::index(context(), std::nullopt, known);
    QSet<QString> keys;
    const QString pending = enumRawValue(MutationState::Pending);
    for (const PendingMutationMO *operation : all) {
        const std::optional<SyncEntityType> type = syncLedgerType(*operation);
        const std::optional<QUuid> id = operation->entityID();
        if (operation->state() == pending && type && id
            && TrashStore::hides(*type, *id, index, context()))
            keys.insert(key(*operation));
    }
    return keys;
}

int SyncLedger::trashHeldOperationCount()
{
    // Only a trashed entry the server knows holds anything back: without one, the outbox,
    // however long, is not read.
    const QList<TrashEntryMO *> trashed = TrashStore::entries(context(), {TrashState::Trashed});
    // A cheap test that is weaker than the one in heldInTrashKeys(), which also drops entries with
    // unsent changes; the held set can still turn out empty below.
    if (std::none_of(trashed.cbegin(), trashed.cend(), [](const TrashEntryMO *entry) {
            return entry->id() && entry->serverRevision();
        }))
        return 0;
    const QList<PendingMutationMO *> all = operations({});
    const QSet<QString> held = heldInTrashKeys(all);
    if (held.isEmpty())
        return 0;
    const QString pending = enumRawValue(MutationState::Pending);
    // Keys name records, not operations, so the size of the set is not the answer: two pending
    // updates of one record share one key and count as 2. The state is tested again because an
    // acknowledged operation of that record has the same key.
    return int(std::count_if(all.cbegin(), all.cend(), [&](const PendingMutationMO *operation) {
        return operation->state() == pending && held.contains(key(*operation));
    }));
}

SyncStateMO *SyncLedger::fetchState()
{
    StoredObject *row = context().fetchFirst(FetchRequest(
        SyncStateMO::entityName, Condition::equals(u"key"_s, SyncStateMO::mainKey), {}, 1));
    // The cast gives null both for no row and for a row of another class, so callers have one case
    // to handle.
    return dynamic_cast<SyncStateMO *>(row);
}

SyncStateMO &SyncLedger::requireState(const QUuid &expectedStoreID)
{
    SyncStateMO *state = fetchState();
    // A row without a store id never equals the expected one, so it is refused like a foreign
    // store.
    if (!state || state->localStoreID() != expectedStoreID)
        throw SyncLedgerError::storeChanged();
    return *state;
}

QString SyncLedger::key(const PendingMutationMO &operation)
{
    const std::optional<QUuid> id = operation.entityID();
    // Holds no operation id, so all operations of one record share the key. Sets built from it
    // match only while every key is made with this same upper-case spelling.
    return operation.entityType().value_or(QString()) + u'/' + (id ? uuidUpperText(*id) : QString());
}

bool SyncLedger::isExcluded(const PendingMutationMO &operation)
{
    // A text outside the sixteen kinds is never excluded by its type.
    const std::optional<SyncEntityType> type = syncLedgerType(operation);
    // Either reason is enough, so a row whose type does not read is still excluded when its
    // payload schema is.
    return (type && VelmoSyncScope::excludedTypes().contains(*type))
        || VelmoSyncScope::excludedPayloadSchemas().contains(operation.payloadSchemaVersion());
}

QList<PendingMutationMO *> SyncLedger::operations(const Condition &condition)
{
    // Loads every matching row as an object, which is why counts() asks the store for numbers
    // instead.
    return context().fetch<PendingMutationMO>(FetchRequest(
        PendingMutationMO::entityName, condition, {SortKey{u"localSequence"_s, true}}));
}
