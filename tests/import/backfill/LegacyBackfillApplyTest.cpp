/*
 * Checks when the backfill may run and what it writes. LegacyBackfillGate turns the store's
 * environment, the server's features and the queue counts into a list of blockers and decides
 * about rejections. LegacyBackfillApply takes such a gate, compares it with the store it works on,
 * and saves the open part of the plan as facts. The apply tests share a fixture with one weight to
 * take over and one that was skipped, and count the saved observations to see that a refused apply
 * wrote nothing.
 */
#include "repositories/RepositoryStore.h"

#include "domain/backfill/LegacyBackfillInput.h"
#include "import/backfill/LegacyBackfillApply.h"
#include "import/backfill/LegacyBackfillGate.h"
#include "import/backfill/LegacyBackfillPlanner.h"
#include "persistence/errors/CRMError.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

const QString noSyncYet = u"Noch kein Abgleich in dieser Sitzung – bitte zuerst „Jetzt synchronisieren“."_s;
const QString protocol3 =
    u"Der Server nimmt Angaben zum Tier erst mit Protokoll 3 an (beide Geräte auf 1.7.0, dann freigeschaltet)."_s;

SyncCounts backfillCounts(int pending, int failed, int conflicts)
{
    SyncCounts counts;
    counts.pending = pending;
    counts.failed = failed;
    counts.conflicts = conflicts;
    return counts;
}

