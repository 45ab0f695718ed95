#pragma once

#include "base/json/JSONValue.h"
#include "domain/intake/IntakeCandidates.h"
#include "domain/intake/IntakeDecision.h"
#include "domain/intake/IntakeSuggestion.h"
#include "domain/sync/SyncEntityType.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <optional>

class JsonObjectReader;
class JsonObjectWriter;

/**
 * A booking intake on the wire, decoded from server snapshots and encoded into the outbox alike.
 * State, visit day and the other server words travel as texts; the entity mapping interprets
 * them. Every key is written, absent values as null; the nested candidates, suggestions and
 * decision follow their own coding and leave absent members out.
 */
struct BookingIntakePayloadV5
{
    static constexpr SyncEntityType entityType = SyncEntityType::BookingIntake;

    QUuid id;
    QUuid connectorID;
    qint64 sourceBookingID = 0;
    QString state;
    std::optional<QString> reasonCode;
    QString privacy;
    std::optional<QString> sourceStatus;
    QString sourcePresence;
    /** Null and a missing key both read as no snapshot, never as a JSON null value. */
    std::optional<JSONValue> snapshot;
    /** The day text as the server sent it, not checked here. */
    std::optional<QString> visitDate;
    std::optional<QDateTime> startAt;
    std::optional<QDateTime> endAt;
    std::optional<QUuid> clientID;
    std::optional<QUuid> petID;
    std::optional<QUuid> visitID;
    std::optional<QUuid> sectionID;
    std::optional<QString> linkKind;
    std::optional<IntakeCandidates> candidates;
    std::optional<QList<IntakeSuggestion>> suggestions;
    bool sourceChanged = false;
    std::optional<QString> changeReason;
    std::optional<QStringList> changedFields;
    std::optional<IntakeDecision> decision;
    std::optional<QString> decisionResult;
    QDateTime createdAt;
    QDateTime updatedAt;
    qint64 localVersion = 0;

    JsonObjectWriter toJson() const;
    /** Throws DecodingError; one unreadable nested value fails the whole payload. */
    static BookingIntakePayloadV5 fromJson(const JsonObjectReader &object);

    friend bool operator==(const BookingIntakePayloadV5 &, const BookingIntakePayloadV5 &) = default;
};
