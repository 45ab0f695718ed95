/*
 * Checks the flat list model behind the sidebar: first the section rows of the store environment,
 * then, if groups are pinned, a header and one row per group. The row numbers follow from that
 * order, so the tests look rows up with rowOf() or count on from the number of sections. The
 * intake badge and the pinned groups are set from outside and show up through the model's roles.
 */
#include "features/shared/navigation/SidebarModel.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

// A fresh id per call keeps two groups distinct even if their names are equal.
TagDefinitionRecord group(const QString &name)
{
    TagDefinitionRecord record;
    record.id = QUuid::createUuid();
    record.kind = TagKindValue::Group;
    record.name = name;
    return record;
}

QStringList sidebarModelTitles(const SidebarModel &model)
{
    QStringList result;
    for (int row = 0; row < model.rowCount(); ++row)
        result.append(model.index(row).data().toString());
    return result;
}

TEST(SidebarModel, ListsTheEnvironmentsSectionsWithTitleAndSymbol)
{
    SidebarModel model(StoreEnvironment::Test);
    // Checks the model's consistency now and again on its change signals, and aborts the run on a
    // violation instead of merely recording it.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(sidebarModelTitles(model), (QStringList{u"Übersicht"_s, u"Kunden"_s, u"Tiere"_s, u"Besuche"_s,
                                          u"Statistik"_s, u"Einstellungen"_s}));
    EXPECT_EQ(model.index(2).data(SidebarModel::SymbolNameRole).toString(), u"pawprint"_s);
    EXPECT_EQ(model.sectionAt(1), SidebarSection::Clients);
    // The test environment has no intake row, so the lookup answers -1; callers must check for it
    // before using the row.
    EXPECT_EQ(model.rowOf(SidebarSection::BookingIntake), -1);
}

TEST(SidebarModel, OnlyTheIntakeRowShowsABadgeAndOnlyAboveZero)
{
    SidebarModel model(StoreEnvironment::Production);
    const int intakeRow = model.rowOf(SidebarSection::BookingIntake);
    // The badge test needs the production environment, where the intake row exists. ASSERT stops
    // here if it does not, as the lines below would otherwise use an invalid row.
    ASSERT_GE(intakeRow, 0);
    QSignalSpy changed(&model, &SidebarModel::dataChanged);

    EXPECT_EQ(model.index(intakeRow).data(SidebarModel::BadgeRole).toString(), QString());
    model.setIntakeBadge(3);
    model.setIntakeBadge(3);
    EXPECT_EQ(model.index(intakeRow).data(SidebarModel::BadgeRole).toString(), u"3"_s);
    // Setting 3 twice counts as one change, so dataChanged comes once.
    EXPECT_EQ(changed.count(), 1);
    for (int row = 0; row < model.rowCount(); ++row) {
        if (row != intakeRow) {
            EXPECT_EQ(model.index(row).data(SidebarModel::BadgeRole).toString(), QString());
        }
    }
    model.setIntakeBadge(0);
    EXPECT_EQ(model.index(intakeRow).data(SidebarModel::BadgeRole).toString(), QString());
}

TEST(SidebarModel, PinnedGroupsFollowAHeaderThatGoesWithTheLastOne)
{
    SidebarModel model(StoreEnvironment::Test);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const int sections = model.rowCount();

    const TagDefinitionRecord blank = group(u"  \n"_s);
    model.setPinnedGroups({group(u" Stammkunden <b>&</b> "_s), blank});
    // Header plus two groups make three extra rows. With the six sections listed for this
    // environment, the header is row 6, the groups are rows 7 and 8, and the count is 9.
    ASSERT_EQ(model.rowCount(), sections + 3);
    EXPECT_EQ(model.index(sections).data().toString(), u"Gruppen"_s);
    EXPECT_EQ(model.flags(model.index(sections)), Qt::NoItemFlags);
    EXPECT_EQ(model.index(sections + 1).data().toString(), u"Stammkunden <b>&</b>"_s);
    // Qt renders a tooltip that looks like rich text as markup, so the name is escaped there,
    // while the display text above keeps its plain characters. Both drop the surrounding spaces.
    EXPECT_EQ(model.index(sections + 1).data(Qt::ToolTipRole).toString(),
              u"Schnellfilter: Stammkunden &lt;b&gt;&amp;&lt;/b&gt;"_s);
    EXPECT_EQ(model.index(sections + 2).data().toString(), u"Ohne Namen"_s);
    EXPECT_EQ(model.index(sections + 2).data(Qt::ToolTipRole).toString(),
              u"Schnellfilter: Ohne Namen"_s);
    EXPECT_EQ(model.index(sections + 2).data(SidebarModel::SymbolNameRole).toString(),
              u"folder.fill"_s);
    // Only the shown title is replaced for a blank name; the record handed back still equals the
    // one passed in.
    EXPECT_EQ(model.groupAt(sections + 2), blank);
    EXPECT_FALSE(model.flags(model.index(sections + 2)).testFlag(Qt::ItemIsSelectable));
    EXPECT_EQ(model.sectionAt(sections + 1), std::nullopt);

    model.setPinnedGroups({});
    EXPECT_EQ(model.rowCount(), sections);
}

} // namespace
