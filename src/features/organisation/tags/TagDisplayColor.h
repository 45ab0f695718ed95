#pragma once

#include "domain/tags/TagColor.h"

#include <QtGui/QColor>

#include <optional>

class QPalette;

/** The colour a tag chip or flag box is tinted with. */
class TagDisplayColor
{
public:
    TagDisplayColor() = delete;

    /** The standard colour of that name; gray for gray, an unknown colour and no colour. */
    static QColor of(const std::optional<TagColor> &color, bool dark);
    /** In the appearance of the palette, read when painting. */
    static QColor of(const std::optional<TagColor> &color, const QPalette &palette);
    /** The colour at the given opacity, for fills and outlines. */
    static QColor faded(QColor color, qreal opacity);
};
