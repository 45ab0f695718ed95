/*
 * Drives the model behind a pet's card against the fixture's store and checks what the card would
 * show: load outcome, texts, visit order, summary, tags and notices. PetCardFixture supplies
 * `pet`, `visit` and `store` and opens the card with shownCard(), after which changes go through
 * the repository or commitElsewhere() and the same model is read again. Expected failure texts and
 * summaries are mostly taken from a direct repository read, so the tests tie the model to the
 * store rather than to fixed wording. Steps done before shownCard() test the first load, steps
 * after it test the refresh.
 */
#include "PetCardFixture.h"

#include "domain/dataset/DatasetVisit.h"
#include "domain/navigation/DetailRoute.h"
#include "domain/trash/TrashListItem.h"
#include "features/pets/PetCardModel.h"
#include "features/shared/navigation/MainNavigation.h"
#include "features/trash/TrashDeletionFlow.h"

#include "repositories/QueryCounter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One row of the load test. The name on the card falls back to "Tier" whenever no pet is loaded.
// The not-found title is compared in every phase, so the Loaded and StoreClosed rows carry the
// ordinary title although no not-found state applies to them.
struct PetCardLoadCase
{
    const char *name;
    enum class Setup { Saved, Missing, InTheTrash, StoreClosed } setup;
    LoadPhase phase;
    QString cardName;
    QString notFoundTitle;
};

class PetCardLoad : public PetCardFixture, public testing::WithParamInterface<PetCardLoadCase>
{
};

TEST_P(PetCardLoad, ShowsThePetOrSaysWhyNot)
{
    using Setup = PetCardLoadCase::Setup;
    const PetCardLoadCase &row = GetParam();
    // A fresh id makes the Missing row ask for a pet the store never held, while the fixture's own
    // pet stays in place.
    const QUuid id = row.setup == Setup::Missing ? QUuid::createUuid() : pet;
    if (row.setup == Setup::InTheTrash)
        moveToTrash(TrashRootType::Pet, pet);
    if (row.setup == Setup::StoreClosed)
        store.persistence.close();
    // The same read is made directly, after the setup and before the card loads, to learn the
    // message the card must repeat. It is only compared in the Failed phase; in the other phases
    // the model's message must be empty.
    const QString failure = thrownMessage([&] { store.repository.petDetail(id); });
    PetCardModel &model = shownCard(id);

    EXPECT_EQ(model.state().phase(), row.phase);
    EXPECT_EQ(model.failureMessage(), row.phase == LoadPhase::Failed ? failure : QString());
    EXPECT_EQ(model.cardName(), row.cardName);
    EXPECT_EQ(model.notFoundTitle(), row.notFoundTitle);
    // Deleting is offered for a loaded pet only, so a missing, trashed or unreadable one leaves
    // the button off.
    EXPECT_EQ(model.deleteLook().enabled, row.phase == LoadPhase::Loaded);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PetCardLoad,
    testing::Values(
        PetCardLoadCase{"Loaded", PetCardLoadCase::Setup::Saved, LoadPhase::Loaded, u"Bello"_s,
                        u"Tier nicht gefunden"_s},
        PetCardLoadCase{"Missing", PetCardLoadCase::Setup::Missing, LoadPhase::NotFound, u"Tier"_s,
                        u"Tier nicht gefunden"_s},
        PetCardLoadCase{"InTheTrash", PetCardLoadCase::Setup::InTheTrash, LoadPhase::NotFound,
                        u"Tier"_s, u"Tier im Papierkorb"_s},
        PetCardLoadCase{"StoreClosed", PetCardLoadCase::Setup::StoreClosed, LoadPhase::Failed,
                        u"Tier"_s, u"Tier nicht gefunden"_s}),
    [](const testing::TestParamInfo<PetCardLoadCase> &row) { return std::string(row.param.name); });

