/*
 * Defines the plain value that holds a pet on its way to and from JSON.
 */
#pragma once

#include "domain/sync/SyncEntityType.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

/* Forward declarations are enough for the two signatures below; code that calls toJson has to
   include the writer's header itself. */
class JsonObjectReader;
class JsonObjectWriter;

/** A pet's whole state on the wire; species and sex travel as their stored texts. */
struct PetPayloadV1
{
    static constexpr SyncEntityType entityType = SyncEntityType::Pet;

    QUuid id;
    QUuid clientID;
    std::optional<QString> name;
    QString species;
    std::optional<QString> breed;
    QString sex;
    std::optional<QString> note;
    bool isDemoRecord = false;
    QDateTime createdAt;
    QDateTime updatedAt;
    qint64 localVersion = 0;

    JsonObjectWriter toJson() const;
    static PetPayloadV1 fromJson(const JsonObjectReader &object);

    /* Compares every field, localVersion and timestamps included, so equal content with different
       versions is unequal. An absent note also differs from an empty one. */
    friend bool operator==(const PetPayloadV1 &, const PetPayloadV1 &) = default;
};
