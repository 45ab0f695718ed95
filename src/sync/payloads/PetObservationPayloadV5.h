#pragma once

#include "domain/sync/SyncEntityType.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

class JsonObjectReader;
class JsonObjectWriter;

/**
 * A dated pet fact on the wire. Kind, status, source, day and weight qualifier travel as the
 * stored texts and are not interpreted here, so unknown texts and impossible days pass through.
 */
struct PetObservationPayloadV5
{
    static constexpr SyncEntityType entityType = SyncEntityType::PetObservation;

    QUuid id;
    QUuid petID;
    QString kind;
    QString status;
    std::optional<QString> observedOn;
    QString sourceKind;
    std::optional<QString> sourceLabel;
    std::optional<QUuid> intakeID;
    std::optional<QUuid> visitID;
    // A weight is the three fields below; each bound travels on its own.
    std::optional<qint64> weightMinGrams;
    std::optional<qint64> weightMaxGrams;
    std::optional<QString> weightQualifier;
    std::optional<QString> textValue;
    /** The text the value was read from; for a weight not understood, the only weight field. */
    std::optional<QString> rawText;
    std::optional<QString> note;
    bool isDemoRecord = false;
    QDateTime createdAt;
    QDateTime updatedAt;
    qint64 localVersion = 0;

    JsonObjectWriter toJson() const;
    static PetObservationPayloadV5 fromJson(const JsonObjectReader &object);

    friend bool operator==(const PetObservationPayloadV5 &, const PetObservationPayloadV5 &) = default;
};
