// The list queries of the client, pet and visit lists on the repository's snapshot of the
// synthetic store (5,000 clients, 8,000 pets, 100,000 visits, 40 tag definitions, 15,000 tag
// assignments). Targets:
//   client list: cold (index built + query, the first after a save, the names' sort keys
//                kept from the last index) < 30 ms, keystroke < 2 ms, sort change < 5 ms;
//   pet list:    cold < 40 ms, keystroke < 2 ms;
//   visit list:  filter + sort + group by month, cold < 50 ms, keystroke < 8 ms;
//                grouped by pets (about 8,000 groups) < 50 ms.
// A keystroke is a query whose text grew by one letter ("Be" → "Bel") on an index that exists.
// The visit index keeps its last answers: a visit keystroke asks a text it holds no answer to,
// unless the name says KeptAnswer. "KeptSortKeys" runs collate only names the runs before did
// not (ListIndexing::germanRanks keeps their sort keys).

#include "OpenedStore.h"

#include "domain/lists/ClientListIndex.h"
#include "domain/lists/ListIndexSupport.h"
#include "domain/lists/ListQuery.h"
#include "domain/lists/PetListIndex.h"
#include "domain/lists/VisitListIndex.h"

#include <benchmark/benchmark.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const CalendarDate today = *CalendarDate::fromYearMonthDay(2025, 6, 15);

/** The repository's snapshot of the shared store, read once for all list benchmarks. */
const CRMDataset &snapshot()
{
    static const CRMDataset data = [] {
        OpenedStore store;
        return store.repository().dataset();
    }();
    return data;
}

ListFilter searching(const QString &text)
{
    ListFilter filter;
    filter.query = text;
    return filter;
}

template <typename Result>
void countRows(benchmark::State &state, const Result &result)
{
    state.counters["rows"] = double(result.rows.size());
}

// The part of a cold query that making the index takes: search texts and facts, no order yet.
template <typename Index>
void indexBuild(benchmark::State &state)
{
    const CRMDataset &data = snapshot();
    std::optional<Index> index;
    for (auto _ : state) {
        state.PauseTiming();
        index.reset();
        state.ResumeTiming();

        index.emplace(data);
    }
    qsizetype assignments = 0;
    for (const auto &[owner, tags] : data.tags().allOwners())
        assignments += tags.size();
    state.counters["tagDefinitions"] = double(data.tags().definitions().size());
    state.counters["tagAssignments"] = double(assignments);
}
BENCHMARK(indexBuild<ClientListIndex>)->Name("BM_ClientListIndexBuild")->Unit(benchmark::kMillisecond);
BENCHMARK(indexBuild<PetListIndex>)->Name("BM_PetListIndexBuild")->Unit(benchmark::kMillisecond);
BENCHMARK(indexBuild<VisitListIndex>)->Name("BM_VisitListIndexBuild")->Unit(benchmark::kMillisecond);

// The first index of a run: no sort key is kept from an earlier revision.
template <typename Index>
void firstIndexOfRun(benchmark::State &state)
{
    const CRMDataset &data = snapshot();
    std::optional<Index> index;
    for (auto _ : state) {
        state.PauseTiming();
        index.reset();
        ListIndexing::forgetKeptSortKeys();
        state.ResumeTiming();

        index.emplace(data);
        benchmark::DoNotOptimize(index->query(searching(u"Be"_s), today));
    }
}
BENCHMARK(firstIndexOfRun<ClientListIndex>)->Name("BM_ClientListFirstOfRun")->Unit(benchmark::kMillisecond);
BENCHMARK(firstIndexOfRun<PetListIndex>)->Name("BM_PetListFirstOfRun")->Unit(benchmark::kMillisecond);

// Client list.

void BM_ClientListColdKeptSortKeys(benchmark::State &state)
{
    const CRMDataset &data = snapshot();
    ListResult<ClientRowModel> result;
    std::optional<ClientListIndex> index;
    for (auto _ : state) {
        state.PauseTiming();
        result = {};
        index.reset(); // the index of the last revision goes before the save
        state.ResumeTiming();

        index.emplace(data);
        result = index->query(searching(u"Be"_s), today);
    }
    countRows(state, result);
}
BENCHMARK(BM_ClientListColdKeptSortKeys)->Unit(benchmark::kMillisecond);

