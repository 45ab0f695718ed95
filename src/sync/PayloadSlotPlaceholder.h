#pragma once

// TEMPORARY: stands in for the payload types of the import kinds
// until they exist, so EntityPayload and the envelope already have all sixteen slots in kind
// order. Replace each use with the real payload type and delete this file.

#include "domain/DecodingError.h"
#include "domain/JsonObjectReader.h"
#include "domain/JsonObjectWriter.h"
#include "domain/SyncEntityType.h"

#include <QtCore/QUuid>

template <SyncEntityType Kind>
struct PayloadSlotPlaceholder
{
    static constexpr SyncEntityType entityType = Kind;

    QUuid id;

    JsonObjectWriter toJson() const
    {
        JsonObjectWriter object;
        object.setUuid(u"id", id);
        return object;
    }
    /** Refuses: this build cannot read the kind yet. */
    static PayloadSlotPlaceholder fromJson(const JsonObjectReader &object)
    {
        throw DecodingError::dataCorrupted(object.path() + QStringLiteral(": payload kind not readable yet"));
    }

    friend bool operator==(const PayloadSlotPlaceholder &, const PayloadSlotPlaceholder &) = default;
};

using ImportSourceRecordPayloadV3 = PayloadSlotPlaceholder<SyncEntityType::ImportSourceRecord>;
using ImportBatchPayloadV3 = PayloadSlotPlaceholder<SyncEntityType::ImportBatch>;
