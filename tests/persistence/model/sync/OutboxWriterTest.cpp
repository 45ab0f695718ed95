/*
 * Tests how a change to a record is queued for sync within the same save. OutboxWriter::enqueue
 * turns a payload into an envelope, inserts a PendingMutationMO row and advances the counter on
 * the metadata row; it does not save, so the caller decides between save and rollback. The fixture
 * stores metadata, a client and a pet first, which gives the failure tests a known state to return
 * to: no outbox rows and a counter of 1. Further tests damage queued rows and expect them to be
 * refused on reading.
 */
#include "persistence/store/TestSchema.h"
#include "support/ModelStore.h"

#include "persistence/errors/CRMError.h"
#include "persistence/model/CommitContext.h"
#include "persistence/model/StoreModel.h"
#include "persistence/model/sync/OutboxWriter.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/store/StoreError.h"
#include "support/SaveFaultInjector.h"
#include "sync/MutationEnvelope.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QTimeZone>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Fixed ids, because the expected envelope below is compared byte for byte and contains both.
const QUuid clientID(u"6F1C4C1E-5D2B-4C3A-9F00-0000000000C1"_s);
const QUuid petID(u"0B7E2A90-1F3D-4E5C-8A6B-0000000000B2"_s);

// Holds a saved client and pet plus the metadata row with the sequence counter. The store is
// declared before the context, which is opened from it.
class Outbox : public testing::Test
{
protected:
    Outbox() : context(store.open())
    {
        metadata = addMetadata(*context);
        client = addClient(*context, u"Anna"_s);
        client->setId(clientID);
        pet = addPet(client, u"Bella"_s);
        pet->setId(petID);
        // Makes "Bella" and the untouched counter the saved state that a later rollback restores.
        context->save();
    }

    // The instant 3600 is what the outbox row must show as its enqueue time; it differs from the
    // pet's own times, so a mix-up would be noticed.
    CommitContext commit(MutationOrigin origin = MutationOrigin::User) const
    {
        return {*context, *metadata, testInstant(3600), origin};
    }

    // Sorted by local sequence, lowest first, so first() is the oldest change and last() the
    // newest. Rows not yet saved are found as well, which several tests rely on.
    QList<PendingMutationMO *> rows() const
    {
        return context->fetch<PendingMutationMO>(
            {PendingMutationMO::entityName, {}, {{u"localSequence"_s, true}}});
    }

    // Builds the payload from the pet as it is now, so a test must change the pet before calling
    // this. Nothing is stored until the context saves.
    void enqueuePet(MutationOperation operation, const QStringList &fields,
                    std::optional<qint64> base = std::nullopt,
                    MutationOrigin origin = MutationOrigin::User)
    {
        OutboxWriter::enqueue(pet->makePayload(), operation, fields, base, pet->localVersion(),
                              commit(origin));
    }

    ModelStore store;
    std::unique_ptr<StoreContext> context;
    StoreMetadataMO *metadata = nullptr;
    ClientMO *client = nullptr;
    PetMO *pet = nullptr;
};