TEST(LegacyBackfillGateTest, NamesWhatStopsTheBackfillInEachStore)
{
    const QSet<QString> bookings{u"bookings"_s};
    struct Case
    {
        LegacyBackfillGate gate;
        QStringList blockers;
    };
    // The first two stores are blocked by their kind alone, whatever features are known. The Test
    // store passes even with three failed changes, so its queue does not count. Production can
    // report two blockers at once, the sync first and then the queue. In SyncTest, a known feature
    // set without "bookings" blocks, and one with it passes.
    const Case cases[] = {
        {{StoreEnvironment::Development, bookings, {}}, {u"In dieser Datenbank nicht vorgesehen."_s}},
        {{StoreEnvironment::ImportReview, std::nullopt, {}}, {u"In dieser Datenbank nicht vorgesehen."_s}},
        {{StoreEnvironment::Test, std::nullopt, backfillCounts(0, 3, 0)}, {}},
        {{StoreEnvironment::Production, std::nullopt, {}}, {noSyncYet}},
        {{StoreEnvironment::Production, std::nullopt, backfillCounts(2, 0, 1)},
         {noSyncYet, u"Die Warteschlange ist nicht leer (2 offen / 0 fehlgeschlagen / 1 Konflikte) – zuerst "
                     u"synchronisieren."_s}},
        {{StoreEnvironment::SyncTest, QSet<QString>{u"intake"_s}, {}}, {protocol3}},
        {{StoreEnvironment::SyncTest, bookings, {}}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.gate.blockers(), c.blockers) << enumRawValue(c.gate.environment).toStdString();
}

TEST(LegacyBackfillGateTest, RejectionsAreWrittenOnlyWhereTheServerTakesThem)
{
    // Unknown features are enough in the Test store but not in SyncTest, which needs
    // "legacyRejections" in the set; "bookings" alone only opens the backfill itself.
    EXPECT_TRUE((LegacyBackfillGate{StoreEnvironment::Test, std::nullopt, {}}.writesRejections()));
    EXPECT_FALSE((LegacyBackfillGate{StoreEnvironment::SyncTest, std::nullopt, {}}.writesRejections()));
    EXPECT_FALSE((LegacyBackfillGate{StoreEnvironment::SyncTest, QSet<QString>{u"bookings"_s}, {}}.writesRejections()));
    EXPECT_TRUE((LegacyBackfillGate{StoreEnvironment::SyncTest,
                                    QSet<QString>{u"bookings"_s, u"legacyRejections"_s}, {}}
                     .writesRejections()));
}

/** A store with one dog, a readable "Rasse" weight and a skipped note weight. */
class LegacyBackfillApplyTest : public testing::Test
{
protected:
    // The environment is a parameter so that a derived fixture can run on the same data in another
    // kind of store.
    explicit LegacyBackfillApplyTest(StoreEnvironment environment = StoreEnvironment::Test)
        : store(environment)
    {
        ClientMO *anna = addClient(store.context(), u"Anna"_s);
        bello = addPet(anna, u"Bello"_s);
        ImportSourceRecordMO *weighed = addImportRecord(store.context());
        weighed->setSourceKey(u"k1"_s);
        weighed->setPetID(bello->id());
        SourceInterpretation interpretation;
        interpretation.weightText = u"12 kg"_s;
        weighed->setInterpretation(interpretation);
        ImportSourceRecordMO *noted = addImportRecord(store.context());
        noted->setSourceKey(u"k2"_s);
        noted->setPetID(bello->id());
        // This row has no interpretation; its weight stands only in the original text of the note.
        SourceOriginals originals;
        originals.html = LegacyValues({{u"Notizen"_s, u"ca. 8 kg"_s}});
        noted->setOriginals(originals);
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(store.context().save());
        // The key has to match the one the planner forms for the note of row k2, otherwise the
        // weight stays open and is not counted as rejected.
        store.repository.setLegacyBackfillDecision(u"stage7|notizen|k2"_s, LegacyReviewChoice::Skip);
    }

    // Counts saved observations of both sorts, the created facts and the rejections.
    qint64 facts() const { return store.savedCount(PetObservationMO::entityName); }

    RepositoryStore store;
    PetMO *bello = nullptr;
};

TEST_F(LegacyBackfillApplyTest, WritesThePlanOnceAndTheRejectionsWhereTheyAreTaken)
{
    LegacyBackfillApply apply(store.repository);

    const LegacyBackfillApplyResult first = apply.apply({StoreEnvironment::Test, std::nullopt, {}});

    // "12 kg" becomes a created fact and the skipped note a rejection, which together make the two
    // saved observations.
    EXPECT_EQ(first, (LegacyBackfillApplyResult{1, 1, 0, 1, {{u"weight"_s, 1}}}));
    EXPECT_EQ(facts(), 2);
    // The second run finds both already stored and returns an empty result, so applying twice
    // writes nothing twice.
    EXPECT_EQ(apply.apply({StoreEnvironment::Test, std::nullopt, {}}), LegacyBackfillApplyResult());
    // Plans again from what the repository now holds, to see that the saved observations are
    // recognised as settled.
    const LegacyBackfillPlan after = LegacyBackfillPlanner::plan(store.repository.legacyBackfillInput());
    EXPECT_EQ(after.appliedFactCount(), 1);
    EXPECT_EQ(after.rejectedFactCount(), 1);
    EXPECT_TRUE(after.nothingLeftOpen());
}

TEST_F(LegacyBackfillApplyTest, WithoutTheServersConsentASkipStaysOnThisDevice)
{
    // The features are known but lack "legacyRejections", which withholds the rejection even in
    // the Test store. The weight fact is still written.
    const QSet<QString> features{u"bookings"_s};

    const LegacyBackfillApplyResult result =
        LegacyBackfillApply(store.repository).apply({StoreEnvironment::Test, features, {}});

    EXPECT_EQ(result.rejected, 0);
    EXPECT_EQ(facts(), 1);
}

TEST_F(LegacyBackfillApplyTest, RefusesAGateOfAnotherStore)
{
    const std::optional<CRMError> error = thrownBy<CRMError>([&] {
        // This gate has no blockers of its own; it is refused because it names SyncTest while the
        // fixture's store is a Test store.
        LegacyBackfillApply(store.repository).apply({StoreEnvironment::SyncTest, QSet<QString>{u"bookings"_s}, {}});
    });

    ASSERT_TRUE(error);
    EXPECT_EQ(error->germanDescription(), u"Falsche Datenbank. Es wurde nichts übernommen."_s);
    EXPECT_EQ(facts(), 0);
}

class LegacyBackfillSyncedApply : public LegacyBackfillApplyTest
{
protected:
    LegacyBackfillSyncedApply() : LegacyBackfillApplyTest(StoreEnvironment::SyncTest) {}

    // Has no blockers, so whatever stops an apply below comes from the state of the queue at that
    // moment.
    const LegacyBackfillGate clearGate{StoreEnvironment::SyncTest, QSet<QString>{u"bookings"_s}, {}};
};

// The gate was made while the queue was empty; a change queued since must still stop the apply.
TEST_F(LegacyBackfillSyncedApply, TheQueueAsItIsNowDecides)
{
    addOutboxRow(store.context(), 1, MutationState::Pending);
    ASSERT_TRUE(store.context().save());

    const std::optional<CRMError> error =
        thrownBy<CRMError>([&] { LegacyBackfillApply(store.repository).apply(clearGate); });

    ASSERT_TRUE(error);
    // The 1 in the text comes from a fresh count, since clearGate was made without any queued
    // change.
    EXPECT_EQ(*error, CRMError::legacyBackfillNotAllowed(
                          u"Die Warteschlange ist nicht leer (1 offen / 0 fehlgeschlagen / 0 Konflikte) – "
                          u"zuerst synchronisieren."_s));
    EXPECT_EQ(facts(), 0);
}

TEST_F(LegacyBackfillSyncedApply, AQueueThatCannotBeReadBlocksTheApply)
{
    // The second argument replaces the function that counts the queue. Its exception must come out
    // as a CRMError: a queue of unknown state blocks just like a full one.
    LegacyBackfillApply apply(store.repository,
                              [](CRMRepository &) -> SyncCounts { throw std::runtime_error("no outbox"); });

    const std::optional<CRMError> error = thrownBy<CRMError>([&] { apply.apply(clearGate); });

    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), CRMError::Kind::LegacyBackfillNotAllowed);
    EXPECT_EQ(facts(), 0);
}

TEST_F(LegacyBackfillSyncedApply, AnEmptyQueueLetsItWriteWithoutRejections)
{
    // The skipped note is not written, because clearGate lists only "bookings"; one created fact
    // is all that is saved.
    EXPECT_EQ(LegacyBackfillApply(store.repository).apply(clearGate).created, 1);
    EXPECT_EQ(facts(), 1);
}

} // namespace
