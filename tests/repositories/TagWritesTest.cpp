/*
 * Tests the repository's two tag writes, setTag and setCardColor. Each test prepares definitions
 * and assignments through the fixture, calls one of the writes, then reads back the assignment
 * rows, the queued mutations and the repository revision. setTag switches one given definition on
 * or off for a card, while setCardColor swaps the card's marker and first creates or revives the
 * standard definition where that is needed. Tests whose setup already queues mutations note the
 * queue's length first and compare only what follows it.
 */
#include "TagWritesFixture.h"
#include "WriteChecks.h"

#include "domain/tags/StandardColor.h"
#include "domain/tags/TagAssignmentIdentity.h"
#include "persistence/errors/CRMError.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "sync/fields/TagFieldNames.h"

#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The ID of a standard colour follows from the colour alone, so a test can name the definition
// without looking up the row that setCardColor made.
QUuid colorID(TagColorValue color)
{
    return StandardColor::definitionID(color);
}

TEST_F(TagWrites, GivingATagCreatesOneActiveAssignment)
{
    // Defining the tag queues nothing itself, so the single mutation counted below comes from
    // setTag alone.
    const QUuid flag = *define(u"flag"_s, u"Beißt"_s)->id();

    EXPECT_EQ(repository().setTag(flag, pet, true), SaveOutcome::Saved);

    const std::optional<TagAssignmentRecord> record = assignment(flag, pet);
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->isActive);
    EXPECT_EQ(record->note, std::nullopt);
    EXPECT_FALSE(record->isDemoRecord);
    // Both timestamps come from the store's test clock. A row that no server has confirmed starts
    // at local version 1 without a server revision, and the mutation below must carry the same two
    // values.
    EXPECT_EQ(record->sync, (SyncMetadata{store.now, store.now, 1, std::nullopt}));
    const QList<SavedMutation> mutations = savedMutations(context());
    // ASSERT and not EXPECT, because the next lines index into the list.
    ASSERT_EQ(mutations.size(), 1);
    EXPECT_EQ(mutations[0].operation, MutationOperation::Create);
    EXPECT_EQ(mutations[0].changedFields, TagFieldNames::assignmentAll());
    EXPECT_EQ(mutations[0].baseServerRevision, std::nullopt);
    EXPECT_EQ(mutations[0].entityLocalVersion, 1);
    EXPECT_EQ(mutations[0].payload.get<TagAssignmentPayloadV4>()->ownerType, u"pet"_s);
    EXPECT_EQ(repository().revision(), 1);
}

// Taking a tag off only clears isActive. The row stays, so switching it on again finds the old
// note instead of inserting a second row.
TEST_F(TagWrites, SwitchingOffAndOnKeepsTheRowAndItsNote)
{
    TagDefinitionMO *flag = define(u"flag"_s, u"Beißt"_s);
    TagAssignmentMO *row = assign(flag, client);
    row->setNote(u"nur mit Maulkorb"_s);
    // These numbers imitate a row that has been synced before, so that the mutations can be
    // checked against something other than the defaults.
    row->setServerRevision(7);
    row->setLocalVersion(3);
    context().save();

    EXPECT_EQ(repository().setTag(*flag->id(), client, false), SaveOutcome::Saved);
    EXPECT_FALSE(assignment(*flag->id(), client)->isActive);
    EXPECT_EQ(repository().setTag(*flag->id(), client, true), SaveOutcome::Saved);

    const std::optional<TagAssignmentRecord> record = assignment(*flag->id(), client);
    EXPECT_TRUE(record->isActive);
    EXPECT_EQ(record->note, u"nur mit Maulkorb"_s);
    EXPECT_EQ(store.savedCount(TagAssignmentMO::entityName), 1);
    const QList<SavedMutation> mutations = savedMutations(context());
    ASSERT_EQ(mutations.size(), 2);
    // Each switch is queued on its own and raises the local version from 3, giving 4 for i = 0 and
    // 5 for i = 1. The base stays at 7 for both, since no server answer arrives in between.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(mutations[i].operation, MutationOperation::Update);
        EXPECT_EQ(mutations[i].changedFields, QStringList{u"isActive"_s});
        EXPECT_EQ(mutations[i].baseServerRevision, 7);
        EXPECT_EQ(mutations[i].entityLocalVersion, 4 + i);
    }
}