TEST_F(Outbox, RowHoldsTheCanonicalEnvelopeAndItsBookkeeping)
{
    enqueuePet(MutationOperation::Create, {u"name"_s, u"species"_s});
    ASSERT_TRUE(context->save());

    const QList<PendingMutationMO *> saved = rows();
    ASSERT_EQ(saved.size(), 1);
    const PendingMutationRecord record = saved[0]->makeRecord();
    // The exact bytes matter: keys in alphabetical order at both levels, absent values written as
    // null, ids in upper case and times in UTC with a Z. The schema version 2 is repeated in the
    // row's own column, checked below.
    EXPECT_EQ(record.payload,
              "{\"changedFields\":[\"name\",\"species\"],"
              "\"entityID\":\"0B7E2A90-1F3D-4E5C-8A6B-0000000000B2\",\"entityType\":\"pet\","
              "\"operation\":\"create\",\"pet\":{\"breed\":null,"
              "\"clientID\":\"6F1C4C1E-5D2B-4C3A-9F00-0000000000C1\","
              "\"createdAt\":\"2026-03-01T09:30:00Z\",\"id\":\"0B7E2A90-1F3D-4E5C-8A6B-0000000000B2\","
              "\"isDemoRecord\":false,\"localVersion\":1,\"name\":\"Bella\",\"note\":null,"
              "\"sex\":\"female\",\"species\":\"dog\",\"updatedAt\":\"2026-03-01T09:31:00Z\"},"
              "\"schemaVersion\":2}"_ba);
    EXPECT_EQ(record.entityType, SyncEntityType::Pet);
    EXPECT_EQ(record.entityID, petID);
    EXPECT_EQ(record.operation, MutationOperation::Create);
    EXPECT_EQ(record.localSequence, 1);
    EXPECT_EQ(record.enqueuedAt, testInstant(3600));
    EXPECT_EQ(record.baseServerRevision, std::nullopt);
    EXPECT_EQ(record.entityLocalVersion, 1);
    EXPECT_EQ(record.state, MutationState::Pending);
    EXPECT_EQ(record.origin, MutationOrigin::User);
    EXPECT_EQ(record.payloadSchemaVersion, 2);
    EXPECT_EQ(saved[0]->attemptCount(), 0);
    EXPECT_EQ(saved[0]->lastAttemptAt(), std::nullopt);
    EXPECT_EQ(saved[0]->baseServerRevision(), std::nullopt);

    // Reads the stored bytes back and compares them with a payload made from the live pet, so
    // writing and reading are shown to agree.
    const MutationEnvelope envelope = MutationEnvelope::decodeStored(record.payload);
    EXPECT_EQ(envelope.entityID, record.entityID);
    EXPECT_EQ(envelope.payload(SyncEntityType::Pet), std::optional<EntityPayload>(pet->makePayload()));
}

TEST_F(Outbox, SequencesRiseByOnePerChangeAcrossCommits)
{
    enqueuePet(MutationOperation::Create, {});
    enqueuePet(MutationOperation::Update, {u"name"_s}, 7, MutationOrigin::Importer);
    // Two changes were queued and nothing is saved yet, but the counter already stands at 3: it
    // moves on enqueue, not on save. The third change gets 3 in a later save and leaves 4.
    EXPECT_EQ(metadata->nextMutationSequence(), 3);
    context->save();
    enqueuePet(MutationOperation::Update, {u"note"_s}, std::nullopt, MutationOrigin::Demo);
    context->save();

    const QList<PendingMutationMO *> saved = rows();
    ASSERT_EQ(saved.size(), 3);
    EXPECT_EQ(saved[0]->localSequence(), 1);
    EXPECT_EQ(saved[1]->localSequence(), 2);
    EXPECT_EQ(saved[2]->localSequence(), 3);
    EXPECT_EQ(saved[1]->baseServerRevision(), 7);
    // The stored text for the Importer origin is "import", not the name of the enumerator.
    EXPECT_EQ(saved[1]->origin(), u"import"_s);
    EXPECT_EQ(saved[2]->origin(), u"demo"_s);
    EXPECT_NE(saved[0]->operationID(), saved[1]->operationID());
    EXPECT_EQ(MutationEnvelope::decodeStored(*saved[1]->payload()).changedFields, QStringList{u"name"_s});
    EXPECT_EQ(store.savedCount(PendingMutationMO::entityName), 3);
    EXPECT_EQ(metadata->nextMutationSequence(), 4);
}

