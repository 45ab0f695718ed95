#include "ImportPageFixture.h"
#include "ImportPlanFixtures.h"
#include "features/ViewShots.h"

#include "features/import/ImportDisputeDelegate.h"
#include "features/import/ImportDisputesModel.h"
#include "features/import/ImportDisputesSection.h"
#include "features/import/ImportGroupsModel.h"
#include "features/import/ImportGroupsSection.h"
#include "features/import/ImportPageModel.h"
#include "features/import/ImportPhaseView.h"
#include "features/import/ImportReviewSection.h"
#include "features/import/ImportSummarySection.h"
#include "features/import/ImportView.h"
#include "features/import/ImportWorkflow.h"
#include "features/shared/brand/SymbolLabel.h"
#include "features/shared/widgets/CRMSearchable.h"
#include "features/shared/widgets/DisclosureGroup.h"
#include "features/shared/widgets/InlineNotice.h"
#include "features/shared/widgets/MessageBox.h"
#include "repositories/CRMRepository.h"
#include "support/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QWheelEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

/** Every label shows stored and legacy text as it is, never as markup. */
void expectImportPlainLabels(const QWidget &root)
{
    for (const QLabel *label : root.findChildren<QLabel *>()) {
        if (!qobject_cast<const SymbolLabel *>(label)) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        }
    }
}

void shootImportPage(ImportView &view, const QString &name)
{
    view.resize(720, 400);
    QCoreApplication::processEvents();
    view.resize(720, view.widget()->sizeHint().height() + 4);
    QCoreApplication::processEvents();
    ViewShots::shoot(view, name, false);
}

class ImportViewTest : public ImportPageFixture
{
protected:
    ImportViewTest() { MessageBox::setUnattendedAnswer(MessageBox::Answer::Cancel); }
    ~ImportViewTest() override { MessageBox::reset(); }

    QMessageBox *question(const ImportView &view) const
    {
        return qobject_cast<QMessageBox *>(view.applyQuestion());
    }
};

