#pragma once

#include "base/json/JSONValue.h"
#include "base/time/CalendarDate.h"
#include "domain/intake/IntakeCandidates.h"
#include "domain/intake/IntakeDecision.h"
#include "domain/intake/IntakeSection.h"
#include "domain/intake/IntakeState.h"
#include "domain/intake/IntakeSuggestion.h"
#include "domain/sync/SyncMetadata.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <optional>

/** One booking that the server took over from the salon's online calendar. */
struct BookingIntakeRecord
{
    QUuid id;
    QUuid connectorID;
    /** The booking's number in the online calendar. */
    qint64 sourceBookingID = 0;
    IntakeState state = IntakeStateValue::Captured;
    std::optional<QString> reasonCode;
    /** "salon" marks a salon appointment; anything else a private or unclear one. */
    QString privacy;
    std::optional<QString> sourceStatus;
    /** "missing" when the booking is gone from the calendar. */
    QString sourcePresence;
    /** The booking data as taken over; absent for private or unclear appointments. */
    std::optional<JSONValue> snapshot;
    std::optional<CalendarDate> visitDate;
    std::optional<QDateTime> startAt;
    std::optional<QDateTime> endAt;
    std::optional<QUuid> clientID;
    std::optional<QUuid> petID;
    std::optional<QUuid> visitID;
    std::optional<QUuid> sectionID;
    std::optional<QString> linkKind;
    std::optional<IntakeCandidates> candidates;
    QList<IntakeSuggestion> suggestions;
    bool sourceChanged = false;
    std::optional<QString> changeReason;
    QStringList changedFields;
    std::optional<IntakeDecision> decision;
    /** A refusal begins "rejected:". */
    std::optional<QString> decisionResult;
    SyncMetadata sync;

    /** "Buchung Nr. 4711", then " · " and the start (or else the day) when known. */
    QString title() const;
    /** The suggestions still in state "open", in stored order. */
    QList<IntakeSuggestion> openSuggestions() const;
    /**
     * One section from the state, plus Changes when the booking changed in the calendar, has
     * open suggestions or proposed facts, or its last decision was refused. The flags come from
     * the caller, who knows the linked visit and the pet facts.
     */
    QSet<IntakeSection> sections(bool visitNeedsCompletion, bool hasProposedFacts) const;

    friend bool operator==(const BookingIntakeRecord &, const BookingIntakeRecord &) = default;

private:
    IntakeSection stateSection(bool visitNeedsCompletion) const;
};
