/*
 * Exposes a pet row as typed values and offers its conversions to a record, a list item and a
 * payload. Getters and setters share the row's values through Attribute numbers, while the client
 * is reached through a relationship. Getters return stored texts as they are; interpreting species
 * and sex is left to the conversions.
 */
#pragma once

#include "domain/pets/PetListItem.h"
#include "domain/pets/PetRecord.h"
#include "persistence/model/SyncedStoredObject.h"
#include "sync/payloads/PetPayloadV1.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

class ClientMO;
class ContactMO;
class EntityDescription;

/** A pet, owned by one client; never saved without it. */
class PetMO : public SyncedStoredObject
{
public:
    static inline const QString entityName = QStringLiteral("Pet");
    /* The numbers follow the order in which describe() declares the columns: the six own
       attributes are 0 to 5, the sync columns 6 to 9 and IsDemoRecord 10. Change both places
       together, or a getter reads another column. */
    enum Attribute : int {
        Id, Name, Species, Breed, Sex, Note, CreatedAt, UpdatedAt, LocalVersion, ServerRevision,
        IsDemoRecord,
    };
    enum Relationship : int { ClientLink };
    static EntityDescription describe();

    std::optional<QUuid> id() const { return value(Id).toUuid(); }
    void setId(const QUuid &id) { setValue(Id, id); }
    std::optional<QString> name() const { return value(Name).toText(); }
    /* Takes an optional so that nullopt can clear the name; setSpecies and setSex accept only a
       text. */
    void setName(const std::optional<QString> &name) { setValue(Name, StoreValue::fromOptional(name)); }
    /** The stored text of the PetSpecies. */
    std::optional<QString> species() const { return value(Species).toText(); }
    void setSpecies(const QString &species) { setValue(Species, species); }
    std::optional<QString> breed() const { return value(Breed).toText(); }
    void setBreed(const std::optional<QString> &breed) { setValue(Breed, StoreValue::fromOptional(breed)); }
    /** The stored text of the PetSex. */
    std::optional<QString> sex() const { return value(Sex).toText(); }
    void setSex(const QString &sex) { setValue(Sex, sex); }
    std::optional<QString> note() const { return value(Note).toText(); }
    void setNote(const std::optional<QString> &note) { setValue(Note, StoreValue::fromOptional(note)); }
    /* An absent flag reads as false. */
    bool isDemoRecord() const { return value(IsDemoRecord).toBool().value_or(false); }
    void setIsDemoRecord(bool demo) { setValue(IsDemoRecord, demo); }

    ClientMO *client() const;
    void setClient(ClientMO *client);

    /** Throws CRMError::corruptRecord(pet). Counts the visits in the store. */
    PetRecord makeRecord() const;
    /** The same with the visits counted beforehand (for many pets at once). */
    PetRecord makeRecord(qint64 visitCount) const;
    PetListItem makeListItem() const;
    /* For lists: contacts and count are taken as given and not compared with the pet's client, so
       the caller must pass those belonging to this pet. */
    PetListItem makeListItem(const QList<ContactMO *> &ownerContacts, qint64 visitCount) const;
    /* Fails on the same incomplete rows as makeRecord, from which it is built. */
    PetPayloadV1 makePayload() const;

protected:
    void validateForInsert() const override;
    void validateForUpdate() const override;

private:
    friend class EntityDescription;
    /* Hands the base class the number of the first sync column, 6. */
    PetMO() : SyncedStoredObject(CreatedAt) {}
};
