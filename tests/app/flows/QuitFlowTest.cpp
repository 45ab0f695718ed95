/*
 * Sends quits to the real main window while an import or a restore is at work on the closed store,
 * and checks that the program ends only once that work is over. A gate holds the work at a folder,
 * so a timer inside the running event loop can send the quit, look at the window and then let the
 * work go on. The steps record what they see, and most expectations follow after the loop has
 * returned its exit status. The gate has to exist before the work is started.
 */
#include "FlowWindow.h"
#include "FlowWorkGate.h"
#include "features/ViewShots.h"

#include "app/AppMenuBar.h"
#include "app/MainWindow.h"
#include "app/QuitGuard.h"
#include "app/QuitNotice.h"
#include "features/import/ImportPageModel.h"
#include "features/import/ImportWorkflow.h"
#include "features/session/AppDependencies.h"
#include "features/settings/DataImportPageModel.h"
#include "features/settings/DataImportSettingsView.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "persistence/stores/StoreBackup.h"

#include "import/NotionExportFixture.h"
#include "support/FaultyDisk.h"
#include "support/ModelStore.h"
#include "support/TestSupport.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>


using namespace Qt::StringLiterals;

namespace {

// One row of the parameterised test. The name becomes part of the test's name, so it must be
// unique and made of letters, digits and underscores; it also goes into the picture names.
struct QuitWay
{
    const char *name;
    AppSession::Work work;
    std::function<void(FlowWindow &)> quit;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// QuitWay. Without it a failing row would be printed as raw bytes.
void PrintTo(const QuitWay &way, std::ostream *out)
{
    *out << way.name;
}

/** As the window system closes a window, e.g. by its title bar. */
void closeTheWindow(FlowWindow &flow)
{
    // The close starts at the QWindow instead of calling close() on the widget. windowHandle() is
    // null until the native window exists, so the window must have been shown before.
    flow.window().windowHandle()->close();
}

class QuitFlowTest : public testing::TestWithParam<QuitWay>
{
protected:
    // Looks the context up on each call instead of keeping it, because the store is closed and
    // opened again during these tests.
    qint64 clients() const { return flow.dependencies().persistence().context().count(u"Client"_s); }

    void saveClient(const QString &name) const
    {
        StoreContext &context = flow.dependencies().persistence().context();
        addClient(context, name);
        context.save();
    }

