/*
 * Checks when the plan cache plans again and that what it hands out matches the saved rows. The
 * fixture saves one source row tied to a pet and a client in a real repository store; the tests
 * then change rows, save and ask the cache again. The count of plans made shows whether the kept
 * plan was used, and a fresh run of the planner shows whether its content is right.
 */
#include "domain/backfill/LegacyBackfillIdentity.h"
#include "domain/backfill/LegacyReviewChoice.h"
#include "domain/legacy/SourceOriginals.h"
#include "features/backfill/LegacyBackfillPlanCache.h"
#include "import/backfill/LegacyBackfillPlanner.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/TagDefinitionMO.h"
#include "persistence/model/import/ImportSourceRecordMO.h"

#include "repositories/RepositoryStore.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// One saved source row naming a saved pet, so the plan reads pets, clients and decisions.
class LegacyBackfillPlanCacheTest : public testing::Test
{
protected:
    // The cache is built on the store's repository, so the store must be declared before it.
    // Saving at the end leaves no unsaved rows behind, which would keep the cache from holding on
    // to a plan.
    LegacyBackfillPlanCacheTest() : store(StoreEnvironment::SyncTest), cache(store.repository)
    {
        ClientMO *client = addClient(store.context(), u"Anna"_s);
        pet = addPet(client, u"Bello"_s);
        ImportSourceRecordMO *record = addImportRecord(store.context());
        record->setSourceKey(u"k1"_s);
        record->setCollectionTitle(u"Hunde"_s);
        record->setPetID(pet->id());
        record->setClientID(client->id());
        store.context().save();
    }

    RepositoryStore store;
    LegacyBackfillPlanCache cache;
    PetMO *pet = nullptr;
};

TEST_F(LegacyBackfillPlanCacheTest, ThePlanIsMadeAgainOnlyWhenARowItReadsChanged)
{
    const struct
    {
        const char *change;
        std::function<void()> make;
        bool planned;
    } cases[] = {
        {"nothing", [] {}, false},
        {"a group",
         [this] {
             addTagDefinition(store.context(), u"group"_s);
             store.context().save();
         },
         false},
        {"the pet",
         [this] {
             pet->setName(u"Bella"_s);
             store.context().save();
         },
         true},
        {"a decision",
         [this] {
             store.repository.setLegacyBackfillDecision(
                 LegacyBackfillIdentity::decisionKey(LegacySourceField::Notizen, u"k1"_s),
                 LegacyReviewChoice::Skip);
         },
         true},
    };
    const LegacyBackfillPlan *first = &cache.plan();
    for (const auto &row : cases) {
        const int made = cache.plansMade();
        row.make();
        // The address stays the same even after planning again, so a reference taken earlier shows
        // the new plan, not the old one.
        EXPECT_EQ(&cache.plan(), first) << row.change;
        // Compares the growth within this row, since the total carries over from the rows before.
        EXPECT_EQ(cache.plansMade() - made, row.planned ? 1 : 0) << row.change;
    }
}

TEST_F(LegacyBackfillPlanCacheTest, ChoicesBetweenOtherChangesPlanAsAFreshReadDoes)
{
    ImportSourceRecordMO *record = addImportRecord(store.context());
    record->setSourceKey(u"k2"_s);
    record->setCollectionTitle(u"Hunde"_s);
    record->setPetID(pet->id());
    SourceOriginals originals;
    // The weight in the note gives k2 an item under the Notizen key, which the choices below act
    // on.
    originals.html = LegacyValues({{u"Name"_s, u"Bello"_s}, {u"Notizen"_s, u"wiegt ca. 8 kg"_s}});
    record->setOriginals(originals);
    store.context().save();
    const QString key = LegacyBackfillIdentity::decisionKey(LegacySourceField::Notizen, u"k2"_s);
    const struct
    {
        const char *change;
        std::function<void()> make;
    } cases[] = {
        {"a choice", [&] { store.repository.setLegacyBackfillDecision(key, LegacyReviewChoice::Apply); }},
        {"the pet",
         [this] {
             pet->setName(u"Bella"_s);
             store.context().save();
         }},
        {"another choice", [&] { store.repository.setLegacyBackfillDecision(key, LegacyReviewChoice::Skip); }},
        {"the source row",
         [&] {
             record->setCollectionTitle(u"Katzen"_s);
             store.context().save();
         }},
        {"no choice", [&] { store.repository.setLegacyBackfillDecision(key, std::nullopt); }},
    };
    // Fills the cache first, so that the first choice already meets a kept plan.
    cache.plan();
    for (const auto &row : cases) {
        row.make();
        // The expected plan is made from the repository anew at each step, so an outdated part of
        // the kept one shows up as a difference.
        EXPECT_EQ(cache.plan(), LegacyBackfillPlanner::plan(store.repository.legacyBackfillInput()))
            << row.change;
    }
}

TEST_F(LegacyBackfillPlanCacheTest, APlanReadBesideUnsavedRowsIsNotKept)
{
    cache.plan();
    // Not saved: the second plan is made with this name in the context, and the rollback takes it
    // back without a commit. The third call must therefore plan again, which makes 3, while the
    // fourth finds a plan it may reuse.
    pet->setName(u"Bella"_s);
    cache.plan();
    store.context().rollback();
    cache.plan();
    EXPECT_EQ(cache.plansMade(), 3);
    cache.plan();
    EXPECT_EQ(cache.plansMade(), 3);
}

TEST_F(LegacyBackfillPlanCacheTest, AClosedStoreFailsInsteadOfGivingTheKeptPlan)
{
    cache.plan();
    // The kept plan would still be in memory, but handing it out would hide that the store can no
    // longer be read.
    store.persistence.close();
    EXPECT_ANY_THROW(cache.plan());
}

} // namespace
