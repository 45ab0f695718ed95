/*
 * Writes bookings through the repository's commits, each time by the same round trip: take the
 * row's payload, let the test edit it, apply it back to the row. An open card only queues its
 * reload when a commit comes in, so a test calls settle() before it looks at the model again.
 */
#include "IntakeCardFixture.h"

#include "persistence/store/StoreContext.h"

#include <QtCore/QCoreApplication>

using namespace Qt::StringLiterals;

QUuid IntakeCardFixture::addBooking(const Edit &edit, qint64 number)
{
    QUuid id;
    store.repository.performCommit(MutationOrigin::User, [&](const auto &) {
        BookingIntakeMO *row = addBookingIntake(store.context(), number);
        BookingIntakePayloadV5 payload = row->makePayload();
        payload.state = u"needs_match"_s;
        // The Z makes this a UTC time, so the stored instant does not depend on the time zone of
        // the machine.
        payload.startAt = QDateTime::fromString(u"2026-03-01T09:30:00Z"_s, Qt::ISODate);
        // Runs after the defaults above, so a test can override them. The default argument is an
        // empty function, and calling that would throw.
        if (edit)
            edit(payload);
        row->apply(payload);
        id = *row->id();
    });
    return id;
}

// Fetches the row anew by its id inside the commit, so a test keeps only the id. Here edit is
// called unchecked and must be set.
void IntakeCardFixture::editBooking(const QUuid &id, const Edit &edit)
{
    store.repository.performCommit(MutationOrigin::User, [&](const auto &) {
        auto *row = store.context().fetchObject<BookingIntakeMO>(BookingIntakeMO::entityName, id);
        BookingIntakePayloadV5 payload = row->makePayload();
        edit(payload);
        row->apply(payload);
    });
}

void IntakeCardFixture::linkAll(BookingIntakePayloadV5 &payload) const
{
    payload.state = u"linked"_s;
    payload.reasonCode = u"existing_pet"_s;
    payload.clientID = client;
    payload.petID = pet;
    payload.visitID = visit;
}

JSONValue IntakeCardFixture::bookingData()
{
    const auto text = [](const QString &value) { return JSONValue::fromString(value); };
    // Weight and durations are strings, while the rabies answer is a real boolean. Tags, the
    // ampersand, the line break and the spaces around Pudel reveal a view that treats booking text
    // as markup or as tidy.
    return JSONValue::fromObject({
        {u"customerName"_s, text(u"Anna <b>Muster</b>"_s)},
        {u"phone"_s, text(u"0171 234567"_s)},
        {u"email"_s, text(u"anna@example.org"_s)},
        {u"customerCity"_s, text(u"Bremen"_s)},
        {u"animalName"_s, text(u"Bello"_s)},
        {u"animalType"_s, text(u"Hund"_s)},
        {u"breed"_s, text(u" Pudel "_s)},
        {u"animalSex"_s, text(u"male"_s)},
        {u"weightKg"_s, text(u"12.5"_s)},
        {u"ageText"_s, text(u"3 Jahre"_s)},
        {u"rabiesVaccinated"_s, JSONValue::fromBool(true)},
        {u"serviceName"_s, text(u"Waschen & Schneiden"_s)},
        {u"addons"_s, JSONValue::fromArray({JSONValue::fromObject({{u"name"_s, text(u"Krallen"_s)},
                                                                  {u"durationMin"_s, text(u"15"_s)}})})},
        {u"durationMin"_s, text(u"90"_s)},
        {u"bufferMin"_s, text(u"15"_s)},
        {u"customerNote"_s, text(u"Bitte <i>vorsichtig</i>\nam Ohr"_s)},
    });
}

void IntakeCardFixture::settle()
{
    // Handlers run by the first call can post further events; the second delivers those still
    // queued.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}
