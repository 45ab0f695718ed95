/*
 * Drives the import page and its sections as a user would, with clicks, keys and a wheel, and
 * measures the geometry that rows and sections get. The page tests use the fixture's workflow: a
 * file is loaded, waitUntilIdle lets the work finish, and showFirstPlan runs the posted call that
 * reveals the sections, so these steps must come in that order. The section tests need no
 * workflow; they hand a made-up plan to the widgets, or to the model and the delegate's static
 * measuring functions. Screenshots are taken along the way.
 */
#include "ImportPageFixture.h"
#include "ImportPlanFixtures.h"
#include "features/LayoutChecks.h"
#include "features/ViewShots.h"

#include "features/import/ImportDisputeDelegate.h"
#include "features/import/ImportDisputesModel.h"
#include "features/import/ImportDisputesSection.h"
#include "features/import/ImportGroupsModel.h"
#include "features/import/ImportGroupsSection.h"
#include "features/import/ImportPageModel.h"
#include "features/import/ImportPhaseView.h"
#include "features/import/ImportReviewSection.h"
#include "features/import/ImportSummaryContent.h"
#include "features/import/ImportSummarySection.h"
#include "features/import/ImportView.h"
#include "features/import/ImportWorkflow.h"
#include "features/shared/brand/SymbolLabel.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/forms/FormPage.h"
#include "features/shared/forms/FormSection.h"
#include "features/shared/widgets/CRMSearchable.h"
#include "features/shared/widgets/DisclosureGroup.h"
#include "features/shared/widgets/InlineNotice.h"
#include "features/shared/widgets/MessageBox.h"
#include "repositories/CRMRepository.h"
#include "support/OffThreadResults.h"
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
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

/** Every label shows stored and legacy text as it is, never as markup. */
void expectImportPlainLabels(const QWidget &root)
{
    for (const QLabel *label : root.findChildren<QLabel *>()) {
        // SymbolLabel is exempt. The others must be set to PlainText, since a QLabel left at its
        // default AutoText may take a name such as <b>Mai<b> for markup.
        if (!qobject_cast<const SymbolLabel *>(label)) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        }
    }
}

// The import page beside the sidebar of a 1280×800 window and of the smallest window.
const QSize importPageSizes[] = {QSize(1040, 760), QSize(660, 560)};

QString importPageSizeName(QSize size)
{
    // Gives 1040x760 for the first size. The text goes into failure messages and screenshot names
    // and keeps the two sizes apart there.
    return QString::number(size.width()) + u'x' + QString::number(size.height());
}

/** A plan whose warnings, contradiction and question carry long lines, as a real export's do. */
ImportPlan importLongLinesPlan()
{
    ImportPlan plan = ImportPlanFixtures::small();
    plan.warnings = {u"Zu einer Zeile der Übersicht fehlt die eigene Seite; die Werte der Übersicht wurden "
                     u"verwendet („Bello“, Zeile 12 in „Hunde 5f1c0a.html“)."_s,
                     u"Eine Seiten-ID kommt in der Übersicht doppelt vor; der zweite Eintrag wurde ignoriert "
                     u"(„Minka“, Zeile 48 in „Hunde 5f1c0a.html“, zuerst in Zeile 47)."_s,
                     u"Keine passende CSV-Datei gefunden; es wurden nur die HTML-Seiten gelesen."_s};
    plan.contradictions = {u"Tier „Luna“ ist in der CRM als „Katze“ gespeichert – nicht geändert."_s};
    // small() holds exactly one dispute. The reference stays valid because nothing is added to the
    // list of disputes while it is in use; only the options inside the dispute grow.
    ImportDispute &dispute = plan.disputes.first();
    dispute.details = {u"Anna Meier / Meyer, Anna · 0171 5550123, 0171 5550999 · Bello, Luna, Minka (Pudel, "
                       u"Hündin) · 3 Tiere · 4 Besuche"_s,
                       u"Anna Meyer [vorhandener Kunde] · 0171 5550123 · Bello (Hund), Luna (Katze) · "
                       u"4 neue Besuche"_s};
    // This answer is longer than the three that small() brings. As it is also suggested and chosen
    // below, it is the one the closed picker has to show, with the mark behind it.
    dispute.options.append({u"separate"_s, u"Als ein eigener Kunde (4 Besuche)"_s});
    dispute.suggested = u"separate"_s;
    dispute.chosen = u"separate"_s;
    return plan;
}

/** The plan's sections stacked in a scrolling column, as the import page holds them. */
struct ImportSectionsPage
{
    // The sections are made without a parent and get one through the column. The stretch at the
    // end takes up spare height, so a tall page doesn't pull the sections apart.
    explicit ImportSectionsPage(const ImportPlan &plan)
    {
        QVBoxLayout *column = FormPage::install(area);
        summary = new ImportSummarySection;
        disputes = new ImportDisputesSection;
        column->addWidget(summary);
        column->addWidget(disputes);
        column->addStretch(1);
        summary->setPlan(plan);
        disputes->setPlan(plan);
    }

