#pragma once

#include <QtCore/QString>

/** How the application draws: following the system, or always light or dark. */
enum class AppearanceMode { System, Light, Dark };

/** "system", "light" or "dark", as stored. */
QString appearanceModeText(AppearanceMode mode);
/** "light" and "dark" give their modes; anything else follows the system. */
AppearanceMode appearanceModeFromText(QStringView text);
