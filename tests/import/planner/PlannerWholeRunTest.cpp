// Whole planning runs over generated exports: every record ends somewhere, the same inputs give
// the same plan, and a plan taken as the store's next state imports nothing twice.
#include "GeneratedExport.h"
#include "PlannerFixture.h"

#include "domain/importplan/ImportDecisions.h"
#include "domain/importplan/ImportPlan.h"
#include "domain/importplan/ImportSourceInfo.h"
#include "import/planner/ImportPlanner.h"

#include <QtCore/QSet>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One row of the suite: the export to generate and the store it meets. The last three counts are
// filled by position, so KnownStore's "300, 500, 200" means 300 clients, 500 pets and 200 earlier
// records. Rows that leave them out keep the zeros.
struct WholeRunCase
{
    const char *name;
    GeneratedExport::Options options;
    int knownClients = 0;
    int knownPets = 0;
    int earlierRecords = 0;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WholeRunCase. A failing case then prints its name instead of raw bytes.
void PrintTo(const WholeRunCase &row, std::ostream *out)
{
    *out << row.name;
}

// Source info is fixed and the id generator is requested anew for each call, so that two calls
// with equal inputs can be compared as whole plans, ids included.
ImportPlan planOnce(const ParsedExport &exportData, const ImportBaseline &baseline,
                    const ImportDecisions &decisions = {})
{
    return ImportPlanner::plan(exportData, ImportSourceInfo{u"export.zip"_s, u"00"_s, 1}, baseline,
                               decisions, PlannerFixture::countingIDs());
}

/** The store after applying the plan, as the next run's baseline sees it. */
ImportBaseline applied(const ImportBaseline &before, const ImportPlan &plan)
{
    // Work on a copy: what the plan does not mention stays as it was in the store.
    ImportBaseline after = before;
    for (const PlannedClient &client : plan.clients) {
        // An existing client is already in the copy; appending it would list it twice. Pets are
        // treated the same way below.
        if (client.isExisting)
            continue;
        ImportBaseline::CRMClient row{client.id, client.displayName, {}};
        for (const PlannedContact &contact : client.newContacts) {
            // The baseline row holds phone numbers, so contacts of other kinds are left out.
            if (contact.kind == ContactKind(ContactKindValue::Phone))
                row.phoneNumbers.append(contact.rawValue);
        }
        after.crmClients.append(row);
    }
    for (const PlannedPet &pet : plan.pets) {
        if (!pet.isExisting)
            after.crmPets.append({pet.id, pet.clientID, pet.name, pet.species.rawValue()});
    }
    // Deferred records are carried over as well as imported ones, with resolution and reason, so
    // the next run can tell the two apart.
    for (const PlannedSourceRecord &source : plan.sourceRecords) {
        ImportBaseline::KnownRecord row;
        row.id = source.id;
        row.sourceKey = source.sourceKey;
        row.contentHash = source.contentHash;
        row.resolution = source.resolution;
        row.deferReason = source.deferReason;
        row.clientID = source.clientID;
        row.petID = source.petID;
        row.visitID = source.visitID;
        row.interpretation = source.interpretation;
        after.records.insert(row.sourceKey, row);
    }
    return after;
}

class PlannerWholeRun : public testing::TestWithParam<WholeRunCase>
{
};

} // namespace

