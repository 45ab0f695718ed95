#pragma once

#include <QtCore/QString>

#include <memory>

class AppDependencies;

/** The dependency set of a new development store in `folder`, without sync, as the app opens one. */
std::shared_ptr<AppDependencies> openStoreDependencies(const QString &folder);
