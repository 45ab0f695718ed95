#pragma once

#include "domain/dataset/DatasetVisit.h"
#include "domain/dataset/DatasetVisits.h"

#include <QtCore/QList>

#include <memory>

/**
 * Some visits of a snapshot, such as those of one pet, in the snapshot's order: their places
 * in the snapshot's visits, which the group shares, instead of copies. A copy of a group costs
 * two references, and the group stays valid when the snapshot it came from is gone.
 */
class DatasetVisitGroup
{
public:
    class const_iterator : public DatasetVisitIteratorTypes
    {
    public:
        const_iterator() = default;

        reference operator*() const { return m_group->at(m_position); }
        pointer operator->() const { return &m_group->at(m_position); }
        const_iterator &operator++()
        {
            ++m_position;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator was = *this;
            ++m_position;
            return was;
        }
        friend bool operator==(const const_iterator &a, const const_iterator &b)
        {
            return a.m_position == b.m_position;
        }

    private:
        friend class DatasetVisitGroup;
        const_iterator(const DatasetVisitGroup *group, qsizetype position)
            : m_group(group), m_position(position)
        {
        }

        const DatasetVisitGroup *m_group = nullptr;
        qsizetype m_position = 0;
    };
    using value_type = DatasetVisit;

    DatasetVisitGroup() = default;
    /** The visits at these places of `visits`, in this order. */
    DatasetVisitGroup(std::shared_ptr<const DatasetVisits> visits, QList<qint32> places)
        : m_visits(std::move(visits)), m_places(std::move(places))
    {
    }
    // Implicit, as a list of visits is what a test and a single card hand over.
    DatasetVisitGroup(const QList<DatasetVisit> &visits);

    qsizetype size() const { return m_places.size(); }
    bool isEmpty() const { return m_places.isEmpty(); }
    const DatasetVisit &at(qsizetype i) const { return m_visits->at(m_places.at(i)); }
    const DatasetVisit &operator[](qsizetype i) const { return at(i); }
    const DatasetVisit &first() const { return at(0); }
    const DatasetVisit &last() const { return at(size() - 1); }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    QList<DatasetVisit> toList() const;

    friend bool operator==(const DatasetVisitGroup &a, const DatasetVisitGroup &b);

private:
    std::shared_ptr<const DatasetVisits> m_visits;
    QList<qint32> m_places;
};
