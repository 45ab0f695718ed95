#pragma once

#include "domain/clients/OwnerChoice.h"
#include "domain/intake/IntakeCandidateCard.h"
#include "domain/intake/IntakeDecision.h"
#include "domain/intake/IntakeLinkedCards.h"
#include "domain/intake/IntakeOverview.h"
#include "domain/navigation/DetailRoute.h"
#include "domain/pets/PetRecord.h"
#include "domain/pets/facts/PetFactRecord.h"
#include "features/intake/IntakeNextStep.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

class CRMRepository;

/**
 * The intake card without widgets: what it read of one booking at the last revision, the
 * user's choices on the card (kept through reloads) and every decision the card makes. Reads
 * only while shown, once per burst of revisions; a card shown again after a change reads anew.
 */
class IntakeCardModel : public QObject
{
    Q_OBJECT

public:
    IntakeCardModel(CRMRepository &repository, const QUuid &intakeID, QObject *parent = nullptr);
    ~IntakeCardModel() override;

    CRMRepository &repository() const { return m_repository; }
    const QUuid &intakeID() const { return m_intakeID; }

    // What the last reload read

    /** A load has run (before that the card shows a progress indicator). */
    bool isLoaded() const { return m_loaded; }
    /** None while loading, when the booking is gone, or when the overview read failed. */
    const std::optional<IntakeListItem> &item() const { return m_item; }
    /** The failed overview read's German text; the card then says so instead of "not found". */
    const std::optional<QString> &loadError() const { return m_loadError; }
    const IntakeLinkedCards &cards() const { return m_cards; }
    /** The failed linked-cards read; the identity section says so above its rows. */
    const std::optional<QString> &cardsError() const { return m_cardsError; }
    const QList<IntakeCandidateCard> &candidates() const { return m_candidates; }
    /** The failed candidates read; the assignment section shows it in place of the candidates. */
    const std::optional<QString> &candidatesError() const { return m_candidatesError; }
    /** Refreshed only while the booking is to be assigned. */
    const QList<OwnerChoice> &clientChoices() const { return m_clientChoices; }
    /** The chosen client's pets in the repository's order; empty without a choice or after a failed read. */
    const QList<PetRecord> &chosenClientPets() const { return m_chosenClientPets; }
    /** The pet's most current active fact of a proposed fact's kind, when the pet has one. */
    std::optional<PetFactRecord> currentFact(const QUuid &proposedFactID) const;
    /** Made from the loaded item on every reload. */
    const std::optional<IntakeNextStep> &nextStep() const { return m_nextStep; }

    /** The booking's title once loaded, else "Termineingang". */
    QString windowTitle() const;

    // Which sections the card shows for the loaded item

    bool showsIdentitySection() const;
    bool showsAssignSection() const;
    bool showsChangesSection() const;

    /**
     * Every decision button is disabled: the booking waits for transfer, or a decision was
     * stored and the reload that shows it has not run yet.
     */
    bool decisionsLocked() const;

    // The user's choices; each survives reloads

    const std::optional<QUuid> &chosenClient() const { return m_chosenClient; }
    /** Another client clears the chosen pet and reads that client's pets. */
    void setChosenClient(const std::optional<QUuid> &clientID);
    const std::optional<QUuid> &chosenPet() const { return m_chosenPet; }
    void setChosenPet(const std::optional<QUuid> &petID);

    bool confirmsNewClient() const { return m_confirmsNewClient; }
    void setConfirmsNewClient(bool confirms);

    /** The user's own choice for the booking-data disclosure; none follows the default. */
    const std::optional<bool> &showsBooking() const { return m_showsBooking; }
    void setShowsBooking(bool shows);
    /** The user's choice, else open while the booking is to be assigned. */
    bool bookingDisclosureOpen() const;
    bool showsTechnical() const { return m_showsTechnical; }
    void setShowsTechnical(bool shows);

    /** The last failed action's German text, shown in the header; a reload keeps it. */
    const std::optional<QString> &message() const { return m_message; }

    // Lifecycle

    void setShown(bool shown);
    bool isShown() const { return m_shown; }
    void reload();

    // Actions

    /** A decision with a new request id and only the given ids. */
    static IntakeDecision makeDecision(IntakeDecision::Action action,
                                       const std::optional<QUuid> &clientID = std::nullopt,
                                       const std::optional<QUuid> &petID = std::nullopt,
                                       const std::optional<QUuid> &visitID = std::nullopt,
                                       const std::optional<QUuid> &suggestionID = std::nullopt);
    /** Stores the decision; sets or clears message(). Refused while decisionsLocked(). */
    bool decide(const IntakeDecision &decision);
    /** The status card's buttons. */
    void perform(const IntakeNextStep::Action &action);
    /** "Kein Salonbesuch". */
    void dismissItem();
    /** "Übernehmen" of a proposed fact: it becomes the pet's current value. */
    void acceptProposedFact(const QUuid &factID);
    /** "Verwerfen" of a proposed fact. */
    void rejectProposedFact(const QUuid &factID);
    /** Opens another card above this one. */
    void push(const DetailRoute &route);

Q_SIGNALS:
    /** Anything read or chosen changed; the view rebuilds its sections. */
    void changed();
    void messageChanged();
    void confirmsNewClientChanged(bool confirms);
    void windowTitleChanged(const QString &title);
    void pushRequested(const DetailRoute &route);
    /** "Besuch ergänzen": the view opens the visit form for that visit. */
    void visitFormRequested(const QUuid &visitID);

private:
    void revisionChanged();
    void readChosenClientPets();
    void setMessage(const std::optional<QString> &message);
    template <typename Action>
    void runFactAction(Action action);

    CRMRepository &m_repository;
    QUuid m_intakeID;

    bool m_loaded = false;
    std::optional<IntakeListItem> m_item;
    std::optional<QString> m_loadError;
    IntakeLinkedCards m_cards;
    std::optional<QString> m_cardsError;
    QList<IntakeCandidateCard> m_candidates;
    std::optional<QString> m_candidatesError;
    QList<OwnerChoice> m_clientChoices;
    QList<PetRecord> m_chosenClientPets;
    QHash<QUuid, PetFactRecord> m_currentFacts;
    std::optional<IntakeNextStep> m_nextStep;

    std::optional<QUuid> m_chosenClient;
    std::optional<QUuid> m_chosenPet;
    bool m_confirmsNewClient = false;
    std::optional<bool> m_showsBooking;
    bool m_showsTechnical = false;
    std::optional<QString> m_message;
    /** A decision was stored since the last reload. */
    bool m_decisionSent = false;

    std::optional<qint64> m_loadedRevision;
    bool m_shown = false;
    bool m_reloadQueued = false;
};
