/*
 * Provides the number-based parts with which the indexes sort and filter: text ranks, day lists,
 * tag slots, word masks and a radix sort. DayLists and TagLists pack many short lists into one
 * array and remember where each ends, so a list is found by the order in which it was added.
 * TagLists and TagSelection must be made with the same TagSlots, because the slots in the lists
 * index the selection's masks.
 */
#include "domain/lists/ListIndexSupport.h"

#include "base/text/UnicodeText.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace ListIndexing {

// Invalid times all become {false, 0}. As valid is compared first, that key stays below {true, n}
// even when n is negative, as it is before 1970.
InstantKey instantKey(const QDateTime &instant)
{
    // QDateTime orders an invalid time before every valid one and valid ones by their instant.
    return instant.isValid() ? InstantKey{true, instant.toMSecsSinceEpoch()} : InstantKey{};
}

namespace {

/**
 * The sort keys of the texts ranked lately on this thread. A save changes a name or two, so
 * the index made after it finds nearly all its names here; collating them again would be
 * most of a client list's cold start. Bounded: emptied when it grows past the limit.
 */
struct KeptSortKeys
{
    // Applies to each of the two hashes separately.
    static constexpr qsizetype limit = 200'000;
    // Kept apart from the numeric keys because the same text has a different key in each order:
    // numerically "2" comes before "10", alphabetically after it.
    QHash<QString, QCollatorSortKey> alphabetical;
    QHash<QString, QCollatorSortKey> numeric;
};

KeptSortKeys &keptSortKeys()
{
    // One store per thread, so looking up and inserting keys needs no lock.
    thread_local KeptSortKeys kept;
    return kept;
}

QCollatorSortKey keptGermanSortKey(const QString &text, GermanOrder order)
{
    const bool numeric = order == GermanOrder::Numeric;
    QHash<QString, QCollatorSortKey> &keys = numeric ? keptSortKeys().numeric : keptSortKeys().alphabetical;
    const auto found = keys.constFind(text);
    if (found != keys.cend())
        return *found;
    // Checked only on a miss and before the insert, so a hash does not grow past the limit. Keys
    // already handed out are copies and survive the clearing.
    if (keys.size() >= KeptSortKeys::limit)
        keys.clear();
    return *keys.insert(text, numeric ? UnicodeText::germanNumericSortKey(text)
                                      : UnicodeText::germanSortKey(text));
}

} // namespace

// Empties the store of the calling thread; those of other threads stay.
void forgetKeptSortKeys()
{
    keptSortKeys().alphabetical.clear();
    keptSortKeys().numeric.clear();
}

// Ranks the distinct texts and then maps the ranks back. For Berta, anna, Berta the slots are 0,
// 1, 0, the sorted distinct order is 1, 0, and the result is 1, 0, 1.
std::vector<int> germanRanks(const QStringList &texts, GermanOrder collation)
{
    QHash<QString, int> distinctSlots;
    QStringList distinct;
    std::vector<int> slots;
    slots.reserve(std::size_t(texts.size()));
    for (const QString &text : texts) {
        auto found = distinctSlots.constFind(text);
        if (found == distinctSlots.cend()) {
            found = distinctSlots.insert(text, int(distinct.size()));
            distinct.append(text);
        }
        slots.push_back(*found);
    }

    // QCollator puts the empty text before every other text, also before texts that collate
    // as empty (ignorable characters only); their sort keys alone would not tell them apart.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(std::size_t(distinct.size()));
    for (const QString &text : std::as_const(distinct))
        keys.push_back(keptGermanSortKey(text, collation));
    const auto compare = [&](int a, int b) {
        const bool aEmpty = distinct[a].isEmpty();
        const bool bEmpty = distinct[b].isEmpty();
        if (aEmpty || bEmpty)
            return aEmpty == bEmpty ? 0 : (aEmpty ? -1 : 1);
        return keys[std::size_t(a)].compare(keys[std::size_t(b)]);
    };
    std::vector<int> order(std::size_t(distinct.size()));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return compare(a, b) < 0; });

    std::vector<int> rankOfDistinct(order.size());
    int rank = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        // The rank rises only where the comparison sees a difference, so texts that differ but
        // collate as equal share one, and the ranks have no gaps.
        if (i > 0 && compare(order[i - 1], order[i]) != 0)
            ++rank;
        rankOfDistinct[std::size_t(order[i])] = rank;
    }
    std::vector<int> ranks;
    ranks.reserve(slots.size());
    for (const int slot : slots)
        ranks.push_back(rankOfDistinct[std::size_t(slot)]);
    return ranks;
}