TEST_F(ImportViewTest, ChoosesReviewsDecidesAndAppliesWithTheKeyboard)
{
    auto view = std::make_unique<ImportView>(repository(), workflow);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    // Idle: the file button and the review list, no plan.
    EXPECT_TRUE(view->chooseButton()->isEnabled());
    EXPECT_FALSE(view->phaseView()->isVisible());
    for (QWidget *section : QList<QWidget *>{view->summarySection(), view->disputesSection(),
                                             view->groupsSection(), view->applySection()})
        EXPECT_FALSE(section->isVisible());
    waitForReview(view->model());
    EXPECT_EQ(view->reviewSection()->lines().value(2).text, u"Keine offenen Einträge."_s);
    shootImportPage(*view, u"import-page-idle"_s);

    // The chooser opens without waiting, for ZIP files from the home folder; cancelling reads nothing.
    view->chooseButton()->click();
    QFileDialog *chooser = view->fileDialog();
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_EQ(chooser->nameFilters(), QStringList{u"ZIP-Archiv (*.zip)"_s});
    EXPECT_EQ(QDir(chooser->directory()).canonicalPath(), QDir::home().canonicalPath());
    chooser->reject();
    EXPECT_EQ(workflow->phase(), ImportPhase::idle());

    const QString path = write(u"Export & <b>Mai<b>.zip"_s, exportArchive(salonRecords()));
    ASSERT_TRUE(QFileInfo::exists(path));
    view->chooseButton()->click();
    chooser = view->fileDialog();
    ASSERT_NE(chooser, nullptr);
    chooser->selectFile(path);
    static_cast<QDialog *>(chooser)->accept();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view->fileDialog(), nullptr);
    EXPECT_FALSE(view->chooseButton()->isEnabled());
    EXPECT_TRUE(view->phaseView()->progressBar()->isVisible());
    waitUntilIdle();
    ASSERT_EQ(workflow->phase(), ImportPhase::ready()) << workflow->phase().message().toStdString();

    EXPECT_TRUE(view->chooseButton()->isEnabled());
    EXPECT_TRUE(view->summarySection()->isVisible());
    EXPECT_TRUE(view->groupsSection()->isVisible());
    EXPECT_FALSE(view->groupsSection()->group()->isExpanded());
    const ImportPlan &plan = *workflow->plan();
    EXPECT_EQ(view->disputesSection()->header(), ImportPageModel::disputesHeader(plan));
    ASSERT_EQ(view->disputesSection()->model()->disputeCount(), plan.disputes.size());
    EXPECT_EQ(view->applyButton()->isEnabled(), plan.hasChanges());
    expectImportPlainLabels(*view);
    bool showsFileName = false;
    for (const QLabel *label : view->phaseView()->findChildren<QLabel *>())
        showsFileName = showsFileName || label->text() == u"Export & <b>Mai<b>.zip"_s;
    EXPECT_TRUE(showsFileName);

    // Ctrl+F opens the groups and goes to their search; Esc empties it.
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    QTest::keyClick(view.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(view->groupsSection()->group()->isExpanded());
    EXPECT_TRUE(view->groupsSection()->searchField()->hasFocus());
    QTest::keyClicks(view->groupsSection()->searchField(), u"zz"_s);
    EXPECT_EQ(view->groupsSection()->model().query(), u"zz"_s);
    QTest::keyClick(view->groupsSection()->searchField(), Qt::Key_Escape);
    EXPECT_EQ(view->groupsSection()->model().query(), QString());
    shootImportPage(*view, u"import-page-plan"_s);

    // A pick from the keyboard is stored under the dispute's id, also when it is the suggestion.
    QListView *list = view->disputesSection()->list();
    const ImportDispute dispute = plan.disputes.first();
    const ImportDisputesModel &disputes = *view->disputesSection()->model();
    const int row = disputes.rowOf(dispute.id);
    ASSERT_GE(row, 1);
    ASSERT_GE(dispute.options.size(), 2);
    list->setFocus();
    list->setCurrentIndex(disputes.index(row));
    QTest::keyClick(list, Qt::Key_Return);
    QMenu *picker = view->disputesSection()->pickerMenu();
    ASSERT_NE(picker, nullptr);
    const int chosen = disputes.row(row).content.chosenIndex;
    const int next = (chosen + 1) % int(dispute.options.size());
    ASSERT_TRUE(picker->actions().at(chosen)->isChecked());
    picker->actions().at(next)->trigger();
    picker->close();
    const QString picked = dispute.options[next].id;
    EXPECT_EQ(repository().importDecisions().choices.value(dispute.id), picked);
    // The row shows the pick at once and says it is being stored until the new plan is there.
    EXPECT_TRUE(disputes.index(row).data(ImportDisputesModel::PendingRole).toBool());
    EXPECT_EQ(disputes.row(row).text(), disputes.row(row).content.entries[next].text);
    EXPECT_FALSE(view->applyButton()->isEnabled());
    waitUntilIdle();
    EXPECT_EQ(workflow->plan()->disputes.first().chosen, picked);
    EXPECT_FALSE(disputes.index(row).data(ImportDisputesModel::PendingRole).toBool());
    EXPECT_EQ(disputes.row(row).content.chosenIndex, next);

    // Cancelling the confirmation changes nothing; Esc on the real box neither.
    view->applyButton()->click();
    EXPECT_EQ(MessageBox::takeShown(),
              (QList<MessageBox::Shown>{{u"Plan übernehmen?"_s, view->model().applyMessage(),
                                         {u"Sichern und übernehmen"_s, u"Abbrechen"_s}}}));
    EXPECT_EQ(workflow->phase(), ImportPhase::ready());
    MessageBox::reset();
    view->applyButton()->setFocus();
    QTest::keyClick(view->applyButton(), Qt::Key_Return);
    QMessageBox *box = question(*view);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), u"Plan übernehmen?"_s);
    EXPECT_EQ(box->informativeText(), view->model().applyMessage());
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->defaultButton()->text(), u"Sichern und übernehmen"_s);
    QTest::keyClick(box, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(workflow->phase(), ImportPhase::ready());
    EXPECT_EQ(question(*view), nullptr);

    // Return confirms: backed up, applied, and the page made anew shows the outcome.
    view->applyButton()->click();
    box = question(*view);
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_Return);
    waitUntilIdle();
    ASSERT_EQ(workflow->phase().kind(), ImportPhase::Kind::Applied) << workflow->phase().message().toStdString();
    view.reset();
    ImportView applied(repository(), workflow);
    applied.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&applied));
    waitForReview(applied.model());
    EXPECT_TRUE(applied.phaseView()->success()->isVisible());
    EXPECT_EQ(applied.phaseView()->success()->text(), ImportPhaseContent::appliedText(workflow->phase()));
    EXPECT_EQ(applied.reviewSection()->lines().last().kind, ImportReviewContent::Line::Kind::Batch);
    // Planned again after the apply: nothing left to apply, the plan still shown.
    EXPECT_TRUE(applied.summarySection()->isVisible());
    EXPECT_TRUE(applied.groupsSection()->isVisible());
    EXPECT_FALSE(applied.applyButton()->isEnabled());
    EXPECT_TRUE(applied.nothingToApplyLabel()->isVisible());
    shootImportPage(applied, u"import-page-applied"_s);
}

TEST_F(ImportViewTest, TheReviewSectionSaysTheListIsReadUntilItArrives)
{
    ImportView view(repository(), workflow);
    view.model().reloadReview();
    EXPECT_EQ(view.reviewSection()->lines(),
              QList<ImportReviewContent::Line>{ImportReviewContent::reading()});
    waitForReview(view.model());
    EXPECT_EQ(view.reviewSection()->lines(), view.model().reviewLines());
    EXPECT_EQ(view.reviewSection()->lines().value(2).text, u"Keine offenen Einträge."_s);
}

