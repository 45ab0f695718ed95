/*
 * Builds an import plan by running a fixed chain of steps over one PlanningContext and copying the
 * outcome into an ImportPlan. The totals known from the export are counted first, then each step
 * reads and extends what earlier ones left in the context. Disputes are sorted and counted only
 * after the last step, when the lists are complete. The context lives for one call and refers to
 * the caller's export, baseline and decisions without owning them.
 */
#include "import/planner/ImportPlanner.h"

#include "base/thread/OffThread.h"
#include "domain/importplan/ImportPlan.h"
#include "import/planner/PlanningContext.h"

#include <algorithm>

using namespace Qt::StringLiterals;

ImportPlan ImportPlanner::plan(const ParsedExport &exportData, const ImportSourceInfo &source,
                               const ImportBaseline &baseline, const ImportDecisions &decisions,
                               const std::function<QUuid()> &makeID)
{
    PlanningContext context(exportData, baseline, decisions, makeID);
    // A reference into the context, so the steps add their counts to the same object; it is copied
    // into the plan only at the end.
    ImportSummary &summary = context.summary;
    summary.recordsInSource = int(exportData.records.size());
    summary.emptyPages = int(exportData.emptyPageIDs.size());
    summary.csvRows = exportData.csvRowCount;
    summary.csvUnmatched = exportData.unmatchedCSVRows;
    for (const ExportedRecord &record : exportData.records) {
        if (record.csvMatch.kind() == CSVMatch::Kind::Exact)
            ++summary.csvExact;
        else if (record.csvMatch.kind() == CSVMatch::Kind::Approximate)
            ++summary.csvApproximate;
    }

    // A plan takes seconds on a large export; at the program's end nobody waits for it.
    using Step = void (PlanningContext::*)();
    // The order of this list is the order of execution. The steps take no arguments and return
    // nothing, so a step put in the wrong place still compiles but finds the context not yet
    // filled.
    for (const Step step :
         {&PlanningContext::loadKnownState, &PlanningContext::classifyRecords,
          &PlanningContext::resolveSourceSpecies, &PlanningContext::planEmptyPages,
          &PlanningContext::resolveSwaps, &PlanningContext::buildConfidentGroups,
          &PlanningContext::resolvePhoneClusters, &PlanningContext::resolveSameNameGroups,
          &PlanningContext::resolveRecordsWithoutFullOwner, &PlanningContext::buildClientsAndPets,
          &PlanningContext::buildVisitsAndSourceRecords, &PlanningContext::planSpeciesUpdates,
          &PlanningContext::planRemarks}) {
        OffThread::throwIfStopped();
        (context.*step)();
    }

    // Sorting by kind and then id makes the list independent of which step raised a dispute first.
    // The order of the kinds is that of the enumerators in ImportDispute::Kind, so moving those
    // reorders the plan.
    std::stable_sort(context.disputes.begin(), context.disputes.end(),
                     [](const ImportDispute &a, const ImportDispute &b) {
                         if (a.kind != b.kind)
                             return int(a.kind) < int(b.kind);
                         return a.id < b.id;
                     });
    summary.disputes = int(context.disputes.size());
    summary.contradictions = int(context.contradictions.size());

    ImportPlan plan;
    plan.source = source;
    plan.sourceSystem = ImportPlan::notionSourceSystem;
    plan.sourceNamespace = context.sourceNamespace();
    plan.collectionID = exportData.collectionID;
    plan.collectionTitle = exportData.collectionTitle;
    plan.baselineFingerprint = baseline.fingerprint();
    plan.decisions = decisions;
    plan.clients = context.clients;
    plan.pets = context.pets;
    plan.visits = context.visits;
    plan.speciesUpdates = context.speciesUpdates;
    plan.sections = context.sections;
    plan.sourceRecords = context.sourceRecords;
    plan.disputes = context.disputes;
    plan.summary = summary;
    plan.warnings = exportData.warnings;
    plan.contradictions = context.contradictions;
    return plan;
}

QString ImportPlanner::suggestedSpecies(const QString &collectionTitle)
{
    // The whole title has to match: " KATZEN " gives "cat", while "Katzen alt" gives "unknown".
    const QString title = collectionTitle.trimmed().toLower();
    return title == u"katzen"_s || title == u"katze"_s ? u"cat"_s : u"unknown"_s;
}
