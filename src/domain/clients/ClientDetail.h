/*
 * Bundles one client with a list of pets, so both are passed and compared as one value.
 */
#pragma once

#include "domain/clients/ClientRecord.h"
#include "domain/pets/PetRecord.h"

#include <QtCore/QList>

/** What the client card shows. */
struct ClientDetail
{
    ClientRecord client;
    QList<PetRecord> pets;

    friend bool operator==(const ClientDetail &, const ClientDetail &) = default;
};