// A switch that asks for the state the card already has must end as Unchanged, without a commit
// that others could notice.
TEST_F(TagWrites, SwitchesThatChangeNothingQueueNothing)
{
    TagDefinitionMO *archivedOn = define(u"flag"_s, u"Alt"_s, u"client"_s, true);
    assign(archivedOn, client);
    // Archived with no scopes is how a deleted definition looks; archived with at least one scope,
    // as above, is merely archived. The two get different refusals when they are newly assigned.
    TagDefinitionMO *deletedOn = define(u"flag"_s, u"Weg"_s, {}, true);
    assign(deletedOn, client);
    TagDefinitionMO *on = define(u"group"_s, u"VIP"_s);
    assign(on, client);
    const QUuid never = *define(u"flag"_s, u"Nie"_s)->id();

    // The second row is the odd one: the assignment is active and should go off, yet the result is
    // Unchanged because the definition itself is deleted.
    const std::tuple<const char *, QUuid, bool> rows[] = {
        {"an archived tag already on the card", *archivedOn->id(), true},
        {"a deleted definition's tag taken off", *deletedOn->id(), false},
        {"a tag already on the card", *on->id(), true},
        {"a tag never on the card taken off", never, false},
    };
    for (const auto &[label, definition, active] : rows)
        EXPECT_EQ(repository().setTag(definition, client, active), SaveOutcome::Unchanged) << label;
    // Checked once after the loop, which covers all rows: a single real write would leave a queued
    // mutation and a revision of 1.
    EXPECT_EQ(store.savedCount(PendingMutationMO::entityName), 0);
    EXPECT_EQ(repository().revision(), 0);
    // The assignment of the deleted definition keeps its active flag; it was not quietly switched
    // off.
    EXPECT_TRUE(assignment(*deletedOn->id(), client)->isActive);
}

// Archiving blocks new assignments only. If it blocked removal too, the card could never lose the
// tag.
TEST_F(TagWrites, AnArchivedTagOnACardCanStillBeTakenOff)
{
    TagDefinitionMO *archived = define(u"flag"_s, u"Alt"_s, u"client"_s, true);
    assign(archived, client);
    EXPECT_EQ(repository().setTag(*archived->id(), client, false), SaveOutcome::Saved);
    EXPECT_EQ(queued(), QList<TagWritesQueued>{switched(*archived->id(), client)});
}

