/*
 * Drives the card's model over a real store and checks what it shows, stores and signals. Each
 * test saves a booking, opens a model on it with shownCard(), then acts on the model or changes
 * the store behind it. Showing the card and calling reload() read at once, while commits only
 * queue a reload that settle() has to run. Assertions placed before settle() therefore check the
 * immediate effect, and those after it the reloaded state.
 */
#include "IntakeCardFixture.h"

#include "domain/navigation/DetailRoute.h"
#include "features/intake/IntakeCardModel.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "support/SaveFaultInjector.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

class IntakeCardModelTest : public IntakeCardFixture
{
protected:
    // Showing the card loads it at once, so callers can read the result without settle(). A second
    // call replaces the model and leaves references to the earlier one dangling.
    IntakeCardModel &shownCard(const QUuid &id)
    {
        card = std::make_unique<IntakeCardModel>(store.repository, id);
        card->setShown(true);
        return *card;
    }
    // Reads the row in the store, not the model, so it tells what was really saved. The booking
    // must still exist.
    std::optional<IntakeDecision> storedDecision(const QUuid &id)
    {
        return store.context().fetchObject<BookingIntakeMO>(BookingIntakeMO::entityName, id)->makeRecord().decision;
    }
    // Counts the rows of all bookings, so a test compares it with a count taken beforehand.
    qint64 outboxRows() { return store.context().count(PendingMutationMO::entityName); }

    std::unique_ptr<IntakeCardModel> card;
};

TEST_F(IntakeCardModelTest, AReloadFindsTheBookingAndLosesItWhenItIsGone)
{
    const QUuid id = addBooking();
    IntakeCardModel &model = shownCard(id);
    ASSERT_TRUE(model.item());
    EXPECT_TRUE(model.isLoaded());
    EXPECT_EQ(model.windowTitle(), model.item()->record.title());
    EXPECT_TRUE(model.showsAssignSection());
    ASSERT_TRUE(model.nextStep());

    // Created after the first load, so it counts only the change from the booking's title to the
    // general one.
    QSignalSpy titles(&model, &IntakeCardModel::windowTitleChanged);
    store.repository.performCommit(MutationOrigin::User, [&](const auto &) {
        store.context().deleteObject(store.context().fetchObject<BookingIntakeMO>(BookingIntakeMO::entityName, id));
    });
    settle();
    EXPECT_FALSE(model.item());
    // A deleted booking is no error: both the item and the error are empty, which sets it apart
    // from a failed read.
    EXPECT_FALSE(model.loadError());
    EXPECT_FALSE(model.nextStep());
    EXPECT_EQ(model.windowTitle(), u"Termineingang"_s);
    EXPECT_EQ(titles.size(), 1);
}

TEST_F(IntakeCardModelTest, AFailedOverviewReadIsAnErrorNotAMissingBooking)
{
    const QUuid id = addBooking();
    // Plain SQL changes the column without raising the revision. The commit that follows raises
    // it, so the card cannot be served an overview kept from before the change.
    store.context().database().execute(u"UPDATE BookingIntake SET candidatesJSON = X'7B22'"_s);
    commitElsewhere();
    IntakeCardModel &model = shownCard(id);
    // Loaded means that the read has finished, even when it failed; only loadError() tells this
    // state from a missing booking.
    EXPECT_TRUE(model.isLoaded());
    EXPECT_FALSE(model.item());
    ASSERT_TRUE(model.loadError());
    EXPECT_FALSE(model.loadError()->isEmpty());
    EXPECT_EQ(model.windowTitle(), u"Termineingang"_s);
}

