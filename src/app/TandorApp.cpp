#include "app/TandorApp.h"

#include "app/CardWindows.h"
#include "app/MainWindow.h"
#include "features/session/AppBootstrap.h"
#include "features/session/AppSession.h"
#include "features/shared/brand/AppPalette.h"
#include "features/shared/text/TextInputPolicy.h"
#include "features/shared/update/AppUpdater.h"
#include "features/shared/widgets/OpenFormRegistry.h"
#include "platform/UpdateFramework.h"
#include "platform/UserDefaults.h"

#include <QtWidgets/QApplication>

TandorApp::TandorApp(QApplication &application, AppFlavor flavor,
                     const QProcessEnvironment &environment, UserDefaults &defaults)
    : m_isTestHost(AppBootstrap::isUnitTestHost(environment))
{
    TextInputPolicy::install(application);
    if (!m_isTestHost)
        AppPalette::apply(defaults.value(UserDefaults::appearanceMode));

    const StoreSelection selection = StoreSelection::stored(defaults, flavor);
    AppLaunchState state = AppBootstrap::launch(environment, selection, defaults, flavor,
                                                QDateTime::currentDateTimeUtc());
    AppSession::Options options;
    options.flavor = flavor;
    m_session = std::make_unique<AppSession>(std::move(state), selection,
                                             OpenFormRegistry::shared(), defaults, options);
    m_updater = std::make_unique<AppUpdater>(std::make_unique<UpdateFramework>(), !m_isTestHost);
    m_cardWindows = std::make_unique<CardWindows>(m_session.get());
    m_mainWindow = std::make_unique<MainWindow>(*m_session, *m_cardWindows);
}

// Windows first: they hold views of the session's store.
TandorApp::~TandorApp()
{
    m_mainWindow.reset();
    m_cardWindows.reset();
}
