/*
 * Builds the stored rows the pet fact tests start from: the constructor saves a client and a pet,
 * while addFact leaves saving to its caller.
 */
#include "PetFactFixture.h"

using namespace Qt::StringLiterals;

PetFactFixture::PetFactFixture()
{
    anna = addClient(context(), u"Anna"_s);
    bello = addPet(anna, u"Bello"_s);
    context().save();
}

PetObservationMO *PetFactFixture::addFact(PetMO *pet, PetFactKind kind,
                                          const std::optional<QString> &observedOn,
                                          PetFactStatus status, PetFactSource source)
{
    PetObservationMO *fact = addPetObservation(context(), *pet->id());
    fact->setKind(kind.rawValue());
    fact->setStatus(status.rawValue());
    fact->setSourceKind(source.rawValue());
    fact->setObservedOn(observedOn);
    // Clears any text the helper may have set; tests set their own value.
    fact->setTextValue(std::nullopt);
    return fact;
}
