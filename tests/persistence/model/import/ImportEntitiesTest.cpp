/*
 * Tests the rows an import leaves behind: source records, batches and decisions. Helper functions
 * build sound rows from fixed sample values; the round-trip tests save them, drop the loaded
 * objects, fetch them again and compare both the snapshot and the payload made from what was
 * stored. The nested values, such as originals, summary and decisions, are stored as JSON text, so
 * these tests also check writing and parsing. A table of damaged rows then shows that a missing or
 * unreadable value is refused as corrupt, naming the entity it belongs to.
 */
#include "persistence/store/TestSchema.h"
#include "support/ModelStore.h"

#include "persistence/errors/CRMError.h"
#include "persistence/model/import/ImportBatchMO.h"
#include "persistence/model/import/ImportDecisionMO.h"
#include "persistence/model/import/ImportSourceRecordMO.h"
#include "sync/MutationEnvelope.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Two different ids, created once for the whole run, so that a mix-up of first and last batch
// shows in a comparison.
const QUuid firstBatch = QUuid::createUuid();
const QUuid lastBatch = QUuid::createUuid();

// The name is a parameter so that a record's current originals and its pending change can differ.
// With equal values a swap of the two columns would go unnoticed.
SourceOriginals originals(const QString &name)
{
    SourceOriginals originals;
    originals.html = LegacyValues({{u"Name"_s, name}, {u"Tel"_s, u"0171/555"_s}});
    originals.csvMatch = CSVMatch::approximate({LegacyField::Name});
    originals.dateISO = u"2023-04-05"_s;
    return originals;
}

// Fills fields of several types, text, a list and a number, while the others stay at their
// defaults; the comparison after the round trip covers both.
SourceInterpretation interpretation()
{
    SourceInterpretation interpretation;
    interpretation.ownerName = u"Müller"_s;
    interpretation.phoneNumbers = {u"0171 555"_s};
    interpretation.sex = u"female"_s;
    interpretation.proposedStatus = u"completed"_s;
    interpretation.amountCents = 4550;
    return interpretation;
}

// Counters not set here must be stored too: a summary text that lacks one is refused, as the case
// SummaryMissingACounter shows.
ImportSummary summary()
{
    ImportSummary summary;
    summary.recordsInSource = 12;
    summary.newClients = 3;
    summary.contradictions = 1;
    return summary;
}

// Every attribute a sound row has; optional ones left for the tests.
ImportSourceRecordMO *addSourceRecord(StoreContext &context)
{
    auto *record = context.insert<ImportSourceRecordMO>(ImportSourceRecordMO::entityName);
    record->setId(QUuid::createUuid());
    record->setSourceKey(u"notion:S1:P1"_s);
    record->setSourceSystem(u"notion"_s);
    record->setSourcePageID(u"P1"_s);
    record->setContentHash(u"9f86d081"_s);
    record->setOriginals(originals(u"Bello"_s));
    // Deferred goes with the absence of client, pet and visit IDs; the test of a full record
    // changes it to Imported and adds a client.
    record->setResolution(SourceResolution::Deferred);
    record->setFirstBatchID(firstBatch);
    // Both batches start out equal, as for a record seen in one import only.
    record->setLastBatchID(firstBatch);
    record->setCreatedAt(testInstant());
    record->setUpdatedAt(testInstant(60));
    record->setLocalVersion(1);
    return record;
}

// Source system and namespace are left out, because a batch without them can still be read.
ImportBatchMO *addBatch(StoreContext &context)
{
    auto *batch = context.insert<ImportBatchMO>(ImportBatchMO::entityName);
    batch->setId(QUuid::createUuid());
    batch->setSourceFileName(u"Export.zip"_s);
    batch->setSourceFileSHA256(u"e3b0c442"_s);
    batch->setSourceFileSize(4096);
    batch->setAppliedAt(testInstant(30));
    batch->setSummary(summary());
    batch->setDecisions({{u"owner|P1"_s, u"new"_s}});
    batch->setCreatedAt(testInstant());
    batch->setUpdatedAt(testInstant(30));
    batch->setLocalVersion(1);
    return batch;
}

