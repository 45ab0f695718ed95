/*
 * Composes the program's and the system's description as display text, for instance "1.4 (27)" for
 * version 1.4 with build number 27.
 */
#include "features/settings/DiagnosticsEnvironment.h"

#include "base/app/AppIdentity.h"

#include <QtCore/QSysInfo>

using namespace Qt::StringLiterals;

QString DiagnosticsEnvironment::appVersion()
{
    return AppIdentity::marketingVersion() + u" ("_s + AppIdentity::buildNumber() + u')';
}

QString DiagnosticsEnvironment::system()
{
    return QSysInfo::prettyProductName() + u" · "_s + QSysInfo::kernelType() + u' '
        + QSysInfo::kernelVersion() + u" · "_s + QSysInfo::currentCpuArchitecture();
}
