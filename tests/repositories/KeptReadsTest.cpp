// The snapshot, the client list and the pet list are kept between saves and brought up to date from the
// rows each save changed; they must always equal what a fresh read of the store gives.

#include "ReadsFixture.h"

#include "domain/clients/ClientDraft.h"
#include "domain/pets/facts/PetFactDraft.h"
#include "domain/pets/PetDraft.h"
#include "domain/visits/VisitDraft.h"
#include "persistence/errors/CRMError.h"
#include "persistence/model/RecordMapping.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Each call makes a new id, so two contacts with the same value remain separate rows.
ContactDraft typedContact(const QString &value, const QString &label = {})
{
    return {QUuid::createUuid(), false, ContactKindValue::Phone, value, label};
}

/** A write and what the test remembers of it. */
struct Step
{
    // Shown by SCOPED_TRACE when a check fails, so it should tell the step apart from the others.
    const char *name;
    std::function<void()> write;
};

/** Reads after every so many saves, so that the kept reads catch up with several at once. */
class KeptReads : public ReadsFixture, public testing::WithParamInterface<int>
{
protected:
    // Goes through createClient like a real entry. The fixed city gives the two-word query köln
    // anna in expectSameAsFresh a city to match as well as a name.
    QUuid newClient(const QString &name, const QList<ContactDraft> &contacts = {})
    {
        ClientDraft draft;
        draft.displayName = name;
        draft.city = u"Köln"_s;
        draft.contacts = contacts;
        return repository().createClient(draft);
    }
    QUuid newPet(const QUuid &owner, const QString &name)
    {
        PetDraft draft;
        draft.ownerID = owner;
        draft.name = name;
        draft.species = PetSpeciesValue::Dog;
        return repository().createPet(draft);
    }
    QUuid newVisit(const QUuid &pet, int day)
    {
        VisitDraft draft;
        draft.petID = pet;
        // The day is padded to two digits, so 1 gives 2026-03-01. It must be a day that March has.
        draft.visitDate = CalendarDate::fromIsoString(u"2026-03-%1"_s.arg(day, 2, 10, QChar(u'0')));
        draft.serviceText = u"Baden"_s;
        draft.amountText = u"45"_s;
        return repository().createVisit(draft);
    }
    // Reads the stored client as the baseline, edits a copy and hands over both. The client must
    // exist, since the detail is used without a check. ASSERT_EQ needs a function that returns
    // void, and it leaves only this helper, not the test.
    void editClient(const QUuid &id, const std::function<void(ClientDraft &)> &edit)
    {
        // The baseline comes from the same repository whose kept reads are tested, so each edit
        // starts from the state after all earlier steps.
        const ClientDraft baseline = ClientDraft::fromRecord(repository().clientDetail(id)->client);
        ClientDraft draft = baseline;
        edit(draft);
        ASSERT_EQ(repository().updateClient(id, draft, baseline), SaveOutcome::Saved);
    }
    void editPet(const QUuid &id, const std::function<void(PetDraft &)> &edit)
    {
        const PetDraft baseline = PetDraft::fromRecord(repository().petDetail(id)->pet);
        PetDraft draft = baseline;
        edit(draft);
        ASSERT_EQ(repository().updatePet(id, draft, baseline), SaveOutcome::Saved);
    }
    void editVisit(const QUuid &id, const std::function<void(VisitDraft &)> &edit)
    {
        const VisitDraft baseline = VisitDraft::fromRecord(*repository().visitRecord(id));
        VisitDraft draft = baseline;
        edit(draft);
        ASSERT_EQ(repository().updateVisit(id, draft, baseline), SaveOutcome::Saved);
    }
    // Looks the row up by id in the context of the current write, so no step has to hold an object
    // from an earlier one. Callers use the result unchecked, so the id must belong to a stored
    // row.
    template <typename Row>
    Row *row(StoreContext &context, const QUuid &id)
    {
        return context.fetchObject<Row>(Row::entityName, id);
    }

