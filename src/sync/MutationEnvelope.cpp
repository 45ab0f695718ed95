/*
 * Converts a change between its payload, an envelope with one optional slot per entity kind, and
 * JSON. Setting, finding, writing and reading payloads all walk the same slot table through
 * forEachSlot(), and a slot's kind and key come from its payload type. Outgoing changes pass
 * through forChange() and encoded(); stored ones through decodeStored(), which checks the version
 * before fromJson() reads the fields. A new kind needs a member, a table entry in the right place
 * and a case in schemaVersionFor().
 */
#include "sync/MutationEnvelope.h"

#include "base/json/JsonObjectWriter.h"

#include <tuple>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace {

// The payload slots in kind order.
constexpr std::tuple payloadSlots{
    &MutationEnvelope::client,
    &MutationEnvelope::contact,
    &MutationEnvelope::pet,
    &MutationEnvelope::visit,
    &MutationEnvelope::customSection,
    &MutationEnvelope::importSourceRecord,
    &MutationEnvelope::importBatch,
    &MutationEnvelope::tagDefinition,
    &MutationEnvelope::tagAssignment,
    &MutationEnvelope::petObservation,
    &MutationEnvelope::bookingIntake,
    &MutationEnvelope::shopProduct,
    &MutationEnvelope::shopSale,
    &MutationEnvelope::shopSaleLine,
    &MutationEnvelope::shopStockMovement,
    &MutationEnvelope::trashEntry,
};

// The payload type of a slot, given the slot's member pointer type.
template <typename Slot>
using SlotPayload =
    typename std::remove_cvref_t<decltype(std::declval<MutationEnvelope>().*std::declval<Slot>())>::value_type;

// Compares each slot's kind with the entry at the same index of allSyncEntityTypes. Swapping
// client and contact in the table would make the first comparison false and stop the build.
template <std::size_t... I>
constexpr bool slotsFollowKindOrder(std::index_sequence<I...>)
{
    return ((SlotPayload<std::tuple_element_t<I, decltype(payloadSlots)>>::entityType == allSyncEntityTypes[I]) && ...);
}

// The order check below runs over the kinds only, so without this one a surplus slot at the end of
// the table would go unnoticed.
static_assert(std::tuple_size_v<decltype(payloadSlots)> == allSyncEntityTypes.size());
static_assert(slotsFollowKindOrder(std::make_index_sequence<allSyncEntityTypes.size()>{}),
              "the envelope's payload slots must follow the order of SyncEntityType");

// Calls `visit` for every slot in table order, without stopping early. Each member pointer has its
// own type, so `visit` must be generic.
template <typename F>
void forEachSlot(F &&visit)
{
    std::apply([&](auto... slot) { (visit(slot), ...); }, payloadSlots);
}

// The wire name of the kind is the slot's key.
template <typename Slot>
QString slotKey(Slot)
{
    // Only the argument's type matters; the pointer itself is not used.
    return enumRawValue(SlotPayload<Slot>::entityType);
}

} // namespace

MutationEnvelope::DecodingFailure MutationEnvelope::DecodingFailure::unsupportedSchemaVersion(qint64 schemaVersion)
{
    return DecodingFailure(schemaVersion);
}

QString MutationEnvelope::DecodingFailure::domain() const
{
    return u"Tandor.MutationEnvelope.DecodingFailure"_s;
}

int MutationEnvelope::schemaVersionFor(const EntityPayload &payload)
{
    // Has no default case, so that a compiler can warn when a kind is missing here.
    switch (payload.entityType()) {
    case SyncEntityType::Client:
    case SyncEntityType::Contact:
    case SyncEntityType::Pet:
    case SyncEntityType::CustomSection:
        return 2;
    case SyncEntityType::Visit: {
        // Dereferenced without a test because entityType() has just told that a visit is held.
        const VisitPayloadV2 &visit = *payload.get<VisitPayloadV2>();
        if (visit.clipperBlades.isValue())
            return VisitPayloadV2::clipperBladesSchemaVersion;
        return visit.careProducts.isValue() ? VisitPayloadV2::careProductsSchemaVersion : 2;
    }
    case SyncEntityType::ImportSourceRecord:
    case SyncEntityType::ImportBatch:
        return 3;
    case SyncEntityType::TagDefinition:
    case SyncEntityType::TagAssignment:
        return 4;
    case SyncEntityType::PetObservation:
    case SyncEntityType::BookingIntake:
        return 5;
    case SyncEntityType::ShopProduct:
    case SyncEntityType::ShopSale:
    case SyncEntityType::ShopSaleLine:
    case SyncEntityType::ShopStockMovement:
        return 6;
    case SyncEntityType::TrashEntry:
        return 7;
    }
    Q_UNREACHABLE();
    return 2;
}

