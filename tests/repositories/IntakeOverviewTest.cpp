/*
 * Checks the list of booking intakes that intakeOverview returns: its order, how booked texts
 * become names and species, and when a kept list must be renewed. Tests that need rows make them
 * with the fixture's booking helper, save, and then read the overview through the repository.
 * Booked texts must come through unchanged, but blank ones count as absent. After a commit the
 * next read must show the change, even if it touched only a linked pet or a fact.
 */
#include "PetFactFixture.h"

#include "base/json/JSONValue.h"
#include "persistence/errors/CRMError.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/store/FetchRequest.h"
#include "support/TestSupport.h"

using namespace Qt::StringLiterals;

namespace {

class IntakeOverviewReads : public PetFactFixture
{
protected:
    // Adds a booking and then rewrites its payload, so fields not named here keep what
    // addBookingIntake gave them. It doesn't save; the caller must do so before reading.
    BookingIntakeMO *booking(qint64 number, std::optional<QDateTime> start,
                             const JSONValue::Object &snapshot = {})
    {
        BookingIntakeMO *row = addBookingIntake(context(), number);
        BookingIntakePayloadV5 payload = row->makePayload();
        payload.startAt = start;
        // An empty snapshot argument means that the default one stays, not that the booking gets
        // an empty one.
        if (!snapshot.empty())
            payload.snapshot = JSONValue::fromObject(snapshot);
        row->apply(payload);
        return row;
    }
};

TEST_F(IntakeOverviewReads, NewestStartFirstThenHigherNumberAndUndatedLast)
{
    booking(1, std::nullopt);
    // Bookings 2 and 3 share a start, so the higher number goes first; 4 starts later and leads,
    // and 1 has no start and comes last.
    booking(2, testInstant(100));
    booking(3, testInstant(100));
    booking(4, testInstant(200));
    context().save();

    QList<qint64> order;
    for (const IntakeListItem &item : repository.intakeOverview().items)
        order.append(item.record.sourceBookingID);
    EXPECT_EQ(order, (QList<qint64>{4, 3, 2, 1}));
}

TEST_F(IntakeOverviewReads, BookingDataIsKeptAsData)
{
    // Markup, a control character, a line break and 100000 further characters check that the name
    // is neither escaped, cleaned nor cut.
    const QString markup = u"<b>Anna</b> & \u0007\n"_s + QString(100000, u'x');
    booking(1, std::nullopt, {{u"customerName"_s, JSONValue::fromString(markup)},
                              {u"animalName"_s, JSONValue::fromString(u"<i>Bello</i>"_s)},
                              {u"animalType"_s, JSONValue::fromString(u" Katze"_s)}});
    context().save();

    const IntakeListItem item = repository.intakeOverview().items.first();
    EXPECT_EQ(item.clientName, markup);
    EXPECT_EQ(item.petName, u"<i>Bello</i>"_s);
    EXPECT_EQ(item.species, PetSpecies(PetSpeciesValue::Cat));
}

TEST_F(IntakeOverviewReads, BlankBookedTextsReadAsNothing)
{
    // Text of nothing but white space gives no name and no species, while the filled field beside
    // it is still read.
    booking(1, std::nullopt, {{u"customerName"_s, JSONValue::fromString(u" \n"_s)},
                              {u"animalName"_s, JSONValue::fromString(u"Bello"_s)},
                              {u"animalType"_s, JSONValue::fromString(u"\t"_s)}});
    context().save();

    const IntakeListItem item = repository.intakeOverview().items.first();
    EXPECT_EQ(item.clientName, std::nullopt);
    EXPECT_EQ(item.petName, u"Bello"_s);
    EXPECT_EQ(item.species, std::nullopt);
}

TEST_F(IntakeOverviewReads, SpeciesFromBooking)
{
    EXPECT_EQ(CRMRepository::species(std::nullopt), std::nullopt);
    EXPECT_EQ(CRMRepository::species(u"\tHund "_s), PetSpecies(PetSpeciesValue::Dog));
    EXPECT_EQ(CRMRepository::species(u"cat"_s), PetSpecies(PetSpeciesValue::Cat));
    EXPECT_EQ(CRMRepository::species(u"Hamster"_s), PetSpecies(PetSpeciesValue::Unknown));
    // Called directly, an empty text gives Unknown and only a missing one gives no species. The
    // overview differs: there a blank animalType reads as none.
    EXPECT_EQ(CRMRepository::species(u""_s), PetSpecies(PetSpeciesValue::Unknown));
}

TEST_F(IntakeOverviewReads, ADamagedRowFailsTheOverviewVisibly)
{
    booking(1, std::nullopt);
    context().save();
    // The SQL writes past the row objects, so the damage is first met when the overview reads the
    // table. The whole read must then fail and name the entity, not skip the row.
    context().database().execute(u"UPDATE BookingIntake SET candidatesJSON = X'7B22'"_s);

    try {
        repository.intakeOverview();
        ADD_FAILURE();
    } catch (const CRMError &error) {
        EXPECT_EQ(error.kind(), CRMError::Kind::CorruptRecord);
        EXPECT_EQ(error.entity(), SyncEntityType::BookingIntake);
    }
}

TEST_F(IntakeOverviewReads, KeptUntilTheNextCommit)
{
    BookingIntakeMO *row = booking(1, std::nullopt);
    context().save();
    // These two reads come before the decision, so an overview kept from them would still show it
    // as not queued.
    EXPECT_EQ(repository.intakeOverview().items.size(), 1);
    EXPECT_EQ(repository.intakeOverview().badgeCount(), 1);

    repository.decideIntake(*row->id(), decisionTo(IntakeDecision::Action::CreateClient));
    const IntakeListItem item = repository.intakeOverview().items.first();
    EXPECT_TRUE(item.decisionQueued);
    EXPECT_FALSE(item.decisionStuck);
    EXPECT_TRUE(item.waitingForTransfer());
}

TEST_F(IntakeOverviewReads, KeptItemsFollowTheirLinkedCardsAndFacts)
{
    BookingIntakeMO *row = booking(1, std::nullopt);
    BookingIntakePayloadV5 payload = row->makePayload();
    // Once linked, the item takes its pet name from the pet's row, as the Bello expected below
    // shows.
    payload.state = u"linked"_s;
    payload.clientID = anna->id();
    payload.petID = bello->id();
    row->apply(payload);
    context().save();
    EXPECT_EQ(repository.intakeOverview().items.first().petName, u"Bello"_s);

    // The commit changes the pet and adds a fact but leaves the booking row alone. The kept item
    // must still follow: Bruno as the name, one proposed fact and a place in the Changes section.
    repository.performCommit(MutationOrigin::User, [&](const CommitContext &) {
        bello->setName(u"Bruno"_s);
        addFact(bello, PetFactKindValue::Note, std::nullopt, PetFactStatusValue::Proposed)->setIntakeID(row->id());
    });
    const IntakeListItem item = repository.intakeOverview().items.first();
    EXPECT_EQ(item.petName, u"Bruno"_s);
    EXPECT_EQ(item.proposedFacts.size(), 1);
    EXPECT_TRUE(item.sections.contains(IntakeSection::Changes));
}

} // namespace
