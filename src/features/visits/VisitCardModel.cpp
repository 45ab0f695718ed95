#include "features/visits/VisitCardModel.h"

#include "domain/navigation/DetailRoute.h"
#include "domain/pets/facts/PetFacts.h"
#include "domain/trash/DeletionIndex.h"
#include "domain/values/DisplayText.h"
#include "domain/values/Money.h"
#include "domain/values/TextInput.h"
#include "domain/visits/DurationInput.h"
#include "features/shared/cards/CardReads.h"
#include "features/trash/CurrentTrashGate.h"
#include "features/trash/TrashDeletionFlow.h"
#include "persistence/errors/UserFacingMessage.h"
#include "repositories/CRMRepository.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr char visitCardKind[] = "visit";

/** A side read: its value, or the default and one error line. */
template <typename T, typename Read>
T visitCardSideRead(Read read, T fallback, const char *what, const QString &lead, QStringList &errors)
{
    try {
        return read();
    } catch (...) {
        errors.append(lead + CardReads::failure(visitCardKind, what));
        return fallback;
    }
}

QString visitCardFactNote(const PetFactStatus &status)
{
    const auto known = status.known();
    if (!known)
        return status.rawValue();
    switch (*known) {
    case PetFactStatusValue::Active:
        return {};
    case PetFactStatusValue::Proposed:
        return u"Abweichung prüfen"_s;
    case PetFactStatusValue::Rejected:
        return u"verworfen"_s;
    case PetFactStatusValue::Withdrawn:
        return u"in der Buchung entfernt"_s;
    }
    return {};
}

bool visitCardIsBookingKind(const PetFactKind &kind)
{
    return kind == PetFactKindValue::Weight || kind == PetFactKindValue::Age
        || kind == PetFactKindValue::Rabies;
}

} // namespace

VisitCardModel::VisitCardModel(CRMRepository &repository, const TrashSyncState &sync,
                               const QUuid &visitID, QObject *parent)
    : QObject(parent),
      m_repository(repository),
      m_sync(sync),
      m_visitID(visitID),
      m_deletion(new TrashDeletionFlow(repository, sync, this))
{
    m_deletion->setRequestFailureHandler([this](const QString &text) {
        m_deleteFailure = text;
        Q_EMIT deleteFailureChanged();
    });
    connect(&repository, &CRMRepository::revisionChanged, this, &VisitCardModel::revisionChanged);
}

VisitCardModel::~VisitCardModel() = default;

QStringList VisitCardModel::notices() const
{
    QStringList lines;
    if (m_tagMessage)
        lines.append(*m_tagMessage);
    return lines + m_readErrors;
}

QString VisitCardModel::title() const
{
    const VisitRecord *loaded = visit();
    if (!loaded)
        return u"Besuch"_s;
    return u"Besuch "_s + (loaded->visitDate ? loaded->visitDate->germanDisplay() : u"ohne Datum"_s);
}

QString VisitCardModel::notFoundTitle() const
{
    return m_inTrash ? u"Besuch im Papierkorb"_s : u"Besuch nicht gefunden"_s;
}

QString VisitCardModel::petNameAndBreed(const VisitRecord &visit)
{
    const PetLine line = petLine(visit);
    return line.name + line.breedSuffix;
}

QString VisitCardModel::headerSubtitle(const VisitRecord &visit)
{
    return DisplayText::clientName(visit.ownerDisplayName) + DisplayText::separator
        + visit.status.germanLabel();
}

QString VisitCardModel::dateText(const VisitRecord &visit)
{
    return visit.visitDate ? visit.visitDate->germanDisplay() : u"Ohne Datum"_s;
}

QString VisitCardModel::textOrDash(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? *text : u"—"_s;
}

QString VisitCardModel::durationText(const VisitRecord &visit)
{
    return visit.durationMinutes ? DurationInput::display(*visit.durationMinutes) : u"unbekannt"_s;
}

QString VisitCardModel::centsText(const std::optional<qint64> &cents)
{
    return cents ? Money::format(*cents) : u"unbekannt"_s;
}

QString VisitCardModel::amountsTitle(const VisitRecord &visit)
{
    return u"Beträge ("_s + visit.currencyCode + u')';
}

QString VisitCardModel::valueWithStatus(const PetFactRecord &fact, const QString &value)
{
    const QString note = visitCardFactNote(fact.status);
    return note.isEmpty() ? value : value + u" ("_s + note + u')';
}

QString VisitCardModel::intakeLinkText(const BookingIntakeRecord &intake)
{
    return u"Buchung Nr. "_s + QString::number(intake.sourceBookingID) + u" im Termineingang"_s;
}

std::optional<QString> VisitCardModel::intakeGoneNote(const BookingIntakeRecord &intake)
{
    if (intake.sourcePresence != "missing"_L1)
        return std::nullopt;
    return u"Im Online-Kalender bereits gelöscht (7-Tage-Löschung) – alle Angaben bleiben hier erhalten."_s;
}

QList<VisitCardModel::FactRow> VisitCardModel::bookingFactRows() const
{
    QList<FactRow> rows;
    for (const PetFactRecord &fact : m_facts) {
        if (visitCardIsBookingKind(fact.kind))
            rows.append({fact.kind.germanLabel(), valueWithStatus(fact, fact.valueDisplay()), {}});
    }
    return rows;
}