    QScrollArea area;
    // Both sections belong to the widget tree inside area, so the pointers are valid as long as
    // this struct and must not be deleted.
    ImportSummarySection *summary;
    ImportDisputesSection *disputes;
};

/** The page's own turn that shows a first plan's sections, and no other event. */
void showFirstPlan(ImportView &view)
{
    // Delivers just the queued calls addressed to the view. processEvents would also let layout
    // work run and could hide a page that is wrong at the moment it first shows its sections.
    QCoreApplication::sendPostedEvents(&view, QEvent::MetaCall);
}

void shootImportPage(ImportView &view, const QString &name)
{
    // The width is set first and the events are processed, so that wrapped texts settle before the
    // height is asked for. The second resize then fits the view to its content, with 4 pixels to
    // spare.
    view.resize(720, 400);
    QCoreApplication::processEvents();
    view.resize(720, view.widget()->sizeHint().height() + 4);
    QCoreApplication::processEvents();
    ViewShots::shoot(view, name, false);
}

// Runs the page with questions answered by Cancel until a test calls MessageBox::reset(), after
// which the real box opens. The answer is set through a static function and not on one page, so
// the destructor resets it for the tests that follow.
class ImportViewTest : public ImportPageFixture
{
protected:
    ImportViewTest() { MessageBox::setUnattendedAnswer(MessageBox::Answer::Cancel); }
    ~ImportViewTest() override { MessageBox::reset(); }

    // Null while no question is open, and also when the widget is not a QMessageBox, so callers
    // assert before they use it.
    QMessageBox *question(const ImportView &view) const
    {
        return qobject_cast<QMessageBox *>(view.applyQuestion());
    }
};