TEST(PetCardTexts, SymbolAndOwnerFollowThePet)
{
    // A species other than dog or cat gets the question mark, whether it is "unknown" or a raw
    // value such as "ferret". An owner name of blanks alone becomes "Ohne Namen", and markup
    // characters in a name pass through unchanged because the line is plain text.
    const struct
    {
        QString species;
        QString owner;
        QString symbol;
        QString ownerLine;
    } rows[] = {
        {u"dog"_s, u"Anna <b>Muster</b> & Co"_s, u"pawprint"_s, u"Besitzer: Anna <b>Muster</b> & Co"_s},
        {u"cat"_s, u"Anna"_s, u"pawprint"_s, u"Besitzer: Anna"_s},
        {u"unknown"_s, u"  "_s, u"questionmark.circle"_s, u"Besitzer: Ohne Namen"_s},
        {u"ferret"_s, u"Anna"_s, u"questionmark.circle"_s, u"Besitzer: Anna"_s},
    };
    for (const auto &row : rows) {
        PetRecord record;
        record.species = PetSpecies::fromRawValue(row.species);
        record.ownerDisplayName = row.owner;
        EXPECT_EQ(PetCardModel::symbolName(record), row.symbol) << row.species.toStdString();
        EXPECT_EQ(PetCardModel::ownerLine(record), row.ownerLine) << row.species.toStdString();
    }
}

class PetCardModelTest : public PetCardFixture
{
};

TEST_F(PetCardModelTest, ReadsTheFurnishedCardWithItsVisitsInOrder)
{
    const Furnished furnished = furnish();
    PetCardModel &model = shownCard(pet);
    const PetDetail *detail = model.detail();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->pet.note, u"Mag keinen <b>Föhn</b> & keine Bürste"_s);
    EXPECT_EQ(PetCardModel::visitsHeader(*detail), u"Besuche (3)"_s);
    QList<QUuid> order;
    for (const VisitRecord &shown : detail->visits)
        order.append(shown.id);
    // Same day: the newer first; undated last.
    EXPECT_EQ(order, (QList<QUuid>{furnished.laterVisit, visit, furnished.undatedVisit}));
    ASSERT_TRUE(model.summary());
    // The summary is compared with one computed from the visits read on their own. The fixed
    // amount of 4500 cents below then keeps both sides from being wrong in the same way.
    EXPECT_EQ(*model.summary(), CardSummary::summary(store.repository.cardVisits(SectionOwner::pet(pet))));
    EXPECT_EQ(model.summary()->revenue.cents, 4500);
    EXPECT_EQ(model.tags().flags.size(), 1);
    EXPECT_TRUE(model.notices().isEmpty());
}

TEST_F(PetCardModelTest, AVisitInTheTrashLeavesListCountAndSummary)
{
    const Furnished furnished = furnish();
    PetCardModel &model = shownCard(pet);
    // The visit goes to the trash after the card is shown, so the count must fall from 3 to 2
    // through a refresh. This visit carried all of the card's revenue, which therefore drops from
    // 4500 cents to 0.
    moveToTrash(TrashRootType::Visit, visit);
    ASSERT_NE(model.detail(), nullptr);
    EXPECT_EQ(PetCardModel::visitsHeader(*model.detail()), u"Besuche (2)"_s);
    EXPECT_EQ(model.detail()->visits.first().id, furnished.laterVisit);
    ASSERT_TRUE(model.summary());
    EXPECT_EQ(model.summary()->revenue.cents, 0);
}

TEST_F(PetCardModelTest, ACommitElsewhereRefreshesTheShownCardOnly)
{
    PetCardModel &model = shownCard(pet);
    int changes = 0;
    // Counts signals from here on, so the initial load is not included. A commit that leaves this
    // pet's data alone must not announce a change.
    QObject::connect(&model, &CardModel::stateChanged, [&] { ++changes; });
    commitElsewhere();
    EXPECT_EQ(changes, 0);

    // Trash and restore from elsewhere: the card follows without reopening.
    moveToTrash(TrashRootType::Pet, pet);
    EXPECT_EQ(model.state().phase(), LoadPhase::NotFound);
    EXPECT_EQ(model.notFoundTitle(), u"Tier im Papierkorb"_s);
    // The pet is the only thing in the trash, so the first item is its entry. Restoring takes the
    // id of the trash entry, not the id of the pet.
    store.repository.restoreFromTrash(store.repository.trashItems().value(0).entry.id, TrashGate{});
    EXPECT_EQ(model.state().phase(), LoadPhase::Loaded);

    // A hidden card does not follow the store: it still says Loaded while its pet lies in the
    // trash, and catches up as soon as it is shown again.
    model.setShown(false);
    moveToTrash(TrashRootType::Pet, pet);
    EXPECT_EQ(model.state().phase(), LoadPhase::Loaded);
    model.setShown(true);
    EXPECT_EQ(model.state().phase(), LoadPhase::NotFound);
}

