#pragma once

#include "features/trash/TrashScreenFixture.h"

#include <QtCore/QUuid>

#include <memory>

class VisitCardModel;

/**
 * The card of Bello's visit of 01.03.2026 over a saved store (Anna Muster's dog). furnish()
 * gives it the full card; the cards are shown, as the screens show them.
 */
class VisitCardFixture : public TrashScreenFixture
{
protected:
    explicit VisitCardFixture(StoreEnvironment environment = StoreEnvironment::Development);
    ~VisitCardFixture() override;

    /**
     * 45,00 € with 5,00 € tip by card, 75 minutes ("60 Min." planned), texts with markup, care
     * products and blades, provenance, the section "Allergien", the important flag "Beißt", one
     * legacy record, and a booking (Nr. 4711) with a weight and a rejected age; the visit's own
     * note fact and a rejected own behaviour fact. Saved without a commit.
     */
    QUuid furnish();
    /** The booking behind the visit; its facts are added by the test. */
    QUuid addBooking(const QString &presence = QStringLiteral("present"));
    /** A fact of Bello recorded with the visit. */
    PetObservationMO *addVisitFact(const QString &kind, const QString &status,
                                   const std::optional<QUuid> &intakeID = std::nullopt);

    /** A model of the card, shown. */
    VisitCardModel &shownCard(const QUuid &visitID);
    /** A commit that has nothing to do with the visit: a client of its own. */
    void commitElsewhere();
    VisitMO &visitRow();

    std::unique_ptr<VisitCardModel> card;
};
