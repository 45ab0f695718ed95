/*
 * Turns the values of the intake card into the texts, picker options and buttons of its assignment
 * section, without touching a widget. Candidates are sorted by kind, and each one then yields a
 * route and, where possible, a button. The pickers get option lists that start with an entry
 * without an id. A Button holds only texts, an action and ids; decision() makes the real
 * IntakeDecision from them, so buttons can be built and compared freely before a click.
 */
#include "features/intake/IntakeAssignContent.h"

#include "domain/intake/BookingIntakeRecord.h"
#include "domain/intake/BookingSnapshotView.h"
#include "domain/intake/IntakeDisplayText.h"
#include "domain/values/DisplayText.h"
#include "features/intake/IntakeCardModel.h"
#include "features/intake/IntakeNextStep.h"
#include "repositories/CRMRepository.h"

#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A smaller rank is shown earlier. The return after the switch serves only a value outside the
// enumerators, which then sorts with the clients.
int assignContentKindRank(IntakeCandidateCard::Kind kind)
{
    switch (kind) {
    case IntakeCandidateCard::Kind::Visit:
        return 0;
    case IntakeCandidateCard::Kind::Pet:
        return 1;
    case IntakeCandidateCard::Kind::Client:
        return 2;
    }
    return 2;
}

// The form in which two names are compared, not shown: lower case, trimmed, and each inner run of
// whitespace cut to one space. "  Bella   Luna" and "bella luna" both become "bella luna".
QString assignContentNormalisedName(const QString &name)
{
    // simplified() splits at every whitespace character, line breaks included.
    return name.toLower().simplified();
}

// Only a plain contradiction between dog and cat rules a pet out. A booking with no species, or
// with some other one, fits every pet, and a pet that is neither dog nor cat fits any booking.
bool assignContentSpeciesFits(const PetSpecies &pet, const std::optional<PetSpecies> &booked)
{
    if (!booked)
        return true;
    if (*booked == PetSpeciesValue::Dog)
        return !(pet == PetSpeciesValue::Cat);
    if (*booked == PetSpeciesValue::Cat)
        return !(pet == PetSpeciesValue::Dog);
    return true;
}

const QString &assignContentDuplicateNote()
{
    static const QString note = u"Doppelte Kunden, Tiere oder Besuche legt der Server nicht an – "
                                u"bei einem Treffer kommt der Termin mit diesen Karten zurück."_s;
    return note;
}

} // namespace

IntakeDecision IntakeAssignContent::Button::decision() const
{
    return IntakeCardModel::makeDecision(action, clientID, petID, visitID);
}

QString IntakeAssignContent::footer()
{
    return u"Die Entscheidung wird beim nächsten Abgleich vom Server ausgeführt (auch offline möglich). "
           u"Entscheidet ein anderes Gerät denselben Termin gleichzeitig, erscheint ein Konflikt – "
           u"es entsteht nie ein zweiter Besuch."_s;
}

QString IntakeAssignContent::candidatesHeading()
{
    return u"Passende Karten aus der Kartei"_s;
}

QList<IntakeCandidateCard> IntakeAssignContent::displayOrder(const QList<IntakeCandidateCard> &candidates)
{
    QList<IntakeCandidateCard> ordered = candidates;
    // The comparison sees nothing but the kind, so the sort has to be stable to keep the given
    // order within a kind. Client A, pet B, client C, visit D become D, B, A, C.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const IntakeCandidateCard &a, const IntakeCandidateCard &b) {
                         return assignContentKindRank(a.kind) < assignContentKindRank(b.kind);
                     });
    return ordered;
}

DetailRoute IntakeAssignContent::route(const IntakeCandidateCard &card)
{
    switch (card.kind) {
    case IntakeCandidateCard::Kind::Client:
        return DetailRoute::client(card.id);
    case IntakeCandidateCard::Kind::Pet:
        return DetailRoute::pet(card.id);
    case IntakeCandidateCard::Kind::Visit:
        return DetailRoute::visit(card.id);
    }
    return DetailRoute::client(card.id);
}

