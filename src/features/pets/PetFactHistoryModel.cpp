/*
 * Turns a pet's fact summary into the sections and rows of the history, and turns a row's action
 * back into a repository write. The feed it derives from calls makeViews() after each read, failed
 * ones included, and then emits changed(), so listeners find the sections already rebuilt.
 * perform() leaves the sections as they are: what a write changed shows through the next read.
 */
#include "features/pets/PetFactHistoryModel.h"

#include <QtCore/QStringList>

using namespace Qt::StringLiterals;

namespace {

// A status without a known value is shown by its own text; that early return is also what makes
// the dereference of known() valid.
QString factHistoryStatusText(const PetFactStatus &status)
{
    if (!status.isRecognized())
        return status.unrecognizedText();
    switch (*status.known()) {
    case PetFactStatusValue::Active:
        return u"gültig"_s;
    case PetFactStatusValue::Proposed:
        return u"Abweichung prüfen"_s;
    case PetFactStatusValue::Rejected:
        return u"verworfen"_s;
    case PetFactStatusValue::Withdrawn:
        break;
    }
    return u"in der Buchung entfernt"_s;
}

// Withdrawn and unrecognized statuses match none of the tests and can only be corrected. The order
// of each list is the order of the buttons in the row.
QList<PetFactHistoryModel::Action> factHistoryActions(const PetFactStatus &status)
{
    using Action = PetFactHistoryModel::Action;
    if (status == PetFactStatusValue::Proposed)
        return {Action::Accept, Action::Reject, Action::Correct};
    if (status == PetFactStatusValue::Active)
        return {Action::Reject, Action::Correct};
    if (status == PetFactStatusValue::Rejected)
        return {Action::Reactivate, Action::Correct};
    return {Action::Correct};
}

} // namespace

PetFactHistoryModel::PetFactHistoryModel(CRMRepository &repository, const QUuid &petID, QObject *parent)
    : PetFactsFeed(repository, petID, parent)
{
}

PetFactHistoryModel::~PetFactHistoryModel() = default;

QString PetFactHistoryModel::actionTitle(Action action)
{
    switch (action) {
    case Action::Accept:
        return u"Übernehmen"_s;
    case Action::Reject:
        return u"Verwerfen"_s;
    case Action::Reactivate:
        return u"Wieder gültig"_s;
    case Action::Correct:
        break;
    }
    return u"Korrigieren"_s;
}

void PetFactHistoryModel::perform(Action action, const QUuid &factID)
{
    switch (action) {
    // Accepting has a repository operation of its own, while rejecting and reactivating just set a
    // status.
    case Action::Accept:
        accept(factID);
        return;
    case Action::Reject:
        setStatus(factID, PetFactStatusValue::Rejected);
        return;
    case Action::Reactivate:
        setStatus(factID, PetFactStatusValue::Active);
        return;
    case Action::Correct:
        return;
    }
}

void PetFactHistoryModel::makeViews()
{
    m_sections.clear();
    const PetFactSummary &all = summary();
    // This array fixes the order of the sections, and a kind missing from it would not be shown at
    // all.
    const PetFactKindValue order[] = {PetFactKindValue::Weight,      PetFactKindValue::Age,
                                      PetFactKindValue::Rabies,      PetFactKindValue::Behavior,
                                      PetFactKindValue::BookingNote, PetFactKindValue::CalendarNote,
                                      PetFactKindValue::Note};
    for (const PetFactKindValue value : order) {
        const PetFactKind kind = value;
        const QList<PetFactRecord> facts = all.history(kind);
        if (facts.isEmpty())
            continue;
        // Only the measured kinds have one value that holds now.
        const bool measured = value == PetFactKindValue::Weight || value == PetFactKindValue::Age
            || value == PetFactKindValue::Rabies;
        // For the note kinds this stays empty, so none of their rows is marked. With three weights
        // on record and the second one current, the id comparison below marks the second alone.
        const std::optional<PetFactRecord> current = measured ? all.current(kind) : std::nullopt;
        Section section{kind, kind.germanLabel(), {}};
        for (const PetFactRecord &fact : facts) {
            // The provenance leads, and the optional parts follow in a fixed order. A fact with a
            // note but no label or raw text reads as provenance, middle dot, note.
            QStringList details{fact.provenanceDisplay()};
            if (fact.sourceLabel)
                details.append(*fact.sourceLabel);
            if (fact.rawText)
                details.append(u"Eingabe: "_s + *fact.rawText);
            if (fact.note)
                details.append(*fact.note);
            // The values go to the fields of Row by position, so a change to the order of those
            // fields has to be repeated here.
            section.rows.append({fact.id, fact.datedValueDisplay(), current && current->id == fact.id,
                                 fact.status == PetFactStatusValue::Rejected
                                     || fact.status == PetFactStatusValue::Withdrawn,
                                 factHistoryStatusText(fact.status),
                                 fact.status == PetFactStatusValue::Proposed,
                                 details.join(u" \u00B7 "_s), factHistoryActions(fact.status)});
        }
        m_sections.append(section);
    }
}

#include "moc_PetFactHistoryModel.cpp"