// Each row holds a label, an entity the call might otherwise have written, the call itself, and
// the error and text it must produce.
TEST_F(TagWrites, RefusedWritesLeaveTheStoreAsItWas)
{
    const QUuid archived = *define(u"flag"_s, u"Alt"_s, u"client,pet,visit"_s, true)->id();
    const QUuid clientOnly = *define(u"flag"_s, u"Zahlt spät"_s, u"client"_s)->id();
    // A name made of spaces counts as blank, so the refusal has to fall back to „Ohne Namen“.
    const QUuid petOnly = *define(u"group"_s, u"  "_s, u"pet"_s)->id();
    const QUuid deleted = *define(u"flag"_s, u"Weg"_s, {}, true)->id();
    // Without scopes this colour counts as deleted and is refused. An archived colour that still
    // has scopes is revived instead, as AnArchivedStandardColourIsRevivedAndWidenedToEveryCard
    // shows.
    standardColor(TagColorValue::Red, {}, true);
    const SectionOwner missingPet = SectionOwner::pet(QUuid::createUuid());
    const QString assignments = TagAssignmentMO::entityName;
    const QString notFoundTail = u" wurde nicht gefunden. Möglicherweise wurde die Ansicht nicht "
                                 u"aktualisiert."_s;

    const Refusal rows[] = {
        tagRefusal("archived", assignments,
                   [&](CRMRepository &r) { r.setTag(archived, client, true); },
                   u"„Alt“ ist archiviert und kann nicht neu zugeordnet werden."_s),
        tagRefusal("out of scope on a pet", assignments,
                   [&](CRMRepository &r) { r.setTag(clientOnly, pet, true); },
                   u"„Zahlt spät“ ist für Tier-Karten nicht vorgesehen."_s),
        tagRefusal("out of scope on a visit", assignments,
                   [&](CRMRepository &r) { r.setTag(clientOnly, visitCard, true); },
                   u"„Zahlt spät“ ist für Besuch-Karten nicht vorgesehen."_s),
        tagRefusal("out of scope on a client, blank name", assignments,
                   [&](CRMRepository &r) { r.setTag(petOnly, client, true); },
                   u"„Ohne Namen“ ist für Kunde-Karten nicht vorgesehen."_s),
        tagRefusal("deleted", assignments,
                   [&](CRMRepository &r) { r.setTag(deleted, client, true); },
                   u"„Weg“ wurde gelöscht."_s),
        tagRefusal("deleted standard colour", TagDefinitionMO::entityName,
                   [&](CRMRepository &r) { r.setCardColor(TagColorValue::Red, client); },
                   u"Diese Farbe ist nicht verfügbar."_s),
        {"no such definition", assignments,
         [&](CRMRepository &r) { r.setTag(QUuid::createUuid(), client, true); },
         CRMError::notFound(SyncEntityType::TagDefinition), u"Gruppe/Markierung"_s + notFoundTail},
        {"no such card", assignments,
         [&](CRMRepository &r) { r.setTag(clientOnly, missingPet, true); },
         CRMError::notFound(SyncEntityType::Pet), u"Tier"_s + notFoundTail},
        // The standard definition made on the way goes with the rest of the commit.
        {"colour for no such card", TagDefinitionMO::entityName,
         [&](CRMRepository &r) { r.setCardColor(TagColorValue::Blue, missingPet); },
         CRMError::notFound(SyncEntityType::Pet), u"Tier"_s + notFoundTail},
    };
    // The rows share one store, so a row that left something behind would also disturb the ones
    // after it. The trace names the row that failed.
    for (const Refusal &row : rows) {
        SCOPED_TRACE(row.label);
        expectRefused(store, row.entity, [&] { row.run(repository()); }, row.error, row.text);
    }
}

TEST_F(TagWrites, ColoursOutsideTheMarkerPaletteAreRefusedBeforeAnyCommit)
{
    // One colour is a named value that markers do not offer, the other is built from a raw string.
    // Both must end in the same refusal.
    const TagColor outside[] = {TagColorValue::Teal, TagColor::fromRawValue(u"pink"_s)};
    for (const TagColor &color : outside) {
        SCOPED_TRACE(color.rawValue().toStdString());
        expectRefused(store, TagDefinitionMO::entityName,
                      [&] { repository().setCardColor(color, client); },
                      CRMError::tagInvalid({u"Diese Farbe gibt es nicht."_s}),
                      u"Diese Farbe gibt es nicht. Es wurde nichts gespeichert."_s);
    }
    // A commit takes its timestamps from the store's clock, so zero reads show that the colour was
    // turned down before a commit began.
    EXPECT_EQ(store.clockReads, 0);
}

