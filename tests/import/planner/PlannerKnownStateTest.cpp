/*
 * Checks what the planner learns from earlier imports and how it sorts an export against them. The
 * first tests run single steps on a scenario: loading stored clients and pets, classifying records
 * as unchanged, changed or still to plan, and asking for the species. The last two call
 * `ImportPlanner::plan()` as a whole, for an export of empty pages only and for one that raises
 * several kinds of dispute. Source keys tie the two sides together, so stored rows and exported
 * pages must use the same space name.
 */
#include "PlannerScenario.h"

#include "domain/legacy/LegacyValues.h"
#include "domain/importplan/ImportPlan.h"
#include "import/planner/ImportPlanner.h"
#include "domain/importplan/ImportSourceInfo.h"
#include "import/source/NotionExportReader.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The hash "stored" differs from the default "hash" of fixture records, so a row counts as
// unchanged only where a test sets matching hashes itself.
ImportBaseline::KnownRecord knownStateRecord(const QString &pageID, SourceResolution resolution,
                                             const std::optional<QUuid> &clientID,
                                             const std::optional<SourceInterpretation> &interpretation)
{
    auto known = PlannerFixture::known(pageID, resolution);
    known.contentHash = u"stored"_s;
    known.clientID = clientID;
    known.interpretation = interpretation;
    return known;
}

// The number is the same in every reading, so clients with several rows show whether it is
// collected only once.
SourceInterpretation knownStateReading(const QString &owner, const QString &petName)
{
    SourceInterpretation reading;
    reading.ownerName = owner;
    reading.phoneNumbers = {u"0171 1111111"_s};
    reading.petName = petName;
    return reading;
}

} // namespace

// A client is known by the names and numbers of its earlier readings plus those on its stored
// card. The pet likewise gets one entry for each name it was read under, Bello and Belo, both with
// the same id.
TEST(PlannerKnownState, KnowsStoredCardsUnderEveryNameEarlierImportsMet)
{
    PlannerScenario s;
    const QUuid client = PlannerFixture::id(1);
    const QUuid deletedClient = PlannerFixture::id(2);
    const QUuid pet = PlannerFixture::id(3);
    auto first = knownStateRecord(u"a"_s, SourceResolution::Imported, client, knownStateReading(u"Meier"_s, u"Bello"_s));
    first.petID = pet;
    auto second = knownStateRecord(u"b"_s, SourceResolution::Imported, client, knownStateReading(u"Meyer"_s, u"Belo"_s));
    second.petID = pet;
    // Client 2 has no entry in `crmClients`, so despite this row it must not turn up among the
    // known clients.
    auto gone = knownStateRecord(u"c"_s, SourceResolution::Imported, deletedClient, knownStateReading(u"X"_s, u"Y"_s));
    // This row has no reading, so its client can be known only from the stored card.
    auto unread = knownStateRecord(u"d"_s, SourceResolution::Imported, PlannerFixture::id(4), std::nullopt);
    s.baseline.records = {{first.sourceKey, first}, {second.sourceKey, second}, {gone.sourceKey, gone},
                          {unread.sourceKey, unread}};
    s.baseline.crmClients = {{client, u"Anna Meier"_s, {u"+49 171 1111111"_s, u"030 1234567"_s}},
                             {PlannerFixture::id(4), u"Ohne Import"_s, {}}};
    s.baseline.crmPets = {{pet, client, u"?"_s, u"cat"_s}};
    s.context.loadKnownState();

    ASSERT_EQ(s.context.knownClients.keys(), (QList<QUuid>{client, PlannerFixture::id(4)}));
    const KnownClient &known = s.context.knownClients[client];
    EXPECT_EQ(known.names, (QStringList{u"Meier"_s, u"Meyer"_s, u"Anna Meier"_s}));
    EXPECT_EQ(known.nameKeys, (QSet<QString>{u"meier"_s, u"meyer"_s, u"anna meier"_s}));
    // 0171 1111111 and +49 171 1111111 share the key 01711111111, so three spellings give two
    // keys. The list checked next still keeps all three spellings.
    EXPECT_EQ(known.phoneKeys, (QSet<QString>{u"01711111111"_s, u"0301234567"_s}));
    EXPECT_EQ(known.phoneNumbers, (QStringList{u"0171 1111111"_s, u"+49 171 1111111"_s, u"030 1234567"_s}));
    EXPECT_TRUE(s.context.knownClients[PlannerFixture::id(4)].nameKeys.contains(u"ohne import"_s));

    // The stored name "?" has no key: no entry of its own, but its species reaches both others.
    const PetSpecies cat = PetSpeciesValue::Cat;
    EXPECT_EQ(s.context.knownPets, (QList<KnownPet>{{pet, client, u"bello"_s, u"Bello"_s, cat},
                                                    {pet, client, u"belo"_s, u"Belo"_s, cat}}));
}

