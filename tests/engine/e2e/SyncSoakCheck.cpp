/*
 * Compares settled stores with the server's dataset and describes what disagrees, one line of text
 * per finding. The server's log is first reduced to one current record per key, and operations the
 * log holds twice are noted on the way. Each store is then read into maps under the same
 * "type/UPPER-ID" keys and checked in both directions: what the server has against the store, then
 * what only the store has. Parent keys read from payloads excuse records below a create that was
 * let go, and show what an open operation hangs on.
 */
#include "SyncSoakCheck.h"

#include "base/json/JSONValue.h"
#include "base/json/JsonReader.h"
#include "base/text/UuidText.h"
#include "domain/sync/SyncEntityType.h"
#include "persistence/model/sync/SyncDeliveryMO.h"
#include "persistence/model/sync/SyncInboxEventMO.h"
#include "persistence/store/FetchRequest.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"
#include "support/sync/TestSalonDataset.h"
#include "engine/applier/SnapshotApplier.h"
#include "engine/ledger/SyncLedger.h"

#include <QtCore/QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The kinds the soak writes; the rest of the sixteen never leave its stores.
const QList<SyncEntityType> soakCheckedTypes{
    SyncEntityType::Client,        SyncEntityType::Contact,       SyncEntityType::Pet,
    SyncEntityType::Visit,         SyncEntityType::TagDefinition, SyncEntityType::TagAssignment,
    SyncEntityType::TrashEntry};

} // namespace

// References are read by member name. A member that is missing or not text yields an empty id, so
// the parent still appears, as a key such as "client/", instead of dropping out of the list.
QStringList syncSoakParentKeys(SyncEntityType type, const JSONValue &payload)
{
    const JSONValue::Object *members = payload.asObject();
    const auto text = [members](const QString &name) {
        if (!members)
            return QString();
        const auto found = members->find(name);
        const QString *value = found == members->end() ? nullptr : found->second.asString();
        return value ? *value : QString();
    };
    switch (type) {
    case SyncEntityType::Contact:
    case SyncEntityType::Pet:
        return {syncSoakKey(u"client"_s, text(u"clientID"_s))};
    case SyncEntityType::Visit:
        return {syncSoakKey(u"pet"_s, text(u"petID"_s))};
    case SyncEntityType::TagAssignment:
        // The owner has to stay first: purgeOnServer follows only the first parent, so an
        // assignment goes with its card and not with its tag definition. With ownerType "pet" the
        // keys are "pet/ID" and "tagDefinition/ID".
        return {syncSoakKey(text(u"ownerType"_s), text(u"ownerID"_s)),
                syncSoakKey(u"tagDefinition"_s, text(u"definitionID"_s))};
    case SyncEntityType::TrashEntry:
        return {syncSoakKey(text(u"rootType"_s), text(u"rootID"_s))};
    // Clients and tag definitions sit on top. Any kind not listed above also counts as having no
    // parent, so a new kind that hangs on another record needs a case here.
    default:
        return {};
    }
}

