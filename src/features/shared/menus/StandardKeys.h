#pragma once

#include <QtCore/QList>
#include <QtGui/QKeySequence>

/** The keys of the commands every window has, as the menus bind them. */
namespace StandardKeys {

/** Ctrl+Q first, so the menu shows it, then whatever the desktop's theme binds for quitting. */
QList<QKeySequence> quit();
/** Ctrl+W first, then whatever the desktop's theme binds for closing a window. */
QList<QKeySequence> close();

} // namespace StandardKeys
