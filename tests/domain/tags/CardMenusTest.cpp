/*
 * Covers what a client or pet card offers in its menus: tag definitions to choose from, the active
 * tags with their colour, and contact texts to copy. Two helpers build definitions and applied
 * tags in memory, and the menu model is constructed from an owner, the known definitions and the
 * applied tags. The remaining tests fix the sort order of definitions and the filtering of
 * contacts by kind.
 */
#include "domain/clients/ContactCopyChoices.h"
#include "domain/dataset/DatasetClient.h"
#include "domain/tags/TagDefinitionOrder.h"
#include "domain/tags/TagMenuModel.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TagDefinitionRecord definition(TagKindValue kind, const QString &name,
                               QStringList scopes = {u"client"_s, u"pet"_s, u"visit"_s})
{
    TagDefinitionRecord record;
    record.id = QUuid::createUuid();
    record.kind = kind;
    record.name = name;
    record.scopeRaw = std::move(scopes);
    return record;
}

// Sets the definition ID on the assignment as well as the definition itself, so the two agree as
// they would for a resolved tag.
AppliedTag applied(const TagDefinitionRecord &definition)
{
    AppliedTag tag;
    tag.assignment.definitionID = definition.id;
    tag.definition = definition;
    return tag;
}

const SectionOwner petCard = SectionOwner::pet(QUuid::createUuid());

TEST(TagMenuModel, OffersInScopeDefinitionsAndEveryAppliedOne)
{
    const auto clientOnly = definition(TagKindValue::Flag, u"Zahlt spät"_s, {u"client"_s});
    auto archived = definition(TagKindValue::Group, u"Alt"_s);
    archived.isArchived = true;
    const auto marker = definition(TagKindValue::Marker, u"Rot"_s);
    auto unknownKind = definition(TagKindValue::Group, u"x"_s);
    // The helper accepts only known kinds, so the unknown one is put in afterwards from its raw
    // text.
    unknownKind.kind = TagKind::fromRawValue(u"badge"_s);
    const auto petFlag = definition(TagKindValue::Flag, u"Beißt"_s, {u"pet"_s});
    const QList<TagDefinitionRecord> all{clientOnly, archived, marker, unknownKind, petFlag};

    // With nothing applied, only petFlag is left: clientOnly is out of scope for a pet, archived
    // is hidden, and neither the marker nor the unknown kind belongs in flags or groups.
    const TagMenuModel plain(petCard, all, {});
    EXPECT_EQ(plain.flags, QList<TagDefinitionRecord>{petFlag});
    EXPECT_TRUE(plain.groups.isEmpty());

    // An applied tag stays listed even when it is out of scope or archived, so that it can still
    // be seen on the card. The applied marker shows up only among the active IDs.
    const TagMenuModel tagged(petCard, all, {applied(clientOnly), applied(archived), applied(marker)});
    EXPECT_EQ(tagged.flags, (QList<TagDefinitionRecord>{petFlag, clientOnly}));
    EXPECT_EQ(tagged.groups, QList<TagDefinitionRecord>{archived});
    EXPECT_EQ(tagged.active, (QSet<QUuid>{clientOnly.id, archived.id, marker.id}));
}

TEST(TagMenuModel, ActiveColorComesFromTheFirstMarker)
{
    auto red = definition(TagKindValue::Marker, u"a"_s);
    red.color = TagColor(TagColorValue::Red);
    auto blue = definition(TagKindValue::Marker, u"b"_s);
    blue.color = TagColor(TagColorValue::Blue);
    const auto colourless = definition(TagKindValue::Marker, u"c"_s);

    EXPECT_EQ(TagMenuModel(petCard, {}, {applied(blue), applied(red)}).activeColor, blue.color);
    // The first marker decides even without a colour: the search doesn't go on to red.
    EXPECT_EQ(TagMenuModel(petCard, {}, {applied(colourless), applied(red)}).activeColor, std::nullopt);

    // Red is applied but missing from the empty definition list, and its ID still counts as
    // active.
    const TagMenuModel empty(petCard, {}, {applied(red)});
    EXPECT_TRUE(empty.flags.isEmpty());
    EXPECT_TRUE(empty.groups.isEmpty());
    EXPECT_EQ(empty.active, QSet<QUuid>{red.id});
}

TEST(TagDefinitionOrder, KindThenIndexThenNameThenId)
{
    auto marker = definition(TagKindValue::Marker, u"a"_s);
    auto unknown = definition(TagKindValue::Group, u"a"_s);
    unknown.kind = TagKind::fromRawValue(u"badge"_s);
    auto bruno = definition(TagKindValue::Flag, u"Bruno"_s);
    auto anna = definition(TagKindValue::Flag, u"anna"_s);
    auto late = definition(TagKindValue::Flag, u"Aaron"_s);
    late.sortIndex = 1;
    auto group = definition(TagKindValue::Group, u"Zeta"_s);
    group.sortIndex = 9;
    auto twinA = definition(TagKindValue::Flag, u"Clara"_s);
    auto twinB = definition(TagKindValue::Flag, u" clara"_s);
    // Equal names apart from case and blanks: the id decides, not the case.
    twinA.id = QUuid(u"00000000-0000-0000-0000-00000000000a"_s);
    twinB.id = QUuid(u"00000000-0000-0000-0000-00000000000b"_s);
    auto nameless = definition(TagKindValue::Flag, u"  "_s); // sorts as "Ohne Namen"

    // Kind outranks index, so the group with index 9 still comes first, and the unknown kind goes
    // last. Among the flags Aaron follows the others because of its index 1, although its name
    // would sort first. Names compare without regard to case, which puts anna before Bruno.
    const auto sorted = TagDefinitionOrder::sorted(
        {unknown, late, twinA, marker, nameless, bruno, group, anna, twinB});
    QStringList names;
    for (const auto &record : sorted)
        names.append(record.kind.rawValue() + u':' + record.name);
    EXPECT_EQ(names, (QStringList{u"group:Zeta"_s, u"flag:anna"_s, u"flag:Bruno"_s, u"flag:Clara"_s,
                                  u"flag: clara"_s, u"flag:  "_s, u"flag:Aaron"_s, u"marker:a"_s,
                                  u"badge:a"_s}));
}

TEST(ContactCopyChoices, PhonesAndEmailsInContactOrder)
{
    DatasetClient client;
    client.contacts = {{ContactKindValue::Phone, u"A"_s},
                       {ContactKindValue::Email, u"B"_s},
                       {ContactKindValue::Other, u"X"_s},
                       {ContactKind::fromRawValue(u"fax"_s), u"Y"_s},
                       {ContactKindValue::Phone, u"C"_s},
                       {ContactKindValue::Phone, u"A"_s}};
    // Order and duplicates are kept, so "A" appears twice among the phones. Contacts of kind Other
    // or of an unknown kind such as "fax" are left out of both lists.
    const ContactCopyChoices choices(&client);
    EXPECT_EQ(choices.phones, (QStringList{u"A"_s, u"C"_s, u"A"_s}));
    EXPECT_EQ(choices.emails, QStringList{u"B"_s});

    const DatasetClient withoutContacts;
    // A client without contacts and a null client both give the same empty choices.
    EXPECT_EQ(ContactCopyChoices(&withoutContacts), ContactCopyChoices());
    EXPECT_EQ(ContactCopyChoices(nullptr), ContactCopyChoices());
}

} // namespace