TEST(ImportPlanSections, ShowAPlanWithQuestionsAndOwnerGroups)
{
    ImportPlan plan = ImportPlanFixtures::small();
    plan.disputes.append(ImportPlanFixtures::dispute(u"ownerMerge|bernd"_s, u"defer"_s));
    plan.disputes.last().details = {u"Bernd & <b>Söhne</b> · 0221 998877"_s};
    ImportPlanFixtures::addPet(plan, plan.clients[1].id, u"Rex & <i>Co</i>"_s, 1, u"Dackel"_s);
    plan.summary.remarks = 1;
    plan.sections = {{QUuid::createUuid(), plan.clients[0].id, u"Bemerkungen"_s, u"beißt & <b>knurrt</b>"_s, {}}};
    plan.warnings = {u"2 Beträge ohne Zahlungsart"_s};
    ViewShots::shootLightAndDark([&](const QString &suffix) {
        QWidget page;
        auto *column = new QVBoxLayout(&page);
        auto *summary = new ImportSummarySection(&page);
        auto *disputes = new ImportDisputesSection(nullptr, &page);
        auto *groups = new ImportGroupsSection(&page);
        for (QWidget *section : QList<QWidget *>{summary, disputes, groups})
            column->addWidget(section);
        summary->setPlan(plan);
        disputes->setPlan(plan);
        groups->setPlan(plan);
        page.resize(640, 900);
        page.show();
        groups->focusSearch();
        QCoreApplication::processEvents();
        expectImportPlainLabels(page);
        EXPECT_EQ(disputes->header(), u"Zu entscheiden (2)"_s);
        const ImportDisputesModel &rows = *disputes->model();
        EXPECT_EQ(rows.row(rows.rowOf(u"ownerMerge|bernd"_s)).text(), u"Zurückstellen"_s);
        EXPECT_EQ(groups->group()->disclosure()->text(), u"Zuordnung anzeigen (2 Kunden)"_s);
        EXPECT_EQ(groups->list()->model()->rowCount(), 2);
        // A search that finds nobody says so instead of leaving an empty frame.
        groups->searchField()->setText(u"zzz-niemand"_s);
        EXPECT_FALSE(groups->list()->isVisible());
        EXPECT_TRUE(groups->noMatchLabel()->isVisible());
        groups->searchField()->clear();
        EXPECT_TRUE(groups->list()->isVisible());
        EXPECT_FALSE(groups->noMatchLabel()->isVisible());
        page.resize(640, page.sizeHint().height());
        ViewShots::shoot(page, u"import-plan-sections"_s + suffix, false);
    });
}

TEST(ImportPlanSections, ADecadeOfDisputesIsOneListWhoseDecisionsTheWheelLeavesAlone)
{
    const ImportPlan plan = ImportPlanFixtures::manyDisputes(1'250);
    QScrollArea page;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    auto *disputes = new ImportDisputesSection(nullptr, content);
    column->addWidget(disputes);
    column->addSpacing(2'000);
    page.setWidget(content);
    page.setWidgetResizable(true);
    disputes->setPlan(plan);
    page.resize(900, 600);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    // One item view: no widget per dispute, and no picker a wheel could turn.
    EXPECT_EQ(disputes->header(), u"Zu entscheiden (1250)"_s);
    EXPECT_EQ(disputes->findChildren<QComboBox *>().size(), 0);
    EXPECT_LT(disputes->findChildren<QWidget *>().size(), 20);
    EXPECT_EQ(disputes->model()->rowCount(), 1'250 + 4);

    // A wheel over a picker scrolls; the decision stays.
    const ImportDisputesModel &rows = *disputes->model();
    const QModelIndex first = rows.index(1);
    const QRect picker = ImportDisputeDelegate::pickerRect(disputes->list()->visualRect(first), first,
                                                           disputes->list()->font());
    ASSERT_FALSE(picker.isEmpty());
    const QString before = rows.row(1).text();
    QSignalSpy chosen(disputes, &ImportDisputesSection::chosen);
    QWheelEvent wheel(picker.center(), disputes->list()->viewport()->mapToGlobal(picker.center()), {},
                      {0, -120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(disputes->list()->viewport(), &wheel);
    QCoreApplication::processEvents();
    EXPECT_EQ(rows.row(1).text(), before);
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_EQ(disputes->pickerMenu(), nullptr);

    // A click on the picker opens its choices; picking one reports the ids only.
    disputes->list()->scrollToTop();
    QCoreApplication::processEvents();
    const QRect shown = ImportDisputeDelegate::pickerRect(disputes->list()->visualRect(first), first,
                                                          disputes->list()->font());
    QTest::mouseClick(disputes->list()->viewport(), Qt::LeftButton, {}, shown.center());
    QMenu *menu = disputes->pickerMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions().at(1)->text(), u"Zusammenführen (Vorschlag)"_s);
    menu->actions().at(2)->trigger();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.first(), (QVariantList{plan.disputes.first().id, u"keep"_s}));
    menu->close();
    ViewShots::shoot(page, u"import-disputes-many"_s, false);
}

} // namespace
