// Two computers against the salon's server: a value is emptied only where the server's state says
// it is empty, and nothing stays on one computer unseen.

#include "SalonPairTest.h"

#include "base/json/JSONValue.h"
#include "base/time/CalendarDate.h"
#include "domain/pets/PetDraft.h"
#include "domain/sync/MutationOperation.h"
#include "domain/sync/SyncCapabilities.h"
#include "domain/visits/VisitDraft.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/VisitMO.h"
#include "engine/SyncEngine.h"
#include "sync/SamplePayloads.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

/** What a visit holds where these tests look: service, care products, clipper blades. */
using KeptVisit = std::tuple<QString, std::optional<QString>, std::optional<QString>>;

class SyncKeptValuesTest : public SyncEngineEndToEndTest
{
protected:
    void SetUp() override
    {
        SyncEngineEndToEndTest::SetUp();
        // Like a real server, it sends a visit's care products and blades only to sessions that agreed on them.
        dataset.setSendsSessionFieldsOnly(true);
        offerAll();
    }

    void offerAll() { salon->setFeatures(SyncCapabilities::declared()); }
    void offerWithout(const QStringList &names)
    {
        QStringList features = SyncCapabilities::declared();
        for (const QString &name : names)
            features.removeAll(name);
        salon->setFeatures(features);
    }

    /** Anna's dog's bath, made on that computer with those care products and blades. */
    static QUuid bath(SalonDevice &device, const QString &care = {}, const QString &blades = {})
    {
        PetDraft bello;
        bello.ownerID = device.createClient(u"Anna"_s, u"Köln"_s);
        bello.name = u"Bello"_s;
        VisitDraft visit;
        visit.petID = device.store.repository.createPet(bello);
        visit.visitDate = CalendarDate::fromIsoString(u"2026-03-05"_s);
        visit.serviceText = u"Baden"_s;
        visit.careProducts = care;
        visit.clipperBlades = blades;
        return device.store.repository.createVisit(visit);
    }

    static void edit(SalonDevice &device, const QUuid &id, const std::function<void(VisitDraft &)> &change)
    {
        const auto *row = device.store.context().fetchObject<VisitMO>(VisitMO::entityName, id);
        const VisitDraft baseline = VisitDraft::fromRecord(row->makeRecord());
        VisitDraft draft = baseline;
        change(draft);
        device.store.repository.updateVisit(id, draft, baseline);
    }

    static KeptVisit kept(SalonDevice &device, const QUuid &id)
    {
        const auto *row = device.store.context().fetchObject<VisitMO>(VisitMO::entityName, id);
        if (!row)
            return {};
        return {row->serviceText().value_or(QString()), row->careProducts(), row->clipperBlades()};
    }

    KeptVisit onServer(const QUuid &id) const
    {
        const JSONValue::Object entity = *dataset.record(u"visit"_s, id)->entity.asObject();
        const auto text = [&](const QString &key) -> std::optional<QString> {
            const auto found = entity.find(key);
            if (found == entity.end() || !found->second.asString())
                return std::nullopt;
            return *found->second.asString();
        };
        return {text(u"serviceText"_s).value_or(QString()), text(u"careProducts"_s), text(u"clipperBlades"_s)};
    }

    /** Nothing waits, failed or conflicts on that computer. */
    static void expectSettled(SalonDevice &device)
    {
        const SyncCounts settled = counts(device);
        EXPECT_EQ(settled.pending, 0);
        EXPECT_EQ(settled.failed, 0);
        EXPECT_EQ(settled.conflicts, 0);
        EXPECT_EQ(settled.parkedEvents, 0);
    }

    /** From now on the server's validation refuses every change of a visit. */
    void refuseVisitEdits()
    {
        server.route(u"POST"_s, u"/api/v1/push"_s, [this](const TestSyncRequest &request) {
            return salon->pushRefusing(request, [](const PushOperation &operation) {
                return operation.entityType == SyncEntityType::Visit && operation.operation == MutationOperation::Update
                    ? std::optional(TestSalonServer::Refusal{})
                    : std::nullopt;
            });
        });
    }
};

