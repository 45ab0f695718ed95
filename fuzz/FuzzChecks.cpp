/*
 * Turns broken expectations into aborts that name themselves on stderr. The two checkers walk data
 * that has already been parsed or planned and pass each expectation to the same helper, so the
 * first broken one ends the process. The plan check builds up its id sets in the order clients,
 * pets, visits, because each step looks up ids gathered by the step before.
 */
#include "FuzzChecks.h"

#include "domain/importplan/ImportPlan.h"
#include "import/source/ParsedExport.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

#include <cstdio>
#include <cstdlib>

void require(bool holds, const char *what)
{
    if (holds)
        return;
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

void checkExport(const ParsedExport &parsed)
{
    require(!parsed.records.isEmpty(), "an export that reads has records");
    const QSet<QString> emptyPages(parsed.emptyPageIDs.cbegin(), parsed.emptyPageIDs.cend());
    QSet<QString> pageIDs;
    int paired = 0;
    for (const ExportedRecord &record : parsed.records) {
        require(!record.pageID.isEmpty(), "every record has a page id");
        require(!pageIDs.contains(record.pageID), "no page id names two records");
        require(!emptyPages.contains(record.pageID), "a record is not also an empty page");
        pageIDs.insert(record.pageID);
        require(!record.html.isCompletelyEmpty() || record.bodyText, "an empty record counts as an empty page");
        require(!record.bodyText || !record.bodyText->trimmed().isEmpty(), "a blank body is absent");
        // The match kind and the optional row must agree in both directions: a row with kind None
        // fails, and so does another kind without a row.
        require(record.csv.has_value() == (record.csvMatch.kind() != CSVMatch::Kind::None),
                "a record has a CSV row exactly when it has a match");
        paired += record.csv ? 1 : 0;
    }
    // With 5 counted rows of which 2 are unmatched, exactly 3 records must carry a row.
    require(parsed.unmatchedCSVRows >= 0 && paired == parsed.csvRowCount - parsed.unmatchedCSVRows,
            "every counted CSV row pairs with one record or none");
}

void checkPlan(const ImportPlan &plan, const ParsedExport &parsed)
{
    // With nothing in the store, every id the plan refers to is one the plan makes.
    QSet<QUuid> clients;
    for (const PlannedClient &client : plan.clients)
        clients.insert(client.id);
    QSet<QUuid> pets;
    for (const PlannedPet &pet : plan.pets) {
        require(clients.contains(pet.clientID), "a planned pet belongs to a planned client");
        pets.insert(pet.id);
    }
    QHash<QUuid, QUuid> petOfVisit;
    for (const PlannedVisit &visit : plan.visits) {
        require(pets.contains(visit.petID), "a planned visit belongs to a planned pet");
        petOfVisit.insert(visit.id, visit.petID);
    }
    QSet<QString> planned;
    for (const PlannedSourceRecord &row : plan.sourceRecords) {
        // Noted before the resolution is looked at, so rows that are not imported also count for
        // the last check.
        planned.insert(row.pageID);
        if (row.resolution != SourceResolution::Imported)
            continue;
        // Both ids are tested before they are dereferenced; a visit outside the plan looks up a
        // null id, which equals no real pet id.
        require(row.visitID && row.petID && petOfVisit.value(*row.visitID) == *row.petID,
                "an imported record names its visit and that visit's pet");
    }
    for (const ExportedRecord &record : parsed.records)
        require(planned.contains(record.pageID), "a record is imported or deferred, never dropped");
}
