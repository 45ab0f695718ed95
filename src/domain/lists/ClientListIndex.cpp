/*
 * Reduces a client dataset to arrays indexed by the client's position, and answers list queries by
 * walking a sorted list of positions and testing each against those arrays. The constructor fills
 * Facts in one pass, after which it is shared as const. State adds what is made on demand: the
 * visit days behind a once_flag, and the sort orders behind a mutex. query() collects the
 * positions that pass and hands them out together with the shared LazyRows, which calls Facts::row
 * when a row is needed. The arrays depend on adding exactly one entry per client, in dataset
 * order.
 */
#include "domain/lists/ClientListIndex.h"

#include "base/text/UuidText.h"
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

/** What the index knows of each client, by its position in the dataset; fixed once made. */
struct ClientListIndex::Facts
{
    explicit Facts(const CRMDataset &dataset) : data(dataset), tagSlots(dataset.tags().definitions()) {}

    // Kept as a member because row() and the Visits constructor read the dataset long after the
    // index was built.
    CRMDataset data;
    TagSlots tagSlots;
    // One entry per client, like tags, hasPet and shapes; a skipped client would shift the entries
    // of those after it.
    std::vector<SearchNormalizer::PreparedFields> search;
    /** The client's tags, of every kind. */
    TagLists tags;
    /** Whether the client has a pet of that species. */
    std::vector<std::array<bool, speciesClassCount>> hasPet;
    std::vector<RowShape> shapes;

    ClientRowModel row(qsizetype position) const;
};

/** The clients' visit days, which only a period, "without visits" and the visit orders read. */
struct ClientListIndex::Visits
{
    // Walks the clients in dataset order and closes one list per species for each, so that list i
    // belongs to client i.
    explicit Visits(const CRMDataset &data);

    /** The client's visits, one list per species of their pet. */
    std::array<DayLists, speciesClassCount> days;
    // Nonzero when the client has a visit, dated or not, so "without visits" needs no look through
    // the species lists.
    std::vector<char> any;
};

struct ClientListIndex::State
{
    // The row maker holds these facts directly and not the State, which owns the rows: results can
    // outlive the index, and no ownership cycle arises.
    std::shared_ptr<const Facts> facts;
    std::shared_ptr<const LazyRows<ClientRowModel>> rows;

    /** Read through visits(): made the first time a query needs them, reading every visit. */
    std::once_flag visitsMade;
    std::optional<Visits> madeVisits;
    const Visits &visits();

    // Guards nameRanks and orders, which order() fills on demand.
    std::mutex sortMutex;
    /** Rank of each client's name (DisplayText::clientName) in German order; empty until needed. */
    std::vector<int> nameRanks;
    // Indexed by the enum value of ClientSort, so those values have to run from 0 up to the size
    // of allClientSorts.
    std::array<std::optional<std::vector<int>>, allClientSorts.size()> orders;

    const std::vector<int> &order(ClientSort sort);
};

namespace {

/** The client's pets that the dataset holds, in the client's order. */
QList<DatasetPet> clientIndexPets(const DatasetClient &client, const CRMDataset &data)
{
    QList<DatasetPet> pets;
    // An id without a pet in the dataset is skipped. The constructor does the same lookup to count
    // pets for RowShape, so a change here must be made there too, or the shape no longer fits the
    // row.
    for (const QUuid &petID : client.petIDs) {
        const auto pet = data.petsByID().constFind(petID);
        if (pet != data.petsByID().cend())
            pets.append(*pet);
    }
    return pets;
}

/** The latest or earliest day among the client's visits of every species. */
std::optional<qint32> clientIndexDay(const std::array<DayLists, speciesClassCount> &days,
                                     qsizetype client, bool latest)
{
    std::optional<qint32> found;
    for (const DayLists &ofSpecies : days) {
        const std::optional<qint32> day = latest ? ofSpecies.latest(client) : ofSpecies.earliest(client);
        // A species without dated visits gives no day and is passed over. With latest days 20100
        // for one species and 20250 for another, the result is 20250; with no dated visit at all
        // it stays empty.
        if (day && (!found || (latest ? *day > *found : *day < *found)))
            found = day;
    }
    return found;
}

// -1 when a comes first, 1 when b comes first, 0 when the days do not decide.
int clientIndexDayOrder(const std::optional<qint32> &a, const std::optional<qint32> &b, bool laterFirst)
{
    // A client with a day comes before one without in both directions, so undated clients end up
    // last whether later or earlier days lead.
    if (a.has_value() != b.has_value())
        return a ? -1 : 1;
    if (!a || *a == *b)
        return 0;
    // With a = 20250 and b = 20100, laterFirst gives true == true, so a leads (-1); without it
    // true == false gives 1 and b leads.
    return (*a > *b) == laterFirst ? -1 : 1;
}

} // namespace

