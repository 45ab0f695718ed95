/*
 * Drives the navigation state through its three levels: section, selected entry and the stack of
 * cards pushed over that entry. Changing a level empties the ones below it, while setting the
 * value it already has changes nothing and emits nothing. Clearing a section or entry needs the
 * second argument to be true; otherwise the state stays and only keptSelectionToken goes up. The
 * fixture puts a spy on each of the four change signals, so the tests check the exact number of
 * emissions as well as the final values.
 */
#include "features/shared/navigation/MainNavigation.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>

#include <memory>

namespace {

using S = SidebarSection;

const DetailRoute clientA = DetailRoute::client(QUuid::fromString(u"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
const DetailRoute clientB = DetailRoute::client(QUuid::fromString(u"0B9C4C7E-4F1A-4C55-8B6E-2B2E1F3D9A10"));
const DetailRoute petA = DetailRoute::pet(QUuid::fromString(u"11111111-2222-4333-8444-555555555555"));
const DetailRoute visitA = DetailRoute::visit(QUuid::fromString(u"66666666-7777-4888-9999-AAAAAAAAAAAA"));

// A navigation in the client list with clientA selected and two cards pushed, and spies on
// every field, counting only what the step under test does.
class MainNavigationTest : public testing::Test
{
protected:
    // The entry is selected before the cards are pushed, because selecting another entry empties
    // the stack. The spies come last so that their counts start at zero and leave out this
    // preparation.
    void SetUp() override
    {
        navigation.selectEntry(clientA, false);
        navigation.push(petA);
        navigation.push(visitA);
        section = std::make_unique<QSignalSpy>(&navigation, &MainNavigation::sectionChanged);
        selection = std::make_unique<QSignalSpy>(&navigation, &MainNavigation::selectionChanged);
        path = std::make_unique<QSignalSpy>(&navigation, &MainNavigation::detailPathChanged);
        token = std::make_unique<QSignalSpy>(&navigation, &MainNavigation::keptSelectionTokenChanged);
    }

    // Takes the expected totals since SetUp(), not since the previous call, in the order section,
    // selection, path, token.
    void expectSignals(qsizetype sections, qsizetype selections, qsizetype paths, qsizetype tokens)
    {
        EXPECT_EQ(section->count(), sections);
        EXPECT_EQ(selection->count(), selections);
        EXPECT_EQ(path->count(), paths);
        EXPECT_EQ(token->count(), tokens);
    }

    // Compares with the state SetUp() leaves behind: Clients, clientA, then petA with visitA on
    // top.
    void expectUntouched()
    {
        EXPECT_EQ(navigation.section(), S::Clients);
        EXPECT_EQ(navigation.selection(), clientA);
        EXPECT_EQ(navigation.detailPath(), (QList<DetailRoute>{petA, visitA}));
    }

    MainNavigation navigation{S::Clients};
    // Declared after the navigation, so the spies are destroyed before the object they watch.
    std::unique_ptr<QSignalSpy> section, selection, path, token;
};

TEST_F(MainNavigationTest, StartsInTheGivenSectionWithNothingSelected)
{
    const MainNavigation fresh(S::Pets);
    EXPECT_EQ(fresh.section(), S::Pets);
    EXPECT_EQ(fresh.selection(), std::nullopt);
    EXPECT_TRUE(fresh.detailPath().isEmpty());
    EXPECT_EQ(fresh.keptSelectionToken(), 0);
}

TEST_F(MainNavigationTest, TheCurrentSectionAgainKeepsEntryAndCards)
{
    navigation.selectSection(S::Clients, false);
    expectUntouched();
    expectSignals(0, 0, 0, 0);
}

TEST_F(MainNavigationTest, AnotherSectionDropsEntryAndCards)
{
    navigation.selectSection(S::Pets, false);
    navigation.selectSection(S::Clients, false);
    EXPECT_EQ(navigation.section(), S::Clients);
    EXPECT_EQ(navigation.selection(), std::nullopt);
    EXPECT_TRUE(navigation.detailPath().isEmpty());
    // The section changes twice, but the first change already drops the entry and the cards. The
    // way back finds both empty and adds no signal for them, hence 2, 1, 1.
    expectSignals(2, 1, 1, 0);
}

TEST_F(MainNavigationTest, RefusedClearingRaisesOnlyTheToken)
{
    navigation.selectSection(std::nullopt, false);
    navigation.selectEntry(std::nullopt, false);
    expectUntouched();
    // Both refused calls raise the token by one, from 0 to 2, although the selection itself emits
    // nothing. A listener can thus notice a refusal that changed no other field.
    EXPECT_EQ(navigation.keptSelectionToken(), 2);
    expectSignals(0, 0, 0, 2);
}

TEST_F(MainNavigationTest, AllowedClearingOfTheSectionClearsEverything)
{
    navigation.selectSection(std::nullopt, true);
    EXPECT_EQ(navigation.section(), std::nullopt);
    EXPECT_EQ(navigation.selection(), std::nullopt);
    EXPECT_TRUE(navigation.detailPath().isEmpty());
    expectSignals(1, 1, 1, 0);
}

// Starts with no section, so the requested section equals the current one. The equality must not
// end the call early: the entry and its card still have to go, while sectionChanged stays silent.
TEST(MainNavigation, ClearingWithoutASectionStillClearsSelectionAndCards)
{
    MainNavigation navigation(std::nullopt);
    navigation.selectEntry(clientA, false);
    navigation.push(petA);
    QSignalSpy section(&navigation, &MainNavigation::sectionChanged);
    navigation.selectSection(std::nullopt, true);
    EXPECT_EQ(navigation.selection(), std::nullopt);
    EXPECT_TRUE(navigation.detailPath().isEmpty());
    EXPECT_EQ(section.count(), 0);
}

TEST_F(MainNavigationTest, TheSelectedEntryAgainKeepsItsCards)
{
    navigation.selectEntry(clientA, false);
    expectUntouched();
    expectSignals(0, 0, 0, 0);
}

TEST_F(MainNavigationTest, AnotherEntryStartsWithAnEmptyStack)
{
    navigation.selectEntry(clientB, false);
    EXPECT_EQ(navigation.selection(), clientB);
    EXPECT_TRUE(navigation.detailPath().isEmpty());
    // The emptied stack is reported along with the new selection, one signal each; the section is
    // not touched.
    expectSignals(0, 1, 1, 0);
}

TEST_F(MainNavigationTest, AllowedClearingOfTheEntryKeepsTheSection)
{
    navigation.selectEntry(std::nullopt, true);
    EXPECT_EQ(navigation.section(), S::Clients);
    EXPECT_EQ(navigation.selection(), std::nullopt);
    EXPECT_TRUE(navigation.detailPath().isEmpty());
    expectSignals(0, 1, 1, 0);
}

TEST_F(MainNavigationTest, GoBackDropsTheTopCardUntilTheStackIsEmpty)
{
    navigation.goBack();
    EXPECT_EQ(navigation.detailPath(), QList<DetailRoute>{petA});
    navigation.goBack();
    EXPECT_TRUE(navigation.detailPath().isEmpty());
    // The stack is already empty here, so this third call does nothing: it neither clears the
    // selected entry nor emits a signal, and the path count stays at 2.
    navigation.goBack();
    EXPECT_EQ(navigation.selection(), clientA);
    expectSignals(0, 0, 2, 0);
}

// The section has to be chosen first, since a change of section drops the selected entry. In the
// reverse order visitA would be lost again.
TEST_F(MainNavigationTest, OpeningARecordFromElsewhereTakesTwoSteps)
{
    navigation.selectSection(S::Visits, false);
    navigation.selectEntry(visitA, false);
    EXPECT_EQ(navigation.section(), S::Visits);
    EXPECT_EQ(navigation.selection(), visitA);
    EXPECT_TRUE(navigation.detailPath().isEmpty());
}

TEST_F(MainNavigationTest, AnEqualCardStackIsSilent)
{
    navigation.setDetailPath({petA, visitA});
    navigation.setDetailPath({visitA});
    EXPECT_EQ(navigation.detailPath(), QList<DetailRoute>{visitA});
    // The first call passes the stack that SetUp() built and is silent; only the second, which
    // shortens it to visitA, counts.
    expectSignals(0, 0, 1, 0);
}

} // namespace