TEST_F(IntakeCardModelTest, AFailedCandidatesReadIsShownInPlaceOfTheCandidates)
{
    const QUuid id = addBooking([this](BookingIntakePayloadV5 &payload) {
        IntakeCandidates candidates;
        candidates.client = QList<QUuid>{client};
        payload.candidates = candidates;
    });
    IntakeCardModel &model = shownCard(id);
    ASSERT_EQ(model.candidates().size(), 1);
    EXPECT_FALSE(model.candidatesError());

    // The overview is kept for this revision; only the candidates read the clients again.
    store.context().database().execute(u"ALTER TABLE Client RENAME TO ClientGone"_s);
    // Reads directly, with no commit and no settle(), so the revision stays the same and the
    // renamed table is met by the candidates alone.
    model.reload();
    ASSERT_TRUE(model.item());
    EXPECT_TRUE(model.candidates().isEmpty());
    ASSERT_TRUE(model.candidatesError());
    EXPECT_TRUE(model.candidatesError()->startsWith(u"Passende Karten konnten nicht geladen werden: "_s));
}

TEST_F(IntakeCardModelTest, AChosenClientOrPetMovedToTheTrashIsNoLongerChosen)
{
    const QUuid id = addBooking();
    IntakeCardModel &model = shownCard(id);
    model.setChosenClient(client);
    model.setChosenPet(pet);
    EXPECT_EQ(model.chosenClientPets().size(), 1);

    // The pet goes first, to show that losing it clears only the pet and keeps the client chosen.
    // Trashing the client afterwards clears that choice and its list of pets too.
    moveToTrash(TrashRootType::Pet, pet);
    settle();
    EXPECT_EQ(model.chosenClient(), client);
    EXPECT_EQ(model.chosenPet(), std::nullopt);

    moveToTrash(TrashRootType::Client, client);
    settle();
    EXPECT_EQ(model.chosenClient(), std::nullopt);
    EXPECT_TRUE(model.chosenClientPets().isEmpty());
}

TEST_F(IntakeCardModelTest, ADecisionLocksTheButtonsAtOnceAndASecondOneIsRefused)
{
    const QUuid id = addBooking();
    IntakeCardModel &model = shownCard(id);
    EXPECT_FALSE(model.decisionsLocked());
    const qint64 rows = outboxRows();

    EXPECT_TRUE(model.decide(IntakeCardModel::makeDecision(IntakeDecision::Action::CreateClient)));
    EXPECT_TRUE(model.decisionsLocked());
    // No reload has run yet, so this refusal rests on the lock that the first decision set. One
    // new outbox row and the stored CreateClient prove that Dismiss wrote nothing.
    EXPECT_FALSE(model.decide(IntakeCardModel::makeDecision(IntakeDecision::Action::Dismiss)));
    EXPECT_EQ(outboxRows(), rows + 1);
    EXPECT_EQ(storedDecision(id)->action, IntakeDecision::Action::CreateClient);

    // After the reload the booking itself waits for transfer.
    settle();
    ASSERT_TRUE(model.item());
    EXPECT_TRUE(model.item()->waitingForTransfer());
    EXPECT_TRUE(model.decisionsLocked());
}

TEST_F(IntakeCardModelTest, AFailedDecisionKeepsItsMessageThroughReloadsUntilOneSucceeds)
{
    const QUuid id = addBooking();
    IntakeCardModel &model = shownCard(id);
    QSignalSpy messages(&model, &IntakeCardModel::messageChanged);
    {
        // The faults last as long as this object; the block ends them, so that the same decision
        // can succeed further down.
        SaveFaultInjector faults(store.context());
        // Only the outbox write fails, yet no decision may remain on the booking: both belong to
        // one commit and are undone together.
        faults.failWritesTo(PendingMutationMO::entityName);
        EXPECT_FALSE(model.decide(IntakeCardModel::makeDecision(IntakeDecision::Action::CreateClient)));
    }
    ASSERT_TRUE(model.message());
    EXPECT_FALSE(model.message()->isEmpty());
    EXPECT_FALSE(model.decisionsLocked());
    EXPECT_EQ(storedDecision(id), std::nullopt);

    commitElsewhere();
    settle();
    EXPECT_TRUE(model.message());

    EXPECT_TRUE(model.decide(IntakeCardModel::makeDecision(IntakeDecision::Action::CreateClient)));
    EXPECT_EQ(model.message(), std::nullopt);
    // One signal for the message appearing and one for it being cleared; the reload in between
    // adds none.
    EXPECT_EQ(messages.size(), 2);
}

