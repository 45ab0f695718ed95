/*
 * Brings the application up in the constructor and takes it down in the destructor. Input
 * handling, translation, icon and appearance are set before any window is built here. The stored
 * selection then gives the launch state, the session is made from both, and the windows are made
 * on top of the session.
 */
#include "app/TandorApp.h"

#include "app/CardWindows.h"
#include "app/MainWindow.h"
#include "base/app/Logging.h"
#include "features/pets/photo/PetPhotoSource.h"
#include "features/session/AppBootstrap.h"
#include "features/session/AppSession.h"
#include "features/shared/brand/AppIcon.h"
#include "features/settings/AppearanceSettings.h"
#include "features/shared/text/TextInputDefaults.h"
#include "features/shared/text/TextInputPolicy.h"
#include "features/shared/update/AppUpdater.h"
#include "features/shared/forms/FieldWheelGuard.h"
#include "features/shared/forms/OpenFormRegistry.h"
#include "features/shared/widgets/FocusOrder.h"
#include "features/shared/widgets/ToolButtonReturnKey.h"
#include "platform/UpdateFramework.h"
#include "platform/UserDefaults.h"

#include <QtCore/QLibraryInfo>
#include <QtCore/QLocale>
#include <QtCore/QTranslator>
#include <QtWidgets/QApplication>

using namespace Qt::StringLiterals;

TandorApp::TandorApp(QApplication &application, AppFlavor flavor,
                     const QProcessEnvironment &environment, UserDefaults &defaults)
    : m_isTestHost(AppBootstrap::isUnitTestHost(environment))
{
    TextInputPolicy::install(application);
    FieldWheelGuard::install(application);
    ToolButtonReturnKey::install(application);
    FocusOrder::install(application);
    PetPhotoSource::installDecodeCeiling();
    TextInputDefaults::install(&defaults);
    installQtTranslation(application);
    QApplication::setWindowIcon(AppIcon::icon());
    AppearanceSettings::applyUnlessTestHost(AppearanceSettings::mode(defaults), environment);

    // Read once and passed to both the launch and the session, so the two work from the same
    // choice.
    const StoreSelection selection = StoreSelection::stored(defaults, flavor);
    AppLaunchState state = AppBootstrap::launch(environment, selection, defaults, flavor,
                                                QDateTime::currentDateTimeUtc());
    AppSession::Options options;
    options.flavor = flavor;
    // The state is moved in here, so no later line may read it.
    m_session = std::make_unique<AppSession>(std::move(state), selection,
                                             OpenFormRegistry::shared(), defaults, options);
    m_updater = std::make_unique<AppUpdater>(std::make_unique<UpdateFramework>(), !m_isTestHost);
    m_cardWindows = std::make_unique<CardWindows>(m_session.get());
    // Comes last because it dereferences the session and the card windows, which must exist by
    // now.
    m_mainWindow = std::make_unique<MainWindow>(*m_session, *m_cardWindows, m_updater.get());
}

void TandorApp::installQtTranslation(QApplication &application)
{
    // Qt's own texts (shortcuts in menus, standard context menus) in German like the rest.
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(QLocale(QLocale::German, QLocale::Germany), u"qtbase"_s, u"_"_s,
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // installTranslator() takes no ownership, so the translator must outlive this function;
        // moving the pointer into the member leaves the object at its installed address.
        application.installTranslator(translator.get());
        m_qtTranslator = std::move(translator);
    } else {
        qCWarning(lcApp, "Qt's German translation was not found; its own texts stay English.");
    }
}

// Windows first: they hold views of the session's store.
TandorApp::~TandorApp()
{
    // The main window was given the card windows by reference, so it goes before them; updater and
    // session follow as members.
    m_mainWindow.reset();
    m_cardWindows.reset();
}
