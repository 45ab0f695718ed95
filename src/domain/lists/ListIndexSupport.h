#pragma once

#include "domain/calendar/DayRange.h"
#include "domain/lists/CharacterPairs.h"
#include "domain/lists/TagFilter.h"
#include "domain/pets/SpeciesClass.h"
#include "domain/tags/AppliedTag.h"
#include "domain/values/SearchNormalizer.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <compare>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

/**
 * What the list indexes (ClientListIndex, PetListIndex, VisitListIndex) share: facts of the
 * rows reduced once to numbers, so that a query compares integers where the pure queries
 * compare texts and times.
 */
namespace ListIndexing {

/** Negative, zero or positive, like strcmp. */
inline int compareNumbers(qint64 a, qint64 b)
{
    return a == b ? 0 : (a < b ? -1 : 1);
}


/** A time stamp in QDateTime's order: invalid ones first, then by instant. */
struct InstantKey
{
    bool valid = false;
    qint64 msecs = 0;

    friend bool operator==(const InstantKey &, const InstantKey &) = default;
    friend std::strong_ordering operator<=>(const InstantKey &, const InstantKey &) = default;
};
InstantKey instantKey(const QDateTime &instant);

/** Which German comparison a ranking follows. */
enum class GermanOrder {
    /** UnicodeText::germanCompare. */
    Alphabetical,
    /** UnicodeText::germanNumericCompare: runs of digits by their value. */
    Numeric,
};

/**
 * For each text its place in German alphabetical order ignoring case: two texts get the same
 * rank exactly when the order's comparison finds them equal, and a smaller rank exactly when
 * it finds the text smaller. Each distinct text is collated once (through its sort key).
 */
std::vector<int> germanRanks(const QStringList &texts, GermanOrder collation = GermanOrder::Alphabetical);
/**
 * germanRanks keeps the sort keys of the texts it ranked, per thread, so that the indexes of
 * the next dataset revision collate only the texts that changed. This forgets them (for
 * measuring the very first index of a run).
 */
void forgetKeptSortKeys();

/** The inclusive day numbers of a period; none when the period has no range. */
struct DaySpan
{
    qint64 first = 0;
    qint64 last = 0;

    static std::optional<DaySpan> of(const std::optional<DayRange> &range);
    bool contains(qint64 day) const { return first <= day && day <= last; }
};

/**
 * The visit dates of many owners (clients, pets), one list each, in one array: each list holds
 * its day numbers in ascending order and whether one of its visits is undated.
 */
class DayLists
{
public:
    /** Room for that many lists of that many visits in all. */
    void reserve(qsizetype lists, qsizetype visits);
    /** Adds a visit to the list being made. */
    void add(const std::optional<CalendarDate> &date);
    /** Ends the list being made; the next add starts the next list. */
    void close();

    qsizetype count() const { return qsizetype(m_undated.size()); }
    bool anyWithin(qsizetype list, const DaySpan &span) const;
    bool undated(qsizetype list) const { return m_undated[std::size_t(list)]; }
    bool isEmpty(qsizetype list) const { return begin(list) == end(list) && !undated(list); }
    std::optional<qint32> earliest(qsizetype list) const;
    std::optional<qint32> latest(qsizetype list) const;

private:
    const qint32 *begin(qsizetype list) const { return m_days.data() + (list == 0 ? 0 : m_ends[std::size_t(list - 1)]); }
    const qint32 *end(qsizetype list) const { return m_days.data() + m_ends[std::size_t(list)]; }

    std::vector<qint32> m_days;
    std::vector<qsizetype> m_ends;
    std::vector<char> m_undated;
    bool m_pendingUndated = false;
};

/** Small numbers for the tag definitions of a dataset. */
class TagSlots
{
public:
    explicit TagSlots(const QHash<QUuid, TagDefinitionRecord> &definitions);

