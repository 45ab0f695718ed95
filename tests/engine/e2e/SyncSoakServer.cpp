// The salon's server besides answering: its validation and trash, its own changes and its faults.

#include "SyncSoakRun.h"

#include "SyncSoakCheck.h"

#include "base/json/JSONValue.h"
#include "base/text/UuidText.h"
#include "base/time/IsoInstant.h"
#include "domain/trash/TrashIdentity.h"
#include "domain/trash/TrashRoot.h"
#include "sync/MutationEnvelope.h"
#include "sync/protocol/PushOperation.h"
#include "engine/ledger/SyncLedger.h"

using namespace Qt::StringLiterals;

namespace {

// The entity passed in stays untouched; the result carries over its other members and adds or
// replaces this one. A value that is not an object counts as an empty one.
JSONValue soakWithMember(const JSONValue &entity, const QString &name, JSONValue value)
{
    JSONValue::Object members = entity.asObject() ? *entity.asObject() : JSONValue::Object();
    members[name] = std::move(value);
    return JSONValue::fromObject(std::move(members));
}

} // namespace

// The first check that matches decides, and an empty result lets the operation through. Lasting
// reasons come before the random one, so "busy" is only drawn for an operation the server would
// otherwise take.
std::optional<TestSalonServer::Refusal> SyncSoakRun::refusal(const PushOperation &operation)
{
    // An operation the server took already is answered as a replay, whatever holds now.
    const QString operationID = uuidUpperText(operation.operationID);
    // Say a device's edit was taken but the answer got lost, and the card was purged before the
    // device sent it again. Without this search the purge check below would refuse an operation
    // that is already in the log.
    for (const ChangeEvent &event : m_dataset.log()) {
        if (event.operationID == operationID)
            return std::nullopt;
    }
    const QByteArray envelopeBytes = QByteArray::fromBase64(operation.payload.toLatin1());
    const MutationEnvelope envelope = MutationEnvelope::decode(envelopeBytes);
    // This has to precede the parent check: a purged parent still has a record, so the loop below
    // would let it pass.
    if (isPurgedOnServer(operation, envelope))
        return TestSalonServer::Refusal{.code = u"entity_deleted"_s};
    for (const auto &[type, id] : SyncLedger::parents(envelope)) {
        if (!m_dataset.record(enumRawValue(type), id))
            return TestSalonServer::Refusal{.status = u"dependency_missing"_s, .code = u"not_found"_s};
    }
    if (const std::optional<QString> name = refusedName(envelopeBytes)) {
        const QString key = syncSoakKey(u"client"_s, uuidUpperText(operation.entityID));
        // The pair of key and name must match, so another refused name on the same client is no
        // finding. The operation is refused either way; the finding only records that it should
        // not have been sent.
        if (m_passing && m_passing->letGoNames.contains({key, *name}))
            m_findings.append(u"%1: sent %2 with the name %3 again after letting that change go"_s.arg(
                m_passing->name, key, *name));
        const TestSalonServer::Refusal refused{.field = u"displayName"_s, .withServerCopy = serverChance(50)};
        note(u"server refuses %1 of %2 named %3%4"_s.arg(enumRawValue(operation.operation), key, *name,
                                                        refused.withServerCopy ? u", sending its copy"_s : QString()));
        return refused;
    }
    // The random number is drawn only while a refusing spell lasts. It is drawn per operation,
    // while the counter stands for pushes and is not lowered here: of ten operations in one push,
    // 3.5 are refused on average.
    if (m_refusingPushes > 0 && serverChance(35))
        return TestSalonServer::Refusal{.code = u"busy"_s, .withServerCopy = serverChance(50)};
    return std::nullopt;
}

bool SyncSoakRun::isPurgedOnServer(const PushOperation &operation, const MutationEnvelope &envelope) const
{
    // Nothing goes to a record the server's trash removed for good, or to one under it.
    QList<std::pair<SyncEntityType, QUuid>> records = SyncLedger::parents(envelope);
    records.prepend({operation.entityType, operation.entityID});
    for (const auto &[type, id] : std::as_const(records)) {
        const std::optional<TestSalonDataset::Record> record = m_dataset.record(enumRawValue(type), id);
        // No record means the server hasn't met it yet, as with a create on its way. A missing
        // parent is left to the check that follows in refusal.
        if (!record)
            continue;
        if (record->purged)
            return true;
        // purgeOnServer marks a trash entry by writing this state and doesn't purge the entry's
        // record, so the purged flag alone would miss it.
        const JSONValue::Object *members = record->entity.asObject();
        if (type == SyncEntityType::TrashEntry && members && members->contains(u"state"_s)
            && members->at(u"state"_s) == JSONValue::fromString(u"purged"_s))
            return true;
    }
    return false;
}

QString SyncSoakRun::serverEntryState(const Card &card) const
{
    const std::optional<TestSalonDataset::Record> entry =
        m_dataset.record(u"trashEntry"_s, TrashIdentity::entryID(card.root, card.id));
    const JSONValue::Object *members = entry ? entry->entity.asObject() : nullptr;
    // The order matters: members is null when there is no entry, so entry is only read after that
    // test.
    if (!members || entry->purged || !members->contains(u"state"_s))
        return {};
    const QString *state = members->at(u"state"_s).asString();
    return state ? *state : QString();
}

