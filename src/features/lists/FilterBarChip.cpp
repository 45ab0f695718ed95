/*
 * Turns the active conditions of a list filter into removable chips for the filter bar. The chips
 * are appended in a fixed sequence, from species, period and tags to the conditions that just some
 * list kinds have. Each chip carries a function that undoes its own condition on whatever filter
 * it is given, so the caller can apply it to a copy and write that back.
 */
#include "features/lists/FilterBarChip.h"

#include "base/text/UuidText.h"
#include "domain/lists/ListFilter.h"
#include "domain/tags/TagDefinitionRecord.h"
#include "domain/visits/PaymentMethod.h"
#include "domain/visits/VisitStatus.h"
#include "features/lists/FilterBarTexts.h"

#include <QtCore/QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A QSet iterates in no fixed order; sorting keeps the chips from changing places between two
// builds.
QStringList filterChipSortedTexts(const QSet<QString> &texts)
{
    QStringList sorted(texts.cbegin(), texts.cend());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

} // namespace

// Skips conditions that the list kind does not read, even if the filter has them set. The ids must
// be unique and stay the same from build to build, as FilterBar reuses its widgets by them.
QList<FilterBarChip> FilterBarChip::build(ListKind kind, const ListFilter &filter,
                                          const QList<TagDefinitionRecord> &definitions, CalendarDate today)
{
    // The pointers lead into `definitions` and are good during this call; the remove functions
    // below therefore capture ids, not definitions.
    QHash<QUuid, const TagDefinitionRecord *> byID;
    for (const TagDefinitionRecord &definition : definitions)
        byID.insert(definition.id, &definition);
    const bool clients = kind == ListKind::Clients;
    const bool pets = kind == ListKind::Pets;
    const bool visits = kind == ListKind::Visits;

    QList<FilterBarChip> chips;
    if (filter.species != SpeciesFilter::All) {
        chips.append({u"species"_s, FilterBarTexts::speciesTitle(filter.species),
                      [](ListFilter &f) { f.species = SpeciesFilter::All; }});
    }
    if (filter.period.preset != PeriodPreset::All) {
        chips.append({u"period"_s, FilterBarTexts::periodTitle(kind, filter.period, today),
                      [](ListFilter &f) { f.period = PeriodSelection::all(); }});
    }
    const TagScope scope = FilterBarTexts::tagScope(kind);
    for (const TagKind &tagKind : TagKind::creatableCases()) {
        for (const QUuid &id : uuidsInTextOrder(*filter.tags.setFor(tagKind))) {
            const TagDefinitionRecord *definition = byID.value(id);
            if (!definition)
                continue;
            // The chip exists because the id is selected, so toggling it takes it out. That holds
            // for a filter still containing the id, which is why FilterBarModel::removeChip()
            // builds the chips anew before using one.
            chips.append({u"tag-"_s + uuidUpperText(id),
                          scope.filterLabel(tagKind) + u": "_s + definition->displayName(),
                          [id, tagKind](ListFilter &f) { f.tags.toggle(id, tagKind); }});
        }
    }
    if (pets) {
        for (const QUuid &id : uuidsInTextOrder(filter.ownerGroups)) {
            if (const TagDefinitionRecord *definition = byID.value(id)) {
                chips.append({u"owner-"_s + uuidUpperText(id), u"Kundengruppe: "_s + definition->displayName(),
                              [id](ListFilter &f) { f.ownerGroups.remove(id); }});
            }
        }
    }
    // The option matters together with a chosen flag, so without one it gives no chip although it
    // is switched on.
    if ((pets || visits) && filter.includeInheritedFlags && !filter.tags.flags.isEmpty()) {
        chips.append({u"inherited"_s, u"inkl. Hinweise vom Kunden/Tier"_s,
                      [](ListFilter &f) { f.includeInheritedFlags = false; }});
    }
    if (visits) {
        if (filter.undatedOnly) {
            chips.append({u"undated"_s, u"Ohne Besuchsdatum"_s, [](ListFilter &f) { f.undatedOnly = false; }});
        }
        for (const QString &raw : filterChipSortedTexts(filter.statuses)) {
            chips.append({u"status-"_s + raw, u"Status: "_s + VisitStatus::fromRawValue(raw).germanLabel(),
                          [raw](ListFilter &f) { f.statuses.remove(raw); }});
        }
        for (const QString &raw : filterChipSortedTexts(filter.payments)) {
            chips.append({u"pay-"_s + raw, u"Zahlungsart: "_s + FilterBarTexts::paymentTitle(raw),
                          [raw](ListFilter &f) { f.payments.remove(raw); }});
        }
        // Tests whether a value is there, not what it is: unset gives no chip, true gives "Mit
        // Betrag" and false "Ohne Betrag".
        if (filter.amountKnown) {
            chips.append({u"amount"_s, *filter.amountKnown ? u"Mit Betrag"_s : u"Ohne Betrag"_s,
                          [](ListFilter &f) { f.amountKnown.reset(); }});
        }
        if (filter.clientID) {
            chips.append({u"client"_s, u"Ein Kunde (aus Statistik)"_s, [](ListFilter &f) { f.clientID.reset(); }});
        }
        if (filter.petID) {
            chips.append({u"pet"_s, u"Ein Tier (aus Statistik)"_s, [](ListFilter &f) { f.petID.reset(); }});
        }
        if (filter.serviceKey) {
            // An empty key is a condition of its own and differs from an unset one; it needs a
            // readable title, since it has no name to show.
            const QString service = filter.serviceKey->isEmpty() ? u"Keine Leistung eingetragen"_s : *filter.serviceKey;
            chips.append({u"service"_s, u"Leistung: "_s + service, [](ListFilter &f) { f.serviceKey.reset(); }});
        }
    }
    if ((clients || pets) && filter.withoutVisits) {
        chips.append({u"novisit"_s, u"Noch ohne Besuch"_s, [](ListFilter &f) { f.withoutVisits = false; }});
    }
    return chips;
}
