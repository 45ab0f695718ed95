#pragma once

#include "RepositoryStore.h"

#include "domain/pets/facts/PetFactKind.h"
#include "domain/pets/facts/PetFactSource.h"
#include "domain/pets/facts/PetFactStatus.h"

#include <gtest/gtest.h>

/** A saved client with one saved pet; facts are added per test. */
class PetFactFixture : public testing::Test
{
protected:
    PetFactFixture();

    StoreContext &context() { return store.context(); }

    /** A fact of the pet without a value, manual and active unless told otherwise. */
    PetObservationMO *addFact(PetMO *pet, PetFactKind kind,
                              const std::optional<QString> &observedOn = std::nullopt,
                              PetFactStatus status = PetFactStatusValue::Active,
                              PetFactSource source = PetFactSourceValue::Manual);

    RepositoryStore store;
    CRMRepository &repository = store.repository;
    ClientMO *anna = nullptr;
    PetMO *bello = nullptr;
};
