#pragma once

#include "base/json/JSONValue.h"
#include "domain/tags/TagDefinitionRecord.h"
#include "domain/tags/TagKind.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QUuid>

/**
 * The tag selection of a list: within one kind any selected tag will do, and every kind with
 * a selection must hold. Ids of definitions that are gone stay selected; the queries leave them
 * out (knownOnly) so they never empty a list.
 */
struct TagFilter
{
    QSet<QUuid> groups;
    QSet<QUuid> flags;
    QSet<QUuid> markers;

    bool isEmpty() const { return groups.isEmpty() && flags.isEmpty() && markers.isEmpty(); }
    int count() const { return int(groups.size() + flags.size() + markers.size()); }

    /** The set of that kind; null for an unknown kind. */
    QSet<QUuid> *setFor(const TagKind &kind);
    const QSet<QUuid> *setFor(const TagKind &kind) const;
    /** Selects or unselects the id in the set of its kind; nothing for an unknown kind. */
    void toggle(const QUuid &id, const TagKind &kind);
    /**
     * Whether a card whose tags have the ids `own`, and whose owning cards pass on the flags
     * `inheritedFlags`, passes. Inherited flags count for the flag selection only.
     */
    bool matches(const QSet<QUuid> &own, const QSet<QUuid> &inheritedFlags) const;
    /** Each set cut to the ids that have a definition. */
    TagFilter knownOnly(const QHash<QUuid, TagDefinitionRecord> &definitions) const;

    /** {"groups": [...], "flags": [...], "markers": [...]}, all three always written. */
    JSONValue toJson() const;
    /** Throws DecodingError for a missing set or a text that is not a UUID. */
    static TagFilter fromJson(const JSONValue &value);

    friend bool operator==(const TagFilter &, const TagFilter &) = default;
};

inline size_t qHash(const TagFilter &filter, size_t seed = 0) noexcept
{
    return qHashMulti(seed, filter.groups, filter.flags, filter.markers);
}

/** The ids of `ids` that have a definition. */
QSet<QUuid> knownTagIDs(const QSet<QUuid> &ids, const QHash<QUuid, TagDefinitionRecord> &definitions);
