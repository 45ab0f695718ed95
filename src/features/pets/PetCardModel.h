#pragma once

#include "domain/pets/PetDetail.h"
#include "features/shared/cards/CardModel.h"
#include "features/shared/widgets/LoadState.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

class CRMRepository;
class TrashSyncState;

/**
 * The pet card without widgets: what it read of one pet at the last revision and the texts of
 * its header and sections; the reads beside the pet's record, the flag removal and the delete
 * are the card's shared part.
 */
class PetCardModel : public CardModel
{
    Q_OBJECT

public:
    PetCardModel(CRMRepository &repository, const TrashSyncState &sync, const QUuid &petID,
                 QObject *parent = nullptr);
    ~PetCardModel() override;

    const QUuid &petID() const { return m_petID; }

    const LoadState<PetDetail> &state() const { return m_state; }
    /** Null until the pet is loaded. */
    const PetDetail *detail() const { return m_state.value(); }

    LoadPhase loadPhase() const override { return m_state.phase(); }
    QString failureMessage() const override { return m_state.failureMessage(); }
    /** The loaded pet's name, "Ohne Namen" when blank, "Tier" until loaded. */
    QString cardName() const override;
    /** "Tier im Papierkorb" or "Tier nicht gefunden". */
    QString notFoundTitle() const override;

    // Texts

    /** "pawprint" for dogs and cats, "questionmark.circle" for any other species. */
    static QString symbolName(const PetRecord &pet);
    /** The owner's name, "Ohne Namen" when blank. */
    static QString ownerName(const PetRecord &pet);
    /** "Besitzer: " and the owner's name. */
    static QString ownerLine(const PetRecord &pet);
    /** "Besuche (3)", counting the visits the card lists. */
    static QString visitsHeader(const PetDetail &detail);
    static QString noVisitsText();
    static QString addVisitTitle();
    static QString deleteTitle();

protected:
    bool readDetail() override;

private:
    QUuid m_petID;
    LoadState<PetDetail> m_state;
};