// The card's id means something different for each kind and so lands in a different field:
// clientID for a client, petID beside the owner's clientID for a pet, visitID alone for a visit. A
// pet is taken over through UseClient, which is why its owner must be known.
std::optional<IntakeAssignContent::Button> IntakeAssignContent::candidateButton(const IntakeCandidateCard &card)
{
    switch (card.kind) {
    case IntakeCandidateCard::Kind::Client:
        return Button{u"Vorhandenen Kunden verwenden"_s, {}, IntakeDecision::Action::UseClient, card.id, {}, {}};
    case IntakeCandidateCard::Kind::Pet:
        if (!card.clientID)
            return std::nullopt;
        return Button{u"Dieses Tier verwenden"_s, {}, IntakeDecision::Action::UseClient, card.clientID, card.id, {}};
    case IntakeCandidateCard::Kind::Visit:
        return Button{u"Mit Besuch verknüpfen"_s, {}, IntakeDecision::Action::LinkVisit, {}, {}, card.id};
    }
    return std::nullopt;
}

bool IntakeAssignContent::isProminent(const IntakeCandidateCard &card, const BookingIntakeRecord &record)
{
    // Only the kind is compared, so several cards can be prominent at the same time.
    return IntakeNextStep::preferredCandidate(record.reasonCode) == card.kind;
}

QList<IntakeAssignContent::Option> IntakeAssignContent::clientOptions(const QList<OwnerChoice> &choices)
{
    // The entry without an id must stay at index 0: the section falls back to that index when the
    // chosen id is not in the list.
    QList<Option> options{{std::nullopt, u"–"_s}};
    options.reserve(choices.size() + 1);
    for (const OwnerChoice &choice : choices)
        options.append({choice.id, choice.label});
    return options;
}

QList<IntakeAssignContent::Option> IntakeAssignContent::petOptions(const QList<PetRecord> &pets)
{
    QList<std::pair<QUuid, QString>> identities;
    identities.reserve(pets.size());
    for (const PetRecord &pet : pets)
        identities.append({pet.id, DisplayText::petIdentity(pet.name, pet.breed, pet.species)});
    // Whether a pet is ambiguous depends on the whole list, so all identities are gathered first
    // and the option texts are built in a second pass.
    const QSet<QUuid> ambiguous = DisplayText::ambiguousIDs(identities);

    QList<Option> options{{std::nullopt, u"Neues Tier anlegen"_s}};
    options.reserve(pets.size() + 1);
    for (const auto &[id, identity] : identities) {
        QString text = identity;
        if (ambiguous.contains(id))
            text += DisplayText::separator + DisplayText::idReference(id);
        options.append({id, text});
    }
    return options;
}

// An empty petID is a valid choice here: it is what the pet picker's "Neues Tier anlegen" entry
// stands for. Only a missing client prevents the button.
std::optional<IntakeAssignContent::Button>
IntakeAssignContent::useChosenClientButton(const std::optional<QUuid> &clientID, const std::optional<QUuid> &petID)
{
    if (!clientID)
        return std::nullopt;
    return Button{u"Vorhandenen Kunden verwenden"_s, {}, IntakeDecision::Action::UseClient, clientID, petID, {}};
}

std::optional<PetRecord> IntakeAssignContent::sameNamedPet(const QList<PetRecord> &pets,
                                                           const std::optional<QString> &animalName,
                                                           const std::optional<QString> &animalType)
{
    if (!animalName)
        return std::nullopt;
    const QString booked = assignContentNormalisedName(*animalName);
    // A name of nothing but whitespace ends up empty and has to stop here. A pet without a name is
    // compared as an empty string below and would otherwise match it.
    if (booked.isEmpty())
        return std::nullopt;
    const std::optional<PetSpecies> species = CRMRepository::species(animalType);
    // The first match in list order wins. For a booked cat "bella", a dog "Bella" is passed over
    // and a cat "BELLA" after it is returned.
    for (const PetRecord &pet : pets) {
        if (assignContentNormalisedName(pet.name.value_or(QString())) == booked
            && assignContentSpeciesFits(pet.species, species))
            return pet;
    }
    return std::nullopt;
}