ClientListIndex::Visits::Visits(const CRMDataset &data)
{
    const qsizetype count = data.clients().size();
    any.resize(std::size_t(count));
    // Only the number of lists is known here; the visits per species are not counted beforehand,
    // so the day arrays grow as needed.
    for (DayLists &ofSpecies : days)
        ofSpecies.reserve(count, 0);
    for (qsizetype i = 0; i < count; ++i) {
        const auto visits = data.visitsByClient().constFind(data.clients()[i].id);
        if (visits != data.visitsByClient().cend()) {
            any[std::size_t(i)] = !visits->isEmpty();
            // Empty until the first visit, so that visit looks up its pet whatever its id is.
            std::optional<QUuid> lastPet;
            auto species = SpeciesClass::Other;
            for (const DatasetVisit &visit : *visits) {
                // A pet's visits mostly follow each other.
                if (!lastPet || *lastPet != visit.petID) {
                    lastPet = visit.petID;
                    const auto pet = data.petsByID().constFind(visit.petID);
                    // A visit whose pet is not in the dataset is filed under Other, so its day
                    // still counts for the visit orders.
                    species = pet != data.petsByID().cend() ? speciesClass(pet->species)
                                                            : SpeciesClass::Other;
                }
                days[std::size_t(species)].add(visit.date);
            }
        }
        // Stands outside the check for visits: a client without any still needs an empty list per
        // species, or the later list numbers would no longer equal client positions.
        for (DayLists &ofSpecies : days)
            ofSpecies.close();
    }
}

// The first caller builds the days while concurrent callers wait; afterwards they are only read.
// order() calls this while holding sortMutex, which works because building the visits takes no
// lock of the State.
const ClientListIndex::Visits &ClientListIndex::State::visits()
{
    std::call_once(visitsMade, [this] { madeVisits.emplace(facts->data); });
    return *madeVisits;
}

// Called by LazyRows through the function set up in the constructor. A client without an entry in
// visitsByClient() gets an empty visit list from value().
ClientRowModel ClientListIndex::Facts::row(qsizetype position) const
{
    const DatasetClient &client = data.clients()[position];
    return ListQuery::clientRow(client, clientIndexPets(client, data),
                                data.visitsByClient().value(client.id), data);
}

