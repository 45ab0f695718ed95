#pragma once

#include "repositories/RepositoryStore.h"

#include <QtCore/QString>

#include <functional>
#include <optional>

class QWidget;

/**
 * A store with the client Anna Muster, her dog Bello and one booking intake to decide; tests
 * shape the booking before they open the card's model over it.
 */
class IntakeCardStore
{
public:
    IntakeCardStore();

    StoreContext &context() { return store.context(); }
    /** Saves the changed booking without raising the revision, as if it had always been so. */
    void changeBooking(const std::function<void(BookingIntakePayloadV5 &)> &change);
    std::optional<IntakeDecision> storedDecision() const;
    /** A proposed fact of Bello's that came with the booking. */
    PetObservationMO *addProposedFact(const QString &kind, const QString &textValue);
    /** Shoots a section of the card, made by `make` in a card-wide frame, light and dark. */
    static void shootSection(const QString &name, const std::function<QWidget *(QWidget *frame)> &make);

    RepositoryStore store;
    ClientMO *anna = nullptr;
    PetMO *bello = nullptr;
    BookingIntakeMO *booking = nullptr;
    QUuid bookingID;
};