// Checks the bookkeeping of a single run, then plans again from the same inputs. The floor for
// imports uses integer arithmetic: for 150 records it is 112, so at least 113 have to be imported.
TEST_P(PlannerWholeRun, EveryRecordEndsOnceAndTheSameInputsGiveTheSamePlan)
{
    const WholeRunCase &row = GetParam();
    const ParsedExport exportData = GeneratedExport::make(row.options);
    // The second argument is capped by both counts: KnownStore passes min(300, 120) = 120,
    // CleanExport min(20, 40) = 20.
    const ImportBaseline baseline = GeneratedExport::knownStore(row.knownClients, qMin(row.knownClients, row.options.owners),
                                                                row.knownPets, row.earlierRecords);
    const ImportPlan plan = planOnce(exportData, baseline);
    const ImportSummary &summary = plan.summary;

    EXPECT_EQ(summary.recordsInSource, row.options.records);
    // The four counters have to split the source between them; a record counted twice or dropped
    // breaks the sum.
    EXPECT_EQ(summary.unchanged + summary.changed + summary.toImport + summary.toDefer, summary.recordsInSource);
    EXPECT_EQ(summary.newVisits, summary.toImport);
    // Most records find an owner and a pet; the faults leave only a few behind.
    EXPECT_GT(summary.toImport, summary.recordsInSource * 3 / 4) << summary.toDefer << " deferred";
    EXPECT_EQ(plan.visits.size(), summary.toImport);

    // A source record for each record that is not unchanged, none twice.
    QSet<QString> keys;
    for (const PlannedSourceRecord &source : plan.sourceRecords) {
        EXPECT_FALSE(keys.contains(source.sourceKey)) << source.sourceKey.toStdString();
        keys.insert(source.sourceKey);
        if (source.resolution == SourceResolution::Deferred) {
            // Fatal on purpose: the next line dereferences the optional.
            ASSERT_TRUE(source.deferReason.has_value()) << source.sourceKey.toStdString();
            EXPECT_FALSE(source.deferReason->isEmpty());
        }
    }
    EXPECT_EQ(keys.size(), summary.recordsInSource - summary.unchanged);

    // Planned ids are never handed out twice.
    QSet<QUuid> ids;
    // True if the set grew, that is, if the id is new. The set is shared by clients, pets and
    // visits, so an id used for two different kinds also fails.
    const auto once = [&ids](const QUuid &id) {
        const qsizetype before = ids.size();
        ids.insert(id);
        return ids.size() > before;
    };
    for (const PlannedClient &client : plan.clients)
        EXPECT_TRUE(once(client.id)) << qPrintable(client.id.toString());
    for (const PlannedPet &pet : plan.pets)
        EXPECT_TRUE(once(pet.id)) << qPrintable(pet.id.toString());
    for (const PlannedVisit &visit : plan.visits)
        EXPECT_TRUE(once(visit.id)) << qPrintable(visit.id.toString());
    for (const ImportDispute &dispute : plan.disputes) {
        // A fresh set for each dispute, since option ids have to be unique within one dispute but
        // may recur in another.
        QSet<QString> options;
        for (const ImportDispute::Option &option : dispute.options) {
            EXPECT_FALSE(options.contains(option.id)) << dispute.id.toStdString();
            options.insert(option.id);
        }
        EXPECT_TRUE(options.contains(dispute.chosen)) << dispute.id.toStdString();
    }

    EXPECT_EQ(planOnce(exportData, baseline), plan);
}

// Plans, feeds the result back through applied() and plans the same export again.
TEST_P(PlannerWholeRun, AnAppliedPlanImportsNothingTwice)
{
    const WholeRunCase &row = GetParam();
    const ParsedExport exportData = GeneratedExport::make(row.options);
    const ImportBaseline baseline = GeneratedExport::knownStore(row.knownClients, qMin(row.knownClients, row.options.owners),
                                                                row.knownPets, row.earlierRecords);
    const ImportPlan first = planOnce(exportData, baseline);
    const ImportPlan second = planOnce(exportData, applied(baseline, first));

    QSet<QString> imported;
    for (const PlannedSourceRecord &source : first.sourceRecords) {
        // Deferred records are left out of the set because the second run may plan them again.
        if (source.resolution == SourceResolution::Imported)
            imported.insert(source.sourceKey);
    }
    for (const PlannedSourceRecord &source : second.sourceRecords) {
        EXPECT_FALSE(imported.contains(source.sourceKey)) << source.sourceKey.toStdString();
    }
    // An exact count: a deferred record that came back as unchanged would push it above the number
    // imported.
    EXPECT_EQ(second.summary.unchanged, imported.size());
    // An upper bound, not an equality, because a deferred record may be deferred once more.
    EXPECT_LE(second.visits.size(), first.summary.toDefer);
}

// The designated initializers have to follow the declaration order of Options, and members not
// named keep their defaults. The last argument turns the row name into the test name, so names
// have to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Exports, PlannerWholeRun,
    testing::Values(WholeRunCase{"EmptyStore", {.records = 400, .owners = 120, .seed = 7}},
                    WholeRunCase{"CatCollection", {.records = 150, .owners = 60, .seed = 11, .title = u"Katzen"_s}},
                    WholeRunCase{"FortyOwnersOnOneNumber", {.records = 200, .owners = 80, .seed = 3, .ownersOnOneNumber = 40}},
                    WholeRunCase{"KnownStore", {.records = 400, .owners = 120, .seed = 5}, 300, 500, 200},
                    WholeRunCase{"CleanExport", {.records = 120, .owners = 40, .seed = 9, .faults = false}, 20, 30, 0}),
    [](const testing::TestParamInfo<WholeRunCase> &row) { return std::string(row.param.name); });