const std::vector<int> &ClientListIndex::State::order(ClientSort sort)
{
    // Held through the whole sort, so a second thread asking for the same order waits and then
    // finds it kept.
    const std::lock_guard lock(sortMutex);
    std::optional<std::vector<int>> &kept = orders[std::size_t(sort)];
    if (kept)
        return *kept;

    const QList<DatasetClient> &clients = facts->data.clients();
    const auto count = std::size_t(clients.size());
    // The ranks are filled on the first sort of any kind and reused by the others, since each
    // order falls back on the name.
    if (nameRanks.size() != count) {
        QStringList names;
        names.reserve(clients.size());
        for (const DatasetClient &client : clients)
            names.append(DisplayText::clientName(client.displayName));
        nameRanks = germanRanks(names);
    }
    // The keys of the order, beside the name.
    const bool byVisit = sort == ClientSort::LastVisit || sort == ClientSort::FirstVisit;
    // Only the two visit orders ask for the visits; sorting by name or creation time does not
    // cause every visit to be read.
    const std::array<DayLists, speciesClassCount> *visitDays = byVisit ? &visits().days : nullptr;
    // Both key arrays have full length, but only the one belonging to the sort is filled; the name
    // orders read neither.
    std::vector<std::optional<qint32>> days(count);
    std::vector<InstantKey> created(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (byVisit)
            days[i] = clientIndexDay(*visitDays, qsizetype(i), sort == ClientSort::LastVisit);
        else if (sort == ClientSort::CreatedAt)
            created[i] = instantKey(clients[qsizetype(i)].createdAt);
    }

    // The order of ListQuery::clientComparator, on ranks and numbers instead of texts and dates.
    const auto before = [&](int a, int b) {
        const auto x = std::size_t(a);
        const auto y = std::size_t(b);
        const int byName = ListIndexing::compareNumbers(nameRanks[x], nameRanks[y]);
        int decided = 0;
        switch (sort) {
        case ClientSort::NameAscending:
            decided = byName;
            break;
        case ClientSort::NameDescending:
            // Flipped, not negated.
            decided = ListIndexing::compareNumbers(nameRanks[y], nameRanks[x]);
            break;
        case ClientSort::LastVisit:
            decided = clientIndexDayOrder(days[x], days[y], true);
            break;
        case ClientSort::FirstVisit:
            decided = clientIndexDayOrder(days[x], days[y], false);
            break;
        case ClientSort::CreatedAt:
            // Newest first. An invalid time has the smallest key, so clients without a valid one
            // come last.
            decided = created[x] == created[y] ? 0 : (created[y] < created[x] ? -1 : 1);
            break;
        }
        // Equal days or times fall back on the ascending name, also in the orders that put later
        // values first.
        if (decided == 0)
            decided = byName;
        if (decided != 0)
            return decided < 0;
        // Equal names are settled by id, so the order does not depend on where the clients stand
        // in the dataset. Only records with the same id still tie, and the stable sort leaves
        // those in dataset order.
        return uuidTextLess(clients[a].id, clients[b].id);
    };
    std::vector<int> positions(count);
    std::iota(positions.begin(), positions.end(), 0);
    std::stable_sort(positions.begin(), positions.end(), before);
    // Once filled, an entry is not replaced, so the returned reference stays valid after the lock
    // is released.
    kept = std::move(positions);
    return *kept;
}

// Delegates with the empty dataset, so a default-made index has a State too and its methods need
// no null check.
ClientListIndex::ClientListIndex() : ClientListIndex(CRMDataset::empty()) {}

ClientListIndex::ClientListIndex(const CRMDataset &data) : m_state(std::make_shared<State>())
{
    auto facts = std::make_shared<Facts>(data);
    const qsizetype count = data.clients().size();
    facts->search.reserve(std::size_t(count));
    facts->hasPet.resize(std::size_t(count));
    facts->shapes.reserve(std::size_t(count));

    // Points into the dataset's own pet table, which does not change during the loop. Both buffers
    // are reused from client to client to save allocations.
    QList<const DatasetPet *> pets;
    QStringList fields;
    for (qsizetype i = 0; i < count; ++i) {
        const auto at = std::size_t(i);
        const DatasetClient &client = data.clients()[i];
        pets.clear();
        for (const QUuid &petID : client.petIDs) {
            const auto pet = data.petsByID().constFind(petID);
            if (pet != data.petsByID().cend())
                pets.append(&*pet);
        }

        // The search fields of ListQuery::clients.
        fields.clear();
        // Names of all pets come before the breeds: for Bello (Dackel) and Mia without a breed the
        // pet part is Bello, Mia, Dackel. A missing city adds an empty field.
        fields << client.displayName << client.city.value_or(QString());
        for (const DatasetPet *pet : std::as_const(pets))
            fields.append(pet->displayName());
        for (const DatasetPet *pet : std::as_const(pets)) {
            if (pet->breed)
                fields.append(*pet->breed);
        }
        fields.append(client.contactValues);
        fields.append(client.contactLabels);
        facts->search.push_back(SearchNormalizer::prepare(fields));

        const auto tags = data.tags().byOwner().constFind(SectionOwner::client(client.id));
        // Called with null for a client without tags, which appends an empty list and keeps list i
        // with client i.
        facts->tags.add(tags != data.tags().byOwner().cend() ? &*tags : nullptr, facts->tagSlots);
        facts->shapes.push_back(
            {int(pets.size()), tags != data.tags().byOwner().cend() && ListRowTags::hasChips(*tags)});
        // Several pets of one class set the same flag; the query asks whether there is one, not
        // how many.
        for (const DatasetPet *pet : std::as_const(pets))
            facts->hasPet[at][std::size_t(speciesClass(pet->species))] = true;
    }
    // From here on the facts are const, which lets threads read them without a lock.
    const std::shared_ptr<const Facts> shared = std::move(facts);
    m_state->facts = shared;
    // Makes no row yet; the function runs when a row is first asked for.
    m_state->rows = std::make_shared<const LazyRows<ClientRowModel>>(
        count, [shared](qsizetype position) { return shared->row(position); });
}