class ImportEntities : public testing::Test
{
protected:
    // Rows are read back from the store, so the texts are what was really saved.
    template <typename T>
    T *savedAndReread(const QString &entity)
    {
        // Saving must come first, since the reset drops what the context holds in memory. The
        // fetch then has to rebuild the object from stored values, and callers must go on with the
        // returned pointer, not the one they had.
        context->save();
        context->reset();
        // Gives null if no row was saved, which the tests check before use. The fetch has no
        // condition, so a test should hold one row of the entity.
        return context->fetch<T>({entity}).value(0);
    }

    std::unique_ptr<StoreContext> context = openInMemoryStore();
};

TEST_F(ImportEntities, SourceRecordWithEveryValueRoundTrips)
{
    ImportSourceRecordMO *row = addSourceRecord(*context);
    // Copied before the reread, because the row pointer is replaced there.
    const QUuid id = *row->id();
    const QUuid clientID = QUuid::createUuid();
    row->setSourceNamespace(u"S1"_s);
    row->setCollectionID(u"c-1"_s);
    row->setCollectionTitle(u"Kundenkartei"_s);
    row->setInterpretation(interpretation());
    row->setResolution(SourceResolution::Imported);
    row->setDeferReason(u"Besitzer unklar"_s);
    row->setClientID(clientID);
    row->setLastBatchID(lastBatch);
    row->setPendingChangeHash(u"c0ffee"_s);
    // The new name differs from the current one only by a space at the end. If storing trimmed the
    // text, the comparison would fail.
    row->setPendingChange(PendingSourceChange{u"c0ffee"_s, originals(u"Bello "_s)});
    row->setPendingChangeBatchID(lastBatch);
    row->setServerRevision(7);
    row = savedAndReread<ImportSourceRecordMO>(ImportSourceRecordMO::entityName);
    ASSERT_TRUE(row);

    // Pet and visit are expected to be absent, as they were never set. Namespace, collection ID
    // and the batch of the pending change don't appear here, so they are checked on the payload
    // instead.
    const ImportSourceRecordSnapshot expected{
        .id = id, .sourceKey = u"notion:S1:P1"_s, .sourceSystem = u"notion"_s, .pageID = u"P1"_s,
        .collectionTitle = u"Kundenkartei"_s, .contentHash = u"9f86d081"_s,
        .originals = originals(u"Bello"_s), .interpretation = interpretation(),
        .resolution = SourceResolution::Imported, .deferReason = u"Besitzer unklar"_s,
        .clientID = clientID, .petID = std::nullopt, .visitID = std::nullopt,
        .firstBatchID = firstBatch, .lastBatchID = lastBatch,
        .pendingChange = PendingSourceChange{u"c0ffee"_s, originals(u"Bello "_s)},
        .sync = {testInstant(), testInstant(60), 1, 7}};
    EXPECT_EQ(row->makeSnapshot(), expected);

    const ImportSourceRecordPayloadV3 payload = row->makePayload();
    EXPECT_EQ(payload.sourcePageID, u"P1"_s);
    EXPECT_EQ(payload.sourceNamespace, u"S1"_s);
    EXPECT_EQ(payload.collectionID, u"c-1"_s);
    // The snapshot has the resolution as an enum value, the payload as its lower-case text.
    EXPECT_EQ(payload.resolution, u"imported"_s);
    EXPECT_EQ(payload.interpretation, interpretation());
    EXPECT_EQ(payload.pendingChange, expected.pendingChange);
    EXPECT_EQ(payload.pendingChangeBatchID, lastBatch);
    EXPECT_EQ(payload.clientID, clientID);
    EXPECT_EQ(payload.updatedAt, testInstant(60));
    EXPECT_EQ(payload.localVersion, 1);
}