// Follows one import from the empty page to the stored result. Each stage builds on the one before
// it: the pick needs the plan, the confirmation needs a plan made with the pick, and the second
// page needs the applied run. A step can't be moved without looking at the later ones.
TEST_F(ImportViewTest, ChoosesReviewsDecidesAndAppliesWithTheKeyboard)
{
    auto view = std::make_unique<ImportView>(repository(), workflow, &sandbox.defaults());
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    // Idle: the file button and the review list, no plan.
    EXPECT_TRUE(view->chooseButton()->isEnabled());
    EXPECT_FALSE(view->phaseView()->isVisible());
    // The sections exist from the start and are merely hidden without a plan, so their pointers
    // can be asked for at once.
    for (QWidget *section : QList<QWidget *>{view->summarySection(), view->disputesSection(),
                                             view->groupsSection(), view->applySection()})
        EXPECT_FALSE(section->isVisible());
    waitForReview(view->model());
    EXPECT_EQ(view->reviewSection()->lines().value(2).text, u"Keine offenen Einträge."_s);
    shootImportPage(*view, u"import-page-idle"_s);

    // The chooser opens without waiting, for ZIP files from the home folder the first time;
    // cancelling reads nothing.
    view->chooseButton()->click();
    QFileDialog *chooser = view->fileDialog();
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_EQ(chooser->nameFilters(), QStringList{u"ZIP-Archiv (*.zip)"_s});
    // Canonical paths resolve symbolic links, so two spellings of the same folder compare as
    // equal.
    EXPECT_EQ(QDir(chooser->directory()).canonicalPath(), QDir::home().canonicalPath());
    chooser->reject();
    EXPECT_EQ(workflow->phase(), ImportPhase::idle());

    const QString path = write(u"Export & <b>Mai<b>.zip"_s, exportArchive(salonRecords()));
    ASSERT_TRUE(QFileInfo::exists(path));
    view->chooseButton()->click();
    chooser = view->fileDialog();
    ASSERT_NE(chooser, nullptr);
    chooser->selectFile(path);
    // accept() is protected in QFileDialog but public in QDialog, hence the cast. The call is
    // virtual, so the file dialog's own version still runs.
    static_cast<QDialog *>(chooser)->accept();
    // Runs the pending deleteLater calls, so that the closed dialog is gone before fileDialog() is
    // asked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view->fileDialog(), nullptr);
    // Reading goes on after the dialog has closed. Until the workflow is idle again, no second
    // file can be chosen and the progress bar is shown.
    EXPECT_FALSE(view->chooseButton()->isEnabled());
    EXPECT_TRUE(view->phaseView()->progressBar()->isVisible());
    waitUntilIdle();
    ASSERT_EQ(workflow->phase(), ImportPhase::ready()) << workflow->phase().message().toStdString();
    showFirstPlan(*view);

    // The next chooser opens in the folder of the export chosen.
    EXPECT_TRUE(view->chooseButton()->isEnabled());
    view->chooseButton()->click();
    chooser = view->fileDialog();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(QDir(chooser->directory()).canonicalPath(), QFileInfo(path).canonicalPath());
    chooser->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(workflow->phase(), ImportPhase::ready());

    EXPECT_TRUE(view->summarySection()->isVisible());
    EXPECT_TRUE(view->groupsSection()->isVisible());
    EXPECT_FALSE(view->groupsSection()->group()->isExpanded());
    const ImportPlan &plan = *workflow->plan();
    EXPECT_EQ(view->disputesSection()->header(), ImportPageModel::disputesHeader(plan));
    ASSERT_EQ(view->disputesSection()->model()->disputeCount(), plan.disputes.size());
    EXPECT_EQ(view->applyButton()->isEnabled(), plan.hasChanges());
    expectImportPlainLabels(*view);
    // The name has an & and two opening tags that must show as typed. Its longest word,
    // <b>Mai<b>.zip, has 13 characters, so no zero-width space is put into it and the label can be
    // compared with the plain name.
    bool showsFileName = false;
    for (const QLabel *label : view->phaseView()->findChildren<QLabel *>())
        showsFileName = showsFileName || label->text() == u"Export & <b>Mai<b>.zip"_s;
    EXPECT_TRUE(showsFileName);

    // Ctrl+F opens the groups and goes to their search; Esc empties it.
    view->activateWindow();
    // Keyboard focus needs an active window; without it, hasFocus() would be false even when the
    // shortcut worked.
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
    // A copy, not a reference: its options and id are still read after the pick, when the workflow
    // has replaced the plan.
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
    // Takes the answer after the chosen one and goes round at the end: with 3 options, 2 leads to
    // 0. At least 2 options were asserted, so the pick differs from the current choice.
    const int next = (chosen + 1) % int(dispute.options.size());
    // The actions stand in the order of the options, which is why one index serves the menu, the
    // options and the row's entries.
    ASSERT_TRUE(picker->actions().at(chosen)->isChecked());
    picker->actions().at(next)->trigger();
    picker->close();
    const QString picked = dispute.options[next].id;
    // The decision is in the repository as soon as the action is triggered, before a new plan
    // exists. Applying stays blocked meanwhile, so a plan made without the pick can't be applied.
    EXPECT_EQ(repository().importDecisions().choices.value(dispute.id), picked);
    // The row shows the pick at once and says it is being stored until the new plan is there.
    EXPECT_TRUE(disputes.index(row).data(ImportDisputesModel::PendingRole).toBool());
    EXPECT_EQ(disputes.row(row).text(), disputes.row(row).content.entries[next].text);
    EXPECT_FALSE(view->applyButton()->isEnabled());
    waitUntilIdle();
    // Now the choice comes from the new plan itself. The row keeps the same answer but is no
    // longer pending.
    EXPECT_EQ(workflow->plan()->disputes.first().chosen, picked);
    EXPECT_FALSE(disputes.index(row).data(ImportDisputesModel::PendingRole).toBool());
    EXPECT_EQ(disputes.row(row).content.chosenIndex, next);

    // Cancelling the confirmation changes nothing; Esc on the real box neither.
    view->applyButton()->click();
    // With Cancel set as the answer, the question is recorded instead of waiting for a user.
    // takeShown() returns the title, the message and the buttons in their order.
    EXPECT_EQ(MessageBox::takeShown(),
              (QList<MessageBox::Shown>{{u"Plan übernehmen?"_s, view->model().applyMessage(),
                                         {u"Sichern und übernehmen"_s, u"Abbrechen"_s}}}));
    EXPECT_EQ(workflow->phase(), ImportPhase::ready());
    // Drops the set answer, so that the next click opens the real box with its own keys and
    // default button.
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
    // Return presses the default button, which was checked on the earlier box to be the one that
    // backs up and applies.
    QTest::keyClick(box, Qt::Key_Return);
    waitUntilIdle();
    ASSERT_EQ(workflow->phase().kind(), ImportPhase::Kind::Applied) << workflow->phase().message().toStdString();
    // The page is destroyed before a second one is built on the same workflow. The outcome shown
    // next therefore can't come from anything the first page remembered.
    view.reset();
    ImportView applied(repository(), workflow);
    applied.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&applied));
    waitForReview(applied.model());
    EXPECT_TRUE(applied.phaseView()->success()->isVisible());
    EXPECT_EQ(applied.phaseView()->success()->text(), ImportPhaseContent::appliedText(workflow->phase()));
    // The finished run is now part of the review list, where the runs stand last.
    EXPECT_EQ(applied.reviewSection()->lines().last().kind, ImportReviewContent::Line::Kind::Batch);
    // Planned again after the apply: nothing left to apply, the plan still shown.
    EXPECT_TRUE(applied.summarySection()->isVisible());
    EXPECT_TRUE(applied.groupsSection()->isVisible());
    EXPECT_FALSE(applied.applyButton()->isEnabled());
    EXPECT_TRUE(applied.nothingToApplyLabel()->isVisible());
    shootImportPage(applied, u"import-page-applied"_s);
}