// Uses the identity order 0, 1, 2 and so on, so an index into this list is also a dataset
// position.
RowList<ClientRowModel> ClientListIndex::allRows() const
{
    QList<int> positions(m_state->rows->size());
    std::iota(positions.begin(), positions.end(), 0);
    return {m_state->rows, std::move(positions)};
}

// Takes a dataset position, not an index into a query() result, and does not check its range.
ClientListIndex::RowShape ClientListIndex::rowShape(qsizetype position) const
{
    return m_state->facts->shapes[std::size_t(position)];
}

ListResult<ClientRowModel> ClientListIndex::query(const ListFilter &filter, CalendarDate today) const
{
    State &state = *m_state;
    const Facts &facts = *state.facts;
    const std::optional<DaySpan> span = DaySpan::of(filter.period.range(today));
    const TagSelection tags(filter.tags, facts.tagSlots);
    const QStringList words = SearchNormalizer::queryWords(filter.query);
    // Null when neither condition is set; the uses below stand behind the same conditions, so they
    // do not meet the null.
    const Visits *visits = span || filter.withoutVisits ? &state.visits() : nullptr;

    // The steps of ListQuery::clients on the prepared facts, in the kept order of the sort.
    QList<int> passed;
    int undatedCount = 0;
    // The tests keep the sequence of the order, so the result needs no sorting. The period test
    // comes last because undatedCount must cover only clients that passed search, "without visits"
    // and tags.
    for (const int i : state.order(filter.clientSort)) {
        const auto at = std::size_t(i);
        if (!words.isEmpty() && !SearchNormalizer::matches(words, facts.search[at]))
            continue;
        if (filter.withoutVisits && visits->any[at])
            continue;
        // A client card has no owner to inherit flags from, hence the empty list.
        if (!tags.isEmpty() && !tags.matches(facts.tags.of(i), {}))
            continue;
        // With a period, the species condition applies to the pets visited, not the pets owned: a
        // client with a dog and a cat whose visits in the span were all for the dog fails a filter
        // for cats. Combined with withoutVisits nothing passes, since the clients left have no
        // days.
        if (span) {
            bool inSpan = false;
            bool undated = false;
            for (int species = 0; species < speciesClassCount; ++species) {
                if (!speciesClassMatches(filter.species, SpeciesClass(species)))
                    continue;
                const DayLists &days = visits->days[std::size_t(species)];
                inSpan = inSpan || days.anyWithin(i, *span);
                undated = undated || days.undated(i);
            }
            if (!inSpan) {
                // Counts clients, not visits: three undated visits of fitting species add 1, and a
                // client with another such visit inside the span passes and adds nothing.
                undatedCount += undated ? 1 : 0;
                continue;
            }
        } else if (filter.species != SpeciesFilter::All) {
            bool any = false;
            for (int species = 0; species < speciesClassCount; ++species) {
                any = any
                    || (facts.hasPet[at][std::size_t(species)]
                        && speciesClassMatches(filter.species, SpeciesClass(species)));
            }
            if (!any)
                continue;
        }
        passed.append(i);
    }
    // The result shares the rows with the index, so a row made for one result is reused by the
    // next.
    return {RowList<ClientRowModel>(state.rows, std::move(passed)), undatedCount};
}
