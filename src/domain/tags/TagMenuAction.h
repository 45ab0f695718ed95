#pragma once

#include "domain/tags/TagColor.h"
#include "domain/tags/TagKind.h"

#include <QtCore/QUuid>

#include <optional>
#include <variant>

/** One choice in a card's tag menu. */
struct TagMenuAction
{
    /** Give the card this colour marker, or remove the marker when absent. */
    struct SetColor
    {
        std::optional<TagColor> color;
        friend bool operator==(const SetColor &, const SetColor &) = default;
    };
    /** Switch a flag or group on or off for the card. */
    struct Toggle
    {
        QUuid definitionID;
        bool on = false;
        friend bool operator==(const Toggle &, const Toggle &) = default;
    };
    /** Start a new definition of this kind for the card; the view opens its sheet. */
    struct Create
    {
        TagKind kind;
        friend bool operator==(const Create &, const Create &) = default;
    };

    std::variant<SetColor, Toggle, Create> choice;

    friend bool operator==(const TagMenuAction &, const TagMenuAction &) = default;
};
