#pragma once

#include <QtCore/QList>

#include <algorithm>
#include <atomic>
#include <compare>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <numeric>

/** Where the rows of RowLists come from: a fixed number of rows, each read by position. */
template <typename Row>
class RowSource
{
public:
    virtual ~RowSource() = default;
    virtual qsizetype size() const = 0;
    /** Valid as long as the source lives. */
    virtual const Row &row(qsizetype position) const = 0;
};

/** Rows held as they were given. */
template <typename Row>
class StoredRows final : public RowSource<Row>
{
public:
    explicit StoredRows(QList<Row> rows) : m_rows(std::move(rows)) {}
    qsizetype size() const override { return m_rows.size(); }
    const Row &row(qsizetype position) const override { return m_rows[position]; }

private:
    QList<Row> m_rows;
};

/**
 * Rows made on first use and kept: a list index of 100,000 visits needs none of its rows to
 * filter, sort and group, and a screen reads the few it shows. Making a row is a pure function
 * of its position, so two threads that make the same row at once keep one of the two equal
 * rows; references stay valid as long as the source lives.
 */
template <typename Row>
class LazyRows final : public RowSource<Row>
{
public:
    LazyRows(qsizetype size, std::function<Row(qsizetype)> make)
        : m_size(size), m_make(std::move(make)),
          m_chunks(std::make_unique<std::atomic<Slot *>[]>(std::size_t(chunkCount())))
    {
    }
    ~LazyRows() override
    {
        for (qsizetype chunk = 0; chunk < chunkCount(); ++chunk) {
            Slot *slots = m_chunks[std::size_t(chunk)].load(std::memory_order_acquire);
            if (!slots)
                continue;
            for (qsizetype i = 0; i < chunkSize; ++i)
                delete slots[i].load(std::memory_order_acquire);
            delete[] slots;
        }
    }
    LazyRows(const LazyRows &) = delete;
    LazyRows &operator=(const LazyRows &) = delete;

    qsizetype size() const override { return m_size; }
    const Row &row(qsizetype position) const override
    {
        Slot &slot = slotOf(position);
        if (const Row *made = slot.load(std::memory_order_acquire))
            return *made;
        auto *made = new Row(m_make(position));
        Row *expected = nullptr;
        if (slot.compare_exchange_strong(expected, made, std::memory_order_acq_rel))
            return *made;
        delete made; // another thread made it first
        return *expected;
    }

private:
    using Slot = std::atomic<Row *>;
    static constexpr qsizetype chunkSize = 1024;

    qsizetype chunkCount() const { return (m_size + chunkSize - 1) / chunkSize; }
    Slot &slotOf(qsizetype position) const
    {
        std::atomic<Slot *> &chunk = m_chunks[std::size_t(position / chunkSize)];
        Slot *slots = chunk.load(std::memory_order_acquire);
        if (!slots) {
            auto *made = new Slot[chunkSize]();
            if (chunk.compare_exchange_strong(slots, made, std::memory_order_acq_rel))
                slots = made;
            else
                delete[] made;
        }
        return slots[position % chunkSize];
    }

    qsizetype m_size;
    std::function<Row(qsizetype)> m_make;
    std::unique_ptr<std::atomic<Slot *>[]> m_chunks;
};

/**
 * The rows of a list, read like a list of rows: size, index, iteration, equality.
 *
 * Why not a plain QList<Row>: a list index (ClientListIndex, PetListIndex, VisitListIndex)
 * prepares a dataset once, and every keystroke then only picks the rows that pass. Copying
 * 100,000 visit rows on every keystroke, and again into every group, would cost more than the
 * filtering itself (each row holds a dozen shared texts and lists), and building them all up
 * front would cost 40 MB. A RowList therefore shares the index's rows (`base`, made on first
 * use) and holds only the positions of its rows there, in list order: a keystroke costs one
 * integer per passing row, and a group is another set of positions over the same rows. The
 * rows stay alive as long as any list refers to them, whatever happens to the index.
 *
 * A RowList made from a QList owns those rows (all positions, in order); that is what the pure
 * queries and tests hand around. toList() copies the rows out for callers that want to keep or
 * change them.
 */
