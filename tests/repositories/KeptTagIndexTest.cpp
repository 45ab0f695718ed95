/*
 * Guards the tag index a repository keeps between calls: after a write it must equal the index
 * that a new repository builds from the same store. The fixture fills the store so that the writes
 * named by the enum have something to change. The single test body reads the index, makes the one
 * write its table row asks for, reads the index again and compares. Some writes go through the
 * repository's own methods, others change rows directly inside a commit.
 */
#include "TagWritesFixture.h"

#include "domain/tags/TagAssignmentIdentity.h"
#include "domain/tags/TagDefinitionDraft.h"
#include "persistence/model/trash/TrashEntryMO.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

enum class KeptTagSave {
    TagOn,
    TagOff,
    NoteEdited,
    DefinitionRenamed,
    DefinitionDeleted,
    DefinitionBackFromDeleted,
    CardTrashed,
    CardRestored,
    AssignmentRemoved,
    Reset,
};

struct KeptTagCase
{
    const char *label;
    KeptTagSave save;
};

// googletest finds this by argument-dependent lookup and prints the label instead of the bytes of
// the row.
void PrintTo(const KeptTagCase &row, std::ostream *out)
{
    *out << row.label;
}

class KeptTagIndexSaves : public TagWrites, public testing::WithParamInterface<KeptTagCase>
{
protected:
    KeptTagIndexSaves()
    {
        // The rows are spread so that the cases have a target: TagOff needs bites on the client,
        // NoteEdited bites on the pet, AssignmentRemoved vip on the visit card. bites stays off
        // the visit card, because TagOn puts it there.
        assign(bites, client);
        assign(bites, pet);
        assign(vip, client);
        assign(vip, visitCard);
        assign(gone, pet);
        TagAssignmentMO *onRex = assign(vip, rex);
        onRex->setNote(u"Stammkunde"_s);
        context().save();
        // CardRestored needs an entry that is already in the trash; without Bert's its loop would
        // change nothing.
        repository().performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
            addTrashEntry(commit.context, TrashRootType::Client, *bert->id());
        });
    }

    /** A write as the sync engine makes it: one commit, rows written directly. */
    template <typename Write>
    void synced(Write write)
    {
        repository().performCommit(MutationOrigin::User,
                                   [&](const CommitContext &commit) { write(commit.context); });
    }
    // Finds the assignment by the id computed from definition and card, so no pointer from the
    // constructor has to be kept.
    TagAssignmentMO *row(TagDefinitionMO *definition, const SectionOwner &card)
    {
        return context().fetchObject<TagAssignmentMO>(
            TagAssignmentMO::entityName, TagAssignmentIdentity::id(*definition->id(), card));
    }

    TagDefinitionMO *bites = define(u"flag"_s, u"Beißt"_s);
    TagDefinitionMO *vip = define(u"group"_s, u"VIP"_s);
    // Archived and without scopes is how a deleted definition is stored; DefinitionBackFromDeleted
    // undoes that by setting scopes.
    TagDefinitionMO *gone = define(u"flag"_s, u"Weg"_s, {}, true);
    // Must stay above rex, whose initialiser already uses bert; members are initialised in the
    // order of their declaration.
    ClientMO *bert = addClient(context(), u"Bert"_s);
    SectionOwner rex = SectionOwner::pet(*addPet(bert, u"Rex"_s)->id());
};

TEST_P(KeptTagIndexSaves, EqualsAnIndexReadAfresh)
{
    // This read has to come before the write, so that the repository already has an index that
    // could go stale.
    const TagIndex before = repository().tagIndex();
    switch (GetParam().save) {
    case KeptTagSave::TagOn:
        repository().setTag(*bites->id(), visitCard, true);
        break;
    case KeptTagSave::TagOff:
        repository().setTag(*bites->id(), client, false);
        break;
    case KeptTagSave::NoteEdited:
        repository().updateTagNote(*row(bites, pet)->id(), u"Maulkorb"_s, std::nullopt);
        break;
    case KeptTagSave::DefinitionRenamed: {
        const TagDefinitionDraft baseline(vip->makeRecord());
        TagDefinitionDraft draft = baseline;
        draft.name = u"Stammkunde"_s;
        repository().updateTagDefinition(*vip->id(), draft, baseline);
        break;
    }
    case KeptTagSave::DefinitionDeleted:
        repository().deleteTagDefinition(*vip->id(), {});
        break;
    case KeptTagSave::DefinitionBackFromDeleted:
        synced([&](StoreContext &) { gone->setScopes(u"pet"_s); });
        break;
    case KeptTagSave::CardTrashed:
        synced([&](StoreContext &context) {
            addTrashEntry(context, TrashRootType::Pet, *bello->id());
        });
        break;
    case KeptTagSave::CardRestored:
        synced([&](StoreContext &context) {
            for (TrashEntryMO *entry : context.fetch<TrashEntryMO>(
                     FetchRequest(TrashEntryMO::entityName)))
                entry->setTrashState(TrashState::Restored);
        });
        break;
    case KeptTagSave::AssignmentRemoved:
        synced([&](StoreContext &context) { context.deleteObject(row(vip, visitCard)); });
        break;
    case KeptTagSave::Reset:
        repository().resetOrganisation({});
        break;
    }

    const TagIndex kept = repository().tagIndex();
    // Keeps the comparison below from passing for a write that left the index as it was.
    EXPECT_NE(kept, before);
    EXPECT_EQ(kept, CRMRepository(store.persistence).tagIndex());
}

const KeptTagCase keptTagCases[] = {
    {"a tag given", KeptTagSave::TagOn},
    {"a tag taken off", KeptTagSave::TagOff},
    {"a note edited", KeptTagSave::NoteEdited},
    {"a definition renamed", KeptTagSave::DefinitionRenamed},
    {"a definition deleted", KeptTagSave::DefinitionDeleted},
    {"a deleted definition given scopes again", KeptTagSave::DefinitionBackFromDeleted},
    {"a card moved to the trash", KeptTagSave::CardTrashed},
    {"a card restored", KeptTagSave::CardRestored},
    {"an assignment row removed", KeptTagSave::AssignmentRemoved},
    {"the organisation reset", KeptTagSave::Reset},
};

INSTANTIATE_TEST_SUITE_P(Saves, KeptTagIndexSaves, testing::ValuesIn(keptTagCases));

} // namespace
