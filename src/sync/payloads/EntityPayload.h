#pragma once

#include "sync/payloads/BookingIntakePayloadV5.h"
#include "sync/payloads/ClientPayloadV1.h"
#include "sync/payloads/ContactPayloadV1.h"
#include "sync/payloads/CustomSectionPayloadV2.h"
#include "sync/payloads/ImportBatchPayloadV3.h"
#include "sync/payloads/ImportSourceRecordPayloadV3.h"
#include "sync/payloads/PetObservationPayloadV5.h"
#include "sync/payloads/PetPayloadV1.h"
#include "sync/payloads/ShopProductPayloadV6.h"
#include "sync/payloads/ShopSaleLinePayloadV6.h"
#include "sync/payloads/ShopSalePayloadV6.h"
#include "sync/payloads/ShopStockMovementPayloadV6.h"
#include "sync/payloads/TagAssignmentPayloadV4.h"
#include "sync/payloads/TagDefinitionPayloadV4.h"
#include "sync/payloads/TrashEntryPayloadV7.h"
#include "sync/payloads/VisitPayloadV2.h"
#include "sync/payloads/WirePayload.h"

#include <QtCore/QUuid>

#include <variant>

/**
 * The payload of one record of any of the sixteen kinds, as the persisted entities build it
 * and the outbox writer consumes it. The alternatives are in the order of SyncEntityType, so
 * the index of the held alternative is the kind's position.
 */
class EntityPayload
{
public:
    using Variant = std::variant<ClientPayloadV1,
                                 ContactPayloadV1,
                                 PetPayloadV1,
                                 VisitPayloadV2,
                                 CustomSectionPayloadV2,
                                 ImportSourceRecordPayloadV3,
                                 ImportBatchPayloadV3,
                                 TagDefinitionPayloadV4,
                                 TagAssignmentPayloadV4,
                                 PetObservationPayloadV5,
                                 BookingIntakePayloadV5,
                                 ShopProductPayloadV6,
                                 ShopSalePayloadV6,
                                 ShopSaleLinePayloadV6,
                                 ShopStockMovementPayloadV6,
                                 TrashEntryPayloadV7>;

    template <WirePayload P>
    EntityPayload(P payload)
        : m_payload(std::move(payload))
    {
    }

    /** Reads a payload of the given kind, e.g. a server snapshot; throws DecodingError. */
    static EntityPayload fromJson(SyncEntityType kind, const JsonObjectReader &object);

    SyncEntityType entityType() const;
    /** The `id` of the carried payload. */
    QUuid entityID() const;

    const Variant &variant() const { return m_payload; }
    template <WirePayload P>
    const P *get() const
    {
        return std::get_if<P>(&m_payload);
    }

    JsonObjectWriter toJson() const;

    friend bool operator==(const EntityPayload &, const EntityPayload &) = default;

private:
    Variant m_payload;
};
