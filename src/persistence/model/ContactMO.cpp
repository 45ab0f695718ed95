/*
 * Maps a stored contact to its record and sync payload and keeps it tied to a client. The payload
 * is built from the record, so both share the same defaults and refusals. Positions pass through
 * one clamp on writing and reading, and both validation hooks demand the client link, so a contact
 * can neither be inserted nor updated without it.
 */
#include "persistence/model/ContactMO.h"

#include "persistence/errors/MissingParentLinkError.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/MappingSupport.h"
#include "persistence/store/EntityDescription.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr SyncEntityType contactRowKind = SyncEntityType::Contact;

// Clamps in 64 bits before narrowing, so a large position stays at the end instead of wrapping
// round: 3000000000 becomes 2147483647, not a negative number.
int clampedPosition(qint64 position)
{
    return int(std::clamp<qint64>(position, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

} // namespace

EntityDescription ContactMO::describe()
{
    EntityDescription entity(entityName);
    entity.optional(u"id"_s, AttributeType::Uuid)
        .optional(u"kind"_s, AttributeType::Text)
        .optional(u"rawValue"_s, AttributeType::Text)
        .optional(u"normalizedValue"_s, AttributeType::Text)
        .optional(u"label"_s, AttributeType::Text)
        .required(u"sortIndex"_s, AttributeType::Int64);
    describeSyncColumns(entity);
    entity.toOne(u"client"_s, ClientMO::entityName, u"contacts"_s, DeleteRule::Nullify)
        .index({u"normalizedValue"_s});
    return entity;
}

int ContactMO::sortIndex() const
{
    return sortIndexOf(value(SortIndex).toInt64());
}

int ContactMO::sortIndexOf(std::optional<qint64> stored)
{
    // A missing position counts as 0.
    return clampedPosition(stored.value_or(0));
}

void ContactMO::setSortIndex(qint64 position)
{
    setValue(SortIndex, clampedPosition(position));
}

ClientMO *ContactMO::client() const
{
    return objectOfClass<ClientMO>(related(ClientLink));
}

void ContactMO::setClient(ClientMO *client)
{
    setRelated(ClientLink, client);
}

ContactRecord ContactMO::makeRecord() const
{
    ContactRecord record;
    record.id = requireValue(id(), contactRowKind);
    const ClientMO *owner = client();
    // Refuses the contact both when the client link is empty and when the linked client has no id.
    record.clientID = requireValue(owner ? owner->id() : std::nullopt, contactRowKind);
    // A missing kind is passed on as empty text and does not refuse the contact.
    record.kind = ContactKind::fromRawValue(kind().value_or(QString()));
    record.rawValue = rawValue().value_or(QString());
    record.normalizedValue = normalizedValue();
    record.label = label();
    record.sortIndex = sortIndex();
    record.sync = requireValue(syncMetadata(), contactRowKind);
    return record;
}

ContactPayloadV1 ContactMO::makePayload() const
{
    // Going through the record means a damaged contact throws here before any payload exists.
    const ContactRecord record = makeRecord();
    ContactPayloadV1 payload;
    payload.id = record.id;
    payload.clientID = record.clientID;
    payload.kind = record.kind.rawValue();
    payload.rawValue = record.rawValue;
    payload.normalizedValue = record.normalizedValue;
    payload.label = record.label;
    payload.sortIndex = record.sortIndex;
    payload.createdAt = record.sync.createdAt;
    payload.updatedAt = record.sync.updatedAt;
    payload.localVersion = record.sync.localVersion;
    return payload;
}

void ContactMO::validateForInsert() const
{
    SyncedStoredObject::validateForInsert();
    // Checked after the base class's own validation, whose errors therefore come first.
    MissingParentLinkError::requireLink(*this, ClientLink, contactRowKind);
}

void ContactMO::validateForUpdate() const
{
    SyncedStoredObject::validateForUpdate();
    MissingParentLinkError::requireLink(*this, ClientLink, contactRowKind);
}
