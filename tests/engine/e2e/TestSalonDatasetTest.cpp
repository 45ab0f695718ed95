/*
 * Checks how the test dataset answers pushes and change requests, calling its handlers directly
 * with requests encoded by the protocol classes and decoding the answers with them. Every test
 * gets a fresh fixture with one registered device, so cursors start at 1 and the expected numbers
 * can be counted from the writes before them. Most tests push operations on one fixed client and
 * then compare the results with the log and its head. Paging and backfill are tested on records
 * written straight into the dataset.
 */
#include "support/sync/TestSalonDataset.h"

#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"
#include "support/TestSupport.h"
#include "support/sync/TestSyncRequest.h"
#include "support/sync/TestSyncResponse.h"
#include "sync/protocol/ChangesResponse.h"
#include "sync/protocol/PushOperation.h"
#include "sync/protocol/PushRequest.h"
#include "sync/protocol/PushResponse.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString datasetTestToken = u"token-empfang"_s;
// Operations from the helper all address this one client, so a second create or an outdated update
// meets the record that is already there.
const QUuid datasetTestClient(u"2b7c3d4e-5f60-4a71-8b92-0c1d2e3f4a5b"_s);

// Pushed and expected records are built by the same function, so a comparison depends only on name
// and city.
JSONValue datasetTestClientJson(const QString &name, const QString &city)
{
    return JsonObjectWriter()
        .setUuid(u"id", datasetTestClient)
        .setString(u"displayName", name)
        .setString(u"city", city)
        .setInt(u"localVersion", 1)
        .toValue();
}

// Builds an operation whose envelope holds the whole client and, beside it, the names of the
// fields that changed. The expected revision is the one the change is based on; creates leave it
// out.
PushOperation datasetTestOperation(MutationOperation kind, const JSONValue &client,
                                   const QStringList &changedFields,
                                   std::optional<qint64> expected = std::nullopt)
{
    PushOperation operation;
    // Each call makes a new operation ID, so two calls with equal arguments are two operations. A
    // test of repeats has to push the same object twice.
    operation.operationID = QUuid::createUuid();
    operation.entityType = SyncEntityType::Client;
    operation.entityID = datasetTestClient;
    operation.operation = kind;
    operation.payloadSchemaVersion = 2;
    operation.setEnvelope(JsonObjectWriter()
                              .setStringArray(u"changedFields", changedFields)
                              .setValue(u"client", client)
                              .toJson());
    operation.expectedRevision = expected;
    return operation;
}

class TestSalonDatasetTest : public testing::Test
{
protected:
    void SetUp() override { dataset.addDevice(datasetTestToken, u"device-empfang"_s, u"Empfang"_s); }

    TestSyncRequest request(const QString &method, QByteArray body = {}, const QString &query = {}) const
    {
        // The path is a placeholder: the tests call push or changes themselves, so it does not
        // choose the handler.
        return {method, u"/api/v1/x"_s, query, {{u"authorization"_s, u"Bearer "_s + datasetTestToken}},
                std::move(body)};
    }

    // Sends the operations as one request and returns the results in the order of the answer.
    // Callers take value(0), which gives a default result instead of reading out of bounds if the
    // list is empty.
    QList<PushResult> push(const QList<PushOperation> &operations)
    {
        const TestSyncResponse response = dataset.push(request(u"POST"_s, PushRequest{operations}.encoded()));
        // EXPECT is needed here because ASSERT returns without a value and does not compile in a
        // function that returns one.
        EXPECT_EQ(response.status, 200);
        QList<PushResult> results;
        for (const JsonObjectReader &result : JsonObjectReader::parse(response.body).requireObjectArray(u"results"))
            results.append(PushResult::fromJson(result));
        return results;
    }

    // The query is passed on as written, so callers must percent-encode it themselves.
    ChangesResponse changes(const QString &query)
    {
        const TestSyncResponse response = dataset.changes(request(u"GET"_s, {}, query));
        EXPECT_EQ(response.status, 200);
        return ChangesResponse::decode(response.body);
    }

    /** Anna is renamed at revision 2; then an update of her city based on revision 1 arrives. */
    PushResult movedAfterARename()
    {
        created();
        push({datasetTestOperation(MutationOperation::Update, datasetTestClientJson(u"Anna Berg"_s, u"Köln"_s),
                                   {u"displayName"_s}, 1)});
        // The payload still says Anna, the name before the rename, but lists only the city as
        // changed. Merging must therefore take over just the listed field; copying the whole
        // payload would undo the rename.
        return push({datasetTestOperation(MutationOperation::Update, datasetTestClientJson(u"Anna"_s, u"Bonn"_s),
                                          {u"city"_s}, 1)})
            .value(0);
    }

    // Creates the client as Anna in Köln, which gives it revision 1 at cursor 1.
    PushResult created()
    {
        return push({datasetTestOperation(MutationOperation::Create, datasetTestClientJson(u"Anna"_s, u"Köln"_s),
                                          {u"displayName"_s, u"city"_s})})
            .value(0);
    }

