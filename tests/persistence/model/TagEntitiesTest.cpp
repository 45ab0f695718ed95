/*
 * Covers tags from two sides: which changes a save accepts, and how tag rows are read. For the
 * first, a fixture saves a client, a pet, two definitions and one assignment; each table row then
 * makes one change and states the error code the next save must give. For the second, definitions
 * and assignments in an in-memory store are turned into records and payloads, with unknown texts
 * kept and rows without essential values refused. Both sides rely on an assignment's id being
 * derived from its definition and owner.
 */
#include "persistence/store/SavedCommit.h"
#include "persistence/store/TestSchema.h"

#include "domain/tags/TagAssignmentIdentity.h"
#include "persistence/errors/CRMError.h"
#include "persistence/errors/TagIntegrityError.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The starting point of each case. Only the flag is assigned, and only to the client, so cases can
// put the group on the pet or the client without meeting an existing assignment.
struct SavedTags
{
    ClientMO *client = nullptr;
    PetMO *pet = nullptr;
    TagDefinitionMO *flag = nullptr;
    TagDefinitionMO *group = nullptr;
    TagAssignmentMO *onClient = nullptr;
};

struct TagCase
{
    const char *name;
    std::function<void(const SavedTags &)> change;
    // 1 stands for a saved assignment whose id, owner or definition changed, 2 for a definition
    // whose kind changed, 3 for a new assignment whose id doesn't match its definition and owner.
    int code = 0; // 0 when the change saves
};

// The same kind of edit gives a different code depending on whether the assignment was saved
// before: a wrong owner type on a new one is 3, on the saved one it is 1.
const TagCase tagCases[] = {
    {"NewAssignmentWithRandomId",
     [](const SavedTags &tags) {
         // addTagAssignment gives the row its derived id, which is why the next case saves without
         // further steps; the random id replaces it.
         addTagAssignment(tags.group, SectionOwner::pet(*tags.pet->id()))->setId(QUuid::createUuid());
     },
     3},
    {"NewAssignmentWithDerivedId",
     [](const SavedTags &tags) { addTagAssignment(tags.group, SectionOwner::pet(*tags.pet->id())); }, 0},
    {"NewAssignmentOwnerTypeCapitalised",
     [](const SavedTags &tags) {
         // The owner type must match in its exact spelling: the id was derived for a client, yet
         // "Client" is refused.
         addTagAssignment(tags.group, SectionOwner::client(*tags.client->id()))->setOwnerType(u"Client"_s);
     },
     3},
    {"NewAssignmentWithoutOwnerID",
     [](const SavedTags &tags) {
         // Without an owner there is nothing to derive the id from, so the row counts as a
         // mismatch. The missing definition below is treated the same.
         addTagAssignment(tags.group, SectionOwner::pet(*tags.pet->id()))->setValue(TagAssignmentMO::OwnerID, {});
     },
     3},
    {"NewAssignmentWithoutDefinitionID",
     [](const SavedTags &tags) {
         addTagAssignment(tags.group, SectionOwner::pet(*tags.pet->id()))
             ->setValue(TagAssignmentMO::DefinitionID, {});
     },
     3},
    {"NewAssignmentOnAnotherCardKindThanItsId",
     [](const SavedTags &tags) {
         // Owner ID and definition stay right and only the card kind differs. The case shows that
         // the kind takes part in the derived id, so a pet and a visit with an equal ID would
         // still get different assignments.
         TagAssignmentMO *assignment = addTagAssignment(tags.group, SectionOwner::pet(*tags.pet->id()));
         assignment->setOwnerType(u"visit"_s);
     },
     3},
    {"OwnerIDChanged", [](const SavedTags &tags) { tags.onClient->setOwnerID(*tags.pet->id()); }, 1},
    {"OwnerTypeChanged", [](const SavedTags &tags) { tags.onClient->setOwnerType(u"pet"_s); }, 1},
    {"DefinitionIDChanged", [](const SavedTags &tags) { tags.onClient->setDefinitionID(*tags.group->id()); }, 1},
    {"AssignmentIdChanged", [](const SavedTags &tags) { tags.onClient->setId(QUuid::createUuid()); }, 1},
    {"AssignmentDeactivatedWithNote",
     [](const SavedTags &tags) {
         // None of these fields belongs to the assignment's identity, so they may change freely.
         // Switching a tag off is such a change and keeps the row.
         tags.onClient->setIsActive(false);
         tags.onClient->setNote(u"seit März"_s);
         tags.onClient->setLocalVersion(2);
         tags.onClient->setIsDemoRecord(true);
     },
     0},
    {"DefinitionKindChanged", [](const SavedTags &tags) { tags.flag->setKind(u"group"_s); }, 2},
    {"DefinitionKindWrittenUnchanged", [](const SavedTags &tags) { tags.flag->setKind(u"flag"_s); }, 0},
    {"DefinitionRenamedArchivedAndUnscoped",
     [](const SavedTags &tags) {
         // Name, archiving, scopes and colour may change after saving; of a definition's values in
         // this table only the kind is fixed. Writing the same kind again, as in the case above,
         // is no change.
         tags.flag->setName(u"Vorsicht"_s);
         tags.flag->setIsArchived(true);
         tags.flag->setScopes(QString());
         tags.flag->setColorKey(u"red"_s);
     },
     0},
    {"NewDefinitionOfUnknownKind",
     [](const SavedTags &tags) { addTagDefinition(tags.client->context(), u"sticker"_s); }, 0},
};

