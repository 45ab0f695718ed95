/*
 * Keeps the state of one booking's card in step with the repository. A new revision or showing the
 * card leads to reload(), which reads everything again, drops choices that no longer exist and
 * then emits changed(). Decisions pass through decide(), which locks the card until the next
 * reload. Fact actions respect that lock but do not set it. Failed decisions become message(),
 * while failed reads become their own error text or only a log entry, so that the rest of the card
 * stays usable.
 */
#include "features/intake/IntakeCardModel.h"

#include "base/app/Logging.h"
#include "domain/pets/facts/PetFactStatus.h"
#include "persistence/errors/UserFacingMessage.h"
#include "repositories/CRMRepository.h"

#include <QtCore/QMetaObject>

#include <algorithm>

using namespace Qt::StringLiterals;

// Only connects and reads nothing; the first read comes with setShown(true) or a direct reload().
// The repository is kept by reference and must outlive the model.
IntakeCardModel::IntakeCardModel(CRMRepository &repository, const QUuid &intakeID, QObject *parent)
    : QObject(parent), m_repository(repository), m_intakeID(intakeID)
{
    connect(&repository, &CRMRepository::revisionChanged, this, &IntakeCardModel::revisionChanged);
}

IntakeCardModel::~IntakeCardModel() = default;

// Looked up by the proposed fact's id, not by the id of the current fact that is returned.
std::optional<PetFactRecord> IntakeCardModel::currentFact(const QUuid &proposedFactID) const
{
    const auto found = m_currentFacts.constFind(proposedFactID);
    if (found == m_currentFacts.constEnd())
        return std::nullopt;
    return *found;
}

QString IntakeCardModel::windowTitle() const
{
    return m_item ? m_item->record.title() : u"Termineingang"_s;
}

bool IntakeCardModel::showsIdentitySection() const
{
    if (!m_item)
        return false;
    const BookingIntakeRecord &record = m_item->record;
    const bool linked = record.clientID || record.petID || record.visitID;
    return linked || (record.snapshot && record.snapshot->asObject());
}

bool IntakeCardModel::showsAssignSection() const
{
    return m_item && m_item->sections.contains(IntakeSection::ToAssign);
}

bool IntakeCardModel::showsChangesSection() const
{
    // Being in the Changes section is not enough; there must also be a source change, an open
    // suggestion or a proposed fact to show.
    if (!m_item || !m_item->sections.contains(IntakeSection::Changes))
        return false;
    return m_item->record.sourceChanged || !m_item->record.openSuggestions().isEmpty()
        || !m_item->proposedFacts.isEmpty();
}

bool IntakeCardModel::decisionsLocked() const
{
    // A card without a loaded item is locked too, so callers that pass this check may use m_item.
    return !m_item || m_decisionSent || m_item->waitingForTransfer();
}

void IntakeCardModel::setChosenClient(const std::optional<QUuid> &clientID)
{
    if (clientID == m_chosenClient)
        return;
    m_chosenClient = clientID;
    // The pet is cleared before the new client's pets are read, because it belonged to the
    // previous client. changed() comes last, when client, pet and list fit together.
    m_chosenPet.reset();
    readChosenClientPets();
    Q_EMIT changed();
}

void IntakeCardModel::setChosenPet(const std::optional<QUuid> &petID)
{
    if (petID == m_chosenPet)
        return;
    m_chosenPet = petID;
    Q_EMIT changed();
}

void IntakeCardModel::setConfirmsNewClient(bool confirms)
{
    if (confirms == m_confirmsNewClient)
        return;
    m_confirmsNewClient = confirms;
    // Has its own signal instead of changed(), so ticking the confirmation does not rebuild the
    // sections.
    Q_EMIT confirmsNewClientChanged(confirms);
}

void IntakeCardModel::setShowsBooking(bool shows)
{
    // An unset optional equals neither true nor false, so the first call is stored even if it
    // matches the default. From then on bookingDisclosureOpen() follows the user and no longer the
    // assign section.
    if (m_showsBooking == shows)
        return;
    m_showsBooking = shows;
    Q_EMIT changed();
}

bool IntakeCardModel::bookingDisclosureOpen() const
{
    if (m_showsBooking)
        return *m_showsBooking;
    return showsAssignSection();
}

void IntakeCardModel::setShowsTechnical(bool shows)
{
    if (shows == m_showsTechnical)
        return;
    m_showsTechnical = shows;
    Q_EMIT changed();
}

