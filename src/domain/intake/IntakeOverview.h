#pragma once

#include "domain/intake/BookingIntakeRecord.h"
#include "domain/intake/IntakeSection.h"
#include "domain/pets/PetSpecies.h"
#include "domain/pets/facts/PetFactRecord.h"
#include "domain/visits/VisitStatus.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>

/** One booking of the intake list with what the list shows beside it. */
struct IntakeListItem
{
    BookingIntakeRecord record;
    QSet<IntakeSection> sections;
    /** An outbox row of this booking is still undelivered (pending, sending, failed, conflict). */
    bool decisionQueued = false;
    std::optional<QString> clientName;
    std::optional<QString> petName;
    std::optional<PetSpecies> species;
    /** The linked visit's status when that visit exists on this device. */
    std::optional<VisitStatus> visitStatus;
    /** The proposed pet facts that came from this booking. */
    QList<PetFactRecord> proposedFacts;
    /** An outbox row of this booking failed or ran into a conflict. */
    bool decisionStuck = false;
    bool visitInTrash = false;

    const QUuid &id() const { return record.id; }
    /** Queued, or decided without an answer from the server yet. */
    bool waitingForTransfer() const;

    friend bool operator==(const IntakeListItem &, const IntakeListItem &) = default;
};

/** Every booking intake of the store, newest start first. */
struct IntakeOverview
{
    QList<IntakeListItem> items;

    /** The items in that section, in the overview's order. */
    QList<IntakeListItem> itemsIn(IntakeSection section) const;
    /** Items to assign or with changes, each counted once. */
    int badgeCount() const;

    friend bool operator==(const IntakeOverview &, const IntakeOverview &) = default;
};
