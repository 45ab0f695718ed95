/*
 * Builds three submenus from a tag model. Each choice is wrapped in a TagMenuAction and handed to
 * a copy of perform; the model itself is not changed, so the check marks show the state at the
 * time of building. definitionEntries() serves both flags and groups, which differ in their
 * symbols and in the last entry, the one that creates a new tag.
 */
#include "features/shared/menus/TagContextMenuItems.h"

#include "domain/tags/StandardColor.h"

using namespace Qt::StringLiterals;

namespace {

// Gives one checkable entry per definition, ticked when its id is in active, and a separator after
// the last. The caller appends its own entry for a new tag; without definitions there is no
// separator, so that entry does not start with a line above it.
QList<MenuEntry> definitionEntries(const QList<TagDefinitionRecord> &definitions,
                                   const QSet<QUuid> &active, bool withSymbols,
                                   const TagContextMenuItems::Perform &perform)
{
    QList<MenuEntry> entries;
    for (const TagDefinitionRecord &definition : definitions) {
        MenuEntry entry;
        entry.title = definition.displayName();
        if (withSymbols)
            entry.symbolName = definition.symbolName();
        entry.checkable = true;
        entry.checked = active.contains(definition.id);
        // Toggle carries the state after the click: choosing a ticked entry sends false, an
        // unticked one true. Only the id is kept, not the definition.
        entry.trigger = [perform, id = definition.id](bool on) {
            perform({TagMenuAction::Toggle{id, on}});
        };
        entries.append(entry);
    }
    if (!entries.isEmpty())
        entries.append(MenuEntry::separator());
    return entries;
}

} // namespace

QList<MenuEntry> TagContextMenuItems::entries(const TagMenuModel &model, const Perform &perform)
{
    QList<MenuEntry> colors;
    for (const TagColor &color : StandardColor::palette()) {
        MenuEntry entry;
        entry.title = color.germanLabel();
        entry.checkable = true;
        // With an active colour outside the palette no entry is ticked here, and the colour shows
        // only in the submenu's title.
        entry.checked = model.activeColor == color;
        // Only "Keine Farbe" clears the marker.
        entry.keepsCheck = true;
        // The check state can be ignored, because keepsCheck stops a click on the ticked colour
        // before it gets here.
        entry.trigger = [perform, color](bool) { perform({TagMenuAction::SetColor{color}}); };
        colors.append(entry);
    }
    colors.append(MenuEntry::separator());
    MenuEntry none = MenuEntry::action(u"Keine Farbe"_s, [perform] {
        perform({TagMenuAction::SetColor{std::nullopt}});
    });
    // Without an active colour there is nothing to clear.
    none.enabled = model.activeColor.has_value();
    colors.append(none);

    QList<MenuEntry> flags = definitionEntries(model.flags, model.active, true, perform);
    flags.append(MenuEntry::action(u"Neues Flag …"_s, [perform] {
        perform({TagMenuAction::Create{TagKindValue::Flag}});
    }));
    QList<MenuEntry> groups = definitionEntries(model.groups, model.active, false, perform);
    groups.append(MenuEntry::action(u"Neue Gruppe …"_s, [perform] {
        perform({TagMenuAction::Create{TagKindValue::Group}});
    }));

    return {MenuEntry::submenu(colorMenuTitle(model.activeColor), colors),
            MenuEntry::submenu(u"Flags"_s, flags), MenuEntry::submenu(u"Gruppe"_s, groups)};
}

void TagContextMenuItems::addTo(QMenu *menu, const TagMenuModel &model, const Perform &perform)
{
    MenuEntry::fill(menu, entries(model, perform));
}

QString TagContextMenuItems::colorMenuTitle(const std::optional<TagColor> &activeColor)
{
    return activeColor ? u"Farbe: "_s + activeColor->germanLabel() : u"Farbe"_s;
}
