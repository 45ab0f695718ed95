#pragma once

#include "domain/sync/SyncEntityType.h"
#include "sync/payloads/PayloadField.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

class JsonObjectReader;
class JsonObjectWriter;

/**
 * A visit's whole state on the wire. Texts travel as stored: the day is not parsed, payment
 * method and status keep unknown texts. The three field wrappers are the only keys that may be
 * left out; care products and clipper blades decide the envelope's schema version.
 */
struct VisitPayloadV2
{
    static constexpr SyncEntityType entityType = SyncEntityType::Visit;
    /** The payment method came with the visit payload itself. */
    static constexpr int paymentMethodSchemaVersion = 2;
    /** The versions that brought care products and clipper blades, to payloads and stores alike. */
    static constexpr int careProductsSchemaVersion = 8;
    static constexpr int clipperBladesSchemaVersion = 9;

    QUuid id;
    QUuid petID;
    /** The stored day text, unchecked. */
    std::optional<QString> visitDate;
    std::optional<QString> serviceText;
    std::optional<QString> visitNote;
    std::optional<QString> behaviorNote;
    std::optional<qint64> durationMinutes;
    std::optional<QString> durationSourceText;
    std::optional<qint64> amountCents;
    std::optional<qint64> tipCents;
    QString currencyCode;
    PaymentMethodPayloadField paymentMethod = PaymentMethodPayloadField::value(std::nullopt);
    QString status;
    std::optional<QString> sourceSystem;
    std::optional<QString> sourceRecordID;
    bool isDemoRecord = false;
    QDateTime createdAt;
    QDateTime updatedAt;
    qint64 localVersion = 0;
    CareProductsPayloadField careProducts = CareProductsPayloadField::notInSchema();
    CareProductsPayloadField clipperBlades = CareProductsPayloadField::notInSchema();

    JsonObjectWriter toJson() const;
    static VisitPayloadV2 fromJson(const JsonObjectReader &object);

    friend bool operator==(const VisitPayloadV2 &, const VisitPayloadV2 &) = default;
};
