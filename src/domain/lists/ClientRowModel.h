#pragma once

#include "base/time/CalendarDate.h"
#include "domain/pets/PetSpecies.h"
#include "domain/tags/AppliedTag.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

/** One pet inside a client row. */
struct ClientRowPet
{
    QUuid id;
    /** The name as stored unless blank, else "Ohne Namen". */
    QString name;
    /** As stored, not trimmed. */
    std::optional<QString> breed;
    PetSpecies species = PetSpeciesValue::Unknown;
    /** "Nr. " and the first four characters of the id, only when another pet of the client
     *  has the same name and breed (or species). */
    std::optional<QString> reference;

    friend bool operator==(const ClientRowPet &, const ClientRowPet &) = default;
};

/** One row of the client list. */
struct ClientRowModel
{
    QUuid id;
    /** As stored: a blank name stays blank here; views and the sort read "Ohne Namen". */
    QString displayName;
    std::optional<QString> city;
    /** In client-pet order (ListQuery::clientPetOrder). */
    QList<ClientRowPet> pets;
    /** All the client's visits, of every status, dated or not. */
    int visitCount = 0;
    std::optional<CalendarDate> lastVisit;
    std::optional<CalendarDate> firstVisit;
    QDateTime createdAt;
    /** Every tag on the client, in the tag index's order. */
    QList<AppliedTag> tags;

    friend bool operator==(const ClientRowModel &, const ClientRowModel &) = default;
};
