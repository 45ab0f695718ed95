/*
 * Answers the pet card's questions by filtering the summary's facts and passing the matches to
 * PetFacts, which picks or sorts them. The stored list stays unchanged, and the results are
 * copies.
 */
#include "domain/pets/facts/PetFactSummary.h"

#include "domain/pets/facts/PetFacts.h"

namespace {

// Keeps the relative order of the matches; proposed relies on this because it does not sort.
template <typename Keep>
QList<PetFactRecord> filtered(const QList<PetFactRecord> &facts, Keep keep)
{
    QList<PetFactRecord> kept;
    for (const PetFactRecord &fact : facts) {
        if (keep(fact))
            kept.append(fact);
    }
    return kept;
}

} // namespace

std::optional<PetFactRecord> PetFactSummary::current(const PetFactKind &kind) const
{
    // The kind filter is needed here because PetFacts::current checks the status but not the kind,
    // so a newer age could otherwise displace a weight.
    return PetFacts::current(filtered(facts, [&](const PetFactRecord &f) { return f.kind == kind; }));
}

QList<PetFactRecord> PetFactSummary::history(const PetFactKind &kind) const
{
    return PetFacts::ordered(filtered(facts, [&](const PetFactRecord &f) { return f.kind == kind; }));
}

QList<PetFactRecord> PetFactSummary::notes() const
{
    return PetFacts::ordered(filtered(facts, [](const PetFactRecord &f) {
        const bool noteKind = f.kind == PetFactKindValue::BookingNote
            || f.kind == PetFactKindValue::CalendarNote || f.kind == PetFactKindValue::Note;
        // Proposed and withdrawn notes stay in the list.
        return noteKind && !(f.status == PetFactStatusValue::Rejected);
    }));
}

QList<PetFactRecord> PetFactSummary::proposed() const
{
    return filtered(facts, [](const PetFactRecord &f) { return f.status == PetFactStatusValue::Proposed; });
}
