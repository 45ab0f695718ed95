#pragma once

#include "domain/clients/ClientRecord.h"
#include "domain/pets/PetRecord.h"
#include "domain/visits/VisitRecord.h"

#include <optional>

/** The client, pet and visit a booking is linked to, as far as they exist and are not in the trash. */
struct IntakeLinkedCards
{
    std::optional<ClientRecord> client;
    std::optional<PetRecord> pet;
    std::optional<VisitRecord> visit;

    /** City and the first contact (by sort index), each when not blank, joined with " · ". */
    static QString clientDetail(const ClientRecord &client);
    /** The species, then the sex unless it is unknown, joined with " · ". */
    static QString petDetail(const PetRecord &pet);

    friend bool operator==(const IntakeLinkedCards &, const IntakeLinkedCards &) = default;
};
