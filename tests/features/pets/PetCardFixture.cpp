/*
 * Builds the data and the shown model for tests of a pet's card. furnish() extends the pet and
 * visit the base fixture already holds, saves everything at once and returns the new ids.
 * shownCard() then creates a model on that store, so a test that wants the full card calls
 * furnish() first.
 */
#include "PetCardFixture.h"

#include "features/pets/PetCardModel.h"

using namespace Qt::StringLiterals;

PetCardFixture::PetCardFixture(StoreEnvironment environment) : TrashScreenFixture(environment)
{
}

PetCardFixture::~PetCardFixture() = default;

PetCardFixture::Furnished PetCardFixture::furnish()
{
    StoreContext &context = store.context();
    auto *bello = context.fetchObject<PetMO>(PetMO::entityName, pet);
    bello->setBreed(u"Pudel"_s);
    bello->setSex(u"male"_s);
    bello->setNote(u"Mag keinen <b>Föhn</b> & keine Bürste"_s);
    auto *first = context.fetchObject<VisitMO>(VisitMO::entityName, visit);
    first->setServiceText(u"Baden & Schneiden"_s);
    first->setStatus(u"completed"_s);
    first->setAmountCents(4500);

    Furnished furnished;
    VisitMO *later = addVisit(bello);
    later->setVisitDate(u"2026-03-01"_s);
    later->setServiceText(u"Krallen"_s);
    // Both visits fall on 1 March, so only the creation time can tell their order.
    later->setCreatedAt(testInstant(60));
    furnished.laterVisit = *later->id();
    VisitMO *undated = addVisit(bello);
    undated->setVisitDate(std::nullopt);
    undated->setCreatedAt(testInstant(120));
    furnished.undatedVisit = *undated->id();

    PetObservationMO *weight = addPetObservation(context, pet);
    weight->setKind(u"weight"_s);
    weight->setStatus(u"active"_s);
    weight->setSourceKind(u"manual"_s);
    weight->setObservedOn(u"2026-03-01"_s);
    // The typed text is in kilograms and the bounds are in grams: 12,5 kg is 12500 g, and an exact
    // weight has equal bounds.
    weight->setRawText(u"12,5"_s);
    weight->setWeightQualifier(u"exact"_s);
    weight->setWeightMinGrams(12500);
    weight->setWeightMaxGrams(12500);
    furnished.weight = *weight->id();

    CustomSectionMO *allergies = addSection(context);
    allergies->setTitle(u"Allergien"_s);
    allergies->setText(u"Reagiert auf Lavendelshampoo"_s);
    allergies->setSortIndex(1);
    allergies->setPet(bello);

    TagDefinitionMO *bites = addTagDefinition(context, u"flag"_s);
    bites->setImportance(u"important"_s);
    bites->setColorKey(u"orange"_s);
    bites->setIconName(u"exclamationmark.triangle"_s);
    addTagAssignment(bites, SectionOwner::pet(pet))->setNote(u"Vorsicht an den Pfoten"_s);
    furnished.bites = *bites->id();
    context.save();
    return furnished;
}

PetCardModel &PetCardFixture::shownCard(const QUuid &petID)
{
    // Replaces the previous model, so a reference from an earlier call is no longer valid.
    card = std::make_unique<PetCardModel>(store.repository, sync, petID);
    card->setShown(true);
    return *card;
}