struct TakeServerRow
{
    const char *name;
    /** The server's version the front desk takes was pulled after the conflict. */
    bool pulledNewer;
};

class SyncTakeServerVisit : public SyncKeptValuesTest, public testing::WithParamInterface<TakeServerRow>
{
};

// The salon's visit never had care products; the front desk's own, refused in a conflict, go
// when it takes the server's version, however new the version it takes.
TEST_P(SyncTakeServerVisit, emptiesCareProductsTheServerNeverHad)
{
    const QUuid visit = bath(*salonRoom);
    ASSERT_EQ(salonRoom->sync().kind(), SyncPhase::Kind::Synchronized);
    ASSERT_EQ(empfang->sync().kind(), SyncPhase::Kind::Synchronized);
    edit(*empfang, visit, [](VisitDraft &draft) {
        draft.careProducts = u"Wert von A"_s;
        draft.clipperBlades = u"10"_s;
    });
    edit(*salonRoom, visit, [](VisitDraft &draft) { draft.serviceText = u"Baden, Schneiden"_s; });
    ASSERT_EQ(salonRoom->sync().kind(), SyncPhase::Kind::Synchronized);
    ASSERT_EQ(empfang->sync().kind(), SyncPhase::Kind::Conflict);
    if (GetParam().pulledNewer) {
        edit(*salonRoom, visit, [](VisitDraft &draft) { draft.visitNote = u"Ruhig"_s; });
        ASSERT_EQ(salonRoom->sync().kind(), SyncPhase::Kind::Synchronized);
        ASSERT_EQ(empfang->sync().kind(), SyncPhase::Kind::Conflict);
    }
    const QList<SyncConflictRecord> conflicts = SyncLedger(empfang->store.repository).conflicts(false);
    ASSERT_EQ(conflicts.size(), 1);

    SyncLedger(empfang->store.repository).resolve(conflicts.first().id, false);
    EXPECT_EQ(empfang->sync().kind(), SyncPhase::Kind::Synchronized);
    EXPECT_EQ(salonRoom->sync().kind(), SyncPhase::Kind::Synchronized);

    const KeptVisit expected{u"Baden, Schneiden"_s, std::nullopt, std::nullopt};
    EXPECT_EQ(kept(*empfang, visit), expected);
    EXPECT_EQ(kept(*salonRoom, visit), expected);
    EXPECT_EQ(onServer(visit), expected);
    expectSettled(*empfang);
}

INSTANTIATE_TEST_SUITE_P(Versions, SyncTakeServerVisit,
                         testing::Values(TakeServerRow{"OfTheConflict", false},
                                         TakeServerRow{"PulledAfterIt", true}),
                         sample::RowName());

struct SessionWithoutCareRow
{
    const char *name;
    /** The front desk's refused change set care products of its own. */
    bool ownCareProducts;
};

class SyncSessionWithoutCare : public SyncKeptValuesTest, public testing::WithParamInterface<SessionWithoutCareRow>
{
};