void IntakeCardModel::setShown(bool shown)
{
    m_shown = shown;
    // An empty m_loadedRevision differs from every revision, so the first showing and one after a
    // failed overview read always load. A card loaded at revision 41 reads again if the repository
    // is at 43, and keeps its data if it is still at 41.
    if (shown && m_loadedRevision != m_repository.revision())
        reload();
}

void IntakeCardModel::revisionChanged()
{
    // A sync burst commits many times in a row: one read after the last of them. A hidden
    // card reads when it is shown again.
    if (!m_shown || m_reloadQueued)
        return;
    m_reloadQueued = true;
    // The queued call runs once control is back in the event loop: three signals in a row lead to
    // one reload. With this as context object, the call is dropped if the model is destroyed
    // first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_reloadQueued = false;
            // Checked again because the card may have been hidden, or already reloaded by
            // setShown(), since the call was queued.
            if (m_shown && m_loadedRevision != m_repository.revision())
                reload();
        },
        Qt::QueuedConnection);
}

void IntakeCardModel::reload()
{
    const QString oldTitle = windowTitle();
    m_loaded = true;
    // Noted before reading: if the repository moves on during the reads, the numbers differ and
    // the next check loads again.
    m_loadedRevision = m_repository.revision();
    // Ends the lock set by decide(). If the overview read then fails, the missing item keeps the
    // card locked.
    m_decisionSent = false;

    m_item.reset();
    m_loadError.reset();
    try {
        // When no item matches, m_item stays empty without a load error, which is how a booking
        // that is gone differs from a failed read.
        const IntakeOverview overview = m_repository.intakeOverview();
        for (const IntakeListItem &item : overview.items) {
            if (item.id() == m_intakeID) {
                m_item = item;
                break;
            }
        }
    } catch (...) {
        qCWarning(lcApp, "The intake card could not read the intake overview");
        m_loadError = UserFacingMessage::text(std::current_exception());
        // The next revision or showing tries again.
        m_loadedRevision.reset();
    }

    // Cleared even without an item, so nothing from the previous load is left beside a missing
    // booking.
    m_cards = IntakeLinkedCards();
    m_cardsError.reset();
    m_candidates.clear();
    m_candidatesError.reset();
    m_currentFacts.clear();
    m_nextStep.reset();
    // Each read below has its own try block, so one failure does not take the other sections with
    // it. Unlike a failed overview read, these leave m_loadedRevision set.
    if (m_item) {
        // Without its linked cards the identity rows would read as cards gone, so the error is shown.
        try {
            m_cards = m_repository.intakeLinkedCards(m_item->record);
        } catch (...) {
            qCWarning(lcApp, "The intake card could not read the linked cards");
            m_cardsError = u"Verknüpfte Karten konnten nicht geladen werden: "_s
                + UserFacingMessage::text(std::current_exception());
        }
        try {
            m_candidates = m_repository.intakeCandidates(m_item->record);
        } catch (...) {
            qCWarning(lcApp, "The intake card could not read the candidates");
            m_candidatesError = u"Passende Karten konnten nicht geladen werden: "_s
                + UserFacingMessage::text(std::current_exception());
        }
        if (showsAssignSection()) {
            try {
                m_clientChoices = m_repository.ownerChoices();
                // A client moved to the trash or deleted meanwhile is no choice any more.
                if (m_chosenClient
                    && std::none_of(m_clientChoices.begin(), m_clientChoices.end(),
                                    [this](const OwnerChoice &choice) { return choice.id == *m_chosenClient; })) {
                    m_chosenClient.reset();
                    m_chosenPet.reset();
                }
            } catch (...) {
                // The chosen client is kept here, since a failed read does not show that the
                // client is gone.
                qCWarning(lcApp, "The intake card could not read the client choices");
                m_clientChoices.clear();
            }
            readChosenClientPets();
        }
        if (showsChangesSection()) {
            // One read per pet: three proposed facts of the same pet call petFacts() once. A
            // failed read is stored as none and is not repeated within this reload.
            QHash<QUuid, std::optional<PetFactSummary>> summaries;
            for (const PetFactRecord &fact : m_item->proposedFacts) {
                auto summary = summaries.find(fact.petID);
                if (summary == summaries.end()) {
                    std::optional<PetFactSummary> read;
                    try {
                        read = m_repository.petFacts(fact.petID);
                    } catch (...) {
                        // Only the "Aktuell" line goes missing.
                        qCDebug(lcApp, "The intake card could not read a pet's facts");
                    }
                    summary = summaries.insert(fact.petID, read);
                }
                if (*summary)
                    if (const auto current = (*summary)->current(fact.kind))
                        m_currentFacts.insert(fact.id, *current);
            }
        }
        // Made after the linked cards are read because it depends on the visit among them.
        m_nextStep = IntakeNextStep::make(*m_item, m_cards.visit);
    }

    Q_EMIT changed();
    if (windowTitle() != oldTitle)
        Q_EMIT windowTitleChanged(windowTitle());
}