void BM_ClientListKeystroke(benchmark::State &state)
{
    const ClientListIndex index(snapshot());
    ListResult<ClientRowModel> result = index.query(searching(u"Be"_s), today);
    for (auto _ : state)
        result = index.query(searching(u"Bel"_s), today);
    countRows(state, result);
}
BENCHMARK(BM_ClientListKeystroke)->Unit(benchmark::kMillisecond);

// The user types "anna müller köln 0170" letter by letter.
void BM_ClientListTyping(benchmark::State &state)
{
    const ClientListIndex index(snapshot());
    const QString typed = u"anna müller köln 0170"_s;
    benchmark::DoNotOptimize(index.query({}, today));
    qsizetype length = 0;
    for (auto _ : state) {
        length = length % typed.size() + 1;
        benchmark::DoNotOptimize(index.query(searching(typed.left(length)), today));
    }
}
BENCHMARK(BM_ClientListTyping)->Unit(benchmark::kMillisecond);

// The first query in another order: the index and its name order exist.
void BM_ClientListSortChange(benchmark::State &state)
{
    const CRMDataset &data = snapshot();
    ListFilter filter = searching(u"Be"_s);
    ListResult<ClientRowModel> result;
    std::optional<ClientListIndex> index;
    for (auto _ : state) {
        state.PauseTiming();
        result = {};
        index.emplace(data);
        filter.clientSort = ClientSort::NameAscending;
        benchmark::DoNotOptimize(index->query(filter, today));
        filter.clientSort = ClientSort::LastVisit;
        state.ResumeTiming();

        result = index->query(filter, today);
    }
    countRows(state, result);
}
BENCHMARK(BM_ClientListSortChange)->Unit(benchmark::kMillisecond);

// Tags, a species and a period on top of the search.
void BM_ClientListKeystrokeManyConditions(benchmark::State &state)
{
    const CRMDataset &data = snapshot();
    const ClientListIndex index(data);
    ListFilter filter = searching(u"Be"_s);
    filter.species = SpeciesFilter::Dog;
    filter.period = PeriodSelection(PeriodPreset::Year);
    // Any group of the store.
    for (const TagDefinitionRecord &definition : data.tags().definitions()) {
        if (definition.kind == TagKindValue::Group)
            filter.tags.groups.insert(definition.id);
    }
    benchmark::DoNotOptimize(index.query(filter, today));
    filter.query = u"Bel"_s;
    ListResult<ClientRowModel> result;
    for (auto _ : state)
        result = index.query(filter, today);
    countRows(state, result);
}
BENCHMARK(BM_ClientListKeystrokeManyConditions)->Unit(benchmark::kMillisecond);

// The reference function, which does all the work on every call.
void BM_ClientListPureQuery(benchmark::State &state)
{
    const CRMDataset &data = snapshot();
    for (auto _ : state)
        benchmark::DoNotOptimize(ListQuery::clients(data, searching(u"Bel"_s), today));
}
BENCHMARK(BM_ClientListPureQuery)->Unit(benchmark::kMillisecond);

// Pet list.

void BM_PetListColdKeptSortKeys(benchmark::State &state)
{
    const CRMDataset &data = snapshot();
    ListResult<PetRowModel> result;
    std::optional<PetListIndex> index;
    for (auto _ : state) {
        state.PauseTiming();
        result = {};
        index.reset();
        state.ResumeTiming();

        index.emplace(data);
        result = index->query(searching(u"Be"_s), today);
    }
    countRows(state, result);
}
BENCHMARK(BM_PetListColdKeptSortKeys)->Unit(benchmark::kMillisecond);

void BM_PetListKeystroke(benchmark::State &state)
{
    const PetListIndex index(snapshot());
    ListResult<PetRowModel> result = index.query(searching(u"Be"_s), today);
    for (auto _ : state)
        result = index.query(searching(u"Bel"_s), today);
    countRows(state, result);
}
BENCHMARK(BM_PetListKeystroke)->Unit(benchmark::kMillisecond);

