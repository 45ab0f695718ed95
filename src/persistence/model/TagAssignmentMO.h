#pragma once

#include "domain/sections/SectionOwner.h"
#include "domain/tags/TagAssignmentRecord.h"
#include "persistence/model/SyncedStoredObject.h"
#include "sync/payloads/TagAssignmentPayloadV4.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

class EntityDescription;

/**
 * One tag definition on one card, named by UUIDs. The id is derived from definition and card
 * (TagAssignmentIdentity::id); none of the three changes once saved.
 */
class TagAssignmentMO : public SyncedStoredObject
{
public:
    static inline const QString entityName = QStringLiteral("TagAssignment");
    enum Attribute : int {
        Id, DefinitionID, OwnerType, OwnerID, IsActive, Note, CreatedAt, UpdatedAt, LocalVersion,
        ServerRevision, IsDemoRecord,
    };
    static EntityDescription describe();

    std::optional<QUuid> id() const { return value(Id).toUuid(); }
    void setId(const QUuid &id) { setValue(Id, id); }
    std::optional<QUuid> definitionID() const { return value(DefinitionID).toUuid(); }
    void setDefinitionID(const QUuid &id) { setValue(DefinitionID, id); }
    /** The card's entity kind text: "client", "pet" or "visit". */
    std::optional<QString> ownerType() const { return value(OwnerType).toText(); }
    void setOwnerType(const QString &type) { setValue(OwnerType, type); }
    std::optional<QUuid> ownerID() const { return value(OwnerID).toUuid(); }
    void setOwnerID(const QUuid &id) { setValue(OwnerID, id); }
    /** Kind text and id of the card. */
    void setOwner(const SectionOwner &owner);
    bool isActive() const { return value(IsActive).toBool().value_or(false); }
    void setIsActive(bool active) { setValue(IsActive, active); }
    std::optional<QString> note() const { return value(Note).toText(); }
    void setNote(const std::optional<QString> &note) { setValue(Note, StoreValue::fromOptional(note)); }
    bool isDemoRecord() const { return value(IsDemoRecord).toBool().value_or(false); }
    void setIsDemoRecord(bool demo) { setValue(IsDemoRecord, demo); }

    /** The card; CRMError::corruptRecord(tagAssignment) without an id or a known kind text. */
    SectionOwner storedOwner() const;
    /** Throws CRMError::corruptRecord(tagAssignment). */
    TagAssignmentRecord makeRecord() const;
    TagAssignmentPayloadV4 makePayload() const;

protected:
    void validateForInsert() const override;
    void validateForUpdate() const override;

private:
    friend class EntityDescription;
    TagAssignmentMO() : SyncedStoredObject(CreatedAt) {}

    bool hasDerivedId() const;
};
