#pragma once

#include "domain/clients/ClientDetail.h"
#include "features/shared/cards/CardModel.h"
#include "features/shared/widgets/LoadState.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QUuid>

class CRMRepository;
class TrashSyncState;

/**
 * The client card without widgets: what it read of one client at the last revision and the
 * texts of its rows; the reads beside the client's record, the flag removal and the delete are
 * the card's shared part.
 */
class ClientCardModel : public CardModel
{
    Q_OBJECT

public:
    ClientCardModel(CRMRepository &repository, const TrashSyncState &sync, const QUuid &clientID,
                    QObject *parent = nullptr);
    ~ClientCardModel() override;

    const QUuid &clientID() const { return m_clientID; }

    const LoadState<ClientDetail> &state() const { return m_state; }
    /** Null until the client is loaded. */
    const ClientDetail *detail() const { return m_state.value(); }

    LoadPhase loadPhase() const override { return m_state.phase(); }
    QString failureMessage() const override { return m_state.failureMessage(); }
    QString cardName() const override { return clientName(); }
    /** "Kunde im Papierkorb" or "Kunde nicht gefunden". */
    QString notFoundTitle() const override;

    // Texts

    /** The loaded client's name, "Ohne Namen" when blank, "Kunde" until loaded. */
    QString clientName() const;
    /** The city, "2 Hunde", "1 Katze", joined by " · "; empty when there is none of these. */
    static QString clientSubtitle(const ClientDetail &detail);
    /** The kind, and " · " with the label when there is one. */
    static QString contactLabel(const ContactRecord &contact);
    /** "Tiere (3)" */
    static QString petsHeader(const ClientDetail &detail);

    /** One pet row: two lines, the second in two styles. */
    struct PetRow
    {
        QUuid id;
        QString symbolName;
        QString name;
        /** " · " and the trimmed breed; empty without a breed. */
        QString breedSuffix;
        /** Species, and the sex unless unknown. */
        QString kind;
        /** " · 1 Besuch", and " · Nr. 1A2B" for a pet that looks like another. */
        QString detailSuffix;

        QString firstLine() const { return name + breedSuffix; }
        QString secondLine() const { return kind + detailSuffix; }

        friend bool operator==(const PetRow &, const PetRow &) = default;
    };
    static PetRow petRow(const PetRecord &pet, bool showsReference);
    /** The pets whose name and breed (or species) another pet of the client shares. */
    static QSet<QUuid> ambiguousPets(const QList<PetRecord> &pets);
    /** The loaded client's pets in order; none until loaded. */
    QList<PetRow> petRows() const;

    static QString deleteTitle();

protected:
    bool readDetail() override;

private:
    QUuid m_clientID;
    LoadState<ClientDetail> m_state;
};
