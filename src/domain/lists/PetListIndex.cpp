/*
 * Answers pet list queries from arrays prepared once for a dataset. The constructor walks the pets
 * and fills lists indexed either by pet position or by owner slot, so an owner with several pets
 * is prepared once. A query walks the kept order of the requested sort, tests each position
 * against those lists and collects the ones that pass, so its result is sorted without a sort of
 * its own. The facts do not change after construction; visit days and sort orders are added later
 * to the shared state, behind a once-flag and a mutex.
 */
#include "domain/lists/PetListIndex.h"

#include "base/text/UuidText.h"
#include "domain/lists/CharacterPairs.h"
#include "domain/lists/ListIndexSupport.h"
#include "domain/lists/ListQuery.h"
#include "domain/tags/ListRowTags.h"
#include "domain/values/DisplayText.h"
#include "domain/values/SearchNormalizer.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <numeric>

using namespace ListIndexing;

/** What the index knows of each pet, by its position in the dataset; fixed once made. */
struct PetListIndex::Facts
{
    explicit Facts(const CRMDataset &dataset) : data(dataset), tagSlots(dataset.tags().definitions()) {}

    // Held by value, because rows and visit days are made after the constructor has returned, when
    // the caller's dataset object may be gone.
    CRMDataset data;
    // Translates tags to slots for the lists here and for the filters in query(); both must use
    // this same object, or their slots would not be comparable.
    TagSlots tagSlots;
    /** The pet's own search fields; its owner's are the owner's, matched once per owner. */
    std::vector<SearchNormalizer::PreparedFields> search;
    // Entry i is made from search[i] and passed to WordMasks together with it, so the two lists
    // must grow in step.
    std::vector<CharacterPairs> searchPairs;
    std::vector<SpeciesClass> species;
    /** The pet's own tags. */
    TagLists tags;
    /** Per pet the slot of its owner in the two lists below. */
    std::vector<int> owner;
    /** An owner's tags of every kind, for the owner groups; and its flags, passed on. */
    TagLists ownerTags;
    // Holds what a pet inherits, while ownerTags holds everything the owner-group test may look
    // at.
    TagLists ownerFlags;
    /** The owner's name as the row shows it. */
    QStringList ownerNames;
    // Indexed by owner slot, like the other owner lists, and not by pet position.
    std::vector<SearchNormalizer::PreparedFields> ownerSearch;
    std::vector<CharacterPairs> ownerSearchPairs;
    /** Whether an owner has a flag its pets inherit. */
    std::vector<char> ownerHasFlags;
    /** Per pet whether its row has chips. */
    std::vector<char> chips;

    PetRowModel row(qsizetype position) const;
};

// Shared by all copies of an index through m_state, so an order sorted through one copy is ready
// for the others.
struct PetListIndex::State
{
    // Also held by the function that makes the rows, so a RowList can still make rows after the
    // index is gone.
    std::shared_ptr<const Facts> facts;
    std::shared_ptr<const LazyRows<PetRowModel>> rows;

    /**
     * Read through visitDays(): the pets' visit days, which only a period, "without visits"
     * and the last-visit order read, made the first time a query needs them.
     */
    std::once_flag visitsMade;
    std::optional<DayLists> madeVisitDays;
    const DayLists &visitDays();

    // Guards the ranks and orders below; the visit days have their own once-flag.
    std::mutex sortMutex;
    std::vector<int> nameRanks;
    std::vector<int> ownerRanks;
    // One place per sort, indexed by the enumerator's number, so the PetSort values must run from
    // 0 without gaps.
    std::array<std::optional<std::vector<int>>, allPetSorts.size()> orders;

    const std::vector<int> &order(PetSort sort);
};

// value() gives an empty visit list for a pet that has none.
PetRowModel PetListIndex::Facts::row(qsizetype position) const
{
    const DatasetPet &pet = data.pets()[position];
    return ListQuery::petRow(pet, data.visitsByPet().value(pet.id), data);
}