TEST_F(ImportViewTest, AtEitherWindowSizeNothingOnThePageLiesOverAnother)
{
    QList<ExportRecord> records = salonRecords();
    // A table row without a page of its own adds one warning to the plan, which puts the list of
    // warnings on the page. Index 1 is the second record, hence Zeile 2 in the text below.
    records[1].withoutPage = true;
    ImportView view(repository(), workflow);
    view.resize(importPageSizes[0]);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.model().load(write(u"Export.zip"_s, exportArchive(records)));
    waitUntilIdle();
    ASSERT_EQ(workflow->phase(), ImportPhase::ready()) << workflow->phase().message().toStdString();
    ASSERT_EQ(workflow->plan()->warnings,
              QStringList{u"Zu einer Zeile der Übersicht fehlt die eigene Seite; die Werte der Übersicht wurden "
                          u"verwendet („Bello“, Zeile 2 in „Kunden.html“)."_s});
    // Whole as soon as the plan's sections are shown, before another turn of the event loop.
    showFirstPlan(view);
    ASSERT_TRUE(view.summarySection()->isVisible());
    // Checked without processEvents in between: a section that gets its right size only in a later
    // turn would be reported here.
    EXPECT_EQ(LayoutChecks::pageFaults(view), QStringList());

    const auto *warnings = view.summarySection()->findChild<QListView *>(u"summaryWarnings"_s);
    ASSERT_NE(warnings, nullptr);
    // Taken from the content function, so the label can be found by its text without repeating the
    // wording here.
    const QString footerText = ImportSummaryContent::section(*workflow->plan()).footer;
    // An ASSERT inside the lambda returns from this call of the lambda alone; the test function
    // goes on after it.
    ViewShots::shootLightAndDark([&](const QString &suffix) {
        for (const QSize size : importPageSizes) {
            const QString name = importPageSizeName(size) + suffix;
            view.resize(size);
            QCoreApplication::processEvents();
            const QLabel *footer = nullptr;
            for (const QLabel *label : view.summarySection()->findChildren<QLabel *>())
                footer = label->text() == footerText ? label : footer;
            ASSERT_NE(footer, nullptr);
            // QRect::bottom() is the last pixel line that still belongs to the warnings, so the
            // footer has to start strictly below it.
            EXPECT_GT(footer->geometry().top(), warnings->geometry().bottom()) << qPrintable(name);
            EXPECT_EQ(LayoutChecks::pageFaults(view), QStringList()) << qPrintable(name);
            EXPECT_EQ(LayoutChecks::sidewaysScrolling(view), QStringList()) << qPrintable(name);
            ViewShots::shoot(*view.widget(), u"import-page-warnings-"_s + name, false);
        }
    });
}

TEST_F(ImportViewTest, AFirstPlanWithdrawnBeforeItsSectionsAreShownLeavesThePageAtItsStart)
{
    ImportView view(repository(), workflow);
    view.resize(importPageSizes[1]);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QString path = write(u"Export.zip"_s, exportArchive(salonRecords()));
    // The same four widgets are used for both halves of the test, because the page hides and shows
    // its sections instead of making them anew.
    const QList<QWidget *> sections{view.summarySection(), view.disputesSection(), view.groupsSection(),
                                    view.applySection()};

    // Planned, and reset before the page's turn that shows the plan.
    view.model().load(path);
    waitUntilIdle();
    ASSERT_EQ(workflow->phase(), ImportPhase::ready()) << workflow->phase().message().toStdString();
    // The posted call that shows the first plan has not run yet. When showFirstPlan delivers it,
    // the plan is gone, and the call has to leave the sections hidden.
    workflow->reset();
    showFirstPlan(view);
    for (const QWidget *section : sections)
        EXPECT_FALSE(section->isVisible()) << section->objectName().toStdString();
    EXPECT_EQ(LayoutChecks::pageFaults(view), QStringList());

    // The next plan is shown whole.
    view.model().load(path);
    waitUntilIdle();
    ASSERT_EQ(workflow->phase(), ImportPhase::ready()) << workflow->phase().message().toStdString();
    // The withdrawn plan must not count as the first one shown. If it did, no call would be
    // waiting here and the sections would stay hidden.
    showFirstPlan(view);
    for (const QWidget *section : sections)
        EXPECT_TRUE(section->isVisible()) << section->objectName().toStdString();
    EXPECT_EQ(view.disputesSection()->header(), ImportPageModel::disputesHeader(*workflow->plan()));
    EXPECT_EQ(LayoutChecks::pageFaults(view), QStringList());
}

