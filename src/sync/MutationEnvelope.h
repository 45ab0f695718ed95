#pragma once

#include "base/error/TandorError.h"
#include "base/json/JsonObjectReader.h"
#include "base/json/JsonWriter.h"
#include "domain/sync/MutationOperation.h"
#include "domain/sync/SyncEntityType.h"
#include "sync/payloads/EntityPayload.h"

#include <QtCore/QByteArray>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <optional>

/**
 * One local change as stored in the outbox and pushed to the server: which record, create or
 * update, the changed field names and the record's whole payload in the slot of its kind.
 * Written with sorted keys; slots without a payload are left out. Reading is plain: it checks
 * neither the schema version against the payload nor which slots are filled.
 */
struct MutationEnvelope
{
    /** A stored envelope this build cannot read. */
    class DecodingFailure : public TandorError
    {
    public:
        enum class Kind { UnsupportedSchemaVersion };

        static DecodingFailure unsupportedSchemaVersion(qint64 schemaVersion);

        Kind kind() const { return Kind::UnsupportedSchemaVersion; }
        /** The version that was read. */
        qint64 schemaVersion() const { return m_schemaVersion; }

        QString domain() const override;
        int code() const override { return static_cast<int>(kind()); }

    private:
        explicit DecodingFailure(qint64 schemaVersion) : m_schemaVersion(schemaVersion) {}

        qint64 m_schemaVersion;
    };

    static constexpr int oldestReadableSchemaVersion = 1;
    static constexpr int newestReadableSchemaVersion = 9;

    int schemaVersion = 2;
    SyncEntityType entityType = SyncEntityType::Client;
    QUuid entityID;
    MutationOperation operation = MutationOperation::Create;
    /** In the caller's order; written also when empty. */
    QStringList changedFields;
    std::optional<ClientPayloadV1> client;
    std::optional<ContactPayloadV1> contact;
    std::optional<PetPayloadV1> pet;
    std::optional<VisitPayloadV2> visit;
    std::optional<CustomSectionPayloadV2> customSection;
    std::optional<ImportSourceRecordPayloadV3> importSourceRecord;
    std::optional<ImportBatchPayloadV3> importBatch;
    std::optional<TagDefinitionPayloadV4> tagDefinition;
    std::optional<TagAssignmentPayloadV4> tagAssignment;
    std::optional<PetObservationPayloadV5> petObservation;
    std::optional<BookingIntakePayloadV5> bookingIntake;
    std::optional<ShopProductPayloadV6> shopProduct;
    std::optional<ShopSalePayloadV6> shopSale;
    std::optional<ShopSaleLinePayloadV6> shopSaleLine;
    std::optional<ShopStockMovementPayloadV6> shopStockMovement;
    std::optional<TrashEntryPayloadV7> trashEntry;

    /**
     * The schema version of the envelope carrying the payload. A visit has the clipper blades'
     * version when it carries them, else the care products' version when it carries those,
     * else 2; a field counts when it is a value, with or without text.
     */
    static int schemaVersionFor(const EntityPayload &payload);

    /**
     * The writer every outbox envelope, import text and rendered local payload goes through:
     * sorted keys, no spaces, "\/", dates in UTC with whole seconds and "Z", upper-case UUIDs.
     */
    static JsonWriter makeEncoder();

    /** The envelope the outbox writes for a change: version, kind and id from the payload. */
    static MutationEnvelope forChange(const EntityPayload &payload, MutationOperation operation,
                                      QStringList changedFields);

    /** Puts the payload into the slot of its kind, replacing what was there. */
    void setPayload(const EntityPayload &payload);
    /** The payload in the slot of the kind, if any. */
    std::optional<EntityPayload> payload(SyncEntityType kind) const;

    JSONValue toJson() const;
    /**
     * UTF-8 text; throws EncodingError when a payload cannot be written (a date that is invalid
     * or outside the years 0001 to 9999).
     */
    QByteArray encoded() const;

    /** Throws DecodingError for any key that breaks the rules of the envelope or its payloads. */
    static MutationEnvelope fromJson(const JsonObjectReader &object);
    static MutationEnvelope decode(const QByteArray &utf8);
    /**
     * For envelopes read back from the outbox: throws DecodingFailure for a schema version
     * outside the readable range before looking at any payload, else reads like decode. A
     * version that is no whole number within 64 bits is a DecodingError, not a version.
     */
    static MutationEnvelope decodeStored(const QByteArray &utf8);

    friend bool operator==(const MutationEnvelope &, const MutationEnvelope &) = default;
};
