/*
 * Checks how trash entries hide clients, pets, visits and the rows that hang on them, using an
 * in-memory store. The fixture saves a small ownership tree, and the tests then add unsaved
 * entries and read the trash through the same context. Most results rest on a DeletionIndex, three
 * sets of hidden client, pet and visit ids, which TrashStore::index builds from the open entries
 * and which hides and contents take as input. The last test holds the bulk reader TrashOverview
 * against the TrashStore functions that look at one entry at a time.
 */
#include "domain/trash/TrashIdentity.h"
#include "persistence/model/sync/TombstoneMO.h"
#include "persistence/model/trash/TrashOverview.h"
#include "persistence/model/trash/TrashStore.h"

#include "support/ModelStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

/**
 * Anna with a contact and the pets Bello (one visit) and Luna; Bert with Max (one visit), saved.
 * The rows a test adds stay unsaved: the trash reads them like saved ones.
 */
class TrashStoreTest : public ::testing::Test
{
protected:
    // The members below have already built the tree when SetUp runs, so this save covers it. A
    // later rollback then drops what a test added and leaves these rows in place.
    void SetUp() override { ASSERT_TRUE(context.save()); }

    // Has to stay the first member: members are initialised in declaration order, and context and
    // the row pointers below come from the store.
    std::unique_ptr<StoreContext> store = openInMemoryStore();
    StoreContext &context = *store;
    ClientMO *anna = addClient(context, u"Anna"_s);
    ContactMO *annaPhone = addContact(anna, u"0171 1234567"_s);
    PetMO *bello = addPet(anna, u"Bello"_s);
    PetMO *luna = addPet(anna, u"Luna"_s);
    VisitMO *belloVisit = addVisit(bello);
    ClientMO *bert = addClient(context, u"Bert"_s);
    PetMO *max = addPet(bert, u"Max"_s);
    VisitMO *maxVisit = addVisit(max);

    // Dereferences the id without a check, so a row passed here must have one.
    static QUuid id(const auto *row) { return *row->id(); }

    // The state is set after the entry is added, so Purged and Restored entries start out the same
    // way as Trashed ones. The root is given by kind and id alone, which lets tests name a root
    // that has no row.
    TrashEntryMO *trash(TrashRootType root, const QUuid &rootID,
                        TrashState state = TrashState::Trashed)
    {
        TrashEntryMO *entry = addTrashEntry(context, root, rootID);
        entry->setTrashState(state);
        return entry;
    }
    TrashEntryMO *trash(ClientMO *client, TrashState state = TrashState::Trashed)
    {
        return trash(TrashRootType::Client, id(client), state);
    }
    TrashEntryMO *trash(PetMO *pet, TrashState state = TrashState::Trashed)
    {
        return trash(TrashRootType::Pet, id(pet), state);
    }
    TrashEntryMO *trash(VisitMO *visit, TrashState state = TrashState::Trashed)
    {
        return trash(TrashRootType::Visit, id(visit), state);
    }

    // The section gets its owner only through setPet; the test of hides leaves that step out to
    // get a section without owner.
    CustomSectionMO *sectionOn(PetMO *pet)
    {
        CustomSectionMO *section = addSection(context);
        section->setPet(pet);
        return section;
    }
    // Each call adds a tag definition of its own, so two tags made here never share one.
    TagAssignmentMO *tagOn(const SectionOwner &owner)
    {
        return addTagAssignment(addTagDefinition(context, u"flag"_s), owner);
    }
    // A fact names its pet even when it also names a visit. It can therefore be hidden through a
    // trashed visit while the pet itself stays visible.
    QUuid factOf(PetMO *pet, VisitMO *visit = nullptr)
    {
        PetObservationMO *fact = addPetObservation(context, id(pet));
        fact->setVisitID(visit ? std::optional(id(visit)) : std::nullopt);
        return id(fact);
    }
};

TEST_F(TrashStoreTest, EmptyOrRestoredTrashHidesNothing)
{
    EXPECT_EQ(TrashStore::index(context), DeletionIndex::empty());
    // The restored entry still exists as a row, but the index must come out the same as with no
    // entry at all.
    trash(anna, TrashState::Restored);
    const DeletionIndex index = TrashStore::index(context);
    EXPECT_EQ(index, DeletionIndex::empty());
    EXPECT_FALSE(TrashStore::hides(SyncEntityType::Client, id(anna), index, context));
    EXPECT_FALSE(TrashStore::hides(SyncEntityType::Contact, id(annaPhone), index, context));
}

