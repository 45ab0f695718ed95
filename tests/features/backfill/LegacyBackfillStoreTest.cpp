/*
 * Runs the page model over the real repository instead of the in-memory store, from the first plan
 * through a choice to the apply. The fixture saves two source rows of one pet: one leads straight
 * to a planned fact, the other needs a choice first. One test skips that choice and follows the
 * rejection into the store. The other accepts it and counts the plans made while the page and a
 * plan cache work on the same repository.
 */
#include "repositories/RepositoryStore.h"

#include "domain/backfill/LegacyBackfillIdentity.h"
#include "domain/legacy/SourceInterpretation.h"
#include "domain/legacy/SourceOriginals.h"
#include "features/backfill/LegacyBackfillPageModel.h"
#include "features/backfill/LegacyBackfillPlanCache.h"
#include "features/backfill/RepositoryLegacyBackfillStore.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/import/ImportSourceRecordMO.h"

#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/** A test store with Bello's "Rasse" weight and a weight only his "Notizen" mention. */
class LegacyBackfillStoreTest : public testing::Test
{
protected:
    LegacyBackfillStoreTest()
    {
        ClientMO *anna = addClient(store.context(), u"Anna"_s);
        PetMO *bello = addPet(anna, u"Bello"_s);
        bello->setSpecies(u"dog"_s);
        SourceInterpretation interpretation;
        interpretation.weightText = u"12,5 kg"_s;
        interpretation.visitDate = u"2024-03-01"_s;
        // k1 has an interpreted weight and a note without one, so it yields a fact without review.
        // k2 has no interpretation and names its weight only in the note, so it waits for a
        // choice.
        addRecord(u"k1"_s, *bello->id(), interpretation, u"lieb"_s);
        addRecord(u"k2"_s, *bello->id(), std::nullopt, u"wiegt ca. 8 kg"_s);
        EXPECT_TRUE(store.context().save());
    }

    // Adds the row without saving it; the caller saves once after its last row.
    void addRecord(const QString &key, const QUuid &pet,
                   const std::optional<SourceInterpretation> &interpretation, const QString &notes)
    {
        ImportSourceRecordMO *record = addImportRecord(store.context());
        record->setSourceKey(key);
        record->setCollectionTitle(u"Hunde"_s);
        record->setPetID(pet);
        SourceOriginals originals;
        originals.html = LegacyValues({{u"Name"_s, u"Bello"_s}, {u"Notizen"_s, notes}});
        record->setOriginals(originals);
        record->setInterpretation(interpretation);
    }

    RepositoryStore store{StoreEnvironment::Test};
};

TEST_F(LegacyBackfillStoreTest, AChoiceAndTheApplyGoThroughTheRepository)
{
    RepositoryLegacyBackfillStore backfill(store.repository);
    LegacyBackfillPageModel model(backfill, nullptr, false);
    model.setShown(true);
    ASSERT_TRUE(model.plan());
    // The starting point of both tests: k2 is open and k1 is planned.
    EXPECT_EQ(model.plan()->openReviewCount(), 1);
    EXPECT_EQ(model.plan()->plannedFacts().size(), 1);

    // The id is the source field and the row's key joined by a bar.
    model.decide(u"notizen|k2"_s, LegacyReviewChoice::Skip);
    QCoreApplication::processEvents();
    EXPECT_FALSE(model.message().has_value());
    EXPECT_EQ(model.plan()->openReviewCount(), 0);
    // No server is given, but the store is a Test one, so the rejection can be recorded.
    EXPECT_EQ(model.recordableRejections(), 1);
    EXPECT_EQ(model.status(), LegacyBackfillPageModel::Status::Ready);
    // The first number counts the fact from k1, the second the skipped note of k2.
    EXPECT_EQ(model.confirmTitle(), u"1 Angaben übernehmen · 1× „nicht übernehmen“ festhalten"_s);

    ASSERT_TRUE(model.apply()) << model.message().value_or(QString()).toStdString();
    EXPECT_EQ(model.result()->created, 1);
    EXPECT_EQ(model.result()->rejected, 1);
    // Lets the page read again after its own write; the status and the counts below come from the
    // saved facts, not from the apply result.
    QCoreApplication::processEvents();
    EXPECT_EQ(model.status(), LegacyBackfillPageModel::Status::AllDone);
    EXPECT_EQ(model.plan()->appliedFactCount(), 1);
    EXPECT_EQ(model.plan()->rejectedFactCount(), 1);
    // Both rows are settled, one as a fact and one as a rejection, so nothing is left to apply.
    EXPECT_FALSE(model.canApply());
}

TEST_F(LegacyBackfillStoreTest, ThePageSharesThePlanTheSettingsKeepAndSeesItsOwnWrites)
{
    LegacyBackfillPlanCache plans(store.repository);
    RepositoryLegacyBackfillStore backfill(store.repository, nullptr, &plans);
    LegacyBackfillPageModel model(backfill, nullptr, false);
    // Planned before the page is shown, as if the settings had been open first. The count staying
    // at 1 shows that the page took this plan over.
    plans.plan();
    model.setShown(true);
    EXPECT_EQ(plans.plansMade(), 1);

    model.decide(u"notizen|k2"_s, LegacyReviewChoice::Apply);
    QCoreApplication::processEvents();
    EXPECT_EQ(model.plan()->openReviewCount(), 0);
    // The choice costs exactly one more plan, made through the shared cache.
    EXPECT_EQ(plans.plansMade(), 2);

    ASSERT_TRUE(model.apply()) << model.message().value_or(QString()).toStdString();
    QCoreApplication::processEvents();
    EXPECT_EQ(model.status(), LegacyBackfillPageModel::Status::AllDone);
    // Two facts this time: the one from k1 and the accepted note of k2, which was a rejection in
    // the test above.
    EXPECT_EQ(model.plan()->appliedFactCount(), 2);
}

} // namespace
