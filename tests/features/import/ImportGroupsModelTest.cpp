/*
 * Checks the list of planned clients with their pets: how rows are sorted and worded, when a new
 * plan resets them, and how the search narrows them. Plans come from one shared builder and go in
 * through setPlan, which returns before the rows exist, so the tests call applyOffThreadResults
 * before looking at rows. A search, in contrast, is checked right after setQuery. An item model
 * tester watches the model in each test and ends the run on a broken model rule.
 */
#include "ImportPlanFixtures.h"

#include "features/import/ImportGroupsModel.h"
#include "support/OffThreadResults.h"
#include "support/TestSupport.h"

#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Display names in the order the model shows them after filtering, so one comparison covers both
// the sorting and the search.
QStringList importGroupNames(const ImportGroupsModel &model)
{
    QStringList names;
    for (const PlannedClient &client : model.filteredClients())
        names.append(client.displayName);
    return names;
}

// The plan order differs from the shown order on purpose: zoe, Anna, anna, Bernd go in, and Anna,
// anna, Bernd, zoe come out. A case-sensitive sort would put the lower-case names last. Tests
// address clients by plan position, so clients[0] is zoe and clients[1] is the stored Anna; adding
// a client before them shifts these.
ImportPlan importGroupsPlan()
{
    ImportPlan plan;
    const QUuid zoe = ImportPlanFixtures::addClient(plan, u"zoe Berg"_s);
    ImportPlanFixtures::addPet(plan, zoe, u"Bello"_s, 2, u"Pudel"_s);
    const QUuid anna = ImportPlanFixtures::addClient(plan, u"Anna Meier"_s, true);
    ImportPlanFixtures::addPet(plan, anna, std::nullopt, 0);
    ImportPlanFixtures::addPet(plan, anna, u"Élodie"_s, 1);
    // Equal names keep their plan order.
    ImportPlanFixtures::addClient(plan, u"anna meier"_s);
    ImportPlanFixtures::addClient(plan, u"Bernd & <b>Söhne</b>"_s);
    plan.clients[1].nameVariants = {u"Anna Meier"_s, u"Meyer, Anna"_s};
    plan.clients[1].newContacts = {{QUuid::createUuid(), ContactKindValue::Phone, u"0171 555"_s},
                                   {QUuid::createUuid(), ContactKindValue::Email, u"a@b.de"_s}};
    return plan;
}

