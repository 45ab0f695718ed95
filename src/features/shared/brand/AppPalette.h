#pragma once

#include "platform/AppearanceMode.h"

#include <QtGui/QPalette>

/**
 * Our light and dark palettes for the Fusion style, with the brand colour as highlight and link.
 * Qt 6.4 cannot ask the system for its colour scheme, so "System" reads the darkness of the
 * palette the platform gave the application before ours replaced it.
 */
class AppPalette
{
public:
    AppPalette() = delete;

    static QPalette light();
    static QPalette dark();
    static QPalette forMode(AppearanceMode mode, const QPalette &systemPalette);
    /** The sidebar's ground: the window with a trace of the text colour. */
    static QColor sidebarBackground(const QPalette &palette);

    /** Sets the Fusion style and the palette of the mode on the running application. */
    static void apply(AppearanceMode mode);
};