class TagIntegrity : public SavedCommit, public testing::TestWithParam<TagCase>
{
protected:
    TagIntegrity()
    {
        // Runs after the SavedCommit base is built, so the context is ready. The order matters:
        // the pet needs its client, and the assignment needs the flag and the client's id.
        tags.client = addClient(*context, u"Anna"_s);
        tags.pet = addPet(tags.client, u"Bello"_s);
        tags.flag = addTagDefinition(*context, u"flag"_s);
        tags.group = addTagDefinition(*context, u"group"_s);
        tags.onClient = addTagAssignment(tags.flag, SectionOwner::client(*tags.client->id()));
        // Without this save the rows would still be new when a case changes them, and the rules
        // for saved assignments and definitions would have nothing to compare with.
        context->save();
    }

    SavedTags tags;
};

TEST_P(TagIntegrity, SaveIsCheckedAsAWhole)
{
    GetParam().change(tags);
    // A case with code 0 expects an empty error domain, that is, a save without error. The others
    // must fail with the tag domain and exactly their code, so a failure for another reason
    // doesn't pass.
    expectSave(GetParam().code ? TagIntegrityError::domainSuffix : QLatin1StringView(), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Rows, TagIntegrity, testing::ValuesIn(tagCases),
                         [](const auto &row) { return std::string(row.param.name); });

// Codes just outside the range, 0 and 4, give no case, so an unrelated number isn't mistaken for a
// tag error.
TEST(TagIntegrityError, ReadsOnlyItsThreeCodes)
{
    EXPECT_EQ(TagIntegrityError::fromCode(1), TagIntegrityError::Case::AssignmentParentChanged);
    EXPECT_EQ(TagIntegrityError::fromCode(3), TagIntegrityError::Case::AssignmentIdentityMismatch);
    EXPECT_FALSE(TagIntegrityError::fromCode(0));
    EXPECT_FALSE(TagIntegrityError::fromCode(4));
}

// The context comes before the definition because the definition's initialiser uses it. Nothing
// here is saved: records and payloads are made from the live objects.
class TagMapping : public testing::Test
{
protected:
    std::unique_ptr<StoreContext> context = openInMemoryStore();
    TagDefinitionMO *definition = addTagDefinition(*context, u"flag"_s);
};

// Unknown colours and importances are kept as raw values, and the label shows the unknown text to
// the user. Scopes are split at commas: "visit,,shop,client" gives three entries, without the
// empty one and in stored order.
TEST_F(TagMapping, DefinitionKeepsUnknownTextsInRecordAndPayload)
{
    definition->setColorKey(u"magenta"_s);
    definition->setImportance(u"urgent"_s);
    definition->setIconName(u"pawprint"_s);
    definition->setScopes(u"visit,,shop,client"_s);
    definition->setSortIndex(4);
    definition->setServerRevision(9);

    const TagDefinitionRecord record = definition->makeRecord();
    EXPECT_EQ(record.kind, TagKindValue::Flag);
    EXPECT_EQ(record.color, TagColor::fromRawValue(u"magenta"_s));
    EXPECT_EQ(record.color->germanLabel(), u"Unbekannte Farbe (magenta)"_s);
    EXPECT_EQ(record.importance, TagImportance::fromRawValue(u"urgent"_s));
    EXPECT_EQ(record.scopeRaw, (QStringList{u"visit"_s, u"shop"_s, u"client"_s}));
    EXPECT_EQ(record.sync, (SyncMetadata{testInstant(), testInstant(60), 1, 9}));

    const TagDefinitionPayloadV4 payload = definition->makePayload();
    EXPECT_EQ(payload.kind, u"flag"_s);
    EXPECT_EQ(payload.colorKey, u"magenta"_s);
    EXPECT_EQ(payload.importance, u"urgent"_s);
    EXPECT_EQ(payload.iconName, u"pawprint"_s);
    EXPECT_EQ(payload.scopes, record.scopeRaw);
    EXPECT_EQ(payload.sortIndex, 4);
}

// Absence is not damage for these fields: a missing name reads as empty text and missing scopes as
// an empty list. Colour and importance were never set on this row and stay absent.
TEST_F(TagMapping, DefinitionWithoutNameColourOrScopes)
{
    definition->setValue(TagDefinitionMO::Name, {});
    definition->setValue(TagDefinitionMO::Scopes, {});
    const TagDefinitionRecord record = definition->makeRecord();
    EXPECT_EQ(record.name, QString());
    EXPECT_EQ(record.color, std::nullopt);
    EXPECT_EQ(record.importance, std::nullopt);
    EXPECT_TRUE(record.scopeRaw.isEmpty());
    EXPECT_EQ(definition->makePayload().colorKey, std::nullopt);
}

// The visit ID belongs to no row in the store. An assignment holds only the owner's type and ID,
// so it can be read without its card being present.
TEST_F(TagMapping, AssignmentOnAVisit)
{
    const QUuid visitID = QUuid::createUuid();
    TagAssignmentMO *assignment = addTagAssignment(definition, SectionOwner::visit(visitID));
    assignment->setNote(u"linkes Ohr"_s);
    EXPECT_EQ(assignment->storedOwner(), SectionOwner::visit(visitID));

    const TagAssignmentRecord record = assignment->makeRecord();
    EXPECT_EQ(record.definitionID, *definition->id());
    // The id is computed a second time from definition and owner and must equal the stored one,
    // which is what lets a save check it.
    EXPECT_EQ(record.id, TagAssignmentIdentity::id(*definition->id(), SectionOwner::visit(visitID)));
    EXPECT_TRUE(record.isActive);
    EXPECT_EQ(record.note, u"linkes Ohr"_s);

    const TagAssignmentPayloadV4 payload = assignment->makePayload();
    EXPECT_EQ(payload.ownerType, u"visit"_s);
    EXPECT_EQ(payload.ownerID, visitID);
    EXPECT_EQ(payload.note, u"linkes Ohr"_s);
    EXPECT_EQ(payload.createdAt, testInstant());
}

struct CorruptTagCase
{
    const char *name;
    // Gets both rows so that all cases share one signature; each damages only one of them.
    std::function<void(TagDefinitionMO *, TagAssignmentMO *)> damage;
    // The entity the error must name, and also the choice of which row the test reads.
    SyncEntityType kind;
};

// Here the owner type matters to reading as well: "Pet" with a capital and "contact" both make the
// assignment unreadable. An unknown colour is tolerated, an unknown owner is not, since the
// assignment would point nowhere.
const CorruptTagCase corruptTagCases[] = {
    {"DefinitionWithoutCreatedAt",
     [](TagDefinitionMO *d, TagAssignmentMO *) { d->setValue(TagDefinitionMO::CreatedAt, {}); },
     SyncEntityType::TagDefinition},
    {"DefinitionWithoutKind", [](TagDefinitionMO *d, TagAssignmentMO *) { d->setValue(TagDefinitionMO::Kind, {}); },
     SyncEntityType::TagDefinition},
    {"AssignmentOwnerTypeCapitalised", [](TagDefinitionMO *, TagAssignmentMO *a) { a->setOwnerType(u"Pet"_s); },
     SyncEntityType::TagAssignment},
    {"AssignmentOwnerTypeOfAnotherKind",
     [](TagDefinitionMO *, TagAssignmentMO *a) { a->setOwnerType(u"contact"_s); }, SyncEntityType::TagAssignment},
    {"AssignmentWithoutOwnerID",
     [](TagDefinitionMO *, TagAssignmentMO *a) { a->setValue(TagAssignmentMO::OwnerID, {}); },
     SyncEntityType::TagAssignment},
    {"AssignmentWithoutDefinitionID",
     [](TagDefinitionMO *, TagAssignmentMO *a) { a->setValue(TagAssignmentMO::DefinitionID, {}); },
     SyncEntityType::TagAssignment},
    {"AssignmentWithoutUpdatedAt",
     [](TagDefinitionMO *, TagAssignmentMO *a) { a->setValue(TagAssignmentMO::UpdatedAt, {}); },
     SyncEntityType::TagAssignment},
};

class CorruptTagRows : public TagMapping, public testing::WithParamInterface<CorruptTagCase>
{
};

TEST_P(CorruptTagRows, AreRefusedByRecordAndPayload)
{
    // A sound assignment to begin with, so that the refusal can come only from the damage applied
    // next.
    TagAssignmentMO *assignment = addTagAssignment(definition, SectionOwner::pet(QUuid::createUuid()));
    GetParam().damage(definition, assignment);
    const auto expected = CRMError::corruptRecord(GetParam().kind);
    // Only the damaged entity is read, and through both readers, so neither can become more
    // lenient than the other unnoticed.
    if (GetParam().kind == SyncEntityType::TagDefinition) {
        EXPECT_EQ(thrownBy<CRMError>([&] { definition->makeRecord(); }), expected);
        EXPECT_EQ(thrownBy<CRMError>([&] { definition->makePayload(); }), expected);
    } else {
        EXPECT_EQ(thrownBy<CRMError>([&] { assignment->makeRecord(); }), expected);
        EXPECT_EQ(thrownBy<CRMError>([&] { assignment->makePayload(); }), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, CorruptTagRows, testing::ValuesIn(corruptTagCases),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace
