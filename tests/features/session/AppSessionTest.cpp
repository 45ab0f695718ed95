#include "features/session/AppBootstrap.h"
#include "features/session/AppDependencies.h"
#include "features/session/AppSession.h"
#include "features/import/ImportWorkflow.h"
#include "features/shared/widgets/OpenFormRegistry.h"
#include "persistence/errors/PersistenceError.h"
#include "persistence/errors/UserFacingMessage.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"

#include "features/StoreSandbox.h"
#include "import/NotionExportFixture.h"
#include "support/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QThreadPool>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using AppSessionKind = AppLaunchState::Kind;
using SwitchError = AppSession::SwitchError;

const QDateTime appSessionNow = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

// A development build's session, opened on its development store.
class AppSessionTest : public testing::Test
{
protected:
    AppSessionTest()
    {
        const auto locate = [this](StoreSelection selection) {
            if (m_folderMissing)
                throw PersistenceError::storeNotAvailableInThisApp();
            return AppBootstrap::storePath(selection, flavor);
        };
        session = std::make_unique<AppSession>(
            AppBootstrap::launch({}, StoreSelection::Development, sandbox.defaults(), flavor, appSessionNow),
            StoreSelection::Development, forms, sandbox.defaults(),
            AppSession::Options{flavor, locate, {}, [] { return appSessionNow; }});
        generations = std::make_unique<QSignalSpy>(session.get(), &AppSession::generationChanged);
    }

    PersistenceController &persistence() const
    {
        return session->state().dependencies()->persistence();
    }

    /** The error the call throws, or none. */
    template <typename Call>
    std::optional<SwitchError> switchErrorOf(Call call)
    {
        try {
            call();
        } catch (const SwitchError &error) {
            return error;
        }
        return std::nullopt;
    }

    void expectStillOpenOnDevelopment()
    {
        EXPECT_EQ(session->selection(), StoreSelection::Development);
        EXPECT_EQ(session->generation(), 0);
        EXPECT_EQ(generations->count(), 0);
        ASSERT_EQ(session->state().kind(), AppSessionKind::Ready);
        EXPECT_FALSE(persistence().isClosed());
    }

    static constexpr AppFlavor flavor = AppFlavor::Development;
    StoreSandbox sandbox;
    OpenFormRegistry forms;
    bool m_folderMissing = false;
    std::unique_ptr<AppSession> session;
    std::unique_ptr<QSignalSpy> generations;
};

TEST_F(AppSessionTest, StartsOnTheGivenStoreInTheOverviewAtGenerationZero)
{
    expectStillOpenOnDevelopment();
    EXPECT_EQ(session->lastSection(), SidebarSection::Overview);
}

TEST_F(AppSessionTest, SwitchingToTheOpenSelectionDoesNothing)
{
    session->switchStore(StoreSelection::Development);
    expectStillOpenOnDevelopment();
    EXPECT_EQ(session->lastSection(), SidebarSection::Overview);
}

TEST_F(AppSessionTest, AnOpenFormRefusesTheSwitchUntilItCloses)
{
    const quint64 form = forms.formOpened(u"Kunde bearbeiten"_s);
    const auto refusal = switchErrorOf([&] { session->switchStore(StoreSelection::ImportReview); });
    EXPECT_EQ(refusal, SwitchError(SwitchError::Kind::FormsOpen));
    EXPECT_EQ(UserFacingMessage::text(*refusal),
              u"Bitte zuerst alle offenen Formulare schließen (Speichern oder Abbrechen)."_s);
    expectStillOpenOnDevelopment();

    forms.formClosed(form);
    session->switchStore(StoreSelection::ImportReview);
    EXPECT_EQ(session->selection(), StoreSelection::ImportReview);
}

TEST_F(AppSessionTest, UnsavedChangesRefuseTheSwitchAndKeepTheStoreOpen)
{
    persistence().context().insert(u"Client");
    const auto refusal = switchErrorOf([&] { session->switchStore(StoreSelection::ImportReview); });
    EXPECT_EQ(refusal, SwitchError(SwitchError::Kind::UncommittedChanges));
    EXPECT_EQ(UserFacingMessage::text(*refusal),
              u"Es gibt noch nicht gespeicherte Änderungen. Bitte zuerst speichern oder verwerfen."_s);
    expectStillOpenOnDevelopment();
    EXPECT_TRUE(persistence().context().hasChanges());
}

TEST_F(AppSessionTest, ASwitchClosesTheOldStoreStoresTheSelectionAndOpensOnSettings)
{
    const std::shared_ptr<AppDependencies> old = session->state().dependencies();
    QSignalSpy selections(session.get(), &AppSession::selectionChanged);

    session->switchStore(StoreSelection::ImportReview);

    EXPECT_TRUE(old->persistence().isClosed());
    ASSERT_EQ(session->state().kind(), AppSessionKind::Ready);
    EXPECT_EQ(persistence().environment(), StoreEnvironment::ImportReview);
    EXPECT_EQ(session->selection(), StoreSelection::ImportReview);
    EXPECT_EQ(selections.count(), 1);
    EXPECT_EQ(StoreSelection::stored(sandbox.defaults(), flavor), StoreSelection::ImportReview);
    EXPECT_EQ(session->lastSection(), SidebarSection::Settings);
    EXPECT_EQ(session->generation(), 1);
    EXPECT_EQ(generations->count(), 1);
}

