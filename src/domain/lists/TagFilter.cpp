/*
 * Keeps the selected tag ids in one set per kind, edits them, tests a card's tags against them and
 * converts them to and from JSON. Toggling finds its set through setFor, while matching treats an
 * empty set as no condition. knownOnly builds a reduced copy and leaves the selection itself
 * unchanged.
 */
#include "domain/lists/TagFilter.h"

#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"
#include "base/text/UuidText.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool intersects(const QSet<QUuid> &a, const QSet<QUuid> &b)
{
    return a.size() <= b.size() ? a.intersects(b) : b.intersects(a);
}

QSet<QUuid> tagIDSet(const QList<QUuid> &ids)
{
    return QSet<QUuid>(ids.cbegin(), ids.cend());
}

} // namespace

QSet<QUuid> *TagFilter::setFor(const TagKind &kind)
{
    // The const overload makes the choice; dropping const is allowed since this overload runs on a
    // non-const object.
    return const_cast<QSet<QUuid> *>(std::as_const(*this).setFor(kind));
}

const QSet<QUuid> *TagFilter::setFor(const TagKind &kind) const
{
    if (!kind.known())
        return nullptr;
    switch (*kind.known()) {
    case TagKindValue::Group:
        return &groups;
    case TagKindValue::Flag:
        return &flags;
    case TagKindValue::Marker:
        return &markers;
    }
    return nullptr;
}

void TagFilter::toggle(const QUuid &id, const TagKind &kind)
{
    QSet<QUuid> *set = setFor(kind);
    if (!set)
        return;
    // remove reports whether the id was there, so insert runs only for an absent id and a second
    // toggle restores the set.
    if (!set->remove(id))
        set->insert(id);
}

bool TagFilter::matches(const QSet<QUuid> &own, const QSet<QUuid> &inheritedFlags) const
{
    if (!groups.isEmpty() && !intersects(groups, own))
        return false;
    if (!markers.isEmpty() && !intersects(markers, own))
        return false;
    if (flags.isEmpty())
        return true;
    // With flags {A}, a card without tags of its own passes when inheritedFlags holds A, provided
    // groups and markers are empty.
    return intersects(flags, own) || intersects(flags, inheritedFlags);
}

TagFilter TagFilter::knownOnly(const QHash<QUuid, TagDefinitionRecord> &definitions) const
{
    return {knownTagIDs(groups, definitions), knownTagIDs(flags, definitions),
            knownTagIDs(markers, definitions)};
}

JSONValue TagFilter::toJson() const
{
    JsonObjectWriter object;
    // QSet has no fixed iteration order, so the ids are ordered before writing.
    object.setUuidArray(u"groups", uuidsInTextOrder(groups));
    object.setUuidArray(u"flags", uuidsInTextOrder(flags));
    object.setUuidArray(u"markers", uuidsInTextOrder(markers));
    return std::move(object).toValue();
}

TagFilter TagFilter::fromJson(const JSONValue &value)
{
    const JsonObjectReader object(value);
    return {tagIDSet(object.requireUuidArray(u"groups")),
            tagIDSet(object.requireUuidArray(u"flags")),
            tagIDSet(object.requireUuidArray(u"markers"))};
}

QSet<QUuid> knownTagIDs(const QSet<QUuid> &ids, const QHash<QUuid, TagDefinitionRecord> &definitions)
{
    QSet<QUuid> known;
    for (const QUuid &id : ids) {
        if (definitions.contains(id))
            known.insert(id);
    }
    return known;
}