TEST_F(TrashStoreTest, OpenEntriesHideDownTheOwnershipChain)
{
    // One scenario: entries fills the trash, and the three sets are the ids that must then be
    // hidden. The ids are read while the table is built, before the first rollback.
    struct Row
    {
        const char *name;
        std::function<void()> entries;
        QSet<QUuid> clients, pets, visits;
    };
    const QUuid goneVisit = QUuid::createUuid();
    // Hiding runs from client to pets to visits and not upwards. Trashing anna hides bello, luna
    // and belloVisit, while trashing maxVisit leaves max and bert visible. Purged entries hide
    // like trashed ones, and an entry whose kind is unknown hides nothing.
    const Row rows[] = {
        {"trashed client", [&] { trash(anna); }, {id(anna)}, {id(bello), id(luna)}, {id(belloVisit)}},
        {"purged pet", [&] { trash(bello, TrashState::Purged); }, {}, {id(bello)}, {id(belloVisit)}},
        {"visit", [&] { trash(maxVisit); }, {}, {}, {id(maxVisit)}},
        {"restored client, its pet still trashed",
         [&] {
             // Restoring the client must not bring back a pet that has an open entry of its own,
             // so luna stays hidden while bello and its visit show again.
             trash(anna, TrashState::Restored);
             trash(luna);
         },
         {}, {id(luna)}, {}},
        {"client with a separately trashed pet",
         [&] {
             // Two open entries cover bello here, and the result is the same as for the trashed
             // client alone.
             trash(anna);
             trash(bello);
         },
         {id(anna)}, {id(bello), id(luna)}, {id(belloVisit)}},
        {"visit whose row is gone", [&] { trash(TrashRootType::Visit, goneVisit); }, {}, {},
         {goneVisit}},
        {"entry of an unknown kind",
         [&] { trash(bello)->setRootType(u"shelf"_s); }, {}, {}, {}},
    };
    // Holds each client, pet and visit of the fixture and the visit without a row. Bert and max
    // are hidden in none of the scenarios, so they catch a lookup that hides too much.
    const QList<TrashRoot> cards{
        {TrashRootType::Client, id(anna)},      {TrashRootType::Client, id(bert)},
        {TrashRootType::Pet, id(bello)},        {TrashRootType::Pet, id(luna)},
        {TrashRootType::Pet, id(max)},          {TrashRootType::Visit, id(belloVisit)},
        {TrashRootType::Visit, id(maxVisit)},   {TrashRootType::Visit, goneVisit},
    };
    for (const Row &row : rows) {
        // Drops the entries of the previous scenario, which were never saved; without this they
        // would add up from row to row.
        context.rollback();
        row.entries();
        EXPECT_EQ(TrashStore::index(context), (DeletionIndex{row.clients, row.pets, row.visits}))
            << row.name;
        // The lookup of one card agrees with the index for every card.
        for (const TrashRoot &card : cards) {
            // The card's kind picks the set to look in. The three branches are sets of the same
            // type, so the reference binds to the chosen one without a copy.
            const QSet<QUuid> &hidden = card.type == TrashRootType::Client ? row.clients
                : card.type == TrashRootType::Pet                          ? row.pets
                                                                           : row.visits;
            // hidesCard gets no index and has to find the answer from the context itself.
            EXPECT_EQ(TrashStore::hidesCard(card, context), hidden.contains(card.id))
                << row.name << ", card " << qPrintable(enumRawValue(card.type));
        }
    }
}

TEST_F(TrashStoreTest, IndexWithoutOneEntryOrOfSomeEntries)
{
    const QUuid clientEntry = *trash(anna)->id();
    const QUuid visitEntry = *trash(maxVisit)->id();
    trash(TrashRootType::Pet, QUuid::createUuid())->setRootType(u"shelf"_s); // hides nothing

    // The second argument names an entry to leave out. Without anna's entry just the visit's entry
    // still hides something.
    EXPECT_EQ(TrashStore::index(context, clientEntry), (DeletionIndex{{}, {}, {id(maxVisit)}}));
    // An empty set of entries is not the same as no set: it lets no entry count, while leaving the
    // argument out lets all open entries count.
    EXPECT_EQ(TrashStore::index(context, std::nullopt, QSet<QUuid>{}), DeletionIndex::empty());
    EXPECT_EQ(TrashStore::index(context, std::nullopt, QSet<QUuid>{visitEntry}),
              (DeletionIndex{{}, {}, {id(maxVisit)}}));
    // An entry that is both selected and left out does not count, so the exclusion wins.
    EXPECT_EQ(TrashStore::index(context, visitEntry, QSet<QUuid>{visitEntry}), DeletionIndex::empty());
    // Three entries are in the state Trashed, but the one with the unknown kind gives no record,
    // which leaves two.
    EXPECT_EQ(TrashStore::records(context, {TrashState::Trashed}).size(), 2);
}