JsonWriter MutationEnvelope::makeEncoder()
{
    return JsonWriter();
}

MutationEnvelope MutationEnvelope::forChange(const EntityPayload &payload, MutationOperation operation,
                                             QStringList changedFields)
{
    MutationEnvelope envelope;
    envelope.schemaVersion = schemaVersionFor(payload);
    envelope.entityType = payload.entityType();
    envelope.entityID = payload.entityID();
    envelope.operation = operation;
    envelope.changedFields = std::move(changedFields);
    envelope.setPayload(payload);
    return envelope;
}

// Touches only the matching slot: payloads of other kinds stay, and entityType, entityID and
// schemaVersion are not adjusted. forChange() sets those itself.
void MutationEnvelope::setPayload(const EntityPayload &payload)
{
    forEachSlot([&](auto slot) {
        if (const auto *held = payload.get<SlotPayload<decltype(slot)>>())
            this->*slot = *held;
    });
}

std::optional<EntityPayload> MutationEnvelope::payload(SyncEntityType kind) const
{
    std::optional<EntityPayload> result;
    forEachSlot([&](auto slot) {
        // Goes by the slot, not by the envelope's entityType: an envelope marked as a visit still
        // gives nothing for Visit while that slot is empty.
        if (SlotPayload<decltype(slot)>::entityType == kind && (this->*slot))
            result.emplace(*(this->*slot));
    });
    return result;
}

JSONValue MutationEnvelope::toJson() const
{
    JsonObjectWriter object;
    // The order of these calls does not show in the text, since the encoder sorts the keys.
    object.setInt(u"schemaVersion", schemaVersion)
        .setString(u"entityType", enumRawValue(entityType))
        .setUuid(u"entityID", entityID)
        .setString(u"operation", enumRawValue(operation))
        .setStringArray(u"changedFields", changedFields);
    forEachSlot([&](auto slot) {
        if (const auto &held = this->*slot)
            object.setObject(slotKey(slot), held->toJson());
    });
    return std::move(object).toValue();
}

QByteArray MutationEnvelope::encoded() const
{
    return makeEncoder().encode(toJson());
}

MutationEnvelope MutationEnvelope::fromJson(const JsonObjectReader &object)
{
    MutationEnvelope envelope;
    envelope.schemaVersion = object.requireInt(u"schemaVersion");
    envelope.entityType = object.requireEnum<SyncEntityType>(u"entityType");
    envelope.entityID = object.requireUuid(u"entityID");
    envelope.operation = object.requireEnum<MutationOperation>(u"operation");
    envelope.changedFields = object.requireStringArray(u"changedFields");
    forEachSlot([&](auto slot) {
        // An absent key leaves the slot empty. A present object is read by the slot's own payload
        // type, whatever entityType says.
        if (const std::optional<JsonObjectReader> held = object.optionalObject(slotKey(slot)))
            envelope.*slot = SlotPayload<decltype(slot)>::fromJson(*held);
    });
    return envelope;
}

// Applies no version range: a version of 10 is not refused for its number here, while
// decodeStored() throws for it.
MutationEnvelope MutationEnvelope::decode(const QByteArray &utf8)
{
    return fromJson(JsonObjectReader::parse(utf8));
}

MutationEnvelope MutationEnvelope::decodeStored(const QByteArray &utf8)
{
    const JsonObjectReader object = JsonObjectReader::parse(utf8);
    // Read as 64 bits so that a number too large for int, such as 5000000000, still reaches the
    // range test and is reported as an unsupported version.
    const qint64 version = object.requireInt64(u"schemaVersion");
    if (version < oldestReadableSchemaVersion || version > newestReadableSchemaVersion)
        throw DecodingFailure::unsupportedSchemaVersion(version);
    // The version now lies within 1 to 9, so reading it again as an int cannot overflow.
    return fromJson(object);
}