TEST_F(TagWrites, ACardInTheTrashGetsNeitherTagNorColour)
{
    const QUuid flag = *define(u"flag"_s, u"Beißt"_s)->id();
    // Only the client gets an entry. The pet has to be refused because its owner is in the trash,
    // and the error still names the pet, the card that was addressed.
    addTrashEntry(context(), TrashRootType::Client, *anna->id());
    context().save();
    const QString text = u" wurde gelöscht (Papierkorb). Es wurde nichts gespeichert."_s;

    expectRefused(store, TagAssignmentMO::entityName, [&] { repository().setTag(flag, pet, true); },
                  CRMError::recordDeleted(SyncEntityType::Pet), u"Tier"_s + text);
    expectRefused(store, TagDefinitionMO::entityName,
                  [&] { repository().setCardColor(TagColorValue::Red, pet); },
                  CRMError::recordDeleted(SyncEntityType::Pet), u"Tier"_s + text);
    // The client has no marker, so clearing would otherwise end as Unchanged. The refusal shows
    // that the trash is checked before the question whether there is anything to do.
    expectRefused(store, TagAssignmentMO::entityName,
                  [&] { repository().setCardColor(std::nullopt, client); },
                  CRMError::recordDeleted(SyncEntityType::Client), u"Kunde"_s + text);
}

// The assignment refers to the definition, so the definition has to stand first in the queue;
// whoever applies the mutations in order then never meets an assignment to an unknown tag.
TEST_F(TagWrites, TheFirstUseOfAColourCreatesItsDefinitionBeforeTheAssignment)
{
    EXPECT_EQ(repository().setCardColor(TagColorValue::Red, client), SaveOutcome::Saved);

    const QUuid red = colorID(TagColorValue::Red);
    EXPECT_EQ(queued(), (QList<TagWritesQueued>{definitionCreate(red), assignmentCreate(red, client)}));
    const QList<SavedMutation> mutations = savedMutations(context());
    // get yields a null pointer if the payload is of another type, hence the ASSERT before the
    // fields are read.
    const TagDefinitionPayloadV4 *definition = mutations[0].payload.get<TagDefinitionPayloadV4>();
    ASSERT_TRUE(definition);
    EXPECT_EQ(definition->kind, u"marker"_s);
    EXPECT_EQ(definition->name, u"Rot"_s);
    EXPECT_EQ(definition->colorKey, u"red"_s);
    EXPECT_EQ(definition->iconName, std::nullopt);
    EXPECT_EQ(definition->importance, std::nullopt);
    // The definition covers all three kinds of card although only a client asked for it, so a
    // later use on a pet or visit finds it in scope.
    EXPECT_EQ(definition->scopes, (QStringList{u"client"_s, u"pet"_s, u"visit"_s}));
    EXPECT_FALSE(definition->isArchived);
    EXPECT_EQ(definition->sortIndex, 1);
    EXPECT_EQ(definition->createdAt, store.now);
    EXPECT_EQ(mutations[0].entityLocalVersion, 1);
    EXPECT_EQ(mutations[0].baseServerRevision, std::nullopt);

    // Gray is only the second definition created here, yet it gets sort index 7. The index belongs
    // to the colour and does not count the existing rows.
    repository().setCardColor(TagColorValue::Gray, pet);
    EXPECT_EQ(repository().tagDefinition(colorID(TagColorValue::Gray))->sortIndex, 7);
    EXPECT_EQ(repository().tagDefinition(colorID(TagColorValue::Gray))->name, u"Grau"_s);
}

TEST_F(TagWrites, ANewColourReplacesTheOldOneAndTheSameColourChangesNothing)
{
    repository().setCardColor(TagColorValue::Red, client);
    // The first colour queues a definition and an assignment of its own; queued(before) skips
    // them.
    const qsizetype before = savedMutations(context()).size();

    EXPECT_EQ(repository().setCardColor(TagColorValue::Blue, client), SaveOutcome::Saved);
    const QUuid red = colorID(TagColorValue::Red);
    const QUuid blue = colorID(TagColorValue::Blue);
    // The old marker goes off before the new one is assigned, so applying the queue step by step
    // never shows two active markers on the card.
    EXPECT_EQ(queued(before), (QList<TagWritesQueued>{definitionCreate(blue), switched(red, client),
                                             assignmentCreate(blue, client)}));
    EXPECT_EQ(names(repository().cardTags(client).markers), QStringList{u"Blau"_s});

    // Read after the change to blue, so that it must stay the same when blue is chosen a second
    // time.
    const qint64 revision = repository().revision();
    EXPECT_EQ(repository().setCardColor(TagColorValue::Blue, client), SaveOutcome::Unchanged);
    EXPECT_EQ(queued(before).size(), 3);
    EXPECT_EQ(repository().revision(), revision);
}

