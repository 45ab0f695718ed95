/*
 * Writes test bookings into a store and hands out one list model over it. A booking goes through
 * the payload of its row and is saved before its id is returned, so a later load finds it. The
 * list is built on first use; bookings added before that are part of its first load.
 */
#include "IntakeListFixture.h"

#include "base/json/JSONValue.h"
#include "support/ModelStore.h"

using namespace Qt::StringLiterals;

IntakeListFixture::IntakeListFixture() = default;

IntakeListFixture::~IntakeListFixture() = default;

QUuid IntakeListFixture::writeBooking(StoreContext &context, const ListBooking &booking)
{
    BookingIntakeMO *row = addBookingIntake(context, booking.number);
    BookingIntakePayloadV5 payload = row->makePayload();
    payload.state = booking.state;
    // An offset of 0 is a real start at the test instant; just an absent offset leaves the booking
    // without one.
    payload.startAt = booking.startAfter ? std::optional(testInstant(*booking.startAfter)) : std::nullopt;
    payload.sourceChanged = booking.sourceChanged;
    payload.sourcePresence = booking.sourcePresence;
    JSONValue::Object snapshot;
    if (booking.customerName)
        snapshot.insert_or_assign(u"customerName"_s, JSONValue::fromString(*booking.customerName));
    if (booking.animalName)
        snapshot.insert_or_assign(u"animalName"_s, JSONValue::fromString(*booking.animalName));
    if (booking.animalType)
        snapshot.insert_or_assign(u"animalType"_s, JSONValue::fromString(*booking.animalType));
    // With no customer or animal field set, the payload keeps the snapshot it came with instead of
    // getting an empty object.
    if (!snapshot.empty())
        payload.snapshot = JSONValue::fromObject(snapshot);
    payload.clientID = booking.clientID;
    payload.petID = booking.petID;
    payload.visitID = booking.visitID;
    row->apply(payload);
    context.save();
    return *row->id();
}

QUuid IntakeListFixture::addClientAndPet(const QString &client, const QString &pet, QUuid *clientID)
{
    ClientMO *owner = addClient(store.context(), client);
    PetMO *row = addPet(owner, pet);
    row->setSpecies(u"dog"_s);
    store.context().save();
    if (clientID)
        *clientID = *owner->id();
    return *row->id();
}

IntakeListModel &IntakeListFixture::list()
{
    if (!m_list) {
        // Showing the list makes it load, so the window callback is set first.
        m_list = std::make_unique<IntakeListModel>(store.repository, &navigation, [] { return listNow(); });
        m_list->setOpenWindow([this](const DetailRoute &route) { windows.append(route); });
        m_list->setShown(true);
    }
    return *m_list;
}

QList<qint64> IntakeListFixture::rowNumbers()
{
    QList<qint64> numbers;
    for (const IntakeListItem &item : list().rows())
        numbers.append(item.record.sourceBookingID);
    return numbers;
}