TEST_F(AppSessionTest, ASwitchToAStoreThatCannotOpenEndsOnTheErrorWithTheSelectionStored)
{
    m_folderMissing = true;
    session->switchStore(StoreSelection::ImportReview);
    ASSERT_EQ(session->state().kind(), AppSessionKind::StoreUnavailable);
    EXPECT_EQ(session->state().failure()->locationDescription, u"Application Support"_s);
    EXPECT_EQ(StoreSelection::stored(sandbox.defaults(), flavor), StoreSelection::ImportReview);
    EXPECT_EQ(session->generation(), 1);

    // From the error screen there is nothing to close.
    m_folderMissing = false;
    session->switchStore(StoreSelection::Development);
    EXPECT_EQ(session->state().kind(), AppSessionKind::Ready);
    EXPECT_EQ(session->generation(), 2);
}

TEST_F(AppSessionTest, ReopeningKeepsSelectionAndSectionAndRaisesTheGeneration)
{
    session->setLastSection(SidebarSection::Visits);
    const std::shared_ptr<AppDependencies> old = session->state().dependencies();
    session->reopenCurrentStore();
    EXPECT_TRUE(old->persistence().isClosed());
    EXPECT_NE(session->state().dependencies(), old);
    EXPECT_EQ(session->state().kind(), AppSessionKind::Ready);
    EXPECT_EQ(session->lastSection(), SidebarSection::Visits);
    EXPECT_EQ(session->generation(), 1);
}

TEST_F(AppSessionTest, WorkOnTheClosedStoreReopensItOnEveryWayOut)
{
    const std::shared_ptr<AppDependencies> old = session->state().dependencies();
    const QString seen = session->withClosedStore([&](const QString &path) {
        EXPECT_TRUE(old->persistence().isClosed());
        return path;
    });
    EXPECT_EQ(seen, sandbox.developmentPath());
    EXPECT_EQ(session->generation(), 1);

    EXPECT_THROW(session->withClosedStore([](const QString &) { throw std::runtime_error("copy"); }),
                 std::runtime_error);
    EXPECT_EQ(session->state().kind(), AppSessionKind::Ready);
    EXPECT_EQ(session->generation(), 2);
}

TEST_F(AppSessionTest, WorkOnTheClosedStoreDoesNotRunWhileAFormIsOpen)
{
    forms.formOpened(u"Tier bearbeiten"_s);
    bool ran = false;
    EXPECT_THROW(session->withClosedStore([&](const QString &) { ran = true; }), SwitchError);
    EXPECT_FALSE(ran);
    expectStillOpenOnDevelopment();
}

TEST_F(AppSessionTest, ASwitchResetsTheImportWorkflowAndDropsALoadStillRunning)
{
    QFile file(sandbox.path(u"export.zip"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(NotionExportFixture::archive());
    file.close();
    ImportWorkflow &workflow = session->importWorkflow();

    workflow.load(file.fileName());
    session->switchStore(StoreSelection::ImportReview);
    EXPECT_EQ(workflow.phase(), ImportPhase::idle());

    // Whatever the load hands back now was read for the old store.
    QThreadPool::globalInstance()->waitForDone(30'000);
    QCoreApplication::processEvents();
    EXPECT_EQ(workflow.phase(), ImportPhase::idle());
    EXPECT_EQ(workflow.loaded(), nullptr);
    EXPECT_EQ(workflow.plan(), nullptr);
    EXPECT_EQ(workflow.sourcePath(), std::nullopt);
    EXPECT_EQ(&session->importWorkflow(), &workflow);
}

TEST_F(AppSessionTest, CreatingTheProductionStoreDoesNothingOutsideTheSetupScreen)
{
    session->createProductionStore();
    expectStillOpenOnDevelopment();
}

TEST(AppSessionProduction, SetupCreatesTheStoreOnceAndOpensOnSettings)
{
    StoreSandbox sandbox;
    OpenFormRegistry forms;
    const AppFlavor flavor = AppFlavor::Production;
    AppSession session(AppBootstrap::launch({}, StoreSelection::Production, sandbox.defaults(), flavor, appSessionNow),
                       StoreSelection::Production, forms, sandbox.defaults(),
                       AppSession::Options{flavor, {}, {}, [] { return appSessionNow; }});
    ASSERT_EQ(session.state().kind(), AppSessionKind::ProductionSetupRequired);

    session.createProductionStore();
    ASSERT_EQ(session.state().kind(), AppSessionKind::Ready);
    EXPECT_EQ(session.state().dependencies()->persistence().location(),
              StoreLocation::onDisk(sandbox.productionPath()));
    EXPECT_EQ(session.lastSection(), SidebarSection::Settings);
    EXPECT_EQ(session.generation(), 1);

    session.createProductionStore();
    EXPECT_EQ(session.generation(), 1);
}

} // namespace
