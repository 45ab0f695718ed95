/*
 * Checks that the root view picks its page from the launch state: the split view for a ready
 * store, an error page, the production setup or the note of a test host. The simpler tests build a
 * root view directly over a made-up state and look at the type and texts of its content. The
 * window test goes further and switches the store, after which the content must be a new one. The
 * last two tests start the whole application object as a test host, with its own session instead
 * of the fixture's.
 */
#include "app/CardWindows.h"
#include "app/MainSplitModel.h"
#include "app/MainSplitView.h"
#include "app/MainWindow.h"
#include "app/NoticePanel.h"
#include "app/ProductionSetupView.h"
#include "app/RootView.h"
#include "app/StoreErrorView.h"
#include "app/TandorApp.h"
#include "app/WindowGeometry.h"
#include "features/import/ImportPageModel.h"
#include "features/import/ImportView.h"
#include "features/session/AppSession.h"
#include "features/shared/navigation/MainNavigation.h"
#include "features/shared/update/AppUpdater.h"
#include "features/shared/widgets/MessageBox.h"
#include "persistence/errors/UserFacingMessage.h"
#include "persistence/stores/StoreBackup.h"

#include "SessionFixture.h"
#include "features/ViewShots.h"
#include "support/TestSupport.h"

#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

using namespace Qt::StringLiterals;

namespace {

using Kind = AppLaunchState::Kind;

class RootViewTest : public SessionFixture
{
protected:
    void TearDown() override { MessageBox::reset(); }

    // The root view gets the session as a plain pointer, so it has to go first. It does, since a
    // test's locals end before the fixture's destructor resets the session. The empty OpenWindow
    // means that nothing here may rely on opening further windows.
    std::unique_ptr<RootView> rootOf(const AppLaunchState &state)
    {
        return std::make_unique<RootView>(state, session.get(), RootView::OpenWindow());
    }
    // Gives null when the content is another page, so a test can use it to check which page is
    // shown.
    MainSplitView *splitOf(const RootView &root)
    {
        return qobject_cast<MainSplitView *>(root.content());
    }
};

TEST_F(RootViewTest, AReadyStoreOpensTheSplitViewOnTheRememberedSection)
{
    openSession();
    // Remembered before the root view is built, which is when the starting section is chosen.
    session->setLastSection(SidebarSection::Visits);
    const auto root = rootOf(session->state());
    ASSERT_NE(splitOf(*root), nullptr);
    EXPECT_EQ(splitOf(*root)->model().navigation().section(), SidebarSection::Visits);
    EXPECT_EQ(splitOf(*root)->model().storeInfo().locationDescription,
              storePath(StoreSelection::Development));
    EXPECT_EQ(root->minimumSize(), RootView::minimumContentSize);

    // Without a session, and without a remembered section, it opens on the overview.
    const RootView alone(session->state(), nullptr, {});
    EXPECT_EQ(splitOf(alone)->model().navigation().section(), SidebarSection::Overview);
}

TEST_F(RootViewTest, AnUnavailableStoreShowsItsMessageTheAdviceAndThePath)
{
    // The third value is left out here; the next test sets it to true and gets a different advice.
    startSession(AppLaunchState::storeUnavailable({u"Die Datenbank ist beschädigt."_s, u"/data/Tandor.sqlite"_s}),
                 StoreSelection::Production, AppFlavor::Production);
    const auto root = rootOf(session->state());
    const auto *error = qobject_cast<StoreErrorView *>(root->content());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->panel()->title(), u"Lokale Datenbank nicht verfügbar"_s);
    // The order counts too: message, advice, path.
    EXPECT_EQ(error->panel()->texts(),
              (QStringList{u"Die Datenbank ist beschädigt."_s,
                           u"Es wurden keine Daten gelöscht, ersetzt oder in einen Ersatzspeicher "
                           u"verschoben. Bitte beenden Sie die App und lassen Sie das Problem "
                           u"prüfen, bevor Sie weiterarbeiten."_s,
                           u"/data/Tandor.sqlite"_s}));
    // The page only informs; it must offer nothing to click that could start work on the broken
    // store.
    EXPECT_TRUE(error->findChildren<QPushButton *>().isEmpty());
}

TEST_F(RootViewTest, AStoreLeftAsideByARestoreSaysWhereItLies)
{
    const QString aside = u"/data/Importpruefung-Sicherungen/20250715-100000-ersetzt"_s;
    const QString message = UserFacingMessage::text(StoreBackup::Failure::storeSetAside(aside));
    // True marks the store as moved. It drops the sentence beginning "Es wurden keine Daten
    // gelöscht" from the advice, while the path shown is the folder the store was moved to.
    startSession(AppLaunchState::storeUnavailable({message, aside, true}),
                 StoreSelection::ImportReview, AppFlavor::Development);
    const auto root = rootOf(session->state());
    const auto *error = qobject_cast<StoreErrorView *>(root->content());
    ASSERT_NE(error, nullptr);
    // The store was moved, so the page must not claim that nothing was moved.
    EXPECT_EQ(error->panel()->texts(),
              (QStringList{message,
                           u"Bitte beenden Sie die App und lassen Sie das Problem prüfen, bevor "
                           u"Sie weiterarbeiten."_s,
                           aside}));
    root->resize(900, 600);
    ViewShots::shoot(*root, u"store-left-aside"_s, false);
}