TEST_F(PetCardModelTest, AReloadReadsThePetNotTheStore)
{
    const Furnished furnished = furnish();
    PetCardModel &model = shownCard(pet);
    // Taking the tag off and putting it back leaves the data as it was, yet gives the hidden card
    // a reason to reload. The counter is created after both writes, so it sees only the selects
    // made by showing the card.
    const auto readsAfterToggle = [&] {
        model.setShown(false);
        store.repository.setTag(furnished.bites, SectionOwner::pet(pet), false);
        store.repository.setTag(furnished.bites, SectionOwner::pet(pet), true);
        const QueryCounter reads(store.context());
        model.setShown(true);
        return reads.selects();
    };
    // This run's count is dropped, so that the measured run follows an identical one. The same is
    // done after the new pets are saved, which keeps the two numbers comparable.
    readsAfterToggle();
    const qint64 before = readsAfterToggle();

    // Forty more pets with visits: the card reads no more than before.
    for (int index = 0; index < 40; ++index) {
        // Each new pet has its own client and two visits, 80 visits in all. A reload that walked
        // the whole store would need more selects than `before`.
        PetMO *other = addPet(addClient(store.context(), u"Kunde "_s + QString::number(index)), u"Rex"_s);
        addVisit(other);
        addVisit(other);
    }
    store.context().save();
    readsAfterToggle();
    EXPECT_EQ(readsAfterToggle(), before);
}

TEST_F(PetCardModelTest, AFailedTagReadIsShownAndKeepsTheFlags)
{
    furnish();
    PetCardModel &model = shownCard(pet);
    ASSERT_EQ(model.tags().flags.size(), 1);

    TagDefinitionMO *damaged = addTagDefinition(store.context(), u"group"_s);
    // A definition without a kind makes the tag read throw. The card is already loaded with one
    // flag, so the commit that follows tests a failing refresh, not a failing first load.
    damaged->setValue(TagDefinitionMO::Kind, StoreValue());
    store.context().save();
    commitElsewhere();
    const QString error = thrownMessage([&] { store.repository.cardTags(SectionOwner::pet(pet)); });
    ASSERT_FALSE(error.isEmpty());
    EXPECT_EQ(model.notices(), QStringList{u"Markierungen konnten nicht geladen werden: "_s + error});
    // The flag from the last good read stays on the card beside the notice.
    EXPECT_EQ(model.tags().flags.size(), 1);
}

TEST_F(PetCardModelTest, DeletingMovesThePetAndLeavesThePetRoute)
{
    PetCardModel &model = shownCard(pet);
    MainNavigation navigation(SidebarSection::Pets);
    navigation.selectEntry(DetailRoute::pet(pet), false);
    // The model does not leave the card by itself: whoever shows it must react to deleted() and
    // pass in the navigation. The connection has to exist before confirm(), which is what sets the
    // deletion off.
    QObject::connect(&model.deletionFlow(), &TrashDeletionFlow::deleted,
                     [&] { model.leaveCard(&navigation); });

    // This only raises a request. The pet moves to the trash once that same request is handed to
    // confirm().
    model.requestDeletion();
    ASSERT_TRUE(model.deletionFlow().request());
    model.deletionFlow().confirm(*model.deletionFlow().request());
    EXPECT_TRUE(model.inTrash());
    EXPECT_EQ(model.state().phase(), LoadPhase::NotFound);
    EXPECT_EQ(navigation.selection(), std::nullopt);
}

} // namespace
