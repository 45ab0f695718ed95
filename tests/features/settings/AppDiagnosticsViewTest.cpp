/*
 * Drives the diagnostics page as a user would, over a store opened in a temporary folder. Commits
 * reach the page through the model it owns, and the tests then look up widgets by object name or
 * type. Replaced widgets are deleted later through the event queue, so the tests flush those
 * deletions before they search again. Opening the history is recorded by a test stack instead of a
 * real navigation.
 */
#include "features/settings/AppDiagnosticsModel.h"
#include "features/settings/AppDiagnosticsView.h"
#include "features/settings/MutationRow.h"
#include "features/settings/SettingsCard.h"

#include "features/history/ChangeHistoryView.h"
#include "features/session/AppDependencies.h"
#include "features/shared/widgets/StatusLine.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"
#include "support/ModelStore.h"

#include "features/StoreDependencies.h"
#include "features/ViewShots.h"
#include "features/settings/SettingsTestStack.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class AppDiagnosticsPage : public testing::Test
{
protected:
    AppDiagnosticsPage()
    {
        dependencies = openStoreDependencies(files.path());
        // Both the page and the test use these dependencies, so a commit made through write() is
        // seen by the page's model.
        context = {{StoreEnvironment::Development, files.path()}, dependencies, nullptr, nullptr, &stack};
    }

    void write(const std::function<void(StoreContext &)> &body)
    {
        dependencies->repository().performCommit(
            MutationOrigin::User, [&](const CommitContext &commit) { body(commit.context); });
    }

    // The order matters on teardown: the context refers to the stack and the dependencies, and the
    // opened store lives in the folder held by this member. Reverse destruction removes the folder
    // last.
    ModelStore files;
    std::shared_ptr<AppDependencies> dependencies;
    SettingsTestStack stack;
    SettingsContext context;
};

TEST_F(AppDiagnosticsPage, ShowsTheQueueCopiesTheReportAndOpensTheHistory)
{
    write([](StoreContext &context) {
        addClient(context, u"Anna"_s);
        for (int sequence = 1; sequence <= 3; ++sequence)
            addOutboxRow(context, sequence, MutationState::Pending);
    });
    AppDiagnosticsView page(context);
    page.resize(760, 1400);
    page.show();
    // Runs pending deleteLater() calls first. Otherwise rows from an earlier build of the page
    // could still be children and be counted beside the three current ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page.findChildren<MutationRow *>().size(), 3);

    auto *copy = page.findChild<QPushButton *>(u"copyDiagnostics"_s);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->text(), u"Diagnose kopieren"_s);
    // A change that leaves what shows the same keeps the widgets (and their focus).
    Q_EMIT page.model().changed();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Compares the pointer, not the text: a rebuilt button would look alike but be another object.
    EXPECT_EQ(page.findChild<QPushButton *>(u"copyDiagnostics"_s), copy);
    // Set before the click, because the expected text is made again afterwards. With a running
    // clock the two reports could carry different times.
    page.model().setClock([] { return testInstant(); });
    copy->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), page.model().facts().text());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The label changes with the copy, so the button may have been replaced. The old pointer must
    // not be used after the flush and is looked up anew.
    copy = page.findChild<QPushButton *>(u"copyDiagnostics"_s);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->text(), u"Diagnose kopiert"_s);
    ViewShots::shoot(page, u"app-diagnostics"_s, false);

    page.findChild<SettingsCard *>(u"openChangeHistory"_s)->click();
    EXPECT_EQ(stack.titles, QStringList{ChangeHistoryView::navigationTitle()});
    // Stops here if no page was pushed, since front() on an empty container is undefined.
    ASSERT_EQ(stack.pages.size(), 1u);
    EXPECT_NE(qobject_cast<ChangeHistoryView *>(stack.pages.front().get()), nullptr);
}

TEST_F(AppDiagnosticsPage, AFailedReadShowsARedWarningInTheDatabaseGroup)
{
    AppDiagnosticsView page(context);
    page.resize(760, 1400);
    page.show();
    // No warning exists while reads succeed, so the one found later comes from the dropped table.
    EXPECT_EQ(page.findChild<StatusLine *>(u"diagnosticsLoadError"_s), nullptr);

    dependencies->persistence().context().database().execute(u"DROP TABLE \"ImportDecision\""_s);
    // Dropping the table bypasses the commit path, so the page hears nothing of it. This ordinary
    // commit triggers the reload that then fails, and processEvents() lets the deferred read run.
    write([](StoreContext &context) { addClient(context, u"Anna"_s); });
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto *warning = page.findChild<StatusLine *>(u"diagnosticsLoadError"_s);
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->tone(), StatusTone::Problem);
    EXPECT_EQ(warning->text(), *page.model().loadError());
    ViewShots::shoot(page, u"app-diagnostics-error"_s, false);
}

} // namespace