TEST_F(TrashStoreTest, HidesEachKindThroughItsCard)
{
    trash(anna);
    trash(maxVisit);
    // The tag keeps anna's id as its owner, and anna is hidden. With the owner kind changed to an
    // unknown one the tag must still count as visible, so a matching id alone is not enough.
    TagAssignmentMO *oddOwner = tagOn(SectionOwner::client(id(anna)));
    oddOwner->setOwnerType(u"shop"_s);
    CustomSectionMO *orphan = addSection(context);

    // The helpers called in this table insert their rows while it is built, so the rows exist
    // before the index is read. The fact with max and maxVisit is hidden by its visit although max
    // is visible. A tag definition and a trash entry belong to no card and stay visible, even the
    // entry of the trashed client.
    const std::tuple<const char *, SyncEntityType, QUuid, bool> rows[] = {
        {"client", SyncEntityType::Client, id(anna), true},
        {"other client", SyncEntityType::Client, id(bert), false},
        {"pet of the client", SyncEntityType::Pet, id(luna), true},
        {"visit of its pet", SyncEntityType::Visit, id(belloVisit), true},
        {"trashed visit", SyncEntityType::Visit, id(maxVisit), true},
        {"its pet", SyncEntityType::Pet, id(max), false},
        {"contact", SyncEntityType::Contact, id(annaPhone), true},
        {"contact of another", SyncEntityType::Contact, id(addContact(bert, u"040 1"_s)), false},
        {"missing contact", SyncEntityType::Contact, QUuid::createUuid(), false},
        {"section on a hidden pet", SyncEntityType::CustomSection, id(sectionOn(bello)), true},
        {"section on a visible pet", SyncEntityType::CustomSection, id(sectionOn(max)), false},
        {"section without owner", SyncEntityType::CustomSection, id(orphan), false},
        {"tag on a hidden visit", SyncEntityType::TagAssignment,
         id(tagOn(SectionOwner::visit(id(belloVisit)))), true},
        {"tag on a trashed visit", SyncEntityType::TagAssignment,
         id(tagOn(SectionOwner::visit(id(maxVisit)))), true},
        {"tag on a visible pet", SyncEntityType::TagAssignment,
         id(tagOn(SectionOwner::pet(id(max)))), false},
        {"tag of another owner kind", SyncEntityType::TagAssignment, id(oddOwner), false},
        {"fact of a hidden pet", SyncEntityType::PetObservation, factOf(luna), true},
        {"fact of a trashed visit", SyncEntityType::PetObservation, factOf(max, maxVisit), true},
        {"fact of a visible pet", SyncEntityType::PetObservation, factOf(max), false},
        {"tag definition", SyncEntityType::TagDefinition, id(addTagDefinition(context, u"group"_s)),
         false},
        {"trash entry", SyncEntityType::TrashEntry, TrashIdentity::entryID(TrashRootType::Client, id(anna)),
         false},
    };
    // The index holds ids of clients, pets and visits, so for a contact, section, tag or fact
    // hides needs the context to find the card it hangs on.
    const DeletionIndex index = TrashStore::index(context);
    for (const auto &[name, type, recordID, hidden] : rows)
        EXPECT_EQ(TrashStore::hides(type, recordID, index, context), hidden) << name;
}

