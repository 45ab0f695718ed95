/*
 * Covers the reset that removes tag groups, flags and markers in one go. The tests compare what
 * the preview promises with what the reset reports, with the mutations it queues and with the tags
 * left on the cards. Others pin down how often the trash is read, that an empty reset makes no
 * commit, and that a refused one writes nothing. A gate passed to the call decides whether the
 * reset may run at all.
 */
#include "QueryCounter.h"
#include "TagWritesFixture.h"
#include "WriteChecks.h"

#include "base/text/UuidText.h"
#include "domain/tags/StandardColor.h"
#include "domain/tags/TagAssignmentIdentity.h"
#include "persistence/model/trash/TrashStore.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// In the development environment the reset may run without a list of server abilities; the refusal
// test shows the same empty list being turned down for the sync test store.
const OrganisationDeletionGate resetAllowed{StoreEnvironment::Development, std::nullopt};

TEST_F(TagWrites, TheResetTakesEveryTagOffTheCardsOutsideTheTrashAndDeletesTheDefinitions)
{
    const QUuid red = StandardColor::definitionID(TagColorValue::Red);
    repository().setCardColor(TagColorValue::Red, client);
    // The definitions differ in what the reset must do with them. vip, bites and legacy are in
    // use; old is archived but still has scopes, so it is not deleted yet; gone has neither and
    // counts as deleted; sticker has a kind the reset leaves alone.
    TagDefinitionMO *vip = define(u"group"_s, u"VIP"_s);
    TagDefinitionMO *old = define(u"group"_s, u"Alt"_s, u"client"_s, true);
    TagDefinitionMO *gone = define(u"group"_s, u"Weg"_s, {}, true);
    TagDefinitionMO *bites = define(u"flag"_s, u"Beißt"_s);
    TagDefinitionMO *legacy = define(u"marker"_s, u"Türkis (alt)"_s);
    TagDefinitionMO *sticker = define(u"sticker"_s, u"Neu"_s);
    ClientMO *bert = addClient(context(), u"Bert"_s);
    addTrashEntry(context(), TrashRootType::Client, *bert->id());
    const SectionOwner trashed = SectionOwner::client(*bert->id());
    const std::pair<TagDefinitionMO *, SectionOwner> tagged[] = {
        {vip, client}, {old, pet},        {bites, visitCard}, {legacy, pet},
        {gone, client}, {sticker, client}, {bites, trashed}};
    for (const auto &[definition, card] : tagged)
        assign(definition, card);
    // Marks the end of the queue, so that the comparison below sees just the mutations of the
    // reset.
    const qsizetype before = queued().size();
    const qint64 revision = repository().revision();

    const OrganisationResetPreview preview = repository().organisationResetPreview();
    // The preview counts the tag on the card in the trash, the result only what it took off.
    EXPECT_EQ(preview, (OrganisationResetPreview{2, 1, 1, 6}));
    EXPECT_EQ(repository().resetOrganisation(resetAllowed), (OrganisationResetPreview{2, 1, 1, 5}));

    QList<TagWritesQueued> switchedOff{switched(*vip->id(), client), switched(*old->id(), pet),
                                       switched(*bites->id(), visitCard),
                                       switched(*legacy->id(), pet), switched(red, client)};
    std::sort(switchedOff.begin(), switchedOff.end(),
              [](const TagWritesQueued &a, const TagWritesQueued &b) {
                  return uuidUpperText(a.id) < uuidUpperText(b.id);
              });
    // vip, bites and legacy get both fields changed. old was archived before, so its update lists
    // the scopes alone.
    const QStringList both{u"isArchived"_s, u"scopes"_s};
    // Assignments by id text first, then the definitions in definition order.
    const QList<TagWritesQueued> deleted{
        definitionUpdate(*old->id(), {u"scopes"_s}), definitionUpdate(*vip->id(), both),
        definitionUpdate(*bites->id(), both), definitionUpdate(*legacy->id(), both)};
    EXPECT_EQ(queued(before), switchedOff + deleted);
    EXPECT_EQ(repository().revision(), revision + 1);

    // The standard red definition outlives the reset, although its assignment was switched off;
    // the one with the unknown kind keeps even its assignment.
    EXPECT_EQ(names(repository().tagDefinitions(true, false)), (QStringList{u"Rot"_s, u"Neu"_s}));
    EXPECT_TRUE(assignment(*bites->id(), trashed)->isActive);
    EXPECT_TRUE(assignment(*gone->id(), client)->isActive);
    const CardTags tags = repository().cardTags(client);
    EXPECT_EQ(names(tags.groups) + names(tags.flags), QStringList{});
    EXPECT_EQ(names(tags.markers), QStringList{u"Neu"_s});

    // Afterwards a colour uses the standard definition again, and a name finds no deleted group.
    EXPECT_EQ(repository().setCardColor(TagColorValue::Red, client), SaveOutcome::Saved);
    EXPECT_NE(repository().quickCreateTag(TagKindValue::Group, u"VIP"_s, std::nullopt,
                                          std::nullopt, client),
              *vip->id());
    // The new VIP group is the one definition to delete, and the two assignments are red and VIP
    // on the client. Bert's active bites row no longer counts, because its definition is deleted.
    EXPECT_EQ(repository().organisationResetPreview(), (OrganisationResetPreview{1, 0, 0, 2}));
}