void BM_PetListSortChange(benchmark::State &state)
{
    const CRMDataset &data = snapshot();
    ListFilter filter = searching(u"Be"_s);
    ListResult<PetRowModel> result;
    std::optional<PetListIndex> index;
    for (auto _ : state) {
        state.PauseTiming();
        result = {};
        index.emplace(data);
        filter.petSort = PetSort::Name;
        benchmark::DoNotOptimize(index->query(filter, today));
        filter.petSort = PetSort::Owner;
        state.ResumeTiming();

        result = index->query(filter, today);
    }
    countRows(state, result);
}
BENCHMARK(BM_PetListSortChange)->Unit(benchmark::kMillisecond);

// Visit list.

void BM_VisitListColdByMonth(benchmark::State &state)
{
    const CRMDataset &data = snapshot();
    QList<VisitRowGroup> groups;
    std::optional<VisitListIndex> index;
    for (auto _ : state) {
        state.PauseTiming();
        groups = {};
        index.reset();
        state.ResumeTiming();

        index.emplace(data);
        groups = index->group(index->query(searching(u"Be"_s), today).rows, VisitGroupingMode::Date);
    }
    state.counters["groups"] = double(groups.size());
}
BENCHMARK(BM_VisitListColdByMonth)->Unit(benchmark::kMillisecond);

/** Makes the index forget the answers it keeps: it keeps as many as these (a status no visit has). */
void forgetAnswers(const VisitListIndex &index)
{
    for (const QString &status : {u"x1"_s, u"x2"_s, u"x3"_s, u"x4"_s}) {
        ListFilter none;
        none.statuses = {status};
        benchmark::DoNotOptimize(index.query(none, today));
    }
}

enum class Answers { Asked, Kept };

/**
 * The search text goes from `before` to `after`, the rows grouped by month. Asked: the index
 * keeps only the answer to `before`, as after a text typed the first time; Kept: the index
 * answers `after` again and again from what it kept.
 */
void visitKeystrokeByMonth(benchmark::State &state, const QString &before, const QString &after,
                           Answers answers = Answers::Asked)
{
    const VisitListIndex index(snapshot());
    benchmark::DoNotOptimize(index.group(index.query(searching(before), today).rows, VisitGroupingMode::Date));
    ListResult<VisitRowModel> result;
    QList<VisitRowGroup> groups;
    for (auto _ : state) {
        if (answers == Answers::Asked) {
            state.PauseTiming();
            forgetAnswers(index);
            benchmark::DoNotOptimize(index.query(searching(before), today));
            state.ResumeTiming();
        }
        result = index.query(searching(after), today);
        groups = index.group(result.rows, VisitGroupingMode::Date);
    }
    countRows(state, result);
    state.counters["groups"] = double(groups.size());
}

void BM_VisitListKeystrokeByMonth(benchmark::State &state)
{
    visitKeystrokeByMonth(state, u"Be"_s, u"Bel"_s);
}
BENCHMARK(BM_VisitListKeystrokeByMonth)->Unit(benchmark::kMillisecond);

void BM_VisitListKeystrokeByMonthKeptAnswer(benchmark::State &state)
{
    visitKeystrokeByMonth(state, u"Be"_s, u"Bel"_s, Answers::Kept);
}
BENCHMARK(BM_VisitListKeystrokeByMonthKeptAnswer)->Unit(benchmark::kMillisecond);

// The widest keystroke: the first letter, which nearly every visit matches.
void BM_VisitListFirstLetterByMonth(benchmark::State &state)
{
    visitKeystrokeByMonth(state, QString(), u"e"_s);
}
BENCHMARK(BM_VisitListFirstLetterByMonth)->Unit(benchmark::kMillisecond);

// Every visit listed: the search field cleared.
void BM_VisitListAllByMonth(benchmark::State &state)
{
    visitKeystrokeByMonth(state, u"e"_s, QString());
}
BENCHMARK(BM_VisitListAllByMonth)->Unit(benchmark::kMillisecond);