TEST_F(IntakeCardModelTest, EachStatusCardActionDoesItsOwnThing)
{
    // An action either asks for a screen or stores a decision. An empty `stored` stands for the
    // first kind, where the booking must stay undecided.
    struct Case
    {
        const char *name;
        IntakeNextStep::Action action;
        std::optional<IntakeDecision::Action> stored;
    };
    const std::vector<Case> cases{
        {"complete", IntakeNextStep::Action::completeVisit(visit), std::nullopt},
        {"open", IntakeNextStep::Action::openVisit(visit), std::nullopt},
        {"retry", IntakeNextStep::Action::retry(), IntakeDecision::Action::Retry},
        {"dismiss", IntakeNextStep::Action::dismiss(), IntakeDecision::Action::Dismiss},
    };
    // All cases share one store, so each booking gets a number of its own: 101 to 104.
    qint64 number = 100;
    for (const Case &c : cases) {
        const QUuid id = addBooking({}, ++number);
        IntakeCardModel &model = shownCard(id);
        QSignalSpy forms(&model, &IntakeCardModel::visitFormRequested);
        QList<DetailRoute> pushes;
        QObject::connect(&model, &IntakeCardModel::pushRequested, &model,
                         [&pushes](const DetailRoute &route) { pushes.append(route); });
        model.perform(c.action);

        const bool completes = c.action.kind == IntakeNextStep::Action::Kind::CompleteVisit;
        const bool opens = c.action.kind == IntakeNextStep::Action::Kind::OpenVisit;
        ASSERT_EQ(forms.size(), completes ? 1 : 0) << c.name;
        ASSERT_EQ(pushes.size(), opens ? 1 : 0) << c.name;
        if (completes) {
            EXPECT_EQ(forms.first().first().value<QUuid>(), visit);
        }
        if (opens) {
            EXPECT_EQ(pushes.first(), DetailRoute::visit(visit));
        }
        const auto decision = storedDecision(id);
        // Reduces the stored decision to its action, so that one comparison covers both "nothing
        // stored" and "the right action stored".
        EXPECT_EQ(decision ? std::optional(decision->action) : std::nullopt, c.stored) << c.name;
        if (decision) {
            EXPECT_EQ(decision->clientID, std::nullopt) << c.name;
            EXPECT_EQ(decision->petID, std::nullopt) << c.name;
        }
    }
}

TEST_F(IntakeCardModelTest, ABurstOfCommitsGivesOneReload)
{
    const QUuid id = addBooking();
    IntakeCardModel &model = shownCard(id);
    QSignalSpy changes(&model, &IntakeCardModel::changed);
    editBooking(id, [](BookingIntakePayloadV5 &payload) { payload.sourceStatus = u"confirmed"_s; });
    commitElsewhere();
    editBooking(id, [](BookingIntakePayloadV5 &payload) { payload.sourceStatus = u"moved"_s; });
    // Three commits have passed and nothing has been read, since the reload waits in the event
    // queue. settle() then runs it once, and that single read already finds the last value,
    // "moved".
    EXPECT_EQ(changes.size(), 0);
    settle();
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(model.item()->record.sourceStatus, u"moved"_s);

    // A hidden card reads nothing until it is shown again.
    model.setShown(false);
    commitElsewhere();
    settle();
    EXPECT_EQ(changes.size(), 1);
    model.setShown(true);
    // Showing the card again catches up at once, without settle(): the count goes from 1 to 2.
    EXPECT_EQ(changes.size(), 2);
}

} // namespace