void SyncSoakRun::purgeOnServer(const Card &card)
{
    // The card with everything that hangs on it, found through the server's own records.
    QStringList members{cardKey(card)};
    QList<std::pair<QString, QUuid>> records;
    QSet<QString> known;
    for (const ChangeEvent &event : m_dataset.log()) {
        const QString key = syncSoakKey(event.entityType, event.entityID);
        if (!known.contains(key)) {
            known.insert(key);
            records.append({event.entityType, *parseUuidText(event.entityID)});
        }
    }
    // Passes repeat until one adds nothing, as a child may stand before its parent. For a client
    // with a visit listed ahead of its pet, the first pass adds the pet, the second the visit, and
    // the third ends the loop.
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto &[type, id] : std::as_const(records)) {
            const QString key = syncSoakKey(type, uuidUpperText(id));
            const std::optional<SyncEntityType> kind = enumFromRawValue<SyncEntityType>(type);
            // Entries are left to markPurged, which needs their records to stay so that they can
            // carry the new state.
            if (members.contains(key) || !kind || *kind == SyncEntityType::TrashEntry)
                continue;
            // Tag definitions stay: only the card's subtree goes.
            const QStringList parents = syncSoakParentKeys(*kind, m_dataset.record(type, id)->entity);
            if (!parents.isEmpty() && members.contains(parents.first())) {
                members.append(key);
                grew = true;
            }
        }
    }
    // The entries of the cards that go say so, the card's own and those of cards below it.
    const auto markPurged = [&] {
        for (const QString &key : std::as_const(members)) {
            // Members that are not cards, such as tag assignments, have no trash entry of their
            // own.
            const std::optional<TrashRootType> root = enumFromRawValue<TrashRootType>(key.section(u'/', 0, 0));
            if (!root)
                continue;
            const Card member{*root, *parseUuidText(key.section(u'/', 1))};
            const QUuid entryID = TrashIdentity::entryID(member.root, member.id);
            const std::optional<TestSalonDataset::Record> entry = m_dataset.record(u"trashEntry"_s, entryID);
            // An entry already marked keeps its first purgedAt.
            if (!entry || entry->purged || serverEntryState(member) == u"purged"_s)
                continue;
            m_dataset.write(u"trashEntry"_s, entryID,
                            soakWithMember(soakWithMember(entry->entity, u"state"_s, JSONValue::fromString(u"purged"_s)),
                                           u"purgedAt"_s, JSONValue::fromString(IsoInstant::format(m_now))));
        }
    };
    // The draw decides whether the entries change before or after the cards go, so the log holds
    // both orders over a run. Exactly one of the two calls to markPurged runs.
    const bool entryFirst = chance(50);
    if (entryFirst)
        markPurged();
    for (const QString &key : std::as_const(members)) {
        const QString type = key.section(u'/', 0, 0);
        const QUuid id = *parseUuidText(key.section(u'/', 1));
        const std::optional<TestSalonDataset::Record> record = m_dataset.record(type, id);
        // A pet purged earlier can turn up again below its client; it is not purged a second time.
        if (record && !record->purged)
            m_dataset.purge(type, id);
    }
    if (!entryFirst)
        markPurged();
    note(u"server purges "_s + members.join(u", "_s));
}

void SyncSoakRun::serverEdit(Device &)
{
    QList<Card> live;
    for (const Card &card : std::as_const(m_cards)) {
        // Cards the server has no record of are left out, for instance those still waiting in a
        // device's store. Trashed cards stay eligible, since only purged ones are excluded.
        const auto record = m_dataset.record(enumRawValue(TrashRoot::entityType(card.root)), card.id);
        if (record && !record->purged)
            live.append(card);
    }
    // pick needs a count above zero, and there would be no card to index.
    if (live.isEmpty())
        return;
    const Card card = live[pick(live.size())];
    const QString type = enumRawValue(TrashRoot::entityType(card.root));
    QString field;
    QString value;
    switch (card.root) {
    case TrashRootType::Client:
        field = chance(50) ? u"city"_s : u"note"_s;
        value = serial(field == u"city"_s ? u"Brühl"_s : u"Notiz vom Server"_s);
        break;
    case TrashRootType::Pet:
        field = chance(50) ? u"breed"_s : u"note"_s;
        value = serial(field == u"breed"_s ? u"Dackel"_s : u"Ängstlich"_s);
        break;
    case TrashRootType::Visit:
        field = chance(50) ? u"serviceText"_s : u"visitNote"_s;
        value = serial(u"Vom Server"_s);
        break;
    }
    // The entity is read whole and written back with one member changed, so the card's other
    // fields keep their values.
    m_dataset.write(type, card.id, soakWithMember(m_dataset.record(type, card.id)->entity, field,
                                                  JSONValue::fromString(value)));
    note(u"server changes %1 field %2"_s.arg(cardKey(card), field));
}

void SyncSoakRun::serverTrashCleanup(Device &)
{
    QList<Card> trashed;
    for (const Card &card : std::as_const(m_cards)) {
        // Only entries in this very state qualify, so cards that were never trashed or are already
        // purged are passed over.
        if (serverEntryState(card) == u"trashed")
            trashed.append(card);
    }
    // One card goes per step, together with everything below it.
    if (!trashed.isEmpty())
        purgeOnServer(trashed[pick(trashed.size())]);
}

void SyncSoakRun::serverRefuses(Device &)
{
    // pick(3) gives 0 to 2, so the spell lasts 1 to 3 pushes. It replaces what was left of an
    // earlier spell and isn't added to it.
    m_refusingPushes = 1 + pick(3);
    note(u"server refuses some operations of its next %1 pushes"_s.arg(m_refusingPushes));
}

void SyncSoakRun::serverFails(Device &)
{
    // This gives 1 to 5 requests, again replacing any rest of an earlier spell.
    m_failingRequests = 1 + pick(5);
    note(u"server fails its next %1 requests"_s.arg(m_failingRequests));
}
