/*
 * Checks that intakeItem finds the booking linked to a visit, gives nothing when no booking is
 * linked, and needs only one query for it.
 */
#include "PetFactFixture.h"
#include "QueryCounter.h"

#include "support/TestSupport.h"

using namespace Qt::StringLiterals;

namespace {

// Sets the link through the payload and leaves saving to the caller.
void linkIntakeToVisit(BookingIntakeMO *intake, const VisitMO *visit)
{
    BookingIntakePayloadV5 payload = intake->makePayload();
    payload.visitID = *visit->id();
    intake->apply(payload);
}

class IntakeReads : public PetFactFixture
{
};

TEST_F(IntakeReads, VisitWithoutBookingHasNone)
{
    VisitMO *visit = addVisit(bello);
    addBookingIntake(context(), 11);
    context().save();

    EXPECT_EQ(repository.intakeItem(*visit->id()), std::nullopt);
}

TEST_F(IntakeReads, FindsTheBookingOfTheVisitWithOneQueryAndIgnoresTheTrash)
{
    VisitMO *visit = addVisit(bello);
    VisitMO *other = addVisit(bello);
    // A booking of another visit comes first, so a lookup that took just any row would return
    // number 11 and not 12.
    BookingIntakeMO *ofOther = addBookingIntake(context(), 11);
    linkIntakeToVisit(ofOther, other);
    BookingIntakeMO *booking = addBookingIntake(context(), 12);
    linkIntakeToVisit(booking, visit);
    addTrashEntry(context(), TrashRootType::Visit, *visit->id());
    context().save();

    // Created after the save, so that only the lookup itself is counted.
    QueryCounter selects(context(), "BookingIntake");
    const std::optional<BookingIntakeRecord> found = repository.intakeItem(*visit->id());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->sourceBookingID, 12);
    EXPECT_EQ(*found, booking->makeRecord());
    EXPECT_EQ(selects.selects(), 1);
}

} // namespace