const DayLists &PetListIndex::State::visitDays()
{
    // If the filling throws, call_once lets the next caller try again, and emplace() then replaces
    // the half-filled lists.
    std::call_once(visitsMade, [this] {
        const CRMDataset &data = facts->data;
        DayLists &days = madeVisitDays.emplace();
        days.reserve(data.pets().size(), data.visits().size());
        for (const DatasetPet &pet : data.pets()) {
            const auto visits = data.visitsByPet().constFind(pet.id);
            if (visits != data.visitsByPet().cend()) {
                for (const DatasetVisit &visit : *visits)
                    days.add(visit.date);
            }
            // Closes a group for every pet, even one without visits, so that group i belongs to
            // pet i. If the first pet had no visits and were skipped, the second pet's days would
            // be read as the first one's.
            days.close();
        }
    });
    return *madeVisitDays;
}

// The lock is held through the first sort, so other queries wait for it. The returned reference
// outlives the lock because a filled entry is not replaced and the array stays in place as long as
// the state lives.
const std::vector<int> &PetListIndex::State::order(PetSort sort)
{
    const std::lock_guard lock(sortMutex);
    std::optional<std::vector<int>> &kept = orders[std::size_t(sort)];
    if (kept)
        return *kept;

    const QList<DatasetPet> &pets = facts->data.pets();
    const auto count = std::size_t(pets.size());
    // Made with the first order and reused by the others. Name ranks are indexed by pet position,
    // owner ranks by owner slot. Ranking the texts once lets the sort compare integers.
    if (nameRanks.size() != count) {
        QStringList names;
        names.reserve(pets.size());
        for (const DatasetPet &pet : pets)
            names.append(pet.displayName());
        nameRanks = germanRanks(names);
        ownerRanks = germanRanks(facts->ownerNames);
    }
    // Runs while sortMutex is held, so visitDays() must not call order(), which would lock the
    // same mutex again.
    const DayLists *visits = sort == PetSort::LastVisit ? &visitDays() : nullptr;
    // Stays empty for the other sorts, so the loop below then does nothing.
    std::vector<InstantKey> created(sort == PetSort::CreatedAt ? count : 0);
    for (std::size_t i = 0; i < created.size(); ++i)
        created[i] = instantKey(pets[qsizetype(i)].createdAt);

    // The order of ListQuery::petComparator, on ranks and numbers instead of texts and dates.
    const auto before = [&](int a, int b) {
        const auto x = std::size_t(a);
        const auto y = std::size_t(b);
        // Worked out for every sort, because name is also the first tie-breaker below.
        const int byName = ListIndexing::compareNumbers(nameRanks[x], nameRanks[y]);
        const auto byOwner = [&] {
            return ListIndexing::compareNumbers(ownerRanks[std::size_t(facts->owner[x])],
                                     ownerRanks[std::size_t(facts->owner[y])]);
        };
        int decided = 0;
        switch (sort) {
        case PetSort::Name:
            decided = byName != 0 ? byName : byOwner();
            break;
        case PetSort::Owner:
            decided = byOwner();
            break;
        // Pets with a dated visit come before pets without one, and among them the later day goes
        // first: day 20 against day 12 gives -1, no day against day 12 gives 1. Equal days, or
        // none on both sides, leave the choice to the name.
        case PetSort::LastVisit: {
            const std::optional<qint32> p = visits->latest(a);
            const std::optional<qint32> q = visits->latest(b);
            if (p.has_value() != q.has_value())
                decided = p ? -1 : 1;
            else if (p && *p != *q)
                decided = *p > *q ? -1 : 1;
            break;
        }
        case PetSort::CreatedAt:
            // Newest first, hence the swapped operands.
            decided = created[x] == created[y] ? 0 : (created[y] < created[x] ? -1 : 1);
            break;
        }
        if (decided == 0)
            decided = byName;
        if (decided != 0)
            return decided < 0;
        // The last resort gives pets with different ids a fixed order, so the result does not
        // depend on where they stand in the dataset.
        return uuidTextLess(pets[a].id, pets[b].id);
    };
    std::vector<int> positions(count);
    std::iota(positions.begin(), positions.end(), 0);
    std::stable_sort(positions.begin(), positions.end(), before);
    // Stored only once the sort is complete, so an exception on the way leaves the entry empty for
    // the next call.
    kept = std::move(positions);
    return *kept;
}

// Builds on an empty dataset, so a default-made index has a state and the methods can use m_state
// without a null test.
PetListIndex::PetListIndex() : PetListIndex(CRMDataset::empty()) {}

