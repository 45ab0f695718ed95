#include "domain/tags/ListRowTags.h"

std::optional<TagColor> ListRowTags::color(const QList<AppliedTag> &tags)
{
    for (const AppliedTag &tag : tags) {
        if (tag.definition.kind == TagKindValue::Marker)
            return tag.definition.color;
    }
    return std::nullopt;
}
