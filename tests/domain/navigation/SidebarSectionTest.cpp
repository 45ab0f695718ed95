/*
 * Pins which sidebar sections each store environment shows, how sections convert to and from their
 * raw text, and which of them have a list column. Visibility is table-driven, one row per
 * environment, and each row is tried with every state of the shop gate. The other tests walk
 * allCases(), so a newly added section is covered by them at once.
 */
#include "domain/navigation/SidebarSection.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using S = SidebarSection;

struct VisibleRow
{
    StoreEnvironment environment;
    QList<SidebarSection> sections;
};

class SidebarVisibility : public testing::TestWithParam<VisibleRow>
{
};

TEST_P(SidebarVisibility, ListsTheEnvironmentsSectionsWhateverTheShopGateSays)
{
    // An unset gate is a state of its own beside open and closed, and all three must give the same
    // list.
    for (const std::optional<bool> shopOpen : {std::optional<bool>(), std::optional(true),
                                               std::optional(false)}) {
        EXPECT_EQ(SidebarSection::visible(GetParam().environment, shopOpen), GetParam().sections);
    }
}

// Order counts as well as membership. Test and ImportReview leave out BookingIntake, and
// ImportReview alone adds the section of the same name, between Statistics and Settings.
INSTANTIATE_TEST_SUITE_P(
    Environments, SidebarVisibility,
    testing::Values(
        VisibleRow{StoreEnvironment::Development,
                   {S::Overview, S::Clients, S::Pets, S::Visits, S::BookingIntake, S::Statistics,
                    S::Settings}},
        VisibleRow{StoreEnvironment::Test,
                   {S::Overview, S::Clients, S::Pets, S::Visits, S::Statistics, S::Settings}},
        VisibleRow{StoreEnvironment::ImportReview,
                   {S::Overview, S::Clients, S::Pets, S::Visits, S::Statistics, S::ImportReview,
                    S::Settings}},
        VisibleRow{StoreEnvironment::SyncTest,
                   {S::Overview, S::Clients, S::Pets, S::Visits, S::BookingIntake, S::Statistics,
                    S::Settings}},
        VisibleRow{StoreEnvironment::Production,
                   {S::Overview, S::Clients, S::Pets, S::Visits, S::BookingIntake, S::Statistics,
                    S::Settings}}));

TEST(SidebarSection, RawValueIsTheExactCaseName)
{
    for (const SidebarSection section : SidebarSection::allCases())
        EXPECT_EQ(SidebarSection::fromRawValue(section.rawValue()), section);
    EXPECT_EQ(SidebarSection::fromRawValue(u"bookingIntake"), S::BookingIntake);
    // Raw values start in lower case and are matched exactly, so one letter in the wrong case
    // gives nullopt, not the nearest section.
    EXPECT_EQ(SidebarSection::fromRawValue(u"Clients"), std::nullopt);
    EXPECT_EQ(SidebarSection::fromRawValue(u"bookingintake"), std::nullopt);
    EXPECT_EQ(SidebarSection::fromRawValue(u""), std::nullopt);
}

TEST(SidebarSection, OnlyTheFourListSectionsHaveAListColumn)
{
    // Filled in allCases() order, so the comparison pins the order of these four as well.
    QList<SidebarSection> withList;
    for (const SidebarSection section : SidebarSection::allCases()) {
        if (section.hasListColumn())
            withList.append(section);
    }
    EXPECT_EQ(withList, (QList<SidebarSection>{S::Clients, S::Pets, S::Visits, S::BookingIntake}));
}

} // namespace
