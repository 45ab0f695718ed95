#pragma once

#include "features/session/StoreDisplayInfo.h"

#include <memory>

class AppDependencies;
class AppSession;
class AppUpdater;
class SettingsStack;

/** What every settings page is built with: the open store and the application's services. */
struct SettingsContext
{
    StoreDisplayInfo storeInfo;
    std::shared_ptr<AppDependencies> dependencies;
    /** Null for a window without a session: no store switch, no restore. */
    AppSession *session = nullptr;
    /** Null where the application has none. */
    AppUpdater *updater = nullptr;
    /** Where a page pushes the pages it opens; null where it opens none. */
    SettingsStack *stack = nullptr;
};
