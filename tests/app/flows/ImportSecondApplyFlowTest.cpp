#include "ImportFlowSupport.h"

using namespace Qt::StringLiterals;

namespace {

// The smallest generated export with pets whose breed names a cat in the dog table.
constexpr int secondApplyRecords = 300;

using ImportSecondApplyFlowTest = ImportFlowBase;

TEST_F(ImportSecondApplyFlowTest, TheSpeciesAnsweredAfterAnApplyIsAppliedAsCountedAndLeavesNothingToDo)
{
    ASSERT_TRUE(flow.openImportReview());
    ASSERT_TRUE(FlowWindow::chooseFile(ImportPageModel::chooseButton(), u"exportChooser"_s,
                                       importFlowExport(flow.sandbox(), secondApplyRecords)));
    ASSERT_TRUE(FlowWindow::waitFor([&] { return planSettled(); })) << workflow().phase().message().toStdString();

    ASSERT_TRUE(checkedApply());

    // The collection's species answered on the plan made against the updated store, and applied:
    // the pets are dogs now, but one whose breed names a cat keeps its species unknown.
    ASSERT_TRUE(answerDog());
    ASSERT_TRUE(workflow().plan()->hasChanges());
    ASSERT_TRUE(checkedApply());
    EXPECT_FALSE(workflow().plan()->hasChanges());
    EXPECT_FALSE(page()->applyButton()->isEnabled());
    // The answer the store now shows is asked no more.
    EXPECT_FALSE(speciesDispute().has_value());
    const QList<QString> species = storedSpecies().values();
    EXPECT_GT(species.count(u"unknown"_s), 0);
    EXPECT_GT(species.count(u"dog"_s), 0);
}

} // namespace
