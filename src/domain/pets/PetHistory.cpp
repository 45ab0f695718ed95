/*
 * Builds the two histories of the pet card from fact and visit records. For behaviour, the facts
 * are turned into entries first and mark the visits whose notes they repeat; only then are the
 * remaining visit notes added, so the fact loop must stay ahead of the visit loop. Both lists end
 * in the same sort, which ranks entries by date and then by the position of their visit.
 */
#include "domain/pets/PetHistory.h"

#include "base/text/UuidText.h"
#include "domain/values/SearchNormalizer.h"
#include "domain/values/TextInput.h"
#include "domain/visits/VisitOrder.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool isBlank(const std::optional<QString> &text)
{
    return !text || TextInput::isBlank(*text);
}

PetHistoryEntry visitEntry(const QString &idPrefix, const VisitRecord &visit, const QString &text)
{
    return PetHistoryEntry(idPrefix + uuidUpperText(visit.id), visit.visitDate, text,
                           PetHistoryEntry::Source::visit(visit.provenance), visit.id, visit.visitDate,
                           visit.status, false);
}

void sortInHistoryOrder(QList<PetHistoryEntry> &entries, const QList<VisitRecord> &visits)
{
    QList<const VisitRecord *> byOrder;
    byOrder.reserve(visits.size());
    for (const auto &visit : visits)
        byOrder.append(&visit);
    std::stable_sort(byOrder.begin(), byOrder.end(),
                     [](const VisitRecord *a, const VisitRecord *b) { return VisitOrder::comesBefore(*a, *b); });
    // The first position wins when a visit id occurs twice, so both records share the earlier
    // rank.
    QHash<QUuid, qsizetype> rankOf;
    for (qsizetype rank = 0; rank < byOrder.size(); ++rank) {
        if (!rankOf.contains(byOrder[rank]->id))
            rankOf.insert(byOrder[rank]->id, rank);
    }

    const auto rank = [&](const PetHistoryEntry &entry) {
        // One past the last rank: with three visits ranked 0 to 2, an entry without a visit gets 3
        // and follows the visit entries of its day.
        const auto unranked = byOrder.size();
        return entry.visitID() ? rankOf.value(*entry.visitID(), unranked) : unranked;
    };
    std::stable_sort(entries.begin(), entries.end(), [&](const PetHistoryEntry &a, const PetHistoryEntry &b) {
        if (a.date() != b.date()) {
            // Entries with a date come before those without; among dated ones the later day comes
            // first.
            if (!a.date() || !b.date())
                return a.date().has_value();
            return *a.date() > *b.date();
        }
        if (const auto rankA = rank(a), rankB = rank(b); rankA != rankB)
            return rankA < rankB;
        if (a.source().isVisit() != b.source().isVisit())
            return a.source().isVisit();
        // The id settles what is left, so facts with different ids on the same day and visit keep
        // one order however they were passed in.
        return a.id() < b.id();
    });
}

} // namespace

QList<PetHistoryEntry> PetHistory::behavior(const QList<PetFactRecord> &facts, const QList<VisitRecord> &visits)
{
    QHash<QUuid, const VisitRecord *> visitsByID;
    for (const auto &visit : visits) {
        if (!visitsByID.contains(visit.id))
            visitsByID.insert(visit.id, &visit);
    }

    QList<PetHistoryEntry> entries;
    QSet<QUuid> covered;
    for (const auto &fact : facts) {
        if (fact.kind != PetFactKindValue::Behavior || fact.status == PetFactStatusValue::Rejected
            || fact.status == PetFactStatusValue::Withdrawn)
            continue;
        // Stays null for a fact whose visit is not in the list; such an entry carries no visit id,
        // date or status.
        const VisitRecord *visit = fact.visitID ? visitsByID.value(*fact.visitID) : nullptr;
        const QString text = fact.textValue.value_or(QString());
        // Spacing and letter case do not make two behaviour texts different.
        const bool alsoInVisit = visit && !isBlank(visit->behaviorNote)
            && SearchNormalizer::normalForm(*visit->behaviorNote) == SearchNormalizer::normalForm(text);
        if (alsoInVisit)
            covered.insert(visit->id);
        const auto visitDate = visit ? visit->visitDate : std::nullopt;
        // The fact's own observation day takes precedence over the visit's date, so a fact can be
        // sorted apart from its visit.
        const auto date = fact.observedOn ? fact.observedOn : visitDate;
        entries.append(PetHistoryEntry(u"fact-"_s + uuidUpperText(fact.id), date, text, PetHistoryEntry::Source::fact(fact),
                                       visit ? std::optional(visit->id) : std::nullopt, visitDate,
                                       visit ? std::optional(visit->status) : std::nullopt, alsoInVisit));
    }
    for (const auto &visit : visits) {
        if (!covered.contains(visit.id) && !isBlank(visit.behaviorNote))
            entries.append(visitEntry(u"visit-behavior-"_s, visit, *visit.behaviorNote));
    }
    sortInHistoryOrder(entries, visits);
    return entries;
}

QList<PetHistoryEntry> PetHistory::visitNotes(const QList<VisitRecord> &visits)
{
    QList<PetHistoryEntry> entries;
    for (const auto &visit : visits) {
        if (!isBlank(visit.visitNote))
            entries.append(visitEntry(u"visit-note-"_s, visit, *visit.visitNote));
    }
    sortInHistoryOrder(entries, visits);
    return entries;
}
