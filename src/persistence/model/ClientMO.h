#pragma once

#include "domain/clients/ClientListItem.h"
#include "domain/clients/ClientRecord.h"
#include "persistence/model/SyncedStoredObject.h"

#include <QtCore/QString>
#include <QtCore/QList>
#include <QtCore/QUuid>

#include <span>

class ContactMO;
class EntityDescription;
class PetMO;

/** A client (pet owner). Its contacts, pets and sections point at it. */
class ClientMO : public SyncedStoredObject
{
public:
    static inline const QString entityName = QStringLiteral("Client");
    enum Attribute : int {
        Id, DisplayName, City, Note, CreatedAt, UpdatedAt, LocalVersion, ServerRevision,
        IsDemoRecord,
    };
    static EntityDescription describe();

    std::optional<QUuid> id() const { return value(Id).toUuid(); }
    void setId(const QUuid &id) { setValue(Id, id); }
    std::optional<QString> displayName() const { return value(DisplayName).toText(); }
    void setDisplayName(const QString &name) { setValue(DisplayName, name); }
    std::optional<QString> city() const { return value(City).toText(); }
    void setCity(const std::optional<QString> &city) { setValue(City, StoreValue::fromOptional(city)); }
    std::optional<QString> note() const { return value(Note).toText(); }
    void setNote(const std::optional<QString> &note) { setValue(Note, StoreValue::fromOptional(note)); }
    bool isDemoRecord() const { return value(IsDemoRecord).toBool().value_or(false); }
    void setIsDemoRecord(bool demo) { setValue(IsDemoRecord, demo); }

    /** In no defined order; empty when there are none. */
    QList<ContactMO *> contactObjects() const;
    QList<PetMO *> petObjects() const;

    /** Throws CRMError::corruptRecord; a broken contact fails with the contact's kind. */
    ClientRecord makeRecord() const;
    /** The same with the client's contacts read beforehand (for many clients at once). */
    ClientRecord makeRecord(const QList<ContactMO *> &contacts) const;
    /** Reads only what a list row shows. Throws CRMError::corruptRecord. */
    ClientListItem makeListItem() const;
    ClientListItem makeListItem(const QList<PetMO *> &pets, const QList<ContactMO *> &contacts) const;
    /**
     * The same from stored values read without objects: the stored names of the pets the row
     * shows, and the values and labels of the contacts that have one, in contact order.
     */
    static ClientListItem makeListItem(const std::optional<QUuid> &storedID,
                                       const std::optional<QDateTime> &storedCreatedAt,
                                       const std::optional<QString> &storedName,
                                       const std::optional<QString> &storedCity,
                                       std::span<const std::optional<QString>> petNames,
                                       QStringList contactValues, QStringList contactLabels);

private:
    friend class EntityDescription;
    ClientMO() : SyncedStoredObject(CreatedAt) {}
};