void IntakeCardModel::readChosenClientPets()
{
    // Cleared first, so a failed read leaves an empty list and not another client's pets. On
    // failure the method returns before the pet check and the chosen pet is kept. It emits
    // nothing; the callers send changed().
    m_chosenClientPets.clear();
    if (!m_chosenClient)
        return;
    try {
        if (const auto detail = m_repository.clientDetail(*m_chosenClient))
            m_chosenClientPets = detail->pets;
    } catch (...) {
        qCDebug(lcApp, "The intake card could not read the chosen client's pets");
        return;
    }
    // A pet moved to the trash or deleted meanwhile is no choice any more.
    if (m_chosenPet
        && std::none_of(m_chosenClientPets.begin(), m_chosenClientPets.end(),
                        [this](const PetRecord &pet) { return pet.id == *m_chosenPet; }))
        m_chosenPet.reset();
}

IntakeDecision IntakeCardModel::makeDecision(IntakeDecision::Action action, const std::optional<QUuid> &clientID,
                                             const std::optional<QUuid> &petID,
                                             const std::optional<QUuid> &visitID,
                                             const std::optional<QUuid> &suggestionID)
{
    IntakeDecision decision;
    // Each call creates a new id, so two decisions with the same content are still separate
    // requests.
    decision.requestID = QUuid::createUuid();
    decision.action = action;
    decision.clientID = clientID;
    decision.petID = petID;
    decision.visitID = visitID;
    decision.suggestionID = suggestionID;
    return decision;
}

bool IntakeCardModel::decide(const IntakeDecision &decision)
{
    // A second click before the reload must not stack a second decision.
    if (decisionsLocked())
        return false;
    try {
        m_repository.decideIntake(m_intakeID, decision);
    } catch (...) {
        setMessage(UserFacingMessage::text(std::current_exception()));
        return false;
    }
    // Set only after storing succeeded, so a failed decision can be tried again at once. A
    // revision signal raised inside decideIntake() only queues the reload, which therefore cannot
    // clear the flag before it is set here.
    m_decisionSent = true;
    setMessage(std::nullopt);
    Q_EMIT changed();
    return true;
}

void IntakeCardModel::perform(const IntakeNextStep::Action &action)
{
    // The two visit actions only open something and work while the card is locked; Retry and
    // Dismiss go through decide() and are refused then.
    switch (action.kind) {
    case IntakeNextStep::Action::Kind::CompleteVisit:
        Q_EMIT visitFormRequested(action.visitID);
        return;
    case IntakeNextStep::Action::Kind::OpenVisit:
        push(DetailRoute::visit(action.visitID));
        return;
    case IntakeNextStep::Action::Kind::Retry:
        decide(makeDecision(IntakeDecision::Action::Retry));
        return;
    case IntakeNextStep::Action::Kind::Dismiss:
        dismissItem();
        return;
    }
}

void IntakeCardModel::dismissItem()
{
    decide(makeDecision(IntakeDecision::Action::Dismiss));
}

template <typename Action>
void IntakeCardModel::runFactAction(Action action)
{
    // Shares the lock with decide() but leaves m_decisionSent alone, so several proposed facts can
    // be handled one after the other without a reload in between.
    if (decisionsLocked())
        return;
    try {
        action();
    } catch (...) {
        setMessage(UserFacingMessage::text(std::current_exception()));
        return;
    }
    setMessage(std::nullopt);
}

void IntakeCardModel::acceptProposedFact(const QUuid &factID)
{
    runFactAction([&] { m_repository.acceptProposedFact(factID); });
}

void IntakeCardModel::rejectProposedFact(const QUuid &factID)
{
    runFactAction([&] { m_repository.setFactStatus(factID, PetFactStatus(PetFactStatusValue::Rejected)); });
}

void IntakeCardModel::push(const DetailRoute &route)
{
    Q_EMIT pushRequested(route);
}

void IntakeCardModel::setMessage(const std::optional<QString> &message)
{
    // The same text twice, or clearing a message that is already empty, emits no signal.
    if (message == m_message)
        return;
    m_message = message;
    Q_EMIT messageChanged();
}

#include "moc_IntakeCardModel.cpp"
