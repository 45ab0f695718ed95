/*
 * Checks creating, updating and listing custom sections through the repository on an on-disk
 * store. Starting rows are written straight into the context, then the repository is called, and
 * the tests compare the rows it returns and the mutations it recorded. Updates merge three
 * versions of a section: what the form loaded, what the user typed and what the row holds now. A
 * parameterized suite walks through the outcomes of that merge.
 */
#include "RepositoryStore.h"
#include "WriteChecks.h"

#include "domain/sections/CustomSectionDraft.h"
#include "domain/sections/CustomSectionFields.h"
#include "persistence/errors/CRMError.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Starts each test with a saved client and pet. They are saved through the context and not by a
// repository commit, so they leave no mutation and the repository's revision stays 0; the tests
// count on both.
class SectionWrites : public testing::Test
{
protected:
    SectionWrites()
    {
        client = addClient(context(), u"Anna"_s);
        pet = addPet(client, u"Bello"_s);
        context().save();
    }

    StoreContext &context() { return store.context(); }
    /** A saved section of the pet at the position, created at the given second. */
    CustomSectionMO *addPetSection(qint64 sortIndex, int createdSecond = 0)
    {
        // Bypasses the repository, so a test can choose positions and creation times that a create
        // would not assign, including duplicates.
        CustomSectionMO *section = addSection(context());
        section->setPet(pet);
        section->setSortIndex(sortIndex);
        section->setCreatedAt(testInstant(createdSecond));
        context().save();
        return section;
    }
    // `baseline` is what the form loaded. The repository needs it to tell the user's edits from
    // changes that reached the row in the meantime.
    SaveOutcome update(const CustomSectionMO &section, const CustomSectionDraft &draft,
                       const CustomSectionDraft &baseline)
    {
        return store.repository.updateCustomSection(*section.id(), draft, baseline);
    }
    QList<qint64> petSectionPositions()
    {
        // Keeps the order the repository returns, so a comparison checks sorting as well as
        // values.
        QList<qint64> positions;
        for (const CustomSectionRecord &record :
             store.repository.customSections(SectionOwner::pet(*pet->id())))
            positions.append(record.sortIndex);
        return positions;
    }

    RepositoryStore store;
    ClientMO *client = nullptr;
    PetMO *pet = nullptr;
};

TEST_F(SectionWrites, CreateAppendsATrimmedSectionWithItsCreate)
{
    const SectionOwner owner = SectionOwner::client(*client->id());
    // Both fields carry outer white space: the title must lose it, and a text of nothing but white
    // space must become empty.
    const QUuid id = store.repository.createCustomSection(owner, {u"  Allergien "_s, u" \n"_s});

    const std::optional<CustomSectionRecord> record = store.repository.customSection(id);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->owner, owner);
    EXPECT_EQ(record->title, u"Allergien"_s);
    EXPECT_EQ(record->text, u""_s);
    // The client has no section yet, and numbering starts at 1, not 0.
    EXPECT_EQ(record->sortIndex, 1);
    // Both instants equal `store.now`, so they come from the injected clock and not from the
    // system time.
    EXPECT_EQ(record->sync, (SyncMetadata{store.now, store.now, 1, std::nullopt}));
    const QList<SavedMutation> mutations = savedMutations(context());
    // One entry proves that the fixture's client and pet were not recorded as mutations.
    ASSERT_EQ(mutations.size(), 1);
    EXPECT_EQ(mutations[0].operation, MutationOperation::Create);
    EXPECT_EQ(mutations[0].changedFields, CustomSectionFields::allFieldNames());
    EXPECT_EQ(mutations[0].schemaVersion, 2);
    // A row just created here has no server revision to build on.
    EXPECT_EQ(mutations[0].baseServerRevision, std::nullopt);
    EXPECT_EQ(mutations[0].entityLocalVersion, 1);
    EXPECT_EQ(mutations[0].payload.get<CustomSectionPayloadV2>()->ownerType, u"client"_s);
}

TEST_F(SectionWrites, NewSectionsComeAfterTheHighestPosition)
{
    for (const qint64 position : {1, 2, 7})
        addPetSection(position);
    store.repository.createCustomSection(SectionOwner::pet(*pet->id()), {u"Pflege"_s, {}});
    // The new position is the highest plus one, 7 + 1 = 8. Counting rows would give 4, and the gap
    // between 2 and 7 is not filled.
    EXPECT_EQ(petSectionPositions(), (QList<qint64>{1, 2, 7, 8}));
}