TEST_F(TagWrites, ClearingTakesEveryMarkerAndLeavesGroupsAndFlags)
{
    repository().setCardColor(TagColorValue::Red, client);
    // An old marker of a colour the palette no longer offers, beside the standard one.
    TagDefinitionMO *legacy = define(u"marker"_s, u"Türkis (alt)"_s);
    // No palette colour has this key. Clearing must therefore select by the kind of the tag and
    // not walk through the palette.
    legacy->setColorKey(u"teal"_s);
    assign(legacy, client);
    assign(define(u"group"_s, u"VIP"_s), client);
    assign(define(u"flag"_s, u"Beißt"_s), client);
    const qsizetype before = savedMutations(context()).size();

    EXPECT_EQ(repository().setCardColor(std::nullopt, client), SaveOutcome::Saved);

    // The order in which the two markers go off carries no meaning, so the comparison ignores it.
    EXPECT_THAT(queued(before), testing::UnorderedElementsAre(
                                    switched(colorID(TagColorValue::Red), client),
                                    switched(*legacy->id(), client)));
    const CardTags tags = repository().cardTags(client);
    EXPECT_EQ(names(tags.markers), QStringList{});
    EXPECT_EQ(names(tags.groups), QStringList{u"VIP"_s});
    EXPECT_EQ(names(tags.flags), QStringList{u"Beißt"_s});

    // With no active marker left, clearing again has nothing to write.
    EXPECT_EQ(repository().setCardColor(std::nullopt, client), SaveOutcome::Unchanged);
    EXPECT_EQ(queued(before).size(), 2);
}

TEST_F(TagWrites, AnArchivedStandardColourIsRevivedAndWidenedToEveryCard)
{
    // kennel is a scope beyond the three card kinds. It must survive the widening, or the update
    // would drop data written by someone else.
    TagDefinitionMO *red = standardColor(TagColorValue::Red, u"client,kennel"_s, true);
    red->setServerRevision(4);
    red->setLocalVersion(2);
    context().save();

    EXPECT_EQ(repository().setCardColor(TagColorValue::Red, pet), SaveOutcome::Saved);

    const QList<SavedMutation> mutations = savedMutations(context());
    ASSERT_EQ(mutations.size(), 2);
    EXPECT_EQ(mutations[0].operation, MutationOperation::Update);
    // Revival reports just the two fields it touched; name, colour and the rest stay out of the
    // update.
    EXPECT_EQ(mutations[0].changedFields, (QStringList{u"isArchived"_s, u"scopes"_s}));
    EXPECT_EQ(mutations[0].baseServerRevision, 4);
    EXPECT_EQ(mutations[0].entityLocalVersion, 3);
    const TagDefinitionPayloadV4 *payload = mutations[0].payload.get<TagDefinitionPayloadV4>();
    // The three card kinds come first in their fixed order and the extra scope is kept behind
    // them: client,kennel becomes client, pet, visit, kennel.
    EXPECT_EQ(payload->scopes, (QStringList{u"client"_s, u"pet"_s, u"visit"_s, u"kennel"_s}));
    EXPECT_FALSE(payload->isArchived);
    EXPECT_EQ(payload->updatedAt, store.now);
    // Skips the definition's update at index 0; the assignment to the revived colour follows it.
    EXPECT_EQ(queued(1), QList<TagWritesQueued>{assignmentCreate(colorID(TagColorValue::Red), pet)});
}

} // namespace
