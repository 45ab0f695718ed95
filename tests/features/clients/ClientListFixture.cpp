/*
 * Fills the client list's store with small records for the tests. The helpers build a draft, or
 * call the repository directly, and mostly hand back the new ID, because pets need a client's ID,
 * visits a pet's, and tags and colours a client's. Fields without a parameter keep the draft's
 * defaults.
 */
#include "ClientListFixture.h"

#include "domain/clients/ClientDraft.h"
#include "domain/pets/PetDraft.h"
#include "domain/visits/VisitDraft.h"

using namespace Qt::StringLiterals;

ClientListFixture::ClientListFixture() = default;

QUuid ClientListFixture::addListClient(const QString &name, const QString &city,
                                       const QStringList &phones, const QStringList &emails)
{
    ClientDraft draft;
    draft.displayName = name;
    draft.city = city;
    // Runs through the phones first and then the e-mails, so phones {"1"} and e-mails {"a", "b"}
    // give the contacts 1, a, b.
    for (const auto &[kind, values] : {std::pair{ContactKind(ContactKindValue::Phone), phones},
                                       std::pair{ContactKind(ContactKindValue::Email), emails}}) {
        for (const QString &value : values) {
            ContactDraft contact = ContactDraft::newRow();
            contact.kind = kind;
            contact.value = value;
            draft.contacts.append(contact);
        }
    }
    return store.repository.createClient(draft);
}

QUuid ClientListFixture::addListPet(const QUuid &owner, const QString &name, PetSpecies species,
                                    const QString &breed)
{
    PetDraft draft;
    draft.ownerID = owner;
    draft.name = name;
    draft.species = species;
    draft.breed = breed;
    return store.repository.createPet(draft);
}

void ClientListFixture::addListVisit(const QUuid &pet, int year, int month, int day)
{
    VisitDraft draft;
    draft.petID = pet;
    draft.visitDate = CalendarDate::fromYearMonthDay(year, month, day);
    draft.status = VisitStatusValue::Completed;
    store.repository.createVisit(draft);
}

QUuid ClientListFixture::addListTag(const QUuid &client, TagKind kind, const QString &name, bool important)
{
    const QUuid id = store.repository.quickCreateTag(kind, name, std::nullopt, std::nullopt,
                                                     SectionOwner::client(client));
    // Creating a tag takes no importance here, so it is marked in a second step, by the ID just
    // returned.
    if (important)
        store.markImportant(id);
    return id;
}

void ClientListFixture::colorClient(const QUuid &client, TagColorValue color)
{
    store.repository.setCardColor(TagColor(color), SectionOwner::client(client));
}
