#include "ImportPlanFixtures.h"

#include "features/import/ImportDisputesModel.h"
#include "support/TestSupport.h"

#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int manyDisputes = 1'250;

/** What the rows said: the headings with their counts, and how many disputes follow each. */
QList<std::pair<QString, int>> importDisputeHeadings(const ImportDisputesModel &model)
{
    QList<std::pair<QString, int>> headings;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.row(row).isHeading())
            headings.append({model.row(row).text(), 0});
        else if (!headings.isEmpty())
            ++headings.last().second;
    }
    return headings;
}

TEST(ImportDisputesModel, HeadsEachKindWithItsCountInThePlansOrder)
{
    ImportDisputesModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const ImportPlan plan = ImportPlanFixtures::manyDisputes(manyDisputes);
    model.setPlan(plan);

    EXPECT_EQ(model.disputeCount(), manyDisputes);
    EXPECT_EQ(importDisputeHeadings(model),
              (QList<std::pair<QString, int>>{{u"Gleiche Telefonnummer, verschiedene Namen (313)"_s, 313},
                                              {u"Gleiches Tier? Widersprüchliche Angaben (313)"_s, 313},
                                              {u"Betrag unklar (312)"_s, 312},
                                              {u"Absage unklar (312)"_s, 312}}));
    // Disputes keep the plan's order, each on its own row under its heading.
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (!model.row(row).isHeading())
            shown.append(model.index(row).data(ImportDisputesModel::DisputeIDRole).toString());
    }
    QStringList planned;
    for (const ImportDispute &dispute : plan.disputes)
        planned.append(dispute.id);
    EXPECT_EQ(shown, planned);
    EXPECT_EQ(model.row(model.rowOf(planned.first())).text(), u"Zusammenführen (Vorschlag)"_s);
}

TEST(ImportDisputesModel, ANewPlanChangesOnlyTheRowsWhoseDisputeChanged)
{
    ImportDisputesModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ImportPlan plan = ImportPlanFixtures::manyDisputes(manyDisputes);
    model.setPlan(plan);
    const QString answered = plan.disputes[700].id;
    const int row = model.rowOf(answered);

    // The pick shows at once, marked as being stored.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setPending(answered, u"defer"_s);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().first().value<QModelIndex>().row(), row);
    EXPECT_TRUE(model.index(row).data(ImportDisputesModel::PendingRole).toBool());
    EXPECT_EQ(model.row(row).text(), u"Zurückstellen"_s);

    // The plan made after it changes that row alone, which no longer says it is being stored.
    changed.clear();
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    plan.disputes[700].chosen = u"defer"_s;
    model.setPlan(plan);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().first().value<QModelIndex>().row(), row);
    EXPECT_FALSE(model.index(row).data(ImportDisputesModel::PendingRole).toBool());
    EXPECT_EQ(model.row(row).text(), u"Zurückstellen"_s);
    EXPECT_EQ(reset.count() + inserted.count() + removed.count(), 0);

    // A dispute the answer settled goes; its heading counts one less; nothing else moves.
    changed.clear();
    plan.disputes.removeAt(10);
    model.setPlan(plan);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(reset.count() + inserted.count(), 0);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(model.row(changed.first().first().value<QModelIndex>().row()).text(),
              u"Gleiche Telefonnummer, verschiedene Namen (312)"_s);
    EXPECT_EQ(model.rowOf(answered), row - 1);

    // A failed store puts the shown choice back.
    model.setPending(answered, u"keep"_s);
    model.clearPending();
    EXPECT_EQ(model.row(model.rowOf(answered)).text(), u"Zurückstellen"_s);
}

} // namespace