    TestSalonDataset dataset;
};

TEST_F(TestSalonDatasetTest, appliesACreateAndAnswersItsRepeatAsReplayed)
{
    const PushOperation create = datasetTestOperation(MutationOperation::Create,
                                                      datasetTestClientJson(u"Anna"_s, u"Köln"_s), {});

    const PushResult first = push({create}).value(0);
    // The same object keeps its operation ID, which makes this a repeat. It gets the first
    // answer's revision and cursor, and the log does not grow.
    const PushResult again = push({create}).value(0);

    EXPECT_EQ(first.status, PushResult::Status::Applied);
    EXPECT_EQ(first.revision, 1);
    EXPECT_EQ(first.cursor, 1);
    EXPECT_EQ(again.status, PushResult::Status::Replayed);
    EXPECT_EQ(again.revision, 1);
    EXPECT_EQ(again.cursor, 1);
    // ASSERT stops the test here if the log is empty, before its first entry is read.
    ASSERT_EQ(dataset.log().size(), 1);
    const ChangeEvent &logged = dataset.log()[0];
    EXPECT_EQ(logged.operation, u"create");
    // The log holds the operation ID in upper case without braces, so the QUuid has to be brought
    // into that form first.
    EXPECT_EQ(logged.operationID, create.operationID.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(logged.originDeviceID, u"device-empfang");
    EXPECT_EQ(logged.entity, datasetTestClientJson(u"Anna"_s, u"Köln"_s));
}

TEST_F(TestSalonDatasetTest, answersWhatItCannotApply)
{
    created();
    // The purge takes cursor 2 after the create at 1. That is why the head is expected to be 2 at
    // the end: none of the four pushed operations may add to the log.
    dataset.purge(u"pet"_s, QUuid(u"4d9e5f6a-7b8c-4d9e-8f0a-1b2c3d4e5f60"_s));
    PushOperation tampered = datasetTestOperation(MutationOperation::Update, datasetTestClientJson(u"B"_s, u"C"_s), {}, 1);
    // Set after the envelope was built, so the payload itself is well formed and only its hash
    // does not match.
    tampered.payloadSHA256 = QString(64, u'0');
    PushOperation missing = datasetTestOperation(MutationOperation::Update, datasetTestClientJson(u"B"_s, u"C"_s), {}, 1);
    // An ID that was never created, so the update has no record to apply to.
    missing.entityID = QUuid::createUuid();
    PushOperation purged = missing;
    // The copy also took over the operation ID of missing; a new one keeps the two apart within
    // the request.
    purged.operationID = QUuid::createUuid();
    purged.entityType = SyncEntityType::Pet;
    purged.entityID = QUuid(u"4d9e5f6a-7b8c-4d9e-8f0a-1b2c3d4e5f60"_s);
    // The record sits under pet to match the changed entity type; the helper would have written it
    // under client.
    purged.setEnvelope(R"({"changedFields":[],"pet":{"name":"Bello"}})");

    const QList<PushResult> results = push({
        datasetTestOperation(MutationOperation::Create, datasetTestClientJson(u"Anna"_s, u"Bonn"_s), {}),
        tampered, missing, purged});

    ASSERT_EQ(results.size(), 4);
    EXPECT_EQ(results[0].status, PushResult::Status::Conflict);
    EXPECT_EQ(results[0].code, u"already_exists");
    EXPECT_EQ(results[0].serverRevision, 1);
    // The conflict hands back the stored record with Köln, so the refused create with Bonn has
    // left no trace.
    EXPECT_EQ(results[0].serverEntity, datasetTestClientJson(u"Anna"_s, u"Köln"_s));
    EXPECT_EQ(results[1].status, PushResult::Status::Rejected);
    EXPECT_EQ(results[1].code, u"payload_hash_mismatch");
    EXPECT_EQ(results[2].status, PushResult::Status::DependencyMissing);
    EXPECT_EQ(results[3].status, PushResult::Status::Rejected);
    EXPECT_EQ(results[3].code, u"entity_deleted");
    EXPECT_EQ(dataset.head(), 2);
}

TEST_F(TestSalonDatasetTest, mergesAnOlderUpdateOfOtherFieldsAndRefusesOneOfTheSameField)
{
    // Merging is off unless switched on, as the next test relies on.
    dataset.setMergesFields(true);

    const PushResult merged = movedAfterARename();
    // Based on revision 1 like the merged update, but the name was changed at revision 2, so the
    // same field was changed on both sides. The city alone had not been touched since revision 1.
    const PushResult refused = push({datasetTestOperation(MutationOperation::Update,
                                                          datasetTestClientJson(u"Anna B."_s, u"Köln"_s),
                                                          {u"displayName"_s}, 1)})
                                   .value(0);

    EXPECT_EQ(merged.status, PushResult::Status::Applied);
    EXPECT_EQ(merged.revision, 3);
    // The answer and the echo carry the merged record; nothing else is logged for it.
    EXPECT_EQ(merged.serverEntity, datasetTestClientJson(u"Anna Berg"_s, u"Bonn"_s));
    EXPECT_EQ(dataset.head(), 3);
    // The event names only the city as changed, although its entity is the whole merged record.
    EXPECT_EQ(dataset.log().last().changedFields, QStringList{u"city"_s});
    EXPECT_EQ(dataset.log().last().entity, datasetTestClientJson(u"Anna Berg"_s, u"Bonn"_s));
    EXPECT_EQ(refused.status, PushResult::Status::Conflict);
    EXPECT_EQ(refused.code, u"revision_mismatch");
    EXPECT_EQ(refused.serverRevision, 3);
    EXPECT_EQ(refused.serverEntity, datasetTestClientJson(u"Anna Berg"_s, u"Bonn"_s));
}

TEST_F(TestSalonDatasetTest, withoutMergingAnyOlderUpdateIsAConflict)
{
    // The same steps as in the merging test, where the changed fields do not overlap. With merging
    // off the outdated revision is enough to refuse the update, and the head stays at 2.
    const PushResult refused = movedAfterARename();

    EXPECT_EQ(refused.status, PushResult::Status::Conflict);
    EXPECT_EQ(refused.serverRevision, 2);
    EXPECT_EQ(dataset.head(), 2);
}

TEST_F(TestSalonDatasetTest, pagesTheLogUpToItsBound)
{
    for (int index = 0; index < 5; ++index)
        dataset.write(u"client"_s, QUuid::createUuid(), datasetTestClientJson(u"Kunde"_s, u"Köln"_s));

    // Five records give cursors 1 to 5. This page ends at 2 and reports more to come, with 5 as
    // the high watermark.
    const ChangesResponse first = changes(u"after=0&limit=2"_s);
    dataset.write(u"client"_s, QUuid::createUuid(), datasetTestClientJson(u"Später"_s, u"Köln"_s));
    // The record written in between has cursor 6. A limit of 2 after cursor 4 would have room for
    // it, so only until=5 keeps it out, and the page counts as the last one.
    const ChangesResponse last = changes(u"after=4&limit=2&until=5"_s);
    // With nothing after cursor 6 the next cursor stays at 6, so a client that asks again does not
    // go back.
    const ChangesResponse empty = changes(u"after=6&limit=100"_s);

    EXPECT_EQ(first.events.size(), 2);
    EXPECT_EQ(first.events[1].cursor, 2);
    EXPECT_EQ(first.nextCursor, 2);
    EXPECT_TRUE(first.hasMore);
    EXPECT_EQ(first.highWatermark, 5);
    ASSERT_EQ(last.events.size(), 1);
    EXPECT_EQ(last.events[0].cursor, 5);
    EXPECT_FALSE(last.hasMore);
    EXPECT_EQ(last.nextCursor, 5);
    EXPECT_TRUE(empty.events.isEmpty());
    EXPECT_EQ(empty.nextCursor, 6);
    EXPECT_EQ(empty.highWatermark, 6);
}

TEST_F(TestSalonDatasetTest, backfillsOnlyWhatTheNamedCapabilitiesCarry)
{
    const QUuid visit = QUuid::createUuid();
    dataset.write(u"client"_s, QUuid::createUuid(), datasetTestClientJson(u"Anna"_s, u"Köln"_s));
    dataset.write(u"tagDefinition"_s, QUuid::createUuid(), JsonObjectWriter().setString(u"name", u"VIP"_s).toValue());
    dataset.write(u"visit"_s, visit, JsonObjectWriter().setString(u"careProducts", u"Shampoo"_s).toValue());

    // The writes took cursors 1 to 3, and %2C is the encoded comma between the two capabilities.
    // The client record is left out because neither capability covers it.
    const ChangesResponse page = changes(u"after=0&limit=100&until=3&backfill=tags%2CvisitCareProducts"_s);

    ASSERT_EQ(page.events.size(), 2);
    EXPECT_EQ(page.events[0].entityType, u"tagDefinition");
    // A tag definition comes as a whole record, so it has no scope. The visit is sent for one
    // field only and has to say which.
    EXPECT_EQ(page.events[0].backfillScope, std::nullopt);
    EXPECT_EQ(page.events[1].entityType, u"visit");
    EXPECT_EQ(page.events[1].backfillScope, u"fields");
    EXPECT_EQ(page.events[1].backfillFields, QStringList{u"careProducts"_s});
}

TEST_F(TestSalonDatasetTest, refusesAnUnknownDevice)
{
    TestSyncRequest stranger = request(u"GET"_s, {}, u"after=0&limit=100"_s);
    // Replaces the header with a token that no addDevice call registered.
    stranger.headers[u"authorization"_s] = u"Bearer token-fremd"_s;

    EXPECT_EQ(dataset.changes(stranger).status, 401);
    // The request has no body, so the 401 shows that the unknown device is refused before the body
    // matters.
    EXPECT_EQ(dataset.push(stranger).status, 401);
}

} // namespace