// Grouped by pets: every visit, about 8,000 groups; the titles collated on the first call,
// with no sort key kept from an earlier index (Fresh) or with those of the run before (KeptSortKeys).
enum class SortKeys { Fresh, Kept };

void visitGroupByPetsFirst(benchmark::State &state, SortKeys sortKeys)
{
    const CRMDataset &data = snapshot();
    QList<VisitRowGroup> groups;
    std::optional<VisitListIndex> index;
    for (auto _ : state) {
        state.PauseTiming();
        groups = {};
        index.emplace(data);
        if (sortKeys == SortKeys::Fresh)
            ListIndexing::forgetKeptSortKeys();
        state.ResumeTiming();

        groups = index->group(index->query({}, today).rows, VisitGroupingMode::Pets);
    }
    state.counters["groups"] = double(groups.size());
}

void BM_VisitListGroupByPetsFirst(benchmark::State &state)
{
    visitGroupByPetsFirst(state, SortKeys::Fresh);
}
BENCHMARK(BM_VisitListGroupByPetsFirst)->Unit(benchmark::kMillisecond);

void BM_VisitListGroupByPetsFirstKeptSortKeys(benchmark::State &state)
{
    visitGroupByPetsFirst(state, SortKeys::Kept);
}
BENCHMARK(BM_VisitListGroupByPetsFirstKeptSortKeys)->Unit(benchmark::kMillisecond);

// Grouped again on the same index: its titles and its answer to the query are kept.
void BM_VisitListGroupByPetsKeptTitles(benchmark::State &state)
{
    const VisitListIndex index(snapshot());
    benchmark::DoNotOptimize(index.group(index.query({}, today).rows, VisitGroupingMode::Pets));
    QList<VisitRowGroup> groups;
    for (auto _ : state)
        groups = index.group(index.query({}, today).rows, VisitGroupingMode::Pets);
    state.counters["groups"] = double(groups.size());
}
BENCHMARK(BM_VisitListGroupByPetsKeptTitles)->Unit(benchmark::kMillisecond);

void BM_VisitListGroupByClientsKeptTitles(benchmark::State &state)
{
    const VisitListIndex index(snapshot());
    benchmark::DoNotOptimize(index.group(index.query({}, today).rows, VisitGroupingMode::Clients));
    QList<VisitRowGroup> groups;
    for (auto _ : state)
        groups = index.group(index.query({}, today).rows, VisitGroupingMode::Clients);
    state.counters["groups"] = double(groups.size());
}
BENCHMARK(BM_VisitListGroupByClientsKeptTitles)->Unit(benchmark::kMillisecond);

// The table sorted by a column the user chose, months kept in the table's order; the columns'
// ranks and the answer to the query are kept on the index.
void BM_VisitTableByOwnerThenAmountByMonthKeptRanks(benchmark::State &state)
{
    const VisitListIndex index(snapshot());
    const QList<VisitColumnSort> columns{{VisitColumn::Owner, true}, {VisitColumn::Amount, false}};
    benchmark::DoNotOptimize(index.sortedForTable(index.query({}, today).rows, columns));
    QList<VisitRowGroup> groups;
    for (auto _ : state) {
        const RowList<VisitRowModel> sorted =
            index.sortedForTable(index.query(searching(u"Bel"_s), today).rows, columns);
        groups = index.group(sorted, VisitGroupingMode::Date, ListQuery::GroupRows::AsGiven);
    }
    state.counters["groups"] = double(groups.size());
}
BENCHMARK(BM_VisitTableByOwnerThenAmountByMonthKeptRanks)->Unit(benchmark::kMillisecond);

void BM_VisitListPureQuery(benchmark::State &state)
{
    const CRMDataset &data = snapshot();
    for (auto _ : state)
        benchmark::DoNotOptimize(ListQuery::visits(data, searching(u"Bel"_s), today));
}
BENCHMARK(BM_VisitListPureQuery)->Unit(benchmark::kMillisecond);

} // namespace
