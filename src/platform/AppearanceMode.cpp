/*
 * Converts the appearance mode to its stored text and back, with System as the fallback in both
 * directions.
 */
#include "platform/AppearanceMode.h"

using namespace Qt::StringLiterals;

QString appearanceModeText(AppearanceMode mode)
{
    switch (mode) {
    case AppearanceMode::Light:
        return u"light"_s;
    case AppearanceMode::Dark:
        return u"dark"_s;
    case AppearanceMode::System:
        break;
    }
    return u"system"_s;
}

AppearanceMode appearanceModeFromText(QStringView text)
{
    // The comparison is case-sensitive, so "Light" reads as System.
    if (text == u"light")
        return AppearanceMode::Light;
    if (text == u"dark")
        return AppearanceMode::Dark;
    return AppearanceMode::System;
}
