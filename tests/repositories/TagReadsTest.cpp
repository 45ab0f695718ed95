/*
 * Checks the tag reads of the repository: definitions by state, lookup by name, the index of tags
 * by card, and the tags a card has itself or inherits. The records are put straight into the
 * store's context, mostly without a save, so the reads must see pending objects too. Archived
 * definitions stay visible on cards, while deleted ones, inactive assignments and trashed cards
 * drop out. The index is reused between reads as long as nothing changes.
 */
#include "QueryCounter.h"
#include "RepositoryStore.h"
#include "persistence/errors/CRMError.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Keeps the order of the list, so comparing the result also checks how the repository sorted it.
QStringList names(const QList<TagDefinitionRecord> &definitions)
{
    QStringList result;
    for (const TagDefinitionRecord &definition : definitions)
        result.append(definition.name);
    return result;
}

QStringList names(const QList<AppliedTag> &tags)
{
    QStringList result;
    for (const AppliedTag &tag : tags)
        result.append(tag.definition.name);
    return result;
}

class TagReadsTest : public ::testing::Test
{
protected:
    // Must stay above the two references, which are bound to it during construction.
    RepositoryStore store;
    StoreContext &context = store.context();
    CRMRepository &repository = store.repository;

    // Does not save, so a test that needs a committed state calls context.save() itself. Archived
    // together with empty scopes makes a deleted definition; archived with scopes left is merely
    // archived.
    TagDefinitionMO *define(const QString &kind, const QString &name, bool archived = false,
                            const QString &scopes = u"client,pet,visit"_s)
    {
        TagDefinitionMO *definition = addTagDefinition(context, kind);
        definition->setName(name);
        definition->setIsArchived(archived);
        definition->setScopes(scopes);
        return definition;
    }
};

TEST_F(TagReadsTest, DefinitionsByState)
{
    define(u"flag"_s, u"Aktiv"_s);
    define(u"flag"_s, u"Archiviert"_s, true, u"kennel"_s); // an unknown scope still counts
    define(u"flag"_s, u"Gelöscht"_s, true, {});

    // The columns are the two arguments, archived and deleted, and the expected names. A deleted
    // definition is archived as well, so asking for deleted ones without archived ones still gives
    // "Aktiv" alone.
    const std::tuple<bool, bool, QStringList> rows[] = {
        {false, false, {u"Aktiv"_s}},
        {false, true, {u"Aktiv"_s}},
        {true, false, {u"Aktiv"_s, u"Archiviert"_s}},
        {true, true, {u"Aktiv"_s, u"Archiviert"_s, u"Gelöscht"_s}},
    };
    for (const auto &[archived, deleted, expected] : rows)
        EXPECT_EQ(names(repository.tagDefinitions(archived, deleted)), expected) << archived << deleted;
}

TEST_F(TagReadsTest, ExistingDefinitionMatchesCaseAndWhitespace)
{
    // Stored with three spaces inside, so the match needs the whitespace of the stored name
    // reduced as well as that of the typed one.
    const QUuid flag = *define(u"flag"_s, u"beißt   oft"_s)->id();
    define(u"group"_s, u"Stammkunde"_s);
    const QUuid archived = *define(u"flag"_s, u"stammkunde"_s, true)->id();
    define(u"flag"_s, u"Alt"_s, true, {});

    // The kind limits the match: "Stammkunde" asked for as a flag gives the archived flag and not
    // the active group of that name. A deleted definition or a blank name finds nothing.
    const std::tuple<QString, TagKindValue, std::optional<QUuid>> rows[] = {
        {u"  Beißt\noft "_s, TagKindValue::Flag, flag},
        {u"Beißt oft"_s, TagKindValue::Group, std::nullopt},
        {u"Stammkunde"_s, TagKindValue::Flag, archived},
        {u"alt"_s, TagKindValue::Flag, std::nullopt},
        {u"   "_s, TagKindValue::Flag, std::nullopt},
    };
    for (const auto &[name, kind, expected] : rows) {
        const std::optional<TagDefinitionRecord> found = repository.existingDefinition(name, kind);
        // Reduces the record to its id, so that a wrong match and a missing one both show up as a
        // plain difference.
        EXPECT_EQ(found ? std::optional(found->id) : std::nullopt, expected) << name.toStdString();
    }
    // Lookup by id also returns archived definitions, with the name as it was stored.
    EXPECT_EQ(repository.tagDefinition(archived)->name, u"stammkunde"_s);
    EXPECT_EQ(repository.tagDefinition(QUuid::createUuid()), std::nullopt);
}

