// The chunked visits and the lookups that follow changes must equal a list and lookups made
// afresh, whatever the changes, and a copy must keep what it held.

#include "domain/dataset/CRMDataset.h"
#include "domain/dataset/DatasetChanges.h"

#include <QtCore/QRandomGenerator>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

/** Random edits of visits on a few pets of a few clients, as saves make them. */
class VisitEdits
{
public:
    explicit VisitEdits(quint32 seed) : m_random(seed)
    {
        for (int i = 0; i < 40; ++i)
            m_pets.append(QUuid::createUuid());
        for (int i = 0; i < 12; ++i)
            m_clients.append(QUuid::createUuid());
    }

    DatasetVisit visit()
    {
        DatasetVisit visit;
        // Now and then an id twice, as a damaged store may hold.
        visit.id = m_random.bounded(50) == 0 && !m_ids.isEmpty()
            ? m_ids[qsizetype(m_random.bounded(quint32(m_ids.size())))]
            : QUuid::createUuid();
        m_ids.append(visit.id);
        const int pet = int(m_random.bounded(quint32(m_pets.size())));
        visit.petID = m_pets[pet];
        visit.clientID = m_clients[pet % m_clients.size()];
        visit.serviceText = QString::number(m_random.bounded(1000));
        return visit;
    }

    /** One edit of `visits` and of `model`, noted in `changes`; a removal by that chance. */
    void edit(DatasetVisits &visits, QList<DatasetVisit> &model, QList<DatasetChanges::Visit> &changes,
              int removePercent)
    {
        const qsizetype size = model.size();
        const auto at = [&](qsizetype extra) { return qsizetype(m_random.bounded(quint32(size + extra))); };
        if (size > 0 && int(m_random.bounded(100)) < removePercent) {
            const qsizetype i = at(0);
            changes.append({model[i], std::nullopt, false});
            visits.removeAt(i);
            model.removeAt(i);
            return;
        }
        const int kind = int(m_random.bounded(size == 0 ? 1 : 5));
        if (kind <= 2) {
            // Behind the others, anywhere, or near the front, which fills one chunk until it splits.
            const qsizetype i = kind == 0 ? size : kind == 1 ? at(1) : std::min<qsizetype>(size, 3);
            const DatasetVisit added = visit();
            visits.insert(i, added);
            model.insert(i, added);
            changes.append({std::nullopt, added, i == size});
        } else {
            // A new service, or the visit moved to another pet.
            const qsizetype i = at(0);
            DatasetVisit changed = kind == 3 ? model[i] : visit();
            changed.id = model[i].id;
            changed.serviceText = QString::number(m_random.bounded(1000));
            changes.append({model[i], changed, false});
            visits.replace(i, changed);
            model.replace(i, changed);
        }
    }

private:
    QRandomGenerator m_random;
    QList<QUuid> m_pets;
    QList<QUuid> m_clients;
    QList<QUuid> m_ids;
};

void expectSameVisits(const DatasetVisits &visits, const QList<DatasetVisit> &model)
{
    ASSERT_EQ(visits.size(), model.size());
    EXPECT_EQ(visits.isEmpty(), model.isEmpty());
    EXPECT_EQ(visits.toList(), model);
    qsizetype i = 0;
    for (const DatasetVisit &visit : visits) {
        ASSERT_EQ(visit, model[i]) << i;
        ASSERT_EQ(visits[i], model[i]) << i;
        ++i;
    }
    EXPECT_EQ(visits, DatasetVisits(model));
}

struct EditRounds
{
    int start;
    int editsPerRound;
    int removePercent;
};

class DatasetVisitsTest : public testing::TestWithParam<EditRounds>
{
};

TEST_P(DatasetVisitsTest, EditsEqualAListAndLookupsMadeAfresh)
{
    const auto [start, editsPerRound, removePercent] = GetParam();
    VisitEdits edits(quint32(start * 31 + editsPerRound));
    QList<DatasetVisit> model;
    for (int i = 0; i < start; ++i)
        model.append(edits.visit());
    DatasetVisits visits(model);
    CRMDataset dataset({}, {}, visits, {});
    expectSameVisits(visits, model);

    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        const QList<DatasetVisit> before = model;
        const DatasetVisits kept = visits;
        QList<DatasetChanges::Visit> changed;
        for (int i = 0; i < editsPerRound; ++i)
            edits.edit(visits, model, changed, removePercent);
        expectSameVisits(visits, model);
        DatasetChanges changes;
        changes.visits = changed;
        dataset = CRMDataset(dataset, {}, {}, visits, {}, changes);
        ASSERT_EQ(dataset, CRMDataset({}, {}, model, {}));
        // What the last snapshot holds stays as it was.
        expectSameVisits(kept, before);
    }
}

TEST(DatasetVisitsJoined, TakeOverTheSecondPartsChunksAndStayEditable)
{
    // A first part that ends inside a chunk, as a table read in halves gives them.
    VisitEdits edits(7);
    QList<DatasetVisit> model;
    DatasetVisits visits;
    for (int i = 0; i < 700; ++i) {
        model.append(edits.visit());
        visits.append(model.constLast());
    }
    QList<DatasetVisit> second;
    for (int i = 0; i < 1'100; ++i)
        second.append(edits.visit());
    model.append(second);
    DatasetVisits later(second);
    const DatasetVisits copy = later;
    visits.append(std::move(later));
    expectSameVisits(visits, model);
    expectSameVisits(copy, second);

    QList<DatasetChanges::Visit> changes;
    for (int i = 0; i < 300; ++i)
        edits.edit(visits, model, changes, 30);
    visits.append(edits.visit());
    model.append(visits.last());
    expectSameVisits(visits, model);
}

// Sizes around a chunk's, one edit as a save makes it and many at once, growing until chunks
// split and shrinking until they are gone.
INSTANTIATE_TEST_SUITE_P(Edits, DatasetVisitsTest,
                         testing::Values(EditRounds{0, 1, 10}, EditRounds{5, 3, 30},
                                         EditRounds{1'500, 1, 20}, EditRounds{1'500, 200, 10},
                                         EditRounds{1'200, 60, 80}));

} // namespace