// Same hash, or a hash already noted as pending, means unchanged. An imported row with another
// hash becomes a changed source record. Deferred rows and unknown pages go on to be prepared. The
// five records thus split into 2 unchanged, 1 changed and 2 prepared.
TEST(PlannerKnownState, ClassifiesRecordsAgainstEarlierImports)
{
    PlannerScenario s;
    auto unchanged = knownStateRecord(u"same"_s, SourceResolution::Imported, std::nullopt, std::nullopt);
    unchanged.contentHash = u"h-same"_s;
    auto reviewed = knownStateRecord(u"pending"_s, SourceResolution::Imported, std::nullopt, std::nullopt);
    // The main hash still differs from the export's; only the pending hash matches. The same
    // change must not be reported a second time.
    reviewed.pendingChangeHash = u"h-pending"_s;
    auto changed = knownStateRecord(u"changed"_s, SourceResolution::Imported, PlannerFixture::id(1),
                                    knownStateReading(u"Meier"_s, u"Bello"_s));
    changed.visitID = PlannerFixture::id(9);
    // This row's hash differs from the export's too, yet it is prepared afresh and not counted as
    // changed, because it was deferred and not imported.
    auto deferred = knownStateRecord(u"deferred"_s, SourceResolution::Deferred, std::nullopt, std::nullopt);
    s.baseline.records = {{unchanged.sourceKey, unchanged}, {reviewed.sourceKey, reviewed},
                          {changed.sourceKey, changed}, {deferred.sourceKey, deferred}};
    s.exportData.records = {
        PlannerFixture::record(u"same"_s, {}, u"h-same"_s),
        PlannerFixture::record(u"pending"_s, {}, u"h-pending"_s),
        PlannerFixture::record(u"changed"_s, {{LegacyField::Owner, u"Neu"_s}}, u"h-new"_s),
        PlannerFixture::record(u"deferred"_s, {{LegacyField::Owner, u" Meier "_s}}),
        PlannerFixture::record(u"new"_s, {{LegacyField::Phone, u"per Mail"_s}}),
    };
    // Month 13 is no valid date, so the planner has to fall back to the date cell, which reads as
    // 2023-05-04.
    s.exportData.records[3].dateISO = u"2023-13-01"_s;
    s.exportData.records[3].html.set(LegacyField::Date, u"4. Mai 2023"_s);
    s.prepare();

    EXPECT_EQ(s.context.summary.unchanged, 2);
    EXPECT_EQ(s.context.summary.changed, 1);
    ASSERT_EQ(s.context.sourceRecords.size(), 1);
    const PlannedSourceRecord &row = s.context.sourceRecords[0];
    EXPECT_TRUE(row.isExisting);
    // The row keeps its stored hash, reading and visit. The new content is carried only in
    // `pendingChange`, so what was imported is not silently replaced.
    EXPECT_EQ(row.contentHash, u"stored"_s);
    EXPECT_EQ(row.interpretation, changed.interpretation);
    EXPECT_EQ(row.visitID, PlannerFixture::id(9));
    ASSERT_TRUE(row.pendingChange);
    EXPECT_EQ(row.pendingChange->contentHash, u"h-new"_s);
    EXPECT_EQ(row.pendingChange->originals.html.value(LegacyField::Owner), u"Neu"_s);

    ASSERT_EQ(s.context.prepared.size(), 2);
    const Prepared &again = s.context.prepared[0];
    // `index` is the position in the export. It differs from the position in `prepared` because
    // the three records before it were sorted out.
    EXPECT_EQ(again.index, 3);
    EXPECT_EQ(again.known, deferred);
    EXPECT_EQ(again.ownerName, u"Meier"_s);
    EXPECT_EQ(again.ownerKey, u"meier"_s);
    EXPECT_EQ(again.date->isoString(), u"2023-05-04"_s);
    const Prepared &fresh = s.context.prepared[1];
    EXPECT_EQ(fresh.key, u"notion:space:new"_s);
    EXPECT_FALSE(fresh.known);
    // The phone cell holds no number, so its text is kept as another kind of contact instead of
    // being lost.
    EXPECT_TRUE(fresh.phoneNumbers.isEmpty());
    EXPECT_EQ(fresh.otherContact, u"per Mail"_s);
}