    /** Loads an export of one record and starts its apply through the import page. */
    void startImport()
    {
        QFile file(flow.sandbox().path(u"export.zip"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(NotionExportFixture::archive());
        // Closing writes out what QFile still buffers, so the workflow reads a complete archive.
        file.close();
        ASSERT_TRUE(flow.goTo(SidebarSection::ImportReview));
        ImportWorkflow &workflow = flow.session().importWorkflow();
        workflow.load(file.fileName());
        // A ready phase alone is not enough: the plan must exist and no planning may be running
        // before the apply button is clicked.
        ASSERT_TRUE(FlowWindow::waitFor([&] {
            return workflow.plan() && !workflow.isPlanning() && workflow.phase() == ImportPhase::ready();
        })) << workflow.phase().message().toStdString();
        ASSERT_TRUE(flow.clickButton(ImportPageModel::applyButton()));
        ASSERT_TRUE(flow.answer(ImportPageModel::applyQuestion(), ImportPageModel::applyConfirmButton()));
    }

    /** Backs up the store with one client, adds a second and starts the restore from the data page. */
    void startRestore()
    {
        saveClient(u"Anna"_s);
        // With Anna as the only client this is 1; Bernd makes it 2, and a restore that worked
        // brings the count back to 1.
        clientsInBackup = clients();
        // Counted here, while the store is still open, because the callback below runs with the
        // store closed.
        const StoreBackup::EntityCounts counts =
            StoreBackup::entityCounts(flow.dependencies().persistence().context());
        // Remembers the content shown before the store closes, so the wait below can tell new
        // content from it. QPointer turns null if the old widget is deleted meanwhile.
        const QPointer<MainSplitView> shown = flow.content();
        const StoreBackup::Backup backup = flow.session().withClosedStore([&](const QString &path) {
            return StoreBackup::backupClosedStore(path, flow.session().locateBackups()(), counts,
                                                  QDateTime::currentDateTimeUtc().addSecs(-3600));
        });
        ASSERT_TRUE(flow.waitForNewContent(shown));
        saveClient(u"Bernd"_s);
        auto *data = flow.openSettings<DataImportSettingsView>(DataImportSettingsView::navigationTitle());
        ASSERT_NE(data, nullptr);
        // The button is found by the backup's id and may be missing when the page opens, hence the
        // wait.
        ASSERT_TRUE(FlowWindow::waitFor([&] { return data->restoreButton(backup.id) != nullptr; }));
        FlowWindow::click(data->restoreButton(backup.id));
        ASSERT_TRUE(flow.answer(DataImportPageModel::restoreTitle(), u"Wiederherstellen"_s));
    }

    /**
     * Runs the program's event loop with `step` called every 10 ms, until something ends the
     * loop; its status. Past the bound the work is let go and the loop ends with 2.
     */
    int runSteps(FlowWorkGate &gate, const std::function<void()> &step)
    {
        const QDeadlineTimer deadline(2 * flowTimeoutMs);
        QTimer steps;
        steps.setInterval(10);
        // Capturing by reference works because exec() below returns before this function's locals
        // go away.
        QObject::connect(&steps, &QTimer::timeout, [&] {
            if (!deadline.hasExpired()) {
                step();
                return;
            }
            // From the deadline on, each tick opens the gate instead of calling the step. The loop
            // is left only once the session has stopped working, so it is not ended in the middle
            // of the work.
            gate.open();
            if (!flow.session().isWorking())
                QCoreApplication::exit(2);
        });
        steps.start();
        const int status = QApplication::exec();
        steps.stop();
        // The loop may have ended with the work still held, for example when a quit did not wait.
        // Opening the gate lets that work finish, which the caller's later wait relies on.
        gate.open();
        return status;
    }

    FlowWindow flow{FlowWindow::Options{StoreSelection::ImportReview}};
    qint64 clientsInBackup = 0;
};

TEST_P(QuitFlowTest, AQuitDuringWorkOnTheClosedStoreWaitsForItAndThenEndsTheProgram)
{
    const QuitWay &way = GetParam();
    const bool import = way.work == AppSession::Work::Import;
    // Set up before the work starts, so that the work cannot get past the folder before the gate
    // is watching it.
    FlowWorkGate gate(import ? FlowWorkGate::applyFolder() : FlowWorkGate::restoreFolder());
    const qint64 clientsBefore = clients();
    if (import)
        startImport();
    else
        startRestore();
    // A failed ASSERT in a helper returns from that helper only, so the test has to stop itself
    // here.
    if (HasFatalFailure())
        return;
    // Read after startRestore() has closed and reopened the store for its backup. If it is 2 here,
    // the quit must see at least 3, which then comes from the work's own reopening.
    const int generation = flow.session().generation();

    // Inside the running program: the quit while the work is held, then the work let go.
    bool heldBack = false;
    QString told;
    bool quitAfterWork = false;
    // Step 0 waits for the held work and quits, step 1 looks at the window on a later tick and
    // lets the work go, and at 2 the loop just runs until the program ends.
    int step = 0;
    // Context object of the connection. Declared after the locals the lambda writes to, it is
    // destroyed before them and cuts the connection, so a later aboutToQuit cannot reach dead
    // variables.
    QObject quitting;
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &quitting, [&] {
        quitAfterWork = !flow.session().isWorking() && flow.session().isStoreOpen()
                        && flow.session().generation() > generation;
    });
    const int status = runSteps(gate, [&] {
        if (step == 0 && gate.reached()) {
            // The question box that started the work has just closed.
            if (!flow.window().isActiveWindow()) {
                // Returns without advancing the step, so the next tick looks again. The key row
                // needs an active window for its shortcut.
                flow.window().activateWindow();
                return;
            }
            way.quit(flow);
            ++step;
        } else if (step == 1) {
            const auto *waiting = FlowWindow::find<QuitNotice>(u"quitWaiting"_s);
            // Without a notice the text stays empty, and the comparison after the loop decides.
            told = waiting ? waiting->text() : QString();
            heldBack = flow.window().isVisible() && flow.session().isWorking();
            // How the window tells it, at the usual size and the smallest, light and dark.
            const QSize usual = flow.window().size();
            ViewShots::shootLightAndDark([&](const QString &suffix) {
                for (const QSize size : {QSize(1280, 800), flow.window().minimumSizeHint()}) {
                    flow.window().resize(size);
                    // The new palette and size reach the widgets as events; the work stays held.
                    QCoreApplication::processEvents();
                    // The row WindowClosedDuringAnImport gives
                    // "quit-waiting-WindowClosedDuringAnImport-1280" at the larger size, followed
                    // by the suffix for light or dark.
                    ViewShots::shoot(flow.window(), u"quit-waiting-"_s + QString::fromLatin1(way.name)
                                     + u"-"_s + QString::number(size.width()) + suffix, false);
                }
            });
            flow.window().resize(usual);
            // Comes last in this step: from here on the work can finish and the waiting quit can
            // end the program.
            gate.open();
            ++step;
        }
    });
    // The loop can end before the work does, and the checks below read the store, which must be
    // open again by then.
    ASSERT_TRUE(FlowWindow::waitFor([&] { return !flow.session().isWorking(); }));

    // A 2 here means that the deadline in runSteps() ended the loop instead of the quit.
    EXPECT_EQ(status, 0) << "the program never quit by itself";
    EXPECT_EQ(step, 2) << "the quit was not tried while the work was held";
    EXPECT_TRUE(heldBack) << "the quit did not wait for the work";
    EXPECT_EQ(told, QuitGuard::waitingText(way.work));
    EXPECT_TRUE(quitAfterWork) << "the program ended before the store was open again";
    EXPECT_FALSE(flow.window().isVisible());
    // The work's outcome is in the reopened store.
    ASSERT_TRUE(flow.session().isStoreOpen());
    if (import) {
        const ImportWorkflow &workflow = flow.session().importWorkflow();
        EXPECT_TRUE(FlowWindow::waitFor([&] { return workflow.phase().kind() == ImportPhase::Kind::Applied; }))
            << workflow.phase().message().toStdString();
        EXPECT_GT(clients(), clientsBefore);
    } else {
        EXPECT_EQ(clients(), clientsInBackup);
    }
}

// A plain TEST_F on the parameterised fixture: it runs once and must not call GetParam(), as it
// has no row.
TEST_F(QuitFlowTest, AQuitWaitingForAnImportThatFailsIsForgottenAndTheWindowShowsTheFailure)
{
    FaultyDisk disk;
    FlowWorkGate gate(FlowWorkGate::applyFolder());
    const qint64 clientsBefore = clients();
    startImport();
    if (HasFatalFailure())
        return;

    int step = 0;
    const int status = runSteps(gate, [&] {
        if (step == 0 && gate.reached()) {
            // Sent while the gate still holds the import, so the quit is already waiting when the
            // failure comes.
            QTest::keyClick(&flow.window(), Qt::Key_Q, Qt::ControlModifier);
            // The backup's copy finds the disk full once the work goes on.
            disk.fillAfter(0);
            gate.open();
            ++step;
        } else if (step == 1 && !flow.session().isWorking()
                   && flow.session().importWorkflow().phase().kind() == ImportPhase::Kind::Failed
                   && !flow.window().findChild<QuitGuard *>()->isWaiting()) {
            ++step;
            // Behind a quit the guard would have asked for by now.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(3); },
                                      Qt::QueuedConnection);
        }
    });

