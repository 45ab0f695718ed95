// Push answers that end an operation without applying it: identical conflicts, deleted tag
// definitions, records the server purged, voided sales. The ledger brings the store in line
// by itself, so the user never sees a conflict or a failure for them.

#include "engine/ledger/SyncLedger.h"

#include "base/error/DecodingError.h"
#include "base/json/JSONValue.h"
#include "base/json/JsonReader.h"
#include "domain/sync/VelmoSyncScope.h"
#include "domain/tags/StandardColor.h"
#include "domain/tags/TagDefinitionRecord.h"
#include "domain/trash/TrashRootType.h"
#include "domain/trash/TrashState.h"
#include "persistence/model/CommitContext.h"
#include "persistence/model/shop/ShopSaleMO.h"
#include "persistence/model/sync/SyncConflictMO.h"
#include "persistence/model/sync/SyncShadowMO.h"
#include "persistence/model/TagAssignmentMO.h"
#include "persistence/model/TagDefinitionMO.h"
#include "persistence/model/trash/TrashEntryMO.h"
#include "persistence/model/trash/TrashStore.h"
#include "persistence/store/StoreContext.h"
#include "engine/applier/SnapshotApplier.h"
#include "engine/ledger/SyncLedgerError.h"

using namespace Qt::StringLiterals;

namespace {

/** The conflict's server version; none when it has none or it cannot be read. */
std::optional<JSONValue> closingServerVersion(const SyncConflictMO &conflict)
{
    const std::optional<QByteArray> snapshot = conflict.serverSnapshot();
    if (!snapshot)
        return std::nullopt;
    try {
        return JsonReader::parse(*snapshot);
    } catch (const DecodingError &) {
        // An unreadable server version simply leaves the conflict open.
        return std::nullopt;
    }
}

/** Applies the record's kept-aside server state when the record is in the store. */
void closingApplyShadow(SyncLedger &ledger, SyncEntityType type, const QUuid &id)
{
    if (SyncShadowMO *shadow = ledger.fetchShadow(type, id))
        ledger.applyShadow(*shadow, type, id);
}

/** Whether a pet fact's local payload says it came from an import. */
bool closingIsImported(const JSONValue &local)
{
    const JSONValue::Object *object = local.asObject();
    const auto found = object ? object->find(u"sourceKind"_s) : JSONValue::Object::const_iterator();
    if (!object || found == object->end())
        return false;
    const QString *kind = found->second.asString();
    return kind && *kind == u"import"_s;
}

} // namespace

bool SyncLedger::resolveIfIdentical(SyncConflictMO &conflict, SyncEntityType type,
                                    const QUuid &id, const CommitContext &commit)
{
    // The server's trash wins whatever the conflict is about.
    if (type == SyncEntityType::TrashEntry) {
        // A server version the applier refuses leaves the conflict open for the user; the
        // refusal comes before any write of the decision.
        try {
            resolve(conflict, false, u"trashServerVersion"_s, commit);
        } catch (const SyncLedgerError &) {
            return false;
        } catch (const DecodingError &) {
            return false;
        }
        purgeIfPurged(id, commit.now);
        return true;
    }
    // Only name-based ids let two devices create the same record independently.
    if (conflict.code() != u"already_exists"_s)
        return false;
    const std::optional<JSONValue> local = currentLocal(type, id);
    if (!local)
        return false;
    bool identical = false;
    switch (type) {
    case SyncEntityType::TagDefinition:
        if (!StandardColor::color(id))
            return false;
        [[fallthrough]];
    case SyncEntityType::TagAssignment: {
        const std::optional<JSONValue> server = closingServerVersion(conflict);
        identical = server && differences(*local, *server).isEmpty();
        break;
    }
    case SyncEntityType::PetObservation: {
        if (!closingIsImported(*local))
            return false;
        const std::optional<JSONValue> server = closingServerVersion(conflict);
        identical = server && differences(*local, *server).isEmpty();
        break;
    }
    case SyncEntityType::ShopStockMovement: {
        const std::optional<JSONValue> server = closingServerVersion(conflict);
        identical = server && isSameDerivedMovement(*local, *server, id);
        break;
    }
    default:
        return false;
    }
    if (!identical)
        return false;
    resolve(conflict, false, u"identicalAutomatic"_s, commit);
    return true;
}

void SyncLedger::closeAfterDeletion(SyncEntityType type, const QUuid &id, const QDateTime &now)
{
    closeOperations(type, id, u"definition_deleted"_s, now);
    closingApplyShadow(*this, type, id);
    StoreContext &context = this->context();
    if (type == SyncEntityType::TagAssignment) {
        auto *assignment = context.fetchObject<TagAssignmentMO>(TagAssignmentMO::entityName, id);
        if (assignment && assignment->isActive())
            assignment->setIsActive(false);
    } else if (type == SyncEntityType::TagDefinition) {
        auto *definition = context.fetchObject<TagDefinitionMO>(TagDefinitionMO::entityName, id);
        // A deleted definition stays in the store archived without scopes.
        if (definition && !definition->makeRecord().isDeleted()) {
            definition->setIsArchived(true);
            definition->setScopes(QString());
        }
    }
}

void SyncLedger::closeAfterPurge(SyncEntityType type, const QUuid &id, const QDateTime &now)
{
    closeOperations(type, id, u"entity_deleted"_s, now);
    StoreContext &context = this->context();
    if (type == SyncEntityType::TrashEntry) {
        closingApplyShadow(*this, type, id);
        auto *entry = context.fetchObject<TrashEntryMO>(TrashEntryMO::entityName, id);
        if (entry && entry->trashState() != TrashState::Purged) {
            entry->setTrashState(TrashState::Purged);
            entry->setPurgedAt(entry->purgedAt().value_or(now));
        }
        purgeIfPurged(id, now);
        return;
    }
    if (!TrashStore::memberTypes().contains(type))
        return;
    // The cards' root texts are their kinds' texts.
    const std::optional<TrashRootType> card = enumFromRawValue<TrashRootType>(enumRawValue(type));
    if (card && SnapshotApplier::fetch(type, id, context))
        purgeLocally(TrashStore::subtree(*card, id, context), now);
    else
        purgeLocally({TrashMember{type, id}}, now);
}

void SyncLedger::closeAfterVoid(const QUuid &saleID, const QDateTime &now)
{
    closeOperations(SyncEntityType::ShopSale, saleID, u"sale_voided"_s, now);
    StoreContext &context = this->context();
    SyncShadowMO *shadow = fetchShadow(SyncEntityType::ShopSale, saleID);
    const std::optional<QByteArray> snapshot = shadow ? shadow->snapshot() : std::nullopt;
    auto *sale = context.fetchObject<ShopSaleMO>(ShopSaleMO::entityName, saleID);
    if (!snapshot || !sale)
        return;
    const JSONValue server = JsonReader::parse(*snapshot);
    if (VelmoSyncScope::excludedTypes().contains(SyncEntityType::ShopSale))
        throw SyncLedgerError::excludedEntityType(enumRawValue(SyncEntityType::ShopSale));
    const std::optional<qint64> local = sale->serverRevision();
    if (!local || *local < shadow->revision())
        SnapshotApplier::applyShopSale(saleID, server, sale, shadow->revision(), context);
    context.deleteObject(shadow);
}
