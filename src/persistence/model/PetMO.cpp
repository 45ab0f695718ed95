/*
 * Turns a stored pet row into a full record, a list item or a sync payload, and keeps pets tied to
 * a client. All three conversions need the pet's id, its client and that client's id, and throw
 * CRMError::corruptRecord otherwise. The overloads taking a visit count do the mapping, while the
 * shorter ones first query the store and pass the result on. Validation on insert and update
 * guards the same client link before a save.
 */
#include "persistence/model/PetMO.h"

#include "persistence/errors/MissingParentLinkError.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/ContactMO.h"
#include "persistence/model/MappingSupport.h"
#include "persistence/store/EntityDescription.h"

using namespace Qt::StringLiterals;

namespace {

constexpr SyncEntityType petRowKind = SyncEntityType::Pet;

// An absent species or sex reads as unknown; a stored text, even an empty one, is kept.
template <typename E>
E storedEnum(const std::optional<QString> &text)
{
    // Only an absent text takes the Unknown branch. An empty text is handed to fromRawValue like
    // any other.
    return text ? E::fromRawValue(*text) : E(E::Value::Unknown);
}

} // namespace

EntityDescription PetMO::describe()
{
    EntityDescription entity(entityName);
    entity.optional(u"id"_s, AttributeType::Uuid)
        .optional(u"name"_s, AttributeType::Text)
        .optional(u"species"_s, AttributeType::Text)
        .optional(u"breed"_s, AttributeType::Text)
        .optional(u"sex"_s, AttributeType::Text)
        .optional(u"note"_s, AttributeType::Text);
    describeSyncColumns(entity);
    // Declared after the sync columns because IsDemoRecord is the last Attribute, number 10. The
    // presence of a client is enforced in the validate methods.
    entity.required(u"isDemoRecord"_s, AttributeType::Bool)
        .toOne(u"client"_s, ClientMO::entityName, u"pets"_s, DeleteRule::Nullify);
    return entity;
}

ClientMO *PetMO::client() const
{
    // An unset link gives null, which callers must test; a linked object of another class throws
    // CRMError::modelMisconfigured.
    return objectOfClass<ClientMO>(related(ClientLink));
}

void PetMO::setClient(ClientMO *client)
{
    setRelated(ClientLink, client);
}

PetRecord PetMO::makeRecord() const
{
    // The visits are addressed by name, since Relationship numbers only ClientLink.
    return makeRecord(relatedCount(u"visits"));
}

PetRecord PetMO::makeRecord(qint64 visitCount) const
{
    PetRecord record;
    record.id = requireValue(id(), petRowKind);
    const ClientMO *owner = client();
    // A missing client and a client without an id both become nullopt and throw here. Past this
    // line owner is certainly not null, which the next line relies on.
    record.clientID = requireValue(owner ? owner->id() : std::nullopt, petRowKind);
    record.ownerDisplayName = owner->displayName().value_or(QString());
    record.name = name();
    record.species = storedEnum<PetSpecies>(species());
    record.breed = breed();
    record.sex = storedEnum<PetSex>(sex());
    record.note = note();
    record.visitCount = int(visitCount);
    record.isDemoRecord = isDemoRecord();
    record.sync = requireValue(syncMetadata(), petRowKind);
    return record;
}

PetListItem PetMO::makeListItem() const
{
    const ClientMO *owner = client();
    // Without a client the contact list is empty and no error is raised yet; the overload called
    // here then throws for the missing owner.
    return makeListItem(owner ? owner->contactObjects() : QList<ContactMO *>(),
                        relatedCount(u"visits"));
}

PetListItem PetMO::makeListItem(const QList<ContactMO *> &ownerContacts, qint64 visitCount) const
{
    PetListItem item;
    item.id = requireValue(id(), petRowKind);
    item.createdAt = requireValue(createdAt(), petRowKind);
    const ClientMO *owner = client();
    // Must come before the owner's name and city are read below, as it also rules out a null
    // owner.
    item.ownerID = requireValue(owner ? owner->id() : std::nullopt, petRowKind);
    item.name = name();
    item.species = storedEnum<PetSpecies>(species());
    item.breed = breed();
    item.ownerDisplayName = owner->displayName().value_or(QString());
    item.ownerCity = owner->city();
    for (const ContactMO *contact : ownerContacts) {
        // Contacts without a raw value are skipped: three contacts of which one has none give two
        // values, so positions do not match ownerContacts.
        if (const auto rawValue = contact->rawValue())
            item.ownerContactValues.append(*rawValue);
    }
    item.visitCount = int(visitCount);
    return item;
}

PetPayloadV1 PetMO::makePayload() const
{
    // The payload carries no visit count, so 0 is passed to avoid counting visits in the store for
    // nothing.
    const PetRecord record = makeRecord(0);
    PetPayloadV1 payload;
    payload.id = record.id;
    payload.clientID = record.clientID;
    payload.name = record.name;
    // Because the record has already replaced an absent species with Unknown, the payload carries
    // the raw text of Unknown in that case. The same holds for sex.
    payload.species = record.species.rawValue();
    payload.breed = record.breed;
    payload.sex = record.sex.rawValue();
    payload.note = record.note;
    payload.isDemoRecord = record.isDemoRecord;
    payload.createdAt = record.sync.createdAt;
    payload.updatedAt = record.sync.updatedAt;
    payload.localVersion = record.sync.localVersion;
    return payload;
}

void PetMO::validateForInsert() const
{
    SyncedStoredObject::validateForInsert();
    // Runs after the base class checks, so a failure there is reported first.
    MissingParentLinkError::requireLink(*this, ClientLink, petRowKind);
}

void PetMO::validateForUpdate() const
{
    SyncedStoredObject::validateForUpdate();
    // Repeated on update, because a link present at insert can be cleared later with
    // setClient(nullptr).
    MissingParentLinkError::requireLink(*this, ClientLink, petRowKind);
}