TEST_F(TagWrites, TheResetReadsTheTrashOnceHoweverManyDefinitionsItDeletes)
{
    ClientMO *bert = addClient(context(), u"Bert"_s);
    addTrashEntry(context(), TrashRootType::Client, *bert->id());
    for (const QString &name : {u"A"_s, u"B"_s, u"C"_s, u"D"_s}) {
        TagDefinitionMO *group = define(u"group"_s, name);
        assign(group, client);
        assign(group, SectionOwner::client(*bert->id()));
    }
    // The cost of building one trash index is measured rather than written as a number. The block
    // ends the first counter before the second one starts.
    qint64 oneIndex = 0;
    {
        const QueryCounter trashReads(context(), "TrashEntry");
        TrashStore::index(context());
        oneIndex = trashReads.selects();
    }
    // With zero reads the comparison at the end would prove nothing.
    ASSERT_GT(oneIndex, 0);

    const QueryCounter trashReads(context(), "TrashEntry");
    // The groups are on both cards, eight rows in total, but Bert's four stay as they are.
    EXPECT_EQ(repository().resetOrganisation(resetAllowed), (OrganisationResetPreview{4, 0, 0, 4}));
    EXPECT_EQ(trashReads.selects(), oneIndex);
}

TEST_F(TagWrites, AResetWithNothingToRemoveMakesNoCommit)
{
    repository().setCardColor(TagColorValue::Red, client);
    repository().setCardColor(std::nullopt, client);
    define(u"flag"_s, u"Weg"_s, {}, true);
    const qsizetype before = queued().size();

    EXPECT_EQ(repository().organisationResetPreview(), OrganisationResetPreview());
    EXPECT_EQ(repository().resetOrganisation(resetAllowed), OrganisationResetPreview());
    // Both commits come from the two colour changes. A switched-off colour and a deleted
    // definition give the reset nothing to do, so it adds none.
    EXPECT_EQ(repository().revision(), 2);
    EXPECT_EQ(queued().size(), before);
}

TEST_F(TagWrites, ResetRefusalsWriteNothing)
{
    assign(define(u"group"_s, u"VIP"_s), client);
    const QString assignments = TagAssignmentMO::entityName;
    expectRefusals(store, {
        tagRefusal("sync test store before its first session", assignments,
                   [](CRMRepository &r) {
                       r.resetOrganisation({StoreEnvironment::SyncTest, std::nullopt});
                   },
                   u"Löschen ist nach dem ersten Abgleich dieser Sitzung möglich – bitte zuerst "
                   u"„Jetzt synchronisieren“."_s),
        tagRefusal("server without tag deletion", assignments,
                   [](CRMRepository &r) {
                       // Here the set of server abilities is known but empty, which is a refusal
                       // of its own with its own text.
                       r.resetOrganisation({StoreEnvironment::Production, QSet<QString>{}});
                   },
                   u"Der Server kann Gruppen und Flags noch nicht löschen (Server-Update 1.7.2 "
                   u"fehlt). Archivieren geht weiterhin."_s),
    });
    // The gate is checked before the time is taken for a commit.
    EXPECT_EQ(store.clockReads, 0);

    // From here on the gate lets the reset through, and the definition with its kind cleared is
    // what stops it.
    addTagDefinition(context(), u"flag"_s)->setValue(TagDefinitionMO::Kind, StoreValue());
    context().save();
    expectRefusals(store, {
        {"a definition without kind", assignments,
         [](CRMRepository &r) { r.resetOrganisation(resetAllowed); },
         CRMError::corruptRecord(SyncEntityType::TagDefinition),
         u"Ein gespeicherter Datensatz (Gruppe/Markierung) ist unvollständig. Es wurde nichts "
         u"verändert."_s},
    });
}

} // namespace
