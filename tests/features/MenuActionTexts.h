#pragma once

#include <QtCore/QStringList>

class QMenu;

/** The texts of a real menu's actions in order, submenus' indented by two blanks; no separators. */
QStringList menuActionTexts(const QMenu *menu);
