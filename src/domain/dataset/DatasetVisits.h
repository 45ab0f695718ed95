#pragma once

#include "domain/dataset/DatasetVisit.h"

#include <QtCore/QList>

#include <initializer_list>
#include <iterator>

/** The types the standard library asks of an iterator over visits of a snapshot. */
struct DatasetVisitIteratorTypes
{
    using iterator_category = std::forward_iterator_tag;
    using value_type = DatasetVisit;
    using difference_type = qsizetype;
    using pointer = const DatasetVisit *;
    using reference = const DatasetVisit &;
};

/**
 * The snapshot's visits in order, held in chunks of a few hundred that copies share: a change
 * to a copy copies the one chunk it falls in, not every visit, so a save costs what it changes
 * while the last snapshot is still in use.
 */
class DatasetVisits
{
public:
    class const_iterator : public DatasetVisitIteratorTypes
    {
    public:
        const_iterator() = default;

        reference operator*() const { return *m_visit; }
        pointer operator->() const { return m_visit; }
        const_iterator &operator++()
        {
            // Chunks are never empty: the next one starts with a visit.
            if (++m_visit == m_chunkEnd && m_chunk + 1 != m_lastChunk) {
                ++m_chunk;
                enter();
            }
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator was = *this;
            ++*this;
            return was;
        }
        friend bool operator==(const const_iterator &a, const const_iterator &b)
        {
            return a.m_visit == b.m_visit;
        }

    private:
        friend class DatasetVisits;
        const_iterator(const QList<DatasetVisit> *chunk, const QList<DatasetVisit> *lastChunk)
            : m_chunk(chunk), m_lastChunk(lastChunk)
        {
            enter();
        }
        void enter()
        {
            m_visit = m_chunk->constData();
            m_chunkEnd = m_visit + m_chunk->size();
        }

        const DatasetVisit *m_visit = nullptr;
        const DatasetVisit *m_chunkEnd = nullptr;
        const QList<DatasetVisit> *m_chunk = nullptr;
        const QList<DatasetVisit> *m_lastChunk = nullptr;
    };
    using value_type = DatasetVisit;

    DatasetVisits() = default;
    // Implicit, as a list of visits is what a whole read and a test hand over.
    DatasetVisits(const QList<DatasetVisit> &visits);
    DatasetVisits(std::initializer_list<DatasetVisit> visits);

    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    const DatasetVisit &at(qsizetype i) const;
    const DatasetVisit &operator[](qsizetype i) const { return at(i); }
    const DatasetVisit &first() const { return m_chunks.constFirst().constFirst(); }
    const DatasetVisit &last() const { return m_chunks.constLast().constLast(); }
    const_iterator begin() const;
    const_iterator end() const;
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    QList<DatasetVisit> toList() const;

    void append(const DatasetVisit &visit) { append(DatasetVisit(visit)); }
    void append(DatasetVisit &&visit);
    /** Moves the visits of `other` to the end, taking over its chunks instead of copying them. */
    void append(DatasetVisits &&other);
    void insert(qsizetype i, const DatasetVisit &visit);
    void replace(qsizetype i, const DatasetVisit &visit);
    /** The visit at `i` to change in place; its chunk is copied first where a copy shares it. */
    DatasetVisit &change(qsizetype i);
    void removeAt(qsizetype i);

    /**
     * The chunks in order, none empty. A chunk of a copy that still shares its data with the
     * original's holds the same visits.
     */
    const QList<QList<DatasetVisit>> &chunks() const { return m_chunks; }
    bool isSharedWith(const DatasetVisits &other) const { return m_chunks.isSharedWith(other.m_chunks); }

    friend bool operator==(const DatasetVisits &a, const DatasetVisits &b);

private:
    struct Place
    {
        qsizetype chunk;
        qsizetype offset;
    };
    Place locate(qsizetype i) const;
    /** After a visit came or went before the end. */
    void shiftEnds(qsizetype fromChunk, qsizetype by);
    void indexBlocks();

    QList<QList<DatasetVisit>> m_chunks;
    /** The position after each chunk's last visit. */
    QList<qsizetype> m_ends;
    /** For every block of positions, the chunk its first position falls in. */
    QList<qsizetype> m_blockChunks;
    qsizetype m_size = 0;
};
