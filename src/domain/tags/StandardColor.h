#pragma once

#include "domain/tags/TagColor.h"

#include <QtCore/QUuid>

#include <optional>

/** The colour markers every card can get; each colour has one shared definition id. */
class StandardColor
{
public:
    StandardColor() = delete;

    static QUuid namespaceUuid();
    /** The marker colours; teal is a tag colour but no standard marker. */
    static QList<TagColor> palette();
    static QUuid definitionID(const TagColor &color);
    /** The palette colour whose standard definition has this id. */
    static std::optional<TagColor> color(const QUuid &id);
};
