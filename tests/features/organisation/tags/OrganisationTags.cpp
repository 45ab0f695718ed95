/*
 * Builds applied tags in memory, without a store, from one common helper that the public functions
 * then refine.
 */
#include "OrganisationTags.h"

namespace {

// The assignment points to the new definition's ID, so the pair is consistent. Owner and IDs are
// random: two calls with the same name give different tags.
AppliedTag organisationApplied(TagKind kind, const QString &name, std::optional<TagColor> color)
{
    AppliedTag tag;
    tag.definition.id = QUuid::createUuid();
    tag.definition.kind = kind;
    tag.definition.name = name;
    tag.definition.color = color;
    tag.assignment.id = QUuid::createUuid();
    tag.assignment.definitionID = tag.definition.id;
    tag.assignment.owner = SectionOwner::client(QUuid::createUuid());
    return tag;
}

} // namespace

AppliedTag OrganisationTags::group(const QString &name, std::optional<TagColor> color)
{
    return organisationApplied(TagKindValue::Group, name, color);
}

AppliedTag OrganisationTags::flag(const QString &name, std::optional<TagImportance> importance,
                                  std::optional<TagColor> color, std::optional<QString> icon)
{
    AppliedTag tag = organisationApplied(TagKindValue::Flag, name, color);
    tag.definition.importance = importance;
    tag.definition.iconName = std::move(icon);
    return tag;
}

// Takes its name from the colour's German label.
AppliedTag OrganisationTags::marker(TagColor color)
{
    return organisationApplied(TagKindValue::Marker, color.germanLabel(), color);
}

AppliedTag OrganisationTags::inherited(AppliedTag tag, TagScope from)
{
    // The tag came by value, so the caller's own stays uninherited; the owner is not changed.
    tag.inheritedFrom = from;
    return tag;
}

AppliedTag OrganisationTags::withNote(AppliedTag tag, const QString &note)
{
    tag.assignment.note = note;
    return tag;
}