TEST_F(TrashStoreTest, OwnersAreTheCardsAboveTheRoot)
{
    // Builds a record without inserting an entry, which shows that owners needs no stored entry
    // for the card it is asked about.
    const auto entry = [&](TrashRootType root, const QUuid &rootID) {
        TrashEntryRecord record;
        record.id = TrashIdentity::entryID(root, rootID);
        record.root = root;
        record.rootID = rootID;
        return record;
    };
    PetMO *stray = addPet(anna, u"Streuner"_s);
    // Cuts the pet off from Anna, so the chain above its visit ends at the pet.
    stray->setClient(nullptr);
    VisitMO *strayVisit = addVisit(stray);

    EXPECT_EQ(TrashStore::owners(entry(TrashRootType::Client, id(anna)), context), QList<TrashRoot>{});
    EXPECT_EQ(TrashStore::owners(entry(TrashRootType::Pet, id(max)), context),
              (QList<TrashRoot>{{TrashRootType::Client, id(bert)}}));
    // The outermost owner comes first: the client, then the pet.
    EXPECT_EQ(TrashStore::owners(entry(TrashRootType::Visit, id(belloVisit)), context),
              (QList<TrashRoot>{{TrashRootType::Client, id(anna)}, {TrashRootType::Pet, id(bello)}}));
    // A missing client is left out of the list and does not hide the pet below it. A visit without
    // a row, as in the next check, has no owners at all.
    EXPECT_EQ(TrashStore::owners(entry(TrashRootType::Visit, id(strayVisit)), context),
              (QList<TrashRoot>{{TrashRootType::Pet, id(stray)}}));
    EXPECT_EQ(TrashStore::owners(entry(TrashRootType::Visit, QUuid::createUuid()), context),
              QList<TrashRoot>{});

    // ownerRecords turns the owner cards into their entries, limited to the given states. The
    // visit has no entry of its own here; the two results belong to anna and bello.
    trash(anna, TrashState::Purged);
    trash(bello);
    const QList<TrashEntryRecord> owners =
        TrashStore::ownerRecords(entry(TrashRootType::Visit, id(belloVisit)), context,
                                 {TrashState::Purged, TrashState::Trashed});
    // Stops the test on a wrong size, because the next lines index into the list.
    ASSERT_EQ(owners.size(), 2);
    EXPECT_EQ(owners[0].rootID, id(anna));
    EXPECT_EQ(owners[1].rootID, id(bello));
}

TEST_F(TrashStoreTest, ListedRecordsLeaveOutWhatCannotBeRestored)
{
    // A purged entry is not listed, and it also takes the trashed pet max off the list, since max
    // belongs to bert.
    trash(bert, TrashState::Purged);
    trash(max);                         // its client is gone for good
    trash(bello);                       // listed
    trash(TrashRootType::Visit, QUuid::createUuid()); // its row no longer exists
    trash(luna, TrashState::Restored);

    const QList<TrashEntryRecord> listed = TrashStore::listedRecords(context);
    // Of the five entries only bello's remains: it is trashed, its row exists and its client is
    // not purged.
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.first().rootID, id(bello));
}

TEST_F(TrashStoreTest, TitlesAndNames)
{
    PetMO *stray = addPet(anna, u"Streuner"_s);
    stray->setClient(nullptr);
    // A name made of white space counts as no name and gets the placeholder, just like the spaces
    // of the nameless client below.
    PetMO *blank = addPet(bert, u" \n"_s);
    VisitMO *undated = addVisit(max);
    // February has no 30th day, so the text gives no date and the title falls back to the wording
    // without one.
    undated->setVisitDate(u"2026-02-30"_s);
    ClientMO *nameless = addClient(context, u"  "_s);

    // The last two columns are title and name. They differ for pets, where the title adds the
    // client in brackets: "Bello (Anna)" against "Bello". A pet without client shows the
    // placeholder in the brackets, and a visit without a row gets the placeholders for both date
    // and pet.
    const std::tuple<TrashRootType, QUuid, QString, QString> rows[] = {
        {TrashRootType::Client, id(anna), u"Anna"_s, u"Anna"_s},
        {TrashRootType::Client, id(nameless), u"Ohne Namen"_s, u"Ohne Namen"_s},
        {TrashRootType::Pet, id(bello), u"Bello (Anna)"_s, u"Bello"_s},
        {TrashRootType::Pet, id(stray), u"Streuner (Ohne Namen)"_s, u"Streuner"_s},
        {TrashRootType::Pet, id(blank), u"Ohne Namen (Bert)"_s, u"Ohne Namen"_s},
        {TrashRootType::Visit, id(belloVisit), u"Besuch 01.03.2026 – Bello"_s,
         u"Besuch 01.03.2026 – Bello"_s},
        {TrashRootType::Visit, id(undated), u"Besuch ohne Datum – Max"_s, u"Besuch ohne Datum – Max"_s},
        {TrashRootType::Visit, QUuid::createUuid(), u"Besuch ohne Datum – Ohne Namen"_s,
         u"Besuch ohne Datum – Ohne Namen"_s},
    };
    for (const auto &[root, rootID, title, name] : rows) {
        EXPECT_EQ(TrashStore::title(root, rootID, context), title);
        EXPECT_EQ(TrashStore::name(root, rootID, context), name);
    }
}