PetListIndex::PetListIndex(const CRMDataset &data) : m_state(std::make_shared<State>())
{
    auto facts = std::make_shared<Facts>(data);
    const qsizetype count = data.pets().size();
    facts->search.reserve(std::size_t(count));
    facts->searchPairs.reserve(std::size_t(count));
    facts->species.reserve(std::size_t(count));
    facts->owner.reserve(std::size_t(count));
    facts->chips.reserve(std::size_t(count));

    const QHash<SectionOwner, QList<AppliedTag>> &byOwner = data.tags().byOwner();
    // Null for a card without an entry in the tag index. The lists are still given that null
    // pointer, since they need one entry per card to stay lined up.
    const auto tagsOf = [&](const SectionOwner &card) {
        const auto found = byOwner.constFind(card);
        return found != byOwner.cend() ? &*found : nullptr;
    };
    QHash<QUuid, int> ownerSlots;
    ownerSlots.reserve(data.clients().size());
    QStringList fields;
    for (qsizetype i = 0; i < count; ++i) {
        const DatasetPet &pet = data.pets()[i];

        // The search fields of ListQuery::pets: the pet's here, its owner's below.
        facts->search.push_back(
            SearchNormalizer::prepare({pet.name.value_or(QString()), pet.breed.value_or(QString())}));
        facts->searchPairs.push_back(CharacterPairs::of(facts->search.back()));
        facts->species.push_back(speciesClass(pet.species));

        const QList<AppliedTag> *ownTags = tagsOf(SectionOwner::pet(pet.id));
        facts->tags.add(ownTags, facts->tagSlots);

        auto ownerSlot = ownerSlots.constFind(pet.clientID);
        // The first pet of an owner opens the next slot: pets of owners A, B, A get slots 0, 1, 0.
        // The number is taken from ownerNames before the name is appended, so each owner list must
        // gain exactly one entry in this block.
        if (ownerSlot == ownerSlots.cend()) {
            ownerSlot = ownerSlots.insert(pet.clientID, int(facts->ownerNames.size()));
            const auto ownerIt = data.clientsByID().constFind(pet.clientID);
            // An owner missing from the dataset still gets a slot, with empty search fields,
            // because every pet must point to one.
            const DatasetClient *owner = ownerIt != data.clientsByID().cend() ? &*ownerIt : nullptr;
            const QList<AppliedTag> *ownerTags = tagsOf(SectionOwner::client(pet.clientID));
            facts->ownerTags.add(ownerTags, facts->tagSlots);
            facts->ownerFlags.add(ownerTags, facts->tagSlots, true);
            // The flags TagIndex::cardTags passes on.
            const auto isFlag = [](const AppliedTag &tag) {
                return tag.definition.kind.known() == TagKindValue::Flag;
            };
            facts->ownerHasFlags.push_back(ownerTags
                                           && std::any_of(ownerTags->cbegin(), ownerTags->cend(), isFlag));
            // The shown name may be a placeholder; the search fields below take the stored name,
            // so the placeholder is not searched.
            facts->ownerNames.append(DisplayText::clientName(owner ? owner->displayName : QString()));
            fields.clear();
            fields << (owner ? owner->displayName : QString());
            fields << (owner ? owner->city.value_or(QString()) : QString());
            if (owner)
                fields.append(owner->contactValues);
            facts->ownerSearch.push_back(SearchNormalizer::prepare(fields));
            facts->ownerSearchPairs.push_back(CharacterPairs::of(facts->ownerSearch.back()));
        }
        facts->owner.push_back(*ownerSlot);
        // Must follow the owner block, which fills ownerHasFlags for this slot.
        facts->chips.push_back((ownTags && ListRowTags::hasChips(*ownTags))
                               || facts->ownerHasFlags[std::size_t(*ownerSlot)]);
    }
    // From here on the facts are read-only. The row maker captures them and not the state, because
    // the state owns the rows and would otherwise keep itself alive.
    const std::shared_ptr<const Facts> shared = std::move(facts);
    m_state->facts = shared;
    m_state->rows = std::make_shared<const LazyRows<PetRowModel>>(
        count, [shared](qsizetype position) { return shared->row(position); });
}