    /** The pet list as the pets' objects make it, sorted whole. */
    QList<PetListItem> petListOfObjects(const CRMRepository &reader)
    {
        // Hidden pets are taken from the reader passed in, while the objects come from the
        // fixture's context. With the fresh repository as reader, the kept index has no part in
        // the result.
        const QSet<QUuid> hidden = reader.deletionIndex().petIDs;
        QList<PetMO *> pets;
        for (PetMO *pet : context().fetch<PetMO>({PetMO::entityName})) {
            // A pet without an id can't be looked up among the hidden ones, so it stays in the
            // list and its id is not dereferenced.
            if (!pet->id() || !hidden.contains(*pet->id()))
                pets.append(pet);
        }
        QList<PetListItem> items = RecordMapping::petListItems(pets);
        // Uses the repository's own order, so this checks that kept items end up in the right
        // place, not that the order itself is right. Items that compare equal keep the order in
        // which they were fetched.
        std::stable_sort(items.begin(), items.end(), CRMRepository::petListOrder);
        return items;
    }

    /** The kept reads against those of a repository that reads the store afresh. */
    void expectSameAsFresh()
    {
        // The kept repository lives through all steps, while the fresh one is built anew for each
        // comparison and has nothing kept from before.
        const CRMRepository &kept = repository();
        const CRMRepository fresh(store.persistence);
        // Some steps damage a row on purpose, and then both sides must fail with the same error.
        // Values are compared only when neither side threw.
        const auto freshError = thrownBy<CRMError>([&] { fresh.dataset(); });
        const auto keptError = thrownBy<CRMError>([&] { kept.dataset(); });
        EXPECT_EQ(keptError, freshError);
        if (!freshError && !keptError) {
            EXPECT_EQ(kept.dataset(), fresh.dataset());
        }
        // The queries cover the whole list, a single letter, a pet's name, part of a phone number,
        // and two words that may match different fields.
        for (const QString &query : {u""_s, u"a"_s, u"bello"_s, u"0171"_s, u"köln anna"_s}) {
            const auto freshListError = thrownBy<CRMError>([&] { fresh.clientList(query); });
            const auto keptListError = thrownBy<CRMError>([&] { kept.clientList(query); });
            EXPECT_EQ(keptListError, freshListError) << query.toStdString();
            if (!freshListError && !keptListError) {
                EXPECT_EQ(kept.clientList(query), fresh.clientList(query)) << query.toStdString();
            }
            // The reference error comes from mapping the pets' objects and not from the fresh
            // petList, so a fault shared by both repositories' lists would still show.
            const auto freshPetsError = thrownBy<CRMError>([&] { petListOfObjects(fresh); });
            const auto keptPetsError = thrownBy<CRMError>([&] { kept.petList(query); });
            EXPECT_EQ(keptPetsError, freshPetsError) << query.toStdString();
            if (!freshPetsError && !keptPetsError) {
                EXPECT_EQ(kept.petList(query), fresh.petList(query)) << query.toStdString();
            }
        }
        // For the unfiltered list the kept result is also compared with the one built from
        // objects, a second way to the same answer. This is skipped while a damaged row makes the
        // mapping throw.
        if (const auto error = thrownBy<CRMError>([&] { petListOfObjects(fresh); }); !error) {
            EXPECT_EQ(kept.petList(QString()), petListOfObjects(fresh));
            EXPECT_EQ(kept.petChoices(), fresh.petChoices());
        }
    }
};

