/*
 * Chooses the window's content from the launch state, once, in the constructor: the split view
 * over an open store, the error view, the setup view or a plain note for test runs. The chosen
 * widget fills the whole view. MainWindow casts it to MainSplitView, so with the other kinds it
 * finds no split and no list state.
 */
#include "app/RootView.h"

#include "app/MainSplitModel.h"
#include "app/MainSplitView.h"
#include "app/ProductionSetupView.h"
#include "app/StoreErrorView.h"
#include "features/session/AppDependencies.h"
#include "features/session/AppSession.h"
#include "features/session/StoreDisplayInfo.h"
#include "persistence/stores/PersistenceController.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

RootView::RootView(const AppLaunchState &state, AppSession *session, OpenWindow openWindow,
                   QWidget *parent, AppUpdater *updater)
    : QWidget(parent), m_kind(state.kind()), m_session(session)
{
    setMinimumSize(minimumContentSize);
    switch (m_kind) {
    case AppLaunchState::Kind::Ready:
        // Only this kind uses the opener and the updater.
        m_content = makeReady(state, std::move(openWindow), updater);
        break;
    case AppLaunchState::Kind::StoreUnavailable:
        // The state must carry a failure for this kind, as it is dereferenced unchecked.
        m_content = new StoreErrorView(*state.failure(), this);
        break;
    case AppLaunchState::Kind::ProductionSetupRequired:
        m_content = new ProductionSetupView(state.setupLocationDescription(), session, this);
        break;
    case AppLaunchState::Kind::TestHost: {
        auto *note = new QLabel(testHostText(), this);
        note->setTextFormat(Qt::PlainText);
        note->setAlignment(Qt::AlignCenter);
        note->setMargin(16);
        m_content = note;
        break;
    }
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_content);
}

RootView::~RootView() = default;

QString RootView::testHostText()
{
    return u"Testlauf – die Datenbank der App wird nicht geöffnet."_s;
}

// Collects what the model needs, then hands the model to the view, which takes ownership of it.
QWidget *RootView::makeReady(const AppLaunchState &state, OpenWindow openWindow,
                             AppUpdater *updater)
{
    std::shared_ptr<AppDependencies> dependencies = state.dependencies();
    const PersistenceController &persistence = dependencies->persistence();
    // Must be built before dependencies is moved from below, since persistence is reached through
    // it.
    StoreDisplayInfo storeInfo{persistence.environment(),
                               StoreDisplayInfo::describe(persistence.location())};
    // Without a session or a remembered section the window opens on the overview.
    const std::optional<SidebarSection> remembered =
        m_session ? m_session->lastSection() : std::nullopt;
    auto *model = new MainSplitModel(std::move(storeInfo), std::move(dependencies),
                                     remembered.value_or(SidebarSection::Overview), m_session);
    model->setUpdater(updater);
    return new MainSplitView(model, std::move(openWindow), this);
}

#include "moc_RootView.cpp"