TEST_F(SectionWrites, ASectionAtTheHighestPossiblePositionIsFollowedWithoutOverflow)
{
    constexpr qint64 top = std::numeric_limits<qint64>::max();
    addPetSection(top);
    store.repository.createCustomSection(SectionOwner::pet(*pet->id()), {u"Pflege"_s, {}});
    // Adding one to the largest qint64 would overflow, so the new section shares the top position.
    EXPECT_EQ(petSectionPositions(), (QList<qint64>{top, top}));
}

TEST_F(SectionWrites, EqualPositionsAreListedByCreationTimeThenIdText)
{
    // The rows are inserted out of their expected order, so insertion order cannot pass the test
    // by accident.
    CustomSectionMO *later = addPetSection(3, 30);
    CustomSectionMO *first = addPetSection(3, 10);
    CustomSectionMO *low = addPetSection(3, 20);
    CustomSectionMO *high = addPetSection(3, 20);
    // These ids are still unsaved here; the save inside the next addPetSection call stores them.
    low->setId(QUuid(u"00000000-0000-4000-8000-00000000000A"_s));
    high->setId(QUuid(u"00000000-0000-4000-8000-00000000000B"_s));
    CustomSectionMO *top = addPetSection(1, 90);

    QList<QUuid> order;
    for (const CustomSectionRecord &record :
         store.repository.customSections(SectionOwner::pet(*pet->id())))
        order.append(record.id);
    // Position 1 comes first although it was created last, at second 90. The four rows at position
    // 3 follow by second: 10, then the two at 20 with id ending A before B, then 30.
    EXPECT_EQ(order, (QList<QUuid>{*top->id(), *first->id(), *low->id(), *high->id(),
                                   *later->id()}));
}

TEST_F(SectionWrites, RefusalsStoreNothing)
{
    const CustomSectionMO *stored = addPetSection(1);
    // Serves as the valid draft and as the loaded baseline, so each refusal below has a single
    // cause.
    const CustomSectionDraft loaded{u"Allergien"_s, u"Keine"_s};
    const QString titleMissing = u"Bitte einen Titel für den Abschnitt eingeben."_s;
    const SectionOwner petCard = SectionOwner::pet(*pet->id());
    expectRefused(store, CustomSectionMO::entityName,
                  [&] { store.repository.createCustomSection(petCard, {u"  "_s, u"Text"_s}); },
                  CRMError::validation({ValidationIssue::SectionTitleMissing}), titleMissing);
    // Updates apply the same rule as creates: a title that is only a line break counts as missing.
    expectRefused(store, CustomSectionMO::entityName,
                  [&] { update(*stored, {u"\n"_s, u"Keine"_s}, loaded); },
                  CRMError::validation({ValidationIssue::SectionTitleMissing}), titleMissing);
    expectRefused(store, CustomSectionMO::entityName,
                  [&] {
                      store.repository.updateCustomSection(QUuid::createUuid(), loaded, loaded);
                  },
                  CRMError::notFound(SyncEntityType::CustomSection),
                  u"Abschnitt wurde nicht gefunden. Möglicherweise wurde die Ansicht nicht "
                  u"aktualisiert."_s);
    // The error names the missing owner's type, Visit, and not the section that was to be created.
    expectRefused(store, CustomSectionMO::entityName,
                  [&] {
                      store.repository.createCustomSection(SectionOwner::visit(QUuid::createUuid()),
                                                           loaded);
                  },
                  CRMError::notFound(SyncEntityType::Visit),
                  u"Besuch wurde nicht gefunden. Möglicherweise wurde die Ansicht nicht "
                  u"aktualisiert."_s);

    // Only the client gets a trash entry, yet the refusal names the pet: a pet counts as deleted
    // when its client is in the trash.
    addTrashEntry(context(), TrashRootType::Client, *client->id());
    context().save();
    expectRefused(store, CustomSectionMO::entityName,
                  [&] { store.repository.createCustomSection(petCard, loaded); },
                  CRMError::recordDeleted(SyncEntityType::Pet),
                  u"Tier wurde gelöscht (Papierkorb). Es wurde nichts gespeichert."_s);
    // Editing a section of a card in the trash is not refused.
    EXPECT_EQ(update(*stored, {u"Allergien"_s, u"Gras"_s}, loaded), SaveOutcome::Saved);
}

TEST_F(SectionWrites, ReadsOfMissingRows)
{
    // A missing section reads as nullopt, but listing the sections of a missing owner throws, so
    // callers can tell it from an owner without sections.
    EXPECT_EQ(store.repository.customSection(QUuid::createUuid()), std::nullopt);
    const auto error = thrownBy<CRMError>(
        [&] { store.repository.customSections(SectionOwner::pet(QUuid::createUuid())); });
    EXPECT_EQ(error, CRMError::notFound(SyncEntityType::Pet));
}

