#pragma once

#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"
#include "domain/sync/SyncEntityType.h"

#include <QtCore/QUuid>

#include <concepts>

/**
 * What every payload of an entity kind offers, so the envelope and EntityPayload can treat the
 * sixteen kinds alike:
 * - `entityType`: the kind whose envelope slot carries it;
 * - `id`: the record's UUID, the payload's first field;
 * - `toJson()`: every key of the payload (absent optionals as null), never sorted by hand;
 * - `fromJson(object)`: strict reading that throws DecodingError and ignores unknown keys;
 * - memberwise equality.
 */
template <typename P>
concept WirePayload = requires(const P &payload, const JsonObjectReader &object) {
    { P::entityType } -> std::convertible_to<SyncEntityType>;
    { payload.id } -> std::convertible_to<QUuid>;
    { payload.toJson() } -> std::same_as<JsonObjectWriter>;
    { P::fromJson(object) } -> std::same_as<P>;
    { payload == payload } -> std::same_as<bool>;
};
