#pragma once

#include "domain/pets/facts/PetFactRecord.h"

#include <QtCore/QList>

#include <optional>

/** All facts of one pet, in the store's order, with the views the pet card shows. */
struct PetFactSummary
{
    QList<PetFactRecord> facts;

    /** The most current active fact of the kind. */
    std::optional<PetFactRecord> current(const PetFactKind &kind) const;
    /** Every fact of the kind, whatever its status, most current first. */
    QList<PetFactRecord> history(const PetFactKind &kind) const;
    /** Booking, calendar and free notes that were not rejected, most current first. */
    QList<PetFactRecord> notes() const;
    /** The facts waiting for acceptance, in the summary's order. */
    QList<PetFactRecord> proposed() const;

    friend bool operator==(const PetFactSummary &, const PetFactSummary &) = default;
};