namespace {

/** Every record of the checked kinds in one store, by key, with its payload and its server revision. */
std::pair<QHash<QString, JSONValue>, QHash<QString, std::optional<qint64>>> soakLocalRecords(CRMRepository &repository)
{
    StoreContext &context = repository.persistence().context();
    QHash<QString, JSONValue> records;
    QHash<QString, std::optional<qint64>> revisions;
    for (const SyncEntityType type : soakCheckedTypes) {
        for (const StoredObject *row : context.fetch(FetchRequest(SnapshotApplier::entityName(type)))) {
            // Without a readable id a row has no key under which the server's side could be looked
            // up.
            const std::optional<QUuid> id = row->value(u"id").toUuid();
            if (!id)
                continue;
            const QString key = syncSoakKey(enumRawValue(type), uuidUpperText(*id));
            records.insert(key, SnapshotApplier::localPayload(type, *row));
            // Both maps get the same keys. The revision stays optional, so a row that never got
            // one can be told from a row at some number.
            revisions.insert(key, SnapshotApplier::serverRevision(*row));
        }
    }
    return {records, revisions};
}

/** What the store still holds open: operations with their state and last error, conflicts, parked events. */
QStringList soakOpenBookkeeping(CRMRepository &repository)
{
    SyncLedger ledger(repository);
    const SyncCounts counts = ledger.counts();
    // Nothing open means no lines at all; otherwise the summary with the four counts comes first
    // and the details follow it.
    if (counts.pending + counts.failed + counts.conflicts + counts.parkedEvents == 0)
        return {};
    QStringList open{u"%1 pending, %2 failed, %3 conflicts, %4 parked events"_s.arg(counts.pending)
                         .arg(counts.failed)
                         .arg(counts.conflicts)
                         .arg(counts.parkedEvents)};
    const QHash<QUuid, SyncDeliveryMO *> deliveries = ledger.deliveryMap();
    for (const PendingMutationRecord &operation : repository.unconfirmedMutations(20)) {
        // An operation without a delivery row gets a null pointer here, and its error is then
        // printed as "-".
        const SyncDeliveryMO *delivery = deliveries.value(operation.operationID);
        const std::optional<QString> error = delivery ? delivery->lastErrorCode() : std::nullopt;
        const JSONValue envelope = JsonReader::parse(operation.payload);
        const JSONValue::Object *slots = envelope.asObject();
        const QString type = enumRawValue(operation.entityType);
        // The envelope keeps the record's payload in a member named after its kind. If that member
        // is absent, the line simply ends without the "under" part.
        const QStringList parents = slots && slots->contains(type)
            ? syncSoakParentKeys(operation.entityType, slots->at(type))
            : QStringList();
        open.append(u"%1 of %2 %3 (%4)%5"_s.arg(
            enumRawValue(operation.operation), syncSoakKey(type, uuidUpperText(operation.entityID)),
            enumRawValue(operation.state), error.value_or(u"-"_s),
            parents.isEmpty() ? QString() : u", under "_s + parents.join(u", "_s)));
    }
    for (const SyncConflictRecord &conflict : ledger.conflicts(false))
        open.append(u"conflict on %1"_s.arg(syncSoakKey(enumRawValue(conflict.entityType),
                                                        uuidUpperText(conflict.entityID))));
    for (const SyncInboxEventMO *parked :
         repository.persistence().context().fetch<SyncInboxEventMO>(FetchRequest(SyncInboxEventMO::entityName)))
        open.append(u"parked event of %1 (%2)"_s.arg(syncSoakKey(parked->entityType().value_or(QString()),
                                                                 parked->entityID().value_or(QString())),
                                                     parked->reason().value_or(u"-"_s)));
    return open;
}

/** Whether the record or one it hangs on was let go here. */
bool soakIsLetGo(const QString &key, const QHash<QString, JSONValue> &records, const QSet<QString> &letGo)
{
    // The search climbs from record to parent. For a visit whose client was let go it tries the
    // visit's key, then the pet's, then finds the client's key in letGo and answers true all the
    // way down.
    if (letGo.contains(key))
        return true;
    const auto found = records.constFind(key);
    // The kind is read back from the part of the key before the slash. The climb ends with false
    // at a parent this store doesn't hold or a kind it can't name.
    const std::optional<SyncEntityType> type = enumFromRawValue<SyncEntityType>(key.section(u'/', 0, 0));
    if (found == records.cend() || !type)
        return false;
    const QStringList parents = syncSoakParentKeys(*type, *found);
    // One parent that was let go is enough, so a tag assignment is excused through its card or
    // through its definition.
    return std::any_of(parents.cbegin(), parents.cend(),
                       [&](const QString &parent) { return soakIsLetGo(parent, records, letGo); });
}

/**
 * A trash entry the server refused because it had removed the card for good stays here as a
 * note that the card went; it carries nothing that would still have to reach the server.
 */
bool soakIsPurgedEntry(const QString &key, const JSONValue &payload)
{
    const JSONValue::Object *members = payload.asObject();
    // The state has to match as well: an entry in any other state that the server never had is
    // still reported.
    return key.startsWith(u"trashEntry/"_s) && members && members->contains(u"state"_s)
        && members->at(u"state"_s) == JSONValue::fromString(u"purged"_s);
}

} // namespace

// Only the id is raised to upper case, so "client" and "ab12" give "client/AB12". The kind keeps
// its raw spelling because callers turn it back into an enum value.
QString syncSoakKey(const QString &entityType, const QString &entityID)
{
    return entityType + u'/' + entityID.toUpper();
}