// Only the values from addSourceRecord are present. A column that was never set reads as absent,
// whereas one that holds unreadable text is refused, as the damaged cases further down show.
TEST_F(ImportEntities, SourceRecordWithoutOptionalValues)
{
    addSourceRecord(*context);
    const ImportSourceRecordMO *row = savedAndReread<ImportSourceRecordMO>(ImportSourceRecordMO::entityName);
    ASSERT_TRUE(row);
    const ImportSourceRecordSnapshot snapshot = row->makeSnapshot();
    EXPECT_EQ(snapshot.interpretation, std::nullopt);
    EXPECT_EQ(snapshot.pendingChange, std::nullopt);
    EXPECT_EQ(snapshot.collectionTitle, std::nullopt);
    EXPECT_EQ(snapshot.resolution, SourceResolution::Deferred);
    EXPECT_EQ(snapshot.sync.serverRevision, std::nullopt);
    // The namespace is written as an empty string on the wire, not as null.
    const ImportSourceRecordPayloadV3 payload = row->makePayload();
    // Looks at the encoded bytes, since only these show how the empty namespace is really sent.
    // The collection ID below stays absent, so the two optional texts are treated differently.
    const QByteArray json = MutationEnvelope::makeEncoder().encode(payload.toJson().toValue());
    EXPECT_TRUE(json.contains(R"("sourceNamespace":"")")) << json.toStdString();
    EXPECT_EQ(payload.collectionID, std::nullopt);
    EXPECT_EQ(payload.resolution, u"deferred"_s);
}

// The namespace is left unset to show that it reads as empty text. A Qt string compares null and
// empty as equal, so the check on it doesn't tell these two apart.
TEST_F(ImportEntities, BatchRoundTrips)
{
    ImportBatchMO *row = addBatch(*context);
    const QUuid id = *row->id();
    row->setSourceSystem(u"notion"_s);
    row = savedAndReread<ImportBatchMO>(ImportBatchMO::entityName);
    ASSERT_TRUE(row);

    const ImportBatchSnapshot expected{id, u"Export.zip"_s, u"e3b0c442"_s, 4096, testInstant(30),
                                       summary(), {{u"owner|P1"_s, u"new"_s}}};
    EXPECT_EQ(row->makeSnapshot(), expected);
    const ImportBatchPayloadV3 payload = row->makePayload();
    EXPECT_EQ(payload.sourceSystem, u"notion"_s);
    EXPECT_EQ(payload.sourceNamespace, QString());
    EXPECT_EQ(payload.summary, summary());
    EXPECT_EQ(payload.decisions, expected.decisions);
    EXPECT_EQ(payload.createdAt, testInstant());
    EXPECT_EQ(payload.updatedAt, testInstant(30));

    // No decisions are stored as an empty JSON object, not as a missing value. The difference
    // matters: "{}" reads as an empty map, while a missing value is refused as corrupt.
    row->setDecisions({});
    EXPECT_EQ(row->decisionsJSON(), u"{}"_s);
    EXPECT_TRUE(row->makeSnapshot().decisions.isEmpty());
}

// The snapshot has no creation time and can do without it, the payload needs it. That is why this
// case stands alone and not in the table of damaged rows, where both must be refused.
TEST_F(ImportEntities, BatchWithoutCreationTimeHasASnapshotButNoPayload)
{
    ImportBatchMO *row = addBatch(*context);
    row->setValue(ImportBatchMO::CreatedAt, {});
    EXPECT_NO_THROW(row->makeSnapshot());
    EXPECT_EQ(thrownBy<CRMError>([&] { row->makePayload(); }),
              CRMError::corruptRecord(SyncEntityType::ImportBatch));
}

// Decisions have no snapshot or payload in this test; their three values are compared directly
// after the reread.
TEST_F(ImportEntities, DecisionIsAPlainRow)
{
    auto *decision = context->insert<ImportDecisionMO>(ImportDecisionMO::entityName);
    decision->setKey(u"backfill|weights"_s);
    decision->setChoice(u"apply"_s);
    decision->setUpdatedAt(testInstant());
    decision = savedAndReread<ImportDecisionMO>(ImportDecisionMO::entityName);
    ASSERT_TRUE(decision);
    EXPECT_EQ(decision->key(), u"backfill|weights"_s);
    EXPECT_EQ(decision->choice(), u"apply"_s);
    EXPECT_EQ(decision->updatedAt(), testInstant());
}

// A damaged row is refused as corrupt of its kind, for the snapshot and the payload alike.
struct DamagedCase
{
    const char *name;
    // Takes both rows, so that one signature serves the whole table; the parameter a case doesn't
    // use has no name.
    std::function<void(ImportSourceRecordMO *, ImportBatchMO *)> damage;
    // Must name the row that the case damages, because the test reads only that one.
    SyncEntityType kind;
};

// Writes the text straight into the attribute. The typed setters take enums and structures and so
// can't produce a wrong spelling or broken JSON.
void setText(StoredObject *row, int attribute, const char *text)
{
    row->setValue(attribute, QString::fromUtf8(text));
}