std::optional<DaySpan> DaySpan::of(const std::optional<DayRange> &range)
{
    if (!range)
        return std::nullopt;
    return DaySpan{range->start().dayNumber(), range->end().dayNumber()};
}

void DayLists::reserve(qsizetype lists, qsizetype visits)
{
    m_days.reserve(std::size_t(visits));
    m_ends.reserve(std::size_t(lists));
    m_undated.reserve(std::size_t(lists));
}

void DayLists::add(const std::optional<CalendarDate> &date)
{
    // An undated visit leaves no day, just a mark for the current list; several of them leave the
    // same single mark.
    if (date)
        m_days.push_back(qint32(date->dayNumber()));
    else
        m_pendingUndated = true;
}

void DayLists::close()
{
    // The list being made starts where the previous one ended, so only its own days are sorted.
    // Lists {5, 3}, {} and {9} give the days 3, 5, 9 and the ends 2, 2, 3.
    const qsizetype first = m_ends.empty() ? 0 : m_ends.back();
    std::sort(m_days.begin() + first, m_days.end());
    m_ends.push_back(qsizetype(m_days.size()));
    m_undated.push_back(m_pendingUndated);
    // Without this reset the next list would count as having an undated visit too.
    m_pendingUndated = false;
}

bool DayLists::anyWithin(qsizetype list, const DaySpan &span) const
{
    const qint32 *last = end(list);
    // Finds the first day not before the span; if that one lies past the end, so do the rest. For
    // days 3, 10, 20 and the span 5 to 9 it finds 10, so there is no hit. This relies on the sort
    // in close().
    const qint32 *first = std::lower_bound(begin(list), last, span.first);
    return first != last && *first <= span.last;
}

std::optional<qint32> DayLists::earliest(qsizetype list) const
{
    return begin(list) == end(list) ? std::nullopt : std::optional(*begin(list));
}

std::optional<qint32> DayLists::latest(qsizetype list) const
{
    return begin(list) == end(list) ? std::nullopt : std::optional(*(end(list) - 1));
}

TagSlots::TagSlots(const QHash<QUuid, TagDefinitionRecord> &definitions)
{
    m_slots.reserve(definitions.size());
    // Numbers follow the hash's iteration order, so they mean something only together with this
    // object and must not be stored or mixed with those of another.
    for (auto it = definitions.cbegin(); it != definitions.cend(); ++it)
        m_slots.insert(it.key(), int(m_slots.size()));
}

std::vector<char> TagSlots::mask(const QSet<QUuid> &ids) const
{
    std::vector<char> mask(std::size_t(count()), 0);
    // Ids without a definition leave no trace, so a selection made only of such ids gives a mask
    // of zeros.
    for (const QUuid &id : ids) {
        if (const int found = slot(id); found >= 0)
            mask[std::size_t(found)] = 1;
    }
    return mask;
}

void TagLists::add(const QList<AppliedTag> *tags, const TagSlots &slots, bool flagsOnly)
{
    if (tags) {
        for (const AppliedTag &tag : *tags) {
            if (flagsOnly && tag.definition.kind != TagKindValue::Flag)
                continue;
            // The index keeps only tags whose definition it has.
            if (const int slot = slots.slot(tag.assignment.definitionID); slot >= 0)
                m_slots.push_back(slot);
        }
    }
    // Runs for null as well, so a card without tags still takes its place as an empty list.
    m_ends.push_back(qsizetype(m_slots.size()));
}

