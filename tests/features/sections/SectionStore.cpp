/*
 * Fills a fresh store with one client, one pet and one visit, and offers short calls to add and
 * list sections on their cards. Additions and titles go through the repository, while the counts
 * ask the store for what has been saved.
 */
#include "SectionStore.h"

#include "domain/sections/CustomSectionDraft.h"
#include "persistence/model/sync/PendingMutationMO.h"

#include "support/ModelStore.h"

using namespace Qt::StringLiterals;

namespace {

struct SectionCards
{
    SectionOwner client;
    SectionOwner pet;
    SectionOwner visit;
};

SectionCards sectionStoreCards(StoreContext &context)
{
    ClientMO *client = addClient(context, u"Anna"_s);
    PetMO *pet = addPet(client, u"Bello"_s);
    VisitMO *visit = addVisit(pet);
    context.save();
    return {SectionOwner::client(*client->id()), SectionOwner::pet(*pet->id()),
            SectionOwner::visit(*visit->id())};
}

} // namespace

// The owners need a value before the store can be filled, so they start with an empty id and are
// replaced in the body. The pet and visit copy the client, which is declared before them and
// therefore initialised first.
SectionStore::SectionStore()
    : client(SectionOwner::client({})), pet(client), visit(client)
{
    const SectionCards cards = sectionStoreCards(store.context());
    client = cards.client;
    pet = cards.pet;
    visit = cards.visit;
}

QUuid SectionStore::add(const QString &title, const QString &text)
{
    return add(client, title, text);
}

QUuid SectionStore::add(const SectionOwner &owner, const QString &title, const QString &text)
{
    return repository.createCustomSection(owner, CustomSectionDraft{title, text});
}

QStringList SectionStore::titles(const SectionOwner &owner)
{
    QStringList titles;
    for (const CustomSectionRecord &section : repository.customSections(owner))
        titles.append(section.title);
    return titles;
}

qint64 SectionStore::queued() const
{
    return store.savedCount(PendingMutationMO::entityName);
}

qint64 SectionStore::savedSections() const
{
    return store.savedCount(CustomSectionMO::entityName);
}
