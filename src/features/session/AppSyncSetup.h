#pragma once

#include <functional>

class AppDependencies;

/**
 * How a newly opened store gets its keychain, format tag and transports, by calling
 * AppDependencies::connectSync and, where wanted, setPairingTransport. Empty means the
 * system keychain with the HTTPS transports pinned to the enrollment or invitation.
 */
using AppSyncSetup = std::function<void(AppDependencies &)>;
