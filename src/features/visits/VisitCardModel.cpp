/*
 * Holds one visit with its booking and pet facts and turns them into the German texts of the card.
 * readDetail() loads all three from the repository and notes whether the booking or the facts
 * changed; announceDetail() then emits bookingChanged for it. The static functions format a record
 * they are given, while the others work on what was last loaded.
 */
#include "features/visits/VisitCardModel.h"

#include "domain/pets/facts/PetFacts.h"
#include "domain/values/DisplayText.h"
#include "domain/values/Money.h"
#include "domain/values/TextInput.h"
#include "domain/visits/DurationInput.h"
#include "features/trash/CurrentTrashGate.h"
#include "repositories/CRMRepository.h"

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Gives the note valueWithStatus() puts in brackets. A status this code does not know shows its
// raw value instead of vanishing; an active one has an empty note, so its value stands alone.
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
    // Only an enum value without a case gets here; it is shown without a note, like an active one.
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
    : CardModel(repository, sync, SectionOwner::visit(visitID), parent), m_sync(sync), m_visitID(visitID)
{
}

VisitCardModel::~VisitCardModel() = default;

QString VisitCardModel::title() const
{
    const VisitRecord *loaded = visit();
    if (!loaded)
        return u"Besuch"_s;
    return u"Besuch "_s + (loaded->visitDate ? loaded->visitDate->germanDisplay() : u"ohne Datum"_s);
}

QString VisitCardModel::notFoundTitle() const
{
    return inTrash() ? u"Besuch im Papierkorb"_s : u"Besuch nicht gefunden"_s;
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
    // Only an absent or zero-length text becomes the dash; a text of spaces is shown as stored.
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
    // A proposed "12 kg" becomes "12 kg (Abweichung prüfen)", an active one stays "12 kg".
    return note.isEmpty() ? value : value + u" ("_s + note + u')';
}

QString VisitCardModel::intakeLinkText(const BookingIntakeRecord &intake)
{
    return u"Buchung Nr. "_s + QString::number(intake.sourceBookingID) + u" im Termineingang"_s;
}

std::optional<QString> VisitCardModel::intakeGoneNote(const BookingIntakeRecord &intake)
{
    // Any other presence value, an unfamiliar one included, gives no note.
    if (intake.sourcePresence != "missing"_L1)
        return std::nullopt;
    return u"Im Online-Kalender bereits gelöscht (7-Tage-Löschung) – alle Angaben bleiben hier erhalten."_s;
}

QList<VisitCardModel::FactRow> VisitCardModel::bookingFactRows() const
{
    QList<FactRow> rows;
    // Chosen by kind alone: a rejected weight stays in the list, marked "verworfen", whereas
    // visitFactRows() leaves rejected facts out.
    for (const PetFactRecord &fact : m_facts) {
        if (visitCardIsBookingKind(fact.kind))
            rows.append({fact.kind.germanLabel(), valueWithStatus(fact, fact.valueDisplay()), {}});
    }
    return rows;
}

QList<VisitCardModel::FactRow> VisitCardModel::visitFactRows() const
{
    QList<PetFactRecord> own;
    // Facts with an intakeID came with a booking and are left out, as are rejected ones. Proposed,
    // withdrawn and unknown statuses stay and carry their note. Filtering comes first, so
    // ordered() sees just the facts that will be shown.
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
    // An absent breed is passed on as an empty string. When optional() gives nothing the suffix
    // stays empty, so no lone separator follows the name.
    if (const auto breed = TextInput::optional(visit.petBreed.value_or(QString())))
        line.breedSuffix = DisplayText::separator + *breed;
    line.ownerSuffix = DisplayText::separator + DisplayText::clientName(visit.ownerDisplayName);
    return line;
}

bool VisitCardModel::showsCareProducts() const
{
    // Presence counts here, not content: a stored empty text still shows the row, with a dash. The
    // gate is asked only when the visit has no value.
    const VisitRecord *loaded = visit();
    return (loaded && loaded->careProducts)
        || CurrentTrashGate::careProductsVisible(repository(), m_sync);
}

bool VisitCardModel::showsClipperBlades() const
{
    // The same rule with the blades' own gate: a visit that has a value keeps its row even where
    // the gate would hide it.
    const VisitRecord *loaded = visit();
    return (loaded && loaded->clipperBlades)
        || CurrentTrashGate::clipperBladesVisible(repository(), m_sync);
}

bool VisitCardModel::readDetail()
{
    CRMRepository &store = repository();
    // Both side reads name a fallback, no booking and an empty list. Neither decides the result of
    // readDetail(), which comes from the visit's record alone.
    std::optional<BookingIntakeRecord> intake = sideRead(
        [&] { return store.intakeItem(m_visitID); }, std::optional<BookingIntakeRecord>(),
        "its booking", u"Buchung konnte nicht geladen werden: "_s);
    QList<PetFactRecord> facts = sideRead(
        [&] { return store.visitFacts(m_visitID); }, QList<PetFactRecord>(), "its facts",
        u"Angaben zum Tier konnten nicht geladen werden: "_s);
    m_bookingMoved = assign(m_intake, std::move(intake));
    // assign() stands left of the || so that it runs in any case. The other way round, a changed
    // booking would short-circuit the expression and the new facts would not be stored.
    m_bookingMoved = assign(m_facts, std::move(facts)) || m_bookingMoved;
    // The state goes last, so a reload replaces the shown visit in one step.
    return readInto(m_state, [&] { return store.visitRecord(m_visitID); });
}

void VisitCardModel::announceDetail()
{
    // The flag is cleared before the signal goes out, so one change is announced once, even if a
    // slot leads back here.
    if (std::exchange(m_bookingMoved, false))
        Q_EMIT bookingChanged();
}

QString VisitCardModel::deleteTitle()
{
    return u"Besuch löschen …"_s;
}

#include "moc_VisitCardModel.cpp"