// A session without the visit capabilities does not know the server's care products and blades:
// taking the server's version keeps them here, and the sheet does not show them as "–".
TEST_P(SyncSessionWithoutCare, takingTheServersVersionKeepsWhatTheSessionDoesNotKnow)
{
    const QUuid visit = bath(*salonRoom, u"Pflege S"_s, u"Klinge 10"_s);
    ASSERT_EQ(salonRoom->sync().kind(), SyncPhase::Kind::Synchronized);
    ASSERT_EQ(empfang->sync().kind(), SyncPhase::Kind::Synchronized);
    edit(*salonRoom, visit, [](VisitDraft &draft) { draft.serviceText = u"Baden, Schneiden"_s; });
    ASSERT_EQ(salonRoom->sync().kind(), SyncPhase::Kind::Synchronized);

    offerWithout({u"visitCareProducts"_s, u"visitClipperBlades"_s});
    const bool own = GetParam().ownCareProducts;
    edit(*empfang, visit, [own](VisitDraft &draft) {
        draft.serviceText = u"Baden kurz"_s;
        if (own)
            draft.careProducts = u"Pflege A"_s;
    });
    ASSERT_EQ(empfang->sync().kind(), SyncPhase::Kind::Conflict);
    const QList<SyncConflictRecord> conflicts = SyncLedger(empfang->store.repository).conflicts(false);
    ASSERT_EQ(conflicts.size(), 1);
    QStringList differing;
    for (const SyncConflictRecord::Field &field : conflicts.first().fields)
        differing.append(field.name);
    EXPECT_EQ(differing, QStringList{u"serviceText"_s});

    SyncLedger(empfang->store.repository).resolve(conflicts.first().id, false);
    // The front desk's own care products were neither taken nor refused: they still go.
    EXPECT_EQ(counts(*empfang).pending, own ? 1 : 0);
    EXPECT_EQ(empfang->sync().kind(), SyncPhase::Kind::Synchronized);
    offerAll();
    EXPECT_EQ(salonRoom->sync().kind(), SyncPhase::Kind::Synchronized);

    const KeptVisit expected{u"Baden, Schneiden"_s, own ? u"Pflege A"_s : u"Pflege S"_s, u"Klinge 10"_s};
    EXPECT_EQ(kept(*empfang, visit), expected);
    EXPECT_EQ(kept(*salonRoom, visit), expected);
    EXPECT_EQ(onServer(visit), expected);
    expectSettled(*empfang);
}

INSTANTIATE_TEST_SUITE_P(Changes, SyncSessionWithoutCare,
                         testing::Values(SessionWithoutCareRow{"ServiceOnly", false},
                                         SessionWithoutCareRow{"WithOwnCareProducts", true}),
                         sample::RowName());

// The salon's server sends blades but not care products to this session: a change of the blades
// leaves the care products as they are here.
TEST_F(SyncKeptValuesTest, aPulledChangeLeavesCareProductsItsSessionDoesNotCarry)
{
    const QUuid visit = bath(*salonRoom, u"Pflege S"_s, u"Klinge 10"_s);
    ASSERT_EQ(salonRoom->sync().kind(), SyncPhase::Kind::Synchronized);
    ASSERT_EQ(empfang->sync().kind(), SyncPhase::Kind::Synchronized);

    offerWithout({u"visitCareProducts"_s});
    edit(*salonRoom, visit, [](VisitDraft &draft) { draft.clipperBlades = u"Klinge 7"_s; });
    ASSERT_EQ(salonRoom->sync().kind(), SyncPhase::Kind::Synchronized);
    EXPECT_EQ(empfang->sync().kind(), SyncPhase::Kind::Synchronized);

    const KeptVisit expected{u"Baden"_s, u"Pflege S"_s, u"Klinge 7"_s};
    EXPECT_EQ(kept(*empfang, visit), expected);
    EXPECT_EQ(onServer(visit), expected);
    expectSettled(*empfang);
}

struct DiscardRow
{
    const char *name;
    /** The server copy lacks care products because they came later by a backfill, not because one event lacked them. */
    bool byBackfill;
};

class SyncDiscardVisit : public SyncKeptValuesTest, public testing::WithParamInterface<DiscardRow>
{
};