TEST_F(TrashStoreTest, TombstonesCountBeforeTheSave)
{
    // The id is written in lower case, so that the key checked at the end shows the change to
    // upper case.
    const QUuid petID = QUuid(u"6f1c2a3b-0000-4000-8000-00000000abcd"_s);
    EXPECT_FALSE(TrashStore::isTombstoned(SyncEntityType::Pet, petID, context));

    auto *tombstone = context.insert<TombstoneMO>(TombstoneMO::entityName);
    // The tombstone is never saved in this test; both reads have to find it as a pending insert.
    tombstone->setRecord(SyncEntityType::Pet, petID);
    tombstone->setRecordedAt(testInstant());
    context.insert<TombstoneMO>(TombstoneMO::entityName); // a row without key is skipped

    EXPECT_TRUE(TrashStore::isTombstoned(SyncEntityType::Pet, petID, context));
    // The kind is part of the key, so the same id under another kind is not tombstoned.
    EXPECT_FALSE(TrashStore::isTombstoned(SyncEntityType::Visit, petID, context));
    // A key is the kind, a slash and the id in upper case without braces. The second tombstone
    // adds nothing to the set.
    EXPECT_EQ(TrashStore::tombstoneKeys(context),
              QSet<QString>{u"pet/6F1C2A3B-0000-4000-8000-00000000ABCD"_s});
}

TEST_F(TrashStoreTest, SubtreeListsTheCardAndEverythingBelowItInOrder)
{
    using Type = SyncEntityType;
    VisitMO *lunaVisit = addVisit(luna);
    CustomSectionMO *clientSection = addSection(context);
    clientSection->setClient(anna);
    CustomSectionMO *visitSection = addSection(context);
    visitSection->setVisit(lunaVisit);
    const QUuid lunaTag = id(tagOn(SectionOwner::pet(id(luna))));
    // This tag and the fact on max below belong to Bert's side and must not turn up in any of the
    // lists.
    tagOn(SectionOwner::pet(id(max)));
    // The fact names both bello and its visit, yet it may be listed just once under the client and
    // under the pet.
    const QUuid visitFact = factOf(bello, belloVisit);
    factOf(max);
    trash(bello); // the subtree does not look at the trash
    const QUuid gone = QUuid::createUuid();

    // Members are grouped by kind and not by branch: client, contacts, pets, visits, sections,
    // tags, facts. Both pets therefore come before belloVisit. Within a kind the expected order is
    // the one in which the rows were added. A root without a row still lists itself.
    const std::tuple<TrashRootType, QUuid, QList<TrashMember>> rows[] = {
        {TrashRootType::Client, id(anna),
         {{Type::Client, id(anna)}, {Type::Contact, id(annaPhone)}, {Type::Pet, id(bello)},
          {Type::Pet, id(luna)}, {Type::Visit, id(belloVisit)}, {Type::Visit, id(lunaVisit)},
          {Type::CustomSection, id(clientSection)}, {Type::CustomSection, id(visitSection)},
          {Type::TagAssignment, lunaTag}, {Type::PetObservation, visitFact}}},
        {TrashRootType::Pet, id(bello),
         {{Type::Pet, id(bello)}, {Type::Visit, id(belloVisit)}, {Type::PetObservation, visitFact}}},
        {TrashRootType::Visit, id(lunaVisit),
         {{Type::Visit, id(lunaVisit)}, {Type::CustomSection, id(visitSection)}}},
        {TrashRootType::Visit, gone, {{Type::Visit, gone}}},
    };
    for (const auto &[root, rootID, members] : rows)
        EXPECT_EQ(TrashStore::subtree(root, rootID, context), members) << qPrintable(enumRawValue(root));
}