TagSelection::TagSelection(const TagFilter &tags, const TagSlots &slots)
    : m_groups(slots.mask(tags.groups)), m_flags(slots.mask(tags.flags)),
      m_markers(slots.mask(tags.markers))
{
    const auto any = [](const std::vector<char> &mask) {
        return std::any_of(mask.cbegin(), mask.cend(), [](char set) { return set != 0; });
    };
    // Taken from the masks and not from the filter: a kind whose chosen ids are all unknown
    // imposes nothing instead of excluding every card.
    m_anyGroup = any(m_groups);
    m_anyFlag = any(m_flags);
    m_anyMarker = any(m_markers);
}

bool TagSelection::hits(std::span<const int> list, const std::vector<char> &mask)
{
    return std::any_of(list.begin(), list.end(),
                       [&](int slot) { return mask[std::size_t(slot)] != 0; });
}

// The kinds are joined by "and", the choices within a kind by "or". Groups and markers must be on
// the card itself; inherited lists can satisfy only the flags.
bool TagSelection::matches(std::span<const int> own,
                           std::initializer_list<std::span<const int>> inherited) const
{
    if (m_anyGroup && !hits(own, m_groups))
        return false;
    if (m_anyMarker && !hits(own, m_markers))
        return false;
    if (!m_anyFlag || hits(own, m_flags))
        return true;
    return std::any_of(inherited.begin(), inherited.end(),
                       [&](std::span<const int> list) { return hits(list, m_flags); });
}

void sortAscending(std::vector<quint64> &keys)
{
    // Least significant byte first; a byte that all keys share needs no pass.
    std::vector<quint64> buffer(keys.size());
    for (int shift = 0; shift < 64; shift += 8) {
        // One place more than there are byte values: counting one position up makes the running
        // sum give each value's start. For bytes 2, 0, 2 the starts are 0 for byte 0 and 1 for
        // byte 2.
        std::array<std::size_t, 257> counts{};
        for (const quint64 key : keys)
            ++counts[((key >> shift) & 0xFF) + 1];
        // One value holding all the keys means the pass would change nothing. Empty input also
        // ends here, in every round.
        if (std::any_of(counts.cbegin() + 1, counts.cend(),
                        [&](std::size_t n) { return n == keys.size(); }))
            continue;
        for (std::size_t digit = 1; digit < counts.size(); ++digit)
            counts[digit] += counts[digit - 1];
        // Going forward keeps keys with an equal byte in their previous order, on which the result
        // of the earlier passes depends.
        for (const quint64 key : keys)
            buffer[counts[(key >> shift) & 0xFF]++] = key;
        keys.swap(buffer);
    }
}

WordMasks::WordMasks(const QStringList &queryWords)
{
    // A repeated word asks nothing new.
    for (const QString &word : queryWords) {
        if (!m_words.contains(word)) {
            m_words.append(word);
            m_pairs.push_back(CharacterPairs::ofWord(word));
        }
    }
    // Rounded up: 0 words need no chunk, 64 need one, 65 need two.
    m_chunks = int((m_words.size() + 63) / 64);
    m_full.assign(std::size_t(m_chunks), 0);
    // Word 65 gets bit 1 of chunk 1. Unused bits stay 0 here and in mask(), so complete() can
    // compare whole chunks.
    for (qsizetype i = 0; i < m_words.size(); ++i)
        m_full[std::size_t(i / 64)] |= quint64(1) << (i % 64);
}

void WordMasks::mask(const SearchNormalizer::PreparedFields &fields, const CharacterPairs &pairs,
                     quint64 *out) const
{
    // Cleared first because the loop only sets bits; the caller must provide room for chunks()
    // values.
    std::fill(out, out + m_chunks, 0);
    for (qsizetype i = 0; i < m_words.size(); ++i) {
        // The pair test cheaply rules out words; matchesWord decides about those that remain.
        if (pairs.mayHold(m_pairs[std::size_t(i)]) && SearchNormalizer::matchesWord(m_words[i], fields))
            out[i / 64] |= quint64(1) << (i % 64);
    }
}

} // namespace ListIndexing