TEST_F(TagReadsTest, IndexLeavesOutDeletedDefinitionsAndTrashedCards)
{
    ClientMO *anna = addClient(context, u"Anna"_s);
    PetMO *bello = addPet(anna, u"Bello"_s);
    VisitMO *visit = addVisit(bello);
    ClientMO *bert = addClient(context, u"Bert"_s);
    TagDefinitionMO *vip = define(u"group"_s, u"VIP"_s);
    TagDefinitionMO *old = define(u"group"_s, u"Alt"_s, true);
    TagDefinitionMO *gone = define(u"group"_s, u"Weg"_s, true, {});
    for (const SectionOwner &card : {SectionOwner::client(*anna->id()), SectionOwner::pet(*bello->id()),
                                     SectionOwner::visit(*visit->id())})
        addTagAssignment(vip, card);
    // Bert's card carries one assignment for each state: active definition, archived, deleted, and
    // switched off.
    const SectionOwner bertCard = SectionOwner::client(*bert->id());
    addTagAssignment(vip, bertCard);
    addTagAssignment(old, bertCard);
    addTagAssignment(gone, bertCard);
    addTagAssignment(define(u"group"_s, u"Aus"_s), bertCard)->setIsActive(false);
    // Trashing the client must take the pet's and the visit's cards out of the index too, although
    // they have no trash entry of their own.
    addTrashEntry(context, TrashRootType::Client, *anna->id());

    const TagIndex index = repository.tagIndex();
    EXPECT_EQ(index.byOwner().keys(), QList<SectionOwner>{bertCard});
    // The archived "Alt" stays on the card, and it comes before "VIP" although it was defined and
    // assigned later.
    EXPECT_EQ(names(index.byOwner().value(bertCard)), (QStringList{u"Alt"_s, u"VIP"_s}));
    EXPECT_FALSE(index.definitions().contains(*gone->id()));
}

TEST_F(TagReadsTest, CardsInheritTheFlagsOfTheirOwners)
{
    ClientMO *anna = addClient(context, u"Anna"_s);
    PetMO *bello = addPet(anna, u"Bello"_s);
    VisitMO *visit = addVisit(bello);
    PetMO *stray = addPet(anna, u"Streuner"_s);
    VisitMO *strayVisit = addVisit(stray);
    // Cuts the pet off from its client, while the visit still belongs to the pet.
    stray->setClient(nullptr);
    addTagAssignment(define(u"flag"_s, u"Zahlt spät"_s), SectionOwner::client(*anna->id()));
    addTagAssignment(define(u"group"_s, u"VIP"_s), SectionOwner::client(*anna->id()));
    addTagAssignment(define(u"flag"_s, u"Beißt"_s), SectionOwner::pet(*bello->id()));
    addTagAssignment(define(u"flag"_s, u"Ängstlich"_s), SectionOwner::pet(*stray->id()));

    const CardTags visitTags = repository.cardTags(SectionOwner::visit(*visit->id()));
    // The nearest owner comes first: the pet's flag, then the client's. The client's group "VIP"
    // is missing because groups are not inherited.
    EXPECT_EQ(names(visitTags.inheritedFlags), (QStringList{u"Beißt"_s, u"Zahlt spät"_s}));
    EXPECT_EQ(visitTags.inheritedFlags.first().inheritedFrom, TagScope(TagScopeValue::Pet));
    EXPECT_EQ(visitTags.inheritedFlags.last().inheritedFrom, TagScope(TagScopeValue::Client));

    const CardTags petTags = repository.cardTags(SectionOwner::pet(*bello->id()));
    // The flag a visit inherits from its pet is the pet's own flag here, so it must not turn up
    // among the inherited ones.
    EXPECT_EQ(names(petTags.flags), QStringList{u"Beißt"_s});
    EXPECT_EQ(names(petTags.inheritedFlags), QStringList{u"Zahlt spät"_s});

    // Without its client the visit inherits nothing, not even its pet's flag.
    EXPECT_EQ(repository.cardTags(SectionOwner::visit(*strayVisit->id())), CardTags());
    EXPECT_EQ(names(repository.cardTags(SectionOwner::pet(*stray->id())).inheritedFlags), QStringList{});
}

TEST_F(TagReadsTest, IndexIsKeptUntilACommitSaves)
{
    ClientMO *anna = addClient(context, u"Anna"_s);
    const SectionOwner card = SectionOwner::client(*anna->id());
    const QUuid vip = *define(u"group"_s, u"VIP"_s)->id();
    context.save();
    const TagIndex before = repository.tagIndex();
    {
        // The block limits the counter to the second read. Zero selects show that the index came
        // from memory, and the comparison that it is still the same.
        const QueryCounter queries(context);
        EXPECT_EQ(repository.tagIndex(), before);
        EXPECT_EQ(queries.selects(), 0);
    }

    // The commit must replace the kept index, which had no tag for this card; a stale one would
    // give an empty set.
    repository.setTag(vip, card, true);
    EXPECT_EQ(repository.tagIndex().definitionIDs(card), QSet<QUuid>{vip});
}

TEST_F(TagReadsTest, OnlyAnActiveAssignmentOnNoKnownCardIsDamaged)
{
    ClientMO *anna = addClient(context, u"Anna"_s);
    TagAssignmentMO *assignment =
        addTagAssignment(define(u"group"_s, u"VIP"_s), SectionOwner::client(*anna->id()));
    // An owner type the program does not know. While the assignment is inactive it is skipped
    // without an error.
    assignment->setOwnerType(u"shop"_s);
    assignment->setIsActive(false);
    EXPECT_TRUE(repository.tagIndex().byOwner().isEmpty());

    // Nothing is saved between the two reads, so the second must notice the pending switch instead
    // of returning the earlier empty index.
    assignment->setIsActive(true);
    const auto error = thrownBy<CRMError>([&] { repository.tagIndex(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, CRMError::corruptRecord(SyncEntityType::TagAssignment));
}

} // namespace
