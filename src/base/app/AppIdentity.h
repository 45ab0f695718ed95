#pragma once

#include <QtCore/QString>

// The one application identifier. Error domains of integrity errors and the log
// categories are derived from it; the macro exists only so that the logging
// category names can be joined at compile time.
#define TANDOR_APP_ID "de.tandor.crm"

namespace AppIdentity {

inline constexpr QLatin1StringView bundleIdentifier{TANDOR_APP_ID};
inline constexpr QLatin1StringView applicationName{"Tandor"};

/** The bundle identifier followed by a suffix such as ".TagIntegrity". */
QString errorDomain(QLatin1StringView suffix);

/** The release version the build was made from ("0.1.0"). */
QString marketingVersion();
/**
 * The build number the build was given (TANDOR_BUILD_NUMBER), else the number of commits of
 * the git checkout it was built from, else "0".
 */
QString buildNumber();

} // namespace AppIdentity
