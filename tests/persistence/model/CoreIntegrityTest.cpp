/*
 * Checks the parent rules that are enforced when a context saves: a contact or pet needs a client,
 * a visit needs a pet, and a custom section needs one parent that stays the same. The fixture
 * saves a small set of cards, a table row then changes it, and the test saves again. The commit is
 * judged as a whole by its state at the save, and a refused one must leave the store as it was.
 */
#include "persistence/store/TestSchema.h"
#include "support/ModelStore.h"

#include "base/app/AppIdentity.h"
#include "persistence/errors/CustomSectionParentError.h"
#include "persistence/errors/MissingParentLinkError.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Saved before each case: Anna with a contact, her pets Bello (with a visit and a section)
// and Max (with a section); Ben with one contact and nothing else.
struct SavedCards
{
    ClientMO *anna = nullptr;
    ContactMO *annaContact = nullptr;
    PetMO *bello = nullptr;
    PetMO *max = nullptr;
    VisitMO *visit = nullptr;
    CustomSectionMO *belloSection = nullptr;
    CustomSectionMO *maxSection = nullptr;
    ClientMO *ben = nullptr;
};

struct IntegrityCase
{
    const char *name;
    // Must leave the saving to the test, which puts a rename of Anna into the same commit.
    std::function<void(StoreContext &, const SavedCards &)> change;
    QLatin1StringView domainSuffix; // empty when the change saves
    int code = 0;
};

// These two must stay above the table. Objects in one source file that need run-time
// initialization are set up in the order of their definition, and the rows copy both values.
const QLatin1StringView parentLink = MissingParentLinkError::domainSuffix;
const QLatin1StringView sectionParent = CustomSectionParentError::domainSuffix;

// For a missing link, code 1 is a contact, 2 a pet and 3 a visit. For a section, 1 is no parent, 2
// more than one and 3 a parent other than the saved one. addContact, addPet and addVisit link the
// new row to its parent, so the cases without a parent clear that link again.
const IntegrityCase integrityCases[] = {
    {"NewContactWithoutClient",
     [](StoreContext &context, const SavedCards &) { addContact(addClient(context, u"X"_s), u"1"_s)->setClient(nullptr); },
     parentLink, 1},
    {"NewPetWithoutClient",
     [](StoreContext &context, const SavedCards &) { addPet(addClient(context, u"X"_s), u"Rex"_s)->setClient(nullptr); },
     parentLink, 2},
    {"NewVisitWithoutPet",
     [](StoreContext &, const SavedCards &cards) { addVisit(cards.bello)->setPet(nullptr); },
     parentLink, 3},
    {"ContactLinkCleared",
     [](StoreContext &, const SavedCards &cards) { cards.annaContact->setClient(nullptr); },
     parentLink, 1},
    {"PetLinkCleared",
     [](StoreContext &, const SavedCards &cards) { cards.max->setClient(nullptr); },
     parentLink, 2},
    {"VisitLinkCleared",
     [](StoreContext &, const SavedCards &cards) { cards.visit->setPet(nullptr); },
     parentLink, 3},
    {"ClientDeletedWhileItsContactStays",
     [](StoreContext &context, const SavedCards &cards) { context.deleteObject(cards.ben); },
     parentLink, 1},
    {"PetDeletedWhileItsSectionStays",
     [](StoreContext &context, const SavedCards &cards) { context.deleteObject(cards.max); },
     sectionParent, 1},
    {"NewSectionWithoutParent",
     [](StoreContext &context, const SavedCards &) { addSection(context); },
     sectionParent, 1},
    {"NewSectionOnClientAndPet",
     [](StoreContext &context, const SavedCards &cards) {
         CustomSectionMO *section = addSection(context);
         section->setClient(cards.anna);
         section->setPet(cards.bello);
     },
     sectionParent, 2},
    {"NewSectionOnClientPetAndVisit",
     [](StoreContext &context, const SavedCards &cards) {
         CustomSectionMO *section = addSection(context);
         section->setClient(cards.anna);
         section->setPet(cards.bello);
         section->setVisit(cards.visit);
     },
     sectionParent, 2},
    {"SectionMovedToAnotherPet",
     [](StoreContext &, const SavedCards &cards) { cards.belloSection->setPet(cards.max); },
     sectionParent, 3},
    {"SectionMovedFromPetToVisit",
     [](StoreContext &, const SavedCards &cards) {
         // The section still has exactly one parent at the save. It is refused because that parent
         // is no longer the saved one.
         cards.belloSection->setPet(nullptr);
         cards.belloSection->setVisit(cards.visit);
     },
     sectionParent, 3},
    {"SectionTitleAndTextChanged",
     [](StoreContext &, const SavedCards &cards) {
         cards.belloSection->setTitle(u"Fell"_s);
         cards.belloSection->setText(u"Verfilzt"_s);
         cards.belloSection->setSortIndex(4);
     },
     {}, 0},
    {"ClientWithoutAnything", [](StoreContext &context, const SavedCards &) { addClient(context, u"X"_s); }, {}, 0},
    {"DependantsDeletedWithTheirParent",
     [](StoreContext &context, const SavedCards &cards) {
         // Deleting the pet alone is refused with section code 1, as the earlier case with max
         // shows. With the section gone in the same commit, nothing is left without a parent.
         context.deleteObject(cards.maxSection);
         context.deleteObject(cards.max);
     },
     {}, 0},
    {"NewContactPetAndVisitWithParents",
     [](StoreContext &, const SavedCards &cards) {
         addContact(cards.ben, u"0171"_s);
         addVisit(addPet(cards.ben, u"Rex"_s));
     },
     {}, 0},
};

