#pragma once

#include "domain/sync/SyncEntityType.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <optional>

class JsonObjectReader;
class JsonObjectWriter;

/**
 * A tag definition on the wire. Kind, colour, importance and scopes travel as the stored texts,
 * so a value this build does not know reaches the server unchanged.
 */
struct TagDefinitionPayloadV4
{
    static constexpr SyncEntityType entityType = SyncEntityType::TagDefinition;

    QUuid id;
    QString kind;
    /** Empty when the definition has none. */
    QString name;
    std::optional<QString> colorKey;
    std::optional<QString> iconName;
    std::optional<QString> importance;
    /** In stored order; may be empty but the key is always present. */
    QStringList scopes;
    bool isArchived = false;
    qint64 sortIndex = 0;
    bool isDemoRecord = false;
    QDateTime createdAt;
    QDateTime updatedAt;
    qint64 localVersion = 0;

    JsonObjectWriter toJson() const;
    static TagDefinitionPayloadV4 fromJson(const JsonObjectReader &object);

    friend bool operator==(const TagDefinitionPayloadV4 &, const TagDefinitionPayloadV4 &) = default;
};