TEST_F(ImportViewTest, TheReviewSectionSaysTheListIsReadUntilItArrives)
{
    ImportView view(repository(), workflow);
    // No event runs between this call and the check, so the list can't have arrived yet and the
    // section has to show the reading line.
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
    // The choice is defer while merge stays the suggestion, so this row reads Zurückstellen
    // without a mark.
    plan.disputes.append(ImportPlanFixtures::dispute(u"ownerMerge|bernd"_s, u"defer"_s));
    plan.disputes.last().details = {u"Bernd & <b>Söhne</b> · 0221 998877"_s};
    ImportPlanFixtures::addPet(plan, plan.clients[1].id, u"Rex & <i>Co</i>"_s, 1, u"Dackel"_s);
    // The counter is set by hand along with the section. With remarks at 0, the summary would
    // leave out both the counter row and the section's text.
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
        // Part of what the sections show is worked out on another thread. It must be taken in
        // before the row counts and texts are checked.
        ASSERT_TRUE(applyOffThreadResults(30'000));
        page.resize(640, 900);
        page.show();
        // Opens the group as well as moving to its search field; in a closed group, the list would
        // not be visible for the checks below.
        groups->focusSearch();
        QCoreApplication::processEvents();
        expectImportPlainLabels(page);
        // The 2 is the length of plan.disputes after the append. summary.disputes was not set to
        // it, so the header can't be reading that counter.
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
        // The height is taken after the search is cleared, so the picture shows the list of
        // clients and not the text for no match.
        page.resize(640, page.sizeHint().height());
        ViewShots::shoot(page, u"import-plan-sections"_s + suffix, false);
    });
}

TEST(ImportPlanSections, NothingLiesOverAnotherAndTheFooterStaysUnderTheWarningsAtEitherWindowSize)
{
    const ImportPlan plan = importLongLinesPlan();
    const QString footerText = ImportSummaryContent::section(plan).footer;
    ViewShots::shootLightAndDark([&](const QString &suffix) {
        for (const QSize size : importPageSizes) {
            const QString name = importPageSizeName(size) + suffix;
            // A new page is built for each size, so nothing laid out for the wide one can help the
            // narrow one.
            ImportSectionsPage page(plan);
            page.area.resize(size);
            page.area.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&page.area));
            QCoreApplication::processEvents();
            const auto *warnings = page.summary->findChild<QListView *>(u"summaryWarnings"_s);
            ASSERT_NE(warnings, nullptr);
            const QLabel *footer = nullptr;
            for (const QLabel *label : page.summary->findChildren<QLabel *>())
                footer = label->text() == footerText ? label : footer;
            ASSERT_NE(footer, nullptr);
            EXPECT_GT(footer->geometry().top(), warnings->geometry().bottom()) << qPrintable(name);
            // Every warning shows whole, however its line wraps: the list needs no scrolling.
            EXPECT_FALSE(warnings->verticalScrollBar()->isVisible()) << qPrintable(name);
            EXPECT_EQ(LayoutChecks::pageFaults(page.area), QStringList()) << qPrintable(name);
            EXPECT_EQ(LayoutChecks::sidewaysScrolling(page.area), QStringList()) << qPrintable(name);
            ViewShots::shoot(*page.area.widget(), u"import-sections-"_s + name, false);
        }
    });
}