TEST_P(KeptReads, FollowEverySaveAsAFreshReadWould)
{
    // The steps fill these ids in as they run and capture them by reference, so they must outlive
    // the list. Later steps rely on earlier ones: restoring a visit, for example, needs the entry
    // id that trashing it stored.
    QUuid anna, bert, carla, bello, minka, rex, firstVisit, secondVisit, rexVisit, trashEntry,
        visitTrashEntry, definition;
    const QList<Step> steps{
        {"clients with contacts, pets and visits",
         [&] {
             anna = newClient(u"Anna"_s, {typedContact(u"0171 1"_s, u"mobil"_s)});
             bert = newClient(u"Bert"_s);
             bello = newPet(anna, u"Bello"_s);
             minka = newPet(bert, u"Minka"_s);
             firstVisit = newVisit(bello, 1);
             secondVisit = newVisit(bello, 2);
             // This visit's id isn't needed again; it gives Minka a visit of her own.
             newVisit(minka, 3);
         }},
        {"client renamed, so it moves in the list",
         [&] { editClient(anna, [](ClientDraft &d) { d.displayName = u"Zora Anna"_s; }); }},
        {"contact added", [&] {
             editClient(bert, [](ClientDraft &d) { d.contacts.append(typedContact(u"0171 2"_s)); });
         }},
        {"contacts reordered and one deleted",
         [&] {
             // Adds contacts at both ends, with index -1 in front and 5 behind.
             write([&](StoreContext &context) {
                 ClientMO *client = row<ClientMO>(context, anna);
                 addContact(client, u"anna@example.de"_s, -1)->setLabel(u"privat"_s);
                 addContact(client, u"0221 3"_s, 5);
             });
             // Works on the contacts of the write before: 0171 1 moves to index 9 and 0221 3 is
             // deleted, which leaves the mail address ahead of 0171 1.
             write([&](StoreContext &context) {
                 for (ContactMO *contact : row<ClientMO>(context, anna)->contactObjects()) {
                     if (contact->rawValue() == u"0171 1"_s)
                         contact->setSortIndex(9);
                     if (contact->rawValue() == u"0221 3"_s)
                         context.deleteObject(contact);
                 }
             });
         }},
        {"pet renamed", [&] { editPet(bello, [](PetDraft &d) { d.name = u"Bello der Zweite"_s; }); }},
        {"visit edited", [&] {
             editVisit(firstVisit, [](VisitDraft &d) {
                 d.amountText = u"50"_s;
                 d.paymentMethod = PaymentMethodValue::Card;
             });
         }},
        {"visit status set",
         [&] { repository().setVisitStatus(secondVisit, VisitStatusValue::Cancelled); }},
        {"visit's service changed",
         [&] { editVisit(secondVisit, [](VisitDraft &d) { d.serviceText = u"Scheren"_s; }); }},
        {"pet fact recorded", [&] {
             PetFactDraft weight;
             weight.kind = PetFactKindValue::Weight;
             weight.weightText = u"12,5"_s;
             repository().recordFact(bello, weight);
         }},
        {"visit moved to the trash",
         [&] {
             write([&](StoreContext &context) {
                 // The entry's id is kept, because the next step restores the visit through it.
                 visitTrashEntry = *addTrashEntry(context, TrashRootType::Visit, firstVisit)->id();
             });
         }},
        {"visit restored between others",
         [&] {
             write([&](StoreContext &context) {
                 // Restoring changes the state of the trash entry; the visit's own row isn't
                 // touched, so the kept reads must learn of it from the entry alone.
                 row<TrashEntryMO>(context, visitTrashEntry)->setTrashState(TrashState::Restored);
             });
         }},
        {"damaged visit",
         [&] { write([&](StoreContext &context) { row<VisitMO>(context, secondVisit)->setValue(VisitMO::CreatedAt, {}); }); }},
        {"damaged visit mended",
         [&] { write([&](StoreContext &context) { row<VisitMO>(context, secondVisit)->setCreatedAt(testInstant(8)); }); }},
        {"visit moved to another pet",
         [&] {
             write([&](StoreContext &context) {
                 // The visit goes from Bello to Minka and thereby from Anna to Bert, although only
                 // its link to the pet changes.
                 row<VisitMO>(context, secondVisit)->setPet(row<PetMO>(context, minka));
             });
         }},
        {"pet and its visits moved to another owner",
         [&] {
             write([&](StoreContext &context) {
                 // Only the pet's row is written. Bello's remaining visit changes its owner too,
                 // without a change of its own for the kept reads to notice.
                 row<PetMO>(context, bello)->setClient(row<ClientMO>(context, bert));
             });
         }},
        {"visit deleted for good",
         [&] { write([&](StoreContext &context) { context.deleteObject(row<VisitMO>(context, firstVisit)); }); }},
        {"new client with a pet", [&] {
             // Carla, Rex and his visit are the rows that the following trash, restore and tag
             // steps work on.
             carla = newClient(u"Carla"_s, {typedContact(u"0171 3"_s)});
             rex = newPet(carla, u"Rex"_s);
             rexVisit = newVisit(rex, 4);
         }},
        {"pet moved to the trash",
         [&] { write([&](StoreContext &context) { addTrashEntry(context, TrashRootType::Pet, minka); }); }},
        {"client moved to the trash",
         [&] {
             write([&](StoreContext &context) {
                 // Only the client gets a trash entry; Rex and his visit have none of their own.
                 trashEntry = *addTrashEntry(context, TrashRootType::Client, carla)->id();
             });
         }},
        {"visit added to a pet in the trash", [&] {
             // Rex is in the trash only through Carla's entry, so a new visit has to be checked
             // against the pet's owner and not just against the pet.
             write([&](StoreContext &context) { addVisit(row<PetMO>(context, rex)); });
         }},
        {"client restored",
         [&] {
             write([&](StoreContext &context) {
                 // Brings back the client together with the visit that was added while she was in
                 // the trash.
                 row<TrashEntryMO>(context, trashEntry)->setTrashState(TrashState::Restored);
             });
         }},
        {"tag given",
         [&] {
             write([&](StoreContext &context) {
                 // The definition is written before setTag refers to it, and its id is kept for
                 // the next step.
                 definition = *addTagDefinition(context, u"flag"_s)->id();
             });
             repository().setTag(definition, SectionOwner::client(anna), true);
         }},
        {"tag given to a visit and taken from a client",
         [&] {
             // Two calls in one step: one gives the tag to a visit, the other takes it from the
             // client who got it before.
             repository().setTag(definition, SectionOwner::visit(rexVisit), true);
             repository().setTag(definition, SectionOwner::client(anna), false);
         }},
        {"damaged client",
         [&] {
             write([&](StoreContext &context) {
                 // Clearing the creation time makes the record unreadable until the next step sets
                 // one again.
                 row<ClientMO>(context, bert)->setValue(ClientMO::CreatedAt, {});
             });
         }},
        {"damaged client mended",
         [&] {
             write([&](StoreContext &context) {
                 // Sets a new time, not the one that was cleared, so the kept reads must take the
                 // row over again and can't fall back on their old copy.
                 row<ClientMO>(context, bert)->setCreatedAt(testInstant(7));
             });
         }},
        {"client deleted for good with its contacts, pets and visits",
         [&] {
             write([&](StoreContext &context) {
                 // Children go before their parents: the visits, then their pet, then the contacts
                 // and last the client, so no row is left pointing to one already deleted.
                 ClientMO *client = row<ClientMO>(context, bert);
                 for (PetMO *pet : client->petObjects()) {
                     for (StoredObject *visit : pet->relatedObjects(u"visits"))
                         context.deleteObject(visit);
                     context.deleteObject(pet);
                 }
                 for (ContactMO *contact : client->contactObjects())
                     context.deleteObject(contact);
                 context.deleteObject(client);
             });
         }},
        {"many clients in one save", [&] {
             write([&](StoreContext &context) {
                 // Each round adds a client, a pet and a visit, so 900 new rows reach the kept
                 // reads from a single save. All the pets share one name, which puts many equal
                 // names into the sorted list.
                 for (int i = 0; i < 300; ++i)
                     addVisit(addPet(addClient(context, u"Kunde %1"_s.arg(i)), u"Bello"_s));
             });
         }},
        {"pet with many visits moved to the trash",
         [&] {
             write([&](StoreContext &context) {
                 // The pet, its 100 visits and the trash entry arrive in the same write, so the
                 // kept reads first meet these rows when they are already hidden. The shared entry
                 // id is overwritten, as Carla's is no longer needed.
                 PetMO *pet = addPet(addClient(context, u"Dora"_s), u"Fips"_s);
                 for (int i = 0; i < 100; ++i)
                     addVisit(pet);
                 trashEntry = *addTrashEntry(context, TrashRootType::Pet, *pet->id())->id();
             });
         }},
        {"pet with many visits restored",
         [&] {
             write([&](StoreContext &context) {
                 // One changed entry must bring back the pet and all 100 visits at once.
                 row<TrashEntryMO>(context, trashEntry)->setTrashState(TrashState::Restored);
             });
         }},
    };

    for (qsizetype i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].name);
        steps[i].write();
        // Step numbers count from 1. With a parameter of 3 the checks follow steps 3, 6, 9 and so
        // on, and the last of the 29 steps is checked in any case. The damaged visit is step 12
        // and the damaged client step 24, so both are read before they are mended; adding or
        // removing a step earlier in the list can shift that.
        if ((i + 1) % GetParam() == 0 || i + 1 == steps.size())
            expectSameAsFresh();
    }
}

// The value 1 brings the kept reads up to date after each step, and 3 makes them take in the
// changes of several steps together.
INSTANTIATE_TEST_SUITE_P(Saves, KeptReads, testing::Values(1, 3),
                         [](const testing::TestParamInfo<int> &every) {
                             // Names the two runs ReadAfterEvery1 and ReadAfterEvery3. GoogleTest
                             // needs these names to be unique and free of spaces and punctuation.
                             return "ReadAfterEvery" + std::to_string(every.param);
                         });

} // namespace