// Holds two of the three versions to merge; the loaded baseline is fixed in the test body. With
// `conflicts` set, the save must be refused naming those fields. Without it, an empty `changed`
// means nothing may be written, and otherwise it lists the fields of the mutation in order.
struct SectionUpdateCase
{
    const char *what;
    CustomSectionDraft theirs; // what the row holds when the user saves
    CustomSectionDraft mine;
    std::optional<QStringList> conflicts;
    QStringList changed;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the struct's
// namespace. Failures then show the description instead of raw bytes.
void PrintTo(const SectionUpdateCase &row, std::ostream *out)
{
    *out << row.what;
}

// Uses WithParamInterface because SectionWrites already derives from testing::Test; TestWithParam
// would bring in that base a second time.
class SectionUpdateMerge : public SectionWrites,
                           public testing::WithParamInterface<SectionUpdateCase>
{
};

// The form loaded "Allergien" / "Keine".
TEST_P(SectionUpdateMerge, MergesTitleThenText)
{
    const SectionUpdateCase &row = GetParam();
    CustomSectionMO *section = addPetSection(1);
    // A known revision lets the mutation's base revision be checked below.
    section->setServerRevision(4);
    // Written directly to the row, this plays the change from another device and leaves no
    // mutation of its own.
    section->setTitle(row.theirs.title);
    section->setText(row.theirs.text);
    context().save();
    const CustomSectionDraft loaded{u"Allergien"_s, u"Keine"_s};

    if (row.conflicts) {
        const CRMError conflict =
            CRMError::editConflict(SyncEntityType::CustomSection, *row.conflicts);
        expectRefused(store, CustomSectionMO::entityName,
                      [&] { update(*section, row.mine, loaded); },
                      conflict, *conflict.germanDescription());
        // The row keeps the other side's title: a conflict in one field stops the whole save.
        EXPECT_EQ(section->title(), row.theirs.title);
        return;
    }
    const SaveOutcome outcome = update(*section, row.mine, loaded);
    const QList<SavedMutation> mutations = savedMutations(context());
    // Values are compared after trimming, so " Keine  " equals the loaded "Keine" and yields no
    // commit, no mutation and no new revision.
    if (row.changed.isEmpty()) {
        EXPECT_EQ(outcome, SaveOutcome::Unchanged);
        EXPECT_EQ(store.repository.revision(), 0);
        EXPECT_TRUE(mutations.isEmpty());
        return;
    }
    EXPECT_EQ(outcome, SaveOutcome::Saved);
    ASSERT_EQ(mutations.size(), 1);
    EXPECT_EQ(mutations[0].operation, MutationOperation::Update);
    EXPECT_EQ(mutations[0].changedFields, row.changed);
    EXPECT_EQ(mutations[0].baseServerRevision, 4);
    EXPECT_EQ(mutations[0].entityLocalVersion, 2);
    // Holds because each saving case edits the title. A case that keeps another device's title
    // would have to compare with `theirs`.
    EXPECT_EQ(section->title(), row.mine.title.trimmed());
}

// In the fourth case the user left the text at "Keine", so the stored "Gras" stays and only the
// title is recorded. In the fifth the text went from "Keine" to "Gras" on one side and "Pollen" on
// the other, so the save is refused although the title alone could merge.
INSTANTIATE_TEST_SUITE_P(
    Cases, SectionUpdateMerge,
    testing::Values(
        SectionUpdateCase{"unchanged", {u"Allergien"_s, u"Keine"_s}, {u"Allergien"_s, u"Keine"_s},
                          std::nullopt, {}},
        SectionUpdateCase{"only spaces around the text", {u"Allergien"_s, u"Keine"_s},
                          {u"Allergien"_s, u" Keine  "_s}, std::nullopt, {}},
        SectionUpdateCase{"both fields, trimmed", {u"Allergien"_s, u"Keine"_s},
                          {u" Haut "_s, u"Gras"_s}, std::nullopt, {u"title"_s, u"text"_s}},
        SectionUpdateCase{"title while another device changed the text",
                          {u"Allergien"_s, u"Gras"_s}, {u"Haut"_s, u"Keine"_s}, std::nullopt,
                          {u"title"_s}},
        SectionUpdateCase{"title and a text another device changed otherwise",
                          {u"Allergien"_s, u"Gras"_s}, {u"Haut"_s, u"Pollen"_s},
                          QStringList{u"text"_s}, {}},
        SectionUpdateCase{"both conflicting", {u"Fell"_s, u"Gras"_s}, {u"Haut"_s, u"Pollen"_s},
                          QStringList{u"title"_s, u"text"_s}, {}}));

} // namespace