TEST_F(TrashStoreTest, ContentsLeaveOutWhatOtherEntriesHide)
{
    // The added names test the sorting: case is ignored and numbers count by value, so "bello 2"
    // stands between "Bello" and "Bello 10". The pet without a name is listed with the
    // placeholder.
    addPet(anna, u"Bello 10"_s);
    addPet(anna, std::nullopt);
    addVisit(addPet(anna, u"bello 2"_s));
    // Written by hand and not read from the trash, so the entries added below have no influence on
    // what counts as hidden.
    const DeletionIndex hidden{{}, {id(luna)}, {id(belloVisit)}};
    using Contents = TrashStore::Contents;

    const TrashEntryRecord client = trash(anna)->makeRecord();
    const TrashEntryRecord pet = trash(bello)->makeRecord();
    // Contents are the names of the pets below the card and the number of visits. Anna's pets have
    // two visits, one of bello and one of "bello 2"; hiding belloVisit leaves one, and hiding luna
    // takes her name off the list. A pet or visit does not count itself, so the visit's entry
    // gives no names and zero.
    const std::tuple<TrashEntryRecord, DeletionIndex, Contents> rows[] = {
        {client, hidden, {{u"Bello"_s, u"bello 2"_s, u"Bello 10"_s, u"Ohne Namen"_s}, 1}},
        {client, {}, {{u"Bello"_s, u"bello 2"_s, u"Bello 10"_s, u"Luna"_s, u"Ohne Namen"_s}, 2}},
        {pet, hidden, {{}, 0}},
        {pet, {}, {{}, 1}},
        {trash(belloVisit)->makeRecord(), {}, {{}, 0}},
    };
    for (const auto &[entry, index, expected] : rows)
        EXPECT_EQ(TrashStore::contents(entry, index, context), expected);
}

/** The overview reads the whole trash at once; it must tell each entry what the reads of one entry tell. */
TEST_F(TrashStoreTest, OverviewAgreesWithTheReadsOfEachEntry)
{
    // Luna gets two visits, one purged below and one left alone, so her own contents must count
    // exactly one.
    VisitMO *lunaVisit = addVisit(luna);
    addVisit(luna);
    trash(anna);
    trash(luna);
    trash(belloVisit);
    trash(lunaVisit, TrashState::Purged);
    trash(max);
    trash(bert, TrashState::Purged);
    trash(TrashRootType::Pet, QUuid::createUuid());
    // Holds purged entries and those that are not listed as well, because they still hide rows
    // from the contents of others.
    const QList<TrashEntryRecord> open =
        TrashStore::records(context, {TrashState::Trashed, TrashState::Purged});

    const TrashOverview overview(context);
    const QList<TrashEntryRecord> listed = overview.listed();
    // The entry of max drops out because its client is purged, and the one with the random id
    // because it has no row.
    ASSERT_EQ(listed.size(), 3); // anna, luna, belloVisit
    const QHash<QUuid, TrashStore::Contents> contents = overview.contents(listed);
    for (const TrashEntryRecord &entry : listed) {
        const QList<TrashEntryRecord> owners =
            TrashStore::ownerRecords(entry, context, {TrashState::Trashed});
        // Contents are told as if the entry and its trashed owners were out of the trash. With
        // anna's entry left in, luna's visits would be hidden and her count would be zero instead
        // of one.
        QList<TrashEntryRecord> others;
        for (const TrashEntryRecord &other : open) {
            if (other.id != entry.id && !owners.contains(other))
                others.append(other);
        }
        const TrashRoot card{entry.root, entry.rootID};
        const TrashStore::Contents expected =
            TrashStore::contents(entry, TrashStore::index(others, context), context);
        EXPECT_EQ(contents.value(entry.id), expected) << qPrintable(TrashStore::title(entry.root, entry.rootID, context));
        EXPECT_EQ(overview.ownerRecords(entry, TrashState::Trashed), owners);
        EXPECT_EQ(overview.owners(entry), TrashStore::owners(entry, context));
        EXPECT_EQ(overview.title(card), TrashStore::title(entry.root, entry.rootID, context));
        EXPECT_EQ(overview.name(card), TrashStore::name(entry.root, entry.rootID, context));
    }
    // A fixed result beside the comparison, so that an error shared by both ways of reading still
    // shows. Luna is hidden by her own entry and bello's visit by its own, which leaves Bello and
    // no visits.
    EXPECT_EQ(contents.value(TrashIdentity::entryID(TrashRootType::Client, id(anna))),
              (TrashStore::Contents{{u"Bello"_s}, 0}));
}

} // namespace