    // 0 would mean the quit went through after all, 2 that the failed phase or the end of the
    // waiting never came before the deadline, and 3 is the test's own exit.
    EXPECT_EQ(status, 3) << "the program quit although the import failed";
    EXPECT_TRUE(flow.window().isVisible());
    EXPECT_FALSE(flow.window().findChild<QuitGuard *>()->isWaiting()) << "the quit is still waiting";
    EXPECT_EQ(FlowWindow::find<QuitNotice>(u"quitWaiting"_s), nullptr) << "the quit notice stays";
    EXPECT_TRUE(flow.session().importWorkflow().phase().message().contains(u"Speicherplatz"_s))
        << flow.session().importWorkflow().phase().message().toStdString();
    EXPECT_EQ(clients(), clientsBefore);
}

// Yields names that begin with "Ways/QuitFlowTest." and end with the row's name, such as
// "/QuitKeyDuringARestore".
INSTANTIATE_TEST_SUITE_P(
    Ways, QuitFlowTest,
    testing::Values(
        QuitWay{"WindowClosedDuringAnImport", AppSession::Work::Import, &closeTheWindow},
        QuitWay{"WindowClosedDuringARestore", AppSession::Work::Restore, &closeTheWindow},
        QuitWay{"QuitKeyDuringARestore", AppSession::Work::Restore,
                [](FlowWindow &flow) { QTest::keyClick(&flow.window(), Qt::Key_Q, Qt::ControlModifier); }},
        // As a menu outside the window, such as the desktop's, triggers it.
        QuitWay{"QuitCommandDuringARestore", AppSession::Work::Restore,
                [](FlowWindow &flow) {
                    qobject_cast<AppMenuBar *>(flow.window().menuBar())->quitAction()->trigger();
                }},
        // The desktop session's end reaches the program so.
        QuitWay{"DesktopSessionEndDuringARestore", AppSession::Work::Restore,
                [](FlowWindow &) {
                    // sendEvent() delivers at once and does not take ownership, so the event can
                    // live on the stack.
                    QEvent quit(QEvent::Quit);
                    QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
                }}),
    [](const testing::TestParamInfo<QuitWay> &row) { return row.param.name; });

} // namespace
