#include "domain/tags/CardTags.h"

QList<AppliedTag> CardTags::importantFlags() const
{
    QList<AppliedTag> result;
    for (const auto *list : {&flags, &inheritedFlags}) {
        for (const AppliedTag &tag : *list) {
            const TagDefinitionRecord &definition = tag.definition;
            if (definition.kind == TagKindValue::Flag && definition.importance
                && *definition.importance == TagImportanceValue::Important)
                result.append(tag);
        }
    }
    return result;
}
