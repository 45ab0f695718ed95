#pragma once

#include "FlowWindow.h"

#include "domain/importplan/ImportDispute.h"
#include "domain/importplan/ImportPlan.h"
#include "features/import/ImportDisputeDelegate.h"
#include "features/import/ImportDisputesModel.h"
#include "features/import/ImportDisputesSection.h"
#include "features/import/ImportPageModel.h"
#include "features/import/ImportReviewSection.h"
#include "features/import/ImportSummarySection.h"
#include "features/import/ImportView.h"
#include "features/import/ImportWorkflow.h"
#include "features/session/AppDependencies.h"
#include "persistence/store/RowScan.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"

#include "import/NotionExportFixture.h"
#include "import/planner/GeneratedExport.h"

#include <QtCore/QFile>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <functional>

/**
 * The generated dog table of `records` records, about three to each of its owners, as an export
 * file in the sandbox; `more` adds files beside the table.
 */
inline QString importFlowExport(StoreSandbox &sandbox, int records,
                                const std::function<void(ZipBuilder &)> &more = {})
{
    ZipBuilder zip;
    GeneratedExport::Options options;
    options.records = records;
    options.owners = records * 3 / 10;
    NotionExportFixture::addTable(zip, QStringLiteral("Hunde"), GeneratedExport::make(options).records);
    if (more)
        more(zip);
    const QByteArray bytes = zip.build();
    const QString path = sandbox.path(QStringLiteral("Hunde-Export.zip"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write the export";
    return path;
}

/** Long enough for an apply or a plan of the 5,000-record export under the sanitizers on a busy machine. */
constexpr int importFlowLongWaitMs = 600'000;

/** The real window on its import page. */
class ImportFlowBase : public testing::Test
{
protected:
    explicit ImportFlowBase(StoreSelection selection = StoreSelection::Development)
        : flow(FlowWindow::Options{selection})
    {
    }

    /** The import page the window shows now; a reopened store makes a new one. */
    ImportView *page() const { return flow.page<ImportView>(); }
    ImportWorkflow &workflow() const { return flow.session().importWorkflow(); }
    /** A plan is there, the page has taken it, and no answer waits for the next one. */
    bool planSettled() const
    {
        return page() && workflow().plan() && !workflow().isPlanning() && !workflow().phase().isBusy()
               && !page()->summarySection()->isHidden();
    }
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
        RowScan pets = flow.dependencies().persistence().context().scan(QStringLiteral("Pet"), {QStringLiteral("id"), QStringLiteral("species")});
        while (pets.next())
            species.insert(*pets.uuid(0), pets.text(1).value_or(QString()));
        return species;
    }
    /** Applies through the real question and waits for the page made anew over the reopened store. */
    bool applyFromThePage()
    {
        const ImportSummary planned = workflow().plan()->summary;
        if (!flow.clickButton(ImportPageModel::applyButton()))
            return false;
        // The question names what the apply will do, changes of stored pets included.
        QMessageBox *question = nullptr;
        if (!FlowWindow::waitFor([&] { return (question = FlowWindow::question(ImportPageModel::applyQuestion())) != nullptr; }))
            return false;
        EXPECT_EQ(question->informativeText(), ImportPageModel::applyMessage(*workflow().plan()));
        EXPECT_EQ(question->informativeText().contains(QStringLiteral("Außerdem werden ") + QString::number(planned.speciesUpdates)
                                                        + QStringLiteral(" Tierarten korrigiert")),
                  planned.speciesUpdates > 0)
            << question->informativeText().toStdString();
        if (!flow.answer(ImportPageModel::applyQuestion(), ImportPageModel::applyConfirmButton()))
            return false;
        if (!FlowWindow::waitFor(
                [&] {
                    return workflow().phase().kind() == ImportPhase::Kind::Applied && planSettled()
                           && page()->isVisible();
                },
                importFlowLongWaitMs))
            return false;
        // The Prüfliste's history counts the run as the result does.
        const ImportApplyResult result = workflow().phase().result();
        QString history;
        FlowWindow::waitFor([&] {
            for (const ImportReviewContent::Line &line : page()->reviewSection()->lines())
                if (line.kind == ImportReviewContent::Line::Kind::Batch)
                    return !(history = line.text).isEmpty();
            return false;
        });
        EXPECT_TRUE(history.contains(QString::number(planned.toDefer) + QStringLiteral(" zurückgestellt"))) << history.toStdString();
        EXPECT_EQ(history.contains(QString::number(result.speciesUpdated) + QStringLiteral(" Tierarten korrigiert")),
                  result.speciesUpdated > 0)
            << history.toStdString();
        return true;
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
            if (action->text().startsWith(QStringLiteral("Hund")))
                dog = action;
        if (!dog)
            return false;
        FlowWindow::click(picker, picker->actionGeometry(dog).center());
        return FlowWindow::waitFor(
            [&] { return planSettled() && speciesDispute()->chosen == QStringLiteral("dog"); }, importFlowLongWaitMs);
    }

    FlowWindow flow;
};