    int count() const { return int(m_slots.size()); }
    /** -1 for an id without definition. */
    int slot(const QUuid &id) const { return m_slots.value(id, -1); }
    /** Which slots the ids hold; ids without definition are left out. */
    std::vector<char> mask(const QSet<QUuid> &ids) const;

private:
    QHash<QUuid, int> m_slots;
};

/** The tags of many cards, one short list of tag slots each, in one array. */
class TagLists
{
public:
    /** Appends the next card's list: the slots of `tags` (none for null), or of its flags only. */
    void add(const QList<AppliedTag> *tags, const TagSlots &slots, bool flagsOnly = false);

    qsizetype count() const { return qsizetype(m_ends.size()); }
    std::span<const int> of(qsizetype list) const
    {
        const qsizetype first = list == 0 ? 0 : m_ends[std::size_t(list - 1)];
        return {m_slots.data() + first, std::size_t(m_ends[std::size_t(list)] - first)};
    }

private:
    std::vector<int> m_slots;
    std::vector<qsizetype> m_ends;
};

/**
 * A list's tag selection cut to the known definitions, as masks over the tag slots: the rule
 * of TagFilter::matches on slot lists.
 */
class TagSelection
{
public:
    TagSelection(const TagFilter &tags, const TagSlots &slots);

    /** No kind imposes anything. */
    bool isEmpty() const { return !m_anyGroup && !m_anyFlag && !m_anyMarker; }
    /** TagFilter::matches(own, the union of inherited). */
    bool matches(std::span<const int> own, std::initializer_list<std::span<const int>> inherited) const;
    /** Whether some slot of the list is among `mask`. */
    static bool hits(std::span<const int> list, const std::vector<char> &mask);

private:
    std::vector<char> m_groups;
    std::vector<char> m_flags;
    std::vector<char> m_markers;
    bool m_anyGroup = false;
    bool m_anyFlag = false;
    bool m_anyMarker = false;
};

/**
 * The words of one query matched against prepared texts as bit masks: bit i of a text's mask
 * says that word i occurs in it. A row whose texts are prepared in several parts (a visit's
 * pet and owner, and its service) matches when the union of its parts' masks holds every
 * word; each part is matched once per keystroke however many rows share it.
 */
class WordMasks
{
public:
    explicit WordMasks(const QStringList &queryWords);

    bool isEmpty() const { return m_words.isEmpty(); }
    /** 64-bit words per mask. */
    int chunks() const { return m_chunks; }
    /**
     * Writes chunks() words. `pairs` are the fields' CharacterPairs: a word whose pairs they
     * lack is not looked for.
     */
    void mask(const SearchNormalizer::PreparedFields &fields, const CharacterPairs &pairs, quint64 *out) const;
    /** Asked once per row, so it stays inline. */
    bool complete(const quint64 *a, const quint64 *b) const
    {
        for (int i = 0; i < m_chunks; ++i) {
            if ((a[i] | b[i]) != m_full[std::size_t(i)])
                return false;
        }
        return true;
    }

private:
    QStringList m_words;
    std::vector<CharacterPairs> m_pairs;
    int m_chunks = 0;
    std::vector<quint64> m_full;
};

/** Sorts the keys in ascending order (a radix sort: a few passes over the keys, no compares). */
void sortAscending(std::vector<quint64> &keys);

/** Small dense numbers for distinct values, in order of first appearance. */
template <typename Key>
class Interner
{
public:
    int slot(const Key &key)
    {
        const auto found = m_slots.constFind(key);
        if (found != m_slots.cend())
            return *found;
        const int slot = int(m_keys.size());
        m_slots.insert(key, slot);
        m_keys.append(key);
        return slot;
    }
    const QList<Key> &keys() const { return m_keys; }
    qsizetype size() const { return m_keys.size(); }

private:
    QHash<Key, int> m_slots;
    QList<Key> m_keys;
};

} // namespace ListIndexing
