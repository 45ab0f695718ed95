#pragma once

#include "base/json/JSONValue.h"
#include "features/trash/TrashScreenFixture.h"
#include "sync/payloads/BookingIntakePayloadV5.h"

#include <functional>

/**
 * Anna Muster, her dog Bello and his visit of 01.03.2026 in a saved store, with bookings added
 * per test: a salon booking in state "needs_match" unless the test changes the payload.
 */
class IntakeCardFixture : public TrashScreenFixture
{
protected:
    using Edit = std::function<void(BookingIntakePayloadV5 &)>;

    /** Saves the booking in a commit of its own, which raises the revision. */
    QUuid addBooking(const Edit &edit = {}, qint64 number = 4711);
    /** Changes a saved booking in a commit. */
    void editBooking(const QUuid &id, const Edit &edit);
    /** Links the booking to Anna, Bello and the visit, as the server does for state "linked". */
    void linkAll(BookingIntakePayloadV5 &payload) const;
    /** Booking data with every field the card shows, some with markup. */
    static JSONValue bookingData();
    /** Runs the reloads queued after commits. */
    static void settle();
};