class CoreIntegrity : public testing::TestWithParam<IntegrityCase>
{
protected:
    // store is declared before context, so it is ready when the context is opened and is destroyed
    // after it.
    CoreIntegrity() : context(store.open())
    {
        cards.anna = addClient(*context, u"Anna"_s);
        cards.annaContact = addContact(cards.anna, u"0170 1234567"_s);
        cards.bello = addPet(cards.anna, u"Bello"_s);
        cards.max = addPet(cards.anna, u"Max"_s);
        cards.visit = addVisit(cards.bello);
        cards.belloSection = addSection(*context);
        cards.belloSection->setPet(cards.bello);
        cards.maxSection = addSection(*context);
        cards.maxSection->setPet(cards.max);
        cards.ben = addClient(*context, u"Ben"_s);
        addContact(cards.ben, u"ben@example.org"_s);
        // Moved sections are judged against their saved parent, so the cards must be stored before
        // a case runs.
        context->save();
    }

    ModelStore store;
    std::unique_ptr<StoreContext> context;
    SavedCards cards;
};

TEST_P(CoreIntegrity, SaveIsCheckedAsAWhole)
{
    const IntegrityCase &row = GetParam();
    // Every commit also renames Anna, which must be stored only when the save goes through.
    cards.anna->setDisplayName(u"Anna Geändert"_s);
    row.change(*context, cards);
    const auto renamed = Condition::equals(u"displayName"_s, u"Anna Geändert"_s);

    if (row.domainSuffix.isEmpty()) {
        EXPECT_TRUE(context->save());
        EXPECT_EQ(store.savedCount(ClientMO::entityName, renamed), 1);
        return;
    }
    // Both error types are caught through IntegrityError; domain and code then tell which rule
    // failed.
    const auto error = thrownBy<IntegrityError>([&] { context->save(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), AppIdentity::errorDomain(row.domainSuffix));
    EXPECT_EQ(error->code(), row.code);
    // Without a description, UserFacingMessage falls back to the domain and code.
    EXPECT_FALSE(error->germanDescription());
    // No renamed client in the store shows that a valid edit was held back along with the bad one.
    // The counts below are those of the saved cards, so nothing the case added or deleted got
    // through.
    EXPECT_EQ(store.savedCount(ClientMO::entityName, renamed), 0);
    EXPECT_EQ(store.savedCount(ClientMO::entityName), 2);
    EXPECT_EQ(store.savedCount(ContactMO::entityName), 2);
    EXPECT_EQ(store.savedCount(PetMO::entityName), 2);
    EXPECT_EQ(store.savedCount(VisitMO::entityName), 1);
    EXPECT_EQ(store.savedCount(CustomSectionMO::entityName), 2);
}

INSTANTIATE_TEST_SUITE_P(Rows, CoreIntegrity, testing::ValuesIn(integrityCases),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(CustomSectionParentError, ReadsOnlyItsThreeCodes)
{
    EXPECT_EQ(CustomSectionParentError::fromCode(1), CustomSectionParentError::Case::NoParent);
    EXPECT_EQ(CustomSectionParentError::fromCode(3), CustomSectionParentError::Case::ParentChanged);
    // 0 and 4 lie just outside the known codes 1 to 3 and must give no case.
    EXPECT_FALSE(CustomSectionParentError::fromCode(0));
    EXPECT_FALSE(CustomSectionParentError::fromCode(4));
}

} // namespace