std::optional<QString> IntakeAssignContent::sameNamedWarning(const BookingIntakeRecord &record,
                                                             const QList<PetRecord> &pets,
                                                             const std::optional<QUuid> &chosenPet)
{
    if (chosenPet)
        return std::nullopt;
    const std::optional<BookingSnapshotView> snapshot = BookingSnapshotView::of(record.snapshot);
    if (!snapshot)
        return std::nullopt;
    const auto pet = sameNamedPet(pets, snapshot->text(u"animalName"_s), snapshot->text(u"animalType"_s));
    if (!pet)
        return std::nullopt;
    // The name comes from the pet's own card, so its case and spacing can differ from what the
    // booking says.
    return u"Dieser Kunde hat bereits „"_s + IntakeDisplayText::line(pet->name.value_or(QString()))
        + u"“ – bitte das Tier wählen. Ein zweites Tier gleichen Namens legt der Server nicht an."_s;
}

QString IntakeAssignContent::newClientCaption()
{
    return u"Nur wenn der Kunde noch nicht in der Kartei ist:"_s;
}

// The section takes title and symbol for its standing button from here, and the title again for
// the confirming button of the dialog, so both read the same.
IntakeAssignContent::Button IntakeAssignContent::newClientButton()
{
    return Button{u"Neuen Kunden anlegen"_s, u"person.badge.plus"_s, IntakeDecision::Action::CreateClient, {}, {}, {}};
}

QString IntakeAssignContent::newClientDialogTitle()
{
    return u"Wirklich neuen Kunden anlegen?"_s;
}

// The error is tested before the list, because an empty list after a failed read does not mean
// that nothing matches. The duplicate note ends all three messages.
QString IntakeAssignContent::newClientDialogMessage(const QList<IntakeCandidateCard> &candidates,
                                                    const std::optional<QString> &candidatesError)
{
    // Without the candidates the user must look for the client, or the duplicate guard is gone.
    if (candidatesError)
        return u"Passende Karten konnten nicht geladen werden – bitte zuerst in der Kartei nachsehen, "
               u"ob der Kunde schon angelegt ist. "_s
            + assignContentDuplicateNote();
    if (candidates.isEmpty())
        return u"Der Server legt Kunde, Tier und Besuch aus dieser Buchung neu an. "_s + assignContentDuplicateNote();
    // Titles appear in the order handed in, which need not be that of displayOrder().
    QStringList titles;
    titles.reserve(candidates.size());
    for (const IntakeCandidateCard &card : candidates)
        titles.append(IntakeDisplayText::line(card.title));
    return u"In der Kartei passen schon: "_s + titles.join(u", "_s) + u". "_s + assignContentDuplicateNote();
}

QString IntakeAssignContent::cancelTitle()
{
    return u"Abbrechen"_s;
}

// Dismissing is offered in every state, so the list is never empty; Retry joins it in two states
// only.
QList<IntakeAssignContent::Button> IntakeAssignContent::otherDecisionButtons(const BookingIntakeRecord &record)
{
    QList<Button> buttons{{u"Kein Salonbesuch"_s, u"xmark.circle"_s, IntakeDecision::Action::Dismiss, {}, {}, {}}};
    if (record.state == IntakeStateValue::NeedsMatch || record.state == IntakeStateValue::NeedsReview)
        buttons.append({u"Erneut zuordnen"_s, u"arrow.clockwise"_s, IntakeDecision::Action::Retry, {}, {}, {}});
    return buttons;
}
