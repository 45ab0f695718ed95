/*
 * Reads the stored appearance mode, names it in German and sets the matching palette. Reading and
 * applying are separate calls, so code that stores a new mode has to apply it as well.
 */
#include "features/settings/AppearanceSettings.h"

#include "features/session/AppBootstrap.h"
#include "features/shared/brand/AppPalette.h"
#include "platform/UserDefaults.h"

#include <QtCore/QProcessEnvironment>

using namespace Qt::StringLiterals;

AppearanceMode AppearanceSettings::mode(const UserDefaults &defaults)
{
    return defaults.value(UserDefaults::appearanceMode);
}

void AppearanceSettings::applyUnlessTestHost(AppearanceMode mode)
{
    applyUnlessTestHost(mode, QProcessEnvironment::systemEnvironment());
}

void AppearanceSettings::applyUnlessTestHost(AppearanceMode mode, const QProcessEnvironment &environment)
{
    if (AppBootstrap::isUnitTestHost(environment))
        return;
    AppPalette::apply(mode);
}

QString AppearanceSettings::title(AppearanceMode mode)
{
    switch (mode) {
    case AppearanceMode::Light:
        return u"Hell"_s;
    case AppearanceMode::Dark:
        return u"Dunkel"_s;
    // Leaves the switch for the return below, which also answers for a value outside the
    // enumerators, so every path returns a title.
    case AppearanceMode::System:
        break;
    }
    return u"System"_s;
}

QList<AppearanceMode> AppearanceSettings::modes()
{
    return {AppearanceMode::System, AppearanceMode::Light, AppearanceMode::Dark};
}