// Every store needs a repository, as the pointer is used unchecked. Stores should be settled
// first, since anything still open counts as a difference.
QStringList syncSoakDifferences(const TestSalonDataset &dataset, const QList<SyncSoakStore> &stores)
{
    // The server's records in the order it first logged them.
    QStringList serverKeys;
    QHash<QString, TestSalonDataset::Record> server;
    QHash<QString, QString> appliedOperations;
    QStringList differences;
    for (const ChangeEvent &event : dataset.log()) {
        const QString key = syncSoakKey(event.entityType, event.entityID);
        const std::optional<SyncEntityType> type = enumFromRawValue<SyncEntityType>(event.entityType);
        // A record enters once, at its first event, but with its present state: after three edits
        // there is one key holding the result of the third.
        if (type && soakCheckedTypes.contains(*type) && !server.contains(key)) {
            serverKeys.append(key);
            const std::optional<QUuid> id = parseUuidText(event.entityID);
            // This relies on every logged event of a checked kind having a readable id and a
            // record in the dataset, purged ones included.
            server.insert(key, *dataset.record(event.entityType, *id));
        }
        // The duplicate check concerns operations sent by devices. Skipping only after the record
        // was taken in keeps records the server alone wrote in the comparison.
        if (event.originDeviceID == QString(TestSalonDataset::serverOrigin))
            continue;
        const QString operation = event.operationID.toUpper();
        if (appliedOperations.contains(operation))
            differences.append(u"server: operation %1 applied twice, to %2 and %3"_s.arg(
                operation, appliedOperations.value(operation), key));
        // The newest key replaces the older one, so an operation applied to A, B and C is reported
        // as "A and B", then as "B and C".
        appliedOperations.insert(operation, key);
    }

    for (const SyncSoakStore &store : stores) {
        for (const QString &open : soakOpenBookkeeping(*store.repository))
            differences.append(store.name + u": "_s + open);
        const auto [local, revisions] = soakLocalRecords(*store.repository);
        for (const QString &key : std::as_const(serverKeys)) {
            const TestSalonDataset::Record &record = server[key];
            const auto here = local.constFind(key);
            // For a purged record only its absence matters; fields and revision are not compared.
            if (record.purged) {
                if (here != local.cend())
                    differences.append(u"%1: %2 is still here, the server purged it"_s.arg(store.name, key));
                continue;
            }
            if (here == local.cend()) {
                differences.append(u"%1: %2 is missing, the server has it at revision %3: %4"_s.arg(
                    store.name, key, QString::number(record.revision),
                    QString::fromUtf8(record.entity.encoded())));
                continue;
            }
            for (const SyncConflictRecord::Field &field : SyncLedger::differences(*here, record.entity))
                differences.append(u"%1: %2 field %3 is %4 here, %5 on the server"_s.arg(
                    store.name, key, field.name, field.local, field.server));
            // A revision behind the server's makes the next edit of the record a false conflict.
            const std::optional<qint64> revision = revisions.value(key);
            // An empty revision is unequal to any number, so a row without one is reported too, as
            // "none". The check stands apart from the fields: revision 4 here against 6 there is a
            // difference even when every field agrees.
            if (revision != record.revision)
                differences.append(u"%1: %2 is at revision %3 here, %4 on the server"_s.arg(
                    store.name, key, revision ? QString::number(*revision) : u"none"_s,
                    QString::number(record.revision)));
        }
        QStringList unknown;
        for (auto record = local.cbegin(); record != local.cend(); ++record) {
            // Purged records are in the server map too, so one still present here was reported
            // above and isn't listed again.
            if (!server.contains(record.key()) && !soakIsLetGo(record.key(), local, store.letGo)
                && !soakIsPurgedEntry(record.key(), record.value()))
                unknown.append(record.key());
        }
        // The hash yields its keys in no fixed order; sorting keeps the report of a failing seed
        // the same from run to run.
        unknown.sort();
        for (const QString &key : std::as_const(unknown))
            differences.append(u"%1: %2 is here, the server never had it: %3"_s.arg(
                store.name, key, QString::fromUtf8(local.value(key).encoded())));
    }
    return differences;
}