// The question is raised in every case, even when the species is already settled. A cat title
// settles it without an answer, a dog title leaves it open, and a stored answer settles it without
// changing the suggestion.
TEST(PlannerKnownState, AsksForTheSpeciesOfTheCollection)
{
    struct Case
    {
        const char *name;
        QString title;
        // The answer given to this question earlier, not the species of a stored pet.
        std::optional<QString> stored;
        QString detail;
        QString suggested;
        std::optional<PetSpecies> species;
    };
    // The title is matched without its outer spaces but quoted with them, as the first detail text
    // shows. A missing title is replaced by a fixed wording.
    const Case cases[] = {
        {"cats by title", u" Katzen "_s, std::nullopt, u"Sammlung „ Katzen “ · 1 Datensätze – die Tierart steht in keinem Eintrag."_s,
         u"cat"_s, PetSpecies(PetSpeciesValue::Cat)},
        {"dogs left open", u"Hunde"_s, std::nullopt, u"Sammlung „Hunde“ · 1 Datensätze – die Tierart steht in keinem Eintrag."_s,
         u"unknown"_s, std::nullopt},
        {"stored dogs", QString(), u"dog"_s, u"Sammlung „(ohne Titel)“ · 1 Datensätze – die Tierart steht in keinem Eintrag."_s,
         u"unknown"_s, PetSpecies(PetSpeciesValue::Dog)},
    };
    for (const Case &c : cases) {
        PlannerScenario s;
        s.exportData = PlannerFixture::exportOf({PlannerFixture::record(u"p1"_s, {})}, c.title);
        // The key is made of the space and collection ids that `exportOf()` sets.
        if (c.stored)
            s.decisions.choices.insert(u"species|space:coll"_s, *c.stored);
        s.prepare();
        s.context.resolveSourceSpecies();
        ASSERT_EQ(s.context.disputes.size(), 1) << c.name;
        const ImportDispute &dispute = s.context.disputes[0];
        EXPECT_EQ(dispute.id, u"species|space:coll"_s) << c.name;
        EXPECT_EQ(dispute.details, QStringList{c.detail}) << c.name;
        EXPECT_EQ(dispute.suggested, c.suggested) << c.name;
        EXPECT_EQ(s.context.sourceSpecies, c.species) << c.name;
    }
}

// An export without records raises no dispute, not even for the species, but its empty pages are
// still remembered. Pages already known are counted but not planned again: 3 empty pages, 2 rows.
TEST(PlannerKnownState, EmptyExportStillPlansItsUnknownEmptyPages)
{
    ParsedExport exportData = PlannerFixture::exportOf({});
    // Without a space id the planner puts "unknown-space" in its place, in the namespace and in
    // every source key below.
    exportData.spaceID.reset();
    exportData.emptyPageIDs = {u"known"_s, u"e1"_s, u"e2"_s};
    ImportBaseline baseline;
    auto known = knownStateRecord(u"known"_s, SourceResolution::EmptyPage, std::nullopt, std::nullopt);
    // The fixture builds its key with "space", which would not match here, so the key is replaced
    // before it is used for the insert.
    known.sourceKey = u"notion:unknown-space:known"_s;
    baseline.records.insert(known.sourceKey, known);

    const ImportPlan plan = ImportPlanner::plan(exportData, {}, baseline, {}, PlannerFixture::countingIDs());
    EXPECT_TRUE(plan.disputes.isEmpty());
    EXPECT_EQ(plan.summary.recordsInSource, 0);
    EXPECT_EQ(plan.summary.emptyPages, 3);
    EXPECT_EQ(plan.sourceNamespace, u"unknown-space"_s);
    ASSERT_EQ(plan.sourceRecords.size(), 2);
    const PlannedSourceRecord &row = plan.sourceRecords[0];
    EXPECT_EQ(row.id, PlannerFixture::id(1));
    EXPECT_EQ(plan.sourceRecords[1].id, PlannerFixture::id(2));
    EXPECT_FALSE(row.isExisting);
    EXPECT_EQ(row.sourceKey, u"notion:unknown-space:e1"_s);
    EXPECT_EQ(row.resolution, SourceResolution::EmptyPage);
    EXPECT_EQ(row.originals.html.fields(), LegacyFields::required());
    EXPECT_TRUE(row.originals.html.isCompletelyEmpty());
    // The expected hash comes from the reader's own function over the empty cells, so planner and
    // reader have to agree on how an empty page is hashed.
    EXPECT_EQ(row.contentHash, NotionExportReader::contentHash(row.originals.html.values(), {}, {}));
    EXPECT_FALSE(row.interpretation);
}

