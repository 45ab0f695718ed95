#pragma once

#include "base/time/CalendarDate.h"
#include "domain/pets/PetSex.h"
#include "domain/pets/PetSpecies.h"
#include "domain/tags/AppliedTag.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

/** One row of the pet list. */
struct PetRowModel
{
    QUuid id;
    /** The name as stored unless blank, else "Ohne Namen". */
    QString name;
    PetSpecies species = PetSpeciesValue::Unknown;
    std::optional<QString> breed;
    QUuid ownerID;
    /** "Ohne Namen" when the owner's name is blank or the owner is not in the dataset. */
    QString ownerName;
    /** All the pet's visits, of every status, dated or not. */
    int visitCount = 0;
    std::optional<CalendarDate> lastVisit;
    QDateTime createdAt;
    /** Every tag on the pet, in the tag index's order. */
    QList<AppliedTag> tags;
    /** The owner's flags, marked as inherited from the client; filled whatever the filter says. */
    QList<AppliedTag> inheritedFlags;
    PetSex sex = PetSexValue::Unknown;

    friend bool operator==(const PetRowModel &, const PetRowModel &) = default;
};