TEST(ImportGroupsModel, RowsSortByNameAndShowVariantsContactsAndPets)
{
    ImportGroupsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setPlan(importGroupsPlan());
    ASSERT_TRUE(applyOffThreadResults(30'000));
    EXPECT_EQ(model.title(), u"Zuordnung anzeigen (4 Kunden)"_s);
    EXPECT_EQ(importGroupNames(model),
              (QStringList{u"Anna Meier"_s, u"anna meier"_s, u"Bernd & <b>Söhne</b>"_s, u"zoe Berg"_s}));

    const QModelIndex anna = model.index(0);
    EXPECT_EQ(anna.data().toString(), u"Anna Meier (bereits vorhanden)"_s);
    EXPECT_EQ(anna.data(ImportGroupsModel::VariantsRole).toString(), u"Schreibweisen: Anna Meier / Meyer, Anna"_s);
    EXPECT_EQ(anna.data(ImportGroupsModel::ContactsRole).toString(), u"0171 555, a@b.de"_s);
    EXPECT_EQ(anna.data(ImportGroupsModel::PetLinesRole).toStringList(),
              (QStringList{u"• Ohne Namen – 0 Besuche"_s, u"• Élodie – 1 Besuch"_s}));
    // One variant only: no line of spellings.
    EXPECT_EQ(model.index(1).data(ImportGroupsModel::VariantsRole).toString(), QString());
    EXPECT_EQ(model.index(3).data(ImportGroupsModel::PetLinesRole).toStringList(),
              (QStringList{u"• Bello – 2 Besuche · Pudel"_s}));
    // The plan is built a second time here, so the comparison holds only while the fixture gives
    // the first client the same id on each call.
    EXPECT_EQ(model.index(3).data(ImportGroupsModel::ClientIDRole).toUuid(), importGroupsPlan().clients[0].id);
}

TEST(ImportGroupsModel, APlanWithTheSameClientsPetsAndVisitsKeepsTheRows)
{
    ImportGroupsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // One plan is kept and altered in steps. The builder draws new contact ids on each call, so a
    // second plan would differ in more than the step under test.
    ImportPlan plan = importGroupsPlan();
    model.setPlan(plan);
    ASSERT_TRUE(applyOffThreadResults(30'000));
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    // An answer that only moves what is deferred.
    ++plan.summary.toDefer;
    model.setPlan(plan);
    // The wait matters even though no reset is expected: without it, a count of zero could just
    // mean that the result had not arrived yet.
    ASSERT_TRUE(applyOffThreadResults(30'000));
    EXPECT_EQ(resets.count(), 0);

    ImportPlanFixtures::addPet(plan, plan.clients[0].id, u"Rex"_s, 1);
    model.setPlan(plan);
    ASSERT_TRUE(applyOffThreadResults(30'000));
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.index(3).data(ImportGroupsModel::PetLinesRole).toStringList(),
              (QStringList{u"• Bello – 2 Besuche · Pudel"_s, u"• Rex – 1 Besuch"_s}));
    // The rows of the clients the plan left alone stay as they were.
    EXPECT_EQ(importGroupNames(model),
              (QStringList{u"Anna Meier"_s, u"anna meier"_s, u"Bernd & <b>Söhne</b>"_s, u"zoe Berg"_s}));
    EXPECT_EQ(model.index(0).data(ImportGroupsModel::PetLinesRole).toStringList(),
              (QStringList{u"• Ohne Namen – 0 Besuche"_s, u"• Élodie – 1 Besuch"_s}));
}

TEST(ImportGroupsModel, SearchNarrowsByClientOrPetName)
{
    struct Case
    {
        QString query;
        QStringList names;
    };
    // Outer blanks are dropped and case is ignored, so " MEIER " finds both spellings of Anna. The
    // text is matched as one piece against a single name: "berg bello" finds nobody, although zoe
    // Berg owns Bello.
    const QList<Case> cases{
        {u"  \t "_s, {u"Anna Meier"_s, u"anna meier"_s, u"Bernd & <b>Söhne</b>"_s, u"zoe Berg"_s}},
        {u" MEIER "_s, {u"Anna Meier"_s, u"anna meier"_s}},
        {u"bell"_s, {u"zoe Berg"_s}},
        {u"élo"_s, {u"Anna Meier"_s}},
        // Diacritics count.
        {u"elo"_s, {}},
        {u"söhne"_s, {u"Bernd & <b>Söhne</b>"_s}},
        {u"& <b>"_s, {u"Bernd & <b>Söhne</b>"_s}},
        {u"berg bello"_s, {}},
    };
    ImportGroupsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setPlan(importGroupsPlan());
    ASSERT_TRUE(applyOffThreadResults(30'000));
    for (const Case &c : cases) {
        model.setQuery(c.query);
        EXPECT_EQ(importGroupNames(model), c.names) << c.query.toStdString();
        EXPECT_EQ(model.rowCount(), c.names.size());
        // The title counts the plan's clients and not the matches, so it stays at 4 even where the
        // query finds none.
        EXPECT_EQ(model.title(), u"Zuordnung anzeigen (4 Kunden)"_s);
    }

    // A new plan keeps the search text.
    model.setQuery(u"bell"_s);
    ImportPlan next = importGroupsPlan();
    // This takes out zoe Berg, whose Bello was the one match for "bell". The empty list under a
    // title of 3 clients shows that the kept text is applied to the new rows as well.
    next.clients.removeFirst();
    model.setPlan(next);
    ASSERT_TRUE(applyOffThreadResults(30'000));
    EXPECT_EQ(model.query(), u"bell"_s);
    EXPECT_EQ(importGroupNames(model), QStringList());
    EXPECT_EQ(model.title(), u"Zuordnung anzeigen (3 Kunden)"_s);
}

// The rows are made on the pool: those of a plan overtaken meanwhile are never shown.
TEST(ImportGroupsModel, ThePlanGivenLastIsTheOneShown)
{
    ImportGroupsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy shown(&model, &ImportGroupsModel::planShown);
    ImportPlan older = importGroupsPlan();
    ImportPlan newer = importGroupsPlan();
    newer.clients.removeFirst();
    model.setPlan(older);
    model.setPlan(newer);
    // Neither plan has rows yet, because results reach the model only once they are applied on
    // this thread.
    EXPECT_EQ(model.rowCount(), 0);
    ASSERT_TRUE(applyOffThreadResults(30'000));
    // Two plans went in but one is announced. The missing zoe Berg below tells that it was the
    // newer.
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(importGroupNames(model), (QStringList{u"Anna Meier"_s, u"anna meier"_s, u"Bernd & <b>Söhne</b>"_s}));
    EXPECT_EQ(model.title(), u"Zuordnung anzeigen (3 Kunden)"_s);
}

} // namespace