// Positions run 0, 1, 2 and so on; no row is made until one is read.
RowList<PetRowModel> PetListIndex::allRows() const
{
    QList<int> positions(m_state->rows->size());
    std::iota(positions.begin(), positions.end(), 0);
    return {m_state->rows, std::move(positions)};
}

// The position is not checked and must lie within allRows().
bool PetListIndex::rowHasChips(qsizetype position) const
{
    return m_state->facts->chips[std::size_t(position)] != 0;
}

ListResult<PetRowModel> PetListIndex::query(const ListFilter &filter, CalendarDate today) const
{
    State &state = *m_state;
    const Facts &facts = *state.facts;
    const std::optional<DaySpan> span = DaySpan::of(filter.period.range(today));
    const TagSelection tags(filter.tags, facts.tagSlots);
    // One mark per tag slot. If no mark is set, the owner-group test is skipped and restricts
    // nothing.
    const std::vector<char> ownerGroups = facts.tagSlots.mask(filter.ownerGroups);
    const bool anyOwnerGroup =
        std::any_of(ownerGroups.cbegin(), ownerGroups.cend(), [](char set) { return set != 0; });
    const QStringList queryWords = SearchNormalizer::queryWords(filter.query);
    const WordMasks words(queryWords);
    // Non-null exactly when a period is set or pets without visits are wanted; the uses in the
    // loop stand behind these same conditions.
    const DayLists *visits = span || filter.withoutVisits ? &state.visitDays() : nullptr;
    // An owner's fields are matched the first time one of its pets needs them.
    const auto chunks = std::size_t(words.chunks());
    // Scratch space, reused for each pet.
    std::vector<quint64> petMask(chunks);
    const std::vector<quint64> none(chunks);
    std::vector<quint64> ownerMasks;
    std::vector<char> ownerMasked;
    if (!words.isEmpty()) {
        ownerMasks.resize(facts.ownerSearch.size() * chunks);
        ownerMasked.resize(facts.ownerSearch.size());
    }
    // A word may be found in the pet or in its owner: "rex berlin" finds a pet named Rex whose
    // owner lives in Berlin, because the two masks together cover both words. If the pet covers
    // all words alone, the owner is not looked at.
    const auto wordsMatch = [&](std::size_t at) {
        words.mask(facts.search[at], facts.searchPairs[at], petMask.data());
        if (words.complete(petMask.data(), none.data()))
            return true;
        const auto owner = std::size_t(facts.owner[at]);
        // Each owner has a run of chunks entries: with 2 chunks, the mask of owner 3 starts at
        // entry 6.
        quint64 *ownerMask = &ownerMasks[owner * chunks];
        if (!ownerMasked[owner]) {
            words.mask(facts.ownerSearch[owner], facts.ownerSearchPairs[owner], ownerMask);
            ownerMasked[owner] = 1;
        }
        return words.complete(petMask.data(), ownerMask);
    };

    // The steps of ListQuery::pets on the prepared facts, in the kept order of the sort.
    QList<int> passed;
    int undatedCount = 0;
    for (const int i : state.order(filter.petSort)) {
        const auto at = std::size_t(i);
        if (!words.isEmpty() && !wordsMatch(at))
            continue;
        if (!speciesClassMatches(filter.species, facts.species[at]))
            continue;
        if (filter.withoutVisits && !visits->isEmpty(i))
            continue;
        const int owner = facts.owner[at];
        // With inheritance off, an empty span stands in for the owner's flags, so only the pet's
        // own tags can match.
        if (!tags.isEmpty()
            && !tags.matches(facts.tags.of(i), {filter.includeInheritedFlags
                                                    ? facts.ownerFlags.of(owner)
                                                    : std::span<const int>()}))
            continue;
        // Reads the owner's tags of every kind and does not depend on the inheritance setting.
        if (anyOwnerGroup && !TagSelection::hits(facts.ownerTags.of(owner), ownerGroups))
            continue;
        // Kept as the last test, so that undatedCount includes only pets that passed everything
        // else and failed on the period.
        if (span && !visits->anyWithin(i, *span)) {
            undatedCount += visits->undated(i) ? 1 : 0;
            continue;
        }
        passed.append(i);
    }
    // Hands out positions over the shared rows, so the query itself makes no row.
    return {RowList<PetRowModel>(state.rows, std::move(passed)), undatedCount};
}
