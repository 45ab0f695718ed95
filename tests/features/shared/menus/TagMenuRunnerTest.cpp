/*
 * Runs tag menu actions against a real repository store and checks what reaches the card. Each
 * action goes through the fixture's perform() into TagMenuRunner, and the result is read back
 * through the repository's cardTags(), so the tests see stored state and not the runner's own
 * view. Setting a colour or toggling a flag commits, a Create action writes nothing, and a
 * repository error comes out as the same CRMError.
 */
#include "features/shared/menus/TagMenuRunner.h"

#include "repositories/RepositoryStore.h"

#include "persistence/errors/CRMError.h"
#include "persistence/model/sync/PendingMutationMO.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QStringList names(const QList<AppliedTag> &tags)
{
    QStringList result;
    for (const AppliedTag &tag : tags)
        result.append(tag.definition.name);
    return result;
}

class TagMenuRunnerTest : public testing::Test
{
protected:
    // The member initialisers have already added the client and the tag definition when this body
    // runs, so one save() persists both and leaves the context without pending changes, which
    // expectNothingWritten() relies on.
    TagMenuRunnerTest() { store.context().save(); }

    void perform(const TagMenuAction &action)
    {
        TagMenuRunner::perform(action, card, store.repository);
    }
    CardTags tags() { return store.repository.cardTags(card); }
    /** Expects the store to hold no change at all: nothing queued, saved or left unsaved. */
    void expectNothingWritten()
    {
        EXPECT_EQ(store.savedCount(PendingMutationMO::entityName), 0);
        EXPECT_EQ(store.repository.revision(), 0);
        EXPECT_FALSE(store.context().hasChanges());
    }

    // Must stay the first member: card and flag are initialised from its context.
    RepositoryStore store;
    SectionOwner card = SectionOwner::client(*addClient(store.context(), u"Anna"_s)->id());
    QUuid flag = *addTagDefinition(store.context(), u"flag"_s)->id();
};

TEST_F(TagMenuRunnerTest, ColoursAndSwitchesBecomeCommitsOnTheCard)
{
    perform({TagMenuAction::SetColor{TagColorValue::Green}});
    EXPECT_EQ(names(tags().markers), QStringList{u"Grün"_s});
    perform({TagMenuAction::Toggle{flag, true}});
    EXPECT_EQ(names(tags().flags), QStringList{u"Beißt"_s});
    perform({TagMenuAction::Toggle{flag, false}});
    EXPECT_EQ(names(tags().flags), QStringList{});
    perform({TagMenuAction::SetColor{std::nullopt}});
    EXPECT_EQ(names(tags().markers), QStringList{});
    // One revision per action: two colour changes and two toggles make 4.
    EXPECT_EQ(store.repository.revision(), 4);
}

TEST_F(TagMenuRunnerTest, CreatingIsLeftToTheCaller)
{
    for (const TagKindValue kind : {TagKindValue::Flag, TagKindValue::Group})
        EXPECT_NO_THROW(perform({TagMenuAction::Create{kind}}));
    expectNothingWritten();
}

TEST_F(TagMenuRunnerTest, FailuresReachTheCallerUnchanged)
{
    const std::pair<TagMenuAction, CRMError> rows[] = {
        {{TagMenuAction::SetColor{TagColorValue::Teal}},
         CRMError::tagInvalid({u"Diese Farbe gibt es nicht."_s})},
        {{TagMenuAction::Toggle{QUuid::createUuid(), true}},
         CRMError::notFound(SyncEntityType::TagDefinition)},
    };
    for (const auto &[action, expected] : rows)
        EXPECT_EQ(thrownBy<CRMError>([&] { perform(action); }), expected);

    // The entry is saved straight through the context before the action runs. It therefore leaves
    // no unsaved change and does not raise the repository's revision, and the closing check still
    // speaks only for the refused actions.
    addTrashEntry(store.context(), TrashRootType::Client, card.id());
    store.context().save();
    EXPECT_EQ(thrownBy<CRMError>([&] { perform({TagMenuAction::SetColor{TagColorValue::Red}}); }),
              CRMError::recordDeleted(SyncEntityType::Client));
    expectNothingWritten();
}

} // namespace
