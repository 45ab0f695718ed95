#pragma once

#include "domain/tags/TagDefinitionRecord.h"
#include "persistence/model/SyncedStoredObject.h"
#include "sync/payloads/TagDefinitionPayloadV4.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

class EntityDescription;

/** A tag group, flag or colour marker. Its kind is fixed from the first save on. */
class TagDefinitionMO : public SyncedStoredObject
{
public:
    static inline const QString entityName = QStringLiteral("TagDefinition");
    enum Attribute : int {
        Id, Kind, Name, ColorKey, IconName, Importance, Scopes, IsArchived, SortIndex, CreatedAt,
        UpdatedAt, LocalVersion, ServerRevision, IsDemoRecord,
    };
    static EntityDescription describe();

    std::optional<QUuid> id() const { return value(Id).toUuid(); }
    void setId(const QUuid &id) { setValue(Id, id); }
    /** The stored text of the TagKind. */
    std::optional<QString> kind() const { return value(Kind).toText(); }
    void setKind(const QString &kind) { setValue(Kind, kind); }
    std::optional<QString> name() const { return value(Name).toText(); }
    void setName(const QString &name) { setValue(Name, name); }
    /** The stored text of the TagColor. */
    std::optional<QString> colorKey() const { return value(ColorKey).toText(); }
    void setColorKey(const std::optional<QString> &key) { setValue(ColorKey, StoreValue::fromOptional(key)); }
    std::optional<QString> iconName() const { return value(IconName).toText(); }
    void setIconName(const std::optional<QString> &name) { setValue(IconName, StoreValue::fromOptional(name)); }
    /** The stored text of the TagImportance. */
    std::optional<QString> importance() const { return value(Importance).toText(); }
    void setImportance(const std::optional<QString> &importance)
    {
        setValue(Importance, StoreValue::fromOptional(importance));
    }
    /** The scope texts joined with ",". */
    std::optional<QString> scopes() const { return value(Scopes).toText(); }
    void setScopes(const QString &scopes) { setValue(Scopes, scopes); }
    bool isArchived() const { return value(IsArchived).toBool().value_or(false); }
    void setIsArchived(bool archived) { setValue(IsArchived, archived); }
    qint64 sortIndex() const { return value(SortIndex).toInt64().value_or(0); }
    void setSortIndex(qint64 position) { setValue(SortIndex, position); }
    bool isDemoRecord() const { return value(IsDemoRecord).toBool().value_or(false); }
    void setIsDemoRecord(bool demo) { setValue(IsDemoRecord, demo); }

    /** Throws CRMError::corruptRecord(tagDefinition). Unknown kind, colour or importance texts are kept. */
    TagDefinitionRecord makeRecord() const;
    /** Colour, icon and importance go out exactly as stored. Throws as makeRecord. */
    TagDefinitionPayloadV4 makePayload() const;

protected:
    void validateForUpdate() const override;

private:
    friend class EntityDescription;
    TagDefinitionMO() : SyncedStoredObject(CreatedAt) {}
};
