/*
 * Builds a small store and saves straight through its context instead of a repository commit, so
 * nothing here raises the revision. Tests therefore shape the booking and its facts first and open
 * the model afterwards.
 */
#include "IntakeCardStore.h"
#include "features/ViewShots.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

using namespace Qt::StringLiterals;

IntakeCardStore::IntakeCardStore()
{
    anna = addClient(context(), u"Anna Muster"_s);
    bello = addPet(anna, u"Bello"_s);
    booking = addBookingIntake(context());
    context().save();
    bookingID = *booking->id();
}

void IntakeCardStore::changeBooking(const std::function<void(BookingIntakePayloadV5 &)> &change)
{
    BookingIntakePayloadV5 payload = booking->makePayload();
    change(payload);
    booking->apply(payload);
    context().save();
}

std::optional<IntakeDecision> IntakeCardStore::storedDecision() const
{
    return booking->makeRecord().decision;
}

PetObservationMO *IntakeCardStore::addProposedFact(const QString &kind, const QString &textValue)
{
    PetObservationMO *fact = addPetObservation(context(), *bello->id());
    fact->setKind(kind);
    fact->setStatus(u"proposed"_s);
    fact->setSourceKind(u"booking"_s);
    fact->setTextValue(textValue);
    fact->setIntakeID(bookingID);
    context().save();
    return fact;
}

void IntakeCardStore::shootSection(const QString &name, const std::function<QWidget *(QWidget *frame)> &make)
{
    // The frame is built anew on each call, so every picture gets a section made under its own
    // colour scheme.
    ViewShots::shootLightAndDark([&](const QString &suffix) {
        QWidget frame;
        auto *layout = new QVBoxLayout(&frame);
        layout->addWidget(make(&frame));
        // Takes up spare height, so the section keeps its own height at the top.
        layout->addStretch();
        frame.show();
        // Delivers pending layout requests before the height is measured.
        QCoreApplication::sendPostedEvents();
        // heightForWidth() gives -1 when nothing in the layout depends on the width; the size
        // hint's height is used then.
        const int height = frame.heightForWidth(620);
        frame.resize(620, height > 0 ? height : frame.sizeHint().height());
        ViewShots::shoot(frame, name + suffix, false);
    });
}