// A detail line is taken for one line without shaping it only when it surely fits: one pixel
// narrower than its shaped width, it wraps, whatever kerning, ligatures or marks it holds.
TEST(ImportPlanSections, ADetailLineWrapsAsSoonAsItsRowIsNarrowerThanIt)
{
    const QStringList texts{u"AVAVAVAV Tw.Ty LTA WAVE"_s, u"office affluent \uFB01ne"_s,
                            u"Müller-Lüdenscheidt „Äpfel“ – ß · 0221 998877"_s,
                            u"e\u0301le\u0300ve c\u0327a"_s, u"WWWW WWWW WWWW"_s, u"iiii iiii iiii iiii"_s};
    const QFont font = QApplication::font();
    // The details are drawn in the callout style, so the text is measured with that font, and in
    // fractions of a pixel, because one pixel decides the result.
    const QFontMetricsF callout(TextStyle::font(font, TextStyle::Callout));
    for (const QString &text : texts) {
        ImportPlan plan = importLongLinesPlan();
        plan.disputes = {ImportPlanFixtures::dispute(u"ownerMerge|probe"_s)};
        plan.disputes.first().details = {text};
        ImportDisputesModel model;
        model.setPlan(plan);
        const QModelIndex index = model.index(model.rowOf(plan.disputes.first().id));
        // The rows' indent on either side.
        const int fits = int(std::ceil(callout.horizontalAdvance(text))) + 16;
        // fits is the text's width rounded up plus 8 pixels on either side. An advance of 143.2
        // gives 144 + 16 = 160; at 159 just 143 pixels are left for the text, which is too few, so
        // it must wrap.
        const int pickerFits = ImportDisputeDelegate::pickerRect(QRect(0, 0, fits, 1'000), index, font).top();
        const int pickerWraps = ImportDisputeDelegate::pickerRect(QRect(0, 0, fits - 1, 1'000), index, font).top();
        // The top of the picker reveals the wrap: it stands under the details, and a second line
        // pushes it down by at least the height of one line.
        EXPECT_GE(pickerWraps - pickerFits, int(callout.height())) << text.toStdString();
    }
}

// A row is measured without shaping the entries that fit beside the label by their characters:
// the picker still stands there exactly as long as its widest entry fits, and the measured
// height is the height of the row as it is drawn, on either side of that width.
TEST(ImportPlanSections, ThePickerLeavesItsLabelsSideExactlyWhenItsWidestEntryNoLongerFits)
{
    const QStringList entries{u"AVAVAVAV Tw.Ty LTA WAVE"_s, u"office affluent \uFB01ne"_s,
                              u"Müller-Lüdenscheidt „Äpfel“ – ß · 0221 998877"_s, u"e\u0301le\u0300ve c\u0327a"_s,
                              u"Zuordnen: Klaus Maier-381 · 0171 2014097 · Emma, Max · 4 Besuche"_s};
    const QFont font = QApplication::font();
    for (const QString &entry : entries) {
        ImportPlan plan = ImportPlanFixtures::small();
        ImportDispute &dispute = plan.disputes.first();
        // Without detail lines the picker's place depends on its label and its entries alone, so
        // the wrapping of details can't disturb the search for the width.
        dispute.details.clear();
        dispute.options = {{u"match"_s, entry}, {u"defer"_s, u"Zurückstellen"_s}};
        dispute.suggested = u"match"_s;
        dispute.chosen = u"match"_s;
        ImportDisputesModel model;
        model.setPlan(plan);
        const QModelIndex index = model.index(model.rowOf(dispute.id));
        const auto picker = [&](int width) {
            return ImportDisputeDelegate::pickerRect(QRect(0, 0, width, 1'000), index, font);
        };
        // At 200 the picker has to be below its label for all the entries listed. Its left edge
        // there is what the search compares with: a larger one means that the picker stands beside
        // the label.
        const int underLeft = picker(200).left();
        int low = 200;
        int high = 4'000;
        // Halving keeps two facts: at low the picker is below its label, at high it is beside it.
        // The first middle is (200 + 4000) / 2 = 2100. At the end high is low + 1, the narrowest
        // width that still has room beside the label.
        while (high - low > 1) {
            const int middle = (low + high) / 2;
            (picker(middle).left() > underLeft ? high : low) = middle;
        }
        // At the narrowest width beside its label the picker fills the row up to its indent,
        // and its shown entry stays on one line.
        EXPECT_EQ(picker(high).right() + 1, high - 8) << entry.toStdString();
        const QString shown = model.row(index.row()).text();
        // The text area is measured and not the whole picker, because the frame and the arrow take
        // their share of the width. The advance is rounded up so that a fraction of a pixel can't
        // cut the entry.
        EXPECT_GE(ImportDisputeDelegate::pickerTextRect(QRect(0, 0, high, 1'000), index, font).width(),
                  int(std::ceil(QFontMetricsF(font).horizontalAdvance(shown))))
            << entry.toStdString();
        // The space below the picker is the same in either arrangement. Taken at 1000, it must
        // come out again at low and high; if rowHeight and pickerRect disagreed about where the
        // picker goes, one of the two would differ.
        const int belowPicker = ImportDisputeDelegate::rowHeight(index, 1'000, font) - picker(1'000).bottom();
        for (const int width : {low, high})
            EXPECT_EQ(ImportDisputeDelegate::rowHeight(index, width, font) - picker(width).bottom(), belowPicker)
                << entry.toStdString() << " at " << width;
    }
}

TEST(ImportPlanSections, ANarrowDisputeRowGrowsUntilItsDetailsAndItsAnswerShowWhole)
{
    ImportPlan plan = importLongLinesPlan();
    // The second dispute gives the first row a neighbour, whose top shows whether the rows
    // overlap. It is appended before the reference is taken, since appending may move the
    // elements.
    plan.disputes.append(ImportPlanFixtures::dispute(u"ownerMerge|bernd"_s));
    const ImportDispute &dispute = plan.disputes.first();
    ImportDisputesSection section;
    section.setPlan(plan);
    QListView *list = section.list();
    const QModelIndex index = section.model()->index(section.model()->rowOf(dispute.id));
    const QModelIndex next = section.model()->index(index.row() + 1);
    const QFont callout = TextStyle::font(list->font(), TextStyle::Callout);
    const QString answer = section.model()->row(index.row()).text();
    ASSERT_EQ(answer, u"Als ein eigener Kunde (4 Besuche) (Vorschlag)"_s);
    section.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&section));

    // The width of the list in the usual window, in the smallest one, and narrower still. Only
    // the section is resized: the list lays its rows out anew by itself.
    int wideHeight = 0;
    // 1000 has to come first: it sets wideHeight, which the rows at 620 and 340 must exceed.
    for (const int width : {1000, 620, 340}) {
        section.resize(width, section.height());
        QCoreApplication::processEvents();
        const QRect row = list->visualRect(index);
        EXPECT_EQ(row.width(), list->viewport()->width()) << width;
        // The detail lines wrap into the row instead of losing their end.
        int detailsHeight = 0;
        // Each detail is wrapped at the row's width less 8 pixels on either side, and the heights
        // are added up. The 10'000 leaves the height open. The picker may not start before this
        // sum, or it would cover the last detail.
        for (const QString &detail : dispute.details)
            detailsHeight += QFontMetrics(callout)
                                 .boundingRect(QRect(0, 0, row.width() - 16, 10'000), Qt::TextWordWrap, detail)
                                 .height();
        const QRect picker = ImportDisputeDelegate::pickerRect(row, index, list->font());
        EXPECT_GE(picker.top() - row.top(), detailsHeight) << width;
        EXPECT_TRUE(row.contains(picker)) << width;
        EXPECT_GE(list->visualRect(next).top(), row.bottom()) << width;
        // The answer is whole: on one line where the row has room, wrapped inside the picker where not.
        const int answerWidth = list->fontMetrics().horizontalAdvance(answer);
        // A picker no wider than the answer on one line has to wrap it, which takes at least two
        // lines of height. The 1000 case must not end up here, as it is checked to be wider than
        // the answer.
        if (picker.width() <= answerWidth) {
            EXPECT_GE(picker.height(), 2 * list->fontMetrics().height()) << width;
        }
        ViewShots::shoot(section, u"import-dispute-row-"_s + QString::number(width), false);
        if (width == 1000) {
            EXPECT_GT(picker.width(), answerWidth);
            wideHeight = row.height();
        } else {
            EXPECT_GT(row.height(), wideHeight) << width;
        }
    }
    // The answers to choose from are whole in the picker's menu.
    ASSERT_TRUE(section.openPicker(dispute.id));
    QMenu *menu = section.pickerMenu();
    ASSERT_NE(menu, nullptr);
    // The item must be wider than its bare text, because the margins need room as well.
    for (QAction *action : menu->actions())
        EXPECT_GT(menu->actionGeometry(action).width(), menu->fontMetrics().horizontalAdvance(action->text()))
            << action->text().toStdString();
    menu->close();
}

// Whichever answer is suggested, the closed picker shows it whole with its mark, for the answers
// of every kind of question, at the usual width and where it wraps.
TEST(ImportPlanSections, TheClosedPickerShowsEverySuggestedAnswerWholeWithItsMark)
{
    struct Question
    {
        ImportDispute::Kind kind;
        QList<ImportDispute::Option> options;
    };
    // The questions have two or three answers, from a single word to a phrase with a pet's name.
    // The short ones test the usual row, the long ones the narrow width.
    const QList<Question> questions{
        {ImportDispute::Kind::SourceSpecies,
         {{u"unknown"_s, u"Unbekannt lassen"_s}, {u"dog"_s, u"Hund (die Quelle enthält nur Hunde)"_s},
          {u"cat"_s, u"Katze (die Quelle enthält nur Katzen)"_s}}},
        {ImportDispute::Kind::OwnerMerge,
         {{u"merge"_s, u"Zusammenführen"_s}, {u"separate"_s, u"Getrennt lassen"_s}, {u"defer"_s, u"Zurückstellen"_s}}},
        {ImportDispute::Kind::OwnerSameName,
         {{u"separate"_s, u"Getrennt lassen"_s}, {u"defer"_s, u"Zurückstellen"_s}}},
        {ImportDispute::Kind::OwnerMissing,
         {{u"separate"_s, u"Eigener Kunde „Besitzer unbekannt“"_s}, {u"defer"_s, u"Zurückstellen"_s}}},
        {ImportDispute::Kind::PetMerge,
         {{u"merge"_s, u"Ein Tier (zwei Schreibweisen)"_s}, {u"separate"_s, u"Zwei verschiedene Tiere"_s}}},
        {ImportDispute::Kind::Amount,
         {{u"unknown"_s, u"Unbekannt lassen"_s}, {u"accept"_s, u"Übernehmen: 45,00 €"_s}}},
        {ImportDispute::Kind::Status,
         {{u"completed"_s, u"Abgeschlossen"_s}, {u"cancelled"_s, u"Abgesagt"_s}}},
        {ImportDispute::Kind::PetSpeciesLink,
         {{u"assign"_s, u"Dem vorhandenen Tier „Bello“ (Art unbekannt) zuordnen"_s},
          {u"new"_s, u"Neues Tier anlegen"_s}}},
    };
    const QFont font = QApplication::font();
    for (const Question &question : questions) {
        for (const ImportDispute::Option &suggested : question.options) {
            // The single dispute of small() gets the kind and the answers of the question.
            // suggested and chosen are set alike, so the closed picker shows the suggestion and
            // with it the mark.
            ImportPlan plan = ImportPlanFixtures::small();
            ImportDispute &dispute = plan.disputes.first();
            dispute.kind = question.kind;
            dispute.options = question.options;
            dispute.suggested = suggested.id;
            dispute.chosen = suggested.id;
            ImportDisputesModel model;
            model.setPlan(plan);
            const QModelIndex index = model.index(model.rowOf(dispute.id));
            const QString shown = model.row(index.row()).text();
            EXPECT_EQ(shown, suggested.label + u" (Vorschlag)"_s);
            for (const int width : {1000, 340}) {
                const QRect text = ImportDisputeDelegate::pickerTextRect(QRect(0, 0, width, 1'000), index, font);
                // boundingRect wraps the text at the width of the picker's text area and returns
                // the space really needed, which may be taller or wider than that area. contains()
                // then fails in either direction.
                const QRect needed = QFontMetrics(font).boundingRect(
                    text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shown);
                EXPECT_TRUE(text.contains(needed))
                    << shown.toStdString() << " at " << width << ": " << needed.width() << "x" << needed.height()
                    << " in " << text.width() << "x" << text.height();
            }
        }
    }
}

TEST(ImportPlanSections, ADecadeOfDisputesIsOneListWhoseDecisionsTheWheelLeavesAlone)
{
    // 1250 disputes over four kinds make 313, 313, 312 and 312, so each kind has rows and a
    // heading.
    const ImportPlan plan = ImportPlanFixtures::manyDisputes(1'250);
    QScrollArea page;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    auto *disputes = new ImportDisputesSection(nullptr, content);
    column->addWidget(disputes);
    // The 2000 empty pixels make the content taller than the 600 of the window, so the page has
    // somewhere to scroll when the wheel turns.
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
    // A small fixed bound beside 1250 disputes: the number of widgets must not grow with the plan.
    EXPECT_LT(disputes->findChildren<QWidget *>().size(), 20);
    // One row for each dispute and one heading for each of the four kinds.
    EXPECT_EQ(disputes->model()->rowCount(), 1'250 + 4);

    // A wheel over a picker scrolls; the decision stays.
    const ImportDisputesModel &rows = *disputes->model();
    // Row 0 is the heading of the first kind, so row 1 holds the first dispute of the sorted plan.
    const QModelIndex first = rows.index(1);
    const QRect picker = ImportDisputeDelegate::pickerRect(disputes->list()->visualRect(first), first,
                                                           disputes->list()->font());
    // With an empty rectangle, the wheel would miss the picker and the checks below would prove
    // nothing.
    ASSERT_FALSE(picker.isEmpty());
    const QString before = rows.row(1).text();
    QSignalSpy chosen(disputes, &ImportDisputesSection::chosen);
    // An angle of -120 is one usual notch downwards. The event goes to the list's viewport at the
    // centre of the picker, where a combo box would have changed its value.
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
    // Worked out anew, because the wheel may have moved the list or the page since the first
    // rectangle was taken.
    const QRect shown = ImportDisputeDelegate::pickerRect(disputes->list()->visualRect(first), first,
                                                          disputes->list()->font());
    QTest::mouseClick(disputes->list()->viewport(), Qt::LeftButton, {}, shown.center());
    QMenu *menu = disputes->pickerMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions().at(1)->text(), u"Zusammenführen (Vorschlag)"_s);
    // Action 2 is keep, which is not the suggestion. The signal carries the id of the dispute and
    // the id of the option, not the text shown in the menu.
    menu->actions().at(2)->trigger();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.first(), (QVariantList{plan.disputes.first().id, u"keep"_s}));
    menu->close();
    ViewShots::shoot(page, u"import-disputes-many"_s, false);
}

} // namespace
