/*
 * Wraps each outcome of opening a store in one variant and answers questions by looking at which
 * alternative it holds. An accessor asked in the wrong state gives null or an empty string instead
 * of failing.
 */
#include "features/session/AppLaunchState.h"

#include "features/session/AppDependencies.h"

AppLaunchState AppLaunchState::ready(std::shared_ptr<AppDependencies> dependencies)
{
    // The alternative chosen also fixes kind(), which is the variant's index: 0 here for Ready.
    return AppLaunchState(Ready{std::move(dependencies)});
}

AppLaunchState AppLaunchState::storeUnavailable(StoreOpenFailure failure)
{
    return AppLaunchState(std::move(failure));
}

AppLaunchState AppLaunchState::productionSetupRequired(QString locationDescription)
{
    return AppLaunchState(SetupRequired{std::move(locationDescription)});
}

AppLaunchState AppLaunchState::testHost()
{
    return AppLaunchState(TestHost{});
}

std::shared_ptr<AppDependencies> AppLaunchState::dependencies() const
{
    if (const auto *ready = std::get_if<Ready>(&m_value))
        return ready->dependencies;
    return nullptr;
}

const StoreOpenFailure *AppLaunchState::failure() const
{
    // Points into this state, so it must not be used after the state is replaced or destroyed.
    return std::get_if<StoreOpenFailure>(&m_value);
}

QString AppLaunchState::setupLocationDescription() const
{
    if (const auto *setup = std::get_if<SetupRequired>(&m_value))
        return setup->locationDescription;
    return {};
}
