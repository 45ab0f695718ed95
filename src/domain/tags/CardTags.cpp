/*
 * Collects important flags without removing duplicates: one set on both pet and client appears
 * twice.
 */
#include "domain/tags/CardTags.h"

QList<AppliedTag> CardTags::importantFlags() const
{
    QList<AppliedTag> result;
    for (const auto *list : {&flags, &inheritedFlags}) {
        for (const AppliedTag &tag : *list) {
            if (tag.definition.isImportantFlag())
                result.append(tag);
        }
    }
    return result;
}