TEST_F(Outbox, VisitSchemaVersionFollowsItsFields)
{
    VisitMO *visit = addVisit(pet);
    visit->setClipperBlades(u"10"_s);
    // The visit payload is made with or without two groups of fields. Neither gives version 2,
    // care products alone give 8, and clipper blades give 9 whether or not care products are
    // included.
    const struct
    {
        bool careProducts;
        bool clipperBlades;
        int schemaVersion;
    } table[] = {{false, false, 2}, {true, false, 8}, {false, true, 9}, {true, true, 9}};
    for (const auto &row : table) {
        OutboxWriter::enqueue(visit->makePayload(row.careProducts, row.clipperBlades),
                              MutationOperation::Update, {u"clipperBlades"_s}, 3, 2, commit());
        // The row just queued has the highest sequence, so it is the last one although nothing has
        // been saved.
        const PendingMutationMO *written = rows().last();
        EXPECT_EQ(written->payloadSchemaVersion(), row.schemaVersion);
        EXPECT_EQ(MutationEnvelope::decodeStored(*written->payload()).schemaVersion, row.schemaVersion);
    }
}

// The counter lives on a row of the same context as the pet and the outbox row, so one rollback
// undoes the three together and the number 1 is free to be used again.
TEST_F(Outbox, RolledBackCommitLeavesNeitherRowNorCounterStep)
{
    pet->setName(u"Bella II"_s);
    enqueuePet(MutationOperation::Update, {u"name"_s});
    context->rollback();
    EXPECT_EQ(metadata->nextMutationSequence(), 1);
    EXPECT_EQ(context->count(PendingMutationMO::entityName), 0);
}

// The three faults hit the outbox row, the pet row and the commit itself. Whichever part fails,
// neither the new name nor the outbox row may be stored alone.
TEST_F(Outbox, FailingSaveDropsTheRecordChangeAndItsRowTogether)
{
    for (const auto &fault : std::initializer_list<std::function<void(SaveFaultInjector &)>>{
             [](SaveFaultInjector &injector) { injector.failWritesTo(PendingMutationMO::entityName); },
             [](SaveFaultInjector &injector) { injector.failWritesTo(PetMO::entityName); },
             [](SaveFaultInjector &injector) { injector.failNextCommit(); }}) {
        // Created anew for each fault and gone at the end of the pass, so faults do not add up.
        SaveFaultInjector injector(*context);
        fault(injector);
        pet->setName(u"Bella II"_s);
        enqueuePet(MutationOperation::Update, {u"name"_s});
        EXPECT_THROW(context->save(), StoreError);
        // The failed save leaves the changes to the caller. Rolling back brings the name and the
        // counter to their saved values, so the next fault starts from the same state.
        context->rollback();

        EXPECT_EQ(store.savedCount(PendingMutationMO::entityName), 0);
        EXPECT_EQ(store.savedCount(PetMO::entityName, Condition::equals(u"name"_s, u"Bella II"_s)), 0);
        // Looks for the metadata row with the value 1 in the store itself; the check after it
        // covers the object in memory.
        EXPECT_EQ(store.savedCount(StoreMetadataMO::entityName,
                                   Condition::equals(u"nextMutationSequence"_s, 1)),
                  1);
        EXPECT_EQ(metadata->nextMutationSequence(), 1);
    }
}

TEST_F(Outbox, EntityOfAnotherClassInsertsNothing)
{
    // A model whose outbox entity has no class of its own.
    StoreContext plain(StoreModel::schemaAtVersion(StoreModel::currentVersion),
                       SqliteDatabase::inMemoryPath);
    // Pairs the plain context with the fixture's metadata, so the test can see that the counter
    // was not advanced although the insert had to be refused.
    const CommitContext misconfigured{plain, *metadata, testInstant(), MutationOrigin::User};
    const auto error = thrownBy<CRMError>([&] {
        OutboxWriter::enqueue(pet->makePayload(), MutationOperation::Create, {}, std::nullopt, 1,
                              misconfigured);
    });
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, CRMError::modelMisconfigured(u"PendingMutation"_s));
    // The refusal must come before anything is left behind in the context, or a later save would
    // write a half-made row.
    EXPECT_FALSE(plain.hasChanges());
    EXPECT_EQ(metadata->nextMutationSequence(), 1);
}

