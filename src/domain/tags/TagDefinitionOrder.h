#pragma once

#include <QtCore/QList>

struct TagDefinitionRecord;

/**
 * The total order of tag definitions: group, flag, marker, unknown kinds; then sort index;
 * then display name in German order ignoring case; last the id text.
 */
class TagDefinitionOrder
{
public:
    TagDefinitionOrder() = delete;

    /** True when a comes before b. */
    static bool before(const TagDefinitionRecord &a, const TagDefinitionRecord &b);

    static QList<TagDefinitionRecord> sorted(QList<TagDefinitionRecord> definitions);
};