TEST_F(RootViewTest, ProductionSetupCreatesTheStoreOnlyAfterConfirmation)
{
    const QString path = storePath(StoreSelection::Production);
    startSession(AppLaunchState::productionSetupRequired(path), StoreSelection::Production,
                 AppFlavor::Production);
    const auto root = rootOf(session->state());
    auto *setup = qobject_cast<ProductionSetupView *>(root->content());
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->panel()->texts().constLast(), path);
    EXPECT_EQ(setup->setupButton()->text(), u"Neue Installation einrichten …"_s);

    // The answer has to be set before the click, because the question is asked and answered while
    // click runs.
    MessageBox::setNextAnswer(MessageBox::Answer::Cancel);
    setup->setupButton()->click();
    EXPECT_EQ(session->state().kind(), Kind::ProductionSetupRequired);
    // Still 0, so a refused question has not made the session start over with another store.
    EXPECT_EQ(session->generation(), 0);

    MessageBox::setNextAnswer(MessageBox::Answer::Confirm);
    setup->setupButton()->click();
    EXPECT_EQ(session->state().kind(), Kind::Ready);
    // A new installation opens on the settings, not on the overview.
    EXPECT_EQ(session->lastSection(), SidebarSection::Settings);
}

TEST_F(RootViewTest, ATestHostShowsOnlyItsNote)
{
    startSession(AppLaunchState::testHost(), StoreSelection::Production, AppFlavor::Production);
    const auto root = rootOf(session->state());
    const auto *note = qobject_cast<QLabel *>(root->content());
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), u"Testlauf – die Datenbank der App wird nicht geöffnet."_s);
}

TEST_F(RootViewTest, TheMainWindowStartsFreshOnEveryNewGeneration)
{
    openSession();
    CardWindows cardWindows(session.get());
    MainWindow window(*session, cardWindows);
    // The default size, as far as the screen has room for it below a title bar.
    const QRect available = window.screen()->availableGeometry();
    // The expected size is worked out with the same fitting as the window's, so the test also
    // holds on a screen too small for the default size.
    EXPECT_EQ(window.size(), WindowGeometry::fitted(QRect({}, MainWindow::defaultSize), window.minimumSizeHint(),
                                                    available, WindowGeometry::frameAllowance)
                                 .size());
    // Any id will do, as the client is never looked up by the test. The selection only has to be
    // set, so that one carried over the switch would be noticed below.
    splitOf(*window.rootView())->model().navigation().selectEntry(
        DetailRoute::client(QUuid::createUuid()), false);

    session->switchStore(StoreSelection::ImportReview);
    settle();

    // Fetched again because the switch replaces the content; a split view or model kept from
    // before must not be used any longer.
    MainSplitView *split = splitOf(*window.rootView());
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->model().storeInfo().environment, StoreEnvironment::ImportReview);
    EXPECT_EQ(split->model().navigation().section(), SidebarSection::Settings);
    EXPECT_EQ(split->model().navigation().selection(), std::nullopt);

    // The import-review store offers the import page, over the session's one workflow.
    split->model().navigation().selectSection(SidebarSection::ImportReview, false);
    const auto *page = qobject_cast<ImportView *>(split->mainColumn());
    ASSERT_NE(page, nullptr);
    // Compares addresses: an equal but separate workflow would fail.
    EXPECT_EQ(page->model().workflow(), &session->importWorkflow());
}

TEST_F(SessionFixture, ATestHostStartsWithoutStoreAndWithoutUpdates)
{
    QProcessEnvironment environment;
    // Passed in as an argument, so the environment of the test process stays untouched.
    environment.insert(u"TANDOR_TEST_HOST"_s, u"1"_s);
    TandorApp app(*qApp, AppFlavor::Production, environment, defaults);
    EXPECT_TRUE(app.isTestHost());
    // The fixture's own session stays null in this test; this is the one the application made for
    // itself.
    EXPECT_EQ(app.session().state().kind(), Kind::TestHost);
    EXPECT_EQ(app.session().selection(), StoreSelection::Production);
    EXPECT_FALSE(app.updater().isRunning());
    EXPECT_EQ(app.mainWindow().rootView()->kind(), Kind::TestHost);
}

TEST_F(SessionFixture, TheApplicationCarriesItsIconAndGermanShortcutNames)
{
    QProcessEnvironment environment;
    // Running as a test host keeps the application from opening the production store just to check
    // its looks.
    environment.insert(u"TANDOR_TEST_HOST"_s, u"1"_s);
    TandorApp app(*qApp, AppFlavor::Production, environment, defaults);
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    EXPECT_FALSE(app.mainWindow().windowIcon().isNull());
    // NativeText goes through the installed translations, while PortableText would read "Ctrl+Q"
    // in each language. The check therefore needs the application object above, still alive.
    EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_Q).toString(QKeySequence::NativeText), u"Strg+Q"_s);
}

} // namespace
