#pragma once

#include "domain/values/StatusTone.h"

class QColor;
class QPalette;

/** Green, orange, red, or the palette's dimmed text colour for Neutral. */
QColor statusToneColor(StatusTone tone, const QPalette &palette);
