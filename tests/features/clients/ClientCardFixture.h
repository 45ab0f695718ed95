#pragma once

#include "features/trash/TrashScreenFixture.h"

#include <QtCore/QUuid>

#include <memory>

class ClientCardModel;

/**
 * Anna Muster's card over a saved store: her dog Bello with one visit of 01.03.2026. furnish()
 * gives her the full card; the cards are shown, as the screens show them.
 */
class ClientCardFixture : public TrashScreenFixture
{
protected:
    explicit ClientCardFixture(StoreEnvironment environment = StoreEnvironment::Development);
    ~ClientCardFixture() override;

    /** Saved without a commit, so that a card made afterwards reads it as it stands. */
    struct Furnished
    {
        QUuid secondBello;
        QUuid minka;
        QUuid bites;
        QUuid regulars;
    };
    /**
     * Köln, a note, a labelled phone and an e-mail address; a second Bello without breed like the
     * first, the cat Minka (Perser) and the pet "Kiwi" of unknown species; Bello's visit with 45 €;
     * the section "Allergien"; the important flag "Beißt", the group "Stammkunde" and the colour
     * red.
     */
    Furnished furnish();

    /** A saved legacy record of Anna's; a damaged one lacks its content hash. */
    void addImportRecord(bool damaged = false);

    /** A model of the card, shown. */
    ClientCardModel &shownCard(const QUuid &clientID);
    /** Renames Anna through the repository, as the client form does. */
    void rename(const QString &name);

    std::unique_ptr<ClientCardModel> card;
};
