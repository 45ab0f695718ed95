#pragma once

#include <QtCore/QCollator>
#include <QtCore/QList>

struct TagDefinitionRecord;

/**
 * The total order of tag definitions: group, flag, marker, unknown kinds; then sort index;
 * then display name, case-insensitive in the user's locale; last the id text.
 * Holds its collator, so build one per sort rather than per comparison.
 */
class TagDefinitionOrder
{
public:
    TagDefinitionOrder();

    /** True when a comes before b. */
    bool operator()(const TagDefinitionRecord &a, const TagDefinitionRecord &b) const;

    static QList<TagDefinitionRecord> sorted(QList<TagDefinitionRecord> definitions);

private:
    QCollator m_collator;
};
