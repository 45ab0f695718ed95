#pragma once

#include "domain/tags/AppliedTag.h"

/** Applied tags for the tag view tests; each call makes a new definition on a client card. */
struct OrganisationTags
{
    static AppliedTag group(const QString &name, std::optional<TagColor> color = TagColorValue::Blue);
    static AppliedTag flag(const QString &name, std::optional<TagImportance> importance,
                           std::optional<TagColor> color = TagColorValue::Orange,
                           std::optional<QString> icon = std::nullopt);
    static AppliedTag marker(TagColor color);

    /** The same tag as shown on a card below the one that carries it. */
    static AppliedTag inherited(AppliedTag tag, TagScope from);
    static AppliedTag withNote(AppliedTag tag, const QString &note);
};
