#include "ImportFlowSupport.h"

#include "domain/importplan/ImportDispute.h"
#include "features/import/ImportDisputeDelegate.h"
#include "features/import/ImportDisputesModel.h"
#include "features/import/ImportDisputesSection.h"
#include "features/import/ImportPageModel.h"
#include "features/session/AppDependencies.h"
#include "persistence/store/RowScan.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"

#include <QtTest/QTest>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The smallest generated export with pets whose breed names a cat in the dog table.
constexpr int secondApplyRecords = 300;

class ImportSecondApplyFlowTest : public ImportFlowBase
{
protected:
    std::optional<ImportDispute> speciesDispute() const
    {
        for (const ImportDispute &dispute : workflow().plan()->disputes)
            if (dispute.kind == ImportDispute::Kind::SourceSpecies)
                return dispute;
        return std::nullopt;
    }
    /** Pet id to its stored species text. */
    QHash<QUuid, QString> storedSpecies() const
    {
        QHash<QUuid, QString> species;
        RowScan pets = flow.dependencies().persistence().context().scan(u"Pet"_s, {u"id"_s, u"species"_s});
        while (pets.next())
            species.insert(*pets.uuid(0), pets.text(1).value_or(QString()));
        return species;
    }
    /** Applies through the real question and waits for the page made anew over the reopened store. */
    bool applyFromThePage()
    {
        if (!flow.clickButton(ImportPageModel::applyButton()))
            return false;
        if (!flow.answer(ImportPageModel::applyQuestion(), ImportPageModel::applyConfirmButton()))
            return false;
        return FlowWindow::waitFor([&] {
            return workflow().phase().kind() == ImportPhase::Kind::Applied && planSettled() && page()->isVisible();
        });
    }
    /** Applies; the species it reports are the ones it changed, and the page offers none of them again. */
    bool checkedApply()
    {
        const QHash<QUuid, QString> before = storedSpecies();
        if (!applyFromThePage()) {
            ADD_FAILURE() << "not applied: " << workflow().phase().message().toStdString();
            return false;
        }
        const QHash<QUuid, QString> after = storedSpecies();
        int corrected = 0;
        for (auto pet = before.cbegin(); pet != before.cend(); ++pet)
            corrected += after.value(pet.key()) != *pet;
        EXPECT_EQ(workflow().phase().result().speciesUpdated, corrected);
        EXPECT_EQ(workflow().plan()->summary.speciesUpdates, 0);
        EXPECT_EQ(page()->applyButton()->isEnabled(), workflow().plan()->hasChanges());
        return true;
    }
    /** Picks "Hund" in the species question's picker and waits for the plan made with it. */
    bool answerDog()
    {
        const std::optional<ImportDispute> dispute = speciesDispute();
        if (!dispute)
            return false;
        ImportDisputesSection *disputes = page()->disputesSection();
        const ImportDisputesModel &rows = *disputes->model();
        QModelIndex row;
        for (int at = 0; at < rows.rowCount() && !row.isValid(); ++at)
            if (rows.index(at).data(ImportDisputesModel::DisputeIDRole).toString() == dispute->id)
                row = rows.index(at);
        if (!row.isValid())
            return false;
        QListView *list = disputes->list();
        list->scrollTo(row);
        FlowWindow::click(list->viewport(), ImportDisputeDelegate::pickerRect(list->visualRect(row), row, list->font()).center());
        QMenu *picker = disputes->pickerMenu();
        if (!picker || !FlowWindow::waitFor([picker] { return picker->isVisible(); }))
            return false;
        QAction *dog = nullptr;
        for (QAction *action : picker->actions())
            if (action->text().startsWith(u"Hund"_s))
                dog = action;
        if (!dog)
            return false;
        FlowWindow::click(picker, picker->actionGeometry(dog).center());
        return FlowWindow::waitFor([&] { return planSettled() && speciesDispute()->chosen == u"dog"_s; });
    }
};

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
    const QList<QString> species = storedSpecies().values();
    EXPECT_GT(species.count(u"unknown"_s), 0);
    EXPECT_GT(species.count(u"dog"_s), 0);
}

} // namespace