// Letting a refused change go writes only what the kept server copy knows, with the server's time.
TEST_P(SyncDiscardVisit, keepsCareProductsTheServersCopyDoesNotKnow)
{
    if (GetParam().byBackfill)
        offerWithout({u"visitCareProducts"_s, u"visitClipperBlades"_s});
    const QUuid visit = bath(*salonRoom, u"Pflege S"_s, u"Klinge 10"_s);
    ASSERT_EQ(salonRoom->sync().kind(), SyncPhase::Kind::Synchronized);
    ASSERT_EQ(empfang->sync().kind(), SyncPhase::Kind::Synchronized);
    if (GetParam().byBackfill) {
        // The capabilities come: the front desk fills the values in by a backfill.
        offerAll();
        ASSERT_EQ(empfang->sync().kind(), SyncPhase::Kind::Synchronized);
    } else {
        // One change of the visit reaches the front desk in a session without them.
        offerWithout({u"visitCareProducts"_s, u"visitClipperBlades"_s});
        edit(*salonRoom, visit, [](VisitDraft &draft) { draft.visitNote = u"Ruhig"_s; });
        ASSERT_EQ(salonRoom->sync().kind(), SyncPhase::Kind::Synchronized);
        ASSERT_EQ(empfang->sync().kind(), SyncPhase::Kind::Synchronized);
    }
    ASSERT_EQ(kept(*empfang, visit), KeptVisit(u"Baden"_s, u"Pflege S"_s, u"Klinge 10"_s));

    refuseVisitEdits();
    edit(*empfang, visit, [](VisitDraft &draft) { draft.serviceText = u"Baden kurz"_s; });
    ASSERT_EQ(empfang->sync().kind(), SyncPhase::Kind::Incomplete);
    const QList<SyncFailedOperation> failed = SyncLedger(empfang->store.repository).failedOperations();
    ASSERT_EQ(failed.size(), 1);
    ASSERT_TRUE(SyncLedger(empfang->store.repository).discardFailed(failed.first().operationID));
    EXPECT_EQ(empfang->sync().kind(), SyncPhase::Kind::Synchronized);

    const KeptVisit expected{u"Baden"_s, u"Pflege S"_s, u"Klinge 10"_s};
    EXPECT_EQ(kept(*empfang, visit), expected);
    EXPECT_EQ(onServer(visit), expected);
    const auto *row = empfang->store.context().fetchObject<VisitMO>(VisitMO::entityName, visit);
    const JSONValue updatedAt = dataset.record(u"visit"_s, visit)->entity.asObject()->at(u"updatedAt"_s);
    EXPECT_EQ(row->updatedAt(), QDateTime::fromString(*updatedAt.asString(), Qt::ISODate));
    expectSettled(*empfang);
}

INSTANTIATE_TEST_SUITE_P(Copies, SyncDiscardVisit,
                         testing::Values(DiscardRow{"FilledInByABackfill", true},
                                         DiscardRow{"OneEventWithoutTheCapability", false}),
                         sample::RowName());

// A pet whose client another computer put in the trash is held by the server; the visit under it
// waits for it instead of failing, and both go once the server takes the pet.
TEST_F(SyncKeptValuesTest, aCreateWhoseParentIsHeldWaitsForIt)
{
    const QUuid anna = salonRoom->createClient(u"Anna"_s, u"Köln"_s);
    ASSERT_EQ(salonRoom->sync().kind(), SyncPhase::Kind::Synchronized);
    bool trashed = true;
    server.route(u"POST"_s, u"/api/v1/push"_s, [&](const TestSyncRequest &request) {
        return salon->pushRefusing(request, [&](const PushOperation &operation) -> std::optional<TestSalonServer::Refusal> {
            if (!trashed || operation.operation != MutationOperation::Create)
                return std::nullopt;
            if (operation.entityType == SyncEntityType::Pet)
                return TestSalonServer::Refusal{u"dependency_missing"_s, u"in_trash"_s};
            if (operation.entityType == SyncEntityType::Visit)
                return TestSalonServer::Refusal{u"dependency_missing"_s, u"parent_missing"_s};
            return std::nullopt;
        });
    });
    PetDraft bello;
    bello.ownerID = anna;
    bello.name = u"Bello"_s;
    VisitDraft draft;
    draft.petID = salonRoom->store.repository.createPet(bello);
    draft.visitDate = CalendarDate::fromIsoString(u"2026-03-05"_s);
    draft.serviceText = u"Baden"_s;
    const QUuid visit = salonRoom->store.repository.createVisit(draft);

    EXPECT_NE(salonRoom->sync().kind(), SyncPhase::Kind::Synchronized);
    EXPECT_TRUE(SyncLedger(salonRoom->store.repository).failedOperations().isEmpty());
    EXPECT_EQ(counts(*salonRoom).pending, 2);

    trashed = false;
    EXPECT_EQ(salonRoom->sync().kind(), SyncPhase::Kind::Synchronized);
    expectSettled(*salonRoom);
    ASSERT_TRUE(dataset.record(u"pet"_s, *draft.petID));
    ASSERT_TRUE(dataset.record(u"visit"_s, visit));
    EXPECT_EQ(empfang->sync().kind(), SyncPhase::Kind::Synchronized);
    EXPECT_EQ(kept(*empfang, visit), KeptVisit(u"Baden"_s, std::nullopt, std::nullopt));
}