// Several kinds of damage are covered: a required value is missing, text is not JSON, or JSON has
// the wrong shape, such as an array for "html" or the number 1 as a decision. The pending change
// is optional, but an empty text is still a stored value and no valid JSON, so it is refused where
// an absent one would not be.
const DamagedCase damagedCases[] = {
    {"ResolutionWithCapital",
     [](auto *r, auto *) { setText(r, ImportSourceRecordMO::Resolution, "Imported"); },
     SyncEntityType::ImportSourceRecord},
    {"ResolutionMissing", [](auto *r, auto *) { r->setValue(ImportSourceRecordMO::Resolution, {}); },
     SyncEntityType::ImportSourceRecord},
    {"OriginalsMissing", [](auto *r, auto *) { r->setValue(ImportSourceRecordMO::OriginalsJSON, {}); },
     SyncEntityType::ImportSourceRecord},
    {"OriginalsOfAnotherShape",
     [](auto *r, auto *) { setText(r, ImportSourceRecordMO::OriginalsJSON, R"({"html":[]})"); },
     SyncEntityType::ImportSourceRecord},
    {"InterpretationNotJson",
     [](auto *r, auto *) { setText(r, ImportSourceRecordMO::InterpretationJSON, "{ownerName"); },
     SyncEntityType::ImportSourceRecord},
    {"PendingChangeNotJson",
     [](auto *r, auto *) { setText(r, ImportSourceRecordMO::PendingChangeJSON, ""); },
     SyncEntityType::ImportSourceRecord},
    {"SourceKeyMissing", [](auto *r, auto *) { r->setValue(ImportSourceRecordMO::SourceKey, {}); },
     SyncEntityType::ImportSourceRecord},
    {"LastBatchMissing", [](auto *r, auto *) { r->setValue(ImportSourceRecordMO::LastBatchID, {}); },
     SyncEntityType::ImportSourceRecord},
    {"RecordUpdatedAtMissing", [](auto *r, auto *) { r->setValue(ImportSourceRecordMO::UpdatedAt, {}); },
     SyncEntityType::ImportSourceRecord},
    {"DecisionsMissing", [](auto *, auto *b) { b->setValue(ImportBatchMO::DecisionsJSON, {}); },
     SyncEntityType::ImportBatch},
    {"DecisionsWithANumber",
     [](auto *, auto *b) { setText(b, ImportBatchMO::DecisionsJSON, R"({"owner|P1":1})"); },
     SyncEntityType::ImportBatch},
    {"SummaryMissingACounter",
     [](auto *, auto *b) { setText(b, ImportBatchMO::SummaryJSON, R"({"recordsInSource":1})"); },
     SyncEntityType::ImportBatch},
    {"AppliedAtMissing", [](auto *, auto *b) { b->setValue(ImportBatchMO::AppliedAt, {}); },
     SyncEntityType::ImportBatch},
};

class DamagedImportRows : public ImportEntities, public testing::WithParamInterface<DamagedCase>
{
};

TEST_P(DamagedImportRows, AreRefusedAsCorrupt)
{
    // Both rows are sound until the case damages one. They aren't saved, so the refusal comes from
    // reading the row and not from the store.
    ImportSourceRecordMO *record = addSourceRecord(*context);
    ImportBatchMO *batch = addBatch(*context);
    GetParam().damage(record, batch);
    // The error carries the entity type, so a batch problem reported as a source record problem
    // fails the comparison.
    const CRMError corrupt = CRMError::corruptRecord(GetParam().kind);
    if (GetParam().kind == SyncEntityType::ImportSourceRecord) {
        EXPECT_EQ(thrownBy<CRMError>([&] { record->makeSnapshot(); }), corrupt);
        EXPECT_EQ(thrownBy<CRMError>([&] { record->makePayload(); }), corrupt);
    } else {
        EXPECT_EQ(thrownBy<CRMError>([&] { batch->makeSnapshot(); }), corrupt);
        EXPECT_EQ(thrownBy<CRMError>([&] { batch->makePayload(); }), corrupt);
    }
}

// Each case's name becomes part of the test name, so it has to be unique and made of plain letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Rows, DamagedImportRows, testing::ValuesIn(damagedCases),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace
