#pragma once

#include "domain/pets/facts/PetFactRecord.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <functional>
#include <optional>

struct BookingIntakeRecord;
struct IntakeListItem;

/**
 * What the "Änderungen / Probleme" section of the intake card shows, computed from the loaded
 * booking; booking and server texts come shortened for plain-text labels.
 */
class IntakeChangesContent
{
public:
    IntakeChangesContent() = delete;

    /** The booking changed in the online calendar after it was taken over. */
    struct CalendarChange
    {
        QString reason;
        /** "Geändert: " and the fields; none when the calendar named no field. */
        std::optional<QString> changedFields;

        friend bool operator==(const CalendarChange &, const CalendarChange &) = default;
    };

    /** A new value the booking suggests for a client or pet card. */
    struct Suggestion
    {
        QUuid id;
        QString headline;
        QString crmValue;
        QString sourceValue;

        friend bool operator==(const Suggestion &, const Suggestion &) = default;
    };

    /** A pet fact the booking brought, proposed until taken over or rejected. */
    struct Fact
    {
        QUuid id;
        QString headline;
        /** The pet's current value of that kind with its origin; none when it has none. */
        std::optional<QString> current;
        QString booked;

        friend bool operator==(const Fact &, const Fact &) = default;
    };

    struct Blocks
    {
        std::optional<CalendarChange> calendarChange;
        QList<Suggestion> suggestions;
        QList<Fact> facts;

        friend bool operator==(const Blocks &, const Blocks &) = default;
    };

    /** The pet's current fact for a proposed fact's id, as the card model read it. */
    using CurrentFact = std::function<std::optional<PetFactRecord>(const QUuid &proposedFactID)>;

    static Blocks blocks(const IntakeListItem &item, const CurrentFact &currentFact);
    static std::optional<CalendarChange> calendarChange(const BookingIntakeRecord &record);
};