template <typename Row>
class RowList
{
public:
    using Source = RowSource<Row>;
    using value_type = Row;

    class const_iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using iterator_concept = std::random_access_iterator_tag;
        using value_type = Row;
        using difference_type = std::ptrdiff_t;
        using pointer = const Row *;
        using reference = const Row &;

        const_iterator() = default;
        const_iterator(const Source *rows, const int *position) : m_rows(rows), m_position(position) {}

        reference operator*() const { return m_rows->row(*m_position); }
        pointer operator->() const { return &m_rows->row(*m_position); }
        reference operator[](difference_type n) const { return m_rows->row(m_position[n]); }
        /** Where the row stands in the shared rows. */
        int position() const { return *m_position; }

        const_iterator &operator++() { ++m_position; return *this; }
        const_iterator operator++(int) { const_iterator old = *this; ++m_position; return old; }
        const_iterator &operator--() { --m_position; return *this; }
        const_iterator operator--(int) { const_iterator old = *this; --m_position; return old; }
        const_iterator &operator+=(difference_type n) { m_position += n; return *this; }
        const_iterator &operator-=(difference_type n) { m_position -= n; return *this; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator &a, const const_iterator &b)
        {
            return a.m_position - b.m_position;
        }
        friend bool operator==(const const_iterator &a, const const_iterator &b)
        {
            return a.m_position == b.m_position;
        }
        friend std::strong_ordering operator<=>(const const_iterator &a, const const_iterator &b)
        {
            return std::compare_three_way()(a.m_position, b.m_position);
        }

    private:
        const Source *m_rows = nullptr;
        const int *m_position = nullptr;
    };
    using iterator = const_iterator;

    RowList() = default;
    /** Owns the rows, in their order. */
    RowList(QList<Row> rows) // reads like a QList, so converts like one
    {
        m_positions.resize(rows.size());
        std::iota(m_positions.begin(), m_positions.end(), 0);
        m_base = std::make_shared<const StoredRows<Row>>(std::move(rows));
    }
    RowList(std::initializer_list<Row> rows) : RowList(QList<Row>(rows)) {}
    /** The rows of `base` at `positions`, in that order; each position must lie in `base`. */
    RowList(std::shared_ptr<const Source> base, QList<int> positions)
        : m_base(std::move(base)), m_positions(std::move(positions))
    {
    }

    qsizetype size() const { return m_positions.size(); }
    qsizetype count() const { return size(); }
    bool isEmpty() const { return m_positions.isEmpty(); }
    bool empty() const { return isEmpty(); }

    const Row &operator[](qsizetype i) const { return m_base->row(m_positions[i]); }
    const Row &at(qsizetype i) const { return m_base->row(m_positions.at(i)); }
    const Row &first() const { return at(0); }
    const Row &last() const { return at(size() - 1); }

    const_iterator begin() const { return {m_base.get(), m_positions.constData()}; }
    const_iterator end() const { return {m_base.get(), m_positions.constData() + m_positions.size()}; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    /** A copy of the rows, in list order. */
    QList<Row> toList() const
    {
        QList<Row> rows;
        rows.reserve(size());
        for (const Row &row : *this)
            rows.append(row);
        return rows;
    }

    /** The shared rows this list picks from; null for a default-made list. */
    const std::shared_ptr<const Source> &base() const { return m_base; }
    /** Where each row stands in base(), in list order. */
    const QList<int> &positions() const { return m_positions; }
    /** The same shared rows at other positions. */
    RowList picking(QList<int> positions) const { return RowList(m_base, std::move(positions)); }

    /** Row by row; where the rows come from does not matter. */
    friend bool operator==(const RowList &a, const RowList &b)
    {
        if (a.size() != b.size())
            return false;
        if (a.m_base == b.m_base && a.m_positions == b.m_positions)
            return true;
        return std::equal(a.begin(), a.end(), b.begin());
    }

private:
    std::shared_ptr<const Source> m_base;
    QList<int> m_positions;
};
