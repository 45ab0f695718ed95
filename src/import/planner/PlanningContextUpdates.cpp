// The last steps look past this run's records at cards already in the store: species of
// existing pets and remarks typed during the review.

#include "import/planner/PlanningContext.h"

#include "base/text/OrderedUnique.h"
#include "domain/importplan/ImportPlan.h"
#include "domain/values/TextInput.h"
#include "import/legacy/LegacySpeciesHints.h"

#include <algorithm>

using namespace Qt::StringLiterals;

void PlanningContext::planSpeciesUpdates()
{
    if (!sourceSpecies)
        return;

    QList<QUuid> petIDs;
    QHash<QUuid, QString> names; // the first name an earlier import read for the pet
    // A pet whose records name the other species keeps "unknown", as a new pet of them does:
    // filling it in would write what planning it anew refuses, on every later run.
    QHash<QUuid, QString> hints;
    const auto noteHint = [&](const QUuid &petID, const ExportedRecord &record) {
        if (hints.contains(petID))
            return;
        if (const auto hint = LegacySpeciesHints::contradiction(*sourceSpecies, record.html))
            hints.insert(petID, *hint);
    };
    for (const ExportedRecord &record : exportData.records) {
        const auto known = baseline.records.constFind(sourceKey(record.pageID));
        if (known == baseline.records.cend() || known->resolution != SourceResolution::Imported || !known->petID)
            continue;
        petIDs.append(*known->petID);
        noteHint(*known->petID, record);
        if (!names.contains(*known->petID) && known->interpretation && known->interpretation->petName)
            names.insert(*known->petID, *known->interpretation->petName);
    }
    for (auto assigned = assignedPet.cbegin(); assigned != assignedPet.cend(); ++assigned) {
        if (!prepared[assigned.key()].deferReason)
            noteHint(*assigned, prepared[assigned.key()].record);
    }
    // A pet no earlier import named is named as the store holds it.
    for (const ImportBaseline::CRMPet &pet : baseline.crmPets) {
        if (pet.name && !names.contains(pet.id))
            names.insert(pet.id, *pet.name);
    }

    for (const QUuid &petID : orderedUnique(petIDs + reusedPetIDs)) {
        const auto stored = baseline.petSpecies.constFind(petID);
        if (stored == baseline.petSpecies.cend())
            continue;
        const PetSpecies species = PetSpecies::fromRawValue(*stored);
        if (species == PetSpeciesValue::Unknown && hints.contains(petID)) {
            contradictions.append(keptUnknownNote(names.value(petID), {}, hints.value(petID)));
        } else if (species == PetSpeciesValue::Unknown) {
            speciesUpdates.append(PlannedSpeciesUpdate{petID, PetSpeciesValue::Unknown, *sourceSpecies});
            ++summary.speciesUpdates;
        } else if (species != *sourceSpecies) {
            const QString name = TextInput::isBlank(names.value(petID)) ? u"Ohne Namen"_s : names.value(petID);
            contradictions.append(u"Tier „"_s + name + u"“ ist in der CRM als „"_s + species.germanLabel()
                                  + u"“ gespeichert – nicht geändert."_s);
        }
    }
    dropSettledSourceSpecies();
}

void PlanningContext::dropSettledSourceSpecies()
{
    // An answer the store already shows has nothing left to decide: no stored pet waits for it
    // and no new one gets it. A later export with new pets asks again.
    if (!sourceSpecies || !speciesUpdates.isEmpty())
        return;
    if (std::any_of(pets.cbegin(), pets.cend(), [](const PlannedPet &pet) { return !pet.isExisting; }))
        return;
    disputes.removeIf([&](const ImportDispute &dispute) {
        return dispute.kind == ImportDispute::Kind::SourceSpecies && decisions.choices.contains(dispute.id);
    });
}

void PlanningContext::planRemarks()
{
    // Most runs have no remark at all; the choices are sorted, so one look finds out.
    const QString remarkPrefix = ImportDecisions::remarkKey(QString());
    const auto firstRemark = decisions.choices.lowerBound(remarkPrefix);
    if (firstRemark == decisions.choices.cend() || !firstRemark.key().startsWith(remarkPrefix))
        return;

    QHash<QString, int> preparedByPage; // the first record of a page
    for (int index = 0; index < int(prepared.size()); ++index) {
        if (!preparedByPage.contains(prepared[index].record.pageID))
            preparedByPage.insert(prepared[index].record.pageID, index);
    }

    for (const ExportedRecord &record : exportData.records) {
        const auto stored = decisions.choices.constFind(ImportDecisions::remarkKey(record.pageID));
        if (stored == decisions.choices.cend())
            continue;
        const auto remark = TextInput::optional(*stored);
        if (!remark)
            continue;
        const QString key = sourceKey(record.pageID);
        const QUuid sectionID = ImportPlan::remarkSectionID(key);
        if (baseline.existingSectionIDs.contains(sectionID))
            continue;

        std::optional<QUuid> clientID;
        if (const auto index = preparedByPage.constFind(record.pageID); index != preparedByPage.cend()) {
            if (!prepared[*index].deferReason && assignedClient.contains(*index))
                clientID = assignedClient.value(*index);
        } else if (const auto known = baseline.records.constFind(key);
                   known != baseline.records.cend() && known->resolution == SourceResolution::Imported) {
            // A client deleted since the earlier import cannot take a section; the remark waits.
            if (known->clientID && knownClients.contains(*known->clientID))
                clientID = known->clientID;
        }

        if (!clientID) {
            // A day may hold several records: the title, or else the page, names the one.
            const QString title = record.html[LegacyField::Name].value_or(QString()).simplified();
            const QString which = title.isEmpty() ? QString(u"Seiten-ID "_s + record.pageID)
                                                  : QString(u"„"_s + title + u"“"_s);
            contradictions.append(u"Bemerkung „"_s + *remark + u"“ wartet: der Datensatz vom "_s
                                  + record.dateISO.value_or(u"–"_s) + u" ist zurückgestellt ("_s + which + u")."_s);
            continue;
        }
        sections.append(PlannedSection{sectionID, *clientID, u"Bemerkungen"_s, *remark, key});
        ++summary.remarks;
    }
}