struct LetGoRow
{
    const char *name;
    /** The client is edited after she was let go, and that change is sent again. */
    bool viaLaterEdit;
};

class SyncLetGoClient : public SyncKeptValuesTest, public testing::WithParamInterface<LetGoRow>
{
};

// A client refused with her pet and let go lives on this computer only, and says so; sending her
// again sends the pet with her.
TEST_P(SyncLetGoClient, isListedUntilSentAgainWithHerPet)
{
    refuseNewClients();
    const QUuid anna = empfang->createClient(u"Anna"_s, u"Köln"_s);
    PetDraft draft;
    draft.ownerID = anna;
    draft.name = u"Bello"_s;
    const QUuid bello = empfang->store.repository.createPet(draft);
    ASSERT_EQ(empfang->sync().kind(), SyncPhase::Kind::Incomplete);
    const QList<SyncFailedOperation> refused = SyncLedger(empfang->store.repository).failedOperations();
    ASSERT_FALSE(refused.isEmpty());
    ASSERT_EQ(refused.first().entityID, anna);
    ASSERT_TRUE(SyncLedger(empfang->store.repository).discardFailed(refused.first().operationID));

    // Nothing would send them any more: both are listed, and the status never says synchronised.
    QList<std::pair<QUuid, QString>> listed;
    for (const SyncFailedOperation &failed : SyncLedger(empfang->store.repository).failedOperations())
        listed.append({failed.entityID, failed.errorCode});
    EXPECT_EQ(listed, (QList<std::pair<QUuid, QString>>{{anna, SyncLedger::localOnlyCode},
                                                         {bello, SyncLedger::localOnlyCode}}));
    EXPECT_EQ(empfang->sync().kind(), SyncPhase::Kind::Incomplete);
    EXPECT_EQ(counts(*empfang).failed, 2);

    refusing = false;
    if (GetParam().viaLaterEdit) {
        empfang->editClient(anna, u"Anna Berg"_s, u"Köln"_s);
        ASSERT_EQ(empfang->sync().kind(), SyncPhase::Kind::Incomplete);
    }
    const SyncFailedOperation chosen = SyncLedger(empfang->store.repository).failedOperations().first();
    ASSERT_EQ(chosen.entityID, anna);
    ASSERT_TRUE(SyncLedger(empfang->store.repository).retryFailed(chosen.operationID));
    EXPECT_EQ(empfang->sync().kind(), SyncPhase::Kind::Synchronized);

    expectSettled(*empfang);
    for (auto it = applied.cbegin(); it != applied.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << "operation sent twice";
    ASSERT_TRUE(dataset.record(u"client"_s, anna));
    ASSERT_TRUE(dataset.record(u"pet"_s, bello));
    EXPECT_EQ(salonRoom->sync().kind(), SyncPhase::Kind::Synchronized);
    const QString name = GetParam().viaLaterEdit ? u"Anna Berg"_s : u"Anna"_s;
    EXPECT_EQ(salonRoom->client(anna), std::pair(name, u"Köln"_s));
    EXPECT_NE(salonRoom->store.context().fetchObject<PetMO>(PetMO::entityName, bello), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ways, SyncLetGoClient,
                         testing::Values(LetGoRow{"FromTheList", false}, LetGoRow{"ByALaterEdit", true}),
                         sample::RowName());

} // namespace