// Running the planner twice on equal input must give equal plans, ids included. Disputes are
// listed by kind first and by id within a kind, whatever order they were raised in.
TEST(ImportPlanner, SameInputsGiveTheSamePlanWithDisputesInKindAndIdOrder)
{
    ParsedExport exportData = PlannerFixture::exportOf({
        PlannerFixture::record(u"p2"_s, {{LegacyField::Owner, u"0171 1111111"_s}}),
        PlannerFixture::record(u"p1"_s, {{LegacyField::Owner, u"0171 2222222"_s}}),
        PlannerFixture::record(u"p3"_s, {{LegacyField::Owner, u"Meier"_s}, {LegacyField::Phone, u"0171 3"_s}}),
    });
    // p2 matches its CSV row exactly, p1 approximately, and p3 is left without a match. With two
    // unmatched rows that accounts for the four CSV rows.
    exportData.records[0].csvMatch = CSVMatch::exact();
    exportData.records[1].csvMatch = CSVMatch::approximate({LegacyField::Name});
    exportData.emptyPageIDs = {u"e1"_s};
    exportData.csvRowCount = 4;
    exportData.unmatchedCSVRows = 2;
    exportData.warnings = {u"Hinweis"_s};
    const ImportSourceInfo source{u"export.zip"_s, QString(64, u'a'), 10};
    ImportBaseline baseline;
    baseline.crmClients = {{PlannerFixture::id(5), u"Meier"_s, {}}};

    const ImportPlan plan = ImportPlanner::plan(exportData, source, baseline, {}, PlannerFixture::countingIDs());
    // Each call gets its own id source; a shared one would continue counting and make the plans
    // differ.
    EXPECT_EQ(plan, ImportPlanner::plan(exportData, source, baseline, {}, PlannerFixture::countingIDs()));

    QStringList ids;
    for (const ImportDispute &dispute : plan.disputes)
        ids.append(dispute.id);
    // The swaps are raised in the order of their cell texts (p2 first) but listed by id; the
    // swapped numbers then have no owner, and Meier without a number meets the stored Meier,
    // whose visit has neither amount nor service.
    EXPECT_EQ(ids, (QStringList{u"species|space:coll"_s, u"swap|p1"_s, u"swap|p2"_s, u"nameonly|p3"_s,
                                u"phoneonly|p1"_s, u"phoneonly|p2"_s, u"visit|p3"_s}));
    EXPECT_EQ(plan.source, source);
    EXPECT_EQ(plan.sourceSystem, u"notion-html-export"_s);
    EXPECT_EQ(plan.baselineFingerprint, baseline.fingerprint());
    EXPECT_EQ(plan.warnings, exportData.warnings);
    const ImportSummary &sum = plan.summary;
    // The seven disputes are one for the species, two swaps, one name without number, two numbers
    // without name and one visit.
    EXPECT_EQ((std::array{sum.recordsInSource, sum.emptyPages, sum.csvRows, sum.csvExact, sum.csvApproximate,
                          sum.csvUnmatched, sum.disputes}),
              (std::array{3, 1, 4, 1, 1, 2, 7}));
}
