/*
 * Checks how an index joins tag definitions with assignments and answers per owner which tags
 * apply. The helpers build records with fresh random ids, and the fixture supplies one owner of
 * each type plus five definitions of different kinds. The tests go from building the index,
 * through the split into card roles with inheritance, to updating it in place, which has to equal
 * a rebuild from the same data.
 */
#include "domain/tags/TagIndex.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TagDefinitionRecord tagIndexDefinition(const TagKind &kind, const QString &name)
{
    TagDefinitionRecord record;
    record.id = QUuid::createUuid();
    record.kind = kind;
    record.name = name;
    return record;
}

// Each call makes a new assignment id, so two calls with the same arguments give different
// records. Keep the result in a variable where the same assignment is needed twice.
TagAssignmentRecord assignment(const TagDefinitionRecord &definition, const SectionOwner &owner,
                               bool active = true)
{
    TagAssignmentRecord record;
    record.id = QUuid::createUuid();
    record.definitionID = definition.id;
    record.owner = owner;
    record.isActive = active;
    return record;
}

// Flattens tags to comparable text. An inherited tag gets its source appended, for example
// "Anrufen@pet", while an own tag is just its name.
QStringList names(const QList<AppliedTag> &tags)
{
    QStringList result;
    for (const AppliedTag &tag : tags) {
        result.append(tag.definition.name
                      + (tag.inheritedFrom ? u'@' + tag.inheritedFrom->rawValue() : QString()));
    }
    return result;
}

// GoogleTest builds a new fixture for each test, so the ids differ between tests but stay constant
// within one.
class TagIndexTest : public ::testing::Test
{
protected:
    const SectionOwner client = SectionOwner::client(QUuid::createUuid());
    const SectionOwner pet = SectionOwner::pet(QUuid::createUuid());
    const SectionOwner visit = SectionOwner::visit(QUuid::createUuid());

    const TagDefinitionRecord vip = tagIndexDefinition(TagKindValue::Group, u"VIP"_s);
    const TagDefinitionRecord bites = tagIndexDefinition(TagKindValue::Flag, u"Beißt"_s);
    const TagDefinitionRecord calls = tagIndexDefinition(TagKindValue::Flag, u"Anrufen"_s);
    const TagDefinitionRecord red = tagIndexDefinition(TagKindValue::Marker, u"Rot"_s);
    const TagDefinitionRecord badge = tagIndexDefinition(TagKind::fromRawValue(u"badge"_s), u"Abzeichen"_s);

    // Returns a new map on each call, which a test may edit without touching the fixture's
    // records.
    QHash<QUuid, TagDefinitionRecord> definitions() const
    {
        QHash<QUuid, TagDefinitionRecord> byID;
        for (const TagDefinitionRecord &record : {vip, bites, calls, red, badge})
            byID.insert(record.id, record);
        return byID;
    }
};

TEST_F(TagIndexTest, KeepsActiveTagsOfKnownDefinitionsInDefinitionOrder)
{
    // This definition is deliberately left out of definitions(), so its assignment points to an id
    // the index does not know.
    const TagDefinitionRecord deleted = tagIndexDefinition(TagKindValue::Flag, u"Gelöscht"_s);
    const TagIndex index(definitions(), {assignment(red, client), assignment(bites, client),
                                         assignment(calls, client), assignment(vip, client),
                                         assignment(vip, pet, false), assignment(deleted, pet)});

    EXPECT_EQ(names(index.byOwner().value(client)),
              (QStringList{u"VIP"_s, u"Anrufen"_s, u"Beißt"_s, u"Rot"_s}));
    // The pet has one inactive assignment and one with an unknown definition. Neither counts, so
    // the pet gets no entry at all instead of an empty list.
    EXPECT_FALSE(index.byOwner().contains(pet));
    EXPECT_EQ(index.definitionIDs(client), (QSet<QUuid>{vip.id, bites.id, calls.id, red.id}));
    EXPECT_EQ(index.definitionIDs(pet), QSet<QUuid>{});
    ASSERT_EQ(index.allOwners().size(), 1);
    EXPECT_EQ(index.allOwners().first().first, client);
}

TEST_F(TagIndexTest, CardTagsByRoleWithInheritedFlagsOnly)
{
    const TagIndex index(definitions(), {
        assignment(badge, visit), assignment(red, visit), assignment(vip, visit),
        assignment(bites, visit),
        assignment(calls, pet), assignment(vip, pet),
        assignment(bites, client), assignment(red, client),
    });

    const CardTags tags = index.cardTags(visit, {pet, client});
    EXPECT_EQ(names(tags.groups), QStringList{u"VIP"_s});
    EXPECT_EQ(names(tags.flags), QStringList{u"Beißt"_s});
    // The unknown kind "badge" is shown with the markers, after the known one.
    EXPECT_EQ(names(tags.markers), (QStringList{u"Rot"_s, u"Abzeichen"_s}));
    // Of the tags on pet and client only flags are inherited, so the pet's "VIP" and the client's
    // "Rot" are missing. "Beißt" appears here although the visit carries it too: own and inherited
    // flags are not merged.
    EXPECT_EQ(names(tags.inheritedFlags), (QStringList{u"Anrufen@pet"_s, u"Beißt@client"_s}));

    const CardTags untagged = index.cardTags(SectionOwner::visit(QUuid::createUuid()),
                                             {SectionOwner::pet(QUuid::createUuid())});
    EXPECT_EQ(untagged, CardTags());
}

TEST_F(TagIndexTest, AnUpdateGivesWhatTheConstructorMakesOfTheNewState)
{
    const TagAssignmentRecord onClient = assignment(bites, client);
    const TagAssignmentRecord onPet = assignment(vip, pet);
    const TagAssignmentRecord onVisit = assignment(calls, visit);
    TagIndex index(definitions(), {onClient, onPet, onVisit, assignment(red, visit)});

    // "Beißt" renamed, "Rot" deleted; the pet's tag taken off, a tag added to the client.
    QHash<QUuid, TagDefinitionRecord> renamed = definitions();
    renamed[bites.id].name = u"Zwickt"_s;
    renamed.remove(red.id);
    const TagAssignmentRecord added = assignment(vip, client);
    // The copy keeps the assignment's id, so this is the same assignment switched off, not a
    // second one.
    TagAssignmentRecord off = onPet;
    off.isActive = false;
    index.update(renamed, {{client, {onClient, added}}, {pet, {off}}, {visit, {onVisit}}});

    // Both sides must use the very same assignment records, which is why they are held in
    // variables above.
    EXPECT_EQ(index, TagIndex(renamed, {onClient, added, off, onVisit}));
    EXPECT_EQ(names(index.byOwner().value(client)), (QStringList{u"VIP"_s, u"Zwickt"_s}));
}

} // namespace
