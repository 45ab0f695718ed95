/*
 * Links each SyncEntityType to the payload struct that carries it. Compile-time checks tie every
 * variant index to the same position in allSyncEntityTypes. Decoding goes from kind to alternative
 * and entityType() goes back from index to kind, and both rely on that match.
 */
#include "sync/payloads/EntityPayload.h"

#include <optional>
#include <utility>

namespace {

template <std::size_t I>
using Alternative = std::variant_alternative_t<I, EntityPayload::Variant>;

template <std::size_t... I>
constexpr bool alternativesFollowKindOrder(std::index_sequence<I...>)
{
    return ((WirePayload<Alternative<I>> && Alternative<I>::entityType == allSyncEntityTypes[I]) && ...);
}

// Needed beside the next check, which walks allSyncEntityTypes and would not notice an extra
// alternative at the end of the variant.
static_assert(std::variant_size_v<EntityPayload::Variant> == allSyncEntityTypes.size());
static_assert(alternativesFollowKindOrder(std::make_index_sequence<allSyncEntityTypes.size()>{}),
              "EntityPayload alternatives must be wire payloads in the order of SyncEntityType");

template <std::size_t... I>
EntityPayload decodeKind(SyncEntityType kind, const JsonObjectReader &object, std::index_sequence<I...>)
{
    // Starts empty because EntityPayload has no default constructor. The fold then decodes only at
    // the matching position: Pet matches index 2, so PetPayloadV1::fromJson fills the result.
    std::optional<EntityPayload> result;
    ((kind == allSyncEntityTypes[I] ? void(result.emplace(Alternative<I>::fromJson(object))) : void()), ...);
    return *result;
}

} // namespace

EntityPayload EntityPayload::fromJson(SyncEntityType kind, const JsonObjectReader &object)
{
    return decodeKind(kind, object, std::make_index_sequence<allSyncEntityTypes.size()>{});
}

SyncEntityType EntityPayload::entityType() const
{
    return allSyncEntityTypes[m_payload.index()];
}

QUuid EntityPayload::entityID() const
{
    return std::visit([](const auto &payload) { return payload.id; }, m_payload);
}

JsonObjectWriter EntityPayload::toJson() const
{
    return std::visit([](const auto &payload) { return payload.toJson(); }, m_payload);
}
