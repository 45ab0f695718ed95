/*
 * Gives a stored row of titled text typed getters and setters, which go through value() and
 * setValue() with an Attribute number. A row can hang on a client, a pet or a visit through three
 * separate links, and storedOwner() turns these into one SectionOwner.
 */
#pragma once

#include "domain/sections/CustomSectionRecord.h"
#include "domain/sections/SectionOwner.h"
#include "persistence/model/SyncedStoredObject.h"
#include "sync/payloads/CustomSectionPayloadV2.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

class ClientMO;
class EntityDescription;
class PetMO;
class VisitMO;

/** A titled free text on a client, pet or visit card: exactly one parent, fixed once saved. */
class CustomSectionMO : public SyncedStoredObject
{
public:
    static inline const QString entityName = QStringLiteral("CustomSection");
    /* Each enumerator is the column number handed to value() and setValue(), so the order is part
       of the mapping. CreatedAt is 4 and the other sync columns follow at 5, 6 and 7; keep them
       adjacent, as requireSyncMetadata reads such columns by offset from the first. */
    enum Attribute : int {
        Id, Title, Text, SortIndex, CreatedAt, UpdatedAt, LocalVersion, ServerRevision,
        IsDemoRecord,
    };
    enum Relationship : int { ClientLink, PetLink, VisitLink };
    static EntityDescription describe();

    std::optional<QUuid> id() const { return value(Id).toUuid(); }
    void setId(const QUuid &id) { setValue(Id, id); }
    std::optional<QString> title() const { return value(Title).toText(); }
    void setTitle(const QString &title) { setValue(Title, title); }
    std::optional<QString> text() const { return value(Text).toText(); }
    void setText(const QString &text) { setValue(Text, text); }
    /* An absent index reads as 0, so callers cannot tell it from a stored 0. */
    qint64 sortIndex() const { return value(SortIndex).toInt64().value_or(0); }
    void setSortIndex(qint64 position) { setValue(SortIndex, position); }
    bool isDemoRecord() const { return value(IsDemoRecord).toBool().value_or(false); }
    void setIsDemoRecord(bool demo) { setValue(IsDemoRecord, demo); }

    ClientMO *client() const;
    void setClient(ClientMO *client);
    PetMO *pet() const;
    void setPet(PetMO *pet);
    VisitMO *visit() const;
    void setVisit(VisitMO *visit);
    /** How many of client, pet and visit are set (0 to 3). */
    int parentCount() const;

    /** The one parent with an id; CRMError::corruptRecord(customSection) otherwise. */
    SectionOwner storedOwner() const;
    CustomSectionRecord makeRecord() const;
    CustomSectionPayloadV2 makePayload() const;

protected:
    void validateForInsert() const override;
    void validateForUpdate() const override;

private:
    friend class EntityDescription;
    /* Private, with EntityDescription as friend, so other code cannot construct a row directly.
       CreatedAt tells the base class where the sync columns begin. */
    CustomSectionMO() : SyncedStoredObject(CreatedAt) {}

    void checkParentCount() const;
};