QList<VisitCardModel::FactRow> VisitCardModel::visitFactRows() const
{
    QList<PetFactRecord> own;
    std::copy_if(m_facts.cbegin(), m_facts.cend(), std::back_inserter(own), [](const PetFactRecord &fact) {
        return !fact.intakeID && fact.status != PetFactStatusValue::Rejected;
    });
    QList<FactRow> rows;
    for (const PetFactRecord &fact : PetFacts::ordered(own)) {
        QString origin = fact.provenanceDisplay();
        if (fact.sourceLabel)
            origin += DisplayText::separator + *fact.sourceLabel;
        rows.append({fact.kind.germanLabel(), valueWithStatus(fact, fact.datedValueDisplay()), origin});
    }
    return rows;
}

VisitCardModel::PetLine VisitCardModel::petLine(const VisitRecord &visit)
{
    PetLine line;
    line.name = DisplayText::petName(visit.petName);
    if (const auto breed = TextInput::optional(visit.petBreed.value_or(QString())))
        line.breedSuffix = DisplayText::separator + *breed;
    line.ownerSuffix = DisplayText::separator + DisplayText::clientName(visit.ownerDisplayName);
    return line;
}

bool VisitCardModel::showsCareProducts() const
{
    const VisitRecord *loaded = visit();
    return (loaded && loaded->careProducts)
        || CurrentTrashGate::careProductsVisible(m_repository, m_sync);
}

bool VisitCardModel::showsClipperBlades() const
{
    const VisitRecord *loaded = visit();
    return (loaded && loaded->clipperBlades)
        || CurrentTrashGate::clipperBladesVisible(m_repository, m_sync);
}

void VisitCardModel::setShown(bool shown)
{
    m_shown = shown;
    if (shown && m_loadedRevision != m_repository.revision())
        reload();
}

void VisitCardModel::revisionChanged()
{
    // A hidden card reads when it is shown again.
    if (m_shown)
        reload();
}

void VisitCardModel::reload()
{
    m_loadedRevision = m_repository.revision();
    QStringList errors;

    bool inTrash = false;
    try {
        inTrash = m_repository.deletionIndex().visitIDs.contains(m_visitID);
    } catch (...) {
        // Only the not-found title depends on it; the visit read below reports the failure.
    }

    CardTags tags = visitCardSideRead(
        [&] { return m_repository.cardTags(owner()); }, m_tags, "its tags",
        u"Markierungen konnten nicht geladen werden: "_s, errors);
    QList<ImportSourceRecordSnapshot> importRecords = visitCardSideRead(
        [&] { return m_repository.importSourceRecords(m_visitID, std::nullopt, std::nullopt); },
        QList<ImportSourceRecordSnapshot>(), "its import records",
        u"Importdaten konnten nicht geladen werden: "_s, errors);
    std::optional<BookingIntakeRecord> intake = visitCardSideRead(
        [&] { return m_repository.intakeItem(m_visitID); }, std::optional<BookingIntakeRecord>(),
        "its booking", u"Buchung konnte nicht geladen werden: "_s, errors);
    QList<PetFactRecord> facts = visitCardSideRead(
        [&] { return m_repository.visitFacts(m_visitID); }, QList<PetFactRecord>(), "its facts",
        u"Angaben zum Tier konnten nicht geladen werden: "_s, errors);

    LoadState<VisitRecord> state;
    try {
        state = LoadState<VisitRecord>::fromRead(m_repository.visitRecord(m_visitID));
    } catch (...) {
        state = LoadState<VisitRecord>::failed(CardReads::failure(visitCardKind, "the visit"));
        m_loadedRevision.reset();
    }

    // The state goes last, so a reload replaces the shown visit in one step.
    const bool tagsMoved = CardReads::assign(m_tags, std::move(tags));
    const bool importMoved = CardReads::assign(m_importRecords, std::move(importRecords));
    bool bookingMoved = CardReads::assign(m_intake, std::move(intake));
    bookingMoved = CardReads::assign(m_facts, std::move(facts)) || bookingMoved;
    const bool noticesMoved = CardReads::assign(m_readErrors, std::move(errors));
    const bool trashMoved = CardReads::assign(m_inTrash, inTrash);
    const bool stateMoved = CardReads::assign(m_state, std::move(state));
    if (stateMoved || trashMoved)
        Q_EMIT stateChanged();
    if (tagsMoved)
        Q_EMIT tagsChanged();
    if (importMoved)
        Q_EMIT importRecordsChanged();
    if (bookingMoved)
        Q_EMIT bookingChanged();
    if (noticesMoved)
        Q_EMIT noticesChanged();
}

void VisitCardModel::removeFlag(const QUuid &definitionID, const SectionOwner &owner)
{
    std::optional<QString> message;
    try {
        m_repository.setTag(definitionID, owner, false);
    } catch (...) {
        message = UserFacingMessage::text(std::current_exception());
    }
    if (CardReads::assign(m_tagMessage, std::move(message)))
        Q_EMIT noticesChanged();
}

VisitCardModel::DeleteLook VisitCardModel::deleteLook() const
{
    const TrashDeletionFlow::EntryLook look = m_deletion->entryLook();
    return {look.enabled && visit() != nullptr, look.toolTip};
}

void VisitCardModel::requestDeletion()
{
    m_deletion->requestDeletion(TrashRootType::Visit, m_visitID);
}

void VisitCardModel::dismissDeleteFailure()
{
    if (std::exchange(m_deleteFailure, std::nullopt))
        Q_EMIT deleteFailureChanged();
}

void VisitCardModel::leaveCard(MainNavigation *navigation) const
{
    CardReads::leave(navigation, DetailRoute::visit(m_visitID));
}

QString VisitCardModel::deleteTitle()
{
    return u"Besuch löschen …"_s;
}

QString VisitCardModel::editTitle()
{
    return u"Bearbeiten"_s;
}
