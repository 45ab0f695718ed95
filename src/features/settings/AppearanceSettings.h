#pragma once

#include "platform/AppearanceMode.h"

#include <QtCore/QList>
#include <QtCore/QString>

class QProcessEnvironment;
class UserDefaults;

/** Reads the stored appearance and applies it to every window of the application. */
class AppearanceSettings
{
public:
    AppearanceSettings() = delete;

    /** The stored mode; a missing entry or any unknown text is "System". */
    static AppearanceMode mode(const UserDefaults &defaults);
    /** Sets the application's palette for the mode, except inside a test host. */
    static void applyUnlessTestHost(AppearanceMode mode);
    static void applyUnlessTestHost(AppearanceMode mode, const QProcessEnvironment &environment);

    /** "System", "Hell" or "Dunkel". */
    static QString title(AppearanceMode mode);
    /** In the order the choice shows them. */
    static QList<AppearanceMode> modes();
};
