#pragma once

#include "features/trash/TrashScreenFixture.h"

#include <QtCore/QUuid>

#include <memory>

class PetCardModel;

/**
 * Bello's card over a saved store: Anna Muster's dog with one visit of 01.03.2026. furnish()
 * gives him the full card; the cards are shown, as the screens show them.
 */
class PetCardFixture : public TrashScreenFixture
{
protected:
    explicit PetCardFixture(StoreEnvironment environment = StoreEnvironment::Development);
    ~PetCardFixture() override;

    struct Furnished
    {
        QUuid laterVisit;
        QUuid undatedVisit;
        QUuid bites;
        QUuid weight;
    };
    /**
     * Breed "Pudel", sex male, a note with markup characters; a second visit on the same day
     * made later and an undated one; a weight of 12,5 kg; the section "Allergien"; the
     * important flag "Beißt".
     */
    Furnished furnish();

    /** A model of the card, shown. */
    PetCardModel &shownCard(const QUuid &petID);

    std::unique_ptr<PetCardModel> card;
};
