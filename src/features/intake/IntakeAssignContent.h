#pragma once

#include "domain/clients/OwnerChoice.h"
#include "domain/intake/IntakeCandidateCard.h"
#include "domain/intake/IntakeDecision.h"
#include "domain/navigation/DetailRoute.h"
#include "domain/pets/PetRecord.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

struct BookingIntakeRecord;

/**
 * What the "Zuordnen" section of the intake card shows and decides, computed from the card
 * model's values; the widgets only lay it out.
 */
class IntakeAssignContent
{
public:
    IntakeAssignContent() = delete;

    /** A decision button: its texts and the decision it stores, ids held by value. */
    struct Button
    {
        QString title;
        /** Empty for none. */
        QString systemImage;
        IntakeDecision::Action action = IntakeDecision::Action::UseClient;
        std::optional<QUuid> clientID;
        std::optional<QUuid> petID;
        std::optional<QUuid> visitID;

        /** The decision with a new request id, made when the button is clicked. */
        IntakeDecision decision() const;

        friend bool operator==(const Button &, const Button &) = default;
    };

    /** One entry of a picker; no id for "–" and "Neues Tier anlegen". */
    struct Option
    {
        std::optional<QUuid> id;
        QString text;

        friend bool operator==(const Option &, const Option &) = default;
    };

    static QString footer();
    static QString candidatesHeading();

    /** Visits first, then pets, then clients; each kind keeps its order. */
    static QList<IntakeCandidateCard> displayOrder(const QList<IntakeCandidateCard> &candidates);
    /** The card a candidate row opens. */
    static DetailRoute route(const IntakeCandidateCard &card);
    /** None for a pet without owner: its row only opens the pet. */
    static std::optional<Button> candidateButton(const IntakeCandidateCard &card);
    /** The cards of the kind the server's reason code points to; none without such a kind. */
    static bool isProminent(const IntakeCandidateCard &card, const BookingIntakeRecord &record);

    /** "–", then every client. */
    static QList<Option> clientOptions(const QList<OwnerChoice> &choices);
    /** "Neues Tier anlegen", then every pet; look-alike pets get their number. */
    static QList<Option> petOptions(const QList<PetRecord> &pets);
    /** The picker's "Vorhandenen Kunden verwenden"; none without a chosen client. */
    static std::optional<Button> useChosenClientButton(const std::optional<QUuid> &clientID,
                                                       const std::optional<QUuid> &petID);

    /**
     * The first pet the booking names: the same name once case and runs of whitespace are
     * ignored, and no dog for a booked cat or the other way round.
     */
    static std::optional<PetRecord> sameNamedPet(const QList<PetRecord> &pets,
                                                 const std::optional<QString> &animalName,
                                                 const std::optional<QString> &animalType);
    /** The warning against a second pet of the same name while no pet is chosen. */
    static std::optional<QString> sameNamedWarning(const BookingIntakeRecord &record,
                                                   const QList<PetRecord> &pets,
                                                   const std::optional<QUuid> &chosenPet);

    static QString newClientCaption();
    static Button newClientButton();
    static QString newClientDialogTitle();
    /** Names what already matches, or says that the candidates could not be read. */
    static QString newClientDialogMessage(const QList<IntakeCandidateCard> &candidates,
                                          const std::optional<QString> &candidatesError);
    static QString cancelTitle();

    /** "Kein Salonbesuch", and "Erneut zuordnen" while the server needs help. */
    static QList<Button> otherDecisionButtons(const BookingIntakeRecord &record);
};
