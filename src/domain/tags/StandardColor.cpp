/*
 * Derives a fixed definition id for each marker colour by hashing its raw text, and finds the
 * colour of an id by deriving the candidates again.
 */
#include "domain/tags/StandardColor.h"

#include "domain/tags/TagAssignmentIdentity.h"

using namespace Qt::StringLiterals;

QUuid StandardColor::namespaceUuid()
{
    static const QUuid ns(u"8D1F6E2A-3B4C-5D6E-9F70-81A2B3C4D5E6"_s);
    return ns;
}

QList<TagColor> StandardColor::palette()
{
    return {TagColorValue::Red,  TagColorValue::Orange, TagColorValue::Yellow, TagColorValue::Green,
            TagColorValue::Blue, TagColorValue::Purple, TagColorValue::Gray};
}

QUuid StandardColor::definitionID(const TagColor &color)
{
    // Red hashes "standard-color|red"; changing the prefix or namespace would change the ids.
    return TagAssignmentIdentity::uuidV5(namespaceUuid(), u"standard-color|"_s + color.rawValue());
}

std::optional<TagColor> StandardColor::color(const QUuid &id)
{
    // A hash cannot be turned back, so each palette colour is tried.
    for (const TagColor &candidate : palette()) {
        if (definitionID(candidate) == id)
            return candidate;
    }
    return std::nullopt;
}
