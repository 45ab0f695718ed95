/*
 * Builds a group over its own copy of a list, and compares groups by their visits.
 */
#include "domain/dataset/DatasetVisitGroup.h"

#include <algorithm>
#include <numeric>

DatasetVisitGroup::DatasetVisitGroup(const QList<DatasetVisit> &visits)
    : m_visits(std::make_shared<const DatasetVisits>(visits)), m_places(visits.size())
{
    // Place i is visit i, as the group takes in the whole list.
    std::iota(m_places.begin(), m_places.end(), 0);
}

QList<DatasetVisit> DatasetVisitGroup::toList() const
{
    return QList<DatasetVisit>(begin(), end());
}

bool operator==(const DatasetVisitGroup &a, const DatasetVisitGroup &b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}
