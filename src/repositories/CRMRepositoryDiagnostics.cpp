/*
 * Builds labelled row counts and a summary of imported data from the store. The import summary is
 * kept in a cache under the change stamps of the tables it reads, and the cache is passed over
 * while the store is not clean. It can be filled in two ways: directly on the repository's
 * context, or by a caller that first asks which stamps to read for, builds the summary on a reader
 * of its own, and then hands both back.
 */
#include "repositories/CRMRepository.h"

#include "domain/pets/facts/PetFactSource.h"
#include "persistence/model/BookingIntakeMO.h"
#include "persistence/model/PetObservationMO.h"
#include "persistence/model/import/ImportBatchMO.h"
#include "persistence/model/import/ImportDecisionMO.h"
#include "persistence/model/import/ImportSourceRecordMO.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QList<DiagnosticsCount> CRMRepository::diagnosticCounts() const
{
    const StoreSummary summary = storeSummary();
    StoreContext &context = m_persistence.context();
    // Narrows the second count to facts from an import, so that it is a part of the first and not
    // an addition to it.
    const Condition fromImport =
        Condition::equals(u"sourceKind"_s, enumRawValue(PetFactSourceValue::Import));
    const qint64 facts = context.count(PetObservationMO::entityName);
    const qint64 importedFacts = context.count(PetObservationMO::entityName, fromImport);
    const qint64 intakes = context.count(BookingIntakeMO::entityName);
    const OrganisationResetPreview preview = organisationResetPreview();
    const QList<TagDefinitionRecord> definitions = tagDefinitions(true, true);
    const qint64 deletedDefinitions =
        std::count_if(definitions.cbegin(), definitions.cend(),
                      [](const TagDefinitionRecord &definition) { return definition.isDeleted(); });
    // A "davon" row refers to the row directly above it, so such pairs must stay together when
    // rows are added or moved.
    return {
        {u"Kunden"_s, summary.clients},
        {u"Kontakte"_s, summary.contacts},
        {u"Tiere"_s, summary.pets},
        {u"Besuche"_s, summary.visits},
        {u"Eigene Abschnitte"_s, summary.customSections},
        {u"Angaben zum Tier"_s, facts},
        {u"davon aus Altdaten"_s, importedFacts},
        {u"Termineingang"_s, intakes},
        {u"Gruppen"_s, preview.groups},
        {u"Flags"_s, preview.flags},
        {u"Alte Farbmarkierungen"_s, preview.legacyColors},
        {u"Aktive Zuweisungen (Gruppen, Flags, Farben)"_s, preview.activeAssignments},
        {u"Gelöschte Gruppen/Flags/Farben (Verlauf)"_s, deletedDefinitions},
        {u"Importdaten (alte Tabellen)"_s, context.count(ImportSourceRecordMO::entityName)},
        {u"Importpakete"_s, context.count(ImportBatchMO::entityName)},
        {u"Import-Entscheidungen (nur dieses Gerät)"_s, context.count(ImportDecisionMO::entityName)},
        {u"Änderungswarteschlange gesamt"_s, context.count(PendingMutationMO::entityName)},
        {u"davon ausstehend"_s, summary.pendingMutations},
    };
}

ImportDataOverview CRMRepository::importDataOverview() const
{
    StoreContext &context = m_persistence.context();
    // What a commit has not saved yet may still be discarded, so it is read afresh and not kept.
    if (!storeIsClean())
        return importDataOverview(context);
    return m_importOverviewCache.get(importDataOverviewStamps(context),
                                     [&context] { return importDataOverview(context); });
}

ImportDataOverview CRMRepository::importDataOverview(StoreContext &reader)
{
    ImportDataOverview overview;
    // Sorted maps, so tables come out by title and the resolutions inside each by name.
    QMap<QString, QMap<QString, qint64>> byTitle;
    for (const StoreContext::GroupCount &group : reader.countGrouped(
             ImportSourceRecordMO::entityName, {u"collectionTitle"_s, u"resolution"_s})) {
        const QString title = group.keys[0].toText().value_or(u"ohne Tabelle"_s);
        const QString resolution = group.keys[1].toText().value_or(u"unbekannt"_s);
        // Added up, not assigned: a missing title and a stored title "ohne Tabelle" share one key.
        // Groups of 3 and 2 rows with the same resolution then give 5.
        byTitle[title][resolution] += group.count;
    }
    for (auto table = byTitle.cbegin(); table != byTitle.cend(); ++table)
        overview.tables.append({table.key(), table.value()});

    // The column order here fixes the indexes below: 0 is the file name, 1 the date.
    RowScan batches = reader.scan(ImportBatchMO::entityName, {u"sourceFileName"_s, u"appliedAt"_s});
    while (batches.next())
        overview.packages.append({batches.text(0).value_or(u"–"_s), batches.instant(1)});
    // Undated packages count as the oldest; equal dates keep the store's order.
    std::stable_sort(overview.packages.begin(), overview.packages.end(),
                     [](const ImportDataOverview::Package &a, const ImportDataOverview::Package &b) {
                         // Two undated packages compare as equal, as a strict order requires. May,
                         // undated, January becomes undated, January, May.
                         return a.appliedAt.has_value() && b.appliedAt.has_value()
                             ? *a.appliedAt < *b.appliedAt
                             : !a.appliedAt.has_value() && b.appliedAt.has_value();
                     });
    return overview;
}

// Empty means there is nothing to read: the store is not clean, or the cache already holds an
// overview for the present stamps.
std::optional<std::vector<qint64>> CRMRepository::importDataOverviewToRead() const
{
    if (!storeIsClean())
        return std::nullopt;
    // Taken before the caller reads. A save in between then leaves the overview under old stamps,
    // and the next lookup reads again.
    std::vector<qint64> stamps = importDataOverviewStamps(m_persistence.context());
    if (m_importOverviewCache.find(stamps))
        return std::nullopt;
    return stamps;
}

// The stamps must be those handed out before the read, not ones taken after it.
void CRMRepository::keepImportDataOverview(std::vector<qint64> stamps, ImportDataOverview overview)
{
    m_importOverviewCache.keep(std::move(stamps), std::move(overview));
}

// Covers the two tables importDataOverview reads; if it comes to read another, that table's stamp
// belongs here too, or the cache would miss its changes.
std::vector<qint64> CRMRepository::importDataOverviewStamps(const StoreContext &context)
{
    return {context.changeStamp(ImportSourceRecordMO::entityName),
            context.changeStamp(ImportBatchMO::entityName)};
}
