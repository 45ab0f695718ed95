#pragma once

#include "features/shared/menus/MenuEntry.h"

#include "domain/tags/TagMenuAction.h"
#include "domain/tags/TagMenuModel.h"

#include <functional>

/**
 * The tag menu of a card: the colour marker, flags and groups. It decides nothing itself; every
 * choice goes to perform as a TagMenuAction.
 */
class TagContextMenuItems
{
public:
    TagContextMenuItems() = delete;

    using Perform = std::function<void(const TagMenuAction &)>;

    /** "Farbe", "Flags" and "Gruppe", in that order. */
    static QList<MenuEntry> entries(const TagMenuModel &model, const Perform &perform);
    static void addTo(QMenu *menu, const TagMenuModel &model, const Perform &perform);

    /** "Farbe", or "Farbe: " and the active colour, also one outside the palette. */
    static QString colorMenuTitle(const std::optional<TagColor> &activeColor);
};