TEST_F(Outbox, PayloadThatCannotBeWrittenInsertsNothing)
{
    // Invalid, or outside the four-digit years the envelope's reader takes back.
    const QDateTime unwritable[] = {
        QDateTime(),
        QDateTime(QDate(-1, 12, 31), QTime(23, 59, 59), QTimeZone::utc()),
        QDateTime(QDate(10000, 1, 1), QTime(0, 0), QTimeZone::utc()),
    };
    // QDate has no year 0, so 31 December of year -1 is the last day before year 1, and 1 January
    // 10000 is the first day after 9999: one step beyond each end of the range.
    for (const QDateTime &instant : unwritable) {
        PetPayloadV1 payload = pet->makePayload();
        payload.updatedAt = instant;
        const auto error = thrownBy<CRMError>([&] {
            OutboxWriter::enqueue(payload, MutationOperation::Update, {}, std::nullopt, 2, commit());
        });
        ASSERT_TRUE(error) << instant.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(*error, CRMError::payloadEncodingFailed());
        EXPECT_EQ(context->count(PendingMutationMO::entityName), 0);
        // Encoding has to fail before the sequence number is used up. The same fixture serves the
        // three instants, so a leftover row or step would also show in the next pass.
        EXPECT_EQ(metadata->nextMutationSequence(), 1);
    }
}

// Damaged outbox rows cannot be read back as records.
struct OutboxDamage
{
    const char *name;
    // Applied to a well-formed queued row, so the damage is the one reason for the refusal.
    std::function<void(PendingMutationMO *)> damage;
};

class DamagedOutboxRow : public Outbox, public testing::WithParamInterface<OutboxDamage>
{
};

// Stored texts are matched exactly: "Pet" is refused where "pet" is written, and "importer" is
// refused because the stored form is "import". An empty payload is as corrupt as a missing one.
const OutboxDamage outboxDamages[] = {
    {"StateInOtherCase", [](PendingMutationMO *row) { row->setState(u"Pending"_s); }},
    {"OriginAsCaseName", [](PendingMutationMO *row) { row->setOrigin(u"importer"_s); }},
    {"NoPayload", [](PendingMutationMO *row) { row->setValue(PendingMutationMO::Payload, {}); }},
    {"EmptyPayload", [](PendingMutationMO *row) { row->setPayload(QByteArray("")); }},
    {"NoOperationID", [](PendingMutationMO *row) { row->setValue(PendingMutationMO::OperationID, {}); }},
    {"NoEnqueueTime", [](PendingMutationMO *row) { row->setValue(PendingMutationMO::EnqueuedAt, {}); }},
    {"UnknownEntityType", [](PendingMutationMO *row) { row->setEntityType(u"Pet"_s); }},
    {"DeleteOperation", [](PendingMutationMO *row) { row->setOperationType(u"delete"_s); }},
    {"NoOrigin", [](PendingMutationMO *row) { row->setValue(PendingMutationMO::Origin, {}); }},
};

TEST_P(DamagedOutboxRow, IsCorrupt)
{
    enqueuePet(MutationOperation::Create, {});
    // The row is damaged in memory without being saved, which is enough because makeRecord reads
    // the current values.
    PendingMutationMO *row = rows().first();
    GetParam().damage(row);
    const auto error = thrownBy<CRMError>([&] { row->makeRecord(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, CRMError::corruptOutboxEntry());
}

INSTANTIATE_TEST_SUITE_P(Rows, DamagedOutboxRow, testing::ValuesIn(outboxDamages),
                         [](const auto &row) { return std::string(row.param.name); });

// The counterpart to writing "import": the text must lead back to the Importer origin.
TEST_F(Outbox, ImportOriginReadsAsImporter)
{
    enqueuePet(MutationOperation::Create, {}, std::nullopt, MutationOrigin::Importer);
    EXPECT_EQ(rows().first()->makeRecord().origin, MutationOrigin::Importer);
}

} // namespace
