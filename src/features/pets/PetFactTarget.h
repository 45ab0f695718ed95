#pragma once

#include "domain/pets/facts/PetFactKind.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

/** A quick fact entry from the pet list: which pet, and which kind of fact to record. */
struct PetFactTarget
{
    QUuid petID;
    PetFactKind kind = PetFactKindValue::Weight;

    /** The upper-case pet id, "-" and the kind's raw value: one sheet per target. */
    QString id() const;

    friend bool operator==(const PetFactTarget &, const PetFactTarget &) = default;
};
