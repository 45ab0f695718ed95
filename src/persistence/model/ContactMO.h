/*
 * Declares the stored form of a contact: typed accessors over numbered attributes, the link to its
 * client, and the conversions to record and payload. Getters return an optional where the column
 * may be empty, while the position falls back to a number. Both save hooks are overridden to
 * enforce the client link.
 */
#pragma once

#include "domain/clients/ContactRecord.h"
#include "persistence/model/SyncedStoredObject.h"
#include "sync/payloads/ContactPayloadV1.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

class ClientMO;
class EntityDescription;

/** One contact entry of a client; never saved without its client. */
class ContactMO : public SyncedStoredObject
{
public:
    static inline const QString entityName = QStringLiteral("Contact");
    /* The numbers follow the declaration order in describe(), from Id at 0 to SortIndex at 5, with
       the sync columns from 6 on. Reorder both together. */
    enum Attribute : int {
        Id, Kind, RawValue, NormalizedValue, Label, SortIndex, CreatedAt, UpdatedAt, LocalVersion,
        ServerRevision,
    };
    enum Relationship : int { ClientLink };
    static EntityDescription describe();

    std::optional<QUuid> id() const { return value(Id).toUuid(); }
    void setId(const QUuid &id) { setValue(Id, id); }
    /** The stored text of the ContactKind. */
    std::optional<QString> kind() const { return value(Kind).toText(); }
    void setKind(const QString &kind) { setValue(Kind, kind); }
    std::optional<QString> rawValue() const { return value(RawValue).toText(); }
    void setRawValue(const QString &rawValue) { setValue(RawValue, rawValue); }
    std::optional<QString> normalizedValue() const { return value(NormalizedValue).toText(); }
    /* No value clears the attribute, which differs from storing an empty text. */
    void setNormalizedValue(const std::optional<QString> &normalized)
    {
        setValue(NormalizedValue, StoreValue::fromOptional(normalized));
    }
    std::optional<QString> label() const { return value(Label).toText(); }
    void setLabel(const std::optional<QString> &label) { setValue(Label, StoreValue::fromOptional(label)); }
    /** Positions are signed 32-bit; larger ones are clamped on writing and reading. */
    int sortIndex() const;
    /** The position a stored sort index reads as. */
    static int sortIndexOf(std::optional<qint64> stored);
    void setSortIndex(qint64 position);

    /* Null when no client is linked; makeRecord() treats that as a damaged row. */
    ClientMO *client() const;
    void setClient(ClientMO *client);

    /** Throws CRMError::corruptRecord(contact). */
    ContactRecord makeRecord() const;
    ContactPayloadV1 makePayload() const;

protected:
    void validateForInsert() const override;
    void validateForUpdate() const override;

private:
    friend class EntityDescription;
    /* Private, so creation is left to the befriended EntityDescription. CreatedAt tells the base
       class where the sync columns are. */
    ContactMO() : SyncedStoredObject(CreatedAt) {}
};
